#pragma once
// A count of a JPEG's scans before it is decoded. A progressive JPEG sends
// its picture in scans, each refining the one before, and a decoder works
// through the whole picture once a scan: a file of a few MB holding 100,000
// tiny scans kept the window's decoder busy for minutes. ImageMagick's JPEG
// reader stops with "too many scans" once libjpeg has read its 1024th scan;
// the windows and the export refuse a file of 1024 or more before anything
// of it is decoded. The count reads the markers as libjpeg reads them and
// passes over each scan's coded data; nothing is decoded.

#include <cstdint>
#include <string>
#include <string_view>

namespace inkloom {

// The most scans a JPEG may have to be decoded: the most ImageMagick reads.
inline constexpr std::uint64_t JPEG_MAX_SCANS = 1023;

// The scans libjpeg reads in the JPEG bytes (the scan headers it takes),
// from the start of the file to its end of image, the end of the bytes, or
// a marker or header libjpeg stops at. Never fewer than libjpeg reads; more
// only where libjpeg gives up on damage the count does not look into (a
// table's contents, a scan's parameters, a reserved marker in the last
// restart interval of a scan).
std::uint64_t count_jpeg_scans(std::string_view jpeg);

// Why the JPEG may not be decoded, empty when it may: "it has 100000 scans,
// more than the 1023 a JPEG may have".
std::string jpeg_scans_problem(std::string_view jpeg);

}  // namespace inkloom
