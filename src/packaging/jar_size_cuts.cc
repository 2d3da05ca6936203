// How the volumes of a byte limit are cut.
//
// A jar's size is known only once its text is deflated at the book's level and the jar assembled: a "try". Tries
// are what cost time, so the search makes as few as it can. Volumes are cut one after the other, each by tries: a
// try is taken when its jar fits and is within `tolerance` of the limit (so that all the volumes together fall
// short of the fewest possible by less than one volume), else the next try of the same volume is guessed from
// what this one taught. Two cheap measures guess where a jar will be full:
// - the size guide: the whole text deflated fast in small chunks, once; its prefix sums size any stretch at once,
//   roughly (chunks deflated apart lose their history);
// - the proxy: one stretch deflated fast as a whole, which follows the real size closely at a fraction of its cost.
// A guess finds the end on the guide and sets it right once on the proxy. What a try taught (the deflated text to
// the proxy, the jar but its text, the guide to the proxy) calibrates the next guess: a later try of a volume from
// the try before; the first try of the next volume from the try before the one taken (or the one taken, when it
// was the first). That rule lets the next volume's first try be made ahead, on another core (ProbeRunner), while
// the try that is likely to be taken is still being made; and it goes by the tries made, which the search alone
// decides, so the cuts never depend on the threads.
#include "packaging/jar_size_cuts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/threads.h"
#include "base/utf.h"
#include "packaging/chapter_list.h"
#include "packaging/glyph_entry.h"
#include "packaging/part_text.h"
#include "packaging/probe_runner.h"
#include "packaging/volume_link.h"

namespace shuxia {
namespace {

// Bytes kept free in every jar while cutting: a volume's link `3` holds the count of volumes, which is known only
// at the end and may deflate a byte longer than the stand-in used while cutting.
constexpr std::uint64_t kCountMargin = 2;

// The size guide deflates the text in chunks of this many characters: small enough that a stretch is sized to
// within a chunk, large enough that the chunks deflate about as a whole text does.
constexpr std::size_t kChunk = 4096;

// Before any try, the part text deflated at the book's level is guessed at this share of the proxy's size: the
// default level makes Chinese prose about 8% smaller than the fastest one.
constexpr double kFirstRatio = 0.92;

// A stretch deflates to at least this share of the guide's size of it: a book whose guide says it cannot fit one
// jar even so is not tried whole.
constexpr double kLeastOfGuide = 0.7;

// The tolerance is at most this share of a jar's room: where the text deflates far better at a volume's end than
// on average (a book that repeats itself), a few bytes short can be many characters short.
constexpr double kMostTolerance = 0.01;

// The tolerance lets all volumes together fall short by less than one volume: the room over the count of volumes
// (plus one), the count guessed from the guide and taken this much larger, since the guess may be low.
constexpr double kCountGuessMargin = 1.2;

// A proxy size within this share of the one wanted is as close as a guess gets: the proxy itself is no closer to
// the real size.
constexpr double kCloseEnough = 0.001;

// The chapter list's zip headers (local 30 bytes and central 46, each with the one-byte name "2"), counted twice
// over: a bound that is too large costs a few bytes of the smallest limit, one too small would refuse a page.
constexpr std::uint64_t kChapterListHeaders = 2 * (30 + 46 + 1);

// A glyph chunk's zip headers (local 30 bytes and central 46), each with a name of at most eight bytes ("4a" and
// the chunk's number).
constexpr std::uint64_t kGlyphChunkHeaders = 30 + 46 + 2 * 8;

// The digits of a volume's text size in its descriptor, and of the single volume's source size: at most 20 each.
constexpr std::uint64_t kSizeDigits = 2 * 20;

// The part text's mark (FF FE) and its closing line break (0D 00 0A 00).
constexpr std::size_t kPartTextFrame = 6;

Status LimitTooSmall(std::uint64_t max_jar_bytes, std::uint64_t smallest) {
  return Status::Error(ErrorKind::kTooSmall, {},
                       "a jar of " + std::to_string(max_jar_bytes) +
                           " bytes cannot hold the reader and a page of this book; it needs at least " +
                           std::to_string(smallest));
}

// `end` moved back so that it does not part a surrogate pair (never below `floor`).
std::size_t WholeCharacters(std::u16string_view text, std::size_t end, std::size_t floor) {
  if (end > floor && end < text.size() && IsHighSurrogate(text[end - 1])) --end;
  return end;
}

// A guess at how long a stretch of text deflates: the sum of its chunks deflated fast, apart.
class SizeGuide {
 public:
  SizeGuide(std::u16string_view text, unsigned threads) : text_size_(text.size()) {
    const std::size_t chunks = (text.size() + kChunk - 1) / kChunk;
    std::vector<double> sizes(chunks);
    // Each thread takes every `step`th chunk: the sums do not depend on the threads.
    const unsigned step = std::max(1u, threads);
    OnThreads(step, [&](unsigned first) {
      Result<Deflater> fast = Deflater::Create(kMinDeflateLevel);
      if (!fast.ok()) return;
      for (std::size_t c = first; c < chunks; c += step) {
        const std::u16string_view piece = text.substr(c * kChunk, kChunk);
        const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), piece.size() * 2);
        sizes[c] = static_cast<double>(fast.value().Deflate(bytes).stream.size());
      }
    });
    prefix_.assign(chunks + 1, 0);
    for (std::size_t c = 0; c < chunks; ++c) prefix_[c + 1] = prefix_[c] + std::max(1.0, sizes[c]);
  }

