// Ids whose bytes are no UTF-8 (a file another tool wrote, a console line,
// a reply) are stored under one name each, the same wherever the id
// stands: the script, the layouts, the panel images, errors and bubbles,
// and the characters' references. The names read back as written and stay
// distinct, also from the UTF-8 ids the project holds, so after open, save
// and reopen each panel keeps its own picture and nothing shares an id.

#include "adapters/storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "adapters/storage_ids.h"
#include "core/dispose.h"
#include "core/state.h"
#include "shared/utf8.h"
#include "support/hostile_texts.h"
#include "support/raw_id_projects.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::file_with_raw_ids;
using test::Ids;
using test::project_of;
using test::read_file;
using test::Temp_Dir;
using test::write_file;

const std::string FFFD = "\xef\xbf\xbd";

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The reopened project is the one written with each id under its stored
// name: every panel's picture, error, cell and bubble under the panel's
// new id, every reference to a character under the character's.
void expect_each_keeps_its_own(const Comic_State& reopened, const Ids& raw, const Ids& stored) {
    EXPECT_EQ(reopened, project_of(stored));
    std::set<std::string> panel_ids;
    for (const Panel& panel : reopened.script.pages.at(0).panels) panel_ids.insert(panel.panel_id);
    EXPECT_EQ(panel_ids.size(), raw.panels.size()) << "two panels share an id";
    std::set<std::string> bubble_ids;
    for (const auto& [panel, bubbles] : reopened.speech_bubbles) {
        for (const Speech_Bubble& bubble : bubbles) bubble_ids.insert(bubble.id);
    }
    EXPECT_EQ(bubble_ids.size(), raw.panels.size()) << "two bubbles share an id";
    for (std::size_t i = 0; i < stored.panels.size(); ++i) {
        const auto image = reopened.panel_images.find(stored.panels[i]);
        ASSERT_NE(image, reopened.panel_images.end()) << "panel " << i << " has no picture";
        EXPECT_EQ(image->second.url, "https://cdn.example/picture" + std::to_string(i) + ".png")
            << "panel " << i << " draws another panel's picture";
    }
}

TEST(ProjectIds, IdsThatAreNoUtf8KeepEachPanelItsOwnPicture) {
    struct Case {
        const char* name;
        Ids raw;
        Ids stored;
    };
    const std::vector<Case> cases = {
        // The two panels: a red picture and a blue one. The first in byte
        // order keeps the plain name.
        {"two panel ids that read alike",
         {.panels = {"a\xff", "a\xfe"}},
         {.panels = {"a" + FFFD + " (2)", "a" + FFFD}}},
        {"one that reads as a UTF-8 id the project holds",
         {.panels = {"a" + FFFD, "a\xff"}},
         {.panels = {"a" + FFFD, "a" + FFFD + " (2)"}}},
        {"the suffixed name held too",
         {.panels = {"a\x81", "a" + FFFD + " (2)", "a\x80"}},
         {.panels = {"a" + FFFD + " (3)", "a" + FFFD + " (2)", "a" + FFFD}}},
        {"a UTF-8 id beside them keeps its name",
         {.panels = {"p1", "a\xed\xa0\x80", "a\xc3\xa9"}},
         {.panels = {"p1", "a" + FFFD + FFFD + FFFD, "a\xc3\xa9"}}},
        // Characters present, speakers, bubbles' speakers and first
        // appearances follow the characters' and panels' new ids.
        {"character ids that read alike",
         {.panels = {"q\xff", "q\xfe"}, .characters = {"c\xfe", "c\xff", "c" + FFFD + " (2)"}},
         {.panels = {"q" + FFFD + " (2)", "q" + FFFD},
          .characters = {"c" + FFFD, "c" + FFFD + " (3)", "c" + FFFD + " (2)"}}},
        {"bubble ids that read alike",
         {.panels = {"p1", "p2"}, .bubbles = {"b\xff", "b\xfe"}},
         {.panels = {"p1", "p2"}, .bubbles = {"b" + FFFD + " (2)", "b" + FFFD}}},
        // U+FFFD takes three bytes where it stands for one: a name that
        // would pass the bound on ids, which an open refuses, is cut
        // before its suffix, at a character's end.
        {"ids that grow past the bound as they read back",
         {.panels = {std::string(1000, '\xff'), std::string(1000, '\xfe')}},
         {.panels = {repeated(FFFD, 340) + " (2)", repeated(FFFD, 341)}}},
        // An error kept under an id that no panel has takes a name of its
        // own, not the panel's.
        {"a panel error whose panel is gone",
         {.panels = {"a\xff"}, .orphans = {"a\xfe"}},
         {.panels = {"a" + FFFD + " (2)"}, .orphans = {"a" + FFFD}}},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("project.comic.json");
        const std::string raw_text = file_with_raw_ids(c.raw);
        write_file(path, raw_text);
        Stored_Ids renamed;
        const Result<Comic_State> opened = load_project(path, nullptr, &renamed);
        ASSERT_TRUE(opened.is_ok()) << opened.error.message;
        // The open renames as the save does: what is shown is what is saved.
        expect_each_keeps_its_own(opened.value, c.raw, c.stored);
        EXPECT_EQ(renamed, stored_ids(project_of(c.raw))) << "the open tells which ids it renamed";
        EXPECT_FALSE(renamed.empty());
        EXPECT_EQ(read_file(path), raw_text) << "the open changes nothing on disk";

        ASSERT_TRUE(is_ok(save_project(path, opened.value)));
        const std::string saved = read_file(path);
        EXPECT_TRUE(is_valid_utf8(saved));
        const Result<Comic_State> reopened = load_project(path);
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        expect_each_keeps_its_own(reopened.value, c.raw, c.stored);

        ASSERT_TRUE(is_ok(save_project(path, reopened.value)));
        EXPECT_EQ(read_file(path), saved) << "reopened and saved again, the same bytes";
        // A state that holds such ids otherwise (a console line, a reply)
        // is renamed by the save alone, to the same names.
        write_file(path, "");
        ASSERT_TRUE(is_ok(save_project(path, project_of(c.raw))));
        EXPECT_EQ(read_file(path), saved) << "saved without an open first, the same bytes";
        EXPECT_EQ(project_document_size(CURRENT_PROJECT_SCHEMA_VERSION, "assets", project_of(c.raw)),
                  write_project_document(CURRENT_PROJECT_SCHEMA_VERSION, "assets", project_of(c.raw)).size());
    }
}

