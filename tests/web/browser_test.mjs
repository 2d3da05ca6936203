// The page in headless Chromium, opened from file://: the volumes it offers for download are byte for byte those
// that shuxia-cli makes from the same book with the same options; books it cannot take are refused with the
// core's message and nothing is offered; and neither the page nor its worker asks for anything but the page's
// own files. Prints one line per check and "N passed, N failed"; exits 1 when any failed.
//
//   node tests/web/browser_test.mjs PAGE_DIR CLI_DIR WORK_DIR [PICTURES_DIR]
//
// PAGE_DIR: the built page; CLI_DIR: shuxia-cli with the y.dat that the page embeds; WORK_DIR: an empty folder
// for books, downloads and the command line's volumes; PICTURES_DIR: where to save pictures of the page.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {download, launch, make, openPage} from './page_driver.mjs';

const [pageDir, cliDir, work, picturesDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!pageDir || !cliDir || !work) {
  console.error('usage: node browser_test.mjs PAGE_DIR CLI_DIR WORK_DIR [PICTURES_DIR]');
  process.exit(2);
}
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const books = path.join(work, 'books');
fs.mkdirSync(books, {recursive: true});

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) {
    ++passed;
    console.log(`ok   ${what}`);
  } else {
    ++failed;
    console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`);
  }
}

// ---- the books: the fixtures, a novel long enough for several volumes, and books that cannot be taken
for (const name of ['tang.gbk.txt', 'tang.utf8.txt', 'tang-tw.big5.txt']) {
  fs.copyFileSync(path.join(repo, 'tests/data/books', name), path.join(books, name));
}
const novel = fs.readFileSync(path.join(repo, 'tests/runtime/books/novel.txt'), 'utf8');
let saga = '';
for (let i = 1; i <= 120; ++i) saga += `第${i}回　江湖夜雨第${i}遍\r\n\r\n` + novel;
execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK', '-o', path.join(books, 'saga.txt')], {input: saga});
fs.writeFileSync(path.join(books, 'empty.txt'), ' \r\n\r\n\t\r\n');
// An EPUB by pandoc, its title and author in its metadata, each poem a chapter; a page in GBK; no EPUB at all.
const tang = fs.readFileSync(path.join(repo, 'tests/data/books/tang.utf8.txt'), 'utf8').replace(/\r/g, '');
const poems = tang.split('\n\n').filter((p) => p.trim());
execFileSync('pandoc', ['-f', 'markdown', '-t', 'epub3', '-o', path.join(books, 'tang.epub')], {
  input: '---\ntitle: 唐诗八首\nauthor: 蘅塘退士\nlang: zh-CN\n---\n\n' +
      poems.map((p) => { const [t, ...rest] = p.split('\n'); return `# ${t}\n\n` + rest.map((l) => `| ${l}`).join('\n'); })
          .join('\n\n'),
});
execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK', '-o', path.join(books, 'tang.gbk.html')], {
  input: '<html><head><meta charset="gb2312"><title>唐诗</title></head><body>' +
      poems.map((p) => { const [t, ...rest] = p.split('\n'); return `<h2>${t}</h2><p>${rest.join('<br>')}</p>`; })
          .join('') + '</body></html>',
});
fs.writeFileSync(path.join(books, 'broken.epub'), '<html>no zip</html>');
// A picture is no text: a PNG of the repository's own.
fs.copyFileSync(path.join(repo, 'docs/form1.png'), path.join(books, 'picture.txt'));
// Larger than any book may be (2 GiB), without taking the room: a sparse file.
const huge = path.join(books, 'huge.txt');
fs.closeSync(fs.openSync(huge, 'w'));
fs.truncateSync(huge, 2 ** 31 + 1);
// Under that, but more than the page's memory (2 GiB) holds once it is read and decoded.
const large = path.join(books, 'large.txt');
fs.closeSync(fs.openSync(large, 'w'));
fs.truncateSync(large, 2 ** 30);

const sizeNames = ['默认', '200k', '500k', '800k', '1500k'];

