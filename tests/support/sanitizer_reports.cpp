/*
 * Hands a started program sanitizer options that send its reports into this object's temporary
 * folder, then reads back whatever report files appeared there. Each variable keeps its present
 * value in front, joined by ":", with this run's settings added after it.
 */
#include "support/sanitizer_reports.h"

#include <cstdlib>

namespace inkloom::test {

Sanitizer_Report_Files::Sanitizer_Report_Files() = default;

namespace {

// The suppressions of reports made inside libraries that are not ours.
constexpr const char* SUPPRESSIONS = INKLOOM_SOURCE_DIR "/tests/sanitizers/";

}  // namespace

std::vector<std::pair<std::string, std::string>> Sanitizer_Report_Files::environment() const {
    struct Options {
        const char* name;
        std::string added;
    };
    // Each sanitizer adds the process id to the log's name: report.<pid>.
    const std::string log = "log_path=" + dir_.file("report");
    const Options all[] = {
        {"ASAN_OPTIONS", log},
        {"UBSAN_OPTIONS", "print_stacktrace=1:" + log},
        {"TSAN_OPTIONS", std::string("suppressions=") + SUPPRESSIONS + "tsan.supp:" + log},
    };
    std::vector<std::pair<std::string, std::string>> env;
    for (const Options& o : all) {
        const char* now = std::getenv(o.name);
        // An unset or empty variable adds nothing, so the value does not start with ":".
        std::string value = now != nullptr && *now != '\0' ? std::string(now) + ":" : "";
        env.emplace_back(o.name, value + o.added);
    }
    return env;
}

std::string Sanitizer_Report_Files::reports() const {
    std::string all;
    // folder_entries sorts the names, so reports come in name order.
    for (const std::string& name : folder_entries(dir_.path())) {
        all += "--- " + name + "\n" + read_file(dir_.file(name));
    }
    return all;
}

}  // namespace inkloom::test
