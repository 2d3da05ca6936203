# The scenarios of the runtime suite, sourced by run.sh. Each scenario_NAME runs the reader (and the
# probe) on one emulator at one size and records its checks; add one by writing a function and
# naming it in SCENARIOS. In a scenario: $emu, $size, $dir (its pictures), vol BOOK [N] (the Nth
# volume's jar), probe_jar JAR SETUP, run TAG JAR keys..., same A B WHAT, differ A B WHAT.
#
# Keys are the phone's, by name, and run.sh sends each as its runtime takes it: the digits 0-9, star, pound,
# soft1 and soft2 (the left and right soft keys) and Up Down Left Right (on hex007 the digits 2 8 4 6). FIRE
# is not used: hex007 sends it as 5. click:X,Y taps the screen (every runtime here delivers taps; none can
# drag through the drivers, nor change the screen's size while a MIDlet runs).
#
# Where they run (runs_at): every scenario of the keypad at the three classic sizes, 240x320, 176x208 and
# 128x160; paging against the layout and the page's edges also at 240x400, 320x240 and 360x640, paging and the
# volume's own font at 480x800; touch, a turned screen and 64 bookmarks at 240x320, where their taps are aimed.

SCENARIOS="glyphs marks touch menus keys saga paging chapters epub restart options whole verse mixed broken turned edges layout colours named search"

rep() { # rep N KEY...: the keys N times
  local i n=$1
  shift
  for ((i = 0; i < n; i++)); do printf '%s ' "$@"; done
}
at() { [[ " $* " == *" $size "* ]]; }
runs_at() { # runs_at SCENARIO SIZE
  case $1:$2 in
    edges:480x800) return 1 ;; # the novel is four pages there: the key past its end leaves a note on the last
    paging:* | edges:* | glyphs:480x800) return 0 ;;
    touch:240x320 | turned:240x320 | marks:240x320) return 0 ;;
    touch:* | turned:* | marks:*) return 1 ;;
    *:240x320 | *:176x208 | *:128x160) return 0 ;;
  esac
  return 1
}

# 30 pages on and 30 back (10 at the sizes where only paging runs), against the layout, at every size; the
# first page's clock is the probe's when both are taken in the same minute. The menu at the end is there to be
# looked at.
scenario_paging() {
  local v p n=30
  at 240x320 176x208 128x160 || n=10
  v=$(vol long 1)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" $(rep $n Down) shot $(rep $n Up) shot soft1 shot soft2 || return
  # shellcheck disable=SC2046
  run probe "$p" $(rep $n Down) || return
  same reader.first probe.first "the first page is the page the layout gives, at 0.0%"
  same reader.1 probe "$n pages on is the page the layout gives"
  same reader reader.first "$n pages on and $n back is the first page again"
  differ reader.1 reader.first "the pages turn"
  differ reader.3 reader.first "the menu rises over the page"
}

# Every screen of the menu opens by keys and goes back to the same page. In a panel 5 chooses as the left
# soft key does; the right soft key and 0 go back.
scenario_menus() {
  local v p
  v=$(vol long 1)
  p=$(probe_jar "$v" 10J50)
  run reader "$v" \
    soft1 shot soft2 shot \
    soft1 Down Down Down soft1 shot soft2 shot \
    soft1 Down Down Down Down 5 soft2 shot pound pound shot \
    soft1 Down Down soft1 shot 0 shot \
    soft1 Down Down 5 5 sleep:1.8 soft1 Down Down soft1 Down shot pound shot soft2 shot pound 5 shot soft2 \
    soft1 Down Down Down Down Down Down soft1 shot 0 shot \
    soft1 Down Down Down Down Down Down Down soft1 shot Down shot soft2 shot \
    soft1 5 shot 5 shot \
    soft1 soft1 shot Down Down Down Down Down Right Left shot soft1 || return
  run probe "$p" || return
  differ reader.1 reader.first "the menu opens on the left soft key"
  same reader.2 reader.first "the right soft key closes the menu"
  differ reader.3 reader.first "字体 opens"
  same reader.4 reader.first "字体 closes on the right soft key"
  differ reader.5 reader.first "颜色 from the menu, chosen by 5, turns night on"
  same reader.6 reader.first "# twice: 护眼, then day again"
  differ reader.7 reader.first "书签 opens"
  same reader.8 reader.first "0 closes 书签"
  differ reader.9 reader.7 "添加书签, chosen by 5, adds one to the list"
  differ reader.10 reader.9 "# in the list asks before deleting"
  same reader.11 reader.9 "the right soft key keeps the bookmark"
  same reader.12 reader.7 "# and 5 delete it"
  differ reader.13 reader.first "信息 opens"
  same reader.14 reader.first "0 closes 信息"
  differ reader.15 reader.first "帮助 opens"
  differ reader.16 reader.15 "帮助 scrolls"
  same reader.17 reader.first "帮助 closes"
  differ reader.18 reader.first "5 in the menu chooses 跳转, its first item in a volume without chapters"
  same reader.19 reader.first "跳转 confirmed unchanged stays on the page"
  differ reader.21 reader.20 "the jump gauge moves"
  same reader probe.first "a jump to 50% shows the page the layout gives"
}

