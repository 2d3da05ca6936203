#include "ui/form1.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "make/about.h"
#include "make/report.h"
#include "ui/dialogs.h"
#include "ui/options_dialog.h"

namespace shuxia {
namespace {

// Client area in twips.
constexpr int kFormWidth = 7185;
constexpr int kFormHeight = 5085;

const QColor kBackground(215, 215, 215);
const QColor kLinkBlue(0, 0, 255);

// The link's rule runs from (7045, 4960) to (5870, 4960).
constexpr int kLineLeft = 5870;
constexpr int kLineRight = 7045;
constexpr int kLineY = 4960;

enum class Kind { kLabel, kTextBox, kCheckBox, kOptionButton, kPushButton };

struct ControlDescription {
  Kind kind;
  const char* name;
  const char* text;              // UTF-8; null for the web address
  int left, top, width, height;  // twips
};

// Top to bottom; later controls lie above earlier ones where they overlap (Option2 over Option1).
constexpr ControlDescription kControls[] = {
    {Kind::kLabel, "Label1", "书名", 1300, 560, 600, 240},
    {Kind::kTextBox, "Text1", "", 2160, 480, 2540, 340},
    {Kind::kCheckBox, "Check1", "手机支持中文文件名", 5040, 480, 2200, 340},
    {Kind::kLabel, "Label2", "作者", 1300, 1260, 600, 240},
    {Kind::kTextBox, "Text2", "", 2160, 1180, 2540, 340},
    // The book options, in the room under Check1: the button in line with 浏览, its summary below it, on up to
    // three lines down to 浏览.
    {Kind::kPushButton, "Command5", "选项…", 4850, 1180, 990, 340},
    {Kind::kLabel, "Label9", "", 4850, 1570, 2335, 720},
    {Kind::kLabel, "Label3", "制作", 1300, 1960, 600, 240},
    {Kind::kTextBox, "Text3", "", 2160, 1880, 2540, 340},
    {Kind::kLabel, "Label4", "内容", 1300, 2660, 600, 240},
    {Kind::kTextBox, "Text4", "", 2160, 2580, 2540, 340},
    {Kind::kPushButton, "Command1", "浏览", 4850, 2580, 990, 340},
    {Kind::kLabel, "Label5", "大小", 1300, 3300, 600, 240},
    {Kind::kOptionButton, "Option1", "默认", 2000, 3280, 855, 240},
    {Kind::kOptionButton, "Option2", "200k", 2750, 3280, 700, 240},
    {Kind::kOptionButton, "Option3", "500k", 3550, 3280, 700, 240},
    {Kind::kOptionButton, "Option4", "800K", 4400, 3280, 700, 240},
    {Kind::kOptionButton, "Option5", "1500K", 5200, 3280, 760, 240},
    {Kind::kPushButton, "Command2", "制作", 1700, 3960, 1000, 400},
    {Kind::kPushButton, "Command3", "清除", 3200, 3960, 1000, 400},
    {Kind::kPushButton, "Command4", "退出", 4700, 3960, 1000, 400},
    {Kind::kLabel, "Label8", "*提示：生成的JAR电子书在程序的安装目录", 1000, 4800, 3780, 240},
    {Kind::kLabel, "Label6", "欢迎访问：", 4920, 4800, 900, 240},
    {Kind::kLabel, "Label7", nullptr, 5880, 4770, 1215, 255},  // the web address
};

static_assert(std::string_view(kControls[std::size(kControls) - 1].name) == "Label7");

// The controls that take the focus, by ascending tab index. All five option buttons are in the chain; only the
// selected one is a tab stop (UpdateTabStops), so Tab meets it at its own place.
constexpr const char* kTabOrder[] = {
    "Text1",    "Text2",   "Text3",   "Text4",   "Command1", "Check1",   "Option1",  "Command2",
    "Command3", "Option2", "Option3", "Option4", "Option5",  "Command4", "Command5",
};

// The address as Label7 shows it: without its scheme.
QString ShownAddress() {
  const QString address = QString::fromUtf8(WebAddress().data(), static_cast<qsizetype>(WebAddress().size()));
  const qsizetype scheme_end = address.indexOf(QLatin1String("://"));
  return scheme_end < 0 ? address : address.mid(scheme_end + 3);
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::filesystem::path ToPath(const QString& text) {
  // QFileInfo converts with the file system's encoding; an empty text stays an empty path.
  return text.isEmpty() ? std::filesystem::path() : QFileInfo(text).filesystemFilePath();
}

}  // namespace

Form1::~Form1() = default;

int TwipsToPixels(int twips, double logical_dpi) { return static_cast<int>(std::lround(twips * logical_dpi / 1440.0)); }

QRect TwipsToPixels(int left, int top, int width, int height, double logical_dpi) {
  const int x = TwipsToPixels(left, logical_dpi);
  const int y = TwipsToPixels(top, logical_dpi);
  return QRect(x, y, TwipsToPixels(left + width, logical_dpi) - x, TwipsToPixels(top + height, logical_dpi) - y);
}

Form1::Form1(Dialogs& dialogs, Places places, MakeOptions make_options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs),
      places_(std::move(places)),
      make_options_(std::move(make_options)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(FromUtf8(kProductTitle) + QLatin1Char(' ') + FromUtf8(kProductVersion));

  QPalette form_palette = palette();
  form_palette.setColor(QPalette::Window, kBackground);
  setPalette(form_palette);
  setAutoFillBackground(true);
  setAcceptDrops(true);

  QScreen* shown_on = screen();
  const double dpi = shown_on ? shown_on->logicalDotsPerInch() : 96.0;
  setFixedSize(TwipsToPixels(kFormWidth, dpi), TwipsToPixels(kFormHeight, dpi));
  BuildControls(dpi);
  if (!places_.settings_file.empty()) {
    settings_ =
        std::make_unique<QSettings>(QString::fromStdString(places_.settings_file.string()), QSettings::IniFormat);
    book_options_ = LoadBookOptions(*settings_);
  }
  ShowBookOptions();

  if (shown_on) {
    // The client area is centred: the frame's size is not known before the window is shown.
    QRect client(QPoint(), size());
    client.moveCenter(shown_on->availableGeometry().center());
    setGeometry(client);
  }
  Text1_->setFocus(Qt::OtherFocusReason);
}

void Form1::BuildControls(double logical_dpi) {
  int option = 0;
  for (const ControlDescription& d : kControls) {
    const QString text = d.text ? QString::fromUtf8(d.text) : ShownAddress();
    QWidget* control = nullptr;
    switch (d.kind) {
      case Kind::kLabel: {
        auto* label = new QLabel(text, this);
        label->setAutoFillBackground(true);  // opaque, in the window's colour
        label->setTextFormat(Qt::PlainText);
        control = label;
        break;
      }
      case Kind::kTextBox:
        control = new QLineEdit(this);
        break;
      case Kind::kCheckBox: {
        auto* check = new QCheckBox(text, this);
        check->setChecked(true);
        Check1_ = check;
        control = check;
        break;
      }
      case Kind::kOptionButton: {
        auto* button = new QRadioButton(text, this);
        button->setChecked(option == 0);
        Option_[option++] = button;
        connect(button, &QRadioButton::toggled, this, &Form1::UpdateTabStops);
        control = button;
        break;
      }
      case Kind::kPushButton: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setDefault(false);
        control = button;
        break;
      }
    }
    control->setObjectName(QString::fromLatin1(d.name));
    QRect geometry = TwipsToPixels(d.left, d.top, d.width, d.height, logical_dpi);
    // The layout was drawn for a narrower font than most desktops have: a caption that would be cut off widens
    // its control to the right, over the space left between the controls.
    if (d.kind == Kind::kLabel || d.kind == Kind::kCheckBox || d.kind == Kind::kOptionButton) {
      geometry.setWidth(std::max(geometry.width(), control->sizeHint().width()));
    }
    control->setGeometry(geometry);
  }

