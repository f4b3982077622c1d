#pragma once
// A fake `curl` placed first on PATH for the scope of a test. It records its
// argument vector and standard input, then prints a canned standard output and
// standard error and exits with a chosen status. Nothing reaches a network.

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace inkloom::test {

class Fake_Curl {
public:
    Fake_Curl();
    // What the next runs print and how they exit.
    void answer(const std::string& out, const std::string& err = "", int exit_code = 0);
    // The argument vector and standard input of the latest run (argv[0] included).
    std::vector<std::string> argv() const;
    std::string input() const;
    // How many times the fake ran.
    int runs() const;
    const std::string& dir() const { return dir_.path(); }

private:
    Temp_Dir dir_;
    std::unique_ptr<Scoped_Env> path_;
};

}  // namespace inkloom::test