  // The guide's size of characters [0, at), a part chunk in proportion.
  double Before(std::size_t at) const {
    const std::size_t c = at / kChunk;
    if (c >= prefix_.size() - 1) return prefix_.back();
    const std::size_t chunk_length = std::min(kChunk, text_size_ - c * kChunk);
    return prefix_[c] +
           (prefix_[c + 1] - prefix_[c]) * static_cast<double>(at - c * kChunk) / static_cast<double>(chunk_length);
  }
  double Of(std::size_t start, std::size_t end) const { return Before(end) - Before(start); }

  // The last end in [low, high] whose stretch from `start` the guide sizes at most `size`; `low` when none.
  std::size_t EndFor(std::size_t start, double size, std::size_t low, std::size_t high) const {
    const double target = Before(start) + size;
    while (low < high) {
      const std::size_t mid = low + (high - low + 1) / 2;
      if (Before(mid) <= target) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return low;
  }

 private:
  std::size_t text_size_;
  std::vector<double> prefix_;
};

// The proxy: a stretch's UTF-16 deflated at the fastest level. Its size follows the real one closely (far more
// closely than the guide's small chunks do), at a sixteenth of the cost.
class Proxy {
 public:
  explicit Proxy(std::u16string_view text) : text_(text) {
    Result<Deflater> fast = Deflater::Create(kMinDeflateLevel);
    if (fast.ok()) deflater_ = std::move(fast.value());
  }
  double Of(std::size_t start, std::size_t end) {
    if (auto it = known_.find({start, end}); it != known_.end()) return it->second;
    const std::u16string_view piece = text_.substr(start, end - start);
    double size = static_cast<double>(piece.size());
    if (deflater_) {
      const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), piece.size() * 2);
      size = std::max(1.0, static_cast<double>(deflater_->Deflate(bytes).stream.size()));
    }
    known_.emplace(std::pair{start, end}, size);
    return size;
  }
  // Forgets the stretches that begin before `start`.
  void ForgetBefore(std::size_t start) { known_.erase(known_.begin(), known_.lower_bound({start, 0})); }

 private:
  std::u16string_view text_;
  std::map<std::pair<std::size_t, std::size_t>, double> known_;  // stretches (start, end) deflated
  std::optional<Deflater> deflater_;
};

