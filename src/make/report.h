// What the user is told about a book that was made, besides "生成成功": its encoding, what the text options did,
// the chapters found, the volumes' limits and the characters their font lacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "make/bilingual.h"
#include "make/outcome.h"
#include "make/request.h"

namespace shuxia {

// One line each, in both languages. REQUIRES: outcome.ok(), made from `request`.
std::vector<Bilingual> MadeReport(const MakeRequest& request, const MakeOutcome& outcome);

// "1,234,567": a count as the reports write it.
std::string Grouped(std::uint64_t n);

}  // namespace shuxia
