#include "formats/libxml.h"

#include <mutex>

namespace shuxia {
namespace {

xmlParserInputPtr LoadNothing(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

}  // namespace

void PrepareLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(LoadNothing);
  });
}

std::string ParseErrorOf(xmlParserCtxtPtr context) {
  if (!context || context->lastError.code == XML_ERR_OK || !context->lastError.message) return {};
  std::string message = context->lastError.message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (context->lastError.line > 0) message = "line " + std::to_string(context->lastError.line) + ": " + message;
  return message;
}

}  // namespace shuxia
