#!/usr/bin/env bash
# Builds the libraries of the WebAssembly core with Debian's emscripten from Debian's own source packages:
# zlib, libdeflate, libzip, libxml2, and of ICU the common library, the charset detector and a data package cut to the
# converters the core opens. The sources are fetched with `apt-get source` through a private apt configuration
# under DIR (its deb-src entries are the machine's own deb entries, so /etc/apt stays as it is) and everything is
# built under DIR: sources in DIR/src, the result in DIR/prefix (include/, lib/). Each library is built once;
# delete DIR to start again. Usage: web/deps.sh DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
prefix=$dir/prefix
src=$dir/src
jobs=$(nproc)
mkdir -p "$prefix/include" "$prefix/lib" "$src"
# Linking at -O2 runs acorn, which Debian ships as a node module outside node's own search path.
export NODE_PATH=/usr/share/nodejs
log() { echo "web deps: $*" >&2; }

# ---- the sources, from a private apt configuration
apt_dir=$dir/apt
fetch_sources() {
  [[ -f $apt_dir/updated ]] && return
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # The machine's deb entries, as deb-src entries: deb822 .sources files and one-line .list files alike.
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    n=$((n + 1))
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
      >"$apt_dir/sources.list.d/$(basename "$f" .list)-src.list" || true
    n=$((n + 1))
  done
  ((n > 0)) || { log "no apt sources under /etc/apt to take deb-src entries from"; exit 1; }
  cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
CONF
  : >"$apt_dir/sources.list"
  log "apt-get update (source lists only, private configuration)"
  APT_CONFIG=$apt_dir/apt.conf apt-get update -qq
  touch "$apt_dir/updated"
}

# source PACKAGE: unpacks Debian's source package PACKAGE under $src and prints its folder.
source_of() {
  local package=$1 tree
  tree=$(find "$src/$package" -mindepth 1 -maxdepth 1 -type d -print -quit 2>/dev/null)
  if [[ -z $tree || ! -f $src/$package/.unpacked ]]; then
    fetch_sources
    rm -rf "${src:?}/$package"
    mkdir -p "$src/$package"
    log "apt-get source $package"
    # The newest source first; a mirror that lacks it (security updates often carry no sources) gets the
    # release's own.
    if ! (cd "$src/$package" && APT_CONFIG=$apt_dir/apt.conf apt-get source -qq "$package" >&2); then
      local codename
      codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
      [[ -n $codename ]] || { log "cannot fetch the source of $package"; exit 1; }
      log "apt-get source $package/$codename"
      rm -rf "${src:?}/$package" && mkdir -p "$src/$package"
      (cd "$src/$package" && APT_CONFIG=$apt_dir/apt.conf apt-get source -qq "$package/$codename" >&2) ||
        { log "cannot fetch the source of $package"; exit 1; }
    fi
    touch "$src/$package/.unpacked"
    tree=$(find "$src/$package" -mindepth 1 -maxdepth 1 -type d -print -quit)
  fi
  echo "$tree"
}

# A CMake project built with emcmake and installed into $prefix.
cmake_library() {
  local name=$1 tree=$2
  shift 2
  log "building $name"
  emcmake cmake -S "$tree" -B "$dir/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/build-$name.log" 2>&1 ||
    { tail -n 30 "$dir/build-$name.log" >&2; exit 1; }
  { cmake --build "$dir/build/$name" -j "$jobs" && cmake --install "$dir/build/$name"; } \
    >>"$dir/build-$name.log" 2>&1 || { tail -n 30 "$dir/build-$name.log" >&2; exit 1; }
}

