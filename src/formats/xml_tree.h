// The small XML documents that describe an EPUB (its container, package, NCX table of contents, encryption) as a
// plain tree: read with a forgiving parser, so that the damage readers overlook is overlooked here too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/format_result.h"

namespace shuxia {

struct XmlElement {
  std::string name;                                             // the local name, without a prefix
  std::vector<std::pair<std::string, std::string>> attributes;  // by local name, in document order
  std::vector<XmlElement> children;
  std::string text;  // the text of the element and of all elements inside it, in order (UTF-8)

  // The value of the first attribute of this local name; empty when there is none.
  std::string Attribute(std::string_view local_name) const;
  // The first child element of this local name, or null.
  const XmlElement* Child(std::string_view local_name) const;
};

// Parses `utf8` (an XML document as UTF-8: any declaration of another encoding is ignored) into its root element.
// Never loads a DTD or an external entity. Fails with kBrokenDocument, the reason naming `document` and the
// parser's complaint, when even the forgiving parse finds no root element.
FormatResult<XmlElement> ParseXmlTree(std::string_view utf8, std::string_view document,
                                      const std::filesystem::path& book);

}  // namespace shuxia
