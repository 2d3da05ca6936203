// The installed page, opened from its folder in headless Chromium: it loads asking for nothing but its own
// files, and makes BOOK into the one volume EXPECTED_JAR (shuxia-cli's, for the same title and author) byte for
// byte, downloaded through the page's own link. Exits 1 with the reason when not.
//
//   node tests/web/check_installed.mjs PAGE_DIR BOOK TITLE AUTHOR EXPECTED_JAR WORK_DIR
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {download, launch, make, openPage} from './page_driver.mjs';

const [pageDir, book, title, author, expectedJar, work] = process.argv.slice(2);
if (!work) {
  console.error('usage: node check_installed.mjs PAGE_DIR BOOK TITLE AUTHOR EXPECTED_JAR WORK_DIR');
  process.exit(2);
}
function fail(why) {
  console.error(`the installed page: ${why}`);
  process.exitCode = 1;
}

const browser = await launch();
try {
  const {page, requests} = await openPage(browser, pageDir);
  const result = await make(page, {title, author, book: path.resolve(book)});
  if (result.zh !== '生成成功') {
    fail(`it said ${result.zh} / ${result.en}`);
  } else {
    const [file] = await download(page, path.resolve(work));
    if (path.basename(file) !== path.basename(expectedJar)) fail(`it offered ${path.basename(file)}`);
    else if (!fs.readFileSync(file).equals(fs.readFileSync(expectedJar))) fail('its volume differs from shuxia-cli\'s');
  }
  const own = pathToFileURL(path.resolve(pageDir)).href + '/';
  const foreign = requests.filter((url) => !url.startsWith(own) && !url.startsWith('blob:'));
  if (foreign.length) fail(`it asked for ${foreign.join(' ')}`);
} finally {
  await browser.close();
}