# The page keys: tenths and their way back, the ends of the book, the reserved 1 and 3, font sizes, the three
# colour schemes, a bookmark. The last volume ends in blank lines, then its closing line 全书完.
scenario_keys() {
  local v p
  v=$(vol long 3)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" 9 9 9 shot 7 shot $(rep 10 9) sleep:1.8 shot Down shot sleep:1.8 shot $(rep 11 7) sleep:1.8 shot Up shot \
    sleep:1.8 \
    1 3 shot star shot star shot star shot pound shot pound shot pound 0 shot sleep:1.8 shot \
    Down Down shot 9 7 shot 7 9 shot || return
  # shellcheck disable=SC2046
  run probe "$p" 9 9 9 shot 7 shot $(rep 10 9) shot $(rep 11 7) star shot star shot star pound shot pound shot \
    || return
  same reader.1 probe.1 "9 9 9 moves three tenths on"
  same reader.2 probe.2 "7 right after 9 comes back to the very page"
  same reader.3 probe.3 "9 in the last tenth is the last page, ending with 全书完"
  differ reader.4 reader.3 "8 on the last page says it is the end"
  same reader.5 reader.3 "and stays there"
  same reader.6 reader.first "back to the first page"
  differ reader.7 reader.6 "2 on the first page says so"
  same reader.8 reader.6 "1 and 3 do nothing in a volume without chapters"
  same reader.9 probe.4 "* makes the font large"
  same reader.10 probe.5 "* again makes it small"
  same reader.11 reader.6 "* once more is medium again"
  same reader.12 probe.6 "# is night"
  same reader.13 probe.7 "# again is 护眼"
  differ reader.14 reader.6 "# once more is day, and 0 says it added a bookmark"
  same reader.15 reader.6 "the word goes away"
  same reader.17 reader.16 "9 then 7 from any page comes back to it"
  same reader.18 reader.16 "and 7 then 9"
}

# The page, font, night and bookmarks come back after a restart, twice; the second run ends right after a
# page turn, and the third begins on that page.
scenario_restart() {
  local v
  v=$(vol long 1)
  phone=$dir/phone exits=a
  run a "$v" Down Down Down star pound 0 0 sleep:1.8 shot soft1 Up soft1 || return
  run b "$v" soft1 Down Down soft1 shot soft2 Down || return
  run c "$v" soft1 Down Down soft1 Down soft1 || return
  same b.first a.1 "after leaving by 退出, the page, font and night come back"
  differ b.1 b.first "书签 lists the bookmark"
  same c.first b "the page turned just before the runtime was stopped comes back"
  same c a.1 "the bookmark survives two restarts"
}

