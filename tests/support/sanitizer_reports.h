#pragma once
// Sanitizer reports of the programs a test starts. In a sanitizer build
// (INKLOOM_SANITIZE: ASan with LeakSanitizer and UBSan, or TSan) a report
// ends the program that made it. A test program's own reports go to its
// standard error, where CTest shows them; a program the test starts
// through run_program (a window under Xvfb, a console) writes its reports
// into files of a temporary folder of that run (the sanitizers' log_path),
// and the test that started it fails with the reports in the message, also
// when the program's exit status was what the test expected. In a build
// without sanitizers nothing reads the options and no file is written.

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace inkloom::test {

class Sanitizer_Report_Files {
public:
    Sanitizer_Report_Files();
    Sanitizer_Report_Files(const Sanitizer_Report_Files&) = delete;
    Sanitizer_Report_Files& operator=(const Sanitizer_Report_Files&) = delete;

    // ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS as this process has
    // them, with the log_path of this run and the suppressions of
    // tests/sanitizers added.
    std::vector<std::pair<std::string, std::string>> environment() const;
    // Every report written so far, each after a line naming its file; empty
    // when there is none.
    std::string reports() const;

private:
    Temp_Dir dir_;
};

}  // namespace inkloom::test
