/*
 * Stores the window's book options in the settings group "options", turns them into summary words,
 * and copies them into a MakeRequest. Loading reads each key with a default, then checks the whole
 * set by applying it to an empty MakeRequest and asking OptionsProblem. Any problem discards every
 * option, not only the bad one. Saving writes the same keys, with the font sizes as one
 * comma-joined string.
 */
#include "ui/book_options.h"

#include <QStringList>

#include "make/options.h"
#include "make/report.h"

namespace shuxia {
namespace {

// The length is passed explicitly, so the view need not end in a null character.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

BookOptions LoadBookOptions(QSettings& settings) {
  BookOptions options;
  settings.beginGroup(QStringLiteral("options"));
  // A missing key reads as 0, and a value that is not a number also converts to 0; both mean the
  // option is off.
  options.characters_per_volume = settings.value(QStringLiteral("characters_per_volume"), 0).toULongLong();
  options.max_jar_bytes = settings.value(QStringLiteral("max_jar_bytes"), 0).toULongLong();
  options.chapter_cuts = settings.value(QStringLiteral("chapter_cuts"), false).toBool();
  // A missing key gives an empty name, meaning no conversion.
  options.convert = settings.value(QStringLiteral("convert")).toString().toStdString();
  options.reflow = settings.value(QStringLiteral("reflow"), false).toBool();
  options.tidy = settings.value(QStringLiteral("tidy"), false).toBool();
  options.jad = settings.value(QStringLiteral("jad"), false).toBool();
  // Sizes are stored comma-joined: "16,12" gives {16, 12}, with the first being the size the book
  // opens in. SkipEmptyParts turns an empty value into an empty list, and a piece that is not a
  // number becomes 0.
  for (const QString& px :
       settings.value(QStringLiteral("font_sizes")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    options.font_sizes.push_back(px.toInt());
  }
  settings.endGroup();
  // A value that Make would refuse (a file edited by hand, an older version's) is not kept: the window starts as
  // if it had not been set, rather than with a Make that cannot succeed.
  MakeRequest request;
  ApplyBookOptions(options, &request);
  // Every option returns to its default, not only the refused one.
  if (OptionsProblem(request)) return BookOptions{};
  return options;
}

void SaveBookOptions(const BookOptions& options, QSettings& settings) {
  settings.beginGroup(QStringLiteral("options"));
  // fromValue keeps the full 64-bit value.
  settings.setValue(QStringLiteral("characters_per_volume"), QVariant::fromValue(options.characters_per_volume));
  settings.setValue(QStringLiteral("max_jar_bytes"), QVariant::fromValue(options.max_jar_bytes));
  settings.setValue(QStringLiteral("chapter_cuts"), options.chapter_cuts);
  settings.setValue(QStringLiteral("convert"), QString::fromStdString(options.convert));
  settings.setValue(QStringLiteral("reflow"), options.reflow);
  settings.setValue(QStringLiteral("tidy"), options.tidy);
  settings.setValue(QStringLiteral("jad"), options.jad);
  QStringList sizes;
  for (int px : options.font_sizes) sizes << QString::number(px);
  // Joined with the same comma that LoadBookOptions splits on.
  settings.setValue(QStringLiteral("font_sizes"), sizes.join(QLatin1Char(',')));
  settings.endGroup();
  // Writes to the file now rather than waiting until settings is destroyed.
  settings.sync();
}

// Uses the largest unit that divides the value exactly: 1048576 gives "1M" and 307200 gives
// "300K". 1536000 is not a whole number of megabytes, so it gives "1500K", and 70000 stays in
// bytes.
QString JarLimitText(std::uint64_t bytes) {
  if (bytes % (1024 * 1024) == 0) return QString::number(bytes / (1024 * 1024)) + QLatin1Char('M');
  if (bytes % 1024 == 0) return QString::number(bytes / 1024) + QLatin1Char('K');
  return QString::number(bytes);
}

QString BookOptionsSummary(const BookOptions& options) {
  return BookOptionsSummaryParts(options).join(QStringLiteral(" · "));
}

// Parts come in a fixed order. Zero counts, false flags and an empty font list add nothing, and
// convert adds the brief of each choice whose name equals it.
QStringList BookOptionsSummaryParts(const BookOptions& options) {
  QStringList parts;
  if (options.max_jar_bytes) parts << QStringLiteral("≤ ") + JarLimitText(options.max_jar_bytes);
  for (const ConversionChoice& choice : ConversionChoices()) {
    if (choice.name == options.convert) parts << FromUtf8(choice.brief);
  }
  if (options.characters_per_volume) {
    parts << QStringLiteral("每卷 %1 字").arg(FromUtf8(Grouped(options.characters_per_volume)));
  }
  if (options.chapter_cuts) parts << QStringLiteral("分章");
  if (options.reflow) parts << QStringLiteral("合并断行");
  if (options.tidy) parts << QStringLiteral("整理");
  if (options.jad) parts << QStringLiteral("JAD");
  if (!options.font_sizes.empty()) {
    QStringList sizes;
    for (int px : options.font_sizes) sizes << QString::number(px);
    parts << QStringLiteral("字库 ") + sizes.join(QLatin1Char('+'));
  }
  return parts;
}

// Sets only the option fields; the names, paths and size choice already in request are left as
// they were.
void ApplyBookOptions(const BookOptions& options, MakeRequest* request) {
  request->characters_per_volume = options.characters_per_volume;
  request->max_jar_bytes = options.max_jar_bytes;
  request->chapter_cuts = options.chapter_cuts;
  request->convert = options.convert;
  request->reflow = options.reflow;
  request->tidy = options.tidy;
  request->jad = options.jad;
  request->font_sizes = options.font_sizes;
}

}  // namespace shuxia
