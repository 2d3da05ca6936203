/*
 * Turns a made book's request and outcome into the lines the user is told, each a Bilingual pair
 * of Chinese and English text. MadeReport appends one line per fact in a fixed order: format and
 * encoding, a title or author taken from the book, conversion, reflow and tidy counts, chapters
 * found and left out, volume limits, missing glyphs and chapter cuts. A line for an option appears
 * only when the request asked for that option. Grouped writes the large counts, and FontReport
 * folds the counts per font size into one line.
 */
#include "make/report.h"

#include <algorithm>

#include "base/utf.h"

namespace shuxia {

// A comma goes before each digit, except the first, whose count of digits from itself to the end
// is a multiple of three. For 1234567, index 1 (6 left) and index 4 (3 left) get one, giving
// "1,234,567"; 999 gets none.
std::string Grouped(std::uint64_t n) {
  // Built forwards, not by insert: GCC 12 at -O3 warns falsely (-Wrestrict) on inserting into a short string.
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

namespace {

// "字库 12px、24px，缺 3 字 / font 12px, 24px, 3 characters missing" when the sizes lack the same number of
// characters, else "字库 12px 缺 3 字，16px 缺 1 字 / font 12px: 3 characters missing, 16px: 1 missing".
Bilingual FontReport(const std::vector<int>& sizes, const std::vector<std::size_t>& missing) {
  // English takes the singular only for exactly 1.
  auto characters = [](std::size_t n) { return Grouped(n) + (n == 1 ? " character" : " characters"); };
  Bilingual line{"字库 ", "font "};
  // This is true when every count equals the one before it. Its only caller passes a non-empty
  // list as long as `sizes`, so begin() + 1 is in range. For sizes {12, 24} and counts {3, 3} the
  // line is "字库 12px、24px，缺 3 字".
  if (std::equal(missing.begin() + 1, missing.end(), missing.begin())) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      line.zh += (i == 0 ? "" : "、") + std::to_string(sizes[i]) + "px";
      line.en += (i == 0 ? "" : ", ") + std::to_string(sizes[i]) + "px";
    }
    line.zh += "，缺 " + Grouped(missing[0]) + " 字";
    line.en += ", " + characters(missing[0]) + " missing";
    return line;
  }
  // The counts differ, so each size gets its own count; the English says "characters" only after
  // the first.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    line.zh += (i == 0 ? "" : "，") + std::to_string(sizes[i]) + "px 缺 " + Grouped(missing[i]) + " 字";
    line.en += (i == 0 ? "" : ", ") + std::to_string(sizes[i]) +
               "px: " + (i == 0 ? characters(missing[i]) : Grouped(missing[i])) + " missing";
  }
  return line;
}

}  // namespace

// Option lines test the request's flags but print the outcome's counts, so the two must belong to
// the same Make.
std::vector<Bilingual> MadeReport(const MakeRequest& request, const MakeOutcome& outcome) {
  // "1 volume", "1,234 volumes"; "1 chapter", "1234 chapters".
  auto counted = [](std::uint64_t n, const char* one) { return Grouped(n) + " " + one + (n == 1 ? "" : "s"); };
  // Chapter counts use std::to_string, so they are never grouped, unlike volumes and lines.
  auto chapters = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " chapter" : " chapters"); };
  std::vector<Bilingual> report;
  const std::string encoding(BookEncodingName(outcome.encoding));
  // Each of the three formats names the encoding the book was decoded from.
  switch (outcome.format) {
    case BookFormat::kEpub:
      report.push_back({"EPUB，编码 " + encoding, "EPUB, encoding " + encoding});
      break;
    case BookFormat::kHtml:
      report.push_back({"HTML，编码 " + encoding, "HTML, encoding " + encoding});
      break;
    case BookFormat::kText:
      report.push_back({"编码 " + encoding, "encoding " + encoding});
      break;
  }
  // Only a title or author the book itself supplied is reported, in the form the volumes carry.
  if (outcome.bookname_from_book) {
    const std::string title = TextToUtf8(outcome.bookname);
    report.push_back({"书名取自书中：" + title, "the title from the book: " + title});
  }
  if (outcome.author_from_book) {
    const std::string author = TextToUtf8(outcome.author);
    report.push_back({"作者取自书中：" + author, "the author from the book: " + author});
  }
  if (!request.convert.empty()) report.push_back({"转换 " + request.convert, "converted " + request.convert});
  if (request.reflow) {
    report.push_back(
        {"合并 " + Grouped(outcome.lines_joined) + " 行", counted(outcome.lines_joined, "line") + " joined"});
  }
  if (request.tidy) {
    const std::string trimmed = Grouped(outcome.lines_trimmed);
    const std::string removed = Grouped(outcome.blank_lines_removed);
    const std::string indented = Grouped(outcome.paragraphs_indented);
    report.push_back(
        {"整理：去掉 " + trimmed + " 行的行尾空白，删去 " + removed + " 个多余空行，改正 " + indented + " 段的缩进",
         "tidied: trailing blanks off " + trimmed + " lines, " + removed + " extra blank lines removed, " + indented +
             " paragraphs indented"});
  }
  // There are three wordings: chapters found by scanning the text, an EPUB's table of contents, or
  // the headings of any other book that names its chapters.
  const std::string count = std::to_string(outcome.chapters);
  if (!outcome.chapters_named) {
    report.push_back({"找到 " + count + " 个章节", chapters(outcome.chapters) + " found"});
  } else if (outcome.format == BookFormat::kEpub) {
    report.push_back(
        {"书中目录有 " + count + " 个章节", chapters(outcome.chapters) + " from the book's table of contents"});
  } else {
    report.push_back({"页面标题中有 " + count + " 个章节", chapters(outcome.chapters) + " from the page's headings"});
  }
  // The 65535 in this text matches the 16-bit count of a volume's chapter list.
  if (const std::size_t left_out = outcome.chapters_left_out; left_out > 0) {
    report.push_back({std::to_string(left_out) + " 个章节超出一卷目录最多 65535 项，未列入",
                      chapters(left_out) + " left out of full chapter lists (65535 a volume)"});
  }
  // Both limit lines report this same jar count, so with both limits set the count appears twice.
  const std::string volumes = Grouped(outcome.jars.size());
  if (request.characters_per_volume > 0) {
    const std::string chars = Grouped(request.characters_per_volume);
    report.push_back({"每卷不超过 " + chars + " 字，共 " + volumes + " 卷",
                      "at most " + chars + " characters a volume, " + counted(outcome.jars.size(), "volume")});
  }
  if (request.max_jar_bytes > 0) {
    const std::string bytes = Grouped(request.max_jar_bytes);
    report.push_back({"每卷不超过 " + bytes + " 字节，共 " + volumes + " 卷",
                      "at most " + bytes + " bytes a volume, " + counted(outcome.jars.size(), "volume")});
  }
  // The size check keeps FontReport's index into glyphs_missing within the list of font sizes.
  if (!request.font_sizes.empty() && outcome.glyphs_missing.size() == request.font_sizes.size()) {
    report.push_back(FontReport(request.font_sizes, outcome.glyphs_missing));
  }
  if (request.chapter_cuts) {
    const std::string headings = Grouped(outcome.volumes_before_headings);
    const std::string breaks = Grouped(outcome.volumes_at_line_breaks);
    report.push_back({headings + " 卷在章节标题前结束，" + breaks + " 卷在换行处结束",
                      headings + " volumes end before a heading, " + breaks + " at a line break"});
  }
  return report;
}

}  // namespace shuxia
