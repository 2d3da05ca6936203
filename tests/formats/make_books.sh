#!/usr/bin/env bash
# Makes the EPUB books of the formats tests in OUT_DIR from real Chinese text, by two producers: pandoc (EPUB 3
# with a navigation document, and EPUB 2 with an NCX) and the DocBook XSL stylesheets' dbtoepub (EPUB 2, an NCX
# whose chapters nest under the book). epubcheck validates each; the script fails if it finds an error. Beside
# them it writes expected.txt, what the books hold, one line each: "T title", "A author", "H heading" for each
# chapter, "L line" for each line of text in order. Needs Debian's fortunes-zh, pandoc, dbtoepub, epubcheck.
# Usage: tests/formats/make_books.sh OUT_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/work
rm -rf "$work" && mkdir -p "$work"

# The book: twelve poems of the Tang collection, each a chapter under its own title (titles such as 《送别》,
# which no heading finder takes for a chapter), then two chapters of prose paragraphs from the sayings.
python3 - "$work" <<'PY'
import html, re, sys
work = sys.argv[1]
colour = re.compile('\x1b\\[[0-9;]*m')
poems = [p.strip('\n') for p in colour.sub('', open('/usr/share/games/fortunes/tang300', encoding='utf-8').read()).split('%') if p.strip()]
chapters = []  # (title, [lines], verse)
for poem in poems[:12]:
    lines = [l.strip() for l in poem.split('\n') if l.strip()]
    chapters.append((lines[0].strip('《》'), lines[1:], True))
paragraphs = []
for saying in colour.sub('', open('/usr/share/games/fortunes/chinese', encoding='utf-8').read()).split('\n%\n'):
    for block in saying.split('\n\n'):
        lines = [l.strip() for l in block.split('\n') if l.strip()]
        if len(lines) >= 2 and not lines[0].startswith('--'):
            paragraphs.append(''.join(lines))
chapters.append(('散文一', paragraphs[:20], False))
chapters.append(('散文二', paragraphs[20:40], False))
title, author = '唐诗与散文', '蘅塘退士'

with open(f'{work}/expected.txt', 'w', encoding='utf-8') as f:
    f.write(f'T {title}\nA {author}\n')
    for heading, lines, _ in chapters:
        f.write(f'H {heading}\n')
        for line in lines:
            f.write(f'L {line}\n')

# Every ASCII mark escaped: the sayings hold <, $, * and the like, which Markdown would read as markup.
m = lambda s: re.sub(r'([!-/:-@\[-`{-~])', r'\\\1', s)
md = [f'---\ntitle: {title}\nauthor: {author}\nlang: zh-CN\n---\n']
for heading, lines, verse in chapters:
    md.append(f'# {m(heading)}\n')
    if verse:
        md.append(m(lines[0]) + '\n')  # the poet's line, a paragraph
        md.append(''.join(f'| {m(l)}\n' for l in lines[1:]))  # the verse, a line block: lines apart by <br/>
    else:
        md.extend(m(l) + '\n' for l in lines)
open(f'{work}/book.md', 'w', encoding='utf-8').write('\n'.join(md))

e = html.escape
db = [f'<?xml version="1.0" encoding="UTF-8"?>\n<book xmlns="http://docbook.org/ns/docbook" version="5.0" '
      f'xml:lang="zh-CN"><info><title>{e(title)}</title><author><personname>{e(author)}</personname></author></info>']
for n, (heading, lines, verse) in enumerate(chapters, 1):
    db.append(f'<chapter xml:id="c{n}"><title>{e(heading)}</title>')
    if verse:
        db.append(f'<para>{e(lines[0])}</para><literallayout>' + '\n'.join(e(l) for l in lines[1:]) + '</literallayout>')
    else:
        db.extend(f'<para>{e(l)}</para>' for l in lines)
    db.append('</chapter>')
db.append('</book>\n')
open(f'{work}/book.xml', 'w', encoding='utf-8').write('\n'.join(db))
PY

pandoc "$work/book.md" -t epub3 -o "$work/pandoc3.epub"
pandoc "$work/book.md" -t epub2 -o "$work/pandoc2.epub"
(cd "$work" && dbtoepub -o docbook.epub book.xml >/dev/null 2>&1)

# epubcheck is a Java program; each run takes seconds, so the three run side by side.
pids=()
for book in pandoc3 pandoc2 docbook; do
  java -XX:TieredStopAtLevel=1 -jar /usr/share/java/epubcheck.jar "$work/$book.epub" >"$work/$book.epubcheck" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if ((failed)); then
  echo "make_books: epubcheck finds errors:" >&2
  cat "$work"/*.epubcheck >&2
  exit 1
fi
mv "$work"/pandoc3.epub "$work"/pandoc2.epub "$work"/docbook.epub "$work"/expected.txt "$out/"
rm -rf "$work"
