// The rules of Make's options that need no book to be judged: the compression level, characters per volume, the
// jar limit, the conversion and the font sizes, with their messages. Make refuses by them; a front end can refuse by
// them too before it reads any book, in the same words.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/env.h"
#include "make/outcome.h"
#include "make/request.h"

namespace shuxia {

// The refusal of the first of the request's options that is out of range (a conversion not known, characters per
// volume, the jar limit, the level, a font size not offered or given twice), with the value given as its subject;
// nullopt when they are fine.
std::optional<MakeOutcome> OptionsProblem(const MakeRequest& request);

// A conversion as a front end offers it: its name for MakeRequest::convert, what it does in readable words (both
// languages), and the few characters a summary of the options shows for it.
struct ConversionChoice {
  std::string_view name;   // "s2t"
  std::string_view zh;     // "简体 → 繁体"
  std::string_view en;     // "Simplified → Traditional"
  std::string_view brief;  // "繁体"
};

// Every conversion of KnownConversions(), in the same order.
std::span<const ConversionChoice> ConversionChoices();

// For a front end that has no book at hand (the window's options, the page): the refusal of a jar limit that no
// book could be made with, as it would be refused after 制作 ("JAR大小的限制太小", naming the least that any book
// needs: the template at request.application_directory, the volume's own files, a page of text that does not
// deflate). A book with chapters or long names may need more; Make then refuses with what it needs. nullopt when
// the limit is 0 or large enough, or the template cannot be read (Make reports that).
std::optional<MakeOutcome> JarLimitProblem(const MakeRequest& request, Env& env = Env::Default());

}  // namespace shuxia