# c_library NAME TREE FLAGS... -- FILES...: compiles C or C++ files with emcc, $jobs at a time, into
# $prefix/lib/libNAME.a.
c_library() {
  local name=$1 tree=$2 flags=() objects=$dir/build/$1 pids=() f pid
  shift 2
  while [[ $1 != -- ]]; do flags+=("$1"); shift; done
  shift
  rm -rf "$objects" && mkdir -p "$objects"
  for f in "$@"; do
    emcc "${flags[@]}" -c "$f" -o "$objects/$(tr / _ <<<"${f#"$tree"/}").o" &
    pids+=($!)
    if ((${#pids[@]} >= jobs)); then
      wait "${pids[0]}"
      pids=("${pids[@]:1}")
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$objects"/*.o
}

if [[ ! -f $prefix/lib/libz.a ]]; then
  # zlib's own CMake build always makes a shared library too (from files the Debian source leaves out); its
  # sources are a flat list of C files.
  tree=$(source_of zlib)
  log "building zlib"
  [[ -f $tree/zconf.h ]] || cp "$tree/zconf.h.in" "$tree/zconf.h"  # what zlib's configure would do
  files=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    files+=("$tree/$f.c")
  done
  c_library z "$tree" -O2 -DHAVE_UNISTD_H -- "${files[@]}"
  cp "$tree/zlib.h" "$tree/zconf.h" "$prefix/include/"
fi

if [[ ! -f $prefix/lib/libdeflate.a ]]; then
  # This version builds with a plain Makefile: the library is the C files under lib/.
  tree=$(source_of libdeflate)
  log "building libdeflate"
  c_library deflate "$tree" -O2 -I"$tree" -- "$tree"/lib/*.c "$tree"/lib/*/*.c
  cp "$tree/libdeflate.h" "$prefix/include/"
fi

if [[ ! -f $prefix/lib/libzip.a ]]; then
  # CMake's type-size checks cannot run under emscripten: wasm32 has a 64-bit off_t and a 32-bit size_t.
  tree=$(source_of libzip)
  cmake_library libzip "$tree" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
fi

if [[ ! -f $prefix/lib/libicu.a ]]; then
  # ICU's common library and its charset detector, compiled straight from their folders (its own build needs a
  # native ICU beside it), with a data package that holds only what the core opens: the converter names and
  # the tables of code page 936, GB18030 and code page 950. icupkg and genccode (icu-devtools) cut the package
  # that the source ships and turn it into C.
  tree=$(source_of icu)
  icu=$tree/source
  log "building ICU (common, the charset detector, the converters' data)"
  data=$dir/build/icudata
  rm -rf "$data" && mkdir -p "$data/items" "$data/out"
  shipped=$(ls "$icu"/data/in/icudt*l.dat)
  name=$(basename "$shipped" .dat)  # icudt72l
  # The Windows tables are extensions of IBM base tables, which come along.
  printf '%s\n' cnvalias.icu windows-936-2000.cnv ibm-1386_P100-2001.cnv gb18030.cnv windows-950-2000.cnv \
    ibm-1373_P100-2002.cnv >"$data/items.txt"
  icupkg -d "$data/items" -x "$data/items.txt" "$shipped"
  icupkg -tl -s "$data/items" -a "$data/items.txt" new "$data/out/$name.dat"
  genccode -d "$data/out" "$data/out/$name.dat" >/dev/null
  # The library looks for its data under the entry point's name, which has no byte-order letter.
  sed -i "s/\\b${name}_dat\\b/${name%l}_dat/" "$data/out/${name}_dat.c"
  common_flags=(-O2 -w -std=c++17 -DU_STATIC_IMPLEMENTATION -DU_CHARSET_IS_UTF8=1 -DU_ENABLE_DYLOAD=0
                -DU_HAVE_STRTOD_L=0 -I"$icu/common" -I"$icu/i18n")
  c_library icucommon "$icu" "${common_flags[@]}" -DU_COMMON_IMPLEMENTATION -- "$icu"/common/*.cpp
  c_library icudetect "$icu" "${common_flags[@]}" -DU_I18N_IMPLEMENTATION -- \
    "$icu"/i18n/cs*.cpp "$icu/i18n/inputext.cpp" "$icu/i18n/ucsdet.cpp" "$icu/i18n/ucln_in.cpp"
  emcc -O2 -I"$icu/common" -c "$data/out/${name}_dat.c" -o "$data/${name}_dat.o"
  rm -f "$prefix/lib/libicu.a"
  emar rcs "$prefix/lib/libicu.a" "$dir/build/icucommon"/*.o "$dir/build/icudetect"/*.o "$data/${name}_dat.o"
  rm -f "$prefix/lib/libicucommon.a" "$prefix/lib/libicudetect.a"
  mkdir -p "$prefix/include/unicode"
  cp "$icu"/common/unicode/*.h "$icu"/i18n/unicode/*.h "$prefix/include/unicode/"
  du -b "$data/out/$name.dat" | awk '{printf "web deps: ICU data %d bytes\n", $1}' >&2
fi
# Only what the core calls (src/formats): the XML parser for an EPUB's package documents, the HTML parser, the
# tree, entities. Off: no network, no iconv (the core hands it UTF-8 only, and has it ignore what a document
# declares), no compression, no programs; nor DTD validation (the core never asks for it), regular expressions,
# schemas, Schematron, catalogs, XPath, XPointer, XInclude, C14N, patterns, the reader and writer interfaces,
# serialization, the push and SAX1 interfaces, deprecated functions or the ISO-8859 tables (used only with a
# document's declared encoding). Its threads stay on: this version's code without them does not compile where
# pthread.h exists, and emscripten's single-threaded pthread functions serve it. A library built with other
# options is built again.
libxml2_options=(
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF
  -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_THREAD_ALLOC=OFF
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_MODULES=OFF
  -DLIBXML2_WITH_DEBUG=OFF -DLIBXML2_WITH_MEM_DEBUG=OFF -DLIBXML2_WITH_RUN_DEBUG=OFF
  -DLIBXML2_WITH_VALID=OFF -DLIBXML2_WITH_REGEXPS=OFF -DLIBXML2_WITH_SCHEMAS=OFF -DLIBXML2_WITH_SCHEMATRON=OFF
  -DLIBXML2_WITH_CATALOG=OFF -DLIBXML2_WITH_XPATH=OFF -DLIBXML2_WITH_XPTR=OFF -DLIBXML2_WITH_XINCLUDE=OFF
  -DLIBXML2_WITH_C14N=OFF -DLIBXML2_WITH_PATTERN=OFF -DLIBXML2_WITH_READER=OFF -DLIBXML2_WITH_WRITER=OFF
  -DLIBXML2_WITH_OUTPUT=OFF -DLIBXML2_WITH_PUSH=OFF -DLIBXML2_WITH_SAX1=OFF -DLIBXML2_WITH_LEGACY=OFF
  -DLIBXML2_WITH_ISO8859X=OFF -DLIBXML2_WITH_DOCB=OFF
)
if [[ ! -f $prefix/lib/libxml2.a || $(cat "$prefix/lib/libxml2.options" 2>/dev/null) != "${libxml2_options[*]}" ]]; then
  tree=$(source_of libxml2)
  rm -rf "$dir/build/libxml2" "$prefix/include/libxml2"
  cmake_library libxml2 "$tree" "${libxml2_options[@]}"
  echo "${libxml2_options[*]}" >"$prefix/lib/libxml2.options"
fi
log "ready in $prefix"
