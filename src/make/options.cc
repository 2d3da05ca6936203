#include "make/options.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/convert.h"

namespace shuxia {
namespace {

const Bilingual kBadLevelText = {"压缩级别须为 1 到 12", "the compression level must be 1 to 12"};
const Bilingual kBadCharactersText = {"每卷字数须为 1000 到 10000000",
                                      "characters per volume must be 1000 to 10000000"};
const Bilingual kJarLimitTooLarge = {"JAR 大小的限制须小于 4 GiB", "the jar size limit must be under 4 GiB"};

// "12、13、15、16、24 或 32" and "12, 13, 15, 16, 24 or 32".
Bilingual FontSizeList() {
  Bilingual list;
  for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
    const std::string px = std::to_string(kFontSizes[i]);
    const bool last = i + 1 == kFontSizes.size();
    list.zh += (i == 0 ? "" : last ? " 或 " : "、") + px;
    list.en += (i == 0 ? "" : last ? " or " : ", ") + px;
  }
  return list;
}

// "s2t, t2s, …"
std::string ConversionList() {
  std::string list;
  for (std::string_view name : KnownConversions()) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

}  // namespace

std::span<const std::string_view> KnownConversions() { return ConversionNames(); }

std::optional<MakeOutcome> OptionsProblem(const MakeRequest& request) {
  if (!request.convert.empty() && !IsConversionName(request.convert)) {
    return Refusal(
        OutcomeKind::kBadConversion,
        {"未知的转换（可用：" + ConversionList() + "）", "unknown conversion (known: " + ConversionList() + ")"},
        request.convert);
  }
  if (request.characters_per_volume != 0 && (request.characters_per_volume < kMinCharactersPerVolume ||
                                             request.characters_per_volume > kMaxCharactersPerVolume)) {
    return Refusal(OutcomeKind::kBadVolumeSize, kBadCharactersText, std::to_string(request.characters_per_volume));
  }
  if (request.max_jar_bytes > kMaxJarBytes) {
    return Refusal(OutcomeKind::kBadVolumeSize, kJarLimitTooLarge, std::to_string(request.max_jar_bytes));
  }
  if (request.level < kMinDeflateLevel || request.level > kMaxDeflateLevel) {
    return Refusal(OutcomeKind::kBadLevel, kBadLevelText, std::to_string(request.level));
  }
  for (std::size_t i = 0; i < request.font_sizes.size(); ++i) {
    const int px = request.font_sizes[i];
    if (std::find(kFontSizes.begin(), kFontSizes.end(), px) == kFontSizes.end()) {
      const Bilingual sizes = FontSizeList();
      return Refusal(OutcomeKind::kBadFontSize, {"字库的字号须为 " + sizes.zh, "a font size must be " + sizes.en},
                     std::to_string(px));
    }
    if (std::find(request.font_sizes.begin(), request.font_sizes.begin() + static_cast<std::ptrdiff_t>(i), px) !=
        request.font_sizes.begin() + static_cast<std::ptrdiff_t>(i)) {
      return Refusal(OutcomeKind::kBadFontSize, {"字库的字号重复", "a font size given twice"}, std::to_string(px));
    }
  }
  return std::nullopt;
}

}  // namespace shuxia