# A volume with its own font, on a runtime that has no Chinese font: every character of the page, the status
# line, the menu, 目录 and 帮助 is drawn from the volume's glyphs, so that the pages at 12, 16 and 24 px (the
# first the one it opens in, * going on to the others) are those with the fonts present and those the probe
# draws pixel by pixel from the glyphs; run.sh then holds every runtime's pictures to the first's. The same
# novel without a font shows boxes there, unlike with the fonts present: the check can fail. With its first
# chunk missing, the volume says 文件 4 已损坏 once and reads on in the phone's fonts, as the novel without one.
# Keys and taps do the same on it.
scenario_glyphs() {
  local v c p d=$dir/damaged.jar clock_w=80 clock_h=30 # the clock drawn 24 px high
  v=$(vol glyphs)
  c=$(vol novel)
  p=$(probe_jar "$v" 30)
  cp "$v" "$d" && zip -q -d "$d" 4a0 || { check FAIL "$scenario: setup" "could not remove a chunk from $d"; return; }
  hide=1 run hid "$v" shot star shot star shot soft1 shot soft1 shot soft2 soft1 Up Up soft1 shot soft2 || return
  run shown "$v" shot star shot star shot || return
  hide=1 run probe "$p" shot star shot star shot || return
  hide=1 run boxes "$c" || return
  run control "$c" shot Down shot || return
  run damaged "$d" shot Down shot || return
  # Keys and taps on the volume in its own font, the CJK fonts hidden: a tap on the right third turns on as 8
  # does, one in the middle opens the menu as the left soft key does, and one on the bar's right third is 返回.
  local w=${size%x*} h=${size#*x}
  hide=1 run keys "$v" Down shot soft1 shot soft2 shot || return
  hide=1 run taps "$v" click:$((w * 5 / 6)),$((h / 2)) shot click:$((w / 2)),$((h / 2)) shot click:$((w - 4)),$((h - 3)) shot \
    || return
  same taps.1 keys.1 "a tap on the right third is 8's page, in the volume's glyphs"
  same taps.2 keys.2 "a tap in the middle opens the menu, drawn from the glyphs"
  same taps.3 keys.3 "a tap on the bar's 返回 closes it"
  differ keys.2 keys.1 "the menu rises over the page"
  local i
  for i in 1 2 3; do
    same hid.$i shown.$i "page $i at the volume's size $i, the CJK fonts hidden, is the page with them"
    same hid.$i probe.$i "page $i at the volume's size $i is the probe's drawing of the glyphs"
  done
  differ hid.2 hid.1 "* goes on to the volume's next size"
  differ boxes control "without a font of its own the page differs where the CJK fonts are hidden"
  differ damaged.first control.first "a chunk missing: the reader says so over the first page"
  same damaged.2 control.2 "and reads on in the phone's fonts"
}

# The layout of verse and of mixed text, at medium and large sizes, against the probe. These volumes are short:
# where a key meets an end of the volume, the reader's note is let go before the picture.
compare_pages() {
  local v=$1 p
  p=$(probe_jar "$v" 10)
  run reader "$v" shot Down sleep:1.8 shot Down sleep:1.8 shot star shot Down sleep:1.8 shot Up Up sleep:1.8 shot || return
  run probe "$p" shot Down shot Down shot star shot Down shot Up Up shot || return
  local i
  for i in 1 2 3 4 5 6; do same reader.$i probe.$i "page $i"; done
}
scenario_verse() { compare_pages "$(vol verse)"; }
scenario_mixed() { compare_pages "$(vol mixed)"; }

# A volume whose text is missing: the reader says so on its own screen, and 5 leaves. A volume whose chapter
# list is damaged reads on without chapters.
scenario_broken() {
  local v=$dir/broken.jar
  cp "$(vol verse)" "$v" && zip -q -d "$v" 1 || { check FAIL "$scenario: setup" "could not remove the text from $v"; return; }
  convert -size "$size" xc:white "$dir/white.png"
  exits=reader
  run reader "$v" shot 5 || return
  differ reader.1 white "a message shows in place of the page"
  if left reader; then check OK "$scenario: 5 leaves"; else check FAIL "$scenario: 5 leaves" "the reader still runs"; fi
  # A chapter list cut short: the page says so for a few seconds, and the volume reads on without chapters.
  v=$dir/cut.jar
  cp "$(vol novel)" "$v" && unzip -p "$v" 2 | head -c 40 >"$dir/2" && (cd "$dir" && zip -q "$v" 2) ||
    { check FAIL "$scenario: setup" "could not cut the chapter list of $v"; return; }
  exits=
  run cut "$v" shot sleep:4.5 shot 3 shot || return
  differ cut.1 cut.2 "a chapter list cut short: the page says 文件 2 已损坏, then the word goes"
  same cut.3 cut.2 "without its list the volume has no chapter for 3 to go to"
}

# Chapters: 3 and 1 go to the pages that begin with the headings, 1 inside a chapter goes to its own heading
# first, 目录 opens at the chapter read and jumps, the status line names the chapter. The novel begins with its
# title line, before any heading. Its volume is deflated at level 1; plus opens it through its .jad (plus reads
# a .jad of the jar's name beside it; hex007 reads no .jad at all).
scenario_chapters() {
  local v p
  v=$(vol novel)
  p=$(probe_jar "$v" 10C1)
  run probe "$p" 1 shot 3 3 3 shot 3 shot 3 3 shot || return
  if [ "$emu" = plus ]; then
    phone=$dir/phone
    mkdir -p "$phone" && cp "${v%.jar}.jad" "$phone/midlet.jad" || { check FAIL "$scenario: setup" "no .jad beside $v"; return; }
  fi
  run reader "$v" 3 shot 3 shot 1 shot 1 shot 3 Down shot 1 shot 3 3 shot \
    soft1 shot soft1 shot soft1 shot soft1 soft1 Down soft1 shot 3 3 shot 3 shot || return
  same reader.1 probe.1 "3 from the title page is the first heading's page, the chapter's title on the status line"
  same reader.2 probe.first "3 again is the second heading's page"
  same reader.3 reader.1 "1 comes back to the first heading's page"
  same reader.4 reader.3 "1 on the first heading's page does nothing"
  differ reader.5 reader.2 "a page inside the chapter"
  same reader.6 reader.2 "1 inside a chapter goes to its own heading"
  same reader.7 probe.2 "3 3: the third heading's page, its long title cut on the status line"
  differ reader.9 reader.8 "目录 opens from the menu's first item"
  same reader.10 reader.7 "目录 opens at the chapter read: choosing it is its heading's page"
  same reader.11 probe.3 "目录: the next chapter chosen is its heading's page (an indented heading)"
  same reader.12 probe.4 "3 3 reaches the last chapter"
  same reader.13 reader.12 "3 in the last chapter does nothing"
  if [ "$emu" = plus ]; then
    if grep -q 'Accompanying JAD found' "$dir/reader.log"; then
      check OK "$scenario: plus opens the volume through its .jad (deflated at level 1) and shows its first page"
    else
      check FAIL "$scenario: plus opens the volume through its .jad" "plus did not read $phone/midlet.jad (see $dir/reader.log)"
    fi
  fi
}

# A volume made from an EPUB: its chapter list is the book's own table of contents (titles such as
# "一　少年沈默河边拾剑", which no heading finder takes). 3 from the title page is the first chapter's page; 目录
# lists the book's chapters; choosing the third is its heading's page.
scenario_epub() {
  local v p
  v=$(vol epub)
  p=$(probe_jar "$v" 10C0)
  run probe "$p" 3 3 shot || return
  run reader "$v" 3 shot soft1 soft1 shot Down Down soft1 shot || return
  same reader.1 probe.first "3 from the title page is the first chapter of the book's contents"
  differ reader.2 reader.1 "目录 opens on the book's own contents"
  same reader.3 probe.1 "目录: the third chapter chosen is its heading's page"
}

# A split book deflated at level 12. The first volume begins at a heading: 3 from its first page is the second
# heading's page and 1 comes back; it lists hundreds of chapters: 目录 at the first, the last and a middle one,
# and at night; 信息 says which volume it is; its last page names the next volume. The second volume begins
# inside a chapter: its title and （续） on the status line, and 1 on its first page does nothing; its last page
# says the book is done.
scenario_saga() {
  local v p
  v=$(vol saga 1)
  p=$(probe_jar "$v" 10C1)
  # shellcheck disable=SC2046
  run probe "$p" $(rep 11 9) shot || return
  # shellcheck disable=SC2046
  run list "$v" 3 shot 1 shot soft1 soft1 shot Up shot Down shot Up Up shot soft1 shot pound soft1 soft1 shot \
    soft2 pound pound soft1 $(rep 7 Down) soft1 shot soft2 $(rep 11 9) sleep:1.8 shot 8 shot || return
  same list.1 probe.first "3 from the first page is the second heading's page"
  same list.2 list.first "1 comes back to the first page"
  differ list.4 list.3 "目录: up selects the chapter before"
  same list.5 list.3 "目录 opened at the chapter the status line names, the one whose text ends the page"
  differ list.6 list.4 "目录: up from the first chapter selects the last"
  differ list.7 list.6 "目录: choosing the last chapter goes to its page"
  differ list.8 list.6 "目录 at night"
  differ list.9 list.first "信息 opens: 第 1 卷 / 共 2 卷"
  same list.10 probe.1 "the last page ends with 本卷完 and the next volume's name"
  differ list.11 list.10 "8 there says it is the end"
  v=$(vol saga 2)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" 1 shot 3 shot soft1 soft1 shot soft2 $(rep 11 9) sleep:1.8 shot || return
  # shellcheck disable=SC2046
  run probe2 "$p" 3 shot $(rep 11 9) shot || return
  same reader.first probe2.first "the second volume begins inside a chapter: （续） on the status line"
  same reader.1 reader.first "1 on the first page of a continued chapter does nothing"
  same reader.2 probe2.1 "3 is the next heading's page"
  differ reader.3 reader.2 "目录 opens"
  same reader.4 probe2.2 "the last volume's last page ends with 全书完"
}

# A volume made with every book option (traditional characters, reflowed, tidied, cut before a heading to fit
# 29 KB): its first page, which begins with a heading, and its last, which names the next volume, as the layout
# gives them; 目录 opens on its chapters.
scenario_options() {
  local v p
  v=$(vol options 2)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" $(rep 11 9) sleep:1.8 shot soft1 soft1 shot || return
  # shellcheck disable=SC2046
  run probe "$p" $(rep 11 9) shot || return
  same reader.first probe.first "the second volume begins with a heading, in traditional characters"
  same reader.1 probe.1 "its last page names the next volume"
  differ reader.2 reader.1 "目录 opens"
}

# A single volume of over two megabytes of text, deflated in pieces joined into one stream: read through the
# joins by tenths to its last page, as the layout gives it.
scenario_whole() {
  local v p
  v=$(vol whole)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" 9 9 9 9 9 shot $(rep 6 9) sleep:1.8 shot || return
  # shellcheck disable=SC2046
  run probe "$p" 9 9 9 9 9 shot $(rep 6 9) shot || return
  same reader.first probe.first "the first page"
  same reader.1 probe.1 "half way, where the pieces join"
  same reader.2 probe.2 "the last page, ending with 全书完"
}

# Taps and 自动翻页, on every runtime. 自动翻页, its gauge set to 5 seconds by 4, turns the page by itself,
# and any key stops it. Then taps: the left third turns back, the right third on as 8 does, the middle opens
# the menu, the bar's right third is 返回, the status line opens 目录 and a tap on its first row chooses a
# chapter; a tap on 跳转 in the menu, one on its gauge and one on the bar's left third jump to 50%; a tap above
# the menu goes back to the page; a tap chooses a font. Where the menu's 跳转, the gauge and 字体's 大 lie depends
# on the runtime's fonts (DRIVERS' README): their rows at 240x320, measured from pictures.
scenario_touch() {
  local v p menu gauge big
  case $emu in plus) menu=103 gauge=241 big=218 ;; hex007) menu=170 gauge=266 big=250 ;; microemu) menu=141 gauge=255 big=236 ;; esac
  v=$(vol novel)
  p=$(probe_jar "$v" 10)
  run probe "$p" 8 shot 2 3 shot 5 shot star shot || return
  # shellcheck disable=SC2046
  run tap "$v" soft1 $(rep 6 Down) soft1 shot $(rep 10 4) shot 5 sleep:6 shot 0 shot sleep:6 shot \
    click:40,160 shot click:200,160 shot click:40,160 click:120,160 shot click:200,315 shot click:120,5 shot \
    click:120,30 shot click:120,160 click:120,$menu shot click:120,$gauge shot click:40,315 shot \
    click:120,160 click:120,5 shot soft1 Down Down Down Down soft1 click:120,$big shot || return
  differ tap.1 tap.first "自动翻页 opens its gauge"
  differ tap.2 tap.1 "4 sets it to 5 seconds"
  differ tap.3 tap.first "after 5 seconds the page has turned, 自动 on the status line"
  same tap.4 probe.1 "a key stops it, and does nothing else"
  same tap.5 tap.4 "stopped, the page stays"
  same tap.6 tap.first "a tap on the left third turns back"
  same tap.7 probe.1 "a tap on the right third is 8's page, pixel for pixel"
  differ tap.8 tap.first "a tap in the middle opens the menu"
  same tap.9 tap.first "a tap on the bar's right third is 返回"
  differ tap.10 tap.first "a tap on the status line opens 目录"
  same tap.11 probe.2 "a tap on its first row chooses 楔子"
  differ tap.12 tap.11 "a tap on 跳转 in the menu opens it"
  differ tap.13 tap.12 "a tap on the gauge sets it"
  same tap.14 probe.3 "a tap on 跳转 on the bar jumps to 50%"
  same tap.15 tap.14 "a tap above the menu goes back to the page"
  same tap.16 probe.4 "a tap on 大 in 字体 chooses it"
}

