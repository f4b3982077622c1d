#pragma once
// The writes of tests that hold a path, done the way the program's writers
// do them: the path walked to once (walk_to_file), then written, copied or
// moved through the target the walk reached.

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"

namespace inkloom::test {

// write_into the file at path.
inline std::string write_at(const std::string& path, std::string_view content, const Write_Step& step = write_all,
                            File_Stamp* written = nullptr) {
    return write_into(walk_to_file(path), content, step, written);
}

// copy_into the file at target of the finished file at source.
inline std::string copy_to(const std::string& source, const std::string& target, const Write_Step& step = write_all) {
    const Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.ok()) return source + ": " + errno_text(errno);
    return copy_into(walk_to_file(target), from.get(), source, step);
}

}  // namespace inkloom::test
