#include "support/desktop_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/theme/look.h"
#include "shared/profile.h"
#include "shared/temp_folders.h"
#include "support/fake_services.h"
#include "support/http_server.h"
#include "support/window_session.h"

namespace inkloom::test {

namespace {

constexpr const char* IDEA = "A lighthouse keeper befriends a storm";
constexpr const char* BUBBLE_TEXT = "Hello storm";
// The colour of every downloaded panel image (256 x 256).
constexpr std::array<int, 3> PANEL_RGB{200, 220, 240};

// The walk itself. Screens are shown with Alt and their digit keys, the layout and
// the save are asked for with their shortcuts (F7, Ctrl+S), everything else
// with the mouse. The pointer rests on an empty part of the pipeline bar for
// each screenshot, so no hover look changes the places the test looks at.
std::string walk_script(bool with_editor) {
    std::string s = "start_window \"$1\" gui\n"
                    "wait_window\n"
                    "wait_box field_idea\n"
                    // Saving is the walk's own step: no autosave replaces the status line meanwhile.
                    "click btn_autosave_toggle\n"
                    "wait_status 'Autosave: no'\n"
                    "shot story\n"
                    "click field_idea\n";
    s += std::string("type_text '") + IDEA + "'\n";
    s += "click btn_script\n"
         "wait_status 'Generated DeepSeek script'\n"
         "key alt+2\n"
         "wait_screen Script\n"
         "shot script\n"
         "key alt+4\n"
         "wait_screen Panels\n"
         "click btn_panels_gen_all\n"
         "wait_status 'Generated 2 panels via FAL'\n"
         "wait_box panel_card_img_p1\n"
         "shot panels\n"
         "key F7\n"
         "wait_status 'Auto layout generated'\n"
         "key alt+5\n"
         "wait_screen Layout\n"
         "shot layout\n";
    if (with_editor) {
        s += "key alt+4\n"
             "wait_screen Panels\n"
             "click btn_panel_draw\n"
             "wait_box EditorCanvas\n"
             "shot editor\n"
             "set -- $(box EditorCanvas)\n"
             "cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))\n"
             "drag $((cx - r)) $((cy - r / 2)) $((cx + r)) $((cy + r / 2))\n"
             // Ctrl+S commits the edit and saves the project in the same frame.
             "key ctrl+s\n"
             "wait_gone EditorCanvas\n"
             "wait_status 'Saved project'\n"
             "wait_until 'ls assets/*-p1-*.png >/dev/null 2>&1' 'edited image of p1'\n";
    }
    s += "key alt+6\n"
         "wait_screen Speech\n"
         "click btn_bubble_add\n"
         "wait_status 'Added bubble'\n"
         "click field_bubble_text\n";
    // The field holds the new bubble's text ("New bubble"): it is emptied first.
    s += "i=0; while [ $i -lt 12 ]; do key BackSpace; i=$((i+1)); done\n";
    s += std::string("type_text '") + BUBBLE_TEXT + "'\n";
    s += "click btn_bubble_save_text\n"
         "wait_status 'Bubble updated'\n"
         "shot bubbles\n"
         "key ctrl+s\n"
         "wait_status 'Saved project'\n"
         "key alt+7\n"
         "wait_screen Export\n"
         "click btn_export_now\n"
         "wait_status 'Exported PDF'\n"
         "wait_file gui_export.pdf\n"
         "click btn_export_cbz\n"
         "wait_status 'Exported CBZ'\n"
         "wait_file gui_export.cbz\n"
         "click btn_export_png\n"
         "wait_status 'Exported PNG'\n"
         "wait_file gui_export.zip\n"
         "shot export\n"
         "stop\n"
         "echo done >> walk.txt\n";
    return window_session_script(s);
}

// The chat service's stand-in: every chat request gets a two-page script.
Http_Reply chat_reply(const Http_Request& request) {
    if (request.method != "POST" || request.target.find("chat/completions") == std::string::npos) {
        return {404, "{}"};
    }
    return {200, Fake_Services::script_reply(2)};
}

std::array<int, 3> rgb_at(const std::string& image, int x, int y) {
    std::array<int, 3> c{-1, -1, -1};
    std::sscanf(pixel(image, x, y).c_str(), "srgb(%d,%d,%d", &c[0], &c[1], &c[2]);
    return c;
}

std::array<int, 3> rgb_of(std::uint32_t rgba) {
    return {static_cast<int>(rgba >> 24 & 0xFF), static_cast<int>(rgba >> 16 & 0xFF), static_cast<int>(rgba >> 8 & 0xFF)};
}

std::array<int, 3> rgb_of(const clay::Color& c) {
    return {static_cast<int>(std::lround(c.r)), static_cast<int>(std::lround(c.g)), static_cast<int>(std::lround(c.b))};
}

// A translucent colour painted over an opaque one.
std::array<int, 3> over(const clay::Color& top, const std::array<int, 3>& below) {
    const float a = top.a / 255.0f;
    const std::array<float, 3> t{top.r, top.g, top.b};
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::lround(t[i] * a + below[i] * (1 - a)));
    return out;
}

std::string rgb_text(const std::array<int, 3>& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// Within a few steps per channel: smoothing and blending round differently.
::testing::AssertionResult near(const std::array<int, 3>& seen, const std::array<int, 3>& expected) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 4) {
            return ::testing::AssertionFailure() << rgb_text(seen) << " where " << rgb_text(expected) << " belongs";
        }
    }
    return ::testing::AssertionSuccess();
}

