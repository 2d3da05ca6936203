/*
 * Turns a 1-based span of a book's text into the part text file: SliceText picks the characters,
 * PartTextBytes frames them as UTF-16LE, and CSV2UNICODE loads a book and writes the result.
 */
#include "packaging/part_text.h"

#include <algorithm>

#include "text/book.h"

namespace shuxia {

std::u16string_view SliceText(std::u16string_view text, std::int64_t s, std::int64_t e) {
  if (s == 0 && e == 0) return text;
  std::int64_t start = std::max<std::int64_t>(s, 1);
  auto n = static_cast<std::int64_t>(text.size());
  if (start > n || e <= 0) return text.substr(0, 0);
  // Clamps the length to what is left: with 10 characters, s = 8 and e = 5 give min(5, 3) = 3,
  // positions 8 to 10.
  std::int64_t length = std::min(e, n - start + 1);
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

std::string PartTextBytes(std::u16string_view text) {
  std::string bytes;
  // Sized exactly as PartTextSize, because the pointer below writes every byte once and never
  // grows the string.
  bytes.resize(2 * text.size() + 6);
  char* p = bytes.data();
  *p++ = '\xFF';
  *p++ = '\xFE';
  for (char16_t unit : text) {
    *p++ = static_cast<char>(unit & 0xFF);
    *p++ = static_cast<char>(unit >> 8);
  }
  for (char c : {'\r', '\0', '\n', '\0'}) *p++ = c;
  return bytes;
}

Status CSV2UNICODE(const std::filesystem::path& Filename1, const std::filesystem::path& Filename2, std::int32_t s,
                   std::int32_t e, Env& env) {
  Book book = InputFileText(Filename1, env);
  if (!book.status.ok()) return book.status;
  return env.WriteFileAtomically(Filename2, PartTextBytes(SliceText(book.text, s, e)));
}

}  // namespace shuxia
