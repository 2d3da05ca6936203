/*
 * Gives the web address as UTF-8, converted once on first call and kept.
 */
#include "make/about.h"

#include <string>

#include "base/utf.h"
#include "packaging/volume_files.h"

namespace shuxia {

std::string_view WebAddress() {
  static const std::string address = TextToUtf8(kWebAddress);
  return address;
}

}  // namespace shuxia
