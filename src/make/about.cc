#include "make/about.h"

#include <string>

#include "packaging/volume_files.h"
#include "text/code_page.h"

namespace shuxia {

std::string_view WebAddress() {
  static const std::string address = TextToUtf8(kWebAddress);
  return address;
}

}  // namespace shuxia
