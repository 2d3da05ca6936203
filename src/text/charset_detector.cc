// ICU's charset detector, the second and last place that calls ICU.
#include "text/charset_detector.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

namespace shuxia {
namespace {

struct DetectorCloser {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

// ICU's recognisers read all the bytes they are given, so the detector is given a sample: 64 KiB hold some 30,000
// Chinese characters, the most that bench/detect.sh shows it judging, and take it a few milliseconds.
constexpr std::size_t kSampleBytes = 64 * 1024;

}  // namespace

std::vector<CharsetMatch> DetectCharsets(std::string_view bytes) {
  std::vector<CharsetMatch> matches;
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&err));
  if (U_FAILURE(err) || !detector) return matches;
  const std::string_view sample = bytes.substr(0, kSampleBytes);
  ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &err);
  int32_t count = 0;
  const UCharsetMatch** found = ucsdet_detectAll(detector.get(), &count, &err);
  if (U_FAILURE(err) || !found) return matches;
  for (int32_t i = 0; i < count; ++i) {
    UErrorCode match_err = U_ZERO_ERROR;
    const char* name = ucsdet_getName(found[i], &match_err);
    const int32_t confidence = ucsdet_getConfidence(found[i], &match_err);
    if (U_SUCCESS(match_err) && name) matches.push_back({name, confidence});
  }
  // ICU lists them best first already; keep that order for equal confidences.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const CharsetMatch& a, const CharsetMatch& b) { return a.confidence > b.confidence; });
  return matches;
}

Encoding ChooseGbkOrBig5(std::string_view bytes) {
  const std::vector<CharsetMatch> matches = DetectCharsets(bytes);
  if (!matches.empty() && matches.front().name == "Big5" && matches.front().confidence >= kBig5Confidence) {
    return Encoding::kBig5;
  }
  return Encoding::kGbk;
}

}  // namespace shuxia
