#pragma once
// The resource limits that a user's own ImageMagick policy files set, as
// far as the export can tell them: ImageMagick reads the policy.xml of
// every folder of MAGICK_CONFIGURE_PATH (in order, before the system's) and
// takes each limit from the first rule that names it. The export puts its
// own policy in front of them and must never loosen what they set, so what
// it cannot read as ImageMagick would is reported as unknown.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shared/resource_limits.h"

namespace inkloom {

// How much of one policy file the export reads: rules past it are unknown
// to the export (ImageMagick itself reads them).
inline constexpr std::uint64_t MAX_POLICY_READ_BYTES = MIB;

// A resource value as ImageMagick reads it: the number that starts the
// text (strtod, so " 100", "0x100" and "1e3" count; text that starts with
// no number, such as "&w;" or "lots", is 0), then an optional SI prefix
// among h k K M G T P E Z Y, binary when an "i" follows it ("1KiB" is 1024,
// "1Y" is 10^24), a unit letter being ignored. An empty value, and one
// that reaches 2^64, is negative from -1 on or is NaN, is unlimited
// (UINT64_MAX); a fraction is cut to its whole part.
std::uint64_t policy_resource_value(std::string_view text);

// What the export knows of the user's limits.
struct Configured_Limits {
    // By lower-case resource name ("width", "disk", ...): the value of the
    // first rule that names it.
    std::map<std::string, std::uint64_t> limits;
    // False when some file could not be read to its end as ImageMagick
    // reads it (a rule past MAX_POLICY_READ_BYTES, an <include>, a rule
    // written in a way the export does not read): a resource not in limits
    // may then be set there, and only ImageMagick knows.
    bool complete = true;
    // A policy.xml that is there but is not a regular file (a FIFO, a
    // device, a folder): "<path>: not a regular file". ImageMagick would
    // hang on a FIFO or read a device for ever, so the export refuses it.
    std::string problem;
};

// The limits of the policy.xml files in the folders of a
// MAGICK_CONFIGURE_PATH value (separated by ":"; an empty element is the
// working folder, as ImageMagick takes it). A file that does not exist or
// cannot be opened counts for nothing (ImageMagick passes over it too). Each
// file is read up to MAX_POLICY_READ_BYTES, up to its first NUL byte (where
// ImageMagick stops), and never longer than the program runs: a read stops
// when it is ending.
Configured_Limits configured_resource_limits(std::string_view configure_path);

}  // namespace inkloom
