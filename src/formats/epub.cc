// Reading an EPUB, in order:
// 1. the archive opened (names that climb out refused), its mimetype and META-INF/container.xml checked, and the
//    package document found and parsed: metadata, manifest (paths resolved against the package's folder), spine;
// 2. META-INF/encryption.xml, when there is one, checked against the documents to be read;
// 3. the table of contents read (navigation document, else NCX) into entries of a document and an id, so that
//    each document's parse knows which ids to place;
// 4. the spine's documents (linear ones first, then those marked linear="no", in spine order) inflated one
//    after another, then decoded and parsed on the threads given, and their texts joined, one after another, on
//    lines of their own;
// 5. each entry placed where its target's text begins, and the entries made headings.
#include "formats/epub.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/byte_size.h"
#include "base/threads.h"
#include "base/utf.h"
#include "formats/charset.h"
#include "formats/markup.h"
#include "formats/xml_tree.h"
#include "formats/zip_reader.h"
#include "text/book.h"

namespace shuxia {
namespace {

constexpr std::string_view kContainer = "META-INF/container.xml";
constexpr std::string_view kEncryption = "META-INF/encryption.xml";
// A chain of manifest fallbacks longer than this is a loop.
constexpr int kMaxFallbacks = 8;

struct Item {
  std::string path;  // inside the archive
  std::string media_type;
  std::string properties;
  std::string fallback;
};

// A document of the spine to be read.
struct SpineDocument {
  std::string path;
  bool html = false;             // text/html: parsed with the HTML parser at once
  std::vector<std::string> ids;  // the targets of the table of contents in it
};

struct TocEntry {
  std::u16string title;
  std::string path;  // the document, resolved
  std::string id;    // empty: the document's start
};

std::string Lower(std::string s) {
  for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool IsRemote(std::string_view href) {
  const std::size_t colon = href.find(':');
  return colon != std::string_view::npos && href.find('/') > colon;  // a scheme: http:, mailto:, data:
}

// The folder part of an archive path, with its slash ("OEBPS/"), or empty.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// `href` (percent-encoded, relative to `folder`) as a path in the archive; nullopt when it climbs out.
std::optional<std::string> Resolve(std::string_view folder, std::string_view href) {
  const std::string decoded = PercentDecoded(href.substr(0, href.find('?')));
  std::vector<std::string_view> parts;
  const std::string joined = decoded.starts_with('/') ? decoded.substr(1) : std::string(folder) + decoded;
  std::string_view rest = joined;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string path;
  for (std::string_view part : parts) path.append(path.empty() ? "" : "/").append(part);
  return path;
}

bool HasNavProperty(std::string_view properties) {
  std::size_t start = 0;
  while (start < properties.size()) {
    std::size_t end = properties.find(' ', start);
    if (end == std::string_view::npos) end = properties.size();
    if (properties.substr(start, end - start) == "nav") return true;
    start = end + 1;
  }
  return false;
}

bool IsHtmlDocument(std::string_view media_type) {
  return media_type == "application/xhtml+xml" || media_type == "text/html" || media_type == "text/x-oeb1-document";
}

// The package's path, from the container.
FormatResult<std::string> PackagePath(ZipReader& zip, const std::filesystem::path& name) {
  if (zip.Has("mimetype")) {
    FormatResult<std::string> mimetype = zip.Read("mimetype");
    if (!mimetype.ok()) return mimetype.refusal();
    std::string_view type = mimetype.value();
    while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' ')) type.remove_suffix(1);
    if (type != "application/epub+zip") {
      return Refuse(FormatProblem::kNotEpub, name,
                    "mimetype is " + std::string(type.substr(0, 64)) + ", not application/epub+zip");
    }
  }
  if (!zip.Has(kContainer)) return Refuse(FormatProblem::kNotEpub, name, "no " + std::string(kContainer));
  FormatResult<std::string> bytes = zip.Read(kContainer);
  if (!bytes.ok()) return bytes.refusal();
  FormatResult<DocumentUtf8> utf8 = DecodeDocument(bytes.value(), Encoding::kAuto, Encoding::kUtf8, false, kContainer);
  if (!utf8.ok())
    return Refuse(FormatProblem::kBrokenDocument, name, std::string(kContainer) + ": " + utf8.status().reason());
  FormatResult<XmlElement> container = ParseXmlTree(utf8.value().utf8, kContainer, name);
  if (!container.ok()) return container.refusal();
  std::string path;
  if (const XmlElement* rootfiles = container.value().Child("rootfiles")) {
    for (const XmlElement& rootfile : rootfiles->children) {
      if (rootfile.name != "rootfile" || rootfile.Attribute("full-path").empty()) continue;
      const std::string type = rootfile.Attribute("media-type");
      if (path.empty() || type == "application/oebps-package+xml") path = rootfile.Attribute("full-path");
      if (type == "application/oebps-package+xml") break;
    }
  }
  if (path.empty())
    return Refuse(FormatProblem::kNotEpub, name, std::string(kContainer) + ": names no package document");
  std::optional<std::string> resolved = Resolve("", path);
  if (!resolved) return Refuse(FormatProblem::kUnsafeName, name, path + ": a name that climbs out of the archive");
  if (!zip.Has(*resolved)) return Refuse(FormatProblem::kMissingDocument, name, *resolved + ": not in the archive");
  return *resolved;
}

// Parses an XML document of the archive into a tree.
FormatResult<XmlElement> ReadTree(ZipReader& zip, const std::string& path, const std::filesystem::path& name) {
  FormatResult<std::string> bytes = zip.Read(path);
  if (!bytes.ok()) return bytes.refusal();
  FormatResult<DocumentUtf8> utf8 = DecodeDocument(bytes.value(), Encoding::kAuto, Encoding::kUtf8, false, path);
  if (!utf8.ok()) return Refuse(FormatProblem::kBrokenDocument, name, path + ": " + utf8.status().reason());
  return ParseXmlTree(utf8.value().utf8, path, name);
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return std::string(s);
}

// Title and author from the package's metadata. EPUB 3 says which title is the main one and which creators are
// authors with <meta refines="#id" property="title-type" / "role">; EPUB 2 says a creator's role with opf:role.
// Creators without a role count as authors; when none is an author, every creator is named.
void ReadMetadata(const XmlElement& metadata, FormattedBook* book) {
  std::map<std::string, std::map<std::string, std::string>> refinements;  // id -> property -> value
  for (const XmlElement& meta : metadata.children) {
    const std::string refines = meta.Attribute("refines");
    if (meta.name == "meta" && refines.starts_with('#')) {
      refinements[refines.substr(1)][meta.Attribute("property")] = Trimmed(meta.text);
    }
  }
  auto refined = [&](const XmlElement& element, const std::string& property) {
    const auto of = refinements.find(element.Attribute("id"));
    if (of == refinements.end()) return std::string();
    const auto value = of->second.find(property);
    return value == of->second.end() ? std::string() : value->second;
  };
  std::u16string first_title;
  std::vector<std::u16string> authors, creators;
  for (const XmlElement& element : metadata.children) {
    const std::u16string value = OneLine(Utf8ToText(element.text));
    if (value.empty()) continue;
    if (element.name == "title") {
      if (first_title.empty()) first_title = value;
      if (book->title.empty() && refined(element, "title-type") == "main") book->title = value;
    } else if (element.name == "creator") {
      std::string role = element.Attribute("role");
      if (role.empty()) role = refined(element, "role");
      creators.push_back(value);
      if (role.empty() || role == "aut") authors.push_back(value);
    }
  }
  if (book->title.empty()) book->title = first_title;
  for (const std::u16string& author : authors.empty() ? creators : authors) {
    if (!book->author.empty()) book->author += u"、";
    book->author += author;
  }
}

// The archive paths META-INF/encryption.xml says are encrypted; nullopt when it cannot be read.
std::optional<std::vector<std::string>> EncryptedPaths(ZipReader& zip, const std::filesystem::path& name) {
  FormatResult<XmlElement> tree = ReadTree(zip, std::string(kEncryption), name);
  if (!tree.ok()) return std::nullopt;
  std::vector<std::string> paths;
  std::vector<const XmlElement*> stack = {&tree.value()};
  while (!stack.empty()) {
    const XmlElement* element = stack.back();
    stack.pop_back();
    if (element->name == "CipherReference") {
      if (std::optional<std::string> path = Resolve("", element->Attribute("URI"))) paths.push_back(*path);
    }
    for (const XmlElement& child : element->children) stack.push_back(&child);
  }
  return paths;
}

// The entries of the EPUB 3 navigation document's table of contents.
std::vector<TocEntry> NavEntries(ZipReader& zip, const std::string& path, const std::filesystem::path& name) {
  std::vector<TocEntry> entries;
  FormatResult<std::string> bytes = zip.Read(path);
  if (!bytes.ok()) return entries;
  FormatResult<DocumentUtf8> utf8 = DecodeDocument(bytes.value(), Encoding::kAuto, Encoding::kUtf8, true, path);
  if (!utf8.ok()) return entries;
  MarkupRequest request;
  request.toc = true;
  FormatResult<MarkupText> nav = ReadMarkup(utf8.value().utf8, request, path, name);
  if (!nav.ok()) return entries;
  const std::string folder = FolderOf(path);
  for (MarkupLink& link : nav.value().toc) {
    const std::size_t hash = link.href.find('#');
    const std::string_view file = std::string_view(link.href).substr(0, hash);
    if (IsRemote(file)) continue;
    std::optional<std::string> target = file.empty() ? path : Resolve(folder, file);
    if (!target) continue;
    entries.push_back({std::move(link.title), *target,
                       hash == std::string::npos ? std::string() : PercentDecoded(link.href.substr(hash + 1))});
  }
  return entries;
}

// The entries of the EPUB 2 NCX, navigation points nested in any depth taken in document order.
std::vector<TocEntry> NcxEntries(ZipReader& zip, const std::string& path, const std::filesystem::path& name) {
  std::vector<TocEntry> entries;
  FormatResult<XmlElement> ncx = ReadTree(zip, path, name);
  if (!ncx.ok()) return entries;
  const XmlElement* map = ncx.value().Child("navMap");
  if (!map) return entries;
  const std::string folder = FolderOf(path);
  // Depth first, in document order: the children of a point come after it, before its next sibling.
  std::vector<const XmlElement*> stack;
  for (auto it = map->children.rbegin(); it != map->children.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const XmlElement* point = stack.back();
    stack.pop_back();
    if (point->name != "navPoint") continue;
    for (auto it = point->children.rbegin(); it != point->children.rend(); ++it) stack.push_back(&*it);
    const XmlElement* content = point->Child("content");
    const std::string src = content ? content->Attribute("src") : std::string();
    const std::size_t hash = src.find('#');
    const std::string_view file = std::string_view(src).substr(0, hash);
    if (file.empty() || IsRemote(file)) continue;
    std::optional<std::string> target = Resolve(folder, file);
    if (!target) continue;
    const XmlElement* label = point->Child("navLabel");
    const XmlElement* text = label ? label->Child("text") : nullptr;
    entries.push_back({text ? OneLine(Utf8ToText(text->text)) : std::u16string(), *target,
                       hash == std::string::npos ? std::string() : PercentDecoded(src.substr(hash + 1))});
  }
  return entries;
}

// A document's text, or why it has none.
struct DocumentResult {
  FormatRefusal refusal;
  MarkupText markup;
  Encoding encoding = Encoding::kUtf8;
};

DocumentResult ReadDocument(std::string_view bytes, const SpineDocument& document, const std::filesystem::path& name) {
  DocumentResult result;
  FormatResult<DocumentUtf8> utf8 = DecodeDocument(bytes, Encoding::kAuto, Encoding::kUtf8, true, name);
  if (!utf8.ok()) {
    result.refusal = Refuse(FormatProblem::kUndecodable, name, document.path + ": " + utf8.status().reason());
    return result;
  }
  result.encoding = utf8.value().encoding;
  MarkupRequest request;
  request.xml_first = !document.html;
  request.anchors = document.ids;
  FormatResult<MarkupText> markup = ReadMarkup(utf8.value().utf8, request, document.path, name);
  if (!markup.ok()) {
    result.refusal = markup.refusal();
    return result;
  }
  result.markup = std::move(markup.value());
  return result;
}

}  // namespace

