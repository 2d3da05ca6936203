// Telling GBK from Big5: both put Chinese characters in two bytes of overlapping ranges, so the bytes alone are
// valid in either and only the characters they make show which was meant. ICU's charset detector judges that by
// how common the characters are in each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace shuxia {

// What the detector makes of some bytes: a charset by ICU's name ("GB18030" for GBK text, "Big5", "UTF-8", …)
// and its confidence, 0 to 100.
struct CharsetMatch {
  std::string name;
  int confidence = 0;
};

// Big5 takes this confidence or more, as the best match, to be chosen over GBK.
inline constexpr int kBig5Confidence = 60;

// Every match the detector finds in `bytes`, best first. It looks at the first 64 KiB only.
std::vector<CharsetMatch> DetectCharsets(std::string_view bytes);

// kBig5 when Big5 is the best match of DetectCharsets with kBig5Confidence or more; kGbk otherwise. For bytes
// that are neither UTF-8 nor UTF-16: GBK is the default, since the books are made on Simplified Chinese systems.
Encoding ChooseGbkOrBig5(std::string_view bytes);

}  // namespace shuxia
