# The scenarios of the runtime suite, sourced by run.sh. Each scenario_NAME runs the reader (and the
# probe) on one emulator at one size and records its checks; add one by writing a function and
# naming it in SCENARIOS. In a scenario: $emu, $size, $dir (its pictures), vol BOOK [N] (the Nth
# volume's jar), probe_jar JAR SETUP, run TAG JAR keys..., same A B WHAT, differ A B WHAT.
#
# Keys are the phone's, by name, and run.sh sends each as its runtime takes it: the digits 0-9, star, pound,
# soft1 and soft2 (the left and right soft keys) and Up Down Left Right (on hex007 the digits 2 8 4 6). FIRE
# is not used: hex007 sends it as 5.

SCENARIOS="paging menus keys restart verse mixed broken chapters saga"

rep() { # rep N KEY: the key N times
  local i
  for ((i = 0; i < $1; i++)); do printf '%s ' "$2"; done
}

# 30 pages on and 30 back, against the layout.
scenario_paging() {
  local v p
  v=$(vol long 1)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" $(rep 30 Down) shot $(rep 30 Up) || return
  # shellcheck disable=SC2046
  run probe "$p" $(rep 30 Down) || return
  same reader.first probe.first "the first page is the page the layout gives"
  same reader.1 probe "30 pages on is the page the layout gives"
  same reader reader.first "30 pages on and 30 back is the first page again"
  differ reader.1 reader.first "the pages turn"
}

# Every screen of the menu opens by keys and goes back to the same page.
scenario_menus() {
  local v p
  v=$(vol long 1)
  p=$(probe_jar "$v" 10J50)
  run reader "$v" \
    soft1 shot soft2 shot \
    soft1 Down soft1 shot soft2 shot \
    soft1 Down Down soft1 shot pound shot \
    soft1 Down Down Down soft1 shot soft2 shot \
    soft1 Down Down Down soft1 soft1 sleep:2.5 soft1 Down Down Down soft1 shot Down pound shot soft2 \
    soft1 Down Down Down Down soft1 shot 5 shot \
    soft1 Down Down Down Down Down soft1 shot Down shot soft2 shot \
    soft1 5 shot \
    soft1 soft1 shot Down Down Down Down Down Right Left shot soft1 || return
  run probe "$p" || return
  differ reader.1 reader.first "the menu opens on the left soft key"
  same reader.2 reader.first "the right soft key closes the menu"
  differ reader.3 reader.first "字体 opens"
  same reader.4 reader.first "字体 closes on the right soft key"
  differ reader.5 reader.first "夜间 from the menu turns night on"
  same reader.6 reader.first "# turns it off again"
  differ reader.7 reader.first "书签 opens"
  same reader.8 reader.first "书签 closes"
  differ reader.9 reader.7 "添加书签 adds one to the list"
  same reader.10 reader.7 "# in the list deletes it"
  differ reader.11 reader.first "信息 opens"
  same reader.12 reader.first "5 closes 信息"
  differ reader.13 reader.first "帮助 opens"
  same reader.15 reader.first "帮助 closes"
  same reader.16 reader.first "5 closes the menu"
  differ reader.17 reader.first "跳转 opens: in a volume without chapters it is the menu's first item"
  differ reader.18 reader.17 "the jump gauge moves"
  same reader probe.first "a jump to 50% shows the page the layout gives"
}

# The page keys: tenths, the ends of the book, the reserved 1 and 3, font sizes, night, a bookmark.
# The last volume ends in a blank line: its last page must still be a full page of text.
scenario_keys() {
  local v p
  v=$(vol long 3)
  p=$(probe_jar "$v" 10)
  # shellcheck disable=SC2046
  run reader "$v" 9 9 9 shot 7 shot $(rep 12 9) shot Down shot $(rep 12 7) shot Up shot \
    1 3 shot star shot star shot star shot pound shot pound 0 shot sleep:2 shot || return
  # shellcheck disable=SC2046
  run probe "$p" 9 9 9 shot 7 shot $(rep 12 9) shot $(rep 12 7) star shot star shot star pound shot || return
  same reader.1 probe.1 "9 9 9 moves three tenths on"
  same reader.2 probe.2 "7 moves a tenth back"
  same reader.3 probe.3 "9 in the last tenth is the last page, a full one"
  same reader.4 reader.3 "no page after the last"
  same reader.5 reader.first "back to the first page"
  same reader.6 reader.5 "no page before the first"
  same reader.7 reader.5 "1 and 3 do nothing in a volume without chapters"
  same reader.8 probe.4 "* makes the font large"
  same reader.9 probe.5 "* again makes it small"
  same reader.10 reader.5 "* once more is medium again"
  same reader.11 probe.6 "# is night"
  differ reader.12 reader.5 "0 says it added a bookmark"
  same reader reader.5 "the word goes away"
}

# The page, font, night mode and bookmarks come back after a restart, twice.
scenario_restart() {
  local v
  v=$(vol long 1)
  phone=$dir/phone exits=a
  run a "$v" Down Down Down star pound 0 0 sleep:2.5 shot soft1 Up soft1 || return
  run b "$v" soft1 Down Down Down soft1 shot soft2 Down sleep:2.5 || return
  run c "$v" soft1 Down Down Down soft1 Down soft1 || return
  same b.first a.1 "after leaving by 退出, the page, font and night come back"
  differ b.1 b.first "书签 lists the bookmark"
  same c.first b "the page saved while reading comes back"
  same c a.1 "the bookmark survives two restarts"
}

# The layout of verse and of mixed text, at medium and large sizes, against the probe.
compare_pages() {
  local v=$1 p
  p=$(probe_jar "$v" 10)
  local keys="shot Down shot Down shot star shot Down shot Up Up shot"
  # shellcheck disable=SC2086
  run reader "$v" $keys || return
  # shellcheck disable=SC2086
  run probe "$p" $keys || return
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
    Down soft1 shot soft1 shot soft1 shot soft1 soft1 Down soft1 shot 3 3 shot 3 shot || return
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

# A split book deflated at level 12. The first volume begins at a heading: 3 from its first page is the second
# heading's page and 1 comes back; it lists hundreds of chapters: 目录 at the first, the last and a middle one,
# and at night. The second volume begins inside a chapter: its title and （续） on the status line, and 1 on
# its first page does nothing.
scenario_saga() {
  local v p
  v=$(vol saga 1)
  p=$(probe_jar "$v" 10C1)
  run probe "$p" || return
  # shellcheck disable=SC2046
  run list "$v" 3 shot 1 shot soft1 soft1 shot Up shot soft1 shot $(rep 5 7) 1 shot soft1 soft1 shot soft1 shot pound soft1 soft1 shot || return
  same list.1 probe.first "3 from the first page is the second heading's page"
  same list.2 list.first "1 comes back to the first page"
  differ list.4 list.3 "目录: up from the first chapter selects the last"
  differ list.5 list.4 "目录: choosing the last chapter goes to its page"
  same list.8 list.6 "目录 in the middle of the volume opens at the chapter read"
  differ list.9 list.7 "目录 at night"
  v=$(vol saga 2)
  p=$(probe_jar "$v" 10)
  run reader "$v" 1 shot 3 shot soft1 soft1 shot || return
  run probe2 "$p" 3 shot || return
  same reader.first probe2.first "the second volume begins inside a chapter: （续） on the status line"
  same reader.1 reader.first "1 on the first page of a continued chapter does nothing"
  same reader.2 probe2.1 "3 is the next heading's page"
  differ reader.3 reader.2 "目录 opens"
}
