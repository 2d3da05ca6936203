/*
 * Judges a MakeRequest's options without a book. OptionsProblem runs its checks in a fixed order
 * and returns the first refusal, with the offending value as its subject. JarLimitProblem loads
 * the y.dat template and compares the jar limit against the smallest jar a one-page book could
 * make. The two list helpers build the refusal texts from kFontSizes and KnownConversions.
 */
#include "make/options.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "make/messages.h"
#include "packaging/jar.h"
#include "packaging/jar_size_cuts.h"
#include "packaging/volume.h"
#include "text/convert.h"

namespace shuxia {
namespace {

// "12、13、15、16、24 或 32" and "12, 13, 15, 16, 24 or 32".
Bilingual FontSizeList() {
  Bilingual list;
  for (std::size_t i = 0; i < kFontSizes.size(); ++i) {
    const std::string px = std::to_string(kFontSizes[i]);
    const bool last = i + 1 == kFontSizes.size();
    // The first size gets no separator, the last gets "或"/"or", and the others a comma. For sizes
    // 12, 13, 15 this gives "12、13 或 15". With a single size the first-size branch wins, so no
    // separator is added.
    list.zh += (i == 0 ? "" : last ? " 或 " : "、") + px;
    list.en += (i == 0 ? "" : last ? " or " : ", ") + px;
  }
  return list;
}

// "s2t, t2s, …"
std::string ConversionList() {
  std::string list;
  // ", " goes before every name except the first.
  for (std::string_view name : KnownConversions()) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

}  // namespace

std::span<const std::string_view> KnownConversions() { return ConversionNames(); }

std::span<const ConversionChoice> ConversionChoices() {
  static constexpr ConversionChoice kChoices[] = {
      {"s2t", "简体 → 繁体", "Simplified → Traditional", "繁体"},
      {"t2s", "繁体 → 简体", "Traditional → Simplified", "简体"},
      {"s2tw", "简体 → 台湾正体", "Simplified → Taiwan", "台湾正体"},
      {"tw2s", "台湾正体 → 简体", "Taiwan → Simplified", "简体"},
      {"s2twp", "简体 → 台湾正体（含词汇）", "Simplified → Taiwan, with phrases", "台湾正体"},
      {"tw2sp", "台湾正体 → 简体（含词汇）", "Taiwan → Simplified, with phrases", "简体"},
      {"s2hk", "简体 → 香港繁体", "Simplified → Hong Kong", "香港繁体"},
      {"hk2s", "香港繁体 → 简体", "Hong Kong → Simplified", "简体"},
      {"t2tw", "繁体 → 台湾正体", "Traditional → Taiwan", "台湾正体"},
      {"t2hk", "繁体 → 香港繁体", "Traditional → Hong Kong", "香港繁体"},
  };
  return kChoices;
}

std::optional<MakeOutcome> OptionsProblem(const MakeRequest& request) {
  // An empty convert passes this check; only a named conversion must be known.
  if (!request.convert.empty() && !IsConversionName(request.convert)) {
    return Refusal(
        OutcomeKind::kBadConversion,
        {"未知的转换（可用：" + ConversionList() + "）", "unknown conversion (known: " + ConversionList() + ")"},
        request.convert);
  }
  // A characters_per_volume of 0 is let through without a range check.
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
    // Only the entries before i are searched, so the later copy is the one refused. For {12, 16,
    // 12} the refusal comes at i = 2 with subject "12", after that entry has passed the
    // offered-size check.
    if (std::find(request.font_sizes.begin(), request.font_sizes.begin() + static_cast<std::ptrdiff_t>(i), px) !=
        request.font_sizes.begin() + static_cast<std::ptrdiff_t>(i)) {
      return Refusal(OutcomeKind::kBadFontSize, kFontSizeTwice, std::to_string(px));
    }
  }
  return std::nullopt;
}

std::optional<MakeOutcome> JarLimitProblem(const MakeRequest& request, Env& env) {
  // A limit of 0 leaves nothing to compare.
  if (request.max_jar_bytes == 0) return std::nullopt;
  Result<JarTemplate> y_dat = JarTemplate::Load(request.application_directory / "y.dat", env);
  // An unreadable template is not refused here; Make reports it.
  if (!y_dat.ok()) return std::nullopt;
  // The shortest book: one page, no chapters, names of one character where none are given yet.
  VolumeBook book;
  // Placeholder names stand in where the request has none yet, so the estimate can be made before
  // the user fills them in.
  book.bn = u"b";
  book.bookname = request.bookname.empty() ? u"书" : request.bookname;
  book.an = book.bookname;
  book.author = request.author.empty() ? u"书" : request.author;
  book.maker = request.maker.empty() ? u"匿名" : request.maker;
  book.level = request.level;
  const std::uint64_t least =
      SmallestJarLimit(std::u16string(kMinVolumeCharacters, u'中'), 0, book, y_dat.value());
  // A limit equal to the least size is accepted.
  if (request.max_jar_bytes >= least) return std::nullopt;
  return Failure(OutcomeKind::kBadVolumeSize, kJarTooSmall,
                 Status::Error(ErrorKind::kTooSmall, {},
                               "a jar of " + std::to_string(request.max_jar_bytes) +
                                   " bytes cannot hold the reader and a page of text; it needs at least " +
                                   std::to_string(least)));
}

}  // namespace shuxia
