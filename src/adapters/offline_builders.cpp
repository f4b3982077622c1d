#include "adapters/offline_builders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogue_emotion.h"
#include "shared/errors.h"
#include "shared/fd.h"
#include "shared/file_names.h"
#include "shared/process.h"
#include "shared/temp_folders.h"

namespace inkloom {

namespace {

constexpr int PLACEHOLDER_SIZE = 1024;

// Whether name is one local_panel_file_name gives: "panel_", at least three
// digits, "_", the id made safe, ".png".
bool is_local_panel_file_name(std::string_view name) {
    constexpr std::string_view START = "panel_";
    constexpr std::string_view END = ".png";
    if (!name.starts_with(START) || !name.ends_with(END)) return false;
    std::size_t i = START.size();
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i - START.size() >= 3 && i + END.size() < name.size() && name[i] == '_';
}

// The entries of the open folder, "." and ".." left out; nothing when
// any of them is not a panel file (or the folder cannot be read).
std::optional<std::vector<std::string>> only_panel_files(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return std::nullopt;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return std::nullopt;
    }
    std::vector<std::string> names;
    bool only_panels = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (!is_local_panel_file_name(name) || ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            only_panels = false;
            break;
        }
        names.emplace_back(name);
    }
    ::closedir(dir);
    if (!only_panels) return std::nullopt;
    return names;
}

}  // namespace

std::string local_panel_id_by_index(std::int64_t index) {
    if (index < 0) return "panel_local_overflow";
    char id[48];
    std::snprintf(id, sizeof id, "panel_local_%03lld", static_cast<long long>(index) + 1);
    return id;
}

Comic_Script build_local_script(const std::string& story_idea, std::int64_t page_count) {
    Comic_Script script;
    script.title = "Local Script";
    script.synopsis = story_idea;
    Character hero;
    hero.id = "char_001";
    hero.name = "Protagonist";
    hero.role = Character_Role::Protagonist;
    hero.description = "Main character";
    script.characters.push_back(hero);
    for (std::int64_t i = 0; i < page_count; ++i) {
        Panel panel;
        panel.panel_id = local_panel_id_by_index(i);
        panel.panel_number = 1;
        panel.shot_type = Shot_Type::Medium;
        panel.description = story_idea;
        panel.characters_present = {"char_001"};
        panel.dialogue = {dialogue_line("char_001", "Let's do this.", Bubble_Type::Normal, "neutral")};
        panel.transition_from_previous = Transition_Type::None;
        Page page;
        page.page_number = i + 1;
        page.layout_type = Layout_Type::Grid;
        page.panels.push_back(std::move(panel));
        script.pages.push_back(std::move(page));
    }
    return script;
}

std::string local_panel_file_name(std::int64_t position, const std::string& panel_id) {
    // Panel ids may come from a project file: only safe characters reach the file name.
    char name[160];
    std::snprintf(name, sizeof name, "panel_%03lld_%s.png", static_cast<long long>(position),
                  sanitize_file_id(panel_id).c_str());
    return name;
}

std::string placeholder_png_program(int width, int height) {
    char first[96];
    std::snprintf(first, sizeof first, "import struct,zlib,sys;w,h=%d,%d;rows=[]", width, height);
    return std::string(first) +
           "\n"
           "for _ in range(h): rows.append(b'\\x00'+b'\\xff\\xff\\xff'*w)\n"
           "raw=b''.join(rows);comp=zlib.compress(raw)\n"
           "def crc(d): return struct.pack('>I',zlib.crc32(d)&0xffffffff)\n"
           "ihdr_data=struct.pack('>IIBBBBB',w,h,8,2,0,0,0)\n"
           "png=(b'\\x89PNG\\r\\n\\x1a\\n'\n"
           " +struct.pack('>I',13)+b'IHDR'+ihdr_data+crc(b'IHDR'+ihdr_data)\n"
           " +struct.pack('>I',len(comp))+b'IDAT'+comp+crc(b'IDAT'+comp)\n"
           " +struct.pack('>I',0)+b'IEND'+crc(b'IEND'))\n"
           "sys.stdout.buffer.write(png)";
}

Result<Panel_Map<Panel_Image>> build_local_panel_images(const std::vector<Panel>& panels) {
    std::string reason;
    const auto folder = make_temp_dir("comic-local-panels-", reason);
    if (!folder) {
        return {{}, new_error(App_Error_Code::Generation, "failed to create local panel temp dir: " + reason, true)};
    }
    const Fd folder_handle(::open(folder->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_handle.ok()) {
        return {{}, new_error(App_Error_Code::Generation,
                              "failed to create local panel temp dir: " + errno_text(errno), true)};
    }
    // A failure leaves no folder behind: nothing would ever name it.
    const auto failed = [&](const std::string& why) -> Result<Panel_Map<Panel_Image>> {
        remove_local_panel_folder(*folder);
        return {{}, new_error(App_Error_Code::Generation, "failed to create panel image: " + why, true)};
    };
    Panel_Map<Panel_Image> images;
    if (panels.empty()) return {std::move(images), ok()};
    // Every placeholder is the same white image: one python3 run builds it
    // once and gives it on its standard output; the program writes it into
    // its private folder through that folder's handle, never through a
    // link. "-I": python3 reads no module from the working folder (a
    // "struct.py" or "zlib.py" there would otherwise run in their place)
    // nor any PYTHON* setting.
    const Process_Result run =
        run_process({"python3", "-I", "-c", placeholder_png_program(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE)});
    if (!run.succeeded()) return failed(run.err);
    std::int64_t position = 0;
    for (const Panel& panel : panels) {
        ++position;
        const std::string name = local_panel_file_name(position, panel.panel_id);
        const std::string written = write_new_file_in(folder_handle.get(), name, run.out);
        if (!written.empty()) return failed(written);
        Panel_Image image;
        image.url = "file://" + *folder + "/" + name;
        image.width = PLACEHOLDER_SIZE;
        image.height = PLACEHOLDER_SIZE;
        image.seed = position;
        image.prompt = "local panel " + std::to_string(position);
        images[panel.panel_id] = std::move(image);
    }
    return {std::move(images), ok()};
}

bool remove_local_panel_folder(const std::string& folder) {
    const std::filesystem::path path(folder);
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return false;
    const Fd parent(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.ok()) return false;
    const Fd handle(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!handle.ok()) return false;
    const std::optional<std::vector<std::string>> panels = only_panel_files(handle.get());
    if (!panels) return false;
    for (const std::string& panel : *panels) ::unlinkat(handle.get(), panel.c_str(), 0);
    // Anything put there meanwhile keeps the folder.
    return ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace inkloom
