// Why a book that comes as EPUB or HTML is refused, as a value: the problem, which tells the front ends which
// message to show, and a Status that names the book and says what in it is wrong.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "base/status.h"

namespace shuxia {

enum class FormatProblem {
  kNone,
  kTooLarge,         // the book is at or over the size a book may have
  kNotEpub,          // no zip archive, or a zip without an EPUB's container or package document
  kEncrypted,        // documents the text is read from are encrypted (DRM)
  kNoSpine,          // the package lists no document to read
  kMissingDocument,  // the package names a document the archive or its manifest does not hold
  kOversized,        // an entry inflates past the bound, or by a ratio no text reaches (a zip bomb)
  kUnsafeName,       // an entry's name or a reference climbs out of the archive (../, /)
  kBrokenDocument,   // a document is not well-formed beyond what a forgiving parser recovers, or damaged
  kUndecodable,      // a document in no encoding that decodes it cleanly
  kEmpty,            // no text, or nothing but blanks
};

// A problem and the Status that explains it.
struct FormatRefusal {
  FormatProblem problem = FormatProblem::kNone;
  Status status;
};

// The refusal for `problem`: its Status has the kind of file failure it comes to (kTooLarge, kUndecodable, kEmpty,
// else kBadFormat), names `book` and says `reason`, which names the document inside the book where there is one.
FormatRefusal Refuse(FormatProblem problem, const std::filesystem::path& book, std::string reason);

// A value, or the refusal that explains why there is none.
template <typename T>
class [[nodiscard]] FormatResult {
 public:
  FormatResult(T value) : value_(std::move(value)) {}                    // NOLINT: implicit on purpose
  FormatResult(FormatRefusal refusal) : refusal_(std::move(refusal)) {}  // NOLINT; REQUIRES: a problem

  bool ok() const { return refusal_.problem == FormatProblem::kNone; }
  FormatProblem problem() const { return refusal_.problem; }
  const Status& status() const { return refusal_.status; }
  const FormatRefusal& refusal() const { return refusal_; }
  // REQUIRES: ok()
  const T& value() const& { return value_; }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  FormatRefusal refusal_;
  T value_{};
};

}  // namespace shuxia