# A screen turned: the runtime stopped right after five pages at 240x320 and started at 320x240 lays the page
# out again from its first character (what the reader does whenever the canvas changes size).
scenario_turned() {
  local v p
  v=$(vol long 1)
  phone=$dir/phone
  run a "$v" Down Down Down Down Down || return
  size=320x240 run b "$v" || return
  p=$(size=320x240 probe_jar "$v" 10S240x320x5)
  size=320x240 run probe "$p" || return
  same b.first probe.first "the page turned on its side begins with the same character"
}

# 64 bookmarks: the 65th is refused with a note and drops none, deleting asks once more, and 63 come back
# after a restart (a record of about 2 KB).
scenario_marks() {
  local v
  v=$(vol long 1)
  phone=$dir/phone
  # shellcheck disable=SC2046
  run a "$v" $(rep 64 0 Down) 0 shot sleep:1.8 shot soft1 Down Down soft1 Down shot pound shot soft2 shot pound 5 shot || return
  run b "$v" soft1 Down Down soft1 Down shot || return
  differ a.1 a.2 "the 65th bookmark is refused: 书签已满"
  differ a.4 a.3 "# asks before deleting"
  same a.5 a.3 "the right soft key keeps it"
  differ a.6 a.3 "# and 5 delete it"
  same b.1 a.6 "the 63 left come back after a restart"
}

