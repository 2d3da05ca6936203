#include "formats/formatted_book.h"

#include <algorithm>
#include <string>

#include "text/lines.h"

namespace shuxia {

BookFormat FormatOfBook(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension == ".epub") return BookFormat::kEpub;
  if (extension == ".html" || extension == ".htm" || extension == ".xhtml") return BookFormat::kHtml;
  return BookFormat::kText;
}

std::vector<Heading> NamedHeadings(std::vector<NamedChapter> chapters, std::u16string_view text) {
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const NamedChapter& a, const NamedChapter& b) { return a.position < b.position; });
  std::vector<Heading> headings;
  for (NamedChapter& chapter : chapters) {
    if (chapter.position >= text.size()) break;
    if (chapter.title.empty()) {
      const std::size_t end = text.find_first_of(u"\r\n", chapter.position);
      const std::u16string_view line =
          text.substr(chapter.position, (end == std::u16string_view::npos ? text.size() : end) - chapter.position);
      chapter.title = std::u16string(FirstCharacters(TrimBlanks(line), kMaxHeadingLength));
    }
    if (!headings.empty() && headings.back().line_start == chapter.position) {
      if (!chapter.title.empty()) {
        if (!headings.back().title.empty()) headings.back().title += u' ';
        headings.back().title += chapter.title;
      }
      continue;
    }
    headings.push_back({chapter.position, chapter.position, std::move(chapter.title)});
  }
  return headings;
}

}  // namespace shuxia
