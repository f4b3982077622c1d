// The look at a PNG's image data that runs on every panel image before the
// windows, the editor or the export decode it (shared/png_data.h).
//
// BM_PngDataCheck4096Rgba: a 4096 x 4096 RGBA photo-like PNG (ImageMagick's
// plasma with noise, 64 MB of rows): the whole stream inflated into its
// 32 KB window and summed; the target is well under the decoder's own time.
//
// BM_PngDataCheckInflationBomb: a file of 1 MB whose image data inflates to
// 1.1 GB under a header of 4096 x 4096 grey (16 MB of rows): refused once the
// count passes what the header announces (the test checks the refusal; this
// bench the time). Target: well under a second.
//
// BM_PngDataCheckEmptyIdatChunks: a 64 MB file whose image data is split
// by 5.6 million empty IDAT chunks: the chunks are read where they lie, so
// the counter peak_growth_kb (how far the process's peak resident memory
// grew during the runs) stays near 0 however many chunks there are.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/file_reads.h"
#include "shared/png_data.h"
#include "shared/process.h"
#include "shared/temp_folders.h"

namespace {

// The file a command writes into a folder of its own, read back; empty when
// the command failed.
std::string made_file(const std::vector<std::string>& argv_before_path, const std::string& suffix = "") {
    std::string error;
    const std::optional<std::string> dir = inkloom::make_temp_dir("inkloom-png-bench-", error);
    if (!dir) return "";
    const std::string path = *dir + "/made.png";
    std::vector<std::string> argv = argv_before_path;
    argv.push_back(suffix + path);
    std::string bytes;
    if (inkloom::run_process(argv).succeeded()) {
        inkloom::Bounded_Read read = inkloom::read_file_within(path, std::uint64_t{1} << 30, bytes);
        if (!read.problem.empty()) bytes.clear();
    }
    std::filesystem::remove_all(*dir);
    return bytes;
}

long peak_rss_kb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_PngDataCheck4096Rgba(benchmark::State& state) {
    static const std::string png =
        made_file({"convert", "-size", "4096x4096", "plasma:", "+noise", "Gaussian", "-alpha", "set"}, "PNG32:");
    if (png.empty()) {
        state.SkipWithError("ImageMagick's convert made no PNG");
        return;
    }
    for (auto _ : state) {
        const std::string problem = inkloom::png_data_problem(png);
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(problem);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096 * (4096 * 4 + 1));
    state.counters["file_mb"] = static_cast<double>(png.size()) / (1 << 20);
}
BENCHMARK(BM_PngDataCheck4096Rgba)->Unit(benchmark::kMillisecond);

void BM_PngDataCheckInflationBomb(benchmark::State& state) {
    static const std::string png = made_file({"python3", "-I", "-c", R"py(
import struct,sys,zlib
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))
z=zlib.compressobj(9); block=bytes(1<<20)
data=b''.join([z.compress(block) for _ in range(1049)])+z.flush()
with open(sys.argv[1],'wb') as f:
  f.write(b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',4096,4096,8,0,0,0,0)))
  f.write(chunk(b'IDAT',data)+chunk(b'IEND',b''))
)py"});
    if (png.empty()) {
        state.SkipWithError("python3 made no PNG");
        return;
    }
    for (auto _ : state) {
        const std::string problem = inkloom::png_data_problem(png);
        if (problem.find("inflates past") == std::string::npos) state.SkipWithError("the bomb was not refused");
        benchmark::DoNotOptimize(problem);
    }
    state.counters["file_mb"] = static_cast<double>(png.size()) / (1 << 20);
}
BENCHMARK(BM_PngDataCheckInflationBomb)->Unit(benchmark::kMillisecond);

void BM_PngDataCheckEmptyIdatChunks(benchmark::State& state) {
    static const std::string png = made_file({"python3", "-I", "-c", R"py(
import struct,sys,zlib
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))
s=zlib.compress(bytes(2*3))
with open(sys.argv[1],'wb') as f:
  f.write(b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',2,2,8,0,0,0,0))+chunk(b'IDAT',s[:3]))
  f.write(chunk(b'IDAT',b'')*5600000+chunk(b'IDAT',s[3:])+chunk(b'IEND',b''))
)py"});
    if (png.empty()) {
        state.SkipWithError("python3 made no PNG");
        return;
    }
    const long before = peak_rss_kb();
    for (auto _ : state) {
        const std::string problem = inkloom::png_data_problem(png);
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(problem);
    }
    state.counters["peak_growth_kb"] = static_cast<double>(peak_rss_kb() - before);
    state.counters["file_mb"] = static_cast<double>(png.size()) / (1 << 20);
}
BENCHMARK(BM_PngDataCheckEmptyIdatChunks)->Unit(benchmark::kMillisecond);

}  // namespace