// What a try taught: how its deflated text compared with the proxy, and what the rest of its jar took.
struct Calibration {
  double ratio = kFirstRatio;  // the deflated part text to the proxy's size of the same text
  double overhead = 0;         // the jar but its part text
  double guide_ratio = 1;      // the guide's size to the proxy's
};

// The search of one book's cuts; Cut() runs it on the thread of ProbeRunner::Run.
class JarSizeSearch {
 public:
  JarSizeSearch(std::u16string_view text, const VolumeBook& book, const CutRules& rules, std::uint64_t smallest,
                const SizeGuide& guide, ProbeRunner& runner)
      : text_(text),
        book_(book),
        rules_(rules),
        smallest_(smallest),
        limit_(rules.max_jar_bytes - kCountMargin),
        guide_(guide),
        runner_(runner),
        proxy_(text) {}

  Result<CutPlan> Cut() {
    const std::size_t n = text_.size();
    CutPlan plan;
    if (rules_.characters == 0) {
      Result<bool> single = TrySingle(&plan);
      if (!single.ok()) return single.status();
      if (single.value()) return plan;
    }

    Result<Probe> first_empty = runner_.Get({0, 0, 1});
    if (!first_empty.ok()) return first_empty.status();
    Calibration calibration;  // for the next volume's first try
    calibration.overhead =
        static_cast<double>(first_empty.value().jar_bytes - first_empty.value().part_text.stream.size());
    const double room = std::max(1.0, static_cast<double>(limit_) - calibration.overhead);
    const double volumes_guessed = std::max(1.0, calibration.ratio * guide_.Of(0, n) / room);
    tolerance_ = std::max(1.0, room * std::min(kMostTolerance, 1 / (kCountGuessMargin * (volumes_guessed + 1))));

    std::size_t start = 0;
    int number = 0;
    do {
      if (number == kMaxVolumes) {
        return Status::Error(ErrorKind::kTooMany, {}, "more than " + std::to_string(kMaxVolumes) + " volumes");
      }
      ++number;
      Result<VolumeCut> cut = CutVolume(start, number, &calibration, &plan);
      if (!cut.ok()) return cut.status();
      start = cut.value().start + cut.value().length;
      plan.cuts.push_back(cut.value());
      runner_.ForgetBefore(start);
      proxy_.ForgetBefore(start);
    } while (start < n);
    return plan;
  }

 private:
  Status TooSmall() const { return LimitTooSmall(rules_.max_jar_bytes, smallest_); }

  // The whole book as the single volume, when the guide does not rule it out and its jar fits: true, and the
  // plan holds it.
  Result<bool> TrySingle(CutPlan* plan) {
    Result<Probe> empty = runner_.Get({0, 0, 1});
    if (!empty.ok()) return empty.status();
    const double overhead = static_cast<double>(empty.value().jar_bytes - empty.value().part_text.stream.size());
    if (kLeastOfGuide * guide_.Of(0, text_.size()) + overhead > static_cast<double>(rules_.max_jar_bytes)) {
      return false;
    }
    Result<Probe> whole = runner_.Get({0, text_.size(), 0});
    if (!whole.ok()) return whole.status();
    if (whole.value().jar_bytes > rules_.max_jar_bytes) return false;
    plan->single = true;
    plan->cuts.push_back({0, text_.size()});
    plan->part_texts.push_back(whole.value().part_text);
    return true;
  }

  // The end of the volume that begins at `start` and goes at most to `upper` whose jar the calibration puts in the
  // middle of the window taken: found on the guide, then set right once on the proxy.
  std::size_t Guess(std::size_t start, std::size_t upper, const Calibration& c) {
    const double wanted = (static_cast<double>(limit_) - c.overhead - tolerance_ / 2) / c.ratio;  // proxy bytes
    const std::size_t floor = std::min(upper, start + kMinVolumeCharacters);
    std::size_t end = WholeCharacters(text_, guide_.EndFor(start, wanted * c.guide_ratio, floor, upper), floor);
    if (end > start) {
      const double got = proxy_.Of(start, end);
      const bool close = std::abs(got - wanted) <= wanted * kCloseEnough || (end == upper && got <= wanted);
      if (!close) {
        end = WholeCharacters(text_, guide_.EndFor(start, guide_.Of(start, end) * wanted / got, floor, upper), floor);
      }
    }
    return end;
  }

