// The page's part of the app's input: the device's motion sensor as the accelerometer, and the
// browser's back action (a phone's back gesture or button, the browser's back) as the back key.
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
