// The text of one HTML or XHTML document by the structure of its elements: a paragraph or other block a line,
// headings on lines of their own, <br> kept, list items and table rows as lines (a row's cells apart by an
// ideographic space), scripts, styles and hidden elements dropped, an image as its alt text, ruby as its base
// text, entities and every Unicode character kept. The line rules themselves are LineWriter's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_result.h"
#include "formats/line_writer.h"

namespace shuxia {

// A text on one line: line breaks and the blanks around them one U+0020, none at either end.
std::u16string OneLine(std::u16string_view text);

struct MarkupRequest {
  // Parse as XML first (XHTML, as in an EPUB), and with the forgiving HTML parser only when the document is not
  // well-formed; false: with the HTML parser at once (an .html file).
  bool xml_first = true;
  std::vector<std::string> anchors;  // ids (or <a name>s) whose positions are wanted
  bool headings = false;             // the h1 … h6 elements
  bool toc = false;                  // the links of <nav epub:type="toc">
  bool metadata = false;             // <title> and <meta name="author">
};

struct MarkupHeading {
  std::size_t position = 0;  // where its text begins in `text`
  std::u16string title;      // its text on one line
};

struct MarkupLink {
  std::u16string title;  // the link's text on one line (empty when it has none)
  std::string href;      // as written
};

struct MarkupText {
  std::u16string text;  // lines end in CR LF; no line break after the last
  // For each of MarkupRequest::anchors, where the text that follows it begins (text.size() when none follows);
  // kNoPosition when the document has no such id.
  std::vector<std::size_t> anchors;
  std::vector<MarkupHeading> headings;  // in document order, those with text
  std::vector<MarkupLink> toc;          // in document order, nested lists flattened
  std::u16string title;                 // <title>, on one line
  std::u16string author;                // <meta name="author" content>
};

// Reads the document `utf8` (UTF-8: any declared encoding is ignored) as `request` asks. No DTD, external entity
// or network address is ever loaded; undeclared HTML entities (&nbsp; …) are read as HTML defines them. Fails
// with kBrokenDocument, the reason naming `document` and the XML parser's complaint, when not even the forgiving
// parser finds an element in it.
FormatResult<MarkupText> ReadMarkup(std::string_view utf8, const MarkupRequest& request, std::string_view document,
                                    const std::filesystem::path& book);

}  // namespace shuxia
