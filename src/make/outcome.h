// The outcome of one Make: which message the user sees, in both languages, and what was made.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "base/status.h"
#include "formats/formatted_book.h"
#include "make/bilingual.h"
#include "make/book_encoding.h"

namespace shuxia {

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
  kBadVolumeSize,  // characters per volume or a jar limit out of range, jars too small for a page, too many volumes
  kOutOfMemory,    // "内存不足": memory ran out; nothing was left behind
  // --- Books that come as EPUB or HTML ---
  kNotEpub,        // an .epub that is no EPUB
  kEncryptedBook,  // an EPUB whose documents are encrypted (DRM)
  kBrokenBook,     // an EPUB or HTML book that cannot be read: no documents, missing ones, broken ones, a zip bomb
  // --- The volumes' own font ---
  kBadFontSize,   // a font size not offered, or given twice; nothing was created
  kFontUnusable,  // an installed font file is missing or damaged; nothing was created
};

// Message box icons, by their classic style values.
enum class MessageStyle { kWarning = 48, kInformation = 64 };

struct MakeOutcome {
  OutcomeKind kind = OutcomeKind::kMade;
  MessageStyle style = MessageStyle::kInformation;
  std::string message;  // UTF-8, exactly what the user is shown (with path and reason for failures)
  // The value a refusal of an option is about, as given (a level, a count, a conversion's name); the message is
  // headline.zh, "：" and this. Empty otherwise.
  std::string subject;
  std::filesystem::path work_directory;     // empty when none is left (none was created, or it was removed)
  std::vector<std::filesystem::path> jars;  // the volumes made, in order; empty unless kind == kMade
  // The underlying failure, for kSourceUnreadable and later kinds: `message` is headline.zh, then its path and
  // reason when they are not empty.
  Status error;

  // --- Both languages, the book's encoding and the descriptors ---
  Bilingual headline;  // what happened, without path and reason; headline.zh is the window's own text
  BookEncoding encoding = BookEncoding::kGbk;  // what the book was decoded from, once it was
  std::vector<std::filesystem::path> jads;     // with MakeRequest::jad: one beside each jar, in the same order

  // Chapters, when kind == kMade: the headings found in the book, and how many of them a volume's chapter list
  // left out because it was full (it lists at most 65535).
  std::size_t chapters = 0;
  std::size_t chapters_left_out = 0;

  // --- Books that come as EPUB or HTML, when kind == kMade ---
  BookFormat format = BookFormat::kText;  // how the book was read
  bool chapters_named = false;            // the chapters are those the book names (table of contents, headings)
  std::u16string bookname;                // the title the volumes carry (converted, with --convert)
  std::u16string author;                  // the author they carry
  bool bookname_from_book = false;        // the title, or the author, is the one the book names
  bool author_from_book = false;

  // What the text and volume options did, when kind == kMade.
  std::size_t lines_joined = 0;             // --reflow: line breaks removed
  std::size_t lines_trimmed = 0;            // --tidy: lines that lost trailing blanks
  std::size_t blank_lines_removed = 0;      // --tidy
  std::size_t paragraphs_indented = 0;      // --tidy
  std::size_t volumes_before_headings = 0;  // --chapter-cuts: volumes ended before a heading
  std::size_t volumes_at_line_breaks = 0;   // and at a line break
  // With font sizes asked for, per size in their order: how many distinct characters of the book (its text,
  // title, author and maker) the size has no glyph for, which the phone's own font draws.
  std::vector<std::size_t> glyphs_missing;

  bool ok() const { return kind == OutcomeKind::kMade; }
};

// What a message box shows for `outcome`: its message and, when the volumes were made, the folder that holds
// them on a line of its own, since that folder is not always where the user would look first.
std::string MessageWithFolder(const MakeOutcome& outcome);

// The outcomes of a refusal, each with the warning icon: `said` alone; `said` and "：" and the value refused
// (`subject`); `said` and the failure's path and reason ("<said>：<path>（<reason>）").
MakeOutcome Warning(OutcomeKind kind, Bilingual said);
MakeOutcome Refusal(OutcomeKind kind, Bilingual said, std::string subject);
MakeOutcome Failure(OutcomeKind kind, const Bilingual& said, const Status& error);

}  // namespace shuxia