# Nothing is drawn past the screen's edges or cut by them: pages of dialogue, whose lines often end in closing
# marks, as the layout gives them, with nothing but paper in the two outermost columns below the status line.
paper_edges() { # paper_edges TAG: the leftmost and rightmost two columns of TAG's picture are all paper
  local pic=$dir/$1.png w h side n
  w=$(identify -format '%w' "$pic") h=$(identify -format '%h' "$pic")
  for side in 0 $((w - 2)); do
    n=$(convert "$pic" -crop "2x$((h - 24))+$side+24" +repage -unique-colors txt:- | grep -vc '^#' | tr -d ' ')
    if [ "$n" != 1 ] || ! convert "$pic" -crop "2x$((h - 24))+$side+24" +repage -unique-colors txt:- | grep -q '#FFFFFF'; then
      check FAIL "$scenario: $1 keeps its edges clear" "ink in the columns from $side of $pic"
      return
    fi
  done
  check OK "$scenario: $1 keeps its edges clear"
}
scenario_edges() {
  local v p i
  v=$(vol novel)
  p=$(probe_jar "$v" 10)
  run reader "$v" 3 shot Down shot Down shot Down shot || return
  run probe "$p" 3 shot Down shot Down shot Down shot || return
  for i in 1 2 3 4; do
    same reader.$i probe.$i "page $i of dialogue as the layout gives it"
    paper_edges reader.$i
  done
}

