// Qt's own texts (the file dialog, the buttons of message boxes) in the user's language, from the translations
// that Qt ships (Debian: qt6-translations-l10n).
#pragma once

#include <QLocale>

class QCoreApplication;

namespace shuxia {

// Loads Qt's base translation for `locale` (qtbase_<language>.qm, the closest match of the locale's UI
// languages) from Qt's translations folder and installs it in `app`. Returns false, changing nothing, when Qt has
// no translation for it: Qt then speaks English, which is also what an English locale wants.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace shuxia
