/*
 * Puts a fake curl script in a temporary folder whose bin is first on PATH. Each run writes its
 * arguments and standard input to files there and adds a line to a run log. It then replays the
 * out, err and code files that answer() last wrote. argv(), input() and runs() read those files
 * back.
 */
#include "support/fake_curl.h"
#include "support/fake_programs.h"

#include <cstdlib>
#include <filesystem>

namespace inkloom::test {

Fake_Curl::Fake_Curl() {
    path_ = std::make_unique<Scoped_Env>("PATH", path_with_first(dir_.path() + "/bin"));
    const std::string d = dir_.path();
    // Arguments are stored NUL-separated so that any byte survives.
    std::filesystem::create_directories(d + "/bin");
    write_script(d + "/bin/curl",
                 "d='" + d + "'\n"
                 "printf '%s\\0' \"$0\" \"$@\" > \"$d/argv\"\n"
                 "cat > \"$d/stdin\"\n"
                 "echo run >> \"$d/runs\"\n"
                 "cat \"$d/out\"\n"
                 "cat \"$d/err\" >&2\n"
                 "exit $(cat \"$d/code\")\n");
    // An empty answer with exit status 0 is written up front, because every run of the script
    // reads out, err and code.
    answer("");
}

void Fake_Curl::answer(const std::string& out, const std::string& err, int exit_code) {
    write_file(dir_.file("out"), out);
    write_file(dir_.file("err"), err);
    write_file(dir_.file("code"), std::to_string(exit_code) + "\n");
}

std::vector<std::string> Fake_Curl::argv() const {
    std::vector<std::string> words = split_nul(read_file(dir_.file("argv")));
    // $0 is the script's full path inside the temporary folder, so it is replaced to keep argument
    // checks independent of that folder.
    if (!words.empty()) words[0] = "curl";
    return words;
}

std::string Fake_Curl::input() const { return read_file(dir_.file("stdin")); }

int Fake_Curl::runs() const {
    const std::string raw = read_file(dir_.file("runs"));
    int n = 0;
    for (const char c : raw) n += c == '\n';
    return n;
}

}  // namespace inkloom::test
