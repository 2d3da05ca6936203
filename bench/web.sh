#!/usr/bin/env bash
# The page's figures: the size of its WebAssembly (raw, and gzipped as a web server would send it), of what it
# loads before a conversion, a font or an EPUB book is chosen, of the conversions' tables, of the fonts and of the
# worker that reads EPUB books and web pages, the time from the start of loading until
# it is ready, and the time to make a 10 MB GBK book (made from Debian's fortunes-zh as bench/run.sh makes it) as
# one volume, in volumes of 200k and as one volume converted to traditional characters (s2t) in Debian's headless
# Chromium, beside shuxia-cli making the same book on the same machine. The page's volumes of the first run are
# checked byte for byte against shuxia-cli's. Medians of RUNS runs (default 3); run it on an idle machine.
#
#   bench/web.sh [NATIVE_BUILD]   (default build/release; the page comes from build/web and is built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/release}
runs=${RUNS:-3}
book_mb=${BOOK_MB:-10}

if [[ ! -f build/web/page/shuxia-worker.js ]]; then
  cmake --preset web >/dev/null
  cmake --build --preset web >/dev/null
fi
if [[ ! -x $native/bin/shuxia-cli ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target shuxia-cli >/dev/null
fi
fortunes=/usr/share/games/fortunes
[[ -e $fortunes/chinese ]] || scripts/install-deps.sh fortunes-zh >/dev/null
[[ -x /usr/bin/time ]] || scripts/install-deps.sh time >/dev/null
node_modules=$(tests/web/node-modules.sh build/web/node)

work=$(mktemp -d "${TMPDIR:-/tmp}/shuxia-bench-web-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The WebAssembly sits in the workers' scripts as base64, so that the page opens from file://.
worker=build/web/page/shuxia-worker.js
books_worker=build/web/page/books/shuxia-books-worker.js
wasm_of() {
  grep -m 1 -o 'data:application/octet-stream;base64,[A-Za-z0-9+/=]*' "$1" | cut -d, -f2 | base64 -d >"$2"
}
wasm_of "$worker" "$work/core.wasm"
wasm_of "$books_worker" "$work/books-core.wasm"
size_of() { stat -c %s "$1"; }
gzipped() { gzip -9c "$1" | wc -c; }
kb() { awk "BEGIN { printf \"%.0f KB\", $1 / 1024 }"; }
echo "WebAssembly: $(kb "$(size_of "$work/core.wasm")") raw, $(kb "$(gzipped "$work/core.wasm")") gzipped;" \
  "with EPUB books and web pages $(kb "$(size_of "$work/books-core.wasm")") raw," \
  "$(kb "$(gzipped "$work/books-core.wasm")") gzipped"
# What the page loads before a conversion, a font or an EPUB book is chosen: the files of its folder; the
# conversions' tables are in conversion/, s2t's the largest, the fonts in fonts/, one a size, and the worker that
# reads EPUB books and web pages in books/.
first=$(find build/web/page -maxdepth 1 -type f | sort)
all_of() { cat "$@" | wc -c; }
all_gzipped() { cat "$@" | gzip -9c | wc -c; }
# shellcheck disable=SC2086
echo "The page as served: shuxia-worker.js $(kb "$(size_of "$worker")") ($(kb "$(gzipped "$worker")") gzipped);" \
  "before a conversion, a font or an EPUB book is chosen $(kb "$(all_of $first)")" \
  "($(kb "$(all_gzipped $first)") gzipped)"
echo "An EPUB book or a web page chosen: books/shuxia-books-worker.js $(kb "$(size_of "$books_worker")")" \
  "($(kb "$(gzipped "$books_worker")") gzipped) besides"
tables=(build/web/page/conversion/*.js)
s2t=(build/web/page/conversion/{s2t.conversion,STPhrases.table,STCharacters.table}.js)
echo "The conversions' tables: $(kb "$(all_of "${tables[@]}")") in ${#tables[@]} files" \
  "($(kb "$(all_gzipped "${tables[@]}")") gzipped); s2t loads $(kb "$(all_of "${s2t[@]}")")" \
  "($(kb "$(all_gzipped "${s2t[@]}")") gzipped)"
fonts=()
for font in build/web/page/fonts/*px.font.js; do
  fonts+=("$(basename "$font" .font.js) $(kb "$(size_of "$font")") ($(kb "$(gzipped "$font")") gzipped)")
done
echo "The fonts, each loaded when its size is chosen: $(printf '%s, ' "${fonts[@]}" | sed 's/, $//')"

# The book, as bench/run.sh makes it.
sed -e 's/\x1b\[[0-9;]*m//g' -e '/^%$/d' "$fortunes/chinese" "$fortunes/tang300" "$fortunes/song100" |
  iconv -c -f UTF-8 -t GBK >"$work/corpus.gbk"
book=$work/bench.txt
: >"$book"
while (($(stat -c %s "$book") < book_mb * 1000 * 1000)); do cat "$work/corpus.gbk" >>"$book"; done
echo "Book: $(size_of "$book") bytes of GBK, from fortunes-zh; $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at the start"

# shuxia-cli: wall seconds and peak memory, beside the template the page embeds; its volumes are kept for the
# comparison (COMPARE/SIZE_INDEX/NAME.jar).
mkdir -p "$work/app"
cp "$native/bin/shuxia-cli" build/web/bin/y.dat "$work/app/"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A cli_s cli_mb
# The cases: the page's size index, with a conversion after a colon; shuxia-cli's options for the same.
cases=(0 1 0:s2t)
cli_options=("--size 默认" "--size 200k" "--size 默认 --convert s2t")
labels=(default 200k "default, s2t")
for i in "${!cases[@]}"; do
  index=${cases[$i]}
  times=() mems=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/cli"
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %M' -o "$work/time" "$work/app/shuxia-cli" "$book" --title bench --author 佚名 \
      ${cli_options[$i]} --output-dir "$work/cli" >/dev/null 2>&1
    read -r s kb <"$work/time"
    times+=("$s") mems+=("$kb")
  done
  mkdir -p "$work/compare/${index/:/-}"
  cp "$work/cli/bench"/*.jar "$work/compare/${index/:/-}/"
  cli_s[$index]=$(printf '%s\n' "${times[@]}" | median)
  cli_mb[$index]=$(printf '%s\n' "${mems[@]}" | median | awk '{ printf "%.0f", $1 / 1024 }')
done

NODE_PATH=$node_modules node bench/web.mjs build/web/page "$book" "$runs" "$work/page" "${cases[@]}" \
  --compare "$work/compare" >"$work/page.json"
# field EXPRESSION: EXPRESSION of each run's JSON object `r`, one line per run.
field() {
  node -e "for (const l of require('fs').readFileSync('$work/page.json', 'utf8').trim().split('\n')) {
             const r = JSON.parse(l); console.log($1);
           }"
}
ready=$(field r.readyMs | median)
same=$(field r.sameAsCli | sed -n 1p)
echo "Time to ready (page load to core loaded): $ready ms (median; runs: $(field r.readyMs | xargs))"
[[ $same == true ]] || { echo "the page's volumes differ from shuxia-cli's" >&2; exit 1; }
echo "The page's volumes of the first run equal shuxia-cli's byte for byte."
echo
printf '%-12s %8s | %14s | %14s %10s | %s\n' case volumes "page (Chromium)" "shuxia-cli" "peak MiB" "page / cli"
for i in "${!cases[@]}"; do
  index=${cases[$i]}
  page_ms=$(field "r.makeMs['$index']" | median)
  volumes=$(field "r.volumes['$index']" | sed -n 1p)
  printf '%-12s %8s | %12.2f s | %12.2f s %10s | %.1f\n' "${labels[$i]}" "$volumes" \
    "$(awk "BEGIN { print $page_ms / 1000 }")" "${cli_s[$index]}" "${cli_mb[$index]}" \
    "$(awk "BEGIN { print $page_ms / 1000 / ${cli_s[$index]} }")"
done
echo
echo "The page's time runs from the press of 制作 to the volumes on offer (the book read from disk through the"
echo "browser, decoded, deflated and zipped in one worker, the volumes handed to the page). shuxia-cli builds"
echo "volumes on both cores; the page's worker uses one. Load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
