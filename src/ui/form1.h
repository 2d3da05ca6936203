// Form1: the one window of the program. It holds the book's values (title, author, maker, book file, volume
// size, Chinese file names) and the commands behind its buttons and link. Make copies the controls into a
// MakeRequest, runs the core and shows the outcome; the window itself reads, decodes and writes nothing. A book
// may also be given to the window (its command line) or dropped onto it.
#pragma once

#include <QRect>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "make/make.h"
#include "ui/book_options.h"
#include "ui/output_root.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSettings;

namespace shuxia {

class Dialogs;

// Pixels for a length in twips (1440 to the inch) at `logical_dpi` dots per inch: 15 twips a pixel at 96.
int TwipsToPixels(int twips, double logical_dpi);
// A control's rectangle in pixels from its twips; edges are rounded, so neighbours that touch keep touching.
QRect TwipsToPixels(int left, int top, int width, int height, double logical_dpi);

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // `places` say where y.dat is and where work directories may go (ChooseOutputRoot decides at each Make).
  // `dialogs` must outlive the window. `make_options` go to every Make unchanged; their env, when set, is also
  // what the output root is probed with.
  Form1(Dialogs& dialogs, Places places, MakeOptions make_options = {}, QWidget* parent = nullptr);
  ~Form1() override;

 public slots:
  // Empties Text1, Text2, Text3 and Text4, in that order; the size options and Check1 stay as they are.
  void qc();
  // Fills Text4 (内容) with `path` as 浏览 does with the chosen file: without surrounding blanks, in native
  // separators; a relative path is taken from the current directory. The file is not looked at here.
  void OpenBook(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void Make();
  void Browse();
  void UpdateTabStops();
  // 选项…: the options dialog, modal to the window; the options it takes are remembered and summed up.
  void ShowOptions();

 private:
  void BuildControls(double logical_dpi);
  MakeRequest Request() const;
  MakeRequest RequestWith(const BookOptions& options) const;
  // The summary beside 选项…, and the size row, which 每卷字数 takes the place of.
  void ShowBookOptions();
  void OpenLink(const QString& target);
  // The first local file among the dragged URLs; empty when there is none.
  static QString DroppedBook(const QMimeData* mime);

  Dialogs& dialogs_;
  const Places places_;
  const MakeOptions make_options_;
  std::unique_ptr<QSettings> settings_;  // null: the options are not remembered
  BookOptions book_options_;

  QLineEdit* Text1_ = nullptr;
  QLineEdit* Text2_ = nullptr;
  QLineEdit* Text3_ = nullptr;
  QLineEdit* Text4_ = nullptr;
  QCheckBox* Check1_ = nullptr;
  QRadioButton* Option_[5] = {};  // Option1 … Option5
  QPushButton* Command1_ = nullptr;
  QPushButton* Command2_ = nullptr;
  QPushButton* Command3_ = nullptr;
  QPushButton* Command4_ = nullptr;
  QPushButton* Command5_ = nullptr;  // 选项…
  QLabel* Label7_ = nullptr;
  QLabel* Label9_ = nullptr;  // the summary of the book options
};

}  // namespace shuxia
