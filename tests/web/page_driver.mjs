// Drives the page (build/web/page) in Debian's headless Chromium through the DevTools protocol: opens it from
// file://, records every request the page and its worker make, fills its fields, presses 制作 and fetches the
// volumes through the page's own download links. Shared by tests/web/browser_test.mjs and bench/web.mjs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

// puppeteer-core is installed into the build folder (scripts/test-web.sh), found through NODE_PATH.
const puppeteer = createRequire(import.meta.url)('puppeteer-core');

export const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'shuxia-chromium-'));
  // Several downloads from one page, as 全部下载 starts them, are allowed without asking: a person would answer
  // Chromium's question once.
  fs.mkdirSync(path.join(profile, 'Default'));
  fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
                   JSON.stringify({profile: {default_content_setting_values: {automatic_downloads: 1}}}));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`,
    ],
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Opens the page at `pageDir` in a fresh page and waits until its core is loaded. Returns {page, requests,
// readyMs}: `requests` fills with the URL of every request the page or its worker makes, from the first on.
export async function openPage(browser, pageDir, {width = 760, height = 900} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  // A dedicated worker's requests are its own target's: listen there too.
  page.on('workercreated', async (worker) => {
    const client = worker.client;
    client.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
    await client.send('Network.enable').catch(() => {});
  });
  await page.goto(pathToFileURL(path.join(pageDir, 'index.html')).href, {waitUntil: 'load'});
  await page.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 60000});
  const readyMs = await page.evaluate(() => window.shuxiaReadyAt);
  return {page, requests, errors, readyMs};
}

// Where the page's downloads land: a folder of their own for each call of `downloadsTo`.
export async function downloadsTo(page, dir) {
  fs.mkdirSync(dir, {recursive: true});
  const session = await page.browser().target().createCDPSession();
  const done = new Map();  // guid -> {state}
  const names = new Map();
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state !== 'inProgress') done.set(event.guid, event.state);
  });
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
  return {
    // Waits until `count` downloads have ended; returns their file names, each checked completed.
    async wait(count, timeoutMs = 60000) {
      const start = Date.now();
      while (done.size < count) {
        if (Date.now() - start > timeoutMs) throw new Error(`only ${done.size} of ${count} downloads ended`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      for (const [guid, state] of done) {
        if (state !== 'completed') throw new Error(`download ${names.get(guid)} ended ${state}`);
      }
      return [...done.keys()].map((guid) => names.get(guid));
    },
    async detach() {
      await session.detach();
    },
  };
}

// Fills the fields as a person would and presses 制作; waits for the outcome. `book` is a file path or null;
// `beforeMake`, when given, is awaited just before 制作 is pressed. Returns {zh, en, warning, downloadsShown,
// volumes: [{name}], makeMs}.
export async function make(page, {title = '', author = '', maker = '', book = null, size = 0, chinese = true,
                                  beforeMake = null}) {
  await page.click('#Command3');  // 清除
  if (book) {
    const input = await page.$('#book');
    await input.uploadFile(book);
    await page.waitForFunction(() => !/选择或拖入/.test(document.getElementById('book-name').textContent));
  }
  await page.$eval('#Text1', (el, v) => { el.value = v; }, title);
  await page.$eval('#Text2', (el, v) => { el.value = v; }, author);
  await page.$eval('#Text3', (el, v) => { el.value = v; }, maker);
  await page.click(`#Option${size + 1}`);
  const checked = await page.$eval('#Check1', (el) => el.checked);
  if (checked !== chinese) await page.click('#Check1');
  if (beforeMake) await beforeMake();
  const start = Date.now();
  await page.click('#Command2');
  await page.waitForFunction(() => document.body.dataset.state === 'ready' &&
                                   !document.getElementById('message').hidden, {timeout: 600000});
  const makeMs = Date.now() - start;
  return page.evaluate((ms) => ({
    zh: document.getElementById('message-zh').textContent,
    en: document.getElementById('message-en').textContent,
    warning: document.getElementById('message').classList.contains('warning'),
    downloadsShown: !document.getElementById('downloads').hidden,
    volumes: Array.from(document.querySelectorAll('#volumes a')).map((a) => ({name: a.download})),
    makeMs: ms,
  }), makeMs);
}

// Clicks each volume's link, or 全部下载 (`all`), and returns the downloaded files' paths.
export async function download(page, dir, {all = false} = {}) {
  const downloads = await downloadsTo(page, dir);
  const count = await page.$$eval('#volumes a', (as) => as.length);
  if (all && count > 1) {  // 全部下载 shows for more than one volume
    await page.click('#download-all');
  } else {
    // One at a time, as a person would: each link a moment after the download before it has ended (Chromium
    // starts no download for a click that follows too closely on many others).
    for (let i = 0; i < count; ++i) {
      await page.click(`#volumes li:nth-child(${i + 1}) a`);
      await downloads.wait(i + 1);
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
  }
  const names = await downloads.wait(count);
  await downloads.detach();
  return names.map((name) => path.join(dir, name));
}