// The renaming itself: nothing for a project of UTF-8 ids; otherwise one
// name for each id, whichever place it stands in, and the renamed state
// holds UTF-8 ids only.
TEST(ProjectIds, OneNameForEachIdWhereverItStands) {
    EXPECT_TRUE(stored_ids(project_of({.panels = {"p1", "p\xc3\xa9"}, .characters = {"c1"}})).empty());

    Comic_State state = project_of({.panels = {"a\xff", "a\xfe"}, .characters = {"c\xff"}});
    // The id stands only as a key, a bubble's panel or a first appearance.
    state.panel_images["k\xff"] = {};
    state.speech_bubbles["a\xff"].push_back(Speech_Bubble{.id = "extra", .panel_id = "m\xff"});
    state.characters.push_back(Character{.id = "d", .first_appearance_panel = "f\xff"});
    const Stored_Ids names = stored_ids(state);
    EXPECT_EQ(names.panels, (std::map<std::string, std::string>{{"a\xfe", "a" + FFFD},
                                                                {"a\xff", "a" + FFFD + " (2)"},
                                                                {"f\xff", "f" + FFFD},
                                                                {"k\xff", "k" + FFFD},
                                                                {"m\xff", "m" + FFFD}}));
    EXPECT_EQ(names.characters, (std::map<std::string, std::string>{{"c\xff", "c" + FFFD}}));
    EXPECT_TRUE(names.bubbles.empty());
    rename_ids(state, names);
    EXPECT_TRUE(stored_ids(state).empty()) << "every id is UTF-8 once renamed";
    EXPECT_EQ(state.panel_images.size(), 3u);
    ASSERT_TRUE(state.speech_bubbles.contains("a" + FFFD + " (2)"));
    EXPECT_EQ(state.speech_bubbles.at("a" + FFFD + " (2)").back().panel_id, "m" + FFFD);
    EXPECT_EQ(state.characters.back().first_appearance_panel, "f" + FFFD);
}

// What an open says of the ids it renamed: each id with its bytes that are
// no UTF-8 as escapes and its new name, kinds in order, each line after the
// front end's separator, UTF-8 with no control character a terminal would
// act on; past the front end's bound the rest counted.
TEST(ProjectIds, TheNoticeNamesEachRenamedIdAndItsNewName) {
    const std::string LF = "\n";
    const auto line = [](const std::string& kind, const std::string& id, const std::string& name) {
        return kind + " id \"" + id + "\" is not UTF-8: opened as \"" + name + "\", the id the next save writes";
    };
    struct Case {
        const char* name;
        Ids ids;
        std::string separator;
        std::size_t at_most;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"every id UTF-8", {.panels = {"p1", "p\xc3\xa9"}, .characters = {"c1"}}, LF, 4, ""},
        {"two panels that read alike, in byte order",
         {.panels = {"a\xff", "a\xfe"}},
         LF,
         4,
         LF + line("panel", "a\\xfe", "a" + FFFD) + LF + line("panel", "a\\xff", "a" + FFFD + " (2)")},
        // A byte run that stands for one U+FFFD shows each of its bytes; a
        // control character shows as its escape in the id and the name.
        {"panels, then characters, then bubbles; controls escaped",
         {.panels = {"\x1b[2J\xe2\x82", "p2"}, .characters = {"c\xff"}, .bubbles = {"b\xfe", "b2"}},
         "; ",
         4,
         "; " + line("panel", "\\x1b[2J\\xe2\\x82", "\\x1b[2J" + FFFD) + "; " + line("character", "c\\xff", "c" + FFFD) +
             "; " + line("bubble", "b\\xfe", "b" + FFFD)},
        {"as many ids as lines: each named",
         {.panels = {"a\x81", "a\x82", "a\x83", "a\x84"}},
         "; ",
         4,
         "; " + line("panel", "a\\x81", "a" + FFFD) + "; " + line("panel", "a\\x82", "a" + FFFD + " (2)") + "; " +
             line("panel", "a\\x83", "a" + FFFD + " (3)") + "; " + line("panel", "a\\x84", "a" + FFFD + " (4)")},
        {"more ids than lines: the rest counted",
         {.panels = {"a\x81", "a\x82", "a\x83", "a\x84", "a\x85"}},
         "; ",
         4,
         "; " + line("panel", "a\\x81", "a" + FFFD) + "; " + line("panel", "a\\x82", "a" + FFFD + " (2)") + "; " +
             line("panel", "a\\x83", "a" + FFFD + " (3)") +
             "; 2 more ids are not UTF-8: each opened as the id the next save writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string notice = renamed_ids_notice(stored_ids(project_of(c.ids)), c.separator, c.at_most);
        EXPECT_EQ(notice, c.notice);
        EXPECT_TRUE(is_valid_utf8(notice));
        EXPECT_EQ(test::raw_controls(notice), "");
    }
}

}  // namespace
}  // namespace inkloom
