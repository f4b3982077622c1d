#pragma once
// A folder of fake programs put on PATH for the scope of a test. Every call
// of any of them is recorded, in order, with its whole argument vector;
// then the fake's own sh body runs. Nothing but /bin/sh is needed: the
// recording uses shell built-ins only.

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace inkloom::test {

// Words recorded NUL-terminated (as the fake programs record their arguments).
std::vector<std::string> split_nul(const std::string& raw);

class Fake_Programs {
public:
    // PATH becomes the fakes' folder alone, or, with keep_system_path, the
    // fakes' folder followed by the previous PATH.
    explicit Fake_Programs(bool keep_system_path = false);
    // Adds (or replaces) the fake program name. body is sh text run after
    // the call is recorded: "$@" are the arguments, $d is dir() and $n the
    // call's 0-based number.
    void add(const std::string& name, const std::string& body);
    void remove(const std::string& name);
    // Every call so far, in order; element 0 of each is the fake's name.
    std::vector<std::vector<std::string>> calls() const;
    // The calls of one fake only.
    std::vector<std::vector<std::string>> calls_of(const std::string& name) const;
    const std::string& dir() const { return dir_.path(); }
    std::string bin() const { return dir_.path() + "/bin"; }

private:
    Temp_Dir dir_;
    std::unique_ptr<Scoped_Env> path_;
};

}  // namespace inkloom::test
