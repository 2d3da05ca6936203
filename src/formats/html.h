// A book that is one HTML or XHTML file: its text by the same rules as an EPUB's documents, its chapters from its
// heading elements, its title and author from <title> and <meta name="author">.
#pragma once

#include <filesystem>
#include <string_view>

#include "formats/format_result.h"
#include "formats/formatted_book.h"
#include "text/encoding.h"

namespace shuxia {

// Reads the HTML file whose bytes are `bytes`; `name` names it in a status and, by its extension, says whether it
// is XHTML (.xhtml: parsed as XML first). Its encoding: `encoding` when that is not kAuto; else its byte-order
// mark, its XML declaration or meta element, or else as told from the bytes as for a plain-text book; a declared
// encoding that does not decode it cleanly is told from the bytes too. Refuses with kUndecodable (the reason lists
// what was tried), kBrokenDocument (nothing recovered), kTooLarge (2 GiB or more) or kEmptyBook (no text).
FormatResult<FormattedBook> ReadHtml(std::string_view bytes, const std::filesystem::path& name,
                                     Encoding encoding = Encoding::kAuto);

}  // namespace shuxia
