// Kalvorn's speed in a running browser, side by side with its yardstick, printed; it checks no
// goal, and neither the tests nor CI run it (scripts/bench-web.sh does).
//
//   first paint  Kalvorn.html and a plain page that draws the same bench in JavaScript
//                (plain-bench.js, with Kalvorn.html's own style sheet and fonts), opened in turn
//                from file:// in new tabs of one running Chromium: milliseconds from the start of
//                the navigation to the first frame in which the bench's canvas holds the ball.
//                Medians, ranges and the ratio.
//   tick         the page's main-thread time (the DevTools protocol's TaskDuration) over a stretch
//                of a fall, less that of as long a stretch of the idle bench, per tick of the
//                program's 100 ms timer; and the timer tasks' own time, traced, as wall time and
//                as the main thread's CPU time.
//
// Usage: node bench/web/speed.mjs KALVORN_HTML [--runs N] [--seconds S]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
// puppeteer-core as the browser tests install it (tests/web/install.sh), or from the folder that
// KALVORN_NODE_MODULES names.
const modules = process.env.KALVORN_NODE_MODULES ||
  path.join(here, '..', '..', 'build', 'web', 'tests', 'web-modules', 'node_modules');
const require = createRequire(path.join(modules, 'speed.js'));
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
let kalvorn = null;
let runs = 15;
let seconds = 5;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--seconds') seconds = Number(args[++i]);
  else if (!kalvorn) kalvorn = args[i];
  else kalvorn = null;
}
if (!kalvorn || !(runs >= 1) || !(seconds >= 1)) {
  console.error('usage: node bench/web/speed.mjs KALVORN_HTML [--runs N] [--seconds S]');
  process.exit(2);
}

// The yardstick: Kalvorn's style sheet (its fonts included) and the plain page's script.
const html = fs.readFileSync(kalvorn, 'utf8');
const style = html.match(/<style>[\s\S]*?<\/style>/);
if (!style) {
  console.error(`${kalvorn} holds no style sheet`);
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvorn-bench-web-'));
const plain = path.join(work, 'plain-bench.html');
fs.writeFileSync(plain, `<!doctype html>\n<html lang="sk">\n<head>\n<meta charset="utf-8">\n` +
  `<title>Kalvorn</title>\n${style[0]}\n</head>\n<body>\n<script>\n` +
  fs.readFileSync(path.join(here, 'plain-bench.js'), 'utf8') + '</script>\n</body>\n</html>\n');

// Set before the page's own scripts: polls each frame for the ball's middle pixel.
function watchFirstPaint() {
  (function poll() {
    const canvas = document.querySelector('[data-form="Form1"] canvas');
    if (canvas && canvas.width > 0) {
      const scale = canvas.width / 264;
      const d = canvas.getContext('2d').getImageData(Math.floor(175 * scale),
        Math.floor(49 * scale), 1, 1).data;
      if (d[0] === 0 && d[1] === 0 && d[2] === 0) {
        window.kalvornFirstPaint = performance.now();
        return;
      }
    }
    requestAnimationFrame(poll);
  })();
}

const browser = await puppeteer.launch({
  executablePath: process.env.KALVORN_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--window-size=900,800'],
});

async function firstPaint(file) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 800 });
  await page.evaluateOnNewDocument(watchFirstPaint);
  await page.goto(pathToFileURL(path.resolve(file)).href);
  await page.waitForFunction(() => window.kalvornFirstPaint !== undefined, { timeout: 30000 });
  const ms = await page.evaluate(() => window.kalvornFirstPaint);
  await page.close();
  return ms;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x) => x.toFixed(1);

// One of each first, not counted: the browser's own first-use costs fall on neither.
await firstPaint(kalvorn);
await firstPaint(plain);
const times = { kalvorn: [], plain: [] };
for (let run = 0; run < runs; run++) {
  // Alternating which goes first, so that neither always follows the other.
  const order = run % 2 ? ['plain', 'kalvorn'] : ['kalvorn', 'plain'];
  for (const which of order) times[which].push(await firstPaint(which === 'kalvorn' ? kalvorn : plain));
}
console.log(`first paint, ${runs} runs each, ms from navigation start (median, min-max):`);
for (const which of ['kalvorn', 'plain']) {
  const xs = times[which];
  console.log(`  ${which === 'kalvorn' ? 'Kalvorn.html      ' : 'plain JS bench    '} ` +
    `${fmt(median(xs))}  (${fmt(Math.min(...xs))}-${fmt(Math.max(...xs))})`);
}
console.log(`  ratio             ${(median(times.kalvorn) / median(times.plain)).toFixed(2)}x`);

// The tick: main-thread time over a stretch of the fall against as long an idle stretch.
const page = await browser.newPage();
await page.setViewport({ width: 900, height: 800 });
await page.evaluateOnNewDocument(watchFirstPaint);
await page.goto(pathToFileURL(path.resolve(kalvorn)).href);
await page.waitForFunction(() => window.kalvornFirstPaint !== undefined, { timeout: 30000 });
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const taskSeconds = async () => {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
await pause(1000); // the first activation's quiet period and the marks
let before = await taskSeconds();
await pause(seconds * 1000);
const idle = (await taskSeconds()) - before;
// Start, as the student presses it: Alt+S.
await page.keyboard.down('Alt');
await page.keyboard.press('KeyS');
await page.keyboard.up('Alt');
await pause(200);
// The timeline traced over the same stretch: each timer task's own run (TimerFire: the tick's
// script, its canvas calls and what they force) apart from the frames the browser renders after.
const trace = path.join(work, 'trace.json');
await page.tracing.start({ path: trace, categories: ['devtools.timeline'] });
before = await taskSeconds();
await pause(seconds * 1000);
const falling = (await taskSeconds()) - before;
await page.tracing.stop();
const events = JSON.parse(fs.readFileSync(trace, 'utf8')).traceEvents;
const timerFires = events.filter((e) => e.name === 'TimerFire' && e.ph === 'X');
const timerMs = timerFires.reduce((sum, e) => sum + (e.dur || 0), 0) / 1000;
// The same tasks' CPU time on the main thread: what they cost the page, less the time the thread
// waited for a core on a busy machine.
const timerCpuMs = timerFires.reduce((sum, e) => sum + (e.tdur || 0), 0) / 1000;
const ticks = seconds * 10;
console.log(`tick, ${seconds} s of a fall (${ticks} ticks of 100 ms) against ${seconds} s idle:`);
console.log(`  main thread idle ${fmt(idle * 1000)} ms, falling ${fmt(falling * 1000)} ms`);
console.log(`  per tick, all     ${((falling - idle) * 1000 / ticks).toFixed(3)} ms ` +
  '(the timer task and the frame it makes, traced)');
console.log(`  per timer task    ${(timerMs / Math.max(1, timerFires.length)).toFixed(3)} ms ` +
  `(${timerFires.length} timer tasks, the tick's own run)`);
console.log(`  per timer task    ${(timerCpuMs / Math.max(1, timerFires.length)).toFixed(3)} ms ` +
  'of the main thread\'s CPU time (the same tasks)');
await browser.close();
fs.rmSync(work, { recursive: true, force: true });
