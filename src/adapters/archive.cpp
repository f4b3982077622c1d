#include "adapters/archive.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "adapters/comic_info.h"
#include "adapters/export_command.h"

namespace inkloom {

const std::string& zip_program_reading_input() {
    static const std::string program = std::string(
                                           "import os,sys,zipfile\n"
                                           "a=sys.stdin.buffer.read().split(b'\\0')\n"
                                           "if len(a)!=4 or a[3]:\n"
                                           "  sys.exit(1)\n"
                                           "sys.argv[1:]=[os.fsdecode(x) for x in a[:3]]\n") +
                                       std::string(ZIP_PROGRAM);
    return program;
}

// "-I": the archiver reads no module from the working folder (a
// "zipfile.py" there would otherwise run in its place) nor any PYTHON*
// setting of the environment.
std::vector<std::string> zip_command() { return {"python3", "-I", "-c", zip_program_reading_input()}; }

std::string zip_arguments(const std::string& output_path, const std::string& source_dir, bool include_comic_info) {
    std::string text = output_path;
    text += '\0';
    text += source_dir;
    text += '\0';
    text += include_comic_info ? "1" : "0";
    text += '\0';
    return text;
}

std::vector<std::uint64_t> archive_entry_sizes(const std::string& source_dir, bool include_comic_info) {
    std::vector<std::uint64_t> sizes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(source_dir, ec)) {
        if (!include_comic_info && entry.path().filename() == COMIC_INFO_FILE_NAME) continue;
        std::error_code kind;
        if (!entry.is_regular_file(kind)) continue;
        std::error_code size;
        const std::uintmax_t bytes = entry.file_size(size);
        if (!size) sizes.push_back(static_cast<std::uint64_t>(bytes));
    }
    return sizes;
}

App_Error zip_directory_with_python(const std::string& output_path, const std::string& source_dir,
                                    bool include_comic_info) {
    Process_Options options;
    options.input = zip_arguments(output_path, source_dir, include_comic_info);
    return command_result(run_process(zip_command(), options));
}

Pending_Zip::Pending_Zip(const std::atomic<bool>* caller_stop) : caller_stop_(caller_stop) {
    // Close-on-exec, so that the children other threads start meanwhile
    // never hold the writing end (the child would then wait for them).
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    ::fcntl(write_fd_, F_SETFL, O_NONBLOCK);
    try {
        thread_ = std::thread([this] {
            set_thread_stop_flag(&stop_);
            Process_Options options;
            options.input_fd = read_fd_;
            run_ = run_process(zip_command(), options);
            const std::lock_guard<std::mutex> lock(mutex_);
            done_.store(true);
            ended_.notify_all();
        });
    } catch (const std::system_error&) {
        end();
    }
}

Pending_Zip::~Pending_Zip() { end(); }

// Unfinished, the child is stopped while its input is still open: it never
// sees the end of an input it could take for its arguments.
void Pending_Zip::end() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (write_fd_ >= 0) ::close(write_fd_);
    write_fd_ = -1;
    if (read_fd_ >= 0) ::close(read_fd_);
    read_fd_ = -1;
}

// The child's wait looks at its own thread's flag only: the caller's is
// passed on to it as often as a wait looks at a flag.
void Pending_Zip::pass_on_stop() {
    if (caller_stop_ != nullptr && caller_stop_->load()) stop_.store(true);
}

// The reading end stays open here until the thread is joined, so a write
// never raises SIGPIPE; it only waits while the child is still there to
// read (a child that is gone has a result that tells why).
bool Pending_Zip::hand_over(const std::string& text, std::string& reason) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t w = ::write(write_fd_, text.data() + at, text.size() - at);
        if (w > 0) {
            at += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EAGAIN) {
            if (done_.load()) return true;
            pass_on_stop();
            pollfd p{write_fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(w < 0 && errno == EINTR)) {
            reason = errno_text(w < 0 ? errno : EIO);
            return false;
        }
    }
    return true;
}

App_Error Pending_Zip::finish(const std::string& output_path, const std::string& source_dir,
                              bool include_comic_info) {
    if (!thread_.joinable()) return zip_directory_with_python(output_path, source_dir, include_comic_info);
    pass_on_stop();
    std::string reason;
    const bool handed = hand_over(zip_arguments(output_path, source_dir, include_comic_info), reason);
    ::close(write_fd_);
    write_fd_ = -1;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_.load()) {
            pass_on_stop();
            ended_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    end();
    if (!handed && run_.started && run_.stop == Process_Stop::None) {
        return export_error("command failed: its input could not be written: " + reason);
    }
    return command_result(run_);
}

}  // namespace inkloom
