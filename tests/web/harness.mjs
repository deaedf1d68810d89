// Shared pieces of the browser tests: the page's server on a free loopback port, the system
// Chromium with a fresh profile, console errors collected, the driver called in the page.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const webDir = process.env.MF_WEB_DIR || path.join(root, 'build', 'web');

/** Serves build/web on 127.0.0.1 on a free port; resolves to {url, stop}. */
export function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), webDir],
        {env: {...process.env, MF_WEB_PORT: '0'}, stdio: ['ignore', 'pipe', 'inherit']});
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('web-serve ended with ' + code)));
    createInterface({input: child.stdout}).once('line', (url) => resolve({url, stop: () => child.kill()}));
  });
}

/** The system Chromium, headless on SwiftShader, with a profile of its own (removed by close). */
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'mf-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio',
    '--user-data-dir=' + profile, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.MF_CHROMIUM || '/usr/bin/chromium',
    headless: false /* the flag above picks the mode */, args, protocolTimeout: 240000});
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

/** Opens `url` in a new page and collects its console errors and uncaught exceptions. */
export async function open(browser, url, viewport = {width: 540, height: 960}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('console', (m) => {
    if (process.env.MF_WEB_ECHO) console.log('[page ' + m.type() + '] ' + m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  return {page, errors};
}

/** Waits until the game started (or the page says why not). */
export async function ready(page, timeout = 60000) {
  await page.waitForFunction(() => window.mergefrontReady === true, {timeout});
}

/** One driver command in the page; throws on an error answer. */
export async function drive(page, command) {
  const answer = await page.evaluate((c) => window.mergefrontDrive(c), command);
  if (!answer.ok) throw new Error(JSON.stringify(command) + ' -> ' + answer.error);
  return answer;
}
