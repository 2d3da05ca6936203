// The page in headless Chromium, opened from file://: the volumes it offers for download (and their .jad) are byte
// for byte those that shuxia-cli makes from the same book with the same options, each book option alone and all
// at once, and it reports what shuxia-cli reports; books and options it cannot take are refused with the core's
// message and nothing is offered; the options are remembered across a reload; a conversion's files, a font
// size's, and the worker that reads EPUB books and web pages are loaded only once one is chosen, and that worker
// makes the same volumes; and neither the page nor its workers ask for anything but the page's own files. Prints one line per check and "N passed, N failed"; exits 1 when any failed.
//
//   node tests/web/browser_test.mjs PAGE_DIR CLI_DIR WORK_DIR [PICTURES_DIR]
//
// PAGE_DIR: the built page; CLI_DIR: shuxia-cli with the y.dat that the page embeds and the fonts/ it carries (the
// page build's bin/); WORK_DIR: an empty folder
// for books, downloads and the command line's volumes; PICTURES_DIR: where to save pictures of the page.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {download, launch, make, openPage, optionsShown, setOptions} from './page_driver.mjs';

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
// The saga hard-wrapped at 24 characters a line, as books copied from old web pages are: for --reflow.
const wrapped = saga.split('\r\n').map((line) => line.length <= 24 ? line : line.match(/.{1,24}/gsu).join('\r\n'));
execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK', '-o', path.join(books, 'wrapped.txt')],
             {input: wrapped.join('\r\n')});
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

