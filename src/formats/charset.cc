#include "formats/charset.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf.h"
#include "text/book.h"

namespace shuxia {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The value after `key`, `=` and an optional quote in `tag`, up to a quote, a blank, `;` or `>`.
std::optional<std::string_view> ValueAfter(std::string_view tag, std::string_view lower_tag, std::string_view key) {
  for (std::size_t at = lower_tag.find(key); at != std::string_view::npos; at = lower_tag.find(key, at + 1)) {
    std::size_t i = at + key.size();
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '"' || tag[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '"' && tag[end] != '\'' && tag[end] != ';' &&
           tag[end] != '>' && tag[end] != '/') {
      ++end;
    }
    if (end > i) return tag.substr(i, end - i);
  }
  return std::nullopt;
}

std::optional<Encoding> XmlDeclaration(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return std::nullopt;
  const std::size_t end = bytes.substr(0, 1024).find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = bytes.substr(0, end);
  const std::optional<std::string_view> label = ValueAfter(declaration, LowerCopy(declaration), "encoding");
  return label ? EncodingFromLabel(*label) : std::nullopt;
}

std::optional<Encoding> MetaCharset(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kCharsetScanBytes);
  const std::string lower = LowerCopy(head);
  for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 5)) {
    const std::size_t end = lower.find('>', at);
    const std::size_t length = (end == std::string::npos ? lower.size() : end) - at;
    const std::optional<std::string_view> label =
        ValueAfter(head.substr(at, length), std::string_view(lower).substr(at, length), "charset");
    if (label) return EncodingFromLabel(*label);
  }
  return std::nullopt;
}

std::string_view WithoutUtf8Mark(std::string_view bytes) { return HasUtf8Bom(bytes) ? bytes.substr(3) : bytes; }

// `bytes` decoded in `encoding` when they decode cleanly.
std::optional<DocumentUtf8> DecodeIn(std::string_view bytes, Encoding encoding, std::vector<DecodeAttempt>* tried) {
  if (encoding == Encoding::kUtf8) {
    // Markup needs only well-formed UTF-8: a stray control character is the parser's to judge, not a sign that
    // the document is in another encoding.
    if (IsWellFormedUtf8(bytes)) return DocumentUtf8{std::string(WithoutUtf8Mark(bytes)), Encoding::kUtf8};
    tried->push_back({encoding, CheckUtf8(bytes).bad_at.value_or(0)});
    return std::nullopt;
  }
  Decoded decoded = DecodeBytes(bytes, encoding);
  if (!decoded.clean()) {
    tried->push_back({encoding, *decoded.bad_at});
    return std::nullopt;
  }
  std::u16string_view text = decoded.text;
  if (!text.empty() && text[0] == u'\uFEFF') text.remove_prefix(1);
  return DocumentUtf8{TextToUtf8(text), encoding};
}

}  // namespace

std::optional<Encoding> EncodingFromLabel(std::string_view label) {
  while (!label.empty() && IsSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsSpace(label.back())) label.remove_suffix(1);
  static constexpr std::array<std::pair<std::string_view, Encoding>, 21> kLabels = {{
      {"utf-8", Encoding::kUtf8},      {"utf8", Encoding::kUtf8},        {"unicode-1-1-utf-8", Encoding::kUtf8},
      {"gbk", Encoding::kGbk},         {"gb2312", Encoding::kGbk},       {"gb_2312", Encoding::kGbk},
      {"gb_2312-80", Encoding::kGbk},  {"x-gbk", Encoding::kGbk},        {"cp936", Encoding::kGbk},
      {"windows-936", Encoding::kGbk}, {"chinese", Encoding::kGbk},      {"csgb2312", Encoding::kGbk},
      {"euc-cn", Encoding::kGbk},      {"gb18030", Encoding::kGb18030},  {"big5", Encoding::kBig5},
      {"big5-hkscs", Encoding::kBig5}, {"cn-big5", Encoding::kBig5},     {"x-x-big5", Encoding::kBig5},
      {"csbig5", Encoding::kBig5},     {"utf-16le", Encoding::kUtf16Le}, {"utf-16be", Encoding::kUtf16Be},
  }};
  const std::string lower = LowerCopy(label);
  if (lower == "utf-16") return Encoding::kUtf16Le;  // without a mark, little-endian as Windows writes it
  for (const auto& [name, encoding] : kLabels) {
    if (lower == name) return encoding;
  }
  return std::nullopt;
}

std::optional<Encoding> DeclaredEncoding(std::string_view bytes, bool look_for_meta) {
  if (HasUtf8Bom(bytes)) return Encoding::kUtf8;
  if (bytes.starts_with("\xFF\xFE")) return Encoding::kUtf16Le;
  if (bytes.starts_with("\xFE\xFF")) return Encoding::kUtf16Be;
  if (std::optional<Encoding> xml = XmlDeclaration(bytes)) return xml;
  if (look_for_meta) return MetaCharset(bytes);
  return std::nullopt;
}

FormatResult<DocumentUtf8> DecodeDocument(std::string_view bytes, Encoding forced, Encoding undeclared,
                                          bool look_for_meta, const std::filesystem::path& name) {
  std::vector<DecodeAttempt> tried;
  if (forced != Encoding::kAuto) {
    if (std::optional<DocumentUtf8> document = DecodeIn(bytes, forced, &tried)) return std::move(*document);
    return Refuse(FormatProblem::kUndecodable, name, TriedReason(tried));
  }
  Encoding declared = DeclaredEncoding(bytes, look_for_meta).value_or(undeclared);
  // Chinese text in GBK or Big5 is never well-formed UTF-8, while a page saved again as UTF-8 often keeps the
  // meta element of its first encoding: such bytes are UTF-8 whatever they say.
  if (declared != Encoding::kUtf8 && !HasUtf16Bom(bytes) && IsWellFormedUtf8(bytes) &&
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    declared = Encoding::kUtf8;
  }
  if (declared != Encoding::kAuto) {
    if (std::optional<DocumentUtf8> document = DecodeIn(bytes, declared, &tried)) return std::move(*document);
  }
  // A document that is not in the encoding it declares (Chinese pages often say gb2312 and are Big5, or say
  // nothing and are GBK) is read as a book without a declaration is.
  Book book = DecodeBook(bytes, Encoding::kAuto, name);
  if (book.status.kind() == ErrorKind::kEmpty) return DocumentUtf8{std::string(), Encoding::kUtf8};
  if (!book.status.ok()) {
    tried.insert(tried.end(), book.tried.begin(), book.tried.end());
    return Refuse(FormatProblem::kUndecodable, name, TriedReason(tried));
  }
  return DocumentUtf8{TextToUtf8(book.text), book.encoding};
}

}  // namespace shuxia
