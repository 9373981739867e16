// Real input for a page, through the DevTools protocol, as the page's test driver asks for it
// over the bridge (run-page.mjs): keys with their modifiers pressed and released around them, as
// a keyboard sends them; text typed key by key where a keyboard has the key, committed as an
// input method commits it where none has; the mouse; screenshots of a page rectangle as RGBA
// pixels; the clipboard; and another window taking the keyboard.
//
// Key names are the driver's (tests/app/Driver.h): a letter or digit as its upper-case
// character, or one of the named keys. Modifier bits as Driver.h numbers them.

import { decodePng } from './png.mjs';

const SHIFT = 1;
const CTRL = 2;
const ALT = 4;
const META = 8;
const ALTGR = 16;
const KEYPAD = 32;

// The DevTools protocol's modifier bits.
const CDP_ALT = 1;
const CDP_CTRL = 2;
const CDP_META = 4;
const CDP_SHIFT = 8;

const MODIFIER_KEYS = [
  { bit: CTRL, cdp: CDP_CTRL, key: 'Control', code: 'ControlLeft', keyCode: 17, location: 1 },
  { bit: SHIFT, cdp: CDP_SHIFT, key: 'Shift', code: 'ShiftLeft', keyCode: 16, location: 1 },
  { bit: ALT, cdp: CDP_ALT, key: 'Alt', code: 'AltLeft', keyCode: 18, location: 1 },
  { bit: META, cdp: CDP_META, key: 'Meta', code: 'MetaLeft', keyCode: 91, location: 1 },
  // The group switch: the browser knows no modifier bit for it, only the key.
  { bit: ALTGR, cdp: 0, key: 'AltGraph', code: 'AltRight', keyCode: 225, location: 2 },
];

