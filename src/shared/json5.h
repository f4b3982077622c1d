#pragma once
// A lenient JSON reader: the JSON5 dialect (comments, trailing commas,
// single-quoted strings, unquoted keys, hexadecimal numbers, leading or
// trailing decimal points, explicit +, Infinity and NaN) read into the
// project's JSON DOM. Plain JSON is a subset. Nesting is bounded, so hostile
// input fails cleanly instead of exhausting the stack.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace inkloom {

inline constexpr std::size_t JSON5_MAX_DEPTH = 256;

struct Json5_Parse {
    nlohmann::json value;  // the document on success
    std::string error;     // empty on success; otherwise what went wrong and where
    bool ok() const { return error.empty(); }
};

// The whole text must be one value (white space and comments around it allowed).
Json5_Parse parse_json5(std::string_view text);

}  // namespace inkloom
