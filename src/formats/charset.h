// The character encoding of an HTML or XHTML document: what its bytes declare (a byte-order mark, an XML
// declaration, a meta element), and the document decoded to UTF-8 for the markup parser by that declaration or,
// failing it, by telling the encoding from the bytes as a plain-text book's is told.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_result.h"
#include "text/encoding.h"

namespace shuxia {

// A meta element is looked for this far into a document. Further than the 1024 bytes browsers look first: saved
// pages often carry long scripts and styles before it.
inline constexpr std::size_t kCharsetScanBytes = 8192;

// The encoding a charset label names (utf-8, gbk, gb2312, gb18030, big5, utf-16le …, in any case, blanks around
// it ignored), among those a book may come in; nullopt for any other label. GB2312 and its aliases are read as
// GBK, which holds them, as browsers do.
std::optional<Encoding> EncodingFromLabel(std::string_view label);

// The encoding `bytes` declare: a byte-order mark; else the encoding of an XML declaration at the very start;
// else, with `look_for_meta`, the first <meta charset=…> or <meta http-equiv=… content="…charset=…"> in the first
// kCharsetScanBytes. nullopt when there is none, or it names an encoding not among the book encodings.
std::optional<Encoding> DeclaredEncoding(std::string_view bytes, bool look_for_meta);

// A document as UTF-8 and what it was decoded from.
struct DocumentUtf8 {
  std::string utf8;  // no byte-order mark
  Encoding encoding = Encoding::kUtf8;
};

// Decodes a document to UTF-8: in `forced` when it is not kAuto (it must decode cleanly); else in the encoding
// it declares, or `undeclared` (kAuto: told from the bytes) when it declares none; when that does not decode
// cleanly, as told from the bytes (a byte-order mark, UTF-8, UTF-16 by its NULs, GBK or Big5). `name` names the
// document in a status: kUndecodable when nothing tried decodes it cleanly (the reason lists what was tried).
FormatResult<DocumentUtf8> DecodeDocument(std::string_view bytes, Encoding forced, Encoding undeclared,
                                          bool look_for_meta, const std::filesystem::path& name);

}  // namespace shuxia
