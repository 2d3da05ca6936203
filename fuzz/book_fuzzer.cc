// Arbitrary bytes as a book, by the window's rule: the loader, the code-page layer and the part text writer agree
// on every length, and nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "text/book.h"
#include "text/code_page.h"
#include "text/encoding.h"
#include "packaging/part_text.h"

using namespace shuxia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first eight bytes choose the slice; the rest is the book.
  std::int32_t s = 0, e = 0;
  if (size >= 8) {
    for (int i = 0; i < 4; ++i) s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) << 8 | data[i]);
    for (int i = 4; i < 8; ++i) e = static_cast<std::int32_t>(static_cast<std::uint32_t>(e) << 8 | data[i]);
    data += 8;
    size -= 8;
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  fuzz::MemoryEnv env;
  env.files["book.txt"] = bytes;
  Book book = InputFileText("book.txt", env);
  bool non_ascii = false;
  for (std::size_t i = 0; i < size; ++i) non_ascii = non_ascii || data[i] >= 0x80;
  // Unicode, marked or not, and anything with a NUL is no code page 936 text.
  const bool not_ansi = HasUtf8Bom(bytes) || HasUtf16Bom(bytes) || bytes.find('\0') != std::string::npos ||
                        (non_ascii && IsWellFormedUtf8(bytes));
  const bool blank = !not_ansi && IsBlank(AnsiBytesToText(bytes));
  const bool marked = not_ansi || blank;  // refused
  FUZZ_CHECK(not_ansi == (book.status.kind() == ErrorKind::kWrongEncoding), "not ANSI %d, status %s", not_ansi,
             book.status.ToString().c_str());
  FUZZ_CHECK(blank == (book.status.kind() == ErrorKind::kEmpty), "blank %d, status %s", blank,
             book.status.ToString().c_str());
  if (marked) {
    FUZZ_CHECK(book.text.empty(), "a refused book has text");
  } else {
    FUZZ_CHECK(book.status.ok(), "%s", book.status.ToString().c_str());
    FUZZ_CHECK(book.size_in_bytes == size, "size %llu for %zu bytes",
               static_cast<unsigned long long>(book.size_in_bytes), size);
    const std::u16string text = AnsiBytesToText(bytes);
    FUZZ_CHECK(text == book.text, "the loader and the code-page layer disagree");
    // Each character takes one, two or (GB18030's four-byte sequences, one or two units) four bytes.
    FUZZ_CHECK(text.size() <= size && 4 * text.size() >= size, "%zu characters from %zu bytes", text.size(), size);
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] >= 0x80) break;
      FUZZ_CHECK(text[i] == data[i], "ASCII byte %zu changed", i);
    }
  }

  // The part text writer writes exactly the slice, two bytes a character, behind its mark and before CR LF.
  Status written = CSV2UNICODE("book.txt", "1", s, e, env);
  FUZZ_CHECK(written.ok() == !marked, "%s", written.ToString().c_str());
  if (!marked) {
    const std::u16string_view slice = SliceText(book.text, s, e);
    const std::string& part = env.files["1"];
    FUZZ_CHECK(part == PartTextBytes(slice), "the written part text differs");
    FUZZ_CHECK(part.size() == 2 * slice.size() + 6, "%zu bytes for %zu characters", part.size(), slice.size());
    if (s == 0 && e == 0) FUZZ_CHECK(slice.size() == book.text.size(), "whole text cut");
    if (e > 0 && s >= 1 && s <= static_cast<std::int64_t>(book.text.size())) {
      FUZZ_CHECK(slice.size() == std::min<std::size_t>(static_cast<std::size_t>(e),
                                                       book.text.size() - static_cast<std::size_t>(s) + 1),
                 "slice (%d, %d) of %zu has %zu characters", s, e, book.text.size(), slice.size());
    }
    std::u16string back;
    for (std::size_t i = 2; i + 1 < part.size() - 4; i += 2) {
      back.push_back(
          static_cast<char16_t>(static_cast<std::uint8_t>(part[i]) | static_cast<std::uint8_t>(part[i + 1]) << 8));
    }
    FUZZ_CHECK(back == slice, "the part text does not read back");
  } else {
    FUZZ_CHECK(env.files.count("1") == 0, "a refused book wrote a part text");
  }
  return 0;
}
