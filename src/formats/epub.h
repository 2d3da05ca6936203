// EPUB books (2 and 3): the package's spine read in order into the book's text, its table of contents (the EPUB 3
// navigation document, else the EPUB 2 NCX) as its chapters at the positions their targets have in that text,
// and its title and author from the package's metadata. Everything is read from memory: nothing is unpacked,
// nothing outside the archive is ever opened.
#pragma once

#include <filesystem>
#include <string_view>

#include "formats/format_result.h"
#include "formats/formatted_book.h"

namespace shuxia {

// Reads the EPUB whose bytes are `bytes`; `name` names it in a status. Documents are parsed on up to `threads`
// threads; the result does not depend on how many. Refuses, the reason naming the document where there is one:
// - kNotEpub: no zip archive, no META-INF/container.xml, a mimetype other than application/epub+zip, a container
//   that names no package document, a package without a manifest;
// - kEncrypted: META-INF/encryption.xml names a document the text or the table of contents is read from (fonts
//   obfuscated as EPUB allows are no obstacle), or the zip encrypts one;
// - kNoSpine: a spine that lists no document;
// - kMissingDocument: the package, or a document of the spine, is not in the archive or the manifest;
// - kOversized, kUnsafeName: as ZipReader says, and for a reference that climbs out of the archive;
// - kBrokenDocument: the package or a document of the spine beyond what a forgiving parser recovers, or damaged
//   in the archive;
// - kUndecodable: a document in no encoding that decodes it cleanly;
// - kEmptyBook: no text, or nothing but blanks.
// A table of contents that is missing or unreadable leaves the book without one; its entries whose target is not
// in the spine are left out, an entry whose target id is missing points at its document's start; entries at one
// position become one, their titles joined by a blank; an entry without a title takes its target's line.
FormatResult<FormattedBook> ReadEpub(std::string_view bytes, const std::filesystem::path& name, unsigned threads = 1);

}  // namespace shuxia
