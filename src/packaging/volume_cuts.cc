#include "packaging/volume_cuts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "base/threads.h"
#include "packaging/chapter_list.h"
#include "packaging/volume_link.h"
#include "packaging/part_text.h"

namespace shuxia {
namespace {

// Bytes kept free in every jar while cutting: a volume's link `3` holds the count of volumes, which is known
// only at the end and may deflate a byte longer than the stand-in used while cutting.
constexpr std::uint64_t kCountMargin = 2;

// Text is sized up in chunks of this many characters, deflated fast, to guess where a jar will be full.
constexpr std::size_t kChunk = 4096;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// `end` moved back so that it does not part a surrogate pair (never below `floor`).
std::size_t WholeCharacters(std::u16string_view text, std::size_t end, std::size_t floor) {
  if (end > floor && end < text.size() && IsHighSurrogate(text[end - 1])) --end;
  return end;
}

std::string TooManyVolumes() { return "more than " + std::to_string(kMaxVolumes) + " volumes"; }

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

// One volume tried: its jar's size and its part text deflated.
struct Probe {
  std::uint64_t jar_bytes = 0;
  DeflatedData part_text;
};

struct ProbeKey {
  std::size_t start = 0;
  std::size_t end = 0;
  int number = 0;  // 0: the single volume

