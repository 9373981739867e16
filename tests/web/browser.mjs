// Starting the browsers the web tests run in: Debian's Chromium (DevTools protocol) and Firefox ESR
// (WebDriver BiDi), headless, through puppeteer-core, which never downloads a browser of its own.
// Shared by run-page.mjs (test programs) and smoke.mjs (the product page).
//
// puppeteer-core is installed with `npm ci` (tests/web/install.sh) into a folder of the build,
// given as KALVORN_WEB_MODULES; without it, the node_modules beside this file.

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export function loadPuppeteer() {
  const folder = process.env.KALVORN_WEB_MODULES || here;
  const require = createRequire(path.join(folder, 'package.json'));
  try {
    return require('puppeteer-core');
  } catch (error) {
    throw new Error(`puppeteer-core is not installed in ${folder}: run tests/web/install.sh ${folder} (${error.message})`);
  }
}

export const BROWSERS = {
  chromium: process.env.KALVORN_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.KALVORN_FIREFOX || '/usr/bin/firefox-esr',
};

// The desktop the forms are placed on: wide and high enough for both forms where they go
// (the bench at 208,120 and 270x600; the dialog at 896,73).
export const VIEWPORT = { width: 1280, height: 800, deviceScaleFactor: 1 };

// A language tag from a POSIX locale name ("sk_SK.UTF-8" -> "sk-SK"); "" for C and POSIX.
export function languageOfLocale(locale) {
  if (!locale) return '';
  const name = locale.split('.')[0].split('@')[0];
  if (name === 'C' || name === 'POSIX' || name === '') return '';
  return name.replace('_', '-');
}

export async function launch(browser, language) {
  const puppeteer = loadPuppeteer();
  const executablePath = BROWSERS[browser];
  if (!executablePath) throw new Error(`no browser "${browser}": chromium or firefox`);
  if (browser === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath,
      headless: true,
      defaultViewport: VIEWPORT,
      extraPrefsFirefox: {
        'intl.accept_languages': language,
        'intl.locale.requested': language,
        'privacy.spoof_english': 0,
      },
    });
  }
  const args = [
    `--lang=${language}`,
    `--accept-lang=${language}`,
    // Colours as the page gives them, whatever the machine's display profile.
    '--force-color-profile=srgb',
    '--window-size=1280,800',
  ];
  // Chromium refuses to start as root with its sandbox (CI runs as root).
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath,
    headless: true,
    defaultViewport: VIEWPORT,
    args,
    env: { ...process.env, LANGUAGE: language.replace('-', '_'), LANG: `${language.replace('-', '_')}.UTF-8` },
  });
}
