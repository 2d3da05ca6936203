// The rules of Make's options that need no book to be judged: the compression level, characters per volume, the
// jar limit and the conversion, with their messages. Make refuses by them; a front end can refuse by them too
// before it reads any book, in the same words.
#pragma once

#include <optional>

#include "make/outcome.h"
#include "make/request.h"

namespace shuxia {

// The refusal of the first of the request's options that is out of range (a conversion not known, characters per
// volume, the jar limit, the level), with the value given as its subject; nullopt when they are fine.
std::optional<MakeOutcome> OptionsProblem(const MakeRequest& request);

}  // namespace shuxia
