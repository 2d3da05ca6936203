/*
 * Builds the MakeOutcome values that Make reports. Warning sets the kind, the warning style, the
 * Chinese message and the bilingual headline. Refusal and Failure start from Warning and extend
 * the message with a subject, or with an error's path and reason.
 */
#include "make/outcome.h"

#include <utility>

namespace shuxia {

MakeOutcome Warning(OutcomeKind kind, Bilingual said) {
  MakeOutcome outcome;
  outcome.kind = kind;
  outcome.style = MessageStyle::kWarning;
  // The message is copied before said is moved into headline; the other order would leave message
  // empty.
  outcome.message = said.zh;
  outcome.headline = std::move(said);
  return outcome;
}

MakeOutcome Refusal(OutcomeKind kind, Bilingual said, std::string subject) {
  MakeOutcome outcome = Warning(kind, std::move(said));
  // For example, a level of 0 gives "压缩级别须为 1 到 12：0".
  outcome.message += "：" + subject;
  outcome.subject = std::move(subject);
  return outcome;
}

MakeOutcome Failure(OutcomeKind kind, const Bilingual& said, const Status& error) {
  MakeOutcome outcome = Warning(kind, said);
  // The path comes before the reason, and each is skipped when empty.
  if (!error.path().empty()) outcome.message += "：" + error.path().string();
  if (!error.reason().empty()) outcome.message += "（" + error.reason() + "）";
  outcome.error = error;
  return outcome;
}

std::string MessageWithFolder(const MakeOutcome& outcome) {
  // A failed outcome shows only its message; a successful one also names the work directory.
  if (!outcome.ok()) return outcome.message;
  return outcome.message + "\n\nJAR电子书在：" + outcome.work_directory.string();
}

}  // namespace shuxia
