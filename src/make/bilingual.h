// A message in the two languages the front ends speak: the window shows the Chinese, the command line both.
#pragma once

#include <string>

namespace shuxia {

struct Bilingual {
  std::string zh;  // UTF-8
  std::string en;

  bool empty() const { return zh.empty() && en.empty(); }
};

}  // namespace shuxia
