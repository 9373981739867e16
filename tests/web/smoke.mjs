#!/usr/bin/env node
// The product page, Kalvorn.html, opened from file:// in a headless browser and used as a user
// would: the bench as it first shows (its client area's size, the lower mark, the upper mark
// painted out, the ball at the top), a Start logging the first ball's diameter, Alt+N showing the
// settings dialog. In Chromium (--full) also: the page asks for nothing over the network and
// logs no error, Alt+S starts a fall, and a diameter that is no number gives exactly one error
// box, which names it and which OK closes. Ends with "N passed, N failed".
//
//   node tests/web/smoke.mjs [--browser chromium|firefox] [--lang TAG] [--full] Kalvorn.html

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from './browser.mjs';
import { decodePng } from './png.mjs';

const usage = 'usage: smoke.mjs [--browser chromium|firefox] [--lang TAG] [--full] PAGE.html';
const options = { browser: 'chromium', lang: 'en-US', full: false, page: '' };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--browser' && i + 1 < argv.length) options.browser = argv[++i];
  else if (argv[i] === '--lang' && i + 1 < argv.length) options.lang = argv[++i];
  else if (argv[i] === '--full') options.full = true;
  else if (!argv[i].startsWith('--') && !options.page) options.page = argv[i];
  else {
    console.error(usage);
    process.exit(2);
  }
}
if (!options.page) {
  console.error(usage);
  process.exit(2);
}

const slovak = options.lang.toLowerCase().startsWith('sk');
const separator = slovak ? ',' : '.';
let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    ++passed;
    console.log(`ok: ${name}`);
  } else {
    ++failed;
    console.log(`FAILED: ${name}${detail ? `: ${detail}` : ''}`);
  }
  return ok;
}