  std::size_t UpperFrom(std::size_t start) const {
    return rules_.characters ? std::min(text_.size(), start + rules_.characters) : text_.size();
  }

  // Cuts volume `number`, which begins at `start`, by tries; its deflated part text goes into the plan, and
  // *calibration becomes what the next volume's first try is guessed with.
  Result<VolumeCut> CutVolume(std::size_t start, int number, Calibration* calibration, CutPlan* plan) {
    const std::size_t n = text_.size();
    const std::size_t upper = UpperFrom(start);
    const std::size_t floor = std::min(upper, start + kMinVolumeCharacters);
    std::size_t fits = start;      // the longest end tried that fits (start: none yet)
    std::size_t over = upper + 1;  // the shortest end tried that does not
    std::size_t end = Guess(start, upper, *calibration);
    std::optional<Probe> taken;
    std::optional<Calibration> before_last, last;
    for (int attempt = 1;; ++attempt) {
      // A later try is likely to be taken: make the next volume's first try ahead, as it will be then.
      if (attempt > 1 && end < n) {
        std::size_t next_start = end;
        if (rules_.chapter_cuts && end > start) {
          CutKind kind;
          next_start = ChapterCutEnd(text_, book_.headings, start, end, &kind);
          if (next_start != end) runner_.Prefetch({start, next_start, number});
        }
        runner_.Prefetch({next_start, Guess(next_start, UpperFrom(next_start), *last), number + 1});
      }
      Result<Probe> tried = runner_.Get({start, end, number});
      if (!tried.ok()) return tried.status();
      const Probe& probe = tried.value();
      const double stream = static_cast<double>(probe.part_text.stream.size());
      before_last = last;
      const double proxied = end > start ? proxy_.Of(start, end) : 1.0;
      last = Calibration{end > start ? stream / proxied : calibration->ratio,
                         static_cast<double>(probe.jar_bytes) - stream,
                         end > start ? std::max(1.0, guide_.Of(start, end)) / proxied : calibration->guide_ratio};
      if (probe.jar_bytes <= limit_) {
        fits = end;
        taken = probe;
        if (end == upper || static_cast<double>(probe.jar_bytes) + tolerance_ >= static_cast<double>(limit_)) break;
      } else {
        if (end <= floor) return TooSmall();
        over = end;
      }
      if (over - fits <= 1 && taken) break;
      std::size_t next = Guess(start, upper, *last);
      const std::size_t low = std::max(fits, floor > start ? floor - 1 : start);
      if (next <= low || next >= over) next = WholeCharacters(text_, low + (over - low) / 2, floor);
      if (next <= fits || next >= over) {
        if (!taken) return TooSmall();
        break;
      }
      end = next;
    }
    // The taken try may be an earlier one than the last (a later one did not fit).
    *calibration = before_last && fits == end ? *before_last : *last;
    end = fits;

    if (rules_.chapter_cuts && end > start) {
      CutKind kind;
      const std::size_t cut = ChapterCutEnd(text_, book_.headings, start, end, &kind);
      if (cut != end) {
        Result<Probe> shorter = runner_.Get({start, cut, number});
        if (!shorter.ok()) return shorter.status();
        if (shorter.value().jar_bytes <= limit_) {  // a shorter text that deflates longer is kept as it was
          end = cut;
          taken = shorter.value();
          plan->before_headings += kind == CutKind::kBeforeHeading;
          plan->at_line_breaks += kind == CutKind::kAtLineBreak;
        }
      }
    }
    plan->part_texts.push_back(std::move(taken->part_text));
    return VolumeCut{start, end - start};
  }

