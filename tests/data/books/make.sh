#!/usr/bin/env bash
# Remakes the books in this folder (committed; run only to change them). Needs Debian's fortunes-zh and opencc.
# The text is the first eight poems of the Tang collection in fortunes-zh (verse of the 8th century), as
# simplified Chinese (UTF-8 and GBK) and, through opencc's s2tw, as traditional Chinese (UTF-8, Big5 and GBK);
# and prose: the first forty paragraphs of the sayings in fortunes-zh (modern prose, hard-wrapped there), each
# joined back into one line, in UTF-8.
set -euo pipefail
cd "$(dirname "$0")"
python3 - <<'PY'
import re
text = open('/usr/share/games/fortunes/tang300', encoding='utf-8').read()
text = re.sub('\x1b\\[[0-9;]*m', '', text).replace('・', '·')  # colours off; a middle dot GBK and Big5 both have
poems = [p.strip('\n') for p in text.split('%') if p.strip()]
book = '\r\n\r\n'.join(poems[:8]) + '\r\n'
open('tang.utf8.txt', 'w', encoding='utf-8', newline='').write(book)

text = re.sub('\x1b\\[[0-9;]*m', '', open('/usr/share/games/fortunes/chinese', encoding='utf-8').read())
paragraphs = []
for saying in text.split('\n%\n'):
    for block in saying.split('\n\n'):
        lines = [line.strip() for line in block.split('\n') if line.strip()]
        if len(lines) < 2 or lines[0].startswith('--'):
            continue  # a title or a source line: not a paragraph
        paragraphs.append(''.join(lines))
open('prose.utf8.txt', 'w', encoding='utf-8', newline='').write('\r\n'.join(paragraphs[:40]) + '\r\n')
PY
opencc -c s2tw.json -i tang.utf8.txt -o tang-tw.utf8.txt
iconv -f UTF-8 -t GBK tang.utf8.txt >tang.gbk.txt
iconv -f UTF-8 -t BIG5 tang-tw.utf8.txt >tang-tw.big5.txt
iconv -f UTF-8 -t GBK tang-tw.utf8.txt >tang-tw.gbk.txt
