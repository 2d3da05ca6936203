/*
 * Builds a modal form of every book option, each field followed by a small grey hint on the row
 * below it. Show puts a BookOptions into the controls and Chosen reads one back out of them.
 * UpdateEnabled keeps each spin box, the preset list and the extra font boxes enabled only where
 * their switch or first size allows, and it runs whenever one of those controls changes. accept
 * turns the chosen options into the window's MakeRequest through request_for_ and checks it the
 * way Make would. On a problem it shows Make's message in red and leaves the dialog open, so exec
 * returns only with options that pass or on cancel.
 */
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "make/options.h"

namespace shuxia {
namespace {

// The length is passed explicitly, so the view needs no terminating NUL.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// What the spin boxes start from when an option is first switched on: a volume of a novel's few chapters, and the
// limit of the earliest phones.
constexpr int kDefaultCharacters = 100000;
constexpr int kDefaultJarKilobytes = 64;

// The spin boxes take more than Make allows, so that what it refuses is refused in its words, not by a box that
// will not take a digit.
constexpr int kMostTyped = 999999999;
// Both limits stay below the largest int, which is the range type of QSpinBox.
constexpr int kMostKilobytes = 9999999;

// The fields' column, in pixels.
constexpr int kFieldColumnWidth = 340;

}  // namespace

OptionsDialog::OptionsDialog(const BookOptions& current, std::function<MakeRequest(const BookOptions&)> request_for,
                             Env& env, QWidget* parent)
    : QDialog(parent), request_for_(std::move(request_for)), env_(env) {
  setObjectName(QStringLiteral("OptionsDialog"));
  setWindowTitle(QStringLiteral("选项"));

  auto* grid = new QGridLayout;
  int row = 0;
  // Puts a hint in the field column of the current row and advances row, so each call must come
  // after the row++ of the field it explains.
  auto hint = [&](const QString& text) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    label->setForegroundRole(QPalette::PlaceholderText);
    grid->addWidget(label, row++, 1);
  };

  chars_check_ = new QCheckBox(QStringLiteral("每卷字数"), this);
  chars_check_->setObjectName(QStringLiteral("CharsCheck"));
  chars_box_ = new QSpinBox(this);
  chars_box_->setObjectName(QStringLiteral("CharsBox"));
  chars_box_->setRange(1, kMostTyped);
  chars_box_->setGroupSeparatorShown(true);
  chars_box_->setSuffix(QStringLiteral(" 字"));
  grid->addWidget(chars_check_, row, 0);
  grid->addWidget(chars_box_, row++, 1);
  hint(QStringLiteral("代替窗口里的“大小”：每卷这么多字（1,000 到 10,000,000）"));

  jar_check_ = new QCheckBox(QStringLiteral("每个 JAR 不超过"), this);
  jar_check_->setObjectName(QStringLiteral("JarLimitCheck"));
  jar_preset_ = new QComboBox(this);
  jar_preset_->setObjectName(QStringLiteral("JarLimitPreset"));
  jar_preset_->addItem(QStringLiteral("64 KB（最早的手机）"), QVariant::fromValue(kJarLimitPresets[0]));
  jar_preset_->addItem(QStringLiteral("128 KB"), QVariant::fromValue(kJarLimitPresets[1]));
  jar_preset_->addItem(QStringLiteral("300 KB"), QVariant::fromValue(kJarLimitPresets[2]));
  jar_preset_->addItem(QStringLiteral("1 MB"), QVariant::fromValue(kJarLimitPresets[3]));
  // The data 0 marks "custom": UpdateEnabled and Chosen then take the size from jar_box_. Show
  // falls back to the last item for any limit that matches no preset, so this item must stay last.
  jar_preset_->addItem(QStringLiteral("自定义"), QVariant::fromValue(std::uint64_t{0}));
  jar_box_ = new QSpinBox(this);
  jar_box_->setObjectName(QStringLiteral("JarLimitBox"));
  jar_box_->setRange(1, kMostKilobytes);
  jar_box_->setGroupSeparatorShown(true);
  jar_box_->setSuffix(QStringLiteral(" KB"));
  auto* jar_row = new QHBoxLayout;
  jar_row->addWidget(jar_preset_, 1);
  jar_row->addWidget(jar_box_, 1);
  grid->addWidget(jar_check_, row, 0);
  grid->addLayout(jar_row, row++, 1);
  hint(QStringLiteral("含阅读器在内，每个 JAR 文件的大小上限；卷数尽量少"));

  chapter_cuts_ = new QCheckBox(QStringLiteral("在章节处分卷"), this);
  chapter_cuts_->setObjectName(QStringLiteral("ChapterCuts"));
  grid->addWidget(chapter_cuts_, row++, 0, 1, 2);
  hint(QStringLiteral("一卷在章节标题前结束，或在结尾附近的换行处结束"));

