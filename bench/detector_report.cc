// detector_report FILE...: for each book, what ICU's charset detector makes of it (its best match, and the
// confidences of GB18030 and Big5) and the encoding the loader's `auto` chooses, as one tab-separated line.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "text/book.h"
#include "text/charset_detector.h"

int main(int argc, char** argv) {
  std::cout << "file\tbytes\tcharacters\tbest\tGB18030\tBig5\tauto\n";
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot read\n";
      status = 1;
      continue;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto matches = shuxia::DetectCharsets(bytes);
    int gb18030 = 0, big5 = 0;
    for (const auto& m : matches) {
      if (m.name == "GB18030" && gb18030 == 0) gb18030 = m.confidence;
      if (m.name == "Big5" && big5 == 0) big5 = m.confidence;
    }
    const shuxia::Book book = shuxia::DecodeBook(bytes, shuxia::Encoding::kAuto);
    std::cout << argv[i] << '\t' << bytes.size() << '\t' << book.text.size() << '\t'
              << (matches.empty() ? "-" : matches.front().name + " " + std::to_string(matches.front().confidence))
              << '\t' << gb18030 << '\t' << big5 << '\t'
              << (book.status.ok() ? std::string(shuxia::EncodingName(book.encoding)) : book.status.ToString())
              << '\n';
  }
  return status;
}
