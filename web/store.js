// The app's data folder (~/.local/share: the store of preferences and saved results) in the
// browser's IndexedDB storage, shared by every tab (and the installed app) of the site.
//
// Each page holds the folder in its own memory (the app's file system): loaded before the app
// starts, and written through whole at every sync the app makes
// (platform/world/web_durable_sync.cpp waits for that). Whole: every file of the folder, in one
// IndexedDB transaction, so a stored copy is always one moment's folder, and no time stamp can
// hide a change (two writes in one millisecond keep a file's stamp).
//
// Pages take turns to write (platform/world/web_store_sharing.cpp): a turn holds a lock of
// the browser's that only one page of the site can hold, reads into this page's copy the files
// another page stored since this one last looked, and when it ends tells the other pages (a
// BroadcastChannel) to read in what it stored. So no page writes over a save it has not seen.
//
// The storage's records are those the file system's own IndexedDB backend writes (one database
// named after the folder, records keyed by path with a time stamp, mode and contents), so data
// stored by earlier versions of the page loads unchanged. The time stamps order the copies: a
// page stores a later stamp than any it has seen, and reads in the records whose stamps differ
// from the ones it knows.
var RulerStore = (function () {
  var DIR = '/home/web_user/.local/share';
  var DB_VERSION = 21;
  var FILES = 'FILE_DATA';
  var LOCK = 'ruler-store';
  var STORED = 0, FAILED = -1, NO_ROOM = -2;

  var Module = null;
  var db = null;          // the open database; null when it could not be opened or is gone
  var known = {};         // path -> the stamp of the record this page's copy holds
  var latest = 0;         // the latest stamp seen or stored, in ms
  var queue = Promise.resolve();  // one storage operation at a time, in order
  var turn = null;        // { release, stored } while this page holds its turn
  var turnWanted = false; // a turn asked for and not yet held
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;

  function later(task) {
    var run = queue.then(task);
    queue = run.catch(function () {});
    return run;
  }

  // Journals are never stored or read in: the copy taken at a commit's first sync (the journal
  // written, the database not yet) and at its last (the database complete) both hold a
  // consistent database on their own, while a journal read in would roll back a finished commit.
  function isJournal(path) { return /-journal$/.test(path); }

  function openDatabase() {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(DIR, DB_VERSION);
      } catch (e) {
        console.warn('ruler: no browser storage for the data: ' + e);
        return resolve(null);
      }
      request.onupgradeneeded = function () {
        var created = request.result;
        var files = created.objectStoreNames.contains(FILES) ? request.transaction.objectStore(FILES)
                                                             : created.createObjectStore(FILES);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () {
        var opened = request.result;
        // Closed by the browser (the site's data cleared) or by a newer page wanting to
        // upgrade: later writes are refused rather than made into a database nobody reads.
        opened.onclose = function () { if (db === opened) db = null; };
        opened.onversionchange = function () { opened.close(); if (db === opened) db = null; };
        resolve(opened);
      };
      request.onerror = function (e) {
        console.warn('ruler: the browser storage for the data did not open: ' + request.error);
        e.preventDefault();
        resolve(null);
      };
    });
  }

  // The records of the folder whose stamps differ from those this page knows: { path: record }.
  function readChanged() {
    return new Promise(function (resolve, reject) {
      if (!db) return resolve({});
      var changed = {};
      var transaction;
      try {
        transaction = db.transaction([FILES], 'readonly');
      } catch (e) {
        db = null;
        return reject(e);
      }
      var files = transaction.objectStore(FILES);
      files.index('timestamp').openKeyCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        var path = cursor.primaryKey, stamp = cursor.key.getTime();
        if (path.indexOf(DIR + '/') === 0 && !isJournal(path) && known[path] !== stamp) {
          files.get(path).onsuccess = function (got) { if (got.target.result) changed[path] = got.target.result; };
        }
        cursor.continue();
      };
      transaction.oncomplete = function () { resolve(changed); };
      transaction.onabort = transaction.onerror = function (e) {
        if (e) e.preventDefault();
        reject(transaction.error);
      };
    });
  }

  // Puts the records into this page's copy, all at once (no app code runs in between), folders
  // first; true when any file came in.
  function apply(changed) {
    var FS = Module.FS, any = false;
    Object.keys(changed).sort().forEach(function (path) {
      var record = changed[path], stamp = record.timestamp.getTime();
      if (FS.isDir(record.mode)) {
        FS.mkdirTree(path, record.mode);
      } else if (FS.isFile(record.mode)) {
        FS.writeFile(path, record.contents);
        FS.chmod(path, record.mode);
        FS.utime(path, stamp, stamp);
        any = true;
      }
      known[path] = stamp;
      latest = Math.max(latest, stamp);
    });
    return any;
  }

  function readIn() {
    return readChanged().then(apply, function (e) {
      console.warn('ruler: the stored data could not be read: ' + e);
      return false;
    });
  }

  // Every folder and file under `dir` but journals: [path, stat] pairs.
  function localEntries(dir, out) {
    var FS = Module.FS;
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        out.push([path, stat]);
        localEntries(path, out);
      } else if (FS.isFile(stat.mode) && !isJournal(path)) {
        out.push([path, stat]);
      }
    });
    return out;
  }

  // Writes the whole folder in one transaction (records of files gone from it are deleted).
  // STORED once the browser has it; NO_ROOM or FAILED (logged) when it refused.
  function store() {
    return new Promise(function (resolve) {
      var FS = Module.FS, answered = false;
      var refused = function (error) {
        if (answered) return;
        answered = true;
        var full = error && error.name === 'QuotaExceededError';
        console.warn('ruler: the browser did not store the data: ' + (error ? error.name + ': ' + error.message : 'no storage'));
        // What this copy holds may no longer be what is stored: read it all in at the next turn.
        known = {};
        resolve(full ? NO_ROOM : FAILED);
      };
      if (!db) return refused(null);
      var transaction;
      try {
        transaction = db.transaction([FILES], 'readwrite');
      } catch (e) {
        db = null;
        return refused(e);
      }
      var stamp = Math.max(Date.now(), latest + 1);
      var written = {};
      try {
        var files = transaction.objectStore(FILES);
        localEntries(DIR, []).forEach(function (entry) {
          var path = entry[0], mode = entry[1].mode;
          var record = { timestamp: new Date(stamp), mode: mode };
          if (FS.isFile(mode)) record.contents = FS.readFile(path);
          files.put(record, path);
          written[path] = true;
        });
        files.getAllKeys().onsuccess = function (event) {
          event.target.result.forEach(function (path) {
            if (path.indexOf(DIR + '/') === 0 && !written[path]) files.delete(path);
          });
        };
      } catch (e) {
        refused(e);
        try { transaction.abort(); } catch (ignored) {}
        return;
      }
      transaction.oncomplete = function () {
        if (answered) return;
        answered = true;
        latest = stamp;
        known = {};
        Object.keys(written).forEach(function (path) {
          known[path] = stamp;
          var info = FS.analyzePath(path);
          if (info.exists && FS.isFile(info.object.mode)) FS.utime(path, stamp, stamp);
        });
        if (turn) turn.stored = true;
        resolve(STORED);
      };
      // A full storage aborts the transaction (its error QuotaExceededError) without an error
      // event on any request.
      transaction.onabort = function () { refused(transaction.error); };
      transaction.onerror = function (e) { e.preventDefault(); };
    });
  }

  // The stored folder is read while the app's code and files download: by the time the app
  // starts only the copy into its file system is left. A page that stores meanwhile is read
  // in again at the start.
  var storedBeforeStart = false;
  var opened = later(function () {
    return openDatabase().then(function (result) {
      db = result;
      return readChanged();
    }).catch(function (e) {
      console.warn('ruler: the stored data could not be read: ' + e);
      return {};
    });
  });

  // Another page stored: read it in, unless this page is writing (its turn reads in first).
  function otherStored() {
    if (!Module) {
      storedBeforeStart = true;
      return;
    }
    if (turn || turnWanted) return;
    later(function () {
      if (turn || turnWanted) return false;
      return readIn();
    }).then(function (any) {
      if (any && Module._ruler_web_store_changed) Module._ruler_web_store_changed();
    });
  }
  if (channel) channel.onmessage = otherStored;

  return {
    // Before the app starts (the runtime waits): the folder made and what was read put in it.
    load: function (module) {
      Module = module;
      Module.FS.mkdirTree(DIR);
      Module.addRunDependency('ruler-storage');
      later(function () {
        return opened.then(function (changed) {
          apply(changed);
          if (storedBeforeStart) return readIn();
        });
      }).then(function () { Module.removeRunDependency('ruler-storage'); });
      // Ask the browser to keep the storage under pressure (it may say no; it still persists).
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    },

    // The app's sync: the folder written through. Resolves to STORED, NO_ROOM or FAILED.
    persist: function () {
      return later(store);
    },

    // Waits for this page's turn to write, then reads in what other pages stored.
    beginWriteTurn: function () {
      turnWanted = true;
      var held = new Promise(function (resolve) {
        var take = function (release) {
          turn = { release: release, stored: false };
          turnWanted = false;
          resolve();
        };
        if (navigator.locks) {
          navigator.locks.request(LOCK, function () {
            return new Promise(function (release) { take(release); });
          }).catch(function (e) {
            console.warn('ruler: no write lock across tabs: ' + e);
            take(function () {});
          });
        } else {
          take(function () {});
        }
      });
      return held.then(function () { return later(readIn); });
    },

    // Ends the turn; the other pages are told when it stored something.
    endWriteTurn: function () {
      if (!turn) return;
      var ended = turn;
      turn = null;
      ended.release();
      if (ended.stored && channel) channel.postMessage('stored');
    },
  };

})();