const NAMED = {
  Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
  Return: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  Space: { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
  Up: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
  Down: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  Right: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
  Home: { key: 'Home', code: 'Home', keyCode: 36 },
  End: { key: 'End', code: 'End', keyCode: 35 },
  Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  Delete: { key: 'Delete', code: 'Delete', keyCode: 46 },
  Minus: { key: '-', code: 'Minus', keyCode: 189, text: '-' },
  Semicolon: { key: ';', code: 'Semicolon', keyCode: 186, text: ';' },
  Asterisk: { key: '*', code: 'Digit8', keyCode: 56, text: '*', shift: true },
};

const KEYPAD_KEYS = {
  Return: { key: 'Enter', code: 'NumpadEnter', keyCode: 13, text: '\r' },
  Minus: { key: '-', code: 'NumpadSubtract', keyCode: 109, text: '-' },
  Asterisk: { key: '*', code: 'NumpadMultiply', keyCode: 106, text: '*' },
};

// Printable ASCII on a US keyboard: the key's code, its key code, and whether Shift types it.
const US = {};
for (let i = 0; i < 26; ++i) {
  const lower = String.fromCharCode(97 + i);
  const upper = String.fromCharCode(65 + i);
  US[lower] = { code: `Key${upper}`, keyCode: 65 + i, shift: false };
  US[upper] = { code: `Key${upper}`, keyCode: 65 + i, shift: true };
}
for (let i = 0; i < 10; ++i) US[String(i)] = { code: `Digit${i}`, keyCode: 48 + i, shift: false };
const SHIFTED_DIGITS = ')!@#$%^&*(';
for (let i = 0; i < 10; ++i) US[SHIFTED_DIGITS[i]] = { code: `Digit${i}`, keyCode: 48 + i, shift: true };
for (const [plain, shifted, code, keyCode] of [
  [' ', null, 'Space', 32],
  ['-', '_', 'Minus', 189],
  ['=', '+', 'Equal', 187],
  ['[', '{', 'BracketLeft', 219],
  [']', '}', 'BracketRight', 221],
  ['\\', '|', 'Backslash', 220],
  [';', ':', 'Semicolon', 186],
  ["'", '"', 'Quote', 222],
  [',', '<', 'Comma', 188],
  ['.', '>', 'Period', 190],
  ['/', '?', 'Slash', 191],
  ['`', '~', 'Backquote', 192],
]) {
  US[plain] = { code, keyCode, shift: false };
  if (shifted) US[shifted] = { code, keyCode, shift: true };
}

// The Slovak keyboard's own letters, on the keys where the Slovak layout has them.
const SLOVAK = {
  'ľ': ['Digit2', 50], 'š': ['Digit3', 51], 'č': ['Digit4', 52], 'ť': ['Digit5', 53],
  'ž': ['Digit6', 54], 'ý': ['Digit7', 55], 'á': ['Digit8', 56], 'í': ['Digit9', 57],
  'é': ['Digit0', 48], 'ú': ['BracketLeft', 219], 'ä': ['BracketRight', 221],
  'ô': ['Semicolon', 186], 'ň': ['Backslash', 220],
};

function namedKey(name, modifiers) {
  if ((modifiers & KEYPAD) !== 0) {
    if (KEYPAD_KEYS[name]) return { ...KEYPAD_KEYS[name], location: 3 };
    if (/^[0-9]$/.test(name))
      return { key: name, code: `Numpad${name}`, keyCode: 96 + Number(name), text: name, location: 3 };
  }
  if (name === 'Backtab') return { ...NAMED.Tab, shift: true };
  if (NAMED[name]) return NAMED[name];
  if (/^[A-Z0-9]$/.test(name)) {
    const lower = name.toLowerCase();
    const shifted = (modifiers & SHIFT) !== 0;
    if (/[0-9]/.test(name)) {
      const typed = shifted ? SHIFTED_DIGITS[Number(name)] : name;
      return { key: typed, code: `Digit${name}`, keyCode: name.charCodeAt(0), text: typed };
    }
    const typed = shifted ? name : lower;
    return { key: typed, code: `Key${name}`, keyCode: name.charCodeAt(0), text: typed };
  }
  throw new Error(`no key named "${name}"`);
}

export class PageInput {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.buttons = 0;
    this.other = null;
  }

  async #dispatchKey(type, k, cdpModifiers, text) {
    await this.cdp.send('Input.dispatchKeyEvent', {
      type: type === 'down' ? (text ? 'keyDown' : 'rawKeyDown') : 'keyUp',
      modifiers: cdpModifiers,
      key: k.key,
      code: k.code,
      windowsVirtualKeyCode: k.keyCode,
      text: type === 'down' ? text : undefined,
      unmodifiedText: type === 'down' ? text : undefined,
      location: k.location === 3 ? 0 : k.location || 0,
      isKeypad: k.location === 3,
    });
  }

  // One key pressed and released with the modifiers held around it. text: what the layout
  // types with it (the key's own text when not given); keys with Ctrl, Alt or the system key
  // type nothing, as the browser sends them.
  async press(name, modifiers, text) {
    const k = { ...namedKey(name, modifiers) };
    if (k.shift) modifiers |= SHIFT;
    if ((modifiers & ALTGR) !== 0 && text !== undefined && text !== '') {
      // The layout's character for the key: the key is the character, the code the key's place.
      k.key = text;
    }
    let typed = text !== undefined ? text : k.text || '';
    if ((modifiers & (CTRL | ALT | META)) !== 0) typed = '';
    const held = MODIFIER_KEYS.filter((m) => (modifiers & m.bit) !== 0);
    let cdpModifiers = 0;
    for (const m of held) {
      cdpModifiers |= m.cdp;
      await this.#dispatchKey('down', m, cdpModifiers, '');
    }
    await this.#dispatchKey('down', k, cdpModifiers, typed);
    await this.#dispatchKey('up', k, cdpModifiers, '');
    for (const m of held.reverse()) {
      cdpModifiers &= ~m.cdp;
      await this.#dispatchKey('up', m, cdpModifiers, '');
    }
  }

  // Text typed as the keyboard types it, character by character.
  async type(text) {
    for (const c of text) {
      const code = c.codePointAt(0);
      const us = US[c];
      if (us) {
        const k = { key: c, code: us.code, keyCode: us.keyCode };
        const shift = us.shift ? CDP_SHIFT : 0;
        if (us.shift) await this.#dispatchKey('down', MODIFIER_KEYS[1], CDP_SHIFT, '');
        await this.#dispatchKey('down', k, shift, c);
        await this.#dispatchKey('up', k, shift, '');
        if (us.shift) await this.#dispatchKey('up', MODIFIER_KEYS[1], 0, '');
      } else if (SLOVAK[c]) {
        const [keyCode, vk] = SLOVAK[c];
        const k = { key: c, code: keyCode, keyCode: vk };
        await this.#dispatchKey('down', k, 0, c);
        await this.#dispatchKey('up', k, 0, '');
      } else if (c === '\t') {
        await this.press('Tab', 0);
      } else if (c === '\r' || c === '\n') {
        await this.press('Return', 0);
      } else if (c === '\b') {
        await this.press('Backspace', 0);
      } else if (c === '\x7f') {
        await this.press('Delete', 0);
      } else if (c === '\x1b') {
        await this.press('Escape', 0);
      } else if (code >= 1 && code <= 26) {
        // The control characters a keyboard types with Ctrl and a letter.
        await this.press(String.fromCharCode(64 + code), CTRL);
      } else {
        // No key types it: an input method commits it.
        await this.cdp.send('Input.insertText', { text: c });
      }
    }
  }

  async mouse(type, x, y) {
    const event = { move: 'mouseMoved', down: 'mousePressed', up: 'mouseReleased' }[type];
    if (!event) throw new Error(`no mouse event "${type}"`);
    if (type === 'down') this.buttons = 1;
    if (type === 'up') this.buttons = 0;
    await this.cdp.send('Input.dispatchMouseEvent', {
      type: event,
      x,
      y,
      button: type === 'move' ? (this.buttons ? 'left' : 'none') : 'left',
      buttons: this.buttons,
      clickCount: type === 'move' ? 0 : 1,
    });
  }

  async click(x, y) {
    await this.mouse('move', x, y);
    await this.mouse('down', x, y);
    await this.mouse('up', x, y);
  }

  // The page's pixels in the rectangle (CSS pixels), as shown: RGBA bytes, base64.
  async screenshot(x, y, width, height) {
    const shot = await this.cdp.send('Page.captureScreenshot', {
      format: 'png',
      clip: { x, y, width, height, scale: 1 },
      fromSurface: true,
      captureBeyondViewport: false,
    });
    const image = decodePng(Buffer.from(shot.data, 'base64'));
    if (image.width !== width || image.height !== height)
      throw new Error(`screenshot of ${width}x${height} came as ${image.width}x${image.height}`);
    return image.rgba.toString('base64');
  }

  async setClipboard(text) {
    await this.page.evaluate((t) => navigator.clipboard.writeText(t), text);
  }

  async clipboard() {
    return this.page.evaluate(() => navigator.clipboard.readText());
  }

  // Another program's window: a page of its own in front, which takes the keyboard from this one.
  async otherWindow(open) {
    if (open) {
      if (!this.other) {
        this.other = await this.page.browser().newPage();
        await this.other.goto('about:blank');
      }
      await this.other.bringToFront();
    } else if (this.other) {
      const other = this.other;
      this.other = null;
      await other.close();
      await this.page.bringToFront();
    }
  }

  async otherWindowActive() {
    return this.other !== null && (await this.other.evaluate(() => document.hasFocus()));
  }

  // One request of the page's driver; the answer goes back to the page.
  async handle(request) {
    switch (request.op) {
      case 'press': return this.press(request.key, request.modifiers || 0, request.text);
      case 'type': return this.type(request.text);
      case 'mouse': return this.mouse(request.key, request.x, request.y);
      case 'click': return this.click(request.x, request.y);
      case 'screenshot': return this.screenshot(request.x, request.y, request.width, request.height);
      case 'setClipboard': return this.setClipboard(request.text);
      case 'clipboard': return this.clipboard();
      case 'otherWindow': return this.otherWindow(request.modifiers !== 0);
      case 'otherWindowActive': return this.otherWindowActive();
      default: throw new Error(`no driver request "${request.op}"`);
    }
  }
}
