/*
 * Parses a small XML document with libxml2 in recover mode and copies its root element into a
 * plain XmlElement tree, so no libxml2 object outlives the call. Copy walks each element's
 * attributes, then its children. It builds each element's text from its own text and CDATA nodes
 * and its child elements' text, in document order. Attribute and Child then search that copy
 * linearly and return the first match.
 */
#include "formats/xml_tree.h"

#include <libxml/tree.h>

#include <memory>

#include "formats/libxml.h"

namespace shuxia {
namespace {

// A null libxml2 string becomes an empty view, so a missing name or value is copied as "".
std::string_view Chars(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// Copies an element and what is inside it. libxml2 nests no deeper than 256 elements in a document it parses
// without XML_PARSE_HUGE, so the recursion is bounded.
void Copy(xmlNodePtr node, XmlElement* element) {
  element->name = Chars(node->name);
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    // The value is joined from the attribute's child nodes into a newly allocated string that is
    // freed right after it is copied.
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    element->attributes.emplace_back(Chars(attribute->name), Chars(value));
    xmlFree(value);
  }
  for (xmlNodePtr child = node->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      element->children.emplace_back();
      Copy(child, &element->children.back());
      // A child's text is complete before it is appended, so <p>a<b>c</b>d</p> gives "acd";
      // comments and processing instructions fall into neither branch and add nothing.
      element->text += element->children.back().text;
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      element->text += Chars(child->content);
    }
  }
}

}  // namespace

std::string XmlElement::Attribute(std::string_view local_name) const {
  for (const auto& [key, value] : attributes) {
    if (key == local_name) return value;
  }
  return {};
}

const XmlElement* XmlElement::Child(std::string_view local_name) const {
  for (const XmlElement& child : children) {
    if (child.name == local_name) return &child;
  }
  return nullptr;
}

FormatResult<XmlElement> ParseXmlTree(std::string_view utf8, std::string_view document,
                                      const std::filesystem::path& book) {
  PrepareLibxml();
  // The context is owned so that it is freed on every return, after ParseErrorOf has read its
  // complaint.
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) return Refuse(FormatProblem::kBrokenDocument, book, std::string(document) + ": out of memory");
  xmlDocPtr doc = xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                                    kXmlOptions | XML_PARSE_RECOVER);
  // The document is owned so that it is freed on both paths, once Copy has taken everything it
  // needs.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owned(doc, xmlFreeDoc);
  // With XML_PARSE_RECOVER a damaged document can still yield a tree, but the parse may also give
  // no document or no root.
  xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
  if (!root) {
    std::string error = ParseErrorOf(context.get());
    return Refuse(FormatProblem::kBrokenDocument, book,
                  std::string(document) + ": not XML" + (error.empty() ? "" : " (" + error + ")"));
  }
  XmlElement element;
  Copy(root, &element);
  return element;
}

}  // namespace shuxia
