#include "text/book.h"

#include "text/code_page.h"

namespace shuxia {

bool HasUtf8Bom(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF';
}

bool HasUtf16LeBom(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

Book InputFileText(const std::filesystem::path& strFileName, Env& env) {
  Book book;
  std::string gbk_bytes;
  book.status = env.ReadFile(strFileName, kMaxBookBytes, &gbk_bytes);
  if (!book.status.ok()) return book;
  if (HasUtf8Bom(gbk_bytes) || HasUtf16LeBom(gbk_bytes)) {
    book.status = Status::Error(ErrorKind::kByteOrderMark, strFileName, "starts with a byte-order mark");
    return book;
  }
  book.size_in_bytes = gbk_bytes.size();
  book.text = AnsiBytesToText(gbk_bytes);
  return book;
}

}  // namespace shuxia
