#include "formats/html.h"

#include <utility>

#include "base/byte_size.h"
#include "formats/charset.h"
#include "formats/markup.h"
#include "text/book.h"

namespace shuxia {

FormatResult<FormattedBook> ReadHtml(std::string_view bytes, const std::filesystem::path& name, Encoding encoding) {
  if (bytes.size() >= kMaxBookBytes)
    return Refuse(FormatProblem::kTooLarge, name, "file of " + ByteSizeText(kMaxBookBytes) + " or more");
  FormatResult<DocumentUtf8> document = DecodeDocument(bytes, encoding, Encoding::kAuto, true, name);
  if (!document.ok()) return document.refusal();

  std::string extension = name.extension().string();
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  MarkupRequest request;
  request.xml_first = extension == ".xhtml";
  request.headings = true;
  request.metadata = true;
  FormatResult<MarkupText> markup = ReadMarkup(document.value().utf8, request, name.filename().string(), name);
  if (!markup.ok()) return markup.refusal();
  if (IsBlank(markup.value().text)) return Refuse(FormatProblem::kEmpty, name, "");

  FormattedBook book;
  std::vector<NamedChapter> chapters;
  for (MarkupHeading& heading : markup.value().headings)
    chapters.push_back({heading.position, std::move(heading.title)});
  book.text = std::move(markup.value().text);
  book.headings = NamedHeadings(std::move(chapters), book.text);
  book.title = std::move(markup.value().title);
  book.author = std::move(markup.value().author);
  book.encoding = document.value().encoding;
  return book;
}

}  // namespace shuxia
