// The window's conversations with the desktop: message boxes, the open-file dialog and the web browser. Form1
// reaches them only through this interface, so a test can answer them without a modal loop.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "make/make.h"

class QWidget;

namespace shuxia {

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows `text` in a box modal to `parent`, titled `title`, with one OK button and the icon of `style`.
  // Returns when the user has closed it.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text, MessageStyle style) = 0;

  // Asks for one file name, modal to `parent`; the file need not exist. Returns the chosen path, or nothing when
  // the user cancelled or the dialog failed.
  virtual std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;

  // Opens `url` with the desktop's default program for it. Returns false when that could not be done.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The real desktop: QMessageBox, QFileDialog, QDesktopServices.
class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& title, const QString& text, MessageStyle style) override;
  std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
  bool OpenUrl(const QUrl& url) override;
};

}  // namespace shuxia
