#include "ui/output_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "base/env.h"
#include "make/locations.h"

namespace shuxia {

OutputRoot ChooseOutputRoot(const Places& places, Env& env) {
  // An installed program lies in a system folder: even where it could write there (as root), work directories
  // beside the executables would be lost among them.
  if (places.portable && CanWriteIn(places.template_directory, env)) return {places.template_directory, false};
  if (places.documents_directory.empty()) return {places.template_directory, false};
  return {places.documents_directory / kDocumentsSubfolder, true};
}

Places ProgramPlaces() {
  const TemplateLocation location =
      FindTemplate(QDir(QCoreApplication::applicationDirPath()).filesystemAbsolutePath(), Env::Default());
  Places places;
  places.template_directory = location.directory;
  places.portable = location.portable;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) places.documents_directory = QDir(documents).filesystemAbsolutePath();
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (!config.isEmpty()) places.settings_file = QDir(config).filesystemAbsolutePath() / "options.ini";
  return places;
}

}  // namespace shuxia
