// The options dialog behind the window's 选项… button: every book option of the command line, in Chinese. It
// refuses what Make would refuse, with Make's own message, and keeps itself open until the options are good or
// the user cancels.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/env.h"
#include "make/request.h"
#include "ui/book_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace shuxia {

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows `current`. `request_for` gives the Make request the window would make with some options (its own
  // fields and template), against which they are judged; `env` reads the template.
  OptionsDialog(const BookOptions& current, std::function<MakeRequest(const BookOptions&)> request_for, Env& env,
                QWidget* parent = nullptr);

  // The options as the controls set them.
  BookOptions Chosen() const;

 public slots:
  // Takes the options when Make would take them; otherwise shows why not and stays open.
  void accept() override;

 private slots:
  void UpdateEnabled();
  void RestoreDefaults();

 private:
  void Show(const BookOptions& options);

  std::function<MakeRequest(const BookOptions&)> request_for_;
  Env& env_;
  QCheckBox* chars_check_ = nullptr;
  QSpinBox* chars_box_ = nullptr;
  QCheckBox* jar_check_ = nullptr;
  QComboBox* jar_preset_ = nullptr;
  QSpinBox* jar_box_ = nullptr;
  QCheckBox* chapter_cuts_ = nullptr;
  QComboBox* convert_ = nullptr;
  QCheckBox* reflow_ = nullptr;
  QCheckBox* tidy_ = nullptr;
  QCheckBox* jad_ = nullptr;
  QComboBox* font_ = nullptr;            // the size the volume opens in, or none
  std::vector<QCheckBox*> font_extras_;  // the other sizes it carries, one box each
  QLabel* problem_ = nullptr;
};

}  // namespace shuxia
