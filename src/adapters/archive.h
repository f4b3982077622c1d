#pragma once
// Zip archives (CBZ and PNG page archives) built by python3's zipfile.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

// The python3 program: argv[1] the zip to write, argv[2] the folder, argv[3]
// "1" to include ComicInfo.xml. Every regular file of the folder (folders
// inside it are passed over) goes in, in sorted name order, under its bare
// name: images that are compressed already (JPEG, PNG) are stored as they
// are, anything else is deflated.
inline constexpr std::string_view ZIP_PROGRAM =
    "import os,sys,zipfile\n"
    "out=sys.argv[1]; src=sys.argv[2]; inc=sys.argv[3]=='1'\n"
    "packed=('.jpg','.jpeg','.png')\n"
    "with zipfile.ZipFile(out,'w',zipfile.ZIP_DEFLATED) as z:\n"
    "  for n in sorted(os.listdir(src)):\n"
    "    if (not inc) and n=='ComicInfo.xml':\n"
    "      continue\n"
    "    p=os.path.join(src,n)\n"
    "    if os.path.isfile(p):\n"
    "      kind=zipfile.ZIP_STORED if n.lower().endswith(packed) else zipfile.ZIP_DEFLATED\n"
    "      z.write(p,arcname=n,compress_type=kind)";

// The sizes of the entries that program takes from source_dir: its regular
// files, ComicInfo.xml only with include_comic_info (what cannot be looked
// at counts nothing; the program then fails on it).
std::vector<std::uint64_t> archive_entry_sizes(const std::string& source_dir, bool include_comic_info);

// The same program taking its three arguments from standard input instead,
// each ended by a NUL byte and read as the bytes they are (any path works,
// whatever its encoding). It imports what it needs first, so its start-up is
// over before the arguments are due. Input that is not three whole arguments
// (its caller gave up) makes it exit with status 1 and write nothing.
const std::string& zip_program_reading_input();

// The argument vector of that program, and the standard input that hands it
// its arguments.
std::vector<std::string> zip_command();
std::string zip_arguments(const std::string& output_path, const std::string& source_dir, bool include_comic_info);

// Writes a new zip at output_path (replacing any file there) from the
// regular files of source_dir. The runner's error is returned unchanged.
App_Error zip_directory_with_python(const std::string& output_path, const std::string& source_dir,
                                    bool include_comic_info);

// A zip whose python3 starts as soon as this is made, on a thread of its own,
// and waits for its arguments, so that its start-up overlaps whatever the
// caller does before the folder is ready. finish hands it the arguments and
// waits for it: the result is zip_directory_with_python's, and a raised
// caller_stop stops it as it would stop a child of the thread that flag
// belongs to. Destroyed unfinished, it stops the child (which then has written
// nothing) and waits for its end, so that no child outlives it. When no
// thread or pipe could be had, finish runs zip_directory_with_python itself.
class Pending_Zip {
public:
    // caller_stop: the stop flag of the thread whose work this zip is (it
    // may be made on another thread), or nullptr.
    explicit Pending_Zip(const std::atomic<bool>* caller_stop);
    ~Pending_Zip();
    Pending_Zip(const Pending_Zip&) = delete;
    Pending_Zip& operator=(const Pending_Zip&) = delete;

    // Once only.
    App_Error finish(const std::string& output_path, const std::string& source_dir, bool include_comic_info);

private:
    void pass_on_stop();
    bool hand_over(const std::string& text, std::string& reason);
    void end();

    int read_fd_ = -1;
    int write_fd_ = -1;
    const std::atomic<bool>* caller_stop_ = nullptr;
    std::atomic<bool> stop_{false};  // the stop flag of the child's thread
    std::mutex mutex_;
    std::condition_variable ended_;
    std::atomic<bool> done_{false};  // the child has ended; set under mutex_
    Process_Result run_;
    std::thread thread_;
};

}  // namespace inkloom