# 字体 by keys: 行距 宽松, 边距 宽 and 进度 本章页数 lay the page out again from its first character, as the
# layout gives it; after a restart they are kept.
scenario_layout() {
  local v p
  v=$(vol novel)
  p=$(probe_jar "$v" 10M221)
  phone=$dir/phone
  run a "$v" 3 soft1 Down Down Down Down soft1 Down Down soft1 Down soft1 Down soft1 soft2 shot || return
  run b "$v" || return
  run probe "$p" 3 || return
  same a.1 probe "宽松, 宽 and the chapter's pages, chosen in 字体, as the layout gives them"
  same b.first a.1 "and kept after a restart"
}

# The menu names the colour scheme in use, and choosing it turns to the next, the menu staying open.
scenario_colours() {
  local v p
  v=$(vol long 1)
  p=$(probe_jar "$v" 12)
  run reader "$v" soft1 Down Down Down Down shot 5 shot 5 shot soft2 shot || return
  run probe "$p" || return
  differ reader.2 reader.1 "颜色：日间 chosen: night, and the menu says 颜色：夜间"
  differ reader.3 reader.2 "chosen again: 护眼"
  same reader.4 probe "back on the page, in 护眼"
}

# A bookmark's label: its chapter, position and first words, "／" where a paragraph ends; # on it asks whether to
# delete or name it, and 命名 opens the phone's editor. MicroEmulator types a name there and its right soft key is
# the editor's 确定: the list then shows the name. FreeJ2ME's editors take no letters (hex007's never shows, and
# would take every key from then on): there 命名 leaves the question as it was.
scenario_named() {
  local v
  v=$(vol novel)
  case $emu in
    microemu) run reader "$v" Down Down 0 sleep:1.8 soft1 Down Down Down soft1 shot Down shot pound shot Down soft1 shot a b c soft2 shot || return ;;
    *) run reader "$v" Down Down 0 sleep:1.8 soft1 Down Down Down soft1 shot Down shot pound shot Down shot soft1 shot || return ;;
  esac
  differ reader.1 reader.first "书签 lists the bookmark with its chapter, position and first words"
  differ reader.3 reader.2 "# on it asks: 删除 or 命名"
  case $emu in
    microemu)
      differ reader.4 reader.3 "命名 opens the phone's editor"
      differ reader.5 reader.2 "the name typed there labels the bookmark" ;;
    *)
      same reader.5 reader.4 "命名 on a runtime without an editor leaves the question as it was" ;;
  esac
}

