// The Make operation: one press of 制作 (or one book on the command line) from a plain request to finished .jar
// volumes. The front ends copy their inputs into a MakeRequest, call Make and show the MakeOutcome; they decide
// nothing about success themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "make/bilingual.h"
#include "make/book_encoding.h"
#include "packaging/deflate.h"

namespace shuxia {

// Books of this many bytes or more are refused; a front end that reads a book itself can stop there.
inline constexpr std::uint64_t kBookBytesLimit = std::uint64_t{1} << 31;

// The window's five option buttons, in order.
enum class SizeOption { kDefault, k200k, k500k, k800k, k1500k };

struct MakeRequest {
  std::u16string bookname;  // Text1, as typed: must not be empty
  std::u16string author;    // Text2, as typed: must not be empty
  std::u16string maker;     // Text3, as typed: empty becomes "匿名"
  std::filesystem::path filename;  // Text4: the book
  SizeOption size = SizeOption::kDefault;
  bool chinese_file_names = true;  // Check1: the MIDlet is named after the title, not its initials
  std::filesystem::path output_root;            // where the work directory is made
  bool create_output_root = false;              // make output_root (and its missing parents) when absent
  std::filesystem::path application_directory;  // holds the template archive y.dat

  // --- The book's encoding and where it comes from; what the command line asks for besides the window ---
  BookEncoding encoding = BookEncoding::kGbk;  // the window's rule; kAuto tells the encoding from the bytes
  // The book's bytes, read by the front end (from standard input): used in place of the file `filename`, which
  // then only names the book in messages and may be empty.
  std::optional<std::string> book_bytes;
  // The book was named on a command line: a hidden file is a book like any other, and a missing book or one that
  // is no regular file gets a message of its own instead of "请选择TXT文件".
  bool book_named_explicitly = false;
  bool jad = false;                 // write a .jad beside each jar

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
  std::int32_t characters_per_volume = 0;
  // Every jar at most this many bytes, the reader included; with a character limit a volume ends at whichever
  // comes first. 0: no limit.
  std::uint64_t max_jar_bytes = 0;
  // A volume that would end inside a chapter ends before a heading near its end, or at a line break.
  bool chapter_cuts = false;
};

inline constexpr std::int32_t kMinCharactersPerVolume = 1000;
inline constexpr std::int32_t kMaxCharactersPerVolume = 10000000;

// The conversions MakeRequest::convert may name: s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk.
std::span<const std::string_view> KnownConversions();

// Which message the user sees. The first five are the window's own; the rest are failures we report.
enum class OutcomeKind {
  kMissingTitle,   // "请输入书名"
  kMissingAuthor,  // "请输入作者"
  kMissingSource,  // "请选择TXT文件"
  kNotAnsi,        // "请把TXT转换为ANSI格式"
  kMade,           // "生成成功"
  kBadTitle,       // the title cannot be a directory name; nothing was created
  kSourceUnreadable,
  kSourceTooLarge,
  kTemplateUnusable,
  kOutputFailed,  // the work directory or a jar could not be made
  kTooLong,       // a title, author or maker too long for the volume descriptor
  // --- The book's encoding and the command line's own refusals ---
  kEmptyBook,       // "TXT文件是空的": nothing but blanks and line breaks
  kUndecodable,     // no encoding decodes the book cleanly; the reason says what was tried
  kNoSuchBook,      // (named explicitly) nothing at the book's path
  kNotRegularBook,  // (named explicitly) a directory, device or the like
  kBadLevel,        // a compression level outside 1..12; nothing was created
  // --- The text and volume options ---
  kBadConversion,  // an unknown conversion, or one whose data cannot be loaded; nothing was created
  kBadVolumeSize,  // characters per volume out of range, jars too small for a page, or over 65535 volumes
};

// Message box icons, by their classic style values.
enum class MessageStyle { kWarning = 48, kInformation = 64 };

struct MakeOutcome {
  OutcomeKind kind = OutcomeKind::kMade;
  MessageStyle style = MessageStyle::kInformation;
  std::string message;  // UTF-8, exactly what the user is shown (with path and reason for failures)
  std::filesystem::path work_directory;   // empty when none is left (none was created, or it was removed)
  std::vector<std::filesystem::path> jars;  // the volumes made, in order; empty unless kind == kMade
  // The underlying failure, for kSourceUnreadable and later kinds: `message` is headline.zh, then its path and
  // reason when they are not empty.
  Status error;

  // --- Both languages, the book's encoding and the descriptors ---
  Bilingual headline;  // what happened, without path and reason; headline.zh is the window's own text
  BookEncoding encoding = BookEncoding::kGbk;  // what the book was decoded from, once it was
  std::vector<std::filesystem::path> jads;  // with MakeRequest::jad: one beside each jar, in the same order

  // Chapters, when kind == kMade: the headings found in the book, and how many of them a volume's chapter list
  // left out because it was full (it lists at most 65535).
  std::size_t chapters = 0;
  std::size_t chapters_left_out = 0;

  // What the text and volume options did, when kind == kMade.
  std::size_t lines_joined = 0;             // --reflow: line breaks removed
  std::size_t lines_trimmed = 0;            // --tidy: lines that lost trailing blanks
  std::size_t blank_lines_removed = 0;      // --tidy
  std::size_t paragraphs_indented = 0;      // --tidy
  std::size_t volumes_before_headings = 0;  // --chapter-cuts: volumes ended before a heading
  std::size_t volumes_at_line_breaks = 0;   // and at a line break

  bool ok() const { return kind == OutcomeKind::kMade; }
};

// Characters per volume for 200k, 500k, 800K and 1500K.
inline constexpr std::array<std::int32_t, 4> kPartSizes = {170000, 476000, 780000, 1400000};

struct MakeOptions {
  Env* env = nullptr;  // null: the real file system
  std::array<std::int32_t, 4> part_sizes = kPartSizes;  // tests scale these down
  unsigned threads = 0;  // volumes built at once; 0: one per core
  // Called after each volume is finished, from the calling thread: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
};

// Runs the whole road: validation, names, the work directory, the volumes. Never throws.
MakeOutcome Make(const MakeRequest& request, const MakeOptions& options = {});

// What a message box shows for `outcome`: its message and, when the volumes were made, the folder that holds
// them on a line of its own, since that folder is not always where the user would look first.
std::string MessageWithFolder(const MakeOutcome& outcome);

}  // namespace shuxia
