#include "packaging/volume_cuts.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "packaging/jar_size_cuts.h"
#include "packaging/part_text.h"
#include "packaging/volume_link.h"

namespace shuxia {
namespace {

Status TooManyVolumes() {
  return Status::Error(ErrorKind::kTooMany, {}, "more than " + std::to_string(kMaxVolumes) + " volumes");
}

// Volumes of `rules.characters`, each ended early by chapter cuts: a volume that ends early moves the next one's
// start, so the cuts are made one after the other.
Result<CutPlan> PlanByCharacters(std::u16string_view text, std::span<const Heading> headings, const CutRules& rules) {
  CutPlan plan;
  const std::size_t n = text.size();
  if (!rules.chapter_cuts) {
    if ((n + rules.characters - 1) / rules.characters > static_cast<std::size_t>(kMaxVolumes)) {
      return TooManyVolumes();
    }
    plan.cuts = EvenCuts(n, rules.characters);
    return plan;
  }
  std::size_t start = 0;
  do {
    if (plan.cuts.size() == static_cast<std::size_t>(kMaxVolumes)) return TooManyVolumes();
    std::size_t end = std::min(n, start + rules.characters);
    if (end > start) {
      CutKind kind;
      end = ChapterCutEnd(text, headings, start, end, &kind);
      plan.before_headings += kind == CutKind::kBeforeHeading;
      plan.at_line_breaks += kind == CutKind::kAtLineBreak;
    }
    plan.cuts.push_back({start, end - start});
    start = end;
  } while (start < n);
  return plan;
}

// The single volume, its part text deflated on every core, in pieces when it is large. How many pieces depends on
// the text alone, never on the machine, so that a book makes the same jar everywhere (on one core, in the page,
// on many).
Result<CutPlan> PlanSingle(std::u16string_view text, int level, unsigned threads) {
  CutPlan plan;
  plan.single = true;
  plan.cuts.push_back({0, text.size()});
  Result<DeflatedData> part_text = DeflateInPieces(PartTextBytes(text), level, kSingleVolumePieces, threads);
  if (!part_text.ok()) return part_text.status();
  plan.part_texts.push_back(std::move(part_text.value()));
  return plan;
}

}  // namespace

std::vector<VolumeCut> EvenCuts(std::size_t length, std::size_t characters) {
  assert(characters > 0);
  std::vector<VolumeCut> cuts;
  cuts.reserve(std::max<std::size_t>(1, (length + characters - 1) / characters));
  for (std::size_t start = 0; start < length || cuts.empty(); start += characters) {
    cuts.push_back({start, std::min(characters, length - std::min(start, length))});
  }
  return cuts;
}

std::size_t ChapterCutEnd(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                          std::size_t end, CutKind* kind) {
  assert(start < end && end <= text.size());
  *kind = CutKind::kAsWas;
  if (end == text.size()) return end;
  auto by_line = [](const Heading& h, std::size_t at) { return h.line_start < at; };
  const auto at_end = std::lower_bound(headings.begin(), headings.end(), end, by_line);
  if (at_end != headings.end() && at_end->line_start == end) return end;  // the next volume begins with a heading
  const std::size_t length = end - start;
  const std::size_t fifth = end - length / 5;
  if (at_end != headings.begin()) {
    const Heading& last = *(at_end - 1);
    if (last.line_start > start && last.line_start >= fifth) {
      *kind = CutKind::kBeforeHeading;
      return last.line_start;
    }
  }
  const std::size_t twentieth = end - length / 20;
  for (std::size_t i = end; i > twentieth && i > start + 1; --i) {
    if (text[i - 1] == u'\n' || (text[i - 1] == u'\r' && text[i] != u'\n')) {
      *kind = CutKind::kAtLineBreak;
      return i;
    }
  }
  return end;
}

Result<CutPlan> PlanVolumes(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                            const JarTemplate& y_dat, const CutRules& rules, unsigned threads) {
  if (rules.max_jar_bytes != 0) return PlanByJarSize(text, source_size, book, y_dat, rules, threads);
  if (rules.characters != 0) return PlanByCharacters(text, book.headings, rules);
  return PlanSingle(text, book.level, threads);
}

}  // namespace shuxia
