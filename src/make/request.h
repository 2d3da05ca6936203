// The Make request: what a front end fills in from its controls or arguments, and the limits of its values.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formatted_book.h"
#include "make/book_encoding.h"
#include "packaging/deflate.h"
#include "text/book.h"

namespace shuxia {

// Books of this many bytes or more are refused; a front end that reads a book itself can stop there.
inline constexpr std::uint64_t kBookBytesLimit = kMaxBookBytes;

// The window's five option buttons, in order.
enum class SizeOption { kDefault, k200k, k500k, k800k, k1500k };

// How a book is read, by its file name: an EPUB (.epub) or an HTML page (.html, .htm, .xhtml) names its title,
// author and chapters itself; anything else is plain text.
inline BookFormat BookFormatOf(const std::filesystem::path& name) { return FormatOfBook(name); }

struct MakeRequest {
  // Text1, as typed. Empty: the title the book names itself (EPUB, HTML), else default_bookname; a book with none
  // of them is refused ("请输入书名").
  std::u16string bookname;
  // Text2, as typed. Empty: the author the book names itself (EPUB, HTML); a book without one is refused.
  std::u16string author;
  std::u16string maker;            // Text3, as typed: empty becomes "匿名"
  std::filesystem::path filename;  // Text4: the book; its extension says how it is read (BookFormatOf)
  // The title of a book that names none when bookname is empty: the command line's file name without its
  // extension. Empty: none.
  std::u16string default_bookname;
  SizeOption size = SizeOption::kDefault;
  bool chinese_file_names = true;               // Check1: the MIDlet is named after the title, not its initials
  std::filesystem::path output_root;            // where the work directory is made
  bool create_output_root = false;              // make output_root (and its missing parents) when absent
  std::filesystem::path application_directory;  // holds the template archive y.dat

  // --- The book's encoding and where it comes from; what the command line asks for besides the window ---
  // A plain-text book's encoding: kGbk is the window's rule, kAuto tells it from the bytes. An HTML page says its
  // own (a mark, its meta element, else told from the bytes) unless another encoding than those two is named; an
  // EPUB's documents always say theirs.
  BookEncoding encoding = BookEncoding::kGbk;
  // The book's bytes, read by the front end (from standard input): used in place of the file `filename`, which
  // then only names the book in messages and may be empty.
  std::optional<std::string> book_bytes;
  // The book was named on a command line: a hidden file is a book like any other, and a missing book or one that
  // is no regular file gets a message of its own instead of "请选择TXT文件".
  bool book_named_explicitly = false;
  bool jad = false;  // write a .jad beside each jar

  // Compression: how hard the entries made for each volume are deflated, 1 (fastest) to 12 (smallest).
  int level = kDefaultDeflateLevel;

  // --- Text and volume options of the command line; the window leaves them as they are ---
  // An OpenCC conversion (one of KnownConversions()) applied to the text, the title, the author and the maker
  // before anything else; empty: none.
  std::string convert;
  bool reflow = false;  // join the lines of a hard-wrapped book into its paragraphs
  bool tidy = false;    // trailing blanks off, one blank line at most, paragraphs indented by two U+3000
  // Volumes of this many characters (kMinCharactersPerVolume..kMaxCharactersPerVolume) in place of `size`'s; 0: by
  // `size`.
  std::uint64_t characters_per_volume = 0;
  // Every jar at most this many bytes (at most kMaxJarBytes), the reader included; with a character limit a
  // volume ends at whichever comes first. 0: no limit.
  std::uint64_t max_jar_bytes = 0;
  // A volume that would end inside a chapter ends before a heading near its end, or at a line break.
  bool chapter_cuts = false;
  // The pixel sizes of a font each volume carries (each one of kFontSizes, none twice), in the order asked: the
  // reader opens in the first. Empty: the volumes carry none and are as they always were.
  std::vector<int> font_sizes;
};

// The font sizes a volume can carry: those the build makes (fonts/CMakeLists.txt), as fonts/NNpx.font beside the
// template.
inline constexpr std::array<int, 6> kFontSizes = {12, 13, 15, 16, 24, 32};

inline constexpr std::uint64_t kMinCharactersPerVolume = 1000;
inline constexpr std::uint64_t kMaxCharactersPerVolume = 10000000;
// A jar holds no more than its format's 32-bit sizes can say.
inline constexpr std::uint64_t kMaxJarBytes = 0xFFFFFFFF;

// The conversions MakeRequest::convert may name: s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk.
std::span<const std::string_view> KnownConversions();

// Characters per volume for 200k, 500k, 800K and 1500K.
inline constexpr std::array<std::int32_t, 4> kPartSizes = {170000, 476000, 780000, 1400000};

}  // namespace shuxia