// The command line's volumes (and .jad files) for the same book and options, {files: Map name -> bytes, report:
// ['zh / en', ...]}: what it lists on standard output, and what it reports on standard error.
function cliVolumes(c, out) {
  const book = path.join(books, c.book);
  const args = [book, '--title', c.title, '--author', c.author, '--output-dir', out];
  const o = c.options ?? {};
  if (o.characters) args.push('--chars', o.characters);
  else args.push('--size', sizeNames[c.size ?? 0]);
  if (c.maker) args.push('--maker', c.maker);
  if (c.chinese === false) args.push('--ascii-names');
  if (o.maxJar) args.push('--max-jar', (o.maxJar === 'own' ? o.ownJarKb : o.maxJar) + 'K');
  if (o.chapterCuts) args.push('--chapter-cuts');
  if (o.convert) args.push('--convert', o.convert);
  if (o.reflow) args.push('--reflow');
  if (o.tidy) args.push('--tidy');
  if (o.jad) args.push('--jad');
  // The first size, then those carried besides in the order the page lists them.
  if (o.font) args.push('--font', [o.font, ...(o.fontExtras ?? []).filter((px) => px !== o.font)].join(','));
  const run = spawnSync(path.join(cliDir, 'shuxia-cli'), args, {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`shuxia-cli failed: ${run.stderr}`);
  const files = run.stdout.trim().split('\n').slice(1);
  const report = run.stderr.trim().split('\n').map((line) => line.slice(book.length + 2));
  return {files: new Map(files.map((file) => [path.basename(file), fs.readFileSync(file)])), report};
}

const made = [
  {name: 'a GBK book', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等'},
  {name: 'a UTF-8 book, ASCII names', book: 'tang.utf8.txt', title: '唐诗选', author: '李白等', maker: '测试',
   chinese: false},
  {name: 'a Big5 book', book: 'tang-tw.big5.txt', title: '唐詩選', author: '李白等'},
  {name: 'a novel in volumes of 200k, by 全部下载', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏',
   size: 1, all: true, volumes: 3},
  // Each book option alone.
  {name: 'volumes of 30000 characters', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏', size: 1,
   options: {characters: '30,000'}, cli: {characters: '30000'}, sizeRow: /^每卷 30,000 字/, summary: '每卷 30,000 字'},
  {name: 'jars of at most 64 KB', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏',
   options: {maxJar: '64'}, summary: '≤ 64K'},
  {name: 'jars of at most 28 KB, a limit of one\'s own', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏',
   options: {maxJar: 'own', ownJarKb: '28'}, summary: '≤ 28K'},
  {name: 'volumes of 200k cut at chapters', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏', size: 1,
   options: {chapterCuts: true}, summary: '分章'},
  {name: 'simplified to traditional (s2t), the title too', book: 'saga.txt', title: '江湖夜雨全集',
   author: '无名氏', options: {convert: 's2t'}, summary: '繁体'},
  {name: 'Taiwan to simplified with phrases (tw2sp)', book: 'tang-tw.big5.txt', title: '唐詩選', author: '李白等',
   options: {convert: 'tw2sp'}, summary: '简体'},
  {name: 'simplified to Hong Kong (s2hk)', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {convert: 's2hk'}, summary: '香港繁体'},
  {name: 'a hard-wrapped book reflowed', book: 'wrapped.txt', title: '江湖夜雨全集', author: '无名氏',
   options: {reflow: true}, summary: '合并断行', reports: /^合并 [1-9][0-9,]* 行$/},
  {name: 'a book tidied', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏', options: {tidy: true},
   summary: '整理', reports: /^整理：/},
  {name: 'a .jad beside each jar', book: 'saga.txt', title: '江湖夜雨全集', author: '无名氏', size: 1,
   options: {jad: true}, summary: 'JAD', volumes: 6},
  {name: 'its own font, 12 px', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等', options: {font: '12'},
   summary: '字库 12', reports: /^字库 12px，缺 [0-9,]+ 字$/},
  {name: 'its own font, opening in 24 px and carrying 12 px and 16 px besides', book: 'saga.txt',
   title: '江湖夜雨全集', author: '无名氏', size: 1, options: {font: '24', fontExtras: ['12', '16']},
   summary: '字库 24+12+16', reports: /^字库 24px[、 ]/},
  // All at once, as the runtime suite's book of every option (the jar limit room for two sizes' glyphs: a jar of
  // 28 KB, the reader and a page, cannot hold them as well).
  {name: 'every option at once', book: 'wrapped.txt', title: '江湖夜雨全集', author: '无名氏', all: true,
   options: {characters: '30000', maxJar: 'own', ownJarKb: '60', chapterCuts: true, convert: 's2t', reflow: true,
             tidy: true, jad: true, font: '12', fontExtras: ['16']},
   summary: '≤ 60K · 繁体 · 每卷 30,000 字 · 分章 · 合并断行 · 整理 · JAD · 字库 12+16', pictures: true},
  {name: 'an EPUB, its own title and author', book: 'tang.epub', title: '', author: ''},
  {name: 'a page in GBK', book: 'tang.gbk.html', title: '唐诗选', author: '李白等'},
  // The worker that reads EPUB books reads plain-text books as the first one does.
  {name: 'a GBK book by the worker that reads EPUB books too, in traditional characters', book: 'tang.gbk.txt',
   title: '唐诗选', author: '李白等', options: {convert: 's2t', font: '12'}, summary: '繁体 · 字库 12'},
];

const refused = [
  {name: 'an empty book', book: 'empty.txt', title: '空', author: '无', zh: /^TXT文件是空的$/},
  {name: 'a picture', book: 'picture.txt', title: '图', author: '无', zh: /^无法解码TXT文件：/},
  {name: 'a book of 2 GiB', book: 'huge.txt', title: '大', author: '无', zh: /^TXT文件太大（须小于2 GiB）/},
  {name: 'a book of 1 GiB, more than the page\'s memory holds', book: 'large.txt', title: '大', author: '无',
   zh: /^内存不足/},
  {name: 'no title', book: 'tang.gbk.txt', title: '', author: '李白等', zh: /^请输入书名$/},
  {name: 'no book', book: null, title: '唐诗选', author: '李白等', zh: /^请选择TXT文件$/},
  // Options the core refuses for every book: refused before the book is read, and shown in the section as they
  // are chosen, in the same words.
  {name: 'volumes of 500 characters', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {characters: '500'}, zh: /^每卷字数须为 1000 到 10000000：500$/, en: /^characters per volume must be/,
   note: true},
  {name: 'jars of 1 KB', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {maxJar: 'own', ownJarKb: '1'}, zh: /^JAR大小的限制太小（.*it needs at least [0-9]+）$/,
   en: /^the jar size limit is too small \(/, note: true},
  {name: 'jars of 5000000 KB', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {maxJar: 'own', ownJarKb: '5000000'}, zh: /^JAR 大小的限制须小于 4 GiB：5120000000$/, note: true},
  {name: 'characters that are no number', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {characters: '三万'}, zh: /^每卷字数须为整数：三万$/, en: /^characters per volume take a whole number: 三万$/,
   note: true},
  {name: 'a jar limit of one\'s own not given', book: 'tang.gbk.txt', title: '唐诗选', author: '李白等',
   options: {maxJar: 'own', ownJarKb: ''}, zh: /^JAR 大小的限制须为 KB 数$/, note: true},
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
  const choices = await page.$$eval('#convert option', (options) => options.map((o) => [o.value, o.textContent]));
  check(choices.map(([value]) => value).join() === ',s2t,t2s,s2tw,tw2s,s2twp,tw2sp,s2hk,hk2s,t2tw,t2hk' &&
        choices[1][1] === '简体 → 繁体 · Simplified → Traditional (s2t)',
        '简繁转换 offers the core\'s conversions by readable names', JSON.stringify(choices));
  check(!requests.some((url) => url.includes('/conversion/')), 'no conversion file is loaded before one is chosen',
        requests.filter((url) => url.includes('/conversion/')).join(' '));
  const sizes = await page.$$eval('#font option', (options) => options.map((o) => [o.value, o.textContent]));
  const extras = await page.$$eval('#font-extras input',
                                   (boxes) => boxes.map((box) => box.value + (box.disabled ? '-' : '')));
  check(sizes.map(([value]) => value).join() === ',12,13,15,16,24,32' && sizes[1][1] === '12 像素 · 12 px' &&
        extras.join() === '12-,13-,15-,16-,24-,32-',
        '内置字库 offers the core\'s sizes, and none besides until one is chosen', JSON.stringify([sizes, extras]));
  check(!requests.some((url) => url.includes('/fonts/')), 'no font file is loaded before a size is chosen',
        requests.filter((url) => url.includes('/fonts/')).join(' '));

  const booksWorker = () => requests.filter((url) => url.includes('/books/'));
  let formattedChosen = false;
  for (const c of made) {
    const formatted = /\.(epub|html?|xhtml)$/.test(c.book);
    if (formatted && !formattedChosen) {
      check(booksWorker().length === 0, 'the worker for EPUB books and web pages is not loaded before one is chosen',
            booksWorker().join(' '));
    }
    const out = path.join(work, 'cli', c.name.replace(/[^A-Za-z0-9]+/g, '-'));
    const {files: expected, report: expectedReport} = cliVolumes({...c, options: {...c.options, ...c.cli}}, out);
    const beforeMake = async () => {
      if (c.all && !c.options) await picture('web-book.png');
      if (c.summary) {
        const shown = await optionsShown(page);
        check(shown.summary === c.summary, `${c.name}: the section's summary says ${c.summary}`, shown.summary);
        if (c.options.font) {
          const loaded = requests.filter((url) => url.includes('/fonts/')).map((url) => path.basename(url)).sort();
          const chosen = [c.options.font, ...(c.options.fontExtras ?? [])].map((px) => `${px}px.font.js`);
          check(chosen.every((name) => loaded.includes(name)), `${c.name}: the sizes chosen are loaded`,
                loaded.join(' '));
        }
        if (c.sizeRow) check(c.sizeRow.test(shown.sizeRow), `${c.name}: the size row says so`, shown.sizeRow);
      }
      if (c.pictures) {
        check(!(await optionsShown(page)).open, `${c.name}: the section stays closed until opened`);
        await picture('web-options-closed.png');
        await page.click('#more > summary');
        await picture('web-options.png');
        await page.click('#more > summary');
      }
    };
    const result = await make(page, {...c, book: path.join(books, c.book), beforeMake});
    check(result.zh === '生成成功' && !result.warning, `${c.name}: 生成成功`, `${result.zh} ${result.en}`);
    const names = result.volumes.map((v) => v.name);
    check(JSON.stringify(names) === JSON.stringify([...expected.keys()]), `${c.name}: named as shuxia-cli names`,
          `page ${names.join(' ')}, shuxia-cli ${[...expected.keys()].join(' ')}`);
    if (c.volumes) check(names.length === c.volumes, `${c.name}: ${c.volumes} files`, names.join(' '));
    const report = result.report.map((line) => `${line.zh} / ${line.en}`);
    check(JSON.stringify(report) === JSON.stringify(expectedReport), `${c.name}: reports what shuxia-cli reports`,
          `page ${report.join(' | ')}; shuxia-cli ${expectedReport.join(' | ')}`);
    if (c.reports) {
      check(result.report.some((line) => c.reports.test(line.zh)), `${c.name}: the report says what it did`,
            report.join(' | '));
    }
    if (c.all && !c.options) await picture('web-made.png');
    if (c.pictures) await picture('web-options-made.png');
    const files = await download(page, path.join(work, 'downloads', path.basename(out)), {all: c.all});
    const same = files.every((file) => {
      const want = expected.get(path.basename(file));
      return want && fs.readFileSync(file).equals(want);
    });
    check(same && files.length === expected.size, `${c.name}: downloads equal shuxia-cli's volumes byte for byte`,
          files.map((f) => path.basename(f)).join(' '));
    console.log(`     (made in ${result.makeMs} ms)`);
    if (formatted && !formattedChosen) {
      formattedChosen = true;
      check(booksWorker().length === 1 && booksWorker()[0].endsWith('/books/shuxia-books-worker.js'),
            'choosing an EPUB book loads the worker that reads it, once', booksWorker().join(' '));
    }
  }

  for (const c of refused) {
    if (c.note) {
      // Chosen, the options are judged at once.
      await setOptions(page, c.options);
      await page.waitForFunction(() => !document.getElementById('options-note').hidden, {timeout: 10000})
        .catch(() => {});
      const shown = await optionsShown(page);
      check(shown.note && c.zh.test(shown.note.zh) && (!c.en || c.en.test(shown.note.en)),
            `${c.name}: the section says so as it is chosen`, JSON.stringify(shown.note));
    }
    const result = await make(page, {...c, book: c.book && path.join(books, c.book)});
    check(c.zh.test(result.zh) && result.warning && (!c.en || c.en.test(result.en)),
          `${c.name}: refused with the core's message`, `${result.zh} / ${result.en}`);
    check(!result.downloadsShown && result.volumes.length === 0, `${c.name}: nothing offered for download`);
    if (c.book === 'empty.txt') await picture('web-error.png');
  }

  const again = await make(page, {...made[0], book: path.join(books, made[0].book)});
  check(again.zh === '生成成功' && again.downloadsShown,
        'after the refusals (out of memory among them) it makes a book again', again.zh);

  // The options are remembered: after a reload the section is as it was left, and the conversion chosen is loaded
  // again at once.
  const kept = {characters: '', maxJar: '64', convert: 't2s', reflow: true, jad: true, font: '15',
                fontExtras: ['13', '15']};
  await setOptions(page, kept);
  const before = requests.length;
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 60000});
  const shown = await optionsShown(page);
  check(shown.maxJar === '64' && shown.convert === 't2s' && shown.flags.join() === 'reflow,jad' &&
        shown.characters === '' && shown.font === '15' && shown.fontExtras.join() === '13,15 (disabled)' &&
        shown.summary === '≤ 64K · 简体 · 合并断行 · JAD · 字库 15+13',
        'the options survive a reload', JSON.stringify(shown));
  const loaded = () => ['/conversion/TSCharacters.table.js', '/fonts/15px.font.js', '/fonts/13px.font.js']
    .every((file) => requests.slice(before).some((url) => url.endsWith(file)));
  for (let waited = 0; !loaded() && waited < 5000; waited += 100) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  check(loaded(),
        'the remembered conversion\'s files and sizes\' fonts are loaded with the page');
  // Remembered as typed, a value the core refuses is shown as refused when the page opens again.
  await setOptions(page, {characters: '500'});
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => !document.getElementById('options-note').hidden, {timeout: 60000}).catch(() => {});
  const refusedAgain = await optionsShown(page);
  check(refusedAgain.open && refusedAgain.note && /^每卷字数须为 1000 到 10000000：500$/.test(refusedAgain.note.zh),
        'a remembered value the core refuses opens the section with the refusal', JSON.stringify(refusedAgain));
  await setOptions(page, {});

  // A copy of the page that lacks a table of a conversion (copied in part onto a host): the core says which.
  const partial = path.join(work, 'partial-page');
  fs.cpSync(pageDir, partial, {recursive: true});
  fs.rmSync(path.join(partial, 'conversion', 'STCharacters.table.js'));
  const {page: partialPage} = await openPage(browser, partial);
  const lacking = await make(partialPage, {title: '唐诗选', author: '李白等', book: path.join(books, 'tang.gbk.txt'),
                                           options: {convert: 's2t'}});
  check(/^无法载入转换 s2t：\/conversion\/STCharacters\.table（/.test(lacking.zh) && lacking.warning &&
        !lacking.downloadsShown, 'a conversion whose table is missing is refused naming the table', lacking.zh);
  // Or one that lacks a size's font: the core says it cannot use that font file.
  fs.rmSync(path.join(partial, 'fonts', '13px.font.js'));
  const noFont = await make(partialPage, {title: '唐诗选', author: '李白等', book: path.join(books, 'tang.gbk.txt'),
                                          options: {font: '13'}});
  check(/^无法使用字库文件：\/app\/fonts\/13px\.font/.test(noFont.zh) && noFont.warning && !noFont.downloadsShown,
        'a font size whose file is missing is refused naming the file', noFont.zh);
  await partialPage.close();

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
