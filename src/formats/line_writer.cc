#include "formats/line_writer.h"

#include <utility>

namespace shuxia {
namespace {

bool IsHtmlSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

bool IsWideCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x303E) ||  // radicals, ideographic description, CJK symbols and punctuation
         (c >= 0x3041 && c <= 0x33FF) ||  // kana, bopomofo, compatibility jamo aside below, enclosed, compatibility
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

void LineWriter::PutRaw(char32_t c) {
  if (!waiting_.empty()) {
    for (std::size_t anchor : waiting_) anchors_[anchor] = text_.size();
    waiting_.clear();
  }
  if (c >= 0x10000) {
    c -= 0x10000;
    text_.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    text_.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    text_.push_back(static_cast<char16_t>(c));
  }
}

void LineWriter::Put(char32_t c) {
  if (break_due_) {
    text_.append(u"\r\n");
    break_due_ = false;
  } else if (line_has_text_ && cell_due_) {
    text_.push_back(u'\u3000');
  } else if (line_has_text_ && blank_due_ && !(blank_had_break_ && IsWideCharacter(last_) && IsWideCharacter(c))) {
    text_.push_back(u' ');
  }
  blank_due_ = blank_had_break_ = cell_due_ = false;
  PutRaw(c);
  line_has_text_ = true;
  last_ = c;
}

void LineWriter::Text(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = b;
    std::size_t n = 1;
    if (b >= 0xF0) {
      n = 4;
      c = b & 0x07;
    } else if (b >= 0xE0) {
      n = 3;
      c = b & 0x0F;
    } else if (b >= 0xC0) {
      n = 2;
      c = b & 0x1F;
    }
    if (i + n > utf8.size()) break;  // cut short: the markup parser never hands such text over
    for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (preformatted_ > 0) {
      if (c == '\n') {
        LineBreak();
      } else if (c != '\r') {
        Put(c);
      }
    } else if (IsHtmlSpace(c)) {
      if (line_has_text_ && !break_due_) {
        blank_had_break_ = blank_had_break_ || c == '\n' || c == '\r';
        blank_due_ = true;
      }
    } else {
      Put(c);
    }
  }
}

void LineWriter::LineBreak() {
  // A line that holds text ends here, as a block would end it: at a block's end or the text's end no empty line
  // follows, as in a browser. A break on an empty line makes an empty line.
  if (line_has_text_ && !break_due_) {
    break_due_ = true;
  } else {
    if (break_due_) text_.append(u"\r\n");
    text_.append(u"\r\n");
    break_due_ = false;
    line_has_text_ = false;
  }
  blank_due_ = blank_had_break_ = cell_due_ = false;
}

void LineWriter::EndBlock() {
  if (line_has_text_) break_due_ = true;
  blank_due_ = blank_had_break_ = cell_due_ = false;
}

void LineWriter::EndCell() {
  if (line_has_text_ && !break_due_) cell_due_ = true;
  blank_due_ = blank_had_break_ = false;
}

std::size_t LineWriter::Anchor() {
  anchors_.push_back(kNoPosition);
  waiting_.push_back(anchors_.size() - 1);
  return anchors_.size() - 1;
}

std::u16string LineWriter::Finish() {
  for (std::size_t anchor : waiting_) anchors_[anchor] = text_.size();
  waiting_.clear();
  return std::move(text_);
}

}  // namespace shuxia
