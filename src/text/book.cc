#include "text/book.h"

#include <algorithm>
#include <utility>

#include "base/byte_size.h"
#include "text/charset_detector.h"
#include "text/code_page.h"

namespace shuxia {
namespace {

bool HoldsNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The reason a book is no code page 936 text, or empty when it may be.
std::string NotAnsiReason(std::string_view bytes) {
  if (HasUtf8Bom(bytes)) return "starts with a UTF-8 byte-order mark";
  if (HasUtf16Bom(bytes)) return "starts with a UTF-16 byte-order mark";
  if (bytes.find('\0') != std::string_view::npos) {
    const Encoding utf16 = Utf16ByNuls(bytes);
    return utf16 != Encoding::kAuto && DecodeBytes(bytes, utf16).clean() ? "UTF-16 text" : "holds NUL bytes";
  }
  if (HoldsNonAscii(bytes) && IsWellFormedUtf8(bytes)) return "UTF-8 text";
  return {};
}

// The encodings `auto` tries, in order, for bytes without a mark. GBK and Big5 are not both tried: text in one
// often decodes cleanly, as nonsense, in the other, so only the detector's choice is.
std::vector<Encoding> Candidates(std::string_view bytes) {
  std::vector<Encoding> candidates;
  const bool has_nul = bytes.find('\0') != std::string_view::npos;
  const bool non_ascii = HoldsNonAscii(bytes);
  // Text in GBK or Big5 is almost never valid UTF-8 once it holds a few Chinese characters; ASCII is all three.
  if (!has_nul && non_ascii) candidates.push_back(Encoding::kUtf8);
  if (has_nul) {
    if (Encoding utf16 = Utf16ByNuls(bytes); utf16 != Encoding::kAuto) candidates.push_back(utf16);
  }
  candidates.push_back(non_ascii ? ChooseGbkOrBig5(bytes) : Encoding::kGbk);
  return candidates;
}

// The encoding a mark names, or kAuto when the bytes have none.
Encoding MarkedEncoding(std::string_view bytes) {
  if (HasUtf8Bom(bytes)) return Encoding::kUtf8;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return Encoding::kUtf16Le;
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return Encoding::kUtf16Be;
  return Encoding::kAuto;
}

}  // namespace

std::string TriedReason(const std::vector<DecodeAttempt>& tried) {
  std::string reason = "tried";
  for (std::size_t i = 0; i < tried.size(); ++i) {
    reason += i == 0 ? " " : ", ";
    reason += EncodingName(tried[i].encoding);
    reason += " (bad byte at offset " + std::to_string(tried[i].bad_at) + ")";
  }
  return reason;
}

bool HasUtf8Bom(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF';
}

bool HasUtf16LeBom(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

bool HasUtf16Bom(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

Encoding Utf16ByNuls(std::string_view bytes) {
  // Line breaks first: Chinese text puts NULs on both sides (一 is U+4E00, the ideographic space U+3000), so
  // only the units that are surely ASCII tell the order.
  std::uint64_t breaks_le = 0, breaks_be = 0, nuls_odd = 0, nuls_even = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char b0 = bytes[i], b1 = bytes[i + 1];
    if (b0 == '\0') ++nuls_even;
    if (b1 == '\0') ++nuls_odd;
    if (b1 == '\0' && (b0 == '\n' || b0 == '\r')) ++breaks_le;
    if (b0 == '\0' && (b1 == '\n' || b1 == '\r')) ++breaks_be;
  }
  if (breaks_le != breaks_be) return breaks_le > breaks_be ? Encoding::kUtf16Le : Encoding::kUtf16Be;
  if (nuls_odd != nuls_even) return nuls_odd > nuls_even ? Encoding::kUtf16Le : Encoding::kUtf16Be;
  return Encoding::kAuto;
}

bool IsBlank(std::u16string_view text) {
  // Unicode's white space, and the zero-width no-break space that a byte-order mark decodes to.
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
  });
}

Book DecodeBook(std::string_view bytes, Encoding encoding, const std::filesystem::path& name, unsigned threads) {
  Book book;
  book.size_in_bytes = bytes.size();
  if (bytes.size() >= kMaxBookBytes) {
    book.status = Status::Error(ErrorKind::kTooLarge, name, "file of " + ByteSizeText(kMaxBookBytes) + " or more");
    return book;
  }

  if (encoding == Encoding::kGbk) {
    if (std::string reason = NotAnsiReason(bytes); !reason.empty()) {
      book.status = Status::Error(ErrorKind::kWrongEncoding, name, std::move(reason));
      return book;
    }
    book.text = DecodeBytes(bytes, Encoding::kGbk, threads).text;
    book.text.shrink_to_fit();
  } else {
    std::vector<Encoding> candidates;
    if (encoding != Encoding::kAuto) {
      candidates = {encoding};
    } else if (Encoding marked = MarkedEncoding(bytes); marked != Encoding::kAuto) {
      candidates = {marked};
    } else {
      candidates = Candidates(bytes);
    }
    bool decoded = false;
    for (Encoding candidate : candidates) {
      // Most books that are tried as UTF-8 are not: find that out without decoding the whole book.
      Decoded d = candidate == Encoding::kUtf8 ? CheckUtf8(bytes) : Decoded{};
      if (d.clean()) d = DecodeBytes(bytes, candidate, threads);
      if (!d.clean()) {
        book.tried.push_back({candidate, *d.bad_at});
        continue;
      }
      // A mark is no part of the text.
      if (!d.text.empty() && d.text[0] == u'\uFEFF') d.text.erase(0, 1);
      book.text = std::move(d.text);
      book.encoding = candidate;
      book.tried.clear();
      decoded = true;
      break;
    }
    if (!decoded) {
      book.status = Status::Error(ErrorKind::kUndecodable, name, TriedReason(book.tried));
      return book;
    }
  }

  if (IsBlank(book.text)) {
    book.text.clear();
    book.status = Status::Error(ErrorKind::kEmpty, name, "");
  }
  return book;
}

Book LoadBook(const std::filesystem::path& path, Encoding encoding, Env& env, unsigned threads) {
  std::string bytes;
  Status read = env.ReadFile(path, kMaxBookBytes, &bytes);
  if (!read.ok()) {
    Book book;
    book.status = std::move(read);
    return book;
  }
  return DecodeBook(bytes, encoding, path, threads);
}

Book InputFileText(const std::filesystem::path& strFileName, Env& env) {
  return LoadBook(strFileName, Encoding::kGbk, env);
}

}  // namespace shuxia
