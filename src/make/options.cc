#include "make/options.h"

#include <string>
#include <string_view>

#include "text/convert.h"

namespace shuxia {
namespace {

const Bilingual kBadLevelText = {"压缩级别须为 1 到 12", "the compression level must be 1 to 12"};
const Bilingual kBadCharactersText = {"每卷字数须为 1000 到 10000000",
                                      "characters per volume must be 1000 to 10000000"};
const Bilingual kJarLimitTooLarge = {"JAR 大小的限制须小于 4 GiB", "the jar size limit must be under 4 GiB"};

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
  return std::nullopt;
}

}  // namespace shuxia
