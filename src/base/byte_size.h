// Sizes in bytes as people read them in messages: "2 GiB", "64 KiB", "1500 bytes".
#pragma once

#include <cstdint>
#include <string>

namespace shuxia {

// `bytes` in the largest binary unit that divides it exactly (KiB, MiB, GiB), else in bytes.
std::string ByteSizeText(std::uint64_t bytes);

}  // namespace shuxia
