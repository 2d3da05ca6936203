// Times the page in headless Chromium on one book: each run opens the page afresh (time to ready, from the start
// of loading) and makes the book in each case given, from the press of 制作 to the volumes on offer. A case is a
// size's index, or an index and a conversion ("0:s2t"). With COMPARE_DIR, the first run's volumes are downloaded
// (by 全部下载) and compared byte for byte with the files there, named CASE/NAME.jar. Prints one JSON object per
// run.
//
//   node bench/web.mjs PAGE_DIR BOOK RUNS WORK_DIR CASE... [--compare COMPARE_DIR]
import fs from 'node:fs';
import path from 'node:path';

import {download, launch, make, openPage} from '../tests/web/page_driver.mjs';

const args = process.argv.slice(2);
const compareAt = args.indexOf('--compare');
const compareDir = compareAt >= 0 ? args.splice(compareAt, 2)[1] : null;
const [pageDir, book, runs, work, ...cases] = args;

const browser = await launch();
try {
  for (let run = 0; run < Number(runs); ++run) {
    const {page, readyMs} = await openPage(browser, pageDir);
    const result = {run, readyMs: Math.round(readyMs), makeMs: {}, volumes: {}};
    for (const name of cases) {
      const [size, convert = ''] = name.split(':');
      const made = await make(page, {title: 'bench', author: '佚名', book: path.resolve(book), size: Number(size),
                                     options: {convert}});
      if (made.zh !== '生成成功') throw new Error(`${name}: ${made.zh}`);
      result.makeMs[name] = made.makeMs;
      result.volumes[name] = made.volumes.length;
      if (compareDir && run === 0) {
        const files = await download(page, path.join(work, `run${run}-${name.replace(':', '-')}`), {all: true});
        for (const file of files) {
          const want = path.join(compareDir, name.replace(':', '-'), path.basename(file));
          if (!fs.existsSync(want) || !fs.readFileSync(file).equals(fs.readFileSync(want))) {
            throw new Error(`${path.basename(file)} differs from ${want}`);
          }
        }
        result.sameAsCli = (result.sameAsCli ?? true) && files.length > 0;
      }
    }
    console.log(JSON.stringify(result));
    await page.close();
  }
} finally {
  await browser.close();
}
