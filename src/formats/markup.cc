#include "formats/markup.h"

#include <libxml/HTMLparser.h>
#include <libxml/entities.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "formats/libxml.h"

namespace shuxia {
namespace {

// What an element does to the text.
enum class Kind {
  kInline,   // its content flows on
  kBlock,    // its content stands on lines of its own
  kHeading,  // a block whose text is a heading (h1 … h6)
  kSkip,     // nothing of it is text: scripts, styles, the head, ruby annotations, media, hidden elements
  kBreak,    // <br>
  kImage,    // its alt text
  kCell,     // a table cell
  kPre,      // preformatted: a block whose blanks and line breaks stay
};

struct NamedKind {
  std::string_view name;
  Kind kind;
};

constexpr std::array<NamedKind, 67> kKinds = {{
    {"address", Kind::kBlock}, {"article", Kind::kBlock}, {"aside", Kind::kBlock},    {"blockquote", Kind::kBlock},
    {"body", Kind::kBlock},    {"caption", Kind::kBlock}, {"center", Kind::kBlock},   {"dd", Kind::kBlock},
    {"details", Kind::kBlock}, {"dialog", Kind::kBlock},  {"dir", Kind::kBlock},      {"div", Kind::kBlock},
    {"dl", Kind::kBlock},      {"dt", Kind::kBlock},      {"fieldset", Kind::kBlock}, {"figcaption", Kind::kBlock},
    {"figure", Kind::kBlock},  {"footer", Kind::kBlock},  {"form", Kind::kBlock},     {"header", Kind::kBlock},
    {"hgroup", Kind::kBlock},  {"hr", Kind::kBlock},      {"html", Kind::kBlock},     {"legend", Kind::kBlock},
    {"li", Kind::kBlock},      {"main", Kind::kBlock},    {"menu", Kind::kBlock},     {"nav", Kind::kBlock},
    {"ol", Kind::kBlock},      {"p", Kind::kBlock},       {"section", Kind::kBlock},  {"summary", Kind::kBlock},
    {"table", Kind::kBlock},   {"tbody", Kind::kBlock},   {"tfoot", Kind::kBlock},    {"thead", Kind::kBlock},
    {"tr", Kind::kBlock},      {"ul", Kind::kBlock},      {"h1", Kind::kHeading},     {"h2", Kind::kHeading},
    {"h3", Kind::kHeading},    {"h4", Kind::kHeading},    {"h5", Kind::kHeading},     {"h6", Kind::kHeading},
    {"head", Kind::kSkip},     {"script", Kind::kSkip},   {"style", Kind::kSkip},     {"template", Kind::kSkip},
    {"rt", Kind::kSkip},       {"rp", Kind::kSkip},       {"rtc", Kind::kSkip},       {"svg", Kind::kSkip},
    {"math", Kind::kSkip},     {"video", Kind::kSkip},    {"audio", Kind::kSkip},     {"canvas", Kind::kSkip},
    {"iframe", Kind::kSkip},   {"object", Kind::kSkip},   {"embed", Kind::kSkip},     {"select", Kind::kSkip},
    {"title", Kind::kSkip},    {"br", Kind::kBreak},      {"img", Kind::kImage},      {"td", Kind::kCell},
    {"th", Kind::kCell},       {"pre", Kind::kPre},       {"listing", Kind::kPre},
}};

std::string_view Chars(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

struct XmlFree {
  void operator()(xmlChar* s) const { xmlFree(s); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFree>;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The value of the attribute `name` (its local name, or its name with a prefix in a document read as HTML, as in
// "epub:type"); null when there is none. The value is owned by the caller.
XmlString AttributeOf(xmlNodePtr node, std::string_view name) {
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    std::string_view local = Chars(attribute->name);
    if (const std::size_t colon = local.find(':');
        colon != std::string_view::npos && name.find(':') == std::string_view::npos) {
      local = local.substr(colon + 1);
    }
    if (EqualsIgnoringCase(local, name)) {
      return XmlString(xmlNodeListGetString(node->doc, attribute->children, 1));
    }
  }
  return nullptr;
}

bool HasAttribute(xmlNodePtr node, std::string_view name) {
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    if (EqualsIgnoringCase(Chars(attribute->name), name)) return true;
  }
  return false;
}

// Hidden by the `hidden` attribute or by its own style: display:none or visibility:hidden. Style sheets are not
// read: what they hide stays.
bool IsHidden(xmlNodePtr node) {
  if (HasAttribute(node, "hidden")) return true;
  auto style = AttributeOf(node, "style");
  if (!style) return false;
  std::string compact;
  for (char c : Chars(style.get())) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact.push_back(Lower(c));
  }
  return compact.find("display:none") != std::string::npos || compact.find("visibility:hidden") != std::string::npos;
}

Kind KindOf(xmlNodePtr node) {
  const std::string_view name = Chars(node->name);
  Kind kind = Kind::kInline;
  if (name.size() <= 10) {
    std::array<char, 10> lower{};
    std::transform(name.begin(), name.end(), lower.begin(), Lower);
    const std::string_view key(lower.data(), name.size());
    for (const NamedKind& named : kKinds) {
      if (named.name == key) {
        kind = named.kind;
        break;
      }
    }
  }
  if (kind != Kind::kSkip && IsHidden(node)) kind = Kind::kSkip;
  return kind;
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

// Turns the elements under one node into text, in document order, without recursion: a document may nest
// elements as deep as its parser lets it.
class Walker {
 public:
  Walker(LineWriter* writer, const std::unordered_map<std::string, std::vector<std::size_t>>* ids, bool headings)
      : writer_(writer), ids_(ids), want_headings_(headings) {}

  void Walk(xmlNodePtr root) {
    xmlNodePtr node = root;
    for (;;) {
      const bool descend = Enter(node);
      if (descend && node->children) {
        node = node->children;
        continue;
      }
      if (descend) Leave(node);
      while (node != root && !node->next) {
        node = node->parent;
        Leave(node);
      }
      if (node == root) break;
      node = node->next;
    }
  }

  // (index in the request, the writer's anchor) for each wanted id met, in document order.
  std::vector<std::pair<std::size_t, std::size_t>>& found() { return found_; }
  // (the writer's anchor at a heading's start, the end of its text) for each heading element, as they close.
  std::vector<std::pair<std::size_t, std::size_t>>& heading_spans() { return heading_spans_; }

 private:
  // Handles a node on the way in; true when its children are to be walked (and Leave called for it after them).
  bool Enter(xmlNodePtr node) {
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        writer_->Text(Chars(node->content));
        return false;
      case XML_ENTITY_REF_NODE:
        Entity(node);
        return false;
      case XML_ELEMENT_NODE:
        break;
      default:
        return false;
    }
    const Kind kind = KindOf(node);
    if (kind == Kind::kSkip) return false;
    if (ids_ && !ids_->empty()) Anchors(node);
    switch (kind) {
      case Kind::kBlock:
        writer_->EndBlock();
        break;
      case Kind::kHeading:
        writer_->EndBlock();
        if (want_headings_) open_headings_.push_back(writer_->Anchor());
        break;
      case Kind::kBreak:
        writer_->LineBreak();
        return false;
      case Kind::kImage:
        if (auto alt = AttributeOf(node, "alt")) writer_->Text(Chars(alt.get()));
        return false;
      case Kind::kPre:
        writer_->EndBlock();
        writer_->EnterPreformatted();
        break;
      default:
        break;
    }
    return true;
  }

  void Leave(xmlNodePtr node) {
    if (node->type != XML_ELEMENT_NODE) return;
    switch (KindOf(node)) {
      case Kind::kBlock:
        writer_->EndBlock();
        break;
      case Kind::kHeading:
        if (want_headings_ && !open_headings_.empty()) {
          heading_spans_.emplace_back(open_headings_.back(), writer_->text().size());
          open_headings_.pop_back();
        }
        writer_->EndBlock();
        break;
      case Kind::kPre:
        writer_->LeavePreformatted();
        writer_->EndBlock();
        break;
      case Kind::kCell:
        writer_->EndCell();
        break;
      default:
        break;
    }
  }

  // An entity the parser left as a reference: one the document declares as plain text, or one of HTML's.
  void Entity(xmlNodePtr node) {
    xmlEntityPtr entity = xmlGetDocEntity(node->doc, node->name);
    if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY) {
      // Only plain text: an entity made of markup or of other entities could grow without bound.
      const std::string_view content = Chars(entity->content);
      if (content.find_first_of("<&") == std::string_view::npos) writer_->Text(content);
      return;
    }
    if (const htmlEntityDesc* html = htmlEntityLookup(node->name)) writer_->Text(Utf8Of(html->value));
  }

  void Anchors(xmlNodePtr node) {
    for (std::string_view attribute : {"id", "name"}) {
      if (attribute == "name" && !EqualsIgnoringCase(Chars(node->name), "a")) continue;
      auto value = AttributeOf(node, attribute);
      if (!value) continue;
      const auto wanted = ids_->find(std::string(Chars(value.get())));
      if (wanted == ids_->end()) continue;
      const std::size_t anchor = writer_->Anchor();
      for (std::size_t index : wanted->second) found_.emplace_back(index, anchor);
    }
  }

  LineWriter* writer_;
  const std::unordered_map<std::string, std::vector<std::size_t>>* ids_;
  bool want_headings_;
  std::vector<std::size_t> open_headings_;
  std::vector<std::pair<std::size_t, std::size_t>> found_;          // (request index, anchor)
  std::vector<std::pair<std::size_t, std::size_t>> heading_spans_;  // (anchor, end of its text)
};

// Calls `visit` for every element under `root` in document order, without recursion.
template <typename Visit>
void ForEachElement(xmlNodePtr root, Visit visit) {
  xmlNodePtr node = root;
  while (node) {
    if (node->type == XML_ELEMENT_NODE) visit(node);
    if (node->children && node->type == XML_ELEMENT_NODE) {
      node = node->children;
      continue;
    }
    while (node != root && !node->next) node = node->parent;
    node = node == root ? nullptr : node->next;
  }
}

std::u16string TextOf(xmlNodePtr node) {
  LineWriter writer;
  Walker walker(&writer, nullptr, false);
  walker.Walk(node);
  return OneLine(writer.Finish());
}

bool HasToken(std::string_view list, std::string_view token) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == token) return true;
    start = end + 1;
  }
  return false;
}

