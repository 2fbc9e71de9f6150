// The page's part of assistive technology. The app draws everything in one canvas, so this
// mirrors its controls with real elements: labelled, focusable buttons (the unit switch as a
// radio group) placed over their drawn rectangles, in the app's order, which is the Tab order.
// Activating a mirror (a click, Enter or Space, a screen reader's action) presses the drawn
// control with the canvas's own mouse events, the app's normal input path. The mirrors take
// no pointer events: a finger or a mouse still reaches the canvas as before.
// A polite live region says the current measurement once it settles and each toast; the
// document's lang and dir follow the app's language. The app sends what changed at the end of
// a frame (platform/world/web_accessibility.cpp).
// Text fields get a placeholder mirror that presses the drawn field; a page's own text input
// takes a field over by setting window.rulerA11y.adoptField(control, mirror) (it returns true
// when it did; the mirror element is then left to it).
// Loaded after the page has made `Module`, before the app's code.
(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', document.title || 'Ruler');

  var style = document.createElement('style');
  style.textContent =
    '#a11y-controls { position: fixed; left: 0; top: 0; width: 0; height: 0; pointer-events: none; }' +
    '#a11y-controls button, #a11y-controls [role=textbox] { position: fixed; margin: 0; padding: 0; border: 0;' +
    ' background: transparent; color: transparent; font-size: 1px; overflow: hidden; pointer-events: none;' +
    ' border-radius: 8px; outline: none; }' +
    '#a11y-controls :focus-visible { outline: 3px solid #1677d6; outline-offset: 2px; }' +
    '.a11y-hidden { position: fixed; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0);' +
    ' clip-path: inset(50%); white-space: nowrap; }';
  document.head.appendChild(style);

  var layer = document.createElement('div');
  layer.id = 'a11y-controls';
  var live = document.createElement('div');
  live.id = 'a11y-live';
  live.className = 'a11y-hidden';
  live.setAttribute('role', 'status');
  live.setAttribute('aria-live', 'polite');
  live.setAttribute('aria-atomic', 'true');
  document.body.appendChild(layer);
  document.body.appendChild(live);

  // `announced` and `updates` (lists taken from the app) are for test drivers.
  var api = window.rulerA11y = { adoptField: null, announced: [], updates: 0 };

  // ---- Pressing the drawn control ----
  function centreOf(el) {
    var r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }
  function press(el) {
    var at = centreOf(el);
    var init = { bubbles: true, cancelable: true, view: window, clientX: at.x, clientY: at.y, button: 0 };
    canvas.dispatchEvent(new MouseEvent('mousemove', init));
    canvas.dispatchEvent(new MouseEvent('mousedown', Object.assign({ buttons: 1 }, init)));
    canvas.dispatchEvent(new MouseEvent('mouseup', Object.assign({ buttons: 0 }, init)));
  }

  // ---- The mirrors ----
  var mirrors = new Map();  // control id -> element
  var groups = new Map();   // group name -> radiogroup element

  function place(el, rect, screenHeight) {
    // The app's rectangles are device pixels from the bottom left; the page's are CSS pixels
    // from the top left.
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.getBoundingClientRect();
    var scaleX = box.width / (canvas.width || 1) || 1 / ratio;
    var scaleY = box.height / (canvas.height || 1) || 1 / ratio;
    el.style.left = (box.left + rect[0] * scaleX) + 'px';
    el.style.top = (box.top + (screenHeight - rect[1] - rect[3]) * scaleY) + 'px';
    el.style.width = (rect[2] * scaleX) + 'px';
    el.style.height = (rect[3] * scaleY) + 'px';
  }

  function makeMirror(control) {
    var el;
    if (control.role === 'field') {
      el = document.createElement('div');
      el.setAttribute('role', 'textbox');
      el.tabIndex = 0;
      if (api.adoptField && api.adoptField(control, el)) return el;
      // Enter presses the drawn field, which takes the typing from then on (the keys reach
      // the app); a click does the same.
      el.addEventListener('keydown', function (event) {
        if (event.key === 'Enter') { event.preventDefault(); press(el); }
      });
    } else {
      el = document.createElement('button');
      el.type = 'button';
      if (control.role === 'radio') el.setAttribute('role', 'radio');
    }
    el.dataset.rulerControl = control.id;
    el.addEventListener('click', function (event) {
      event.preventDefault();
      press(el);
    });
    return el;
  }

  function radioGroup(name) {
    var g = groups.get(name);
    if (!g) {
      g = document.createElement('div');
      g.setAttribute('role', 'radiogroup');
      g.setAttribute('aria-label', name);
      // Arrow keys move the choice within the group, as radio buttons do.
      g.addEventListener('keydown', function (event) {
        var step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
        if (!step) return;
        event.preventDefault();
        event.stopPropagation();
        var radios = Array.prototype.slice.call(g.children);
        var next = radios[(radios.indexOf(document.activeElement) + step + radios.length) % radios.length];
        if (next) { next.focus(); press(next); }
      });
      groups.set(name, g);
    }
    return g;
  }

  // A group takes the box around its choices (an element without one is left out of the tree).
  function boxAround(g) {
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    Array.prototype.forEach.call(g.children, function (el) {
      var l = parseFloat(el.style.left), t = parseFloat(el.style.top);
      x0 = Math.min(x0, l); y0 = Math.min(y0, t);
      x1 = Math.max(x1, l + parseFloat(el.style.width)); y1 = Math.max(y1, t + parseFloat(el.style.height));
    });
    g.style.cssText = 'position: fixed; pointer-events: none; left: ' + x0 + 'px; top: ' + y0 + 'px; width: ' +
      (x1 - x0) + 'px; height: ' + (y1 - y0) + 'px;';
  }

  function update(control, el, screenHeight) {
    if (control.role !== 'field') el.textContent = control.name;
    else el.setAttribute('aria-label', control.name);
    if (control.role === 'radio') {
      el.setAttribute('aria-checked', control.checked ? 'true' : 'false');
      el.tabIndex = control.checked ? 0 : -1;
    }
    if (control.role === 'field') el.setAttribute('data-value', control.value || '');
    place(el, control.rect, screenHeight);
  }

  var lastList = null;
  Module.rulerA11yControls = function (json) {
    ++api.updates;
    lastList = JSON.parse(json);
    var screenHeight = lastList.screen[1];
    var focused = document.activeElement && document.activeElement.dataset
      ? document.activeElement.dataset.rulerControl : null;
    var seen = new Set();
    var order = [];
    var usedGroups = new Set();
    lastList.controls.forEach(function (control) {
      var el = mirrors.get(control.id);
      var key = control.role + ':' + (control.group || '');
      if (el && el.dataset.rulerKind !== key) { el.remove(); el = null; }
      if (!el) {
        el = makeMirror(control);
        el.dataset.rulerKind = key;
        mirrors.set(control.id, el);
      }
      seen.add(control.id);
      update(control, el, screenHeight);
      if (control.role === 'radio') {
        var g = radioGroup(control.group);
        if (!usedGroups.has(control.group)) { usedGroups.add(control.group); order.push(g); g.textContent = ''; }
        g.appendChild(el);
      } else {
        order.push(el);
      }
    });
    mirrors.forEach(function (el, id) { if (!seen.has(id)) { el.remove(); mirrors.delete(id); } });
    groups.forEach(function (g, name) {
      if (!usedGroups.has(name)) { g.remove(); groups.delete(name); } else boxAround(g);
    });
    // Document order is focus order: the app's order. Moving an element keeps it in the tree,
    // but appendChild blurs a focused one, so focus is put back.
    order.forEach(function (el) { layer.appendChild(el); });
    if (focused && mirrors.has(focused)) {
      if (document.activeElement !== mirrors.get(focused)) mirrors.get(focused).focus({ preventScroll: true });
    } else if (focused && order.length) {
      // The focused control went away (its page closed, a mode opened): focus goes to the new
      // screen's first control rather than back to the start of the page.
      var first = order[0].getAttribute('role') === 'radiogroup' ? order[0].querySelector('[tabindex="0"]') : order[0];
      if (first) first.focus({ preventScroll: true });
    }
  };

  // The canvas moves or resizes with the viewport: the mirrors follow.
  window.addEventListener('resize', function () {
    if (lastList) Module.rulerA11yControls(JSON.stringify(lastList));
  });

  // ---- Keys ----
  // Tab and Shift+Tab move the page's focus over the mirrors: the app does not see them (its
  // window would keep them from the browser). Enter and Space on a mirror activate it only.
  window.addEventListener('keydown', function (event) {
    if (event.key === 'Tab') event.stopImmediatePropagation();
  }, true);
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    layer.addEventListener(type, function (event) {
      if (event.key === 'Tab' || event.key === 'Enter') event.stopPropagation();
      // Space in a field mirror is typed into the drawn field the mirror opened.
      else if (event.key === ' ' && event.target.getAttribute('role') !== 'textbox') event.stopPropagation();
    });
  });

  // ---- Speech ----
  function announce(text) {
    if (!text) return;
    api.announced.push(text);
    // The same text twice in a row is still said: the region is emptied first.
    live.textContent = '';
    setTimeout(function () { live.textContent = text; }, 50);
  }
  Module.rulerA11yAnnounce = announce;

  // A drag changes the measurement every frame: it is said once it has held still a while.
  var SETTLE_MS = 800;
  var settleTimer = 0, lastSaid = '';
  Module.rulerA11yMeasurement = function (text) {
    clearTimeout(settleTimer);
    if (!text) { lastSaid = ''; return; }  // no value shown: the next one is said even if the same
    settleTimer = setTimeout(function () {
      if (text !== lastSaid) { lastSaid = text; announce(text); }
    }, SETTLE_MS);
  };

  Module.rulerA11yLanguage = function (tag, rtl) {
    document.documentElement.lang = tag;
    document.documentElement.dir = rtl ? 'rtl' : 'ltr';
  };
})();
