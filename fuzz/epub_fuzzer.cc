// Books of arbitrary bytes as EPUB or HTML: the zip, its XML and its documents damaged in every way. Nothing
// crashes, hangs or grows without bound; a book is read the same on one thread and on several; what is read
// keeps its promises (lines end in CR LF, chapters at ascending positions inside the text); what is refused is
// refused with one of the kinds the readers name.
// The first byte chooses what the rest is: 0, the archive as it is (zip damage); 1, entries written into a sound
// archive, each after a line "@@NAME" (damage inside documents that inflate cleanly); 2, an HTML page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/epub.h"
#include "formats/html.h"
#include "fuzz_support.h"
#include "text/book.h"

using namespace shuxia;

namespace {

// "@@a\nxyz\n@@b\n…" as the entries (a, "xyz"), (b, …): a line break before "@@" belongs to neither.
std::vector<fuzz::RawEntry> Entries(std::string_view rest) {
  std::vector<fuzz::RawEntry> entries;
  std::size_t at = rest.find("@@");
  while (at != std::string_view::npos) {
    const std::size_t name_end = rest.find('\n', at);
    if (name_end == std::string_view::npos) {
      entries.push_back({std::string(rest.substr(at + 2)), ""});
      break;
    }
    std::size_t next = rest.find("\n@@", name_end);
    const std::size_t data_end = next == std::string_view::npos ? rest.size() : next;
    entries.push_back({std::string(rest.substr(at + 2, name_end - at - 2)),
                       std::string(rest.substr(name_end + 1, data_end - name_end - 1))});
    at = next == std::string_view::npos ? next : next + 1;
  }
  return entries;
}

void CheckBook(const FormattedBook& book) {
  FUZZ_CHECK(!IsBlank(book.text), "a blank text was read");
  for (std::size_t i = 0; i < book.text.size(); ++i) {
    const char16_t c = book.text[i];
    if (c == u'\r') FUZZ_CHECK(i + 1 < book.text.size() && book.text[i + 1] == u'\n', "a CR alone at %zu", i);
    if (c == u'\n') FUZZ_CHECK(i > 0 && book.text[i - 1] == u'\r', "an LF alone at %zu", i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      FUZZ_CHECK(i + 1 < book.text.size() && book.text[i + 1] >= 0xDC00 && book.text[i + 1] <= 0xDFFF,
                 "a lone surrogate at %zu", i);
      ++i;
    } else {
      FUZZ_CHECK(!(c >= 0xDC00 && c <= 0xDFFF), "a lone surrogate at %zu", i);
    }
  }
  for (std::size_t i = 0; i < book.headings.size(); ++i) {
    const Heading& h = book.headings[i];
    FUZZ_CHECK(h.line_start == h.title_start, "heading %zu: line %zu, title %zu", i, h.line_start, h.title_start);
    FUZZ_CHECK(h.line_start < book.text.size(), "heading %zu at %zu of %zu", i, h.line_start, book.text.size());
    if (i > 0) FUZZ_CHECK(h.line_start > book.headings[i - 1].line_start, "heading %zu not after the one before", i);
  }
}

// Every problem but kNone and kTooLarge (no input here is that large) may be met.
bool Refusable(FormatProblem problem) { return problem != FormatProblem::kNone && problem != FormatProblem::kTooLarge; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int mode = data[0] % 3;
  if (mode == 2) {
    FormatResult<FormattedBook> page = ReadHtml(rest, "page.html");
    if (page.ok()) {
      CheckBook(page.value());
    } else {
      FUZZ_CHECK(Refusable(page.problem()), "%s", page.status().ToString().c_str());
    }
    return 0;
  }
  const std::string archive = mode == 0 ? std::string(rest) : fuzz::RawZip(Entries(rest));
  FormatResult<FormattedBook> one = ReadEpub(archive, "book.epub", 1);
  FormatResult<FormattedBook> three = ReadEpub(archive, "book.epub", 3);
  FUZZ_CHECK(one.ok() == three.ok(), "one thread: %s; three: %s", one.status().ToString().c_str(),
             three.status().ToString().c_str());
  if (!one.ok()) {
    FUZZ_CHECK(Refusable(one.problem()), "%s", one.status().ToString().c_str());
    FUZZ_CHECK(one.status().path() == "book.epub", "the status names %s", one.status().path().c_str());
    FUZZ_CHECK(one.status().ToString() == three.status().ToString(), "threads refuse otherwise");
    return 0;
  }
  CheckBook(one.value());
  FUZZ_CHECK(one.value().text == three.value().text, "threads read another text");
  FUZZ_CHECK(one.value().headings.size() == three.value().headings.size(), "threads find other chapters");
  for (std::size_t i = 0; i < one.value().headings.size(); ++i) {
    FUZZ_CHECK(one.value().headings[i].line_start == three.value().headings[i].line_start &&
                   one.value().headings[i].title == three.value().headings[i].title,
               "threads differ at chapter %zu", i);
  }
  return 0;
}