  Text1_ = findChild<QLineEdit*>(QStringLiteral("Text1"));
  Text2_ = findChild<QLineEdit*>(QStringLiteral("Text2"));
  Text3_ = findChild<QLineEdit*>(QStringLiteral("Text3"));
  Text4_ = findChild<QLineEdit*>(QStringLiteral("Text4"));
  Command1_ = findChild<QPushButton*>(QStringLiteral("Command1"));
  Command2_ = findChild<QPushButton*>(QStringLiteral("Command2"));
  Command3_ = findChild<QPushButton*>(QStringLiteral("Command3"));
  Command4_ = findChild<QPushButton*>(QStringLiteral("Command4"));
  Command5_ = findChild<QPushButton*>(QStringLiteral("Command5"));
  Label7_ = findChild<QLabel*>(QStringLiteral("Label7"));
  Label9_ = findChild<QLabel*>(QStringLiteral("Label9"));

  // An address longer than the room left to the window's edge ends in "…"; the tool tip has it whole.
  if (Label7_->x() + Label7_->width() > width()) {
    const int room = width() - Label7_->x();
    Label7_->resize(room, Label7_->height());
    Label7_->setText(Label7_->fontMetrics().elidedText(ShownAddress(), Qt::ElideRight, room));
  }

  // The link: the address in blue, the pointing hand over it alone, and a blue rule under it.
  QPalette link_palette = Label7_->palette();
  link_palette.setColor(QPalette::WindowText, kLinkBlue);
  Label7_->setPalette(link_palette);
  Label7_->setCursor(Qt::PointingHandCursor);
  Label7_->setToolTip(QStringLiteral("访问%1的网站：%2").arg(FromUtf8(kProductTitle), FromUtf8(WebAddress())));
  Label7_->installEventFilter(this);
  // A book dropped on a text box goes to 内容 like one dropped anywhere else, rather than into the box as text.
  for (QLineEdit* box : {Text1_, Text2_, Text3_, Text4_}) box->installEventFilter(this);