std::vector<MarkupLink> TocLinks(xmlNodePtr root) {
  std::vector<MarkupLink> links;
  bool found = false;
  ForEachElement(root, [&](xmlNodePtr node) {
    if (found || !EqualsIgnoringCase(Chars(node->name), "nav")) return;
    auto type = AttributeOf(node, "type");
    if (!type || !HasToken(Chars(type.get()), "toc")) return;
    found = true;
    ForEachElement(node, [&](xmlNodePtr link) {
      if (!EqualsIgnoringCase(Chars(link->name), "a")) return;
      auto href = AttributeOf(link, "href");
      if (!href || Chars(href.get()).empty()) return;
      links.push_back({TextOf(link), std::string(Chars(href.get()))});
    });
  });
  return links;
}

void Metadata(xmlNodePtr root, MarkupText* text) {
  bool have_title = false, have_author = false;
  ForEachElement(root, [&](xmlNodePtr node) {
    const std::string_view name = Chars(node->name);
    if (!have_title && EqualsIgnoringCase(name, "title")) {
      XmlString content(xmlNodeGetContent(node));
      LineWriter writer;
      writer.Text(Chars(content.get()));
      text->title = OneLine(writer.Finish());
      have_title = !text->title.empty();
    } else if (!have_author && EqualsIgnoringCase(name, "meta")) {
      auto meta_name = AttributeOf(node, "name");
      if (!meta_name || !EqualsIgnoringCase(Chars(meta_name.get()), "author")) return;
      auto content = AttributeOf(node, "content");
      if (!content) return;
      LineWriter writer;
      writer.Text(Chars(content.get()));
      text->author = OneLine(writer.Finish());
      have_author = !text->author.empty();
    }
  });
}

}  // namespace