FormatResult<FormattedBook> ReadEpub(std::string_view bytes, const std::filesystem::path& name, unsigned threads) {
  if (bytes.size() >= kMaxBookBytes)
    return Refuse(FormatProblem::kTooLarge, name, "file of " + ByteSizeText(kMaxBookBytes) + " or more");
  FormatResult<ZipReader> opened = ZipReader::Open(bytes, name);
  if (!opened.ok()) return opened.refusal();
  ZipReader& zip = opened.value();

  // 1. The package.
  FormatResult<std::string> package_path = PackagePath(zip, name);
  if (!package_path.ok()) return package_path.refusal();
  FormatResult<XmlElement> package = ReadTree(zip, package_path.value(), name);
  if (!package.ok()) return package.refusal();
  const std::string folder = FolderOf(package_path.value());
  const XmlElement* manifest = package.value().Child("manifest");
  if (!manifest) return Refuse(FormatProblem::kNotEpub, name, package_path.value() + ": no manifest");
  std::map<std::string, Item> items;
  for (const XmlElement& element : manifest->children) {
    if (element.name != "item") continue;
    const std::string href = element.Attribute("href");
    if (IsRemote(href)) continue;
    std::optional<std::string> path = Resolve(folder, href);
    if (!path) return Refuse(FormatProblem::kUnsafeName, name, href + ": a reference that climbs out of the archive");
    items.emplace(element.Attribute("id"), Item{*path, Lower(Trimmed(element.Attribute("media-type"))),
                                                element.Attribute("properties"), element.Attribute("fallback")});
  }
  FormattedBook book;
  if (const XmlElement* metadata = package.value().Child("metadata")) ReadMetadata(*metadata, &book);

  // The spine: linear documents first, then the others, each document once.
  const XmlElement* spine = package.value().Child("spine");
  std::vector<SpineDocument> documents;
  std::vector<SpineDocument> aside;             // linear="no"
  std::map<std::string, std::size_t> index_of;  // path -> index in documents, once they are in order
  bool any_itemref = false;
  static const std::vector<XmlElement> kNone;
  for (const XmlElement& itemref : spine ? spine->children : kNone) {
    if (itemref.name != "itemref") continue;
    any_itemref = true;
    const std::string idref = itemref.Attribute("idref");
    auto item = items.find(idref);
    if (item == items.end()) {
      return Refuse(FormatProblem::kMissingDocument, name, "the spine names " + idref + ", which the manifest lacks");
    }
    // A document in another format names the one to read in its place.
    for (int hops = 0; !IsHtmlDocument(item->second.media_type) && hops < kMaxFallbacks; ++hops) {
      auto fallback = items.find(item->second.fallback);
      if (fallback == items.end()) break;
      item = fallback;
    }
    if (!IsHtmlDocument(item->second.media_type)) continue;  // an image or another page without text
    if (!zip.Has(item->second.path)) {
      return Refuse(FormatProblem::kMissingDocument, name, item->second.path + ": in the spine, not in the archive");
    }
    SpineDocument document{item->second.path, item->second.media_type == "text/html", {}};
    (itemref.Attribute("linear") == "no" ? aside : documents).push_back(std::move(document));
  }
  if (!any_itemref)
    return Refuse(FormatProblem::kNoSpine, name, package_path.value() + ": the spine lists no document");
  documents.insert(documents.end(), std::make_move_iterator(aside.begin()), std::make_move_iterator(aside.end()));
  std::vector<SpineDocument> unique;
  for (SpineDocument& document : documents) {
    if (index_of.emplace(document.path, unique.size()).second) unique.push_back(std::move(document));
  }
  documents = std::move(unique);

  // 2. Encryption: a book whose text or contents are encrypted cannot be read; obfuscated fonts do not matter.
  std::string toc_path, ncx_path;
  for (const auto& [id, item] : items) {
    if (toc_path.empty() && HasNavProperty(item.properties)) toc_path = item.path;
  }
  if (spine) {
    if (auto ncx = items.find(spine->Attribute("toc")); ncx != items.end()) ncx_path = ncx->second.path;
  }
  if (ncx_path.empty()) {
    for (const auto& [id, item] : items) {
      if (item.media_type == "application/x-dtbncx+xml") ncx_path = item.path;
    }
  }
  if (zip.Has(kEncryption)) {
    std::optional<std::vector<std::string>> encrypted = EncryptedPaths(zip, name);
    if (!encrypted) return Refuse(FormatProblem::kEncrypted, name, std::string(kEncryption) + " cannot be read");
    for (const std::string& path : *encrypted) {
      if (index_of.count(path) || path == toc_path || path == ncx_path || path == package_path.value()) {
        return Refuse(FormatProblem::kEncrypted, name, path + ": encrypted (" + std::string(kEncryption) + ")");
      }
    }
  }

  // 3. The table of contents.
  std::vector<TocEntry> toc;
  if (!toc_path.empty() && zip.Has(toc_path)) toc = NavEntries(zip, toc_path, name);
  if (toc.empty() && !ncx_path.empty() && zip.Has(ncx_path)) toc = NcxEntries(zip, ncx_path, name);
  std::vector<std::pair<std::size_t, std::size_t>> targets(toc.size(), {0, kNoPosition});  // (document, anchor)
  for (std::size_t i = 0; i < toc.size(); ++i) {
    const auto document = index_of.find(toc[i].path);
    if (document == index_of.end()) continue;
    targets[i].first = document->second;
    if (!toc[i].id.empty()) {
      std::vector<std::string>& ids = documents[document->second].ids;
      targets[i].second = ids.size();
      ids.push_back(toc[i].id);
    }
  }

  // 4. The documents: inflated here (the archive is read on one thread), parsed on every thread given.
  std::vector<std::string> contents(documents.size());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    FormatResult<std::string> read = zip.Read(documents[i].path);
    if (!read.ok()) return read.refusal();
    contents[i] = std::move(read.value());
  }
  std::vector<DocumentResult> results(documents.size());
  std::atomic<std::size_t> next{0};
  const unsigned shares = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(documents.size())));
  OnThreads(shares, [&](unsigned) {
    for (std::size_t i = next++; i < documents.size(); i = next++) {
      results[i] = ReadDocument(contents[i], documents[i], name);
      std::string().swap(contents[i]);
    }
  });
  std::vector<std::size_t> starts(documents.size() + 1);  // where each document's text begins in the book's
  std::vector<std::size_t> lengths(documents.size());
  bool first_text = true;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (results[i].refusal.problem != FormatProblem::kNone) return results[i].refusal;
    std::u16string& text = results[i].markup.text;
    if (!text.empty() && !book.text.empty() && !book.text.ends_with(u'\n')) book.text += u"\r\n";
    if (!text.empty() && first_text) {
      book.encoding = results[i].encoding;
      first_text = false;
    }
    starts[i] = book.text.size();
    lengths[i] = text.size();
    book.text += text;
    std::u16string().swap(text);
  }
  if (IsBlank(book.text)) return Refuse(FormatProblem::kEmpty, name, "");

  // 5. The chapters. A document without text, and an anchor with no text after it in its document, stand where
  // the next text begins.
  std::vector<std::size_t> next_text(documents.size() + 1, book.text.size());
  for (std::size_t i = documents.size(); i-- > 0;) {
    next_text[i] = lengths[i] > 0 ? starts[i] : next_text[i + 1];
  }
  std::vector<NamedChapter> chapters;
  for (std::size_t i = 0; i < toc.size(); ++i) {
    if (!index_of.count(toc[i].path)) continue;
    const auto [document, anchor] = targets[i];
    std::size_t position = next_text[document];
    if (anchor != kNoPosition) {
      const std::size_t at = results[document].markup.anchors[anchor];
      if (at != kNoPosition) position = at < lengths[document] ? starts[document] + at : next_text[document + 1];
    }
    chapters.push_back({position, std::move(toc[i].title)});
  }
  book.headings = NamedHeadings(std::move(chapters), book.text);
  return book;
}

}  // namespace shuxia
