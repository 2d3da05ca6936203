#include "formats/format_result.h"

namespace shuxia {

FormatRefusal Refuse(FormatProblem problem, const std::filesystem::path& book, std::string reason) {
  ErrorKind kind = ErrorKind::kBadFormat;
  switch (problem) {
    case FormatProblem::kTooLarge:
    case FormatProblem::kOversized:
      kind = ErrorKind::kTooLarge;
      break;
    case FormatProblem::kUndecodable:
      kind = ErrorKind::kUndecodable;
      break;
    case FormatProblem::kEmpty:
      kind = ErrorKind::kEmpty;
      break;
    default:
      break;
  }
  return {problem, Status::Error(kind, book, std::move(reason))};
}

}  // namespace shuxia
