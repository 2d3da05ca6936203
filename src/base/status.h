// Status: the outcome of an operation that can fail, as a value. A failure names what was being done, the path
// it was done to and the system's reason, so every front end can tell the user exactly what went wrong.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace shuxia {

// What went wrong, in words of files, bytes and memory; the room that reports a failure to the user says what it
// means for the job at hand.
enum class ErrorKind {
  kNone,             // no failure
  kRead,             // a file could not be opened or read
  kNotRegularFile,   // a directory, FIFO, device or socket where a file was expected
  kTooLarge,         // a file at or over the size limit it was read with
  kWrite,            // a file could not be written or renamed into place
  kCreateDirectory,  // a directory could not be created
  kOutOfMemory,      // memory ran out
  kWrongEncoding,    // text in another encoding than the one required; the reason says what it is
  kUndecodable,      // bytes that no encoding tried decodes cleanly; the reason says what was tried
  kEmpty,            // nothing but blanks and line breaks
  kBadFormat,        // bytes not in the form required (an archive that cannot be used as one)
  kTooLong,          // a value longer than its length field can say
  kTooMany,          // more items than a count can hold
  kTooSmall,         // a size limit below what must fit in it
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
