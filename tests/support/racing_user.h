#pragma once
// Another user (nobody) working in a shared folder while the program writes
// there: a bounded loop run as that user with setpriv, in its own process,
// that either swaps each new temporary file ".<name>.tmp-*" of a folder for
// its own link to a file outside, or exchanges a folder on the path with its
// own link to a folder outside (renameat2 with RENAME_EXCHANGE), over and
// over. The loop ends when the test stops it (or the object goes), after
// its round limit, or after its time limit, whichever comes first.

#include <sys/types.h>

#include <string>
#include <vector>

namespace inkloom::test {

// A folder that the other user owns, with mode 0777 and no sticky bit, in a
// folder the other user can enter: base gets mode 0755 for that. Returns
// its path (base/name).
std::string make_shared_folder(const std::string& base, const std::string& name);

class Racing_User {
public:
    // Each new ".<name>.tmp-*" in folder is removed and replaced by a link
    // to one of baits in turn (an existing file outside, to be overwritten,
    // or a name outside where nothing is, to be made).
    static Racing_User swapping_temp_files(const std::string& control, const std::string& folder,
                                           const std::vector<std::string>& baits);
    // The link (made by the loop, naming outside) and folder exchange
    // their names over and over.
    static Racing_User exchanging_folder(const std::string& control, const std::string& folder,
                                         const std::string& link, const std::string& outside);

    Racing_User(Racing_User&& other) noexcept;
    Racing_User& operator=(Racing_User&&) = delete;
    ~Racing_User();

    // Stops the loop and waits for its end; the number of swaps it made.
    long stop();
    bool started() const { return pid_ > 0; }

private:
    Racing_User(const std::string& control, const std::vector<std::string>& args);

    std::string control_;  // a folder of the other user's: ready, stop and rounds files
    pid_t pid_ = -1;
    long rounds_ = -1;
};

}  // namespace inkloom::test