  auto operator<=>(const ProbeKey&) const = default;
};

// Assembles trial volumes; helper threads assemble the ones asked for ahead on a queue, so that the cutting,
// which goes one volume after the other, finds them ready. What a probe gives does not depend on who made it.
class ProbeRunner {
 public:
  ProbeRunner(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book, const JarTemplate& y_dat,
              unsigned threads)
      : text_(text), source_size_(source_size), book_(book), y_dat_(y_dat) {
    helpers_.reserve(threads);  // no allocation while threads run
    for (unsigned t = 1; t < threads; ++t) {
      try {
        helpers_.emplace_back([this] { HelperLoop(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers, the same cuts
      }
    }
  }
  ProbeRunner(const ProbeRunner&) = delete;
  ProbeRunner& operator=(const ProbeRunner&) = delete;
  ~ProbeRunner() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& h : helpers_) h.join();
  }

  // Asks for `key` ahead, if a helper can take it.
  void Prefetch(const ProbeKey& key) {
    if (helpers_.empty()) return;
    {
      std::lock_guard lock(mu_);
      if (done_.count(key) || running_.count(key)) return;
      if (std::find(queue_.begin(), queue_.end(), key) != queue_.end()) return;
      queue_.push_back(key);
      while (queue_.size() > helpers_.size()) queue_.pop_front();  // the oldest guesses matter least
    }
    cv_.notify_one();
  }

  Result<Probe> Get(const ProbeKey& key) {
    std::unique_lock lock(mu_);
    for (;;) {
      if (auto it = done_.find(key); it != done_.end()) return it->second;
      if (!running_.count(key)) break;
      cv_.wait(lock);
    }
    queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
    running_.insert(key);
    lock.unlock();
    if (!deflater_) {
      Result<Deflater> made = Deflater::Create(book_.level);
      if (!made.ok()) return made.status();
      deflater_ = std::move(made.value());
    }
    Result<Probe> probe = Run(key, *deflater_);
    lock.lock();
    running_.erase(key);
    done_.emplace(key, probe);
    cv_.notify_all();
    return probe;
  }

  // Forgets every probe of volumes that begin before `start`.
  void ForgetBefore(std::size_t start) {
    std::lock_guard lock(mu_);
    for (auto it = done_.begin(); it != done_.end();) it = it->first.start < start ? done_.erase(it) : std::next(it);
  }

 private:
  Result<Probe> Run(const ProbeKey& key, Deflater& deflater) const {
    VolumeSelector volume;
    if (key.number != 0) {
      // The count is not known yet: the largest stands in for it.
      volume = {key.number, static_cast<std::int64_t>(key.start) + 1, static_cast<std::int64_t>(key.end - key.start),
                key.end == text_.size() ? key.number : kMaxVolumes};
    }
    const std::u16string_view slice = key.number == 0 ? text_ : text_.substr(key.start, key.end - key.start);
    Probe probe;
    probe.part_text = deflater.Deflate(PartTextBytes(slice));
    Result<std::string> jar = AssembleVolume(text_, source_size_, book_, volume, y_dat_, deflater, &probe.part_text);
    if (!jar.ok()) return jar.status();
    probe.jar_bytes = jar.value().size();
    return probe;
  }

  // A helper that fails (memory ran out) gives up its probe and stops helping: the cutting thread makes what it
  // needs itself, and meets the failure there, as it would on one thread.
  void HelperLoop() {
    std::optional<ProbeKey> mine;
    try {
      Help(mine);
    } catch (...) {
      std::lock_guard lock(mu_);
      if (mine) running_.erase(*mine);
      cv_.notify_all();
    }
  }

  void Help(std::optional<ProbeKey>& mine) {
    std::optional<Deflater> deflater;
    std::unique_lock lock(mu_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const ProbeKey key = queue_.back();
      queue_.pop_back();
      running_.insert(key);
      mine = key;
      lock.unlock();
      if (!deflater) {
        Result<Deflater> made = Deflater::Create(book_.level);
        if (made.ok()) deflater = std::move(made.value());
      }
      std::optional<Result<Probe>> probe;
      if (deflater) probe.emplace(Run(key, *deflater));
      lock.lock();
      if (probe) done_.emplace(key, std::move(*probe));
      running_.erase(key);
      mine.reset();
      cv_.notify_all();
    }
  }

  const std::u16string_view text_;
  const std::uint64_t source_size_;
  const VolumeBook& book_;
  const JarTemplate& y_dat_;
  std::optional<Deflater> deflater_;  // the cutting thread's

  std::mutex mu_;
  std::condition_variable cv_;
  std::map<ProbeKey, Result<Probe>> done_;
  std::set<ProbeKey> running_;
  std::deque<ProbeKey> queue_;
  bool stop_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace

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
  smallest += Deflater::Bound(2 * page + 6) + 2 * 20;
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
    const std::size_t list = 2 + 6 + 3 * kMaxChapterTitle + fullest;
    smallest += Deflater::Bound(list) + 2 * (30 + 46 + 1);  // the entry and its two headers
  }
  return smallest + kCountMargin;
}

namespace {

// Cuts by characters alone, each volume ended early by chapter cuts when asked.
Result<CutPlan> PlanByCharacters(std::u16string_view text, std::span<const Heading> headings, const CutRules& rules) {
  CutPlan plan;
  const std::size_t n = text.size();
  if (!rules.chapter_cuts) {
    const std::size_t count = std::max<std::size_t>(1, (n + rules.characters - 1) / rules.characters);
    if (count > static_cast<std::size_t>(kMaxVolumes))
      return Status::Error(ErrorKind::kTooMany, {}, TooManyVolumes());
    for (std::size_t start = 0, i = 0; i < count; ++i, start += rules.characters) {
      plan.cuts.push_back({std::min(start, n), std::min(rules.characters, n - std::min(start, n))});
    }
    return plan;
  }
  std::size_t start = 0;
  do {
    if (plan.cuts.size() == static_cast<std::size_t>(kMaxVolumes)) {
      return Status::Error(ErrorKind::kTooMany, {}, TooManyVolumes());
    }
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

// What was learnt from the last volume cut: how its deflated text compared with the guide, and what the rest of
// its jar took.
struct Calibration {
  double ratio = 0.92;     // the deflated part text to the proxy's size of the same text
  double overhead = 0;     // the jar but its part text
  double guide_ratio = 1;  // the guide's size to the proxy's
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

}  // namespace

Result<CutPlan> PlanVolumes(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                            const JarTemplate& y_dat, const CutRules& rules, unsigned threads) {
  assert(rules.characters > 0 || rules.max_jar_bytes > 0 || rules.single_allowed);
  const std::size_t n = text.size();
  if (rules.max_jar_bytes == 0) {
    if (rules.characters == 0) {
      CutPlan single;
      single.single = true;
      return single;
    }
    return PlanByCharacters(text, book.headings, rules);
  }

  const std::uint64_t smallest = SmallestJarLimit(text, source_size, book, y_dat);
  auto too_small = [&] {
    return Status::Error(ErrorKind::kTooSmall, {},
                         "a jar of " + std::to_string(rules.max_jar_bytes) +
                             " bytes cannot hold the reader and a page "
                             "of this book; it needs at least " +
                             std::to_string(smallest));
  };
  if (rules.max_jar_bytes < smallest) return too_small();
  const std::uint64_t limit = rules.max_jar_bytes - kCountMargin;

  SizeGuide guide(text, threads);
  ProbeRunner runner(text, source_size, book, y_dat, threads);
  CutPlan plan;

  // The single volume, when the whole book may fit: it is tried only when the guide does not rule it out.
  if (rules.single_allowed && rules.characters == 0) {
    Result<Probe> empty = runner.Get({0, 0, 1});
    if (!empty.ok()) return empty.status();
    const double overhead = static_cast<double>(empty.value().jar_bytes - empty.value().part_text.stream.size());
    if (0.7 * guide.Of(0, n) + overhead <= static_cast<double>(rules.max_jar_bytes)) {
      Result<Probe> whole = runner.Get({0, n, 0});
      if (!whole.ok()) return whole.status();
      if (whole.value().jar_bytes <= rules.max_jar_bytes) {
        plan.single = true;
        plan.part_texts.push_back(whole.value().part_text);
        return plan;
      }
    }
  }

  // Volumes are cut one after the other, each by tries: a try is a volume assembled for real; it is taken when it
  // fits and its jar is within `tolerance` of the limit, so that all the volumes together fall short of the
  // fewest possible by less than one volume. Each try is guessed from the guide with what an earlier try taught:
  // a later try of a volume from the try before; the first try of the next volume from the try before the one
  // taken (or the one taken, when it was the first), so that it can be made ahead, on another core, while the
  // try that is likely to be taken is still being made.
  Result<Probe> first_empty = runner.Get({0, 0, 1});
  if (!first_empty.ok()) return first_empty.status();
  Calibration calibration;  // for the next volume's first try
  calibration.overhead =
      static_cast<double>(first_empty.value().jar_bytes - first_empty.value().part_text.stream.size());
  const double room = std::max(1.0, static_cast<double>(limit) - calibration.overhead);
  const double volumes_guessed = std::max(1.0, calibration.ratio * guide.Of(0, n) / room);
  // At most a hundredth of the room: where the text deflates far better at a volume's end than on average (a
  // book that repeats itself), a few bytes short can be many characters short.
  const double tolerance = std::max(1.0, room * std::min(0.01, 1 / (1.2 * (volumes_guessed + 1))));

  // The end whose jar the calibration puts in the middle of the window taken: found on the guide, then set
  // right on the proxy.
  Proxy proxy(text);
  auto guess = [&](std::size_t start, std::size_t upper, const Calibration& c) {
    const double wanted = (static_cast<double>(limit) - c.overhead - tolerance / 2) / c.ratio;  // proxy bytes
    const std::size_t floor = std::min(upper, start + kMinVolumeCharacters);
    std::size_t end = WholeCharacters(text, guide.EndFor(start, wanted * c.guide_ratio, floor, upper), floor);
    for (int step = 0; step < 1 && end > start; ++step) {
      const double got = proxy.Of(start, end);
      if (std::abs(got - wanted) <= wanted * 0.001 || (end == upper && got <= wanted)) break;
      const std::size_t next =
          WholeCharacters(text, guide.EndFor(start, guide.Of(start, end) * wanted / got, floor, upper), floor);
      if (next == end) break;
      end = next;
    }
    return end;
  };
  auto upper_from = [&](std::size_t start) { return rules.characters ? std::min(n, start + rules.characters) : n; };

  std::size_t start = 0;
  int number = 0;
  do {
    if (number == kMaxVolumes) return Status::Error(ErrorKind::kTooMany, {}, TooManyVolumes());
    ++number;
    const std::size_t upper = upper_from(start);
    const std::size_t floor = std::min(upper, start + kMinVolumeCharacters);
    std::size_t fits = start;      // the longest end tried that fits (start: none yet)
    std::size_t over = upper + 1;  // the shortest end tried that does not
    std::size_t end = guess(start, upper, calibration);
    std::optional<Probe> taken;
    std::optional<Calibration> before_last, last;
    for (int attempt = 1;; ++attempt) {
      // A later try is likely to be taken: make the next volume's first try ahead, as it will be then.
      if (attempt > 1 && end < n) {
        std::size_t next_start = end;
        if (rules.chapter_cuts && end > start) {
          CutKind kind;
          next_start = ChapterCutEnd(text, book.headings, start, end, &kind);
          if (next_start != end) runner.Prefetch({start, next_start, number});
        }
        runner.Prefetch({next_start, guess(next_start, upper_from(next_start), *last), number + 1});
      }
      Result<Probe> tried = runner.Get({start, end, number});
      if (!tried.ok()) return tried.status();
      const Probe& probe = tried.value();
      const double stream = static_cast<double>(probe.part_text.stream.size());
      before_last = last;
      const double proxied = end > start ? proxy.Of(start, end) : 1.0;
      last =
          Calibration{end > start ? stream / proxied : calibration.ratio, static_cast<double>(probe.jar_bytes) - stream,
                      end > start ? std::max(1.0, guide.Of(start, end)) / proxied : calibration.guide_ratio};
      if (probe.jar_bytes <= limit) {
        fits = end;
        taken = probe;
        if (end == upper || static_cast<double>(probe.jar_bytes) + tolerance >= static_cast<double>(limit)) break;
      } else {
        if (end <= floor) return too_small();
        over = end;
      }
      if (over - fits <= 1 && taken) break;
      std::size_t next = guess(start, upper, *last);
      const std::size_t low = std::max(fits, floor > start ? floor - 1 : start);
      if (next <= low || next >= over) next = WholeCharacters(text, low + (over - low) / 2, floor);
      if (next <= fits || next >= over) {
        if (!taken) return too_small();
        break;
      }
      end = next;
    }
    // The next first try learns from the try before the one taken, or from the one taken when it was the first;
    // the taken try may also be an earlier one than the last (a later one did not fit). The rule goes by the
    // tries made, which the cutting thread alone decides, whatever the helpers did.
    calibration = before_last && fits == end ? *before_last : *last;
    end = fits;

    if (rules.chapter_cuts && end > start) {
      CutKind kind;
      const std::size_t cut = ChapterCutEnd(text, book.headings, start, end, &kind);
      if (cut != end) {
        Result<Probe> shorter = runner.Get({start, cut, number});
        if (!shorter.ok()) return shorter.status();
        if (shorter.value().jar_bytes <= limit) {  // a shorter text that deflates longer is kept as it was
          end = cut;
          taken = shorter.value();
          plan.before_headings += kind == CutKind::kBeforeHeading;
          plan.at_line_breaks += kind == CutKind::kAtLineBreak;
        }
      }
    }
    plan.cuts.push_back({start, end - start});
    plan.part_texts.push_back(std::move(taken->part_text));
    start = end;
    runner.ForgetBefore(start);
    proxy.ForgetBefore(start);
  } while (start < n);
  return plan;
}

}  // namespace shuxia
