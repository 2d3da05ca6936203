// Form1: the one window of the program. It holds the book's values (title, author, maker, book file, volume
// size, Chinese file names) and the commands behind its buttons and link. Make copies the controls into a
// MakeRequest, runs the core and shows the outcome; the window itself reads, decodes and writes nothing. A book
// may also be given to the window (its command line) or dropped onto it.
#pragma once

#include <QRect>
#include <QWidget>
#include <filesystem>

#include "make/make.h"
#include "ui/output_root.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRadioButton;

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

 private:
  void BuildControls(double logical_dpi);
  MakeRequest Request() const;
  void OpenLink(const QString& target);
  // The first local file among the dragged URLs; empty when there is none.
  static QString DroppedBook(const QMimeData* mime);

  Dialogs& dialogs_;
  const Places places_;
  const MakeOptions make_options_;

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
  QLabel* Label7_ = nullptr;
};

}  // namespace shuxia