std::u16string OneLine(std::u16string_view text) {
  std::u16string line;
  bool blank = false;
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') {
      blank = !line.empty();
      continue;
    }
    if (blank) line.push_back(u' ');
    blank = false;
    line.push_back(c);
  }
  return line;
}

FormatResult<MarkupText> ReadMarkup(std::string_view utf8, const MarkupRequest& request, std::string_view document,
                                    const std::filesystem::path& book) {
  if (utf8.size() > INT_MAX) {
    return Refuse(FormatProblem::kOversized, book, std::string(document) + ": larger than 2 GiB");
  }
  PrepareLibxml();
  const int size = static_cast<int>(utf8.size());
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(nullptr, xmlFreeDoc);
  std::string error;
  if (request.xml_first) {
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (context) {
      doc.reset(xmlCtxtReadMemory(context.get(), utf8.data(), size, nullptr, "UTF-8", kXmlOptions | XML_PARSE_COMPACT));
      error = ParseErrorOf(context.get());
    }
  }
  if (!doc) {
    // The forgiving parser: what browsers make of tag soup, HTML's entities included.
    std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> context(htmlNewParserCtxt(), htmlFreeParserCtxt);
    if (context) {
      doc.reset(htmlCtxtReadMemory(context.get(), utf8.data(), size, nullptr, "UTF-8",
                                   HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                       HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT));
      // The parser stops early only where it must give up (elements nested past its bound of 256, memory):
      // the text after that point would be lost without a word.
      if (doc && context->instate == XML_PARSER_EOF) {
        doc.reset();
        error = ParseErrorOf(context.get());
      } else if (error.empty()) {
        error = ParseErrorOf(context.get());
      }
    }
  }
  xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root) {
    return Refuse(FormatProblem::kBrokenDocument, book,
                  std::string(document) + ": not well-formed, and nothing could be recovered" +
                      (error.empty() ? "" : " (" + error + ")"));
  }

  std::unordered_map<std::string, std::vector<std::size_t>> ids;
  for (std::size_t i = 0; i < request.anchors.size(); ++i) ids[request.anchors[i]].push_back(i);
  LineWriter writer;
  // Chinese text takes three bytes of UTF-8 to a unit of UTF-16, ASCII one; markup takes bytes and no text.
  writer.Reserve(utf8.size() / 2);
  Walker walker(&writer, &ids, request.headings);
  walker.Walk(root);

  MarkupText result;
  result.anchors.assign(request.anchors.size(), kNoPosition);
  std::vector<std::pair<std::size_t, std::size_t>> spans = std::move(walker.heading_spans());
  result.text = writer.Finish();
  for (const auto& [index, anchor] : walker.found()) {
    if (result.anchors[index] == kNoPosition) result.anchors[index] = writer.Position(anchor);
  }
  for (const auto& [anchor, end] : spans) {
    const std::size_t start = writer.Position(anchor);
    if (start >= end) continue;  // a heading without text
    result.headings.push_back({start, OneLine(std::u16string_view(result.text).substr(start, end - start))});
  }
  std::sort(result.headings.begin(), result.headings.end(),
            [](const MarkupHeading& a, const MarkupHeading& b) { return a.position < b.position; });
  if (request.toc) result.toc = TocLinks(root);
  if (request.metadata) Metadata(root, &result);
  return result;
}

}  // namespace shuxia