  auto* convert_label = new QLabel(QStringLiteral("简繁转换"), this);
  convert_ = new QComboBox(this);
  convert_->setObjectName(QStringLiteral("Convert"));
  // The empty data is read by Chosen as no conversion. A stored name that the list does not hold
  // makes findData return -1, and Show turns that into this index 0.
  convert_->addItem(QStringLiteral("不转换"), QString());
  for (const ConversionChoice& choice : ConversionChoices()) {
    convert_->addItem(FromUtf8(choice.zh), FromUtf8(choice.name));
  }
  grid->addWidget(convert_label, row, 0);
  grid->addWidget(convert_, row++, 1);
  hint(QStringLiteral("正文、书名、作者和制作者都转换（OpenCC）"));

  reflow_ = new QCheckBox(QStringLiteral("合并断行"), this);
  reflow_->setObjectName(QStringLiteral("Reflow"));
  grid->addWidget(reflow_, row++, 0, 1, 2);
  hint(QStringLiteral("把按固定宽度折行的书还原成段落"));
  tidy_ = new QCheckBox(QStringLiteral("整理排版"), this);
  tidy_->setObjectName(QStringLiteral("Tidy"));
  grid->addWidget(tidy_, row++, 0, 1, 2);
  hint(QStringLiteral("去掉行尾空白，连续的空行只留一行，段首缩进两个全角空格"));
  jad_ = new QCheckBox(QStringLiteral("生成 JAD 描述文件"), this);
  jad_->setObjectName(QStringLiteral("Jad"));
  grid->addWidget(jad_, row++, 0, 1, 2);
  hint(QStringLiteral("在每个 JAR 旁边另写一个 .jad，供无线下载安装"));

  auto* font_label = new QLabel(QStringLiteral("内置字库"), this);
  font_ = new QComboBox(this);
  font_->setObjectName(QStringLiteral("Font"));
  // Data 0 means no built-in font: Chosen adds no sizes, and UpdateEnabled disables every extra
  // box.
  font_->addItem(QStringLiteral("不内置"), 0);
  auto* extras = new QHBoxLayout;
  extras->addWidget(new QLabel(QStringLiteral("另带："), this));
  // Combo items and extra boxes are added in the order of kFontSizes, so font_extras_[i] always
  // stands for kFontSizes[i].
  for (int px : kFontSizes) {
    font_->addItem(QStringLiteral("%1 像素").arg(px), px);
    auto* extra = new QCheckBox(QString::number(px), this);
    extra->setObjectName(QStringLiteral("FontExtra%1").arg(px));
    font_extras_.push_back(extra);
    extras->addWidget(extra);
    connect(extra, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabled);
  }
  extras->addStretch(1);
  grid->addWidget(font_label, row, 0);
  grid->addWidget(font_, row++, 1);
  grid->addLayout(extras, row++, 1);
  hint(
      QStringLiteral("每卷带上它要用的字的点阵，没有中文字体的手机也能显示；打开时用上面的字号，"
                     "“字体”里可换成另带的字号"));
  grid->setColumnStretch(1, 1);
  // Wide enough that each hint stays on one line or two at most.
  grid->setColumnMinimumWidth(1, kFieldColumnWidth);

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("Problem"));
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  QPalette red = problem_->palette();
  red.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
  problem_->setPalette(red);
  // Stays hidden until accept finds a problem.
  problem_->hide();

  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
  connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
          &OptionsDialog::RestoreDefaults);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  // The dialog takes its content's size, so it grows when the problem label appears.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // These connections are made once every control exists, because UpdateEnabled touches all of
  // them. Show(current) then runs last.
  for (QCheckBox* check : {chars_check_, jar_check_})
    connect(check, &QCheckBox::toggled, this, &OptionsDialog::UpdateEnabled);
  connect(jar_preset_, &QComboBox::currentIndexChanged, this, &OptionsDialog::UpdateEnabled);
  connect(font_, &QComboBox::currentIndexChanged, this, &OptionsDialog::UpdateEnabled);
  Show(current);
}

