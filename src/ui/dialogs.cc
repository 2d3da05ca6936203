#include "ui/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace shuxia {

void QtDialogs::ShowMessage(QWidget* parent, const QString& title, const QString& text, MessageStyle style) {
  const QMessageBox::Icon icon = style == MessageStyle::kInformation ? QMessageBox::Information : QMessageBox::Warning;
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDialogs::AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile: a name typed by hand is taken even when no such file exists; Make checks it later.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

bool QtDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace shuxia
