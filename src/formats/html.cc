#include "formats/html.h"

#include <utility>

#include "formats/charset.h"
#include "formats/markup.h"
#include "text/book.h"

namespace shuxia {

Result<FormattedBook> ReadHtml(std::string_view bytes, const std::filesystem::path& name, Encoding encoding) {
  if (bytes.size() >= kMaxBookBytes) return Status::Error(ErrorKind::kTooLarge, name, "file of 2 GiB or more");
  Result<DocumentUtf8> document = DecodeDocument(bytes, encoding, Encoding::kAuto, true, name);
  if (!document.ok()) return document.status();

  std::string extension = name.extension().string();
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  MarkupRequest request;
  request.xml_first = extension == ".xhtml";
  request.headings = true;
  request.metadata = true;
  Result<MarkupText> markup = ReadMarkup(document.value().utf8, request, name.filename().string(), name);
  if (!markup.ok()) return markup.status();
  if (IsBlank(markup.value().text)) return Status::Error(ErrorKind::kEmptyBook, name, "");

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
