// The browser back end's JavaScript side (an Emscripten --js-library): the page is the window
// manager. Every element the back end makes is kept in KV.els under an integer id, which the C++
// side holds; the page's events go back to the C++ objects through the exported kv_* functions
// (Events.cpp), whose addresses the records here keep. The rules (what a key does, when the first
// activation runs, what counts as leaving a number field) are the portable core's: this side only
// reports what happened and carries out what it is told.
//
// Plain functions and var throughout: the optimiser that shrinks this file breaks destructuring.

mergeInto(LibraryManager.library, {
  // For the browser tests' driver only, in the test pages, whose pre-js asks for it: the
  // elements (Elements.h), the step buttons' repeats, which a test makes fall due at once
  // instead of waiting for them, and a new beginning after a test has ended the program. The
  // product page carries none of it.
  $KV__postset: "if (Module['kvTestHooks']) Module['kv'] = { " +
                "element: function(id) { return KV.element(id); }, " +
                "stepRepeatPending: function(id, which) { return KV.repeatPending(id, which); }, " +
                "stepRepeatNow: function(id, which) { return KV.repeatNow(id, which); }, " +
                "beginAgain: function() { KV.beginAgain(); } };",
  $KV__deps: ['free', 'malloc', 'kv_form_activated', 'kv_form_close', 'kv_form_moved',
              'kv_form_quiet_over', 'kv_form_paint', 'kv_form_exposed', 'kv_button_click',
              'kv_key', 'kv_accepts', 'kv_spin_focus_out', 'kv_spin_step', 'kv_timer_elapsed',
              'kv_locale_changed'],
  $KV: {
    // Frame of an in-page window: its border all round and the title bar above the client area.
    BORDER: 3,
    TITLE: 19,
    // How much of a title bar a move leaves inside the page, so that it can be dragged back.
    REACHABLE: 48,
    els: [null],
    forms: {},
    order: [],
    active: 0,
    boxes: [],
    cover: null,
    timers: {},
    ended: false,
    measure: null,
    metrics: {},
    started: false,

    add: function(el) {
      KV.els.push(el);
      return KV.els.length - 1;
    },
    element: function(id) {
      return KV.els[id] || null;
    },
    make: function(tag, cls, parent) {
      var el = document.createElement(tag);
      if (cls) el.className = cls;
      if (parent) parent.appendChild(el);
      return el;
    },
    // A string for the C++ side, which takes it over and frees it.
    out: function(s) {
      return allocateUTF8(s);
    },
    // Calls a C++ function with strings, freed afterwards.
    withStrings: function(strings, fn) {
      var ptrs = [];
      for (var i = 0; i < strings.length; i++) ptrs.push(allocateUTF8(strings[i]));
      try {
        return fn.apply(null, ptrs);
      } finally {
        for (var j = 0; j < ptrs.length; j++) _free(ptrs[j]);
      }
    },
    colours: {},
    colour: function(rgb) {
      var c = KV.colours[rgb];
      if (c) return c;
      var s = (rgb & 0xFFFFFF).toString(16);
      while (s.length < 6) s = '0' + s;
      c = '#' + s;
      KV.colours[rgb] = c;
      return c;
    },
    // The canvas's fill colour, set only when it changes: a colour string is parsed at each set.
    // rec.fill is what the context holds now (-1 unknown); save and restore keep it in step.
    fill: function(rec, rgb) {
      if (rec.fill !== rgb) {
        rec.ctx.fillStyle = KV.colour(rgb);
        rec.fill = rgb;
      }
    },
    viewport: function() {
      var d = document.documentElement;
      return { w: d.clientWidth || window.innerWidth, h: d.clientHeight || window.innerHeight };
    },

    start: function() {
      if (KV.started) return;
      KV.started = true;
      document.addEventListener('keydown', KV.onKeyDown, true);
      document.addEventListener('keyup', KV.onKeyUp, true);
      document.addEventListener('focusin', KV.onFocusIn, true);
      // The page is the screen: it never scrolls, not even to show a focused field of a window
      // dragged half off it, for nothing could scroll it back.
      document.addEventListener('scroll', function() {
        var page = document.scrollingElement;
        if (page && (page.scrollLeft || page.scrollTop)) page.scrollTo(0, 0);
        if (document.body.scrollLeft || document.body.scrollTop) document.body.scrollTo(0, 0);
      }, true);
      window.addEventListener('languagechange', function() {
        if (!KV.ended) _kv_locale_changed();
      });
      window.addEventListener('resize', function() {
        for (var id in KV.forms) {
          var rec = KV.forms[id];
          KV.keepReachable(rec);
          // Zoomed to another whole number of device pixels: the canvas follows, painted anew.
          if (rec.scale !== KV.canvasScale()) KV.sizeClient(rec, rec.cw, rec.ch);
        }
      });
    },

    // ---- Forms ----------------------------------------------------------------------------
    formOf: function(el) {
      while (el && !el.kvForm) el = el.parentNode;
      return el ? el.kvForm : null;
    },
    place: function(rec) {
      rec.win.style.left = rec.x + 'px';
      rec.win.style.top = rec.y + 'px';
    },
    outerWidth: function(rec) {
      return rec.cw + 2 * KV.BORDER;
    },
    outerHeight: function(rec) {
      return rec.ch + 2 * KV.BORDER + KV.TITLE;
    },
    // Moves that the user makes keep a piece of the title bar inside the page.
    keepReachable: function(rec) {
      if (!rec.shown) return;
      var v = KV.viewport();
      var x = Math.min(Math.max(rec.x, KV.REACHABLE - KV.outerWidth(rec)), v.w - KV.REACHABLE);
      var y = Math.min(Math.max(rec.y, 0), Math.max(0, v.h - KV.BORDER - KV.TITLE));
      if (x !== rec.x || y !== rec.y) {
        rec.x = x;
        rec.y = y;
        KV.place(rec);
      }
    },
    restack: function() {
      // Owned windows stay above their owners.
      var order = KV.order;
      for (var pass = 0; pass < order.length; pass++) {
        var moved = false;
        for (var i = 0; i < order.length; i++) {
          var rec = KV.forms[order[i]];
          var at = rec.owner ? order.indexOf(rec.owner) : -1;
          if (at > i) {
            order.splice(i, 1);
            order.splice(at, 0, rec.id);
            moved = true;
            break;
          }
        }
        if (!moved) break;
      }
      for (var k = 0; k < order.length; k++) KV.forms[order[k]].win.style.zIndex = String(10 + k);
    },
    raise: function(rec) {
      var at = KV.order.indexOf(rec.id);
      if (at >= 0) KV.order.splice(at, 1);
      KV.order.push(rec.id);
      KV.restack();
    },
    focusInside: function(rec) {
      var el = rec.lastFocus ? KV.element(rec.lastFocus) : null;
      if (el && rec.win.contains(el) && KV.focusable(el)) el.focus({ preventScroll: true });
      else if (!rec.win.contains(document.activeElement)) rec.win.focus({ preventScroll: true });
    },
    // Makes the form the page's active window; the C++ side hears of it when notify is set.
    activate: function(rec, focus, notify) {
      if (!rec.visible) return;
      if (KV.active !== rec.id) {
        var old = KV.forms[KV.active];
        if (old) old.win.removeAttribute('data-active');
        KV.active = rec.id;
        rec.win.setAttribute('data-active', '');
      }
      KV.raise(rec);
      if (focus) KV.focusInside(rec);
      if (notify) _kv_form_activated(rec.ptr);
    },
    // Shown and enabled. The page hides only by an element's own display style (a whole
    // window, the cover), so the check reads styles and forces no layout, which asking the
    // element for its boxes would, in the middle of the program's start.
    focusable: function(el) {
      if (!el || el.disabled || !el.isConnected) return false;
      for (var e = el; e && e.style; e = e.parentElement)
        if (e.style.display === 'none') return false;
      return true;
    },
    onWindowPointerDown: function(rec, e) {
      if (KV.ended || KV.boxes.length) return;
      var t = e.target;
      var control = t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' ||
                          (t.tagName === 'BUTTON' && t.tabIndex >= 0) ||
                          (t.closest && t.closest('button.kv-button')));
      if (KV.active !== rec.id) KV.activate(rec, !control, true);
      else KV.raise(rec);
    },
    onWindowMouseDown: function(rec, e) {
      // A click on the form's empty area, its title bar or a step button leaves the focus
      // where it is, as on the desktop.
      var t = e.target;
      var keeps = t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' ||
                  (t.closest && t.closest('button.kv-button'));
      if (!keeps) e.preventDefault();
    },
    startDrag: function(rec, e) {
      if (e.button !== 0 || KV.ended || KV.boxes.length) return;
      if (e.target.closest && e.target.closest('.kv-close')) return;
      var bar = rec.bar;
      var fromX = e.clientX - rec.x;
      var fromY = e.clientY - rec.y;
      bar.setPointerCapture(e.pointerId);
      function move(ev) {
        rec.x = Math.round(ev.clientX - fromX);
        rec.y = Math.round(ev.clientY - fromY);
        KV.place(rec);
        KV.keepReachable(rec);
        _kv_form_moved(rec.ptr);
      }
      function end() {
        bar.removeEventListener('pointermove', move);
        bar.removeEventListener('pointerup', end);
        bar.removeEventListener('pointercancel', end);
        bar.removeEventListener('lostpointercapture', end);
      }
      bar.addEventListener('pointermove', move);
      bar.addEventListener('pointerup', end);
      bar.addEventListener('pointercancel', end);
      bar.addEventListener('lostpointercapture', end);
    },
    canvasScale: function() {
      return Math.max(1, Math.round(window.devicePixelRatio || 1));
    },
    sizeClient: function(rec, w, h) {
      rec.cw = Math.max(0, w);
      rec.ch = Math.max(0, h);
      rec.client.style.width = rec.cw + 'px';
      rec.client.style.height = rec.ch + 'px';
      rec.win.style.width = KV.outerWidth(rec) + 'px';
      rec.win.style.height = KV.outerHeight(rec) + 'px';
      rec.canvas.style.width = rec.cw + 'px';
      rec.canvas.style.height = rec.ch + 'px';
      // The canvas takes its size at the next paint (KV.paintCanvas). A form is sized several
      // times as it is made, and a canvas with a context allocates anew at each size, so none
      // is given before the form first paints, and the hidden dialog's none before it shows.
      rec.canvasStale = true;
      if (rec.visible) _kv_form_exposed(rec.ptr);
    },
    // The form's canvas at its size, its context ready for a paint.
    paintCanvas: function(rec) {
      if (!rec.canvasStale) return rec.ctx;
      // Whole layout pixels stay whole device pixels: the canvas is scaled by a whole number.
      var s = KV.canvasScale();
      rec.scale = s;
      rec.canvas.width = rec.cw * s;
      rec.canvas.height = rec.ch * s;
      rec.ctx = rec.canvas.getContext('2d');
      rec.ctx.setTransform(s, 0, 0, s, 0, 0);
      rec.canvasStale = false;
      // A canvas sized anew has its context's state reset.
      rec.saved = null;
      rec.fill = -1;
      rec.font = '';
      rec.textSet = false;
      return rec.ctx;
    },

    // ---- Keys and focus --------------------------------------------------------------------
    keyText: function(e) {
      var ctrl = e.ctrlKey && !e.getModifierState('AltGraph');
      switch (e.key) {
      case 'Enter': return '\r';
      case 'Backspace': return '\b';
      case 'Tab': return '\t';
      case 'Escape': return '\x1b';
      case 'Delete': return '\x7f';
      }
      if (Array.from(e.key).length !== 1) return '';
      // Control with a letter gives the letter's control character, as the desktop's keys do.
      if (ctrl && /^[a-zA-Z]$/.test(e.key)) return String.fromCharCode(e.key.toUpperCase().charCodeAt(0) & 31);
      return e.key;
    },
    keyName: function(e) {
      switch (e.key) {
      case 'Enter': return 1;
      case 'ArrowUp': return 2;
      case 'ArrowDown': return 3;
      }
      return 0;
    },
    // Alt (Option on a Mac), never the Command or Windows key: Command+C and the like stay the
    // system's, as on the desktop.
    isAlt: function(e) {
      return e.altKey && !e.getModifierState('AltGraph');
    },
    accelerator: function(rec, e) {
      // The letter the layout gives the key, as Windows takes it; where Alt makes another
      // character of it (Option on a Mac), the letter of the key's place.
      var letters = [];
      if (Array.from(e.key).length === 1) letters.push(e.key.toLowerCase());
      if (/^Key[A-Z]$/.test(e.code)) letters.push(e.code.charAt(3).toLowerCase());
      else if (/^Digit[0-9]$/.test(e.code)) letters.push(e.code.charAt(5));
      var buttons = rec.client.querySelectorAll('button.kv-button');
      for (var l = 0; l < letters.length; l++) {
        for (var i = 0; i < buttons.length; i++) {
          var b = buttons[i];
          if (b.kvMnemonic === letters[l] && KV.focusable(b)) return b;
        }
      }
      return null;
    },
    tabStops: function(rec) {
      var stops = [];
      for (var i = 0; i < rec.tabOrder.length; i++) {
        var el = KV.element(rec.tabOrder[i]);
        if (el && rec.win.contains(el) && KV.focusable(el)) stops.push(el);
      }
      return stops;
    },
    moveFocus: function(rec, step) {
      var stops = KV.tabStops(rec);
      if (!stops.length) return;
      var at = stops.indexOf(document.activeElement);
      var next = at < 0 ? (step > 0 ? 0 : stops.length - 1) : (at + step + stops.length) % stops.length;
      stops[next].focus({ preventScroll: true });
    },
    onKeyDown: function(e) {
      if (KV.ended) return;
      if (KV.boxes.length) {
        KV.boxKey(e);
        return;
      }
      var rec = KV.forms[KV.active];
      if (!rec || !rec.visible) return;
      var alt = KV.isAlt(e);
      if (e.key === 'Tab' && !alt && !e.ctrlKey) {
        e.preventDefault();
        KV.moveFocus(rec, e.shiftKey ? -1 : 1);
        return;
      }
      var t = document.activeElement;
      var inside = t && rec.win.contains(t) ? t : null;
      if (alt && !/^(Alt|Meta|Shift|Control|AltGraph)$/.test(e.key)) {
        var button = KV.accelerator(rec, e);
        if (button) {
          e.preventDefault();
          if (!e.repeat) _kv_button_click(button.kvControl.ptr);
          return;
        }
      }
      var handled = false;
      var c = inside ? inside.kvControl : null;
      if (c) {
        var text = KV.keyText(e);
        var ctrl = e.ctrlKey && !e.getModifierState('AltGraph') && !alt;
        handled = KV.withStrings([text], function(p) {
          return _kv_key(c.ptr, KV.keyName(e), p, alt ? 1 : 0, ctrl ? 1 : 0);
        }) !== 0;
      }
      // Escape does nothing; keys with Alt type nothing and open no menu of the browser's.
      if (handled || e.key === 'Escape' || (alt && e.key !== 'Alt')) e.preventDefault();
    },
    onKeyUp: function(e) {
      // Alt alone would take the browser's menu bar on some systems.
      if (!KV.ended && e.key === 'Alt') e.preventDefault();
    },
    onFocusIn: function(e) {
      if (KV.ended) return;
      var t = e.target;
      if (KV.boxes.length) {
        var box = KV.boxes[KV.boxes.length - 1];
        if (!box.el.contains(t)) box.ok.focus({ preventScroll: true });
        return;
      }
      var rec = KV.formOf(t);
      if (rec && t.kvControl) rec.lastFocus = t.kvId;
    },
    focusTarget: function(from, to) {
      // 0 nowhere, 1 another control of the same window, 2 the window itself, 3 elsewhere.
      if (!to) return 0;
      var rec = KV.formOf(from);
      if (!rec || !rec.win.contains(to)) return 3;
      return to.kvControl ? 1 : 2;
    },

    // ---- Windowed controls -----------------------------------------------------------------
    setCaption: function(button, caption) {
      // "&" marks the accelerator's letter, "&&" is an ampersand.
      while (button.firstChild) button.removeChild(button.firstChild);
      var plain = '';
      var mnemonic = '';
      var chars = Array.from(caption);
      for (var i = 0; i < chars.length; i++) {
        var ch = chars[i];
        if (ch === '&' && i + 1 < chars.length) {
          ch = chars[++i];
          if (ch !== '&' && !mnemonic) {
            mnemonic = ch.toLowerCase();
            if (plain) button.appendChild(document.createTextNode(plain));
            plain = '';
            KV.make('span', 'kv-mnemonic', button).textContent = ch;
            continue;
          }
        }
        plain += ch;
      }
      if (plain) button.appendChild(document.createTextNode(plain));
      button.kvCaption = caption;
      button.kvMnemonic = mnemonic;
      if (mnemonic) button.setAttribute('aria-keyshortcuts', 'Alt+' + mnemonic.toUpperCase());
      else button.removeAttribute('aria-keyshortcuts');
    },
    // An SVG shape of the given attributes in its parent (an svg element's own, w x h, hidden
    // from screen readers, or one of its shapes).
    svgShape: function(parent, tag, attributes) {
      var e = document.createElementNS('http://www.w3.org/2000/svg', tag);
      for (var name in attributes) e.setAttribute(name, attributes[name]);
      parent.appendChild(e);
      return e;
    },
    svgFrame: function(parent, w, h) {
      return KV.svgShape(parent, 'svg', { width: w, height: h, viewBox: '0 0 ' + w + ' ' + h,
                                          'aria-hidden': 'true', focusable: 'false' });
    },
    // A polygon in an svg of its own. Each shape is made once and copied after: a copy costs the
    // page a fraction of making the elements and setting their attributes one by one.
    svgs: {},
    svg: function(parent, w, h, points) {
      var key = w + ' ' + h + ' ' + points;
      var made = KV.svgs[key];
      if (!made) {
        made = KV.svgFrame(document.createDocumentFragment(), w, h);
        KV.svgShape(made, 'polygon', { points: points });
        KV.svgs[key] = made;
      }
      return parent.appendChild(made.cloneNode(true));
    },
    layoutSpin: function(c) {
      var w = c.w, h = c.h, inset = 2, bw = c.stepWidth;
      var half = Math.floor((h - 2 * inset) / 2);
      var up = c.up.style, down = c.down.style;
      up.left = (w - inset - bw) + 'px';
      up.top = inset + 'px';
      up.width = bw + 'px';
      up.height = half + 'px';
      down.left = (w - inset - bw) + 'px';
      down.top = (inset + half) + 'px';
      down.width = bw + 'px';
      down.height = (h - 2 * inset - half) + 'px';
    },
    stepButton: function(c, which, name) {
      var b = KV.make('button', which === 0 ? 'kv-step-up' : 'kv-step-down', c.frame);
      b.type = 'button';
      b.tabIndex = -1;
      b.setAttribute('aria-label', name);
      KV.svg(b, 7, 4, which === 0 ? '0,4 7,4 3.5,0' : '0,0 7,0 3.5,4');
      var over = false;
      var down = false;
      function inside(ev) {
        var r = b.getBoundingClientRect();
        return ev.clientX >= r.left && ev.clientX < r.right && ev.clientY >= r.top && ev.clientY < r.bottom;
      }
      b.addEventListener('mousedown', function(ev) { ev.preventDefault(); });
      b.addEventListener('pointerdown', function(ev) {
        if (ev.button !== 0 || KV.ended || KV.boxes.length) return;
        ev.preventDefault();
        b.setPointerCapture(ev.pointerId);
        down = true;
        over = true;
        b.setAttribute('data-down', '');
        _kv_spin_step(c.ptr, which, 0, 1);
      });
      b.addEventListener('pointermove', function(ev) {
        if (!down) return;
        over = inside(ev);
        if (over) b.setAttribute('data-down', '');
        else b.removeAttribute('data-down');
      });
      function release() {
        if (!down) return;
        down = false;
        b.removeAttribute('data-down');
        _kv_spin_step(c.ptr, which, 2, 0);
      }
      b.addEventListener('pointerup', release);
      b.addEventListener('pointercancel', release);
      b.addEventListener('lostpointercapture', release);
      b.kvOver = function() { return down && over; };
      c.timers[which] = 0;
      return b;
    },

    // For the tests, which go on in the same page after a test ended the program (a desktop
    // suite's next test runs its own event loop): the page takes the program's windows again.
    beginAgain: function() {
      KV.ended = false;
      if (KV.cover) KV.cover.remove();
      KV.cover = null;
    },
    repeatPending: function(id, which) {
      var c = KV.element(id).kvControl;
      return !!c.timers[which];
    },
    // The held step button's repeat falls due: now, or when its timer runs out.
    repeatNow: function(id, which) {
      var c = KV.element(id).kvControl;
      if (!c.timers[which]) return false;
      clearTimeout(c.timers[which]);
      c.timers[which] = 0;
      var b = which === 0 ? c.up : c.down;
      if (!KV.ended && c.ptr) _kv_spin_step(c.ptr, which, 1, b.kvOver() ? 1 : 0);
      return true;
    },

    // ---- Painting --------------------------------------------------------------------------
    // A context for measuring text in the given font. The font is set only when it changes: each
    // set parses the font's description anew.
    measurer: function(font) {
      if (!KV.measure) KV.measure = document.createElement('canvas').getContext('2d');
      if (KV.measureFont !== font) {
        KV.measure.font = font;
        KV.measureFont = font;
      }
      return KV.measure;
    },
    fontMetrics: function(font) {
      var m = KV.metrics[font];
      if (m) return m;
      var t = KV.measurer(font).measureText('Hg');
      var ascent = t.fontBoundingBoxAscent;
      var descent = t.fontBoundingBoxDescent;
      if (typeof ascent !== 'number') {
        // Older engines: the font's size stands in for its line.
        var px = parseFloat(/([0-9.]+)px/.exec(font)[1]);
        ascent = px * 0.905;
        descent = px * 0.212;
      }
      // Each rounded to whole pixels, as the desktop build's font engine does.
      m = { ascent: Math.round(ascent), descent: Math.round(descent) };
      KV.metrics[font] = m;
      return m;
    },

    // ---- The error box ---------------------------------------------------------------------
    boxKey: function(e) {
      var box = KV.boxes[KV.boxes.length - 1];
      // OK, Enter, Space and Escape close it, as the desktop's message box with its one button.
      if (e.key === 'Enter' || e.key === ' ' || e.key === 'Spacebar' || e.key === 'Escape') {
        e.preventDefault();
        if (!e.repeat && !KV.isAlt(e)) KV.closeBox(box);
        return;
      }
      // The box holds the focus and nothing else of the page takes a key.
      e.preventDefault();
      box.ok.focus({ preventScroll: true });
    },
    closeBox: function(box) {
      var at = KV.boxes.indexOf(box);
      if (at < 0) return;
      KV.boxes.splice(at, 1);
      box.el.remove();
      KV.els[box.id] = null;
      if (KV.boxes.length) {
        KV.boxes[KV.boxes.length - 1].ok.focus({ preventScroll: true });
        return;
      }
      if (KV.cover) KV.cover.style.display = 'none';
      var back = box.returnFocus;
      if (back && document.contains(back) && KV.focusable(back)) back.focus({ preventScroll: true });
      else if (KV.forms[KV.active]) KV.focusInside(KV.forms[KV.active]);
    },
    stopIcon: function(parent) {
      var s = KV.svgFrame(parent, 32, 32);
      s.setAttribute('class', 'kv-stop');
      KV.svgShape(s, 'circle', { cx: 16, cy: 16, r: 15, fill: '#d81e1e', stroke: '#8c0f0f' });
      KV.svgShape(s, 'path', { d: 'M10 10 L22 22 M22 10 L10 22', stroke: '#ffffff',
                               'stroke-width': 3.5, 'stroke-linecap': 'round' });
    }
  },

  kv_start__deps: ['$KV'],
  kv_start: function() {
    KV.start();
  },

  kv_create_form__deps: ['$KV'],
  kv_create_form: function(ptr, owner, number) {
    var win = KV.make('div', 'kv-window', null);
    win.tabIndex = -1;
    win.style.display = 'none';
    var bar = KV.make('div', 'kv-titlebar', win);
    var caption = KV.make('span', 'kv-caption', bar);
    var close = KV.make('button', 'kv-close', bar);
    close.type = 'button';
    close.tabIndex = -1;
    close.setAttribute('aria-label', 'Zavrieť');
    KV.svg(close, 8, 8, '0,1 1,0 4,3 7,0 8,1 5,4 8,7 7,8 4,5 1,8 0,7 3,4');
    var client = KV.make('div', 'kv-client', win);
    client.setAttribute('data-form', 'Form' + number);
    var canvas = KV.make('canvas', 'kv-paint', client);
    canvas.setAttribute('aria-hidden', 'true');
    var id = KV.add(win);
    var clientId = KV.add(client);
    caption.id = 'kv-caption-' + id;
    win.setAttribute('role', owner ? 'dialog' : 'region');
    win.setAttribute('aria-labelledby', caption.id);
    var rec = {
      id: id, clientId: clientId, ptr: ptr, owner: owner, win: win, bar: bar, caption: caption,
      client: client, canvas: canvas, ctx: null, cw: 0, ch: 0, x: 0, y: 0, visible: false,
      shown: false, lastFocus: 0, tabOrder: [], quiet: 0, scale: 1
    };
    win.kvForm = rec;
    client.kvForm = rec;
    KV.forms[id] = rec;
    KV.order.push(id);
    win.addEventListener('pointerdown', function(e) { KV.onWindowPointerDown(rec, e); }, true);
    win.addEventListener('mousedown', function(e) { KV.onWindowMouseDown(rec, e); });
    bar.addEventListener('pointerdown', function(e) { KV.startDrag(rec, e); });
    close.addEventListener('click', function() {
      if (!KV.ended && !KV.boxes.length) _kv_form_close(rec.ptr);
    });
    document.body.appendChild(win);
    KV.sizeClient(rec, 0, 0);
    return id;
  },

  kv_form_client__deps: ['$KV'],
  kv_form_client: function(id) {
    return KV.forms[id] ? KV.forms[id].clientId : 0;
  },

  kv_destroy_form__deps: ['$KV'],
  kv_destroy_form: function(id) {
    var rec = KV.forms[id];
    if (!rec) return;
    clearTimeout(rec.quiet);
    rec.win.remove();
    delete KV.forms[id];
    var at = KV.order.indexOf(id);
    if (at >= 0) KV.order.splice(at, 1);
    if (KV.active === id) KV.active = 0;
    KV.els[id] = null;
    KV.els[rec.clientId] = null;
  },

  kv_set_caption__deps: ['$KV'],
  kv_set_caption: function(id, text) {
    var rec = KV.forms[id];
    rec.caption.textContent = UTF8ToString(text);
    if (!rec.owner) document.title = rec.caption.textContent;
  },

  kv_caption__deps: ['$KV'],
  kv_caption: function(id) {
    return KV.out(KV.forms[id].caption.textContent);
  },

  kv_set_outer_size__deps: ['$KV'],
  kv_set_outer_size: function(id, w, h) {
    KV.sizeClient(KV.forms[id], w - 2 * KV.BORDER, h - 2 * KV.BORDER - KV.TITLE);
  },

  kv_set_client_size__deps: ['$KV'],
  kv_set_client_size: function(id, w, h) {
    KV.sizeClient(KV.forms[id], w, h);
  },

  kv_set_dialog__deps: ['$KV'],
  kv_set_dialog: function(id, dialog) {
    KV.forms[id].win.setAttribute('data-style', dialog ? 'dialog' : 'single');
  },

  kv_show__deps: ['$KV'],
  kv_show: function(id, first, hasPosition, x, y) {
    var rec = KV.forms[id];
    if (KV.ended) return;
    if (first) {
      // Placed once, where asked, and inside the page as a desktop keeps a new window on screen.
      var v = KV.viewport();
      var px = hasPosition ? x : 0;
      var py = hasPosition ? y : 0;
      rec.x = Math.max(0, Math.min(px, v.w - KV.outerWidth(rec)));
      rec.y = Math.max(0, Math.min(py, v.h - KV.outerHeight(rec)));
      KV.place(rec);
      rec.shown = true;
    }
    var wasVisible = rec.visible;
    rec.visible = true;
    rec.win.style.display = '';
    if (!wasVisible) _kv_form_exposed(rec.ptr);
    KV.activate(rec, true, true);
  },

  kv_hide__deps: ['$KV'],
  kv_hide: function(id) {
    var rec = KV.forms[id];
    if (!rec.visible) return;
    rec.visible = false;
    rec.win.style.display = 'none';
    if (KV.active === id) {
      rec.win.removeAttribute('data-active');
      KV.active = 0;
    }
  },

  kv_visible__deps: ['$KV'],
  kv_visible: function(id) {
    return KV.forms[id].visible ? 1 : 0;
  },

  kv_activate__deps: ['$KV'],
  kv_activate: function(id) {
    if (!KV.ended) KV.activate(KV.forms[id], true, true);
  },

  kv_tab_order__deps: ['$KV'],
  kv_tab_order: function(id, ids, count) {
    var list = [];
    for (var i = 0; i < count; i++) list.push(HEAP32[(ids >> 2) + i]);
    KV.forms[id].tabOrder = list;
  },

  kv_queue_paint__deps: ['$KV'],
  kv_queue_paint: function(ptr) {
    // After the handler that asked for it, before the browser shows the page again: as a
    // window system paints once the program's event is done.
    // The form may be gone by then, and its native object with it: paint only a form that is
    // still in the page.
    Promise.resolve().then(function() {
      if (KV.ended) return;
      for (var id in KV.forms) {
        if (KV.forms[id].ptr === ptr) {
          _kv_form_paint(ptr);
          return;
        }
      }
    });
  },

  kv_start_quiet__deps: ['$KV'],
  kv_start_quiet: function(id, ms) {
    var rec = KV.forms[id];
    clearTimeout(rec.quiet);
    rec.quiet = setTimeout(function() {
      rec.quiet = 0;
      if (!KV.ended && KV.forms[id]) _kv_form_quiet_over(rec.ptr);
    }, ms);
  },

  kv_paint_begin__deps: ['$KV'],
  kv_paint_begin: function(clientId, areas, count, rgb) {
    var rec = KV.element(clientId).kvForm;
    var ctx = KV.paintCanvas(rec);
    ctx.save();
    rec.saved = { fill: rec.fill, font: rec.font, textSet: rec.textSet };
    ctx.beginPath();
    var at = areas >> 2;
    for (var i = 0; i < count; i++, at += 4) ctx.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    ctx.clip();
    KV.fill(rec, rgb);
    at = areas >> 2;
    for (var j = 0; j < count; j++, at += 4) ctx.fillRect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
  },

  kv_paint_end__deps: ['$KV'],
  kv_paint_end: function(clientId) {
    var rec = KV.element(clientId).kvForm;
    rec.ctx.restore();
    var saved = rec.saved;
    rec.saved = null;
    if (saved) {
      rec.fill = saved.fill;
      rec.font = saved.font;
      rec.textSet = saved.textSet;
    } else {
      rec.fill = -1;
      rec.font = '';
      rec.textSet = false;
    }
  },

  kv_fill_rect__deps: ['$KV'],
  kv_fill_rect: function(clientId, x, y, w, h, rgb) {
    var rec = KV.element(clientId).kvForm;
    KV.fill(rec, rgb);
    rec.ctx.fillRect(x, y, w, h);
  },

  kv_fill_text__deps: ['$KV'],
  kv_fill_text: function(clientId, x, y, font, rgb, text) {
    var rec = KV.element(clientId).kvForm;
    var ctx = rec.ctx;
    var f = UTF8ToString(font);
    if (rec.font !== f) {
      ctx.font = f;
      rec.font = f;
    }
    if (!rec.textSet) {
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      rec.textSet = true;
    }
    KV.fill(rec, rgb);
    ctx.fillText(UTF8ToString(text), x, y + KV.fontMetrics(f).ascent);
  },

  kv_text_extent__deps: ['$KV'],
  kv_text_extent: function(font, text, out) {
    var f = UTF8ToString(font);
    var m = KV.fontMetrics(f);
    HEAP32[out >> 2] = Math.ceil(KV.measurer(f).measureText(UTF8ToString(text)).width);
    HEAP32[(out >> 2) + 1] = m.ascent + m.descent;
  },

  // ---- Painted controls for screen readers ----------------------------------------------------
  kv_graphic_sync__deps: ['$KV'],
  kv_graphic_sync: function(clientId, ptr, isText, name, x, y, w, h) {
    var client = KV.element(clientId);
    var rec = client.kvForm;
    rec.graphics = rec.graphics || {};
    var el = rec.graphics[ptr];
    var text = UTF8ToString(name);
    if (!text) {
      if (el) {
        el.remove();
        delete rec.graphics[ptr];
      }
      return;
    }
    if (!el) {
      el = KV.make('div', 'kv-painted', null);
      if (!isText) el.setAttribute('role', 'img');
      // A text that changes while the program runs (the stopwatch's display) is announced, from
      // its first change on.
      else {
        el.setAttribute('aria-live', 'polite');
        el.setAttribute('aria-atomic', 'true');
      }
      client.appendChild(el);
      rec.graphics[ptr] = el;
      KV.graphics = KV.graphics || {};
      KV.graphics[ptr] = el;
    }
    if (isText) {
      if (el.textContent !== text) el.textContent = text;
    } else if (el.getAttribute('aria-label') !== text) {
      el.setAttribute('aria-label', text);
    }
    // Only what moved is written: each write costs the page a style recalculation.
    if (el.kvX !== x) el.style.left = (el.kvX = x) + 'px';
    if (el.kvY !== y) el.style.top = (el.kvY = y) + 'px';
    if (el.kvW !== w) el.style.width = (el.kvW = w) + 'px';
    if (el.kvH !== h) el.style.height = (el.kvH = h) + 'px';
  },

  kv_graphic_renamed__deps: ['$KV'],
  kv_graphic_renamed: function(ptr, name) {
    var el = KV.graphics ? KV.graphics[ptr] : null;
    if (!el) return;
    // A name that changes while the program runs is announced.
    el.setAttribute('aria-live', 'polite');
    el.setAttribute('aria-atomic', 'true');
    var text = UTF8ToString(name);
    if (el.getAttribute('role') === 'img') el.setAttribute('aria-label', text);
    else el.textContent = text;
  },

  kv_graphic_release__deps: ['$KV'],
  kv_graphic_release: function(ptr) {
    var el = KV.graphics ? KV.graphics[ptr] : null;
    if (!el) return;
    el.remove();
    delete KV.graphics[ptr];
    for (var id in KV.forms) {
      var g = KV.forms[id].graphics;
      if (g && g[ptr] === el) delete g[ptr];
    }
  },

  // ---- Windowed controls ----------------------------------------------------------------------
  kv_create_control__deps: ['$KV'],
  kv_create_control: function(formId, kind, ptr, stepWidth, upName, downName, out) {
    var rec = KV.forms[formId];
    var c = { ptr: ptr, kind: kind, form: rec, w: 0, h: 0, stepWidth: stepWidth, timers: [0, 0] };
    var el, frame;
    if (kind === 0) {
      el = frame = KV.make('button', 'kv-button', rec.client);
      el.type = 'button';
      KV.setCaption(el, '');
      el.addEventListener('click', function() {
        if (!KV.ended && !KV.boxes.length) _kv_button_click(ptr);
      });
    } else if (kind === 1) {
      el = frame = KV.make('input', 'kv-edit', rec.client);
      el.type = 'text';
    } else if (kind === 2) {
      el = frame = KV.make('textarea', 'kv-memo', rec.client);
      el.wrap = 'soft';
    } else {
      frame = KV.make('div', 'kv-spin', rec.client);
      el = KV.make('input', 'kv-spin-text', frame);
      el.type = 'text';
      el.inputMode = 'numeric';
      c.frame = frame;
      c.up = KV.stepButton(c, 0, UTF8ToString(upName));
      c.down = KV.stepButton(c, 1, UTF8ToString(downName));
      el.addEventListener('focusout', function(e) {
        if (!KV.ended) _kv_spin_focus_out(ptr, KV.focusTarget(el, e.relatedTarget));
      });
      // Typed text is filtered at its key; text that comes without one (an input method's
      // commit, a dead key's character) is filtered here. Pasted text is not filtered.
      var before = '';
      el.addEventListener('compositionstart', function() { before = el.value; });
      el.addEventListener('compositionend', function(e) {
        var ok = KV.withStrings([e.data || ''], function(p) { return _kv_accepts(p); });
        if (!ok) el.value = before;
      });
      el.addEventListener('beforeinput', function(e) {
        if (e.isComposing || (e.inputType !== 'insertText' && e.inputType !== 'insertReplacementText')) return;
        var data = e.data || '';
        if (!data) return;
        var ok = KV.withStrings([data], function(p) { return _kv_accepts(p); });
        if (!ok) e.preventDefault();
      });
    }
    if (kind !== 0) {
      el.spellcheck = false;
      el.autocomplete = 'off';
      el.setAttribute('autocapitalize', 'off');
    }
    var id = KV.add(el);
    var frameId = frame === el ? id : KV.add(frame);
    el.kvControl = c;
    el.kvId = id;
    c.el = el;
    c.frame = frame;
    HEAP32[out >> 2] = id;
    HEAP32[(out >> 2) + 1] = frameId;
    HEAP32[(out >> 2) + 2] = c.up ? KV.add(c.up) : 0;
    HEAP32[(out >> 2) + 3] = c.down ? KV.add(c.down) : 0;
  },

  kv_destroy_control__deps: ['$KV'],
  kv_destroy_control: function(id, frameId, upId, downId) {
    var el = KV.element(id);
    if (el && el.kvControl) {
      clearTimeout(el.kvControl.timers[0]);
      clearTimeout(el.kvControl.timers[1]);
      el.kvControl.ptr = 0;
    }
    var frame = KV.element(frameId);
    if (frame) frame.remove();
    KV.els[id] = null;
    KV.els[frameId] = null;
    if (upId) KV.els[upId] = null;
    if (downId) KV.els[downId] = null;
  },

  kv_set_bounds__deps: ['$KV'],
  kv_set_bounds: function(id, x, y, w, h) {
    var c = KV.element(id).kvControl;
    var s = c.frame.style;
    c.w = w;
    c.h = h;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = Math.max(0, w) + 'px';
    s.height = Math.max(0, h) + 'px';
    if (c.kind === 3) KV.layoutSpin(c);
  },

  kv_set_font__deps: ['$KV'],
  kv_set_font: function(id, font, rgb) {
    var el = KV.element(id);
    el.style.font = UTF8ToString(font);
    el.style.color = KV.colour(rgb);
  },

  kv_set_focus__deps: ['$KV'],
  kv_set_focus: function(id) {
    var el = KV.element(id);
    var rec = el.kvControl.form;
    rec.lastFocus = id;
    // In a window that is not the active one, the control gets the focus when the window does.
    if (KV.active === rec.id && rec.visible && !KV.boxes.length) el.focus({ preventScroll: true });
  },

  kv_focused__deps: ['$KV'],
  kv_focused: function(id) {
    return document.activeElement === KV.element(id) ? 1 : 0;
  },

  kv_set_label__deps: ['$KV'],
  kv_set_label: function(id, name) {
    var el = KV.element(id);
    var text = UTF8ToString(name);
    if (text) el.setAttribute('aria-label', text);
    else el.removeAttribute('aria-label');
  },

  kv_text__deps: ['$KV'],
  kv_text: function(id) {
    var el = KV.element(id);
    return KV.out(el.tagName === 'BUTTON' ? el.kvCaption : el.value);
  },

  kv_set_text__deps: ['$KV'],
  kv_set_text: function(id, text) {
    var el = KV.element(id);
    var s = UTF8ToString(text);
    if (el.tagName === 'BUTTON') KV.setCaption(el, s);
    else el.value = s;
  },

  kv_append_line__deps: ['$KV'],
  kv_append_line: function(id, line) {
    var el = KV.element(id);
    var s = UTF8ToString(line);
    el.value = el.value ? el.value + '\n' + s : s;
    el.scrollTop = el.scrollHeight;
  },

  kv_step_timer__deps: ['$KV'],
  kv_step_timer: function(id, which, delay) {
    var c = KV.element(id).kvControl;
    clearTimeout(c.timers[which]);
    c.timers[which] = 0;
    if (delay < 0) return;
    c.timers[which] = setTimeout(function() { KV.repeatNow(id, which); }, delay);
  },

  // ---- Timers -----------------------------------------------------------------------------------
  kv_timer_create__deps: ['$KV'],
  kv_timer_create: function(ptr) {
    var id = KV.add(null);
    KV.timers[id] = { ptr: ptr, handle: 0, period: 0, start: 0, n: 0 };
    return id;
  },

  kv_timer_start__deps: ['$KV'],
  kv_timer_start: function(id, period) {
    var t = KV.timers[id];
    clearTimeout(t.handle);
    t.period = period;
    t.start = performance.now();
    t.n = 0;
    // On a steady beat from the start; ticks that fall due while the page is busy merge into
    // one, and only one is ever pending.
    function next() {
      t.n++;
      var delay = Math.max(0, t.start + t.n * t.period - performance.now());
      t.handle = setTimeout(function() {
        t.handle = 0;
        t.n = Math.max(t.n, Math.floor((performance.now() - t.start) / t.period));
        next();
        if (!KV.ended) _kv_timer_elapsed(t.ptr);
      }, delay);
    }
    next();
    return 1;
  },

  kv_timer_stop__deps: ['$KV'],
  kv_timer_stop: function(id) {
    var t = KV.timers[id];
    clearTimeout(t.handle);
    t.handle = 0;
  },

  kv_timer_destroy__deps: ['$KV'],
  kv_timer_destroy: function(id) {
    var t = KV.timers[id];
    if (t) clearTimeout(t.handle);
    delete KV.timers[id];
  },

  // ---- The system's services --------------------------------------------------------------------
  kv_time_of_day: function() {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
  },

  kv_beep__deps: ['$KV'],
  kv_beep: function() {
    try {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!KV.audio) KV.audio = new Context();
      var audio = KV.audio;
      if (audio.state === 'suspended') audio.resume();
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = 'sine';
      tone.frequency.value = 880;
      gain.gain.value = 0.08;
      tone.connect(gain);
      gain.connect(audio.destination);
      var now = audio.currentTime;
      tone.start(now);
      tone.stop(now + 0.12);
    } catch (e) {
      // No sound to make: the keystroke is refused all the same.
    }
  },

  kv_error_box__deps: ['$KV'],
  kv_error_box: function(captionPtr, messagePtr) {
    if (KV.ended) return;
    if (!KV.cover) {
      KV.cover = KV.make('div', 'kv-cover', document.body);
      KV.cover.addEventListener('mousedown', function(e) { e.preventDefault(); });
    }
    KV.cover.style.display = '';
    var n = KV.add(null);
    var el = KV.make('div', 'kv-errorbox', document.body);
    KV.els[n] = el;
    el.setAttribute('role', 'alertdialog');
    el.setAttribute('aria-modal', 'true');
    var caption = KV.make('span', 'kv-errorbox-caption', KV.make('div', 'kv-errorbox-title', el));
    caption.id = 'kv-errorbox-caption-' + n;
    caption.textContent = UTF8ToString(captionPtr);
    var body = KV.make('div', 'kv-errorbox-body', el);
    KV.stopIcon(body);
    var message = KV.make('div', 'kv-errorbox-message', body);
    message.id = 'kv-errorbox-message-' + n;
    message.textContent = UTF8ToString(messagePtr);
    el.setAttribute('aria-labelledby', caption.id);
    el.setAttribute('aria-describedby', message.id);
    var row = KV.make('div', 'kv-errorbox-buttons', el);
    var ok = KV.make('button', 'kv-errorbox-ok', row);
    ok.type = 'button';
    ok.textContent = 'OK';
    var box = { id: n, el: el, ok: ok, returnFocus: KV.boxes.length ? null : document.activeElement };
    if (KV.boxes.length) box.returnFocus = KV.boxes[0].returnFocus;
    ok.addEventListener('click', function() { KV.closeBox(box); });
    el.style.zIndex = String(10001 + KV.boxes.length);
    KV.boxes.push(box);
    var v = KV.viewport();
    el.style.left = Math.max(0, Math.round((v.w - el.offsetWidth) / 2)) + 'px';
    el.style.top = Math.max(0, Math.round((v.h - el.offsetHeight) / 2)) + 'px';
    ok.focus({ preventScroll: true });
  },

  kv_decimal_separator: function() {
    return allocateUTF8(kvDecimalSeparator());
  },
  kv_decimal_separator__deps: ['malloc'],

  kv_program_file: function() {
    var path = location.pathname || '';
    try {
      path = decodeURIComponent(path);
    } catch (e) {
      // Left as it came.
    }
    return allocateUTF8(path);
  },
  kv_program_file__deps: ['malloc'],

  kv_lower_case: function(text) {
    return allocateUTF8(UTF8ToString(text).toLowerCase());
  },
  kv_lower_case__deps: ['malloc'],

  kv_end__deps: ['$KV'],
  kv_end: function() {
    // The program has ended: its windows leave the page; nothing of it runs any more.
    KV.ended = true;
    for (var id in KV.timers) clearTimeout(KV.timers[id].handle);
    for (var f in KV.forms) {
      clearTimeout(KV.forms[f].quiet);
      KV.forms[f].win.remove();
    }
    for (var i = 0; i < KV.boxes.length; i++) KV.boxes[i].el.remove();
    KV.boxes = [];
    if (KV.cover) KV.cover.remove();
  }
});