// The command line's volumes for the same book and options: {name: bytes}.
function cliVolumes(c, out) {
  const args = [path.join(books, c.book), '--title', c.title, '--author', c.author, '--size', sizeNames[c.size ?? 0],
                '--output-dir', out];
  if (c.maker) args.push('--maker', c.maker);
  if (c.chinese === false) args.push('--ascii-names');
  const run = spawnSync(path.join(cliDir, 'shuxia-cli'), args, {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`shuxia-cli failed: ${run.stderr}`);
  const jars = run.stdout.trim().split('\n').slice(1);
  return new Map(jars.map((jar) => [path.basename(jar), fs.readFileSync(jar)]));
}

const made = [
  {name: 'a GBK book', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等'},
  {name: 'a UTF-8 book, ASCII names', book: 'tang.utf8.txt', title: '唐诗选', author: '李白等', maker: '测试',
   chinese: false},
  {name: 'a Big5 book', book: 'tang-tw.big5.txt', title: '唐詩選', author: '李白等'},
  {name: 'a novel in volumes of 200k, by 全部下载', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏',
   size: 1, all: true, volumes: 3},
  {name: 'an EPUB, its own title and author', book: 'tang.epub', title: '', author: ''},
  {name: 'a page in GBK', book: 'tang.gbk.html', title: '唐诗选', author: '李白等'},
];

const refused = [
  {name: 'an empty book', book: 'empty.txt', title: '空', author: '无', zh: /^TXT文件是空的$/},
  {name: 'a picture', book: 'picture.txt', title: '图', author: '无', zh: /^无法解码TXT文件：/},
  {name: 'a book of 2 GiB', book: 'huge.txt', title: '大', author: '无', zh: /^TXT文件太大（须小于2 GiB）/},
  {name: 'a book of 1 GiB, more than the page\'s memory holds', book: 'large.txt', title: '大', author: '无',
   zh: /^内存不足/},
  {name: 'no title', book: 'tang.gbk.txt', title: '', author: '李白等', zh: /^请输入书名$/},
  {name: 'no book', book: null, title: '唐诗选', author: '李白等', zh: /^请选择TXT文件$/},
  {name: 'no EPUB', book: 'broken.epub', title: '坏', author: '无', zh: /^不是EPUB电子书：/},
];

const browser = await launch();
try {
  // A low window: the pictures show the whole page and no empty space below it.
  const {page, requests, errors, readyMs} = await openPage(browser, pageDir, {height: 480});
  console.log(`the page is ready ${readyMs.toFixed(0)} ms after it began to load`);
  const picture = async (name) => {
    if (picturesDir) {
      fs.mkdirSync(picturesDir, {recursive: true});
      await page.screenshot({path: path.join(picturesDir, name), fullPage: true});
    }
  };
  await picture('web-empty.png');

  for (const c of made) {
    const out = path.join(work, 'cli', c.name.replace(/[^A-Za-z0-9]+/g, '-'));
    const expected = cliVolumes(c, out);
    const result = await make(page, {...c, book: path.join(books, c.book),
                                     beforeMake: c.all ? () => picture('web-book.png') : null});
    check(result.zh === '生成成功' && !result.warning, `${c.name}: 生成成功`, `${result.zh} ${result.en}`);
    const names = result.volumes.map((v) => v.name);
    check(JSON.stringify(names) === JSON.stringify([...expected.keys()]), `${c.name}: named as shuxia-cli names`,
          `page ${names.join(' ')}, shuxia-cli ${[...expected.keys()].join(' ')}`);
    if (c.volumes) check(names.length === c.volumes, `${c.name}: ${c.volumes} volumes`, names.join(' '));
    if (c.all) await picture('web-made.png');
    const files = await download(page, path.join(work, 'downloads', path.basename(out)), {all: c.all});
    const same = files.every((file) => {
      const want = expected.get(path.basename(file));
      return want && fs.readFileSync(file).equals(want);
    });
    check(same && files.length === expected.size, `${c.name}: downloads equal shuxia-cli's volumes byte for byte`,
          files.map((f) => path.basename(f)).join(' '));
    console.log(`     (made in ${result.makeMs} ms)`);
  }

  for (const c of refused) {
    const result = await make(page, {...c, book: c.book && path.join(books, c.book)});
    check(c.zh.test(result.zh) && result.warning, `${c.name}: refused with the core's message`,
          `${result.zh} / ${result.en}`);
    check(!result.downloadsShown && result.volumes.length === 0, `${c.name}: nothing offered for download`);
    if (c.book === 'empty.txt') await picture('web-error.png');
  }

  const again = await make(page, {...made[0], book: path.join(books, made[0].book)});
  check(again.zh === '生成成功' && again.downloadsShown,
        'after the refusals (out of memory among them) it makes a book again', again.zh);

  const own = pathToFileURL(pageDir).href + '/';
  const foreign = requests.filter((url) => !url.startsWith(own) && !url.startsWith('blob:'));
  check(foreign.length === 0, `no request beyond the page's own files (${requests.length} requests)`,
        foreign.join(' '));
  check(errors.length === 0, 'no script errors', errors.join(' | '));
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