void OptionsDialog::Show(const BookOptions& options) {
  chars_check_->setChecked(options.characters_per_volume != 0);
  // The value is clamped to what the box takes. While the option is off, the box still holds
  // kDefaultCharacters, so ticking it starts from there.
  chars_box_->setValue(options.characters_per_volume != 0
                           ? static_cast<int>(std::min<std::uint64_t>(options.characters_per_volume, kMostTyped))
                           : kDefaultCharacters);
  jar_check_->setChecked(options.max_jar_bytes != 0);
  const int preset = jar_preset_->findData(QVariant::fromValue(options.max_jar_bytes));
  // No limit selects item 0 (disabled), a preset selects its own item, and any other byte count
  // selects custom. Setting the index already fires UpdateEnabled through currentIndexChanged.
  jar_preset_->setCurrentIndex(options.max_jar_bytes == 0 ? 0 : preset >= 0 ? preset : jar_preset_->count() - 1);
  // Bytes round up to whole kilobytes: 200000 bytes gives (200000+1023)/1024 = 196 KB, which
  // Chosen would give back as 200704 bytes.
  jar_box_->setValue(options.max_jar_bytes != 0 ? static_cast<int>(std::min<std::uint64_t>(
                                                      (options.max_jar_bytes + 1023) / 1024, kMostKilobytes))
                                                : kDefaultJarKilobytes);
  chapter_cuts_->setChecked(options.chapter_cuts);
  convert_->setCurrentIndex(std::max(0, convert_->findData(QString::fromStdString(options.convert))));
  reflow_->setChecked(options.reflow);
  tidy_->setChecked(options.tidy);
  jad_->setChecked(options.jad);
  // font_sizes[0] is the size a volume opens in. A size that is not in the list falls to index 0,
  // no font.
  font_->setCurrentIndex(options.font_sizes.empty() ? 0 : std::max(0, font_->findData(options.font_sizes[0])));
  for (std::size_t i = 0; i < font_extras_.size(); ++i) {
    // The search starts at font_sizes[1], so the first size never ticks its own extra box. On an
    // empty list it starts at end and finds nothing.
    font_extras_[i]->setChecked(std::find(options.font_sizes.begin() + (options.font_sizes.empty() ? 0 : 1),
                                          options.font_sizes.end(), kFontSizes[i]) != options.font_sizes.end());
  }
  UpdateEnabled();
}

void OptionsDialog::UpdateEnabled() {
  chars_box_->setEnabled(chars_check_->isChecked());
  jar_preset_->setEnabled(jar_check_->isChecked());
  const bool own = jar_preset_->currentData().toULongLong() == 0;
  jar_box_->setEnabled(jar_check_->isChecked() && own);
  // With a preset selected, the disabled box shows the preset's whole kilobytes, by integer
  // division.
  if (!own) jar_box_->setValue(static_cast<int>(jar_preset_->currentData().toULongLong() / 1024));
  // Other sizes go with a first one, and the first is not another.
  const int first = font_->currentData().toInt();
  for (std::size_t i = 0; i < font_extras_.size(); ++i) {
    // Disabled boxes keep their check; Chosen skips the first size itself and ignores every box
    // when there is no first size.
    font_extras_[i]->setEnabled(first != 0 && first != kFontSizes[i]);
  }
}

void OptionsDialog::RestoreDefaults() {
  Show(BookOptions{});
  // Any earlier message belonged to the options just replaced.
  problem_->hide();
}

BookOptions OptionsDialog::Chosen() const {
  BookOptions options;
  // An unchecked box leaves 0, which Show reads back as off.
  if (chars_check_->isChecked()) options.characters_per_volume = static_cast<std::uint64_t>(chars_box_->value());
  if (jar_check_->isChecked()) {
    const std::uint64_t preset = jar_preset_->currentData().toULongLong();
    // A preset's bytes are used unchanged; a custom 300 KB becomes 300 × 1024 = 307200 bytes.
    options.max_jar_bytes = preset != 0 ? preset : static_cast<std::uint64_t>(jar_box_->value()) * 1024;
  }
  options.chapter_cuts = chapter_cuts_->isChecked();
  options.convert = convert_->currentData().toString().toStdString();
  options.reflow = reflow_->isChecked();
  options.tidy = tidy_->isChecked();
  options.jad = jad_->isChecked();
  // Sizes come out as the first size followed by the ticked extras in kFontSizes order, never
  // repeating the first.
  if (const int first = font_->currentData().toInt(); first != 0) {
    options.font_sizes.push_back(first);
    for (std::size_t i = 0; i < font_extras_.size(); ++i) {
      if (font_extras_[i]->isChecked() && kFontSizes[i] != first) options.font_sizes.push_back(kFontSizes[i]);
    }
  }
  return options;
}

void OptionsDialog::accept() {
  // The options are judged inside the full request the window would send, built from its own
  // fields.
  const MakeRequest request = request_for_(Chosen());
  std::optional<MakeOutcome> problem = OptionsProblem(request);
  // The JAR limit is checked, by reading the template through env_, only when the general check
  // passes, so at most one message shows.
  if (!problem) problem = JarLimitProblem(request, env_);
  if (problem) {
    problem_->setText(QString::fromStdString(problem->message));
    problem_->show();
    // Returning without QDialog::accept keeps the dialog open and exec running.
    return;
  }
  QDialog::accept();
}

}  // namespace shuxia
