// The names one Make derives from the title: the check that the title can name a directory, and the file stem.
#pragma once

#include <string>
#include <string_view>

#include "make/bilingual.h"

namespace shuxia {

// Why a title cannot be a directory name inside the output root, as the message the user sees; empty when it
// can. Refused: "." and "..", control characters, and \ / : * ? " < > |.
Bilingual TitleProblem(std::u16string_view title);

// The file stem from the title's initials: characters no file name may hold (and the "?" of an unmappable
// character) become "_"; a stem that comes out empty becomes "book".
std::u16string FileStem(std::u16string_view initials);

}  // namespace shuxia
