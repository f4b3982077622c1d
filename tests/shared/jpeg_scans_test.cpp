// The count of a JPEG's scans before it is decoded: markers inside a scan's
// coded data and inside other segments are not scans, and a file of more
// scans than ImageMagick's JPEG reader takes is refused, quickly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shared/image_data.h"
#include "shared/jpeg_scans.h"
#include "shared/process.h"
#include "support/jpeg_streams.h"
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
        {"cut inside a scan's header", one.substr(0, data - 4), 0},
        {"a thousand", test::jpeg_with_scans(64, 64, 1000), 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(count_jpeg_scans(c.jpeg), c.scans) << c.name;
}

// ImageMagick stops at 1024 scans; a progressive JPEG as ImageMagick writes
// it has ten or so.
TEST(Jpeg_Scans, MoreThan1024ScansAreRefused) {
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_scans(64, 64, 1024)), "");
    EXPECT_EQ(jpeg_scans_problem(test::jpeg_with_scans(64, 64, 1025)),
              "it has 1025 scans, more than the 1024 a JPEG may have");
    const std::string many = test::jpeg_with_scans(4096, 4096, 100'000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(image_data_problem(many), "it has 100000 scans, more than the 1024 a JPEG may have");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    test::Temp_Dir dir;
    const std::string path = dir.file("progressive.jpg");
    const Process_Result made =
        run_process({"convert", "-size", "300x200", "plasma:", "-interlace", "JPEG", "-quality", "90", path});
    ASSERT_TRUE(made.succeeded()) << made.err;
    const std::string real = test::read_file(path);
    EXPECT_GE(count_jpeg_scans(real), 2u);
    EXPECT_LE(count_jpeg_scans(real), 20u);
    EXPECT_EQ(image_file_data_problem(path), "");
}

}  // namespace
}  // namespace inkloom
