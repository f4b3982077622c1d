#pragma once
// A count of a JPEG's scans before it is decoded. A progressive JPEG sends
// its picture in scans, each refining the one before, and a decoder works
// through the whole picture once a scan: a file of a few MB holding 100,000
// tiny scans kept the window's decoder busy for minutes. ImageMagick's JPEG
// reader stops at 1024 scans ("too many scans"); the windows and the export
// refuse a file of more before anything of it is decoded. The count walks
// the segments and skips each scan's coded data; nothing is decoded.

#include <cstdint>
#include <string>
#include <string_view>

namespace inkloom {

// The most scans a JPEG may have to be decoded, as ImageMagick allows.
inline constexpr std::uint64_t JPEG_MAX_SCANS = 1024;

// The scans (start-of-scan segments) of the JPEG bytes, from the start of
// the file to its end of image, or as far as the bytes go.
std::uint64_t count_jpeg_scans(std::string_view jpeg);

// Why the JPEG may not be decoded, empty when it may: "it has 100000 scans,
// more than the 1024 a JPEG may have".
std::string jpeg_scans_problem(std::string_view jpeg);

}  // namespace inkloom
