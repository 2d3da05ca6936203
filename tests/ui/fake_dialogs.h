// Dialogs that answer at once and remember what they were asked, so the window's commands run without a modal
// loop.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

#include "ui/dialogs.h"

namespace shuxia {

class FakeDialogs final : public Dialogs {
 public:
  struct Message {
    QWidget* parent;
    QString title;
    QString text;
    MessageStyle style;
  };
  struct FileQuestion {
    QWidget* parent;
    QString title;
    QString filter;
  };

  void ShowMessage(QWidget* parent, const QString& title, const QString& text, MessageStyle style) override {
    messages.push_back({parent, title, text, style});
  }
  std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) override {
    file_questions.push_back({parent, title, filter});
    return file_answer;
  }
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return browser_works;
  }

  std::vector<Message> messages;
  std::vector<FileQuestion> file_questions;
  std::vector<QUrl> opened;
  std::optional<QString> file_answer;  // what the file dialog answers; nothing: the user cancels
  bool browser_works = true;
};

}  // namespace shuxia