  auto* line = new QWidget(this);
  line->setObjectName(QStringLiteral("Line1"));
  const int line_left = TwipsToPixels(kLineLeft, logical_dpi);
  // The rule underlines the address: when Label7 had to widen for it, the rule lengthens with it.
  const ControlDescription& label7 = kControls[std::size(kControls) - 1];
  const QRect drawn = TwipsToPixels(label7.left, label7.top, label7.width, label7.height, logical_dpi);
  const int widened = Label7_->width() - drawn.width();
  line->setGeometry(line_left, TwipsToPixels(kLineY, logical_dpi),
                    TwipsToPixels(kLineRight, logical_dpi) - line_left + std::max(widened, 0), 1);
  QPalette line_palette = line->palette();
  line_palette.setColor(QPalette::Window, kLinkBlue);
  line->setPalette(line_palette);
  line->setAutoFillBackground(true);
  // Drawn over Label7's text; the mouse sees the label through it.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setFocusPolicy(Qt::NoFocus);

  QWidget* previous = nullptr;
  for (const char* name : kTabOrder) {
    QWidget* next = findChild<QWidget*>(QString::fromLatin1(name));
    if (previous) setTabOrder(previous, next);
    previous = next;
  }
  UpdateTabStops();

  connect(Command1_, &QPushButton::clicked, this, &Form1::Browse);
  connect(Command2_, &QPushButton::clicked, this, &Form1::Make);
  connect(Command3_, &QPushButton::clicked, this, &Form1::qc);
  connect(Command4_, &QPushButton::clicked, this, &QWidget::close);
  connect(Command5_, &QPushButton::clicked, this, &Form1::ShowOptions);
}

void Form1::UpdateTabStops() {
  // Unselected option buttons still take the focus when clicked, and the arrow keys move between all five.
  for (QRadioButton* option : Option_) option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::qc() {
  Text1_->clear();
  Text2_->clear();
  Text3_->clear();
  Text4_->clear();
}

MakeRequest Form1::Request() const { return RequestWith(book_options_); }

MakeRequest Form1::RequestWith(const BookOptions& options) const {
  MakeRequest request;
  request.bookname = Text1_->text().toStdU16String();
  request.author = Text2_->text().toStdU16String();
  request.maker = Text3_->text().toStdU16String();
  request.filename = ToPath(Text4_->text());
  for (int i = 0; i < 5; ++i) {
    if (Option_[i]->isChecked()) request.size = static_cast<SizeOption>(i);
  }
  request.chinese_file_names = Check1_->isChecked();
  const OutputRoot root = ChooseOutputRoot(places_, make_options_.env ? *make_options_.env : Env::Default());
  request.output_root = root.directory;
  request.create_output_root = root.create;
  request.application_directory = places_.template_directory;
  ApplyBookOptions(options, &request);
  return request;
}

void Form1::ShowOptions() {
  auto* dialog = new OptionsDialog(
      book_options_, [this](const BookOptions& options) { return RequestWith(options); },
      make_options_.env ? *make_options_.env : Env::Default(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    book_options_ = dialog->Chosen();
    if (settings_) SaveBookOptions(book_options_, *settings_);
    ShowBookOptions();
  });
  dialog->open();
}

void Form1::ShowBookOptions() {
  // The options' words packed into lines as wide as the label, broken only between two options.
  QString lines, line;
  for (const QString& part : BookOptionsSummaryParts(book_options_)) {
    const QString longer = line.isEmpty() ? part : line + QStringLiteral(" · ") + part;
    if (!line.isEmpty() && Label9_->fontMetrics().horizontalAdvance(longer) > Label9_->width()) {
      lines += line + QLatin1Char('\n');
      line = part;
    } else {
      line = longer;
    }
  }
  Label9_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label9_->setText(lines + line);
  Label9_->setToolTip(BookOptionsSummary(book_options_));
  // 每卷字数 takes the place of the size row: its buttons stand greyed, saying why.
  const bool by_characters = book_options_.characters_per_volume != 0;
  const QString why = by_characters ? QStringLiteral("每卷字数已在“选项…”中设定：%1")
                                          .arg(QString::fromStdString(Grouped(book_options_.characters_per_volume)))
                                    : QString();
  for (QRadioButton* option : Option_) {
    option->setEnabled(!by_characters);
    option->setToolTip(why);
  }
}

void Form1::Make() {
  MakeOutcome outcome;
  try {
    const MakeRequest request = Request();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    outcome = shuxia::Make(request, make_options_);
    QGuiApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    // Only running out of memory can get here; the core reports its own failures as outcomes.
    QGuiApplication::restoreOverrideCursor();
    outcome.style = MessageStyle::kWarning;
    outcome.message = std::string("制作失败（") + e.what() + "）";
  }
  std::string shown = MessageWithFolder(outcome);
  if (outcome.ok() && book_options_.any()) {
    // What the options did, between the headline and the folder; the encoding is always the window's GBK.
    std::string report;
    const std::vector<Bilingual> lines = MadeReport(Request(), outcome);
    for (std::size_t i = 1; i < lines.size(); ++i) report += lines[i].zh + "\n";
    shown.insert(outcome.message.size(), "\n\n" + report.substr(0, report.size() - 1));
  }
  dialogs_.ShowMessage(this, QStringLiteral("jar"), QString::fromStdString(shown), outcome.style);
}

void Form1::Browse() {
  const std::optional<QString> file =
      dialogs_.AskOpenFileName(this, QStringLiteral("Open   File"),
                               QStringLiteral("电子书(*.txt *.epub *.html *.htm *.xhtml);;文本文件(*.txt);;"
                                              "EPUB(*.epub);;网页(*.html *.htm *.xhtml)"));
  // A cancelled dialog takes away a path chosen before.
  Text4_->setText(file ? QDir::toNativeSeparators(file->trimmed()) : QString());
}

void Form1::OpenBook(const QString& path) {
  const QString trimmed = path.trimmed();
  Text4_->setText(trimmed.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(trimmed).absoluteFilePath()));
}

QString Form1::DroppedBook(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  }
  return {};
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedBook(event->mimeData()).isEmpty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedBook(event->mimeData()).isEmpty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void Form1::dropEvent(QDropEvent* event) {
  const QString book = DroppedBook(event->mimeData());
  if (book.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OpenBook(book);
}

void Form1::OpenLink(const QString& target) {
  // Without a browser there is nothing useful to say: the window stays as it is.
  (void)dialogs_.OpenUrl(QUrl(target));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (qobject_cast<QLineEdit*>(watched)) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);  // QDragEnterEvent and QDragMoveEvent are QDropEvents
        if (DroppedBook(drop->mimeData()).isEmpty()) return false;  // text: the box's own business
        if (event->type() == QEvent::Drop) {
          dropEvent(drop);
        } else {
          drop->acceptProposedAction();
        }
        return true;
      }
      default:
        return false;
    }
  }
  if (watched == Label7_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && Label7_->rect().contains(mouse->position().toPoint())) {
      OpenLink(FromUtf8(WebAddress()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace shuxia
