#pragma once
// Small text helpers shared by the keyword lookups of the domain core.

#include <string>
#include <string_view>

namespace inkloom {

// ASCII lower case: 'A'..'Z' become 'a'..'z'; every other byte, UTF-8
// sequences included, is kept as it is, whatever the locale.
std::string lower_ascii(std::string_view s);

}  // namespace inkloom