// Polls the page until what it reads holds; the last reading either way. Only a bound: the
// page's own events decide when it holds.
async function until(read, holds, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await read();
    if (holds(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function hex(rgb) {
  return `#${rgb.toString(16).padStart(6, '0')}`;
}

async function clientShot(page, form) {
  const box = await page.$eval(`[data-form="${form}"]`, (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  // Within the viewport as it is: a capture beyond it would resize the page for a moment, and
  // the page repaints its windows for that (which loses the canvas's strokes, as it should).
  const png = await page.screenshot({ clip: box, type: 'png', encoding: 'binary', captureBeyondViewport: false });
  const image = decodePng(Buffer.from(png));
  return {
    box,
    width: image.width,
    height: image.height,
    at(x, y) {
      const i = (y * image.width + x) * 4;
      return (image.rgba[i] << 16) | (image.rgba[i + 1] << 8) | image.rgba[i + 2];
    },
  };
}

async function shown(page, selector) {
  return page.$eval(selector, (el) => el.getClientRects().length > 0).catch(() => false);
}

async function clickCentre(page, selector) {
  const box = await page.$eval(selector, (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.click(box.x, box.y);
}

async function alt(page, code) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(code);
  await page.keyboard.up('Alt');
}

const log = () => page.$eval('[data-form="Form1"] textarea.kv-memo', (el) => el.value);
const boxes = () => page.$$eval('[role="alertdialog"]', (els) => els.map((el) => el.textContent));

const address = pathToFileURL(path.resolve(options.page)).href;
readFileSync(options.page); // a missing page fails here, plainly
const browser = await launch(options.browser, options.lang);
const requests = [];
const errors = [];
let page;
try {
  page = (await browser.pages())[0] || (await browser.newPage());
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error && error.message ? error.message : error)));
  if (options.full) {
    // Everything the page asks for: only the page itself may be read, and nothing else.
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const url = request.url();
      // data: URLs (the page's fonts) are read from the page itself, not fetched.
      if ((url === address && request.isNavigationRequest()) || url.startsWith('data:')) {
        request.continue();
        return;
      }
      requests.push(url.length > 100 ? `${url.slice(0, 100)}...` : url);
      request.abort();
    });
  }
  await page.goto(address, { waitUntil: 'load' });

  // The bench as it first shows: drawn once its first activation has drawn the marks.
  await until(() => shown(page, '[data-form="Form1"]'), (v) => v);
  const image = await until(() => clientShot(page, 'Form1'), (shot) => shot.at(150, 350) === 0);
  // The form's colour, where nothing is drawn on it: its top left corner.
  const face = image.at(0, 0);
  check('the bench\'s client area is 264 x 575', image.width === 264 && image.height === 575,
    `${image.width} x ${image.height}`);
  const row = (y, x0, x1, color) => {
    for (let x = x0; x <= x1; ++x) if (image.at(x, y) !== color) return `(${x}, ${y}) is ${hex(image.at(x, y))}`;
    return '';
  };
  let wrong = row(350, 120, 239, 0);
  check('the lower mark is drawn on row 350', wrong === '', wrong);
  wrong = row(110, 120, 239, face);
  check('the upper mark is painted out, tube frame included', face !== 0 && wrong === '', wrong);
  check('the ball is at the top, a disc', image.at(175, 49) === 0 && image.at(170, 49) === 0 &&
    image.at(175, 44) === 0 && image.at(170, 44) === face && image.at(175, 54) === face,
    `(175,49) ${hex(image.at(175, 49))}, (170,44) ${hex(image.at(170, 44))}`);

  // A Start logs the first ball's diameter: a click on Start, or its accelerator in Chromium.
  const line = `Memo1\n2${separator}77 mm`;
  if (options.full) {
    await alt(page, 'KeyS');
    const text = await until(log, (v) => v !== 'Memo1');
    check(`Alt+S logs "2${separator}77 mm"`, text === line, JSON.stringify(text));
  } else {
    await clickCentre(page, '[data-form="Form1"] button.kv-button[aria-keyshortcuts="Alt+S"]');
    const text = await until(log, (v) => v !== 'Memo1');
    check(`Start logs "2${separator}77 mm"`, text === line, JSON.stringify(text));
  }

  // Alt+N shows the settings dialog.
  await alt(page, 'KeyN');
  check('Alt+N shows the settings dialog', await until(() => shown(page, '[data-form="Form2"]'), (v) => v));

  if (options.full) {
    // A diameter that is no number: one error box naming it, closed by OK, and no ball.
    await clickCentre(page, '[data-form="Form2"] input.kv-edit');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('abc');
    const before = await log();
    await clickCentre(page, '[data-form="Form1"] button.kv-button[aria-keyshortcuts="Alt+S"]');
    let open = await until(boxes, (v) => v.length > 0);
    // Whatever else the click started has had its turn once the page has painted again.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    open = await boxes();
    check('a diameter that is no number gives exactly one error box', open.length === 1, JSON.stringify(open));
    check('the error box names the text', open.length === 1 && open[0].includes('"abc"'), JSON.stringify(open));
    await clickCentre(page, '[role="alertdialog"] button.kv-errorbox-ok');
    check('OK closes the error box', (await until(boxes, (v) => v.length === 0)).length === 0);
    check('the failed Start logged nothing', (await log()) === before);
    // Escape closes it too, as it closes the desktop's message box with its one button.
    await clickCentre(page, '[data-form="Form1"] button.kv-button[aria-keyshortcuts="Alt+S"]');
    await until(boxes, (v) => v.length > 0);
    await page.keyboard.press('Escape');
    check('Escape closes the error box', (await until(boxes, (v) => v.length === 0)).length === 0);

    // The Command (Meta) key is not Alt: Meta+S starts nothing, and Meta+A, the system's
    // select-all on a Mac, is left to the browser.
    await clickCentre(page, '[data-form="Form2"] input.kv-edit');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('3.46');
    await clickCentre(page, '[data-form="Form1"] textarea.kv-memo');
    const unstarted = await log();
    const metaPrevented = await page.evaluate(() => {
      const seen = [];
      const listen = (e) => seen.push(e.key + ':' + e.defaultPrevented);
      window.addEventListener('keydown', listen);
      window.kvSeen = seen;
      return true;
    });
    await page.keyboard.down('Meta');
    await page.keyboard.press('KeyS');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Meta');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
    const seen = await page.evaluate(() => window.kvSeen.join(' '));
    check('Meta+S starts no ball', metaPrevented && (await log()) === unstarted, JSON.stringify(await log()));
    check('Meta+S and Meta+A are left to the browser', !/[sa]:true/.test(seen), seen);

    // The page never scrolls: not even for a field of a window dragged almost off it.
    const title = await page.$eval('[data-form="Form2"]', (el) => {
      const r = el.parentElement.querySelector('.kv-titlebar').getBoundingClientRect();
      return { x: r.left + 30, y: r.top + r.height / 2 };
    });
    const viewport = page.viewport() || { width: 800, height: 600 };
    await page.mouse.move(title.x, title.y);
    await page.mouse.down();
    await page.mouse.move(title.x - 5, viewport.height - 5, { steps: 5 });
    await page.mouse.up();
    const benchBefore = await page.$eval('[data-form="Form1"]', (el) => el.getBoundingClientRect().top);
    await page.evaluate(() => document.querySelector('[data-form="Form2"] input.kv-edit').focus());
    await page.keyboard.type('7');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
    const scrolled = await page.evaluate(() => [document.scrollingElement.scrollLeft,
      document.scrollingElement.scrollTop, document.body.scrollLeft, document.body.scrollTop].join(','));
    const benchAfter = await page.$eval('[data-form="Form1"]', (el) => el.getBoundingClientRect().top);
    check('a field of a window dragged to the bottom edge does not scroll the page',
      scrolled === '0,0,0,0' && benchAfter === benchBefore, `scroll ${scrolled}, bench top ${benchBefore} -> ${benchAfter}`);

    // The product page carries no hook of the tests' driver.
    check('the page has no test hooks', await page.evaluate(() => typeof Module === 'undefined' || Module.kv === undefined));
  }
} catch (error) {
  check('the page could be used', false, error.stack || error.message);
} finally {
  await browser.close().catch(() => {});
}
// Whatever happened above: what the page asked for and what it logged.
if (options.full) {
  check('the page asked for nothing over the network', requests.length === 0, requests.join(', '));
  check('the page logged no error', errors.length === 0, errors.join(' | '));
} else {
  check('the page raised no error', errors.length === 0, errors.join(' | '));
}
console.log(`${options.browser} ${options.lang}: ${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