# 查找 from the menu, in the first volume of the long book, whose text holds 第1遍 to 第144遍. MicroEmulator types in
# the phone's editor, and its right soft key is the editor's 确定: 12 is found at 第12遍, its page shown with the
# word underlined and 查找下一个 and 返回原处 beneath; 查找下一个 is 第112遍; 返回原处 is the first page again; a
# word the volume does not hold says so over the page, which stays. MicroEmulator holds down the soft key that fired
# the editor's command until it is pressed again, and sends that press as a repeat: the reader takes a held 返回 as
# 返回, and a soft2 on the page lets the key go before the second editor, whose 确定 it is. Taps on the menu and the
# panel do as the keys do, to the same pictures, and a tap on the bar's right third is 返回, leaving the word
# underlined. FreeJ2ME's editors take no letters (one never shows, and would take every key from then on): there
# the reader says so over the page and reads on.
scenario_search() {
  local v
  v=$(vol long 1)
  if [ "$emu" != microemu ]; then
    run reader "$v" soft1 Down 5 sleep:0.3 shot sleep:1.8 shot Down shot || return
    differ reader.1 reader.first "查找 on a runtime without an editor says so"
    same reader.2 reader.first "and the page stays"
    differ reader.3 reader.2 "and the keys still turn it"
    return
  fi
  run reader "$v" soft1 Down 5 shot 1 2 soft2 sleep:1 shot 5 sleep:1 shot Down 5 shot soft2 \
    soft1 Down 5 9 9 9 soft2 sleep:0.3 shot sleep:1.8 shot || return
  differ reader.1 reader.first "查找 opens the phone's editor"
  differ reader.2 reader.first "12 is found on a page of its own, with 查找下一个 and 返回原处"
  differ reader.3 reader.2 "查找下一个 finds the next one"
  same reader.4 reader.first "返回原处 is the page the search began on"
  differ reader.5 reader.first "a word the volume does not hold: the reader says so"
  same reader.6 reader.first "and the page stays"
  at 240x320 || return
  run tap "$v" click:120,160 click:120,160 1 2 soft2 sleep:1 shot click:120,274 sleep:1 shot click:200,315 shot || return
  same tap.1 reader.2 "by taps: the menu's 查找 finds 12"
  same tap.2 reader.3 "a tap on 查找下一个 finds the next one"
  differ tap.3 tap.2 "a tap on the bar's 返回 leaves the word's page"
}
