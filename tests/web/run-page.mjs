#!/usr/bin/env node
// Runs one test program built as an HTML page in a headless browser, as ctest runs a native test
// program: its arguments go in the page's address, its console comes out on standard output
// (errors on standard error), and the runner ends with the program's exit status. Any error the
// page does not catch (an exception, a rejected promise, an abort) fails the run, also when the
// program itself went on to pass.
//
//   node tests/web/run-page.mjs [--browser chromium|firefox] [--lang TAG] [--timeout SECONDS]
//                               PAGE.html [PROGRAM ARGUMENTS...]
//
// The browser's language: --lang, else the language of LC_ALL or LANG, else en-US. Variables of
// the runner's environment named KALVORN_* or GTEST_*, and LC_ALL, are handed to the program's
// environment. page-arguments.js (the programs' --pre-js) reads both from the address.
//
// The runner also serves the page's test driver: window.kvDrive(request) does real input and
// screenshots through the DevTools protocol (input.mjs), while the program waits for the answer
// (Asyncify in the test builds).

import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, languageOfLocale } from './browser.mjs';
import { PageInput } from './input.mjs';

const usage =
  'usage: run-page.mjs [--browser chromium|firefox] [--lang TAG] [--timeout SECONDS] PAGE.html [ARGUMENTS...]';

function parse(argv) {
  const options = { browser: 'chromium', lang: '', timeout: 600, page: '', args: [] };
  let i = 0;
  for (; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(usage);
      return argv[++i];
    };
    if (a === '--browser') options.browser = value();
    else if (a === '--lang') options.lang = value();
    else if (a === '--timeout') options.timeout = Number(value());
    else if (a === '-h' || a === '--help') {
      console.log(usage);
      process.exit(0);
    } else if (a.startsWith('--')) throw new Error(usage);
    else break;
  }
  if (i >= argv.length || !(options.timeout > 0)) throw new Error(usage);
  options.page = argv[i];
  options.args = argv.slice(i + 1);
  return options;
}

function pageAddress(page, args) {
  const query = new URLSearchParams();
  for (const a of args) query.append('arg', a);
  for (const [name, value] of Object.entries(process.env))
    if (/^(KALVORN_|GTEST_)/.test(name) || name === 'LC_ALL') query.append('env', `${name}=${value}`);
  const url = pathToFileURL(path.resolve(page));
  url.search = query.toString();
  return url.href;
}

async function main() {
  let options;
  try {
    options = parse(process.argv.slice(2));
  } catch (error) {
    console.error(error.message);
    return 2;
  }
  const language =
    options.lang || languageOfLocale(process.env.LC_ALL) || languageOfLocale(process.env.LANG) || 'en-US';
  const browser = await launch(options.browser, language);
  let finish;
  const finished = new Promise((resolve) => {
    finish = resolve;
  });
  let exitCode = null;
  let failure = null;
  const fail = (why) => {
    if (failure === null) failure = why;
    console.error(`run-page: ${why}`);
    finish();
  };
  const stop = (signal) => fail(`stopped by ${signal}`);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  const timer = setTimeout(() => fail(`no exit after ${options.timeout} s`), options.timeout * 1000);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    page.on('console', (message) => {
      const text = message.text();
      if (message.type() === 'error' || message.type() === 'warn') console.error(text);
      else console.log(text);
    });
    page.on('pageerror', (error) => {
      // Emscripten ends the program by throwing its exit status, which is no error: the status
      // itself comes with kvPageExit (whose call may reach the runner after this event).
      const text = error && error.message !== undefined ? error.message : String(error);
      if (/^ExitStatus|Program terminated with exit\(\d+\)/.test(text)) return;
      fail(`error in the page: ${error && error.stack ? error.stack : text}`);
    });
    page.on('error', (error) => fail(`the page crashed: ${error.message}`));
    if (options.browser === 'chromium') {
      const cdp = await page.createCDPSession();
      // Answers the page's driver; a failed request fails the page's call, and so its test.
      const input = new PageInput(page, cdp);
      await cdp.send('Browser.grantPermissions', {
        permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
      });
      await page.exposeFunction('kvDrive', (request) => input.handle(request));
    }
    await page.exposeFunction('kvPageExit', (code) => {
      exitCode = code;
      finish();
    });
    await page.exposeFunction('kvPageAbort', (what) => fail(`the program aborted: ${what}`));
    await page.goto(pageAddress(options.page, options.args), { waitUntil: 'load' });
    await finished;
    // What the page printed just before it ended is still on its way.
    await new Promise((resolve) => setTimeout(resolve, 50));
  } catch (error) {
    fail(error.stack || error.message);
  } finally {
    clearTimeout(timer);
    await browser.close().catch(() => {});
  }
  if (failure !== null) return exitCode !== null && exitCode !== 0 ? exitCode : 1;
  return exitCode;
}

process.exitCode = await main().catch((error) => {
  console.error(`run-page: ${error.stack || error.message}`);
  return 1;
});
