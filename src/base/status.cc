/*
 * Builds failure Statuses from errno values and renders any Status as text: the phrase for its
 * ErrorKind, then the path after a space and the reason after a colon, each only when not empty,
 * so kRead with no path and reason x reads "cannot read: x".
 */
#include "base/status.h"

#include <cstring>

namespace shuxia {

// The reason is the system's text for err, from std::strerror.
Status Status::FromErrno(ErrorKind kind, std::filesystem::path path, int err) {
  return Error(kind, std::move(path), std::strerror(err));
}

std::string Status::ToString() const {
  const char* what = "";
  switch (kind_) {
    // Success is always "OK", whatever path or reason the Status holds.
    case ErrorKind::kNone: return "OK";
    case ErrorKind::kRead: what = "cannot read"; break;
    case ErrorKind::kNotRegularFile: what = "not a regular file"; break;
    case ErrorKind::kTooLarge: what = "too large"; break;
    case ErrorKind::kWrite: what = "cannot write"; break;
    case ErrorKind::kCreateDirectory: what = "cannot create directory"; break;
    case ErrorKind::kOutOfMemory: what = "out of memory"; break;
    case ErrorKind::kWrongEncoding: what = "not in the encoding required"; break;
    case ErrorKind::kUndecodable: what = "cannot decode"; break;
    case ErrorKind::kEmpty: what = "empty"; break;
    case ErrorKind::kBadFormat: what = "not in the form required"; break;
    case ErrorKind::kTooLong: what = "too long"; break;
    case ErrorKind::kTooMany: what = "too many"; break;
    case ErrorKind::kTooSmall: what = "limit too small"; break;
  }
  std::string s = what;
  // Appended, not " " + a temporary: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  if (!path_.empty()) s.append(" ").append(path_.string());
  if (!reason_.empty()) s += ": " + reason_;
  return s;
}

}  // namespace shuxia
