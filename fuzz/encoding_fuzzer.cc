// Arbitrary bytes as a book in each encoding, `auto` (and so the charset detector) included: a book is decoded
// cleanly in the encoding it reports or refused with what was tried, each attempt failing where decoding that
// encoding fails; and code page 936 decodes exactly as ICU's own table wherever no four-byte GB18030 sequence is.
#include <unicode/ucnv.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "text/book.h"
#include "text/encoding.h"

using namespace shuxia;

namespace {

// The list that the first input byte picks the asked encoding from. kAuto is included so the
// detector's path is exercised, and the per-encoding loop below skips it.
constexpr Encoding kEncodings[] = {Encoding::kAuto,    Encoding::kGbk,     Encoding::kGb18030, Encoding::kUtf8,
                                   Encoding::kUtf16Le, Encoding::kUtf16Be, Encoding::kBig5};

// Code page 936 by ICU's table alone, bad bytes as ICU substitutes them.
std::u16string Plain936(const std::string& bytes) {
  // The output buffer gets one unit per input byte. If ICU needed more, it would set an error
  // code, and the check after the call would fail rather than the text being cut short silently.
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open("windows-936-2000", &err);
  FUZZ_CHECK(U_SUCCESS(err), "no code page 936");
  std::u16string text(bytes.size(), u'\0');
  char16_t* out = text.data();
  const char* in = bytes.data();
  // Flush is true because the input ends here, so a sequence cut off at the end is substituted
  // rather than held back.
  ucnv_toUnicode(conv, &out, text.data() + text.size(), &in, bytes.data() + bytes.size(), nullptr, true, &err);
  ucnv_close(conv);
  FUZZ_CHECK(U_SUCCESS(err), "ICU failed");
  // `out` was advanced past the last unit written, so this trims the buffer to the decoded text.
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

// Looks for a lead byte, digit, lead byte, digit: the shape of a GB18030 four-byte sequence, such
// as 81 30 81 30. The comparison with ICU's 936 table is made only when no such run appears.
bool HoldsFourByteShape(const std::string& b) {
  auto lead = [](char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i + 3 < b.size(); ++i) {
    if (lead(b[i]) && digit(b[i + 1]) && lead(b[i + 2]) && digit(b[i + 3])) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // For example, a first byte of 9 gives 9 % 7 = 2, which is kGb18030. The remaining bytes are the
  // book.
  const Encoding asked = kEncodings[data[0] % std::size(kEncodings)];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  for (Encoding e : kEncodings) {
    if (e == Encoding::kAuto) continue;
    const Decoded d = DecodeBytes(bytes, e);
    FUZZ_CHECK(!d.bad_at || *d.bad_at < bytes.size(), "%s: bad byte past the end", EncodingName(e).data());
    // Bad bytes still decode to units, so text is empty exactly when the input is.
    FUZZ_CHECK(bytes.empty() == d.text.empty(), "%s: %zu units from %zu bytes", EncodingName(e).data(), d.text.size(),
               bytes.size());
    if (e == Encoding::kUtf8) FUZZ_CHECK(CheckUtf8(bytes).bad_at == d.bad_at, "UTF-8 check and decoding disagree");
  }
  if (!HoldsFourByteShape(bytes)) {
    FUZZ_CHECK(DecodeBytes(bytes, Encoding::kGbk).text == Plain936(bytes), "936 text changed");
  }

  const Book book = DecodeBook(bytes, asked, "b");
  switch (book.status.kind()) {
    case ErrorKind::kNone: {
      FUZZ_CHECK(book.encoding != Encoding::kAuto, "decoded in no encoding");
      if (asked != Encoding::kAuto) FUZZ_CHECK(book.encoding == asked, "asked for one encoding, got another");
      const Decoded d = DecodeBytes(bytes, book.encoding);
      // GBK is the only encoding a book may be accepted in while its decoding is not clean.
      if (book.encoding != Encoding::kGbk) FUZZ_CHECK(d.clean(), "decoded although not clean");
      std::u16string text = d.text;
      // A leading U+FEFF is a byte-order mark that the loader drops, except when GBK was asked
      // for.
      if (asked != Encoding::kGbk && !text.empty() && text[0] == u'\uFEFF') text.erase(0, 1);  // a mark
      FUZZ_CHECK(text == book.text, "the book's text is not its encoding's");
      FUZZ_CHECK(!IsBlank(book.text), "a blank book");
      break;
    }
    case ErrorKind::kUndecodable:
      FUZZ_CHECK(asked != Encoding::kGbk, "the window's rule refused as undecodable");
      FUZZ_CHECK(!book.tried.empty(), "nothing tried");
      // Each recorded attempt must fail at the same byte as a fresh decode does.
      for (const DecodeAttempt& t : book.tried) {
        FUZZ_CHECK(DecodeBytes(bytes, t.encoding).bad_at == t.bad_at, "%s fails elsewhere",
                   EncodingName(t.encoding).data());
      }
      break;
    // Only the GBK (window's) rule refuses a book as not ANSI.
    case ErrorKind::kWrongEncoding: FUZZ_CHECK(asked == Encoding::kGbk, "refused as not ANSI in another encoding"); break;
    case ErrorKind::kEmpty: break;
    default: FUZZ_CHECK(false, "%s", book.status.ToString().c_str());
  }
  FUZZ_CHECK(book.status.ok() || book.text.empty(), "a refused book has text");
  return 0;
}
