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

// Sets the book options of the section 更多选项 as a person would leave them: `characters` and `ownJarKb` as
// typed, `maxJar` the value of a choice of 每个 JAR 不超过 ('' no limit, '64', '128', '300', '1024', 'own'),
// `convert` a conversion's name or '', the flags chapterCuts, reflow, tidy, jad, `font` the size of 内置字库 ('' none,
// '12', …) and `fontExtras` the sizes checked under 另带 (['16', …]). What is not given is as the page starts.
export async function setOptions(page, options = {}) {
  await page.evaluate((o) => {
    const set = (id, value, event) => {
      const field = document.getElementById(id);
      field.value = value;
      field.dispatchEvent(new Event(event, {bubbles: true}));
    };
    set('characters', o.characters ?? '', 'input');
    // In the order a person would take, so that no half-set limit is judged on the way: the choice before the
    // number when leaving a limit of one's own, the number before the choice when coming to one.
    if (o.maxJar === 'own') {
      set('max-jar-kb', o.ownJarKb ?? '', 'input');
      set('max-jar', o.maxJar, 'change');
    } else {
      set('max-jar', o.maxJar ?? '', 'change');
      set('max-jar-kb', o.ownJarKb ?? '', 'input');
    }
    set('convert', o.convert ?? '', 'change');
    set('font', o.font ?? '', 'change');
    for (const box of document.querySelectorAll('#font-extras input')) {
      box.checked = (o.fontExtras ?? []).includes(box.value);
      box.dispatchEvent(new Event('change', {bubbles: true}));
    }
    for (const [id, name] of [['chapter-cuts', 'chapterCuts'], ['reflow', 'reflow'], ['tidy', 'tidy'], ['jad', 'jad']]) {
      const box = document.getElementById(id);
      box.checked = o[name] === true;
      box.dispatchEvent(new Event('change', {bubbles: true}));
    }
  }, options);
}

// What the section shows: its summary line, the note under it (a refusal of the options), the fields' values.
export async function optionsShown(page) {
  return page.evaluate(() => {
    const value = (id) => document.getElementById(id).value;
    const note = document.getElementById('options-note');
    return {
      open: document.getElementById('more').open,
      summary: document.getElementById('more-summary').textContent,
      note: note.hidden ? null : {zh: note.firstChild.textContent.trim(),
                                  en: note.querySelector('[lang="en"]').textContent},
      sizeRow: document.getElementById('size-options').hidden ? document.getElementById('size-by-characters').textContent
                                                               : 'radios',
      characters: value('characters'), maxJar: value('max-jar'), ownJarKb: value('max-jar-kb'),
      convert: value('convert'), font: value('font'),
      fontExtras: Array.from(document.querySelectorAll('#font-extras input')).filter((box) => box.checked)
        .map((box) => box.value + (box.disabled ? ' (disabled)' : '')),
      flags: ['chapter-cuts', 'reflow', 'tidy', 'jad'].filter((id) => document.getElementById(id).checked),
    };
  });
}

// Fills the fields as a person would and presses 制作; waits for the outcome. `book` is a file path or null;
// `options` are set as by setOptions; `beforeMake`, when given, is awaited just before 制作 is pressed. Returns
// {zh, en, warning, downloadsShown, volumes: [{name}], report: [{zh, en}], makeMs}; `volumes` names every file
// offered, each .jar followed by its .jad.
export async function make(page, {title = '', author = '', maker = '', book = null, size = 0, chinese = true,
                                  options = {}, beforeMake = null}) {
  await page.click('#Command3');  // 清除
  if (book) {
    const input = await page.$('#book');
    await input.uploadFile(book);
    await page.waitForFunction(() => !/选择或拖入/.test(document.getElementById('book-name').textContent));
    // An EPUB book or a web page brings the worker that reads them, the first time: 制作 waits for it.
    await page.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 60000});
  }
  await page.$eval('#Text1', (el, v) => { el.value = v; }, title);
  await page.$eval('#Text2', (el, v) => { el.value = v; }, author);
  await page.$eval('#Text3', (el, v) => { el.value = v; }, maker);
  await setOptions(page, options);
  if (!options.characters) await page.click(`#Option${size + 1}`);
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
    report: Array.from(document.querySelectorAll('#report li')).map((li) => ({
      zh: li.firstChild.textContent.trim(),
      en: li.querySelector('[lang="en"]').textContent,
    })),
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
    const anchors = await page.$$('#volumes a');
    for (let i = 0; i < count; ++i) {
      await anchors[i].click();
      await downloads.wait(i + 1);
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
  }
  const names = await downloads.wait(count);
  await downloads.detach();
  return names.map((name) => path.join(dir, name));
}
