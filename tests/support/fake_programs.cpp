/*
 * Gives tests a folder of sh fakes on PATH. Each fake records its call as a numbered,
 * NUL-separated file under calls before its body runs. calls() reads those files back in number
 * order, and calls_of() keeps the ones whose recorded name matches. split_nul undoes the printf
 * '%s\0' format the scripts write.
 */
#include "support/fake_programs.h"

#include <cstdlib>
#include <filesystem>

namespace inkloom::test {

std::vector<std::string> split_nul(const std::string& raw) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : raw) {
        // Only a NUL ends a word, so text after the last NUL is not returned. For example,
        // "a\0b\0" gives {"a", "b"}, and an empty input gives no words.
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

Fake_Programs::Fake_Programs(bool keep_system_path) {
    std::filesystem::create_directories(dir_.path() + "/bin");
    std::filesystem::create_directories(dir_.path() + "/calls");
    // Without keep_system_path the fakes' folder is the only PATH entry, so a program that was not
    // added cannot be found at all.
    path_ = std::make_unique<Scoped_Env>("PATH", keep_system_path ? path_with_first(bin()) : bin());
}

// count is only a starting point. When it lags because fakes ran at once, the noclobber loop moves
// n up to the first number no other call has claimed, so no two calls share a record.
void Fake_Programs::add(const std::string& name, const std::string& body) {
    // Arguments are stored NUL-separated so that any byte survives. Fakes
    // may run at the same time: each call claims its number by creating its
    // record file exclusively (noclobber), starting from the count so far.
    write_script(bin() + "/" + name,
                 "d='" + dir() + "'\n"
                 "n=0\n"
                 "if [ -f \"$d/count\" ]; then read n < \"$d/count\" || n=0; fi\n"
                 "while ! ( set -C; : > \"$d/calls/$n\" ) 2>/dev/null; do n=$((n + 1)); done\n"
                 "echo $((n + 1)) > \"$d/count\"\n"
                 "printf '%s\\0' '" + name + "' \"$@\" > \"$d/calls/$n\"\n" + body + "\n");
}

void Fake_Programs::remove(const std::string& name) {
    std::error_code ec;
    // The error_code overload turns removing a fake that does not exist into a no-op instead of a
    // throw.
    std::filesystem::remove(bin() + "/" + name, ec);
}

std::vector<std::vector<std::string>> Fake_Programs::calls() const {
    std::vector<std::vector<std::string>> out;
    // Reading stops at the first number with no file, so only the unbroken run of calls from 0 is
    // returned.
    for (int n = 0; file_exists(dir() + "/calls/" + std::to_string(n)); ++n) {
        out.push_back(split_nul(read_file(dir() + "/calls/" + std::to_string(n))));
    }
    return out;
}

std::vector<std::vector<std::string>> Fake_Programs::calls_of(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (auto& call : calls()) {
        // Element 0 is the name add() baked into the script, not the shell's $0. Moving out of
        // call is allowed because calls() returned a vector this loop alone owns.
        if (!call.empty() && call[0] == name) out.push_back(std::move(call));
    }
    return out;
}

}  // namespace inkloom::test
