// Stand-ins for the readers of EPUB books and web pages, for the page's first worker (web/CMakeLists.txt), which reads
// plain-text books only: the page gives EPUB books and web pages to its other worker (books/), whose core has the real
// readers (src/formats) and libxml2. Linked before the core, these take the place of src/formats/epub.cc and html.cc,
// so that neither they nor libxml2 come into this worker. The page never hands this worker such a book, so they are not
// reached.
#include "formats/epub.h"
#include "formats/html.h"

namespace shuxia {
namespace {

FormatRefusal NotHere(const std::filesystem::path& name) {
  return Refuse(FormatProblem::kBrokenDocument, name, "this worker reads plain-text books only");
}

}  // namespace

FormatResult<FormattedBook> ReadEpub(std::string_view, const std::filesystem::path& name, unsigned) {
  return NotHere(name);
}

FormatResult<FormattedBook> ReadHtml(std::string_view, const std::filesystem::path& name, Encoding) {
  return NotHere(name);
}

}  // namespace shuxia