struct Shot {
    const char* name;
    int nav;  // the sidebar item of the screen shown; -1: the panel editor covers the window
};

// Every screenshot: the sidebar's colour beside the items, the active
// screen's highlight at the right end of its item, the Auto-All button's
// colour left of its label; the panels' images where the screens show them.
void check_screenshots(const std::string& dir, bool with_editor) {
    const gui::Look& L = gui::look();
    const std::array<int, 3> sidebar = rgb_of(build_profile().sidebar_background_rgba);
    std::vector<Shot> shots{{"story", 0}, {"script", 1}, {"panels", 3}, {"layout", 4}, {"bubbles", 5}, {"export", 6}};
    if (with_editor) shots.push_back({"editor", -1});
    for (const Shot& shot : shots) {
        SCOPED_TRACE(std::string("screenshot ") + shot.name);
        const std::string image = dir + "/shot_" + shot.name + ".png";
        const std::string record = read_file(dir + "/shot_" + shot.name + ".boxes");
        if (shot.nav < 0) {
            const Record_Box canvas = record_box(record, "EditorCanvas");
            ASSERT_TRUE(canvas.found);
            EXPECT_TRUE(near(rgb_at(image, canvas.x + canvas.w / 2, canvas.y + canvas.h / 2), PANEL_RGB));
            continue;
        }
        const Record_Box side = record_box(record, "Sidebar");
        const Record_Box item = record_box(record, "Nav", shot.nav);
        const Record_Box button = record_box(record, "btn_auto");
        ASSERT_TRUE(side.found && item.found && button.found) << record;
        EXPECT_TRUE(near(rgb_at(image, side.x + 3, side.y + side.h / 2), sidebar));
        EXPECT_TRUE(near(rgb_at(image, item.x + item.w - 8, item.y + item.h / 2), over(L.sidebar.item_active_bg, sidebar)));
        EXPECT_TRUE(near(rgb_at(image, button.x + 4, button.y + button.h / 2), rgb_of(L.kit.primary.bg)));
        if (shot.nav == 3) {
            const Record_Box img = record_box(record, "panel_card_img_p1");
            ASSERT_TRUE(img.found) << record;
            EXPECT_TRUE(near(rgb_at(image, img.x + img.w / 2, img.y + img.h / 2), PANEL_RGB));
            // The panel card offers the editor only where there is one.
            EXPECT_EQ(record_box(record, "btn_panel_draw").found, with_editor);
        }
    }
}

// Pixels of the image darker than a quarter of full brightness.
double dark_pixels(const std::string& image) {
    const Process_Result r = run_process({"convert", image, "-colorspace", "Gray", "-threshold", "25%", "-negate",
                                          "-format", "%[fx:mean*w*h]", "info:"});
    return r.succeeded() ? std::stod(r.out) : -1;
}

std::string command_out(const std::vector<std::string>& argv) {
    const Process_Result r = run_process(argv);
    EXPECT_TRUE(r.succeeded()) << argv[0] << ": " << r.out << r.err;
    return r.out;
}

// Each export holds every laid-out page: the PDF for pdfinfo and qpdf, the
// archives for unzip (the CBZ with its ComicInfo.xml, the PNG zip without).
void check_exports(const std::string& dir, std::size_t pages) {
    ASSERT_GT(pages, 0u);
    const std::string pdf = dir + "/gui_export.pdf";
    EXPECT_NE(command_out({"pdfinfo", pdf}).find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos);
    command_out({"qpdf", "--check", pdf});
    for (const auto& [archive, extension] : {std::pair{"gui_export.cbz", ".jpg"}, std::pair{"gui_export.zip", ".png"}}) {
        SCOPED_TRACE(archive);
        command_out({"unzip", "-tq", dir + "/" + archive});
        const std::string listing = command_out({"unzip", "-Z1", dir + "/" + archive});
        std::size_t images = 0;
        std::istringstream names(listing);
        for (std::string name; std::getline(names, name);) images += name.starts_with("page_") && name.ends_with(extension);
        EXPECT_EQ(images, pages) << listing;
        EXPECT_EQ(listing.find("ComicInfo.xml") != std::string::npos, std::string(archive).ends_with(".cbz"))
            << listing;
    }
}