  const std::u16string_view text_;
  const VolumeBook& book_;
  const CutRules& rules_;
  const std::uint64_t smallest_;
  const std::uint64_t limit_;  // the limit less kCountMargin
  const SizeGuide& guide_;
  ProbeRunner& runner_;
  Proxy proxy_;
  double tolerance_ = 1;  // how far below the limit a try may end and be taken
};

}  // namespace

std::uint64_t SmallestJarLimit(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                               const JarTemplate& y_dat) {
  const std::size_t page = std::min(kMinVolumeCharacters, text.size());
  // The longest volume number and link the book can have, with an empty part text and no chapter list.
  const std::size_t most_volumes =
      std::min<std::size_t>(kMaxVolumes, std::max<std::size_t>(1, text.size() / std::max<std::size_t>(1, page) + 1));
  VolumeBook plain = book;
  plain.headings.clear();
  Result<Deflater> deflater = Deflater::Create(book.level);
  std::uint64_t smallest = y_dat.bytes().size();
  if (deflater.ok()) {
    const int number = static_cast<int>(most_volumes) - (most_volumes > 1 ? 1 : 0);
    const VolumeSelector volume{number == 0 ? 1 : number, 1, 0, static_cast<int>(most_volumes)};
    const DeflatedData empty = deflater.value().Deflate(PartTextBytes({}));
    Result<std::string> jar = AssembleVolume(text, source_size, plain, volume, y_dat, deflater.value(), &empty);
    if (jar.ok()) smallest = jar.value().size() - empty.stream.size();
  }
  // A page of text that does not deflate, and the digits of its size and of the single volume's.
  smallest += Deflater::Bound(2 * page + kPartTextFrame) + kSizeDigits;
  // The fullest chapter list of any page: each heading's position and title, and one carried over.
  std::size_t fullest = 0, window = 0;
  auto title_bytes = [](const Heading& h) { return 6 + 3 * std::min(h.title.size(), kMaxChapterTitle); };
  for (std::size_t first = 0, last = 0; first < book.headings.size(); ++first) {
    while (last < book.headings.size() && book.headings[last].line_start < book.headings[first].line_start + page) {
      window += title_bytes(book.headings[last++]);
    }
    fullest = std::max(fullest, window);
    window -= title_bytes(book.headings[first]);
  }
  if (!book.headings.empty()) {
    const std::size_t list = 2 + 6 + 3 * kMaxChapterTitle + fullest;  // the count, and a title carried over
    smallest += Deflater::Bound(list) + kChapterListHeaders;
  }
  // The glyphs of the page with the most characters of its own (the empty volume above has the rest), not
  // deflating at all: a character and an advance per size more in the index, a cell per size in chunks, some
  // of them new.
  if (!book.fonts.empty()) {
    const std::size_t added = MostGlyphsInWindow(text, page, book.fonts);
    smallest += Deflater::Bound(added * (2 + book.fonts.size()));
    for (const FontFile* font : book.fonts) {
      const std::size_t per_chunk = std::max<std::size_t>(1, kGlyphChunkBytes / font->RecordBytes());
      smallest += Deflater::Bound(added * font->RecordBytes()) + (added / per_chunk + 2) * kGlyphChunkHeaders;
    }
  }
  return smallest + kCountMargin;
}

Result<CutPlan> PlanByJarSize(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                              const JarTemplate& y_dat, const CutRules& rules, unsigned threads) {
  assert(rules.max_jar_bytes > 0);
  const std::uint64_t smallest = SmallestJarLimit(text, source_size, book, y_dat);
  if (rules.max_jar_bytes < smallest) return LimitTooSmall(rules.max_jar_bytes, smallest);
  const SizeGuide guide(text, threads);
  ProbeRunner runner(text, source_size, book, y_dat);
  JarSizeSearch search(text, book, rules, smallest, guide, runner);
  std::optional<Result<CutPlan>> plan;
  runner.Run(threads, [&] { plan.emplace(search.Cut()); });
  return std::move(*plan);
}

}  // namespace shuxia
