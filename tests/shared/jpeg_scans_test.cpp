// The count of a JPEG's scans before it is decoded: the scans libjpeg reads,
// not markers inside a scan's coded data or inside other segments, and a
// file of more scans than ImageMagick's JPEG reader takes is refused,
// quickly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shared/image_data.h"
#include "shared/jpeg_scans.h"
#include "shared/process.h"
#include "support/jpeg_streams.h"
#include "support/hang_guard.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(Jpeg_Scans, OnlyStartOfScanSegmentsCount) {
    const std::string one = test::jpeg_with_scans(8, 8, 1);
    const std::size_t data = one.size() - 3;  // the scan's one byte of coded data
    const std::size_t tables = one.find(std::string("\xff\xc4", 2));
    const std::string eoi("\xff\xd9", 2);
    const std::string sos_segment = one.substr(data - 10, 10);
    struct Case {
        const char* name;
        std::string jpeg;
        std::uint64_t scans;
    };
    const std::vector<Case> cases = {
        {"none", one.substr(0, data - 10) + eoi, 0},
        {"one", one, 1},
        {"stuffed bytes and restarts inside the data",
         one.substr(0, data) + std::string("\x12\xff\x00\x34\xff\xd0\x56\xff\xd7", 9) + one.substr(data), 1},
        {"a scan marker inside an application segment",
         one.substr(0, tables) + std::string("\xff\xe1\x00\x06\xff\xda\xff\xda", 8) + one.substr(tables), 1},
        {"fill bytes before the next scan",
         one.substr(0, data + 1) + std::string("\xff\xff\xff", 3) + sos_segment + std::string(1, '\0') + eoi, 2},
        {"tables between scans",
         one.substr(0, data + 1) + one.substr(tables, 22) + sos_segment + std::string(1, '\0') + eoi, 2},
        {"nothing counted after the end of image", one + sos_segment + std::string(1, '\0'), 1},
        // libjpeg reads the bytes past the end as FF D9 FF D9 ...: a header
        // cut after its component is read whole (this case once asserted 0).
        {"cut inside a scan's header", one.substr(0, data - 4), 1},
        {"a thousand", test::jpeg_with_scans(64, 64, 1000), 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(count_jpeg_scans(c.jpeg), c.scans) << c.name;
}

// Small files of the forms a marker reader may read otherwise than libjpeg
// does; the counts are those libjpeg reports for these bytes (the scan
// headers it reads before its end of image, the end of the bytes or an
// error). A 16 x 16 grey picture has four blocks: with a restart interval
// of one block each scan has three restart markers, which libjpeg looks for
// after the first, second and third block.
TEST(Jpeg_Scans, CountedAsLibjpegReadsTheMarkers) {
    const std::string three = test::jpeg_with_scans(16, 16, 3);
    const std::string eoi("\xff\xd9", 2);
    const std::string scan = three.substr(three.size() - 13, 11);  // its header and one byte of data
    const std::string head = three.substr(0, three.size() - 3 * scan.size() - eoi.size());
    const std::string header = scan.substr(0, 10);
    const auto bytes = [](std::initializer_list<unsigned> list) {
        std::string out;
        for (const unsigned b : list) out += static_cast<char>(b);
        return out;
    };
    const std::string restarts = bytes({0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01});  // one block an interval
    // A scan with restart intervals, with extra bytes after its first restart marker.
    const auto restart_scan = [&](const std::string& extra) {
        return header + bytes({0x7F, 0xFF, 0xD0}) + extra + bytes({0x7F, 0xFF, 0xD1, 0x7F, 0xFF, 0xD2, 0x7F});
    };
    struct Case {
        const char* name;
        std::string jpeg;
        std::uint64_t scans;
    };
    const std::vector<Case> cases = {
        {"three", three, 3},
        {"FF FF 00 and two bytes between scans", head + scan + bytes({0xFF, 0xFF, 0x00, 0x00, 0x18}) + scan + scan + eoi,
         3},
        {"FF 00 and two bytes after the tables", head + bytes({0xFF, 0x00, 0x00, 0x0D}) + scan + scan + eoi, 2},
        {"junk and fill bytes between scans", head + scan + bytes({0x12, 0x34, 0xFF, 0xFF, 0xFF}) + scan + eoi, 2},
        {"an application segment of length 0", head + scan + bytes({0xFF, 0xE1, 0x00, 0x00}) + scan + eoi, 2},
        {"an application segment of length 1", head + scan + bytes({0xFF, 0xEE, 0x00, 0x01}) + scan + eoi, 2},
        {"a comment of length 0", head + scan + bytes({0xFF, 0xFE, 0x00, 0x00}) + scan + eoi, 2},
        {"a DNL of length 1", head + scan + bytes({0xFF, 0xDC, 0x00, 0x01}) + scan + eoi, 2},
        {"a table of length 1", head + scan + bytes({0xFF, 0xDB, 0x00, 0x01}) + scan + eoi, 1},
        {"restart intervals", head + restarts + restart_scan("") + restart_scan("") + eoi, 2},
        {"a reserved marker in a scan with restart intervals",
         head + restarts + restart_scan(bytes({0xFF, 0x05})) + restart_scan("") + eoi, 2},
        {"TEM in a scan with restart intervals",
         head + restarts + restart_scan(bytes({0xFF, 0x01})) + restart_scan("") + eoi, 2},
        {"a reserved marker in a scan without them", head + header + bytes({0x00, 0xFF, 0x05}) + scan + eoi, 1},
        {"TEM in a scan without them", head + header + bytes({0x00, 0xFF, 0x01, 0x00, 0x08}) + scan + eoi, 2},
        {"a reserved marker between scans", head + scan + bytes({0xFF, 0x05}) + scan + eoi, 1},
        {"a second start of image", head + scan + bytes({0xFF, 0xD8}) + scan + eoi, 1},
        {"a scan before the frame header", head.substr(0, 2) + scan + head.substr(2) + scan + eoi, 0},
        {"a scan of a component the frame has not", head + scan + header.substr(0, 5) + bytes({0x02}) +
                                                          header.substr(6) + bytes({0x00}) + scan + eoi,
         1},
        {"a scan header whose length does not fit", head + scan + bytes({0xFF, 0xDA, 0x00, 0x09}) + header.substr(4) +
                                                        bytes({0x00, 0x00}) + scan + eoi,
         1},
        {"the last scan header cut after its component", head + scan + header.substr(0, 7), 2},
        {"the last scan header cut inside its length", head + scan + header.substr(0, 3), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(count_jpeg_scans(c.jpeg), c.scans) << c.name;
}

// ImageMagick stops with "too many scans" at its 1024th; a progressive JPEG
// as ImageMagick writes it has ten or so. A file of 100,000 scans, plain or
// hidden from a reader that takes FF FF 00 for a segment, is counted at once.
TEST(Jpeg_Scans, From1024ScansTheyAreRefused) {
    // The bound once let 1024 pass, which ImageMagick refuses.
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_scans(64, 64, 1023)), "");
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_scans(64, 64, 1024)),
              "it has 1024 scans, more than the 1023 a JPEG may have");
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_hidden_scans(64, 64, 1023)), "");
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_hidden_scans(64, 64, 1024)),
              "it has 1024 scans, more than the 1023 a JPEG may have");
    for (const std::string& many :
         {test::jpeg_with_scans(4096, 4096, 100'000), test::jpeg_with_hidden_scans(4096, 4096, 100'000)}) {
        const test::Hang_Guard guard("counting 100,000 scans");
        EXPECT_EQ(image_data_problem(many), "it has 100000 scans, more than the 1023 a JPEG may have");
    }

    test::Temp_Dir dir;
    const std::string path = dir.file("progressive.jpg");
    const Process_Result made =
        run_process({"convert", "-size", "300x200", "plasma:", "-interlace", "JPEG", "-quality", "90", path});
    ASSERT_TRUE(made.succeeded()) << made.err;
    const std::string real = test::read_file(path);
    EXPECT_GE(count_jpeg_scans(real), 2u);
    EXPECT_LE(count_jpeg_scans(real), 20u);
    EXPECT_EQ(image_file_data_problem(path), "");

    // The bound is ImageMagick's: the most scans we pass it reads (with a
    // warning for each hiding place), one more it refuses.
    for (const std::uint64_t scans : {JPEG_MAX_SCANS, JPEG_MAX_SCANS + 1}) {
        const std::string jpeg = dir.file("scans_" + std::to_string(scans) + ".jpg");
        test::write_file(jpeg, test::jpeg_with_hidden_scans(64, 64, scans));
        const Process_Result read = run_process({"convert", jpeg, "png:" + dir.file("out.png")});
        EXPECT_EQ(read.succeeded(), scans <= JPEG_MAX_SCANS) << scans << ": " << read.err;
        EXPECT_EQ(read.err.find("too many scans") != std::string::npos, scans > JPEG_MAX_SCANS) << read.err;
    }
}

}  // namespace
}  // namespace inkloom