// The saved project holds the typed idea, the script, the bubble with its
// typed text and (with the editor) the painted image of the first panel.
// Returns the number of laid-out pages.
std::size_t check_project(const std::string& dir, bool with_editor) {
    Scoped_Cwd cwd(dir);  // the project names its edited image relative to the window's folder
    const Result<Comic_State> loaded = load_project("gui_project.comic.json");
    EXPECT_TRUE(loaded.is_ok()) << loaded.error.message;
    const Comic_State& state = loaded.value;
    EXPECT_EQ(state.story_idea, IDEA);
    EXPECT_EQ(state.script.pages.size(), 2u);
    const auto bubbles = state.speech_bubbles.find("p1");
    EXPECT_TRUE(bubbles != state.speech_bubbles.end() && bubbles->second.size() == 1 &&
                bubbles->second[0].text == BUBBLE_TEXT);
    const auto image = state.panel_images.find("p1");
    if (image == state.panel_images.end()) {
        ADD_FAILURE() << "no image for p1";
        return state.page_layouts.size();
    }
    const std::string& url = image->second.url;
    if (!with_editor) {
        EXPECT_EQ(url.rfind("file://", 0), std::string::npos) << url;  // no edited image
        return state.page_layouts.size();
    }
    const std::string prefix = "file://";
    EXPECT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::string edited = url.substr(std::min(url.size(), prefix.size()));
    EXPECT_NE(edited.find("assets/unsaved-p1-"), std::string::npos) << edited;
    // The stroke is black on the light image.
    EXPECT_GT(dark_pixels(edited), 50.0) << edited;
    return state.page_layouts.size();
}

}  // namespace

std::string walk_keep_folder() {
    const char* keep = std::getenv(KEEP_WALK_VARIABLE);
    if (keep == nullptr || *keep == '\0') return "";
    return std::filesystem::absolute(keep).lexically_normal().string();
}

void walk_the_desktop(const Desktop_Walk& walk) {
    Temp_Dir run_folder;  // the run's folder unless it is kept
    const std::string dir =
        walk.keep_in.empty() ? run_folder.path() : (std::filesystem::path(walk.keep_in) / walk.name).string();
    if (!walk.keep_in.empty()) remove_tree(dir);
    std::filesystem::create_directories(dir);

    Local_Http_Server chat(chat_reply);
    Fake_Services services;
    services.pass_chat_to_real_curl();
    const Process_Result panel = run_process({"convert", "-size", "256x256",
                                              "xc:rgb(" + std::to_string(PANEL_RGB[0]) + "," +
                                                  std::to_string(PANEL_RGB[1]) + "," + std::to_string(PANEL_RGB[2]) + ")",
                                              "png:" + dir + "/panel-download.png"});
    ASSERT_TRUE(panel.succeeded()) << panel.err;
    services.answer_download(read_file(dir + "/panel-download.png"));

    Program_Run how;
    how.cwd = dir;
    how.unset_env = {"_"};
    how.set_env = {{"DEEPSEEK_API_KEY", "sk-walk-dummy"},
                   {"FAL_API_KEY", "fal-walk-dummy"},
                   {"DEEPSEEK_BASE_URL", chat.base_url()},
                   {"TMPDIR", dir},
                   {ELEMENT_BOXES_VARIABLE, dir + "/boxes.txt"}};
    const Process_Result run = run_under_xvfb(walk_script(walk.with_editor), walk.program, how, 1280, 800);
    const std::string progress = file_exists(dir + "/walk.txt") ? read_file(dir + "/walk.txt") : "";
    ASSERT_TRUE(run.succeeded()) << progress << run.out << run.err;
    ASSERT_NE(progress.find("done"), std::string::npos) << progress;
    EXPECT_EQ(read_file(dir + "/status.txt"), "0\n");
    EXPECT_NE(read_file(dir + "/out.txt").find("GUI session ended"), std::string::npos);
    // The typed idea went to the chat service with the key; both panels were drawn and fetched.
    const std::vector<Http_Request> requests = chat.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find(IDEA), std::string::npos) << requests[0].body;
    EXPECT_EQ(requests[0].headers.count("authorization") ? requests[0].headers.at("authorization") : "",
              "Bearer sk-walk-dummy");
    const std::string log = services.log();
    const auto runs = [&log](const std::string& kind) {
        std::size_t n = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) n += line == kind;
        return n;
    };
    EXPECT_EQ(runs("chat"), 1u) << log;
    EXPECT_EQ(runs("image"), 2u) << log;
    EXPECT_GE(runs("download"), 2u) << log;

    check_screenshots(dir, walk.with_editor);
    check_exports(dir, check_project(dir, walk.with_editor));
}

}  // namespace inkloom::test
