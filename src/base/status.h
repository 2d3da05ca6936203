// Status: the outcome of an operation that can fail, as a value. A failure names what was being done, the path
// it was done to and the system's reason, so every front end can tell the user exactly what went wrong.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace shuxia {

// What was being done when an operation failed.
enum class ErrorKind {
  kNone,             // no failure
  kNotAnsi,          // the book is not code page 936 text: Unicode (marked or not), or bytes with NULs
  kEmptyBook,        // the book holds nothing but blanks and line breaks
  kUndecodable,      // no encoding tried decodes the book cleanly; the reason says what was tried
  kRead,             // a file could not be opened or read
  kNotRegularFile,   // a directory, FIFO, device or socket where a file was expected
  kTooLarge,         // a book of 2 GiB or more
  kWrite,            // a file could not be written or renamed into place
  kCreateDirectory,  // the work directory could not be created
  kTemplate,         // the template archive is not a usable jar
  kTooLong,          // a string does not fit a two-byte length prefix
  kTooManyVolumes,   // more volumes than a volume number can count
  kJarLimit,         // a volume cannot be made within the size asked for its jars
  // Books that come as EPUB or HTML: the reason names the document inside the book where there is one.
  kNotEpub,          // not a zip archive, or a zip without an EPUB's container or package document
  kEncrypted,        // documents of the book are encrypted (DRM)
  kNoSpine,          // the package lists no document to read
  kMissingDocument,  // the package names a document the archive does not hold
  kOversized,        // an entry inflates past the bound, or by a ratio no text reaches (a zip bomb)
  kUnsafeName,       // an entry's name or a reference climbs out of the archive (../, /)
  kBrokenDocument,   // a document is not well-formed beyond what a forgiving parser recovers
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success

  static Status Error(ErrorKind kind, std::filesystem::path path, std::string reason) {
    return Status(kind, std::move(path), std::move(reason));
  }
  // REQUIRES: err is an errno value.
  static Status FromErrno(ErrorKind kind, std::filesystem::path path, int err);

  bool ok() const { return kind_ == ErrorKind::kNone; }
  ErrorKind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }
  const std::string& reason() const { return reason_; }

  // "cannot write /a/b.jar: No space left on device"; "OK" for success.
  std::string ToString() const;

 private:
  Status(ErrorKind kind, std::filesystem::path path, std::string reason)
      : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

  ErrorKind kind_ = ErrorKind::kNone;
  std::filesystem::path path_;
  std::string reason_;
};

// A value, or the Status that explains why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}          // NOLINT: implicit on purpose
  Result(Status status) : status_(std::move(status)) {}  // NOLINT; REQUIRES: !status.ok()

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok()
  const T& value() const& { return value_; }
  T& value() & { return value_; }
  T&& value() && { return std::move(value_); }

 private:
  Status status_;
  T value_{};
};

}  // namespace shuxia
