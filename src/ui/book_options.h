// The book options the window offers beside its own controls (每卷字数, a jar limit, chapter cuts, conversion, reflow,
// tidy, .jad, the volume's own font): what the options dialog sets, what is remembered between runs, the summary shown
// beside the 选项… button, and how they enter the Make request. Nothing set: the request is exactly the window's own.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "make/request.h"

namespace shuxia {

struct BookOptions {
  std::uint64_t characters_per_volume = 0;  // 0: by the size row
  std::uint64_t max_jar_bytes = 0;          // 0: no limit
  bool chapter_cuts = false;
  std::string convert;  // a conversion's name, or empty
  bool reflow = false;
  bool tidy = false;
  bool jad = false;
  std::vector<int> font_sizes;  // the volume's own font: the size it opens in first, then the others; empty: none

  bool operator==(const BookOptions&) const = default;
  bool any() const { return *this != BookOptions{}; }
};

// Named jar limits for phones of that era, offered first: 64 KB (the earliest), 128 KB, 300 KB, 1 MB.
inline constexpr std::uint64_t kJarLimitPresets[] = {64 * 1024, 128 * 1024, 300 * 1024, 1024 * 1024};

// The options as stored under "options/" in `settings`; what is missing or unreadable is left at its default.
BookOptions LoadBookOptions(QSettings& settings);
void SaveBookOptions(const BookOptions& options, QSettings& settings);

// "≤ 64K · 繁体 · 每卷 5,000 字 · 分章 · 合并断行 · 整理 · JAD · 字库 16+12", empty when nothing is set.
QString BookOptionsSummary(const BookOptions& options);
// The same, each option's words apart.
QStringList BookOptionsSummaryParts(const BookOptions& options);

// "64K", "1M", "1500K", "70000": a jar limit as the summary writes it (K = 1024 bytes).
QString JarLimitText(std::uint64_t bytes);

// Copies the options into `request`.
void ApplyBookOptions(const BookOptions& options, MakeRequest* request);

}  // namespace shuxia
