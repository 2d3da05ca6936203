#include "base/status.h"

#include <cstring>

namespace shuxia {

Status Status::FromErrno(ErrorKind kind, std::filesystem::path path, int err) {
  return Error(kind, std::move(path), std::strerror(err));
}

std::string Status::ToString() const {
  const char* what = "";
  switch (kind_) {
    case ErrorKind::kNone:
      return "OK";
    case ErrorKind::kNotAnsi:
      what = "not ANSI (GBK) text";
      break;
    case ErrorKind::kEmptyBook:
      what = "empty book";
      break;
    case ErrorKind::kUndecodable:
      what = "cannot decode";
      break;
    case ErrorKind::kRead:
      what = "cannot read";
      break;
    case ErrorKind::kNotRegularFile:
      what = "not a regular file";
      break;
    case ErrorKind::kTooLarge:
      what = "too large";
      break;
    case ErrorKind::kWrite:
      what = "cannot write";
      break;
    case ErrorKind::kCreateDirectory:
      what = "cannot create directory";
      break;
    case ErrorKind::kTemplate:
      what = "unusable template archive";
      break;
    case ErrorKind::kTooLong:
      what = "too long";
      break;
    case ErrorKind::kTooManyVolumes:
      what = "too many volumes";
      break;
    case ErrorKind::kJarLimit:
      what = "volumes cannot be that small";
      break;
    case ErrorKind::kNotEpub:
      what = "not an EPUB";
      break;
    case ErrorKind::kEncrypted:
      what = "encrypted (DRM)";
      break;
    case ErrorKind::kNoSpine:
      what = "no document to read";
      break;
    case ErrorKind::kMissingDocument:
      what = "missing document";
      break;
    case ErrorKind::kOversized:
      what = "entry too large";
      break;
    case ErrorKind::kUnsafeName:
      what = "unsafe name";
      break;
    case ErrorKind::kBrokenDocument:
      what = "broken document";
      break;
  }
  std::string s = what;
  // Appended, not " " + a temporary: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  if (!path_.empty()) s.append(" ").append(path_.string());
  if (!reason_.empty()) s += ": " + reason_;
  return s;
}

}  // namespace shuxia
