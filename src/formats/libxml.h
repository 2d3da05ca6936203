// libxml2 as the formats use it: initialised once, with every external entity and every network access refused,
// and its complaints kept for our messages rather than printed.
#pragma once

#include <libxml/parser.h>

#include <string>

namespace shuxia {

// Initialises libxml2 once per process and puts in place an entity loader that loads nothing: no document of a
// book may read a file or an address outside itself, whatever it declares. Safe to call from any thread.
void PrepareLibxml();

// The options of every parse: no network, no DTD loaded, no entity substituted, no message printed.
inline constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

// "line 12: Opening and ending tag mismatch: p and div", from the last error of `context`; empty when none.
std::string ParseErrorOf(xmlParserCtxtPtr context);

}  // namespace shuxia
