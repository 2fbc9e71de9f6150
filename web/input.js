// The page's part of the app's input: the device's motion sensor as the accelerometer, the
// browser's back action (a phone's back gesture or button, the browser's back) as the back key,
// and an editable element of the page as the text fields' way to the soft keyboard.
// Loaded after the page has made `Module`, before the app's code.
(function () {
  'use strict';

  function appRunning() { return document.body.dataset.rulerState === 'drawn'; }

  // ---- Motion ----
  // The app says when it wants the accelerometer (the level is open); only then does the page
  // listen, so the sensor runs, and the app's loop wakes for its readings, only while it is
  // used. Browsers that want the user's permission (DeviceMotionEvent.requestPermission) allow
  // asking only in answer to a tap. The tap that opens the level is handled by the app in a
  // frame just after the tap's own handler. So the app says while a finger is held on the
  // level's button (rulerMotionSoon), and the handler of that finger's lifting asks; a tap too
  // quick for a frame in between is asked for at the end of the frame that opened the level,
  // while the tap still counts as the user's doing; where that is over (or the browser refuses
  // the early ask), on the next tap in the level. Once in the page's life; a refusal stands,
  // and the level keeps its no-sensor behaviour.
  // The app tells the level's hint that a sensor is awaited until the page gives up on it: the
  // user refused it, or no reading came within MOTION_WAIT_MS of listening (a desktop browser,
  // a phone without the sensor). A page without the motion API is known to have none at once.
  var MOTION_WAIT_MS = 1000;
  var motionWanted = false;
  var motionSoon = false;  // a press that would open the level is held
  var listening = false;
  var hasMotionApi = typeof DeviceMotionEvent !== 'undefined';
  var needsPermission = hasMotionApi && typeof DeviceMotionEvent.requestPermission === 'function';
  // 'granted' (or nothing to ask), 'unasked', 'asking' or 'denied'.
  var permission = needsPermission ? 'unasked' : 'granted';
  var hadReading = false;
  var gaveUp = false;
  var waitTimer = 0;
  var lastUserAction = -Infinity;

  // The screen's rotation from the device's natural orientation, counter-clockwise degrees.
  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    if (typeof window.orientation === 'number') return window.orientation;  // older mobile browsers
    return 0;
  }

  function giveUpOnMotion() {
    if (gaveUp || hadReading) return;
    gaveUp = true;
    Module._ruler_web_motion_missing();
  }

  function onMotion(event) {
    var a = event.accelerationIncludingGravity;
    // A browser with no sensor behind it sends events with no values: those are no readings.
    if (!a || typeof a.x !== 'number' || typeof a.y !== 'number' || typeof a.z !== 'number') return;
    if (!appRunning()) return;
    hadReading = true;
    clearTimeout(waitTimer);
    Module._ruler_web_device_motion(a.x, a.y, a.z, screenAngle());
  }

  function followMotionWish() {
    var listen = motionWanted && permission === 'granted';
    if (listen && !listening) {
      window.addEventListener('devicemotion', onMotion);
      if (!hadReading && !gaveUp) waitTimer = setTimeout(giveUpOnMotion, MOTION_WAIT_MS);
    } else if (!listen && listening) {
      window.removeEventListener('devicemotion', onMotion);
      clearTimeout(waitTimer);
    }
    listening = listen;
  }

  // Whether the user's last tap or key still lets the page ask for permission now.
  function inUserGesture() {
    if (navigator.userActivation) return navigator.userActivation.isActive;
    return performance.now() - lastUserAction < 1000;
  }

  // `early`: asked from the frame that opened the level rather than from a tap's handler; a
  // browser that refuses that (not counting it as the user's doing) is asked again on a tap.
  function askMotionPermission(early) {
    if (!(motionWanted || motionSoon) || permission !== 'unasked') return;
    permission = 'asking';
    var asked;
    try {
      asked = Promise.resolve(DeviceMotionEvent.requestPermission());
    } catch (e) {
      asked = Promise.reject(e);
    }
    asked.then(function (state) {
      permission = state === 'granted' ? 'granted' : 'denied';
      if (permission === 'denied') giveUpOnMotion();
      followMotionWish();
    }, function (e) {
      if (early) {
        permission = 'unasked';
        return;
      }
      console.warn('ruler: the motion sensor is not available: ' + e);
      permission = 'denied';
      giveUpOnMotion();
    });
  }

  Module.rulerMotionSoon = function (on) { motionSoon = on; };

  Module.rulerMotionWanted = function (on) {
    motionWanted = on;
    if (on && !hasMotionApi) giveUpOnMotion();
    if (on && needsPermission && inUserGesture()) askMotionPermission(true);
    followMotionWish();
  };

  // ---- Back ----
  // While the app runs, the page keeps an entry of its own on top of the history (same address,
  // marked in its state). The back action pops it: the page hands the app a back key and
  // waits for the frame that saw it. When a page of the app answered it (it closed itself, left
  // a mode, closed an ad), the entry goes back on top for the next one. When nothing answered,
  // the app was at its first screen with nothing to close: there a phone's back leaves the app,
  // so the page lets the navigation go on, back to where the browser came from. When there is
  // nothing before the app (an installed app just opened), the browser stays, and the next back
  // action leaves it as the system does, unless a tap in between put the entry back.
  // The entry is put on top only in answer to a tap or key: browsers skip, on the back action,
  // entries a page added before the user did anything on it.
  var BACK_MARK = 'rulerBack';
  var awaitingAnswer = false;

  function atOwnEntry() { return !!(history.state && history.state[BACK_MARK]); }

  function keepBackEntry() {
    if (!appRunning() || awaitingAnswer || atOwnEntry()) return;
    var state = {};
    state[BACK_MARK] = true;
    history.pushState(state, '');
  }

  window.addEventListener('popstate', function () {
    // Forward onto the entry again, or a back action the app cannot take now: nothing to do.
    if (atOwnEntry() || awaitingAnswer || !appRunning()) return;
    awaitingAnswer = true;
    Module._ruler_web_back();
  });

  Module.rulerBackAnswered = function (answered) {
    awaitingAnswer = false;
    if (answered) keepBackEntry();
    else history.back();
  };

  // ---- Text ----
  // The canvas has nothing a soft keyboard could type into, so the page keeps an editor: an
  // input for one-line fields, a textarea for a box of lines, laid unseen over the focused field
  // (platform/world/web_text_input.cpp is the app's side). Its text, caret and the input
  // method's composition go to the app's focused field after every change; what the app changes
  // itself (another field focused, a text set, the text selected on opening) comes back at the
  // end of the frame, and the editor follows, except while an input method composes. A phone
  // raises its keyboard only for an element focused inside the tap's own handler, before the
  // app has seen the tap, so on each tap the page asks the app what lies under the finger and
  // focuses the editor at once. When the app's field lets go, the editor does, and the keyboard
  // closes. While the keyboard covers the lower screen, the canvas moves up to keep the field
  // above it.
  var canvasEl = document.getElementById('canvas');
  var editors = {};      // 'input' and 'textarea', made on first use
  var editor = null;     // the one in use, or null
  var fieldKind = 0;     // 1 text, 2 a decimal number, 3 several lines
  var fieldRect = null;  // the field in CSS pixels of the unmoved canvas: [left, top, width, height]
  var composing = false;
  var composition = '';  // what the input method composes now
  var lift = 0;          // how far the canvas is moved up, CSS pixels

  function cssPerPixel() {
    var r = canvasEl.getBoundingClientRect();
    return canvasEl.width > 0 ? r.width / canvasEl.width : 1;
  }

  var lastState = '';  // the editor's text and caret as the app last had them

  function sendEdit() {
    var el = editor;
    if (!el || !appRunning()) return;
    var value = el.value, end = el.selectionEnd;
    var before = value.slice(0, end), pending = '', after = value.slice(end);
    if (composing && composition) {
      // The composition ends at the caret while the method composes.
      var start = end - composition.length;
      if (start >= 0 && value.slice(start, end) === composition) {
        before = value.slice(0, start);
        pending = composition;
      }
    }
    var state = before + '\u0000' + pending + '\u0000' + after;
    if (state === lastState) return;
    lastState = state;
    Module.ccall('ruler_web_text_edit', null, ['string', 'string', 'string'], [before, pending, after]);
  }

  // Keys the app answers itself pass on to it (SDL listens on the window): Enter ends a line's
  // edit (the save window saves on it), Tab moves between fields, Escape is the back key. All
  // other keys are the editor's own, so their text does not reach the app twice.
  function onEditorKey(event) {
    var passes = !event.isComposing && event.keyCode !== 229 &&
                 (event.key === 'Tab' || event.key === 'Escape' || (event.key === 'Enter' && fieldKind !== 3));
    if (event.type === 'keypress' || !passes) event.stopPropagation();
  }

  function makeEditor(tag) {
    var el = document.createElement(tag);
    el.className = 'ruler-editor';
    // Not hidden from screen readers while a field is being typed in: this is where the focus
    // is, and what is typed is read back from here. With no field open it is out of the page
    // (no stray text box for a screen reader or Tab to find).
    el.hidden = true;
    el.setAttribute('autocomplete', 'off');
    el.addEventListener('input', sendEdit);
    el.addEventListener('compositionstart', function () { composing = true; composition = ''; });
    el.addEventListener('compositionupdate', function (e) { composition = e.data || ''; });
    el.addEventListener('compositionend', function () {
      composing = false;
      composition = '';
      sendEdit();
    });
    ['keydown', 'keypress', 'keyup'].forEach(function (type) { el.addEventListener(type, onEditorKey); });
    el.addEventListener('keyup', sendEdit);  // a caret moved by a key
    document.body.appendChild(el);
    return el;
  }

  // Numbers get digits and a decimal point, no correction and no capitals; text the keyboard's
  // usual help. Enter's label: done for a line, a new line for a box.
  function configure(el, kind) {
    var number = kind === 2;
    el.setAttribute('inputmode', number ? 'decimal' : 'text');
    el.setAttribute('enterkeyhint', kind === 3 ? 'enter' : 'done');
    el.setAttribute('autocorrect', number ? 'off' : 'on');
    el.setAttribute('autocapitalize', number ? 'off' : 'sentences');
    el.spellcheck = !number;
  }

  function place() {
    if (!editor || !fieldRect) return;
    editor.style.left = fieldRect[0] + 'px';
    editor.style.top = (fieldRect[1] - lift) + 'px';
    editor.style.width = Math.max(1, fieldRect[2]) + 'px';
    editor.style.height = Math.max(1, fieldRect[3]) + 'px';
  }

  // The field stays in the visible part of the page (visualViewport: what the keyboard leaves).
  function keepFieldInView() {
    var vv = window.visualViewport;
    var want = 0;
    if (editor && fieldRect && vv) {
      var margin = 12;
      var below = fieldRect[1] + fieldRect[3] + margin - (vv.offsetTop + vv.height);
      var above = fieldRect[1] - margin - vv.offsetTop;  // never past the visible top
      want = Math.max(0, Math.min(below, above));
    }
    if (want === lift) return;
    lift = want;
    canvasEl.style.transform = lift ? 'translateY(' + (-lift) + 'px)' : '';
    place();
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', keepFieldInView);
    window.visualViewport.addEventListener('scroll', keepFieldInView);
  }

  // `tapped`: inside a tap's handler, where focusing raises the keyboard; an editor focused
  // before (by the app, without a tap) is focused afresh for that.
  // The name of the drawn field under the editor, from its mirror for screen readers
  // (web/a11y.js); the field's own language's name, or none.
  function fieldName() {
    if (!fieldRect) return '';
    var x = fieldRect[0] + fieldRect[2] / 2, y = fieldRect[1] + fieldRect[3] / 2;
    var mirrors = document.querySelectorAll('#a11y-controls [role=textbox]');
    for (var i = 0; i < mirrors.length; ++i) {
      var r = mirrors[i].getBoundingClientRect();
      if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return mirrors[i].getAttribute('aria-label') || '';
    }
    return '';
  }

  function useEditor(kind, tapped) {
    var tag = kind === 3 ? 'textarea' : 'input';
    var el = editors[tag] || (editors[tag] = makeEditor(tag));
    configure(el, kind);
    var name = fieldName();
    if (name) el.setAttribute('aria-label', name);
    else el.removeAttribute('aria-label');
    el.hidden = false;
    fieldKind = kind;
    if (editor && editor !== el) {
      editor.blur();
      editor.hidden = true;
    }
    editor = el;
    place();
    if (tapped && document.activeElement === el && !composing) el.blur();
    if (document.activeElement !== el) {
      composing = false;
      el.focus({ preventScroll: true });
    }
  }

  function letGo() {
    var el = editor;
    editor = null;
    fieldKind = 0;
    fieldRect = null;
    composing = false;
    if (el) {
      el.blur();
      el.value = '';
      el.hidden = true;
    }
    lastState = '';
    keepFieldInView();
  }

  // The app's focused field, at the end of a frame in which it changed (kind 0: none).
  Module.rulerTextFocus = function (field) {
    if (!field.kind) return letGo();
    var scale = cssPerPixel();
    fieldRect = field.rect.map(function (v) { return v * scale; });
    useEditor(field.kind);
    keepFieldInView();
    if (composing) return;  // the input method's edit is under way
    var el = editor, value = field.before + field.after;
    if (el.value !== value) el.value = value;
    var start = field.selectAll ? 0 : field.before.length, end = field.selectAll ? value.length : start;
    if (el.selectionStart !== start || el.selectionEnd !== end) el.setSelectionRange(start, end);
    lastState = field.before + '\u0000\u0000' + field.after;
  };

  // A tap (or click) on a field focuses the editor inside the tap's handler.
  function fieldUnder(x, y) {
    var r = canvasEl.getBoundingClientRect();
    if (!appRunning() || r.width <= 0 || r.height <= 0) return 0;
    return Module._ruler_web_text_field_at((x - r.left) * canvasEl.width / r.width, (y - r.top) * canvasEl.height / r.height);
  }
  function onTapEnd(x, y) {
    var kind = fieldUnder(x, y);
    if (kind) useEditor(kind, true);
  }
  window.addEventListener('touchend', function (e) {
    var t = e.changedTouches && e.changedTouches[0];
    if (t && e.touches.length === 0) onTapEnd(t.clientX, t.clientY);
  }, true);
  window.addEventListener('mouseup', function (e) { if (e.button === 0) onTapEnd(e.clientX, e.clientY); }, true);

  // ---- Taps and keys ----
  // The events browsers count as the user's doing (what permission requests and history
  // entries need).
  function onUserAction() {
    lastUserAction = performance.now();
    keepBackEntry();
    if (needsPermission) askMotionPermission(false);
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onUserAction, true);
  });
})();
