// The characters the reader shows of its own, besides the volume's text and printable ASCII: those of its menus,
// panels, notes, help and status line. A test reads the reader's sources and fails when this list and their
// string and character literals differ, so a volume's glyphs never lack a word the reader has learnt.
#pragma once

#include <string_view>

namespace shuxia {

// Every character beyond ASCII in the string and character literals of reader/src/*.java, once each, in the
// order they first appear there (files in name order). Characters written as \u escapes are left out: the
// reader writes that way only what it compares with and never shows (a blank, bytes of UTF-8).
extern const std::u16string_view kReaderCharacters;

}  // namespace shuxia
