#include "adapters/storage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/local_images.h"
#include "adapters/project_image_urls.h"
#include "core/bubble.h"
#include "core/id_bounds.h"
#include "core/state.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"
#include "support/hostile_services.h"
#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::file_exists;
using test::read_file;
using test::folder_entries;
using test::Temp_Dir;
using test::write_file;

// A small state that has an empty list, a map, floats and enumerations.
Comic_State small_state() {
    Comic_State s;
    s.project.project_id = "proj_1";
    s.user_mode = User_Mode::Professional;
    s.story_genre = "noir \"rain\"\n";
    s.panel_errors["p1"] = "timeout";
    Page_Layout page;
    page.page_number = 1;
    page.pattern_id = "splash";
    page.width = 2480;
    page.height = 3508;
    page.panels.push_back({"p1", 1, {0.5f, 0.25f, 1.0f / 3.0f, 0.75f}});
    s.page_layouts.push_back(page);
    s.page_size = Page_Size_Name::Manga;
    s.workflow.current_step = Workflow_Step::Layout;
    s.workflow.completed_steps = {Workflow_Step::Generating_Script, Workflow_Step::Layout};
    s.workflow.generation_progress = 35.0f;
    return s;
}

const char* const SMALL_DOCUMENT = R"DOC({
  "schemaVersion": 1,
  "assetCacheDir": "out/assets",
  "state": {
    "project": {
      "project_id": "proj_1",
      "project_name": "",
      "created_at_iso": "",
      "last_modified_iso": ""
    },
    "user_mode": 1,
    "story_idea": "",
    "story_genre": "noir \"rain\"\n",
    "target_audience": "",
    "art_style": "",
    "script": {
      "title": "",
      "synopsis": "",
      "characters": [

      ],
      "pages": [

      ]
    },
    "characters": [

    ],
    "panel_images": {

    },
    "panel_errors": {
      "p1": "timeout"
    },
    "page_layouts": [
      {
        "page_number": 1,
        "pattern_id": "splash",
        "panels": [
          {
            "panel_id": "p1",
            "panel_number": 1,
            "layout_cell": {
              "x": 0.50000000,
              "y": 0.25000000,
              "w": 0.33333334,
              "h": 0.75000000
            }
          }
        ],
        "width": 2480,
        "height": 3508
      }
    ],
    "speech_bubbles": {

    },
    "export_format": 0,
    "page_size": 2,
    "color_profile": 0,
    "workflow": {
      "current_step": 5,
      "completed_steps": [
        1,
        5
      ],
      "is_generating": false,
      "generation_progress": 35.00000000,
      "error_message": ""
    }
  }
})DOC";

// Every record filled, with texts that need escaping.
Comic_State full_state() {
    Comic_State s = new_initial_state();
    s.project = {"proj_9", "Rain \\ City", "2026-01-02T03:04:05Z", "2026-01-03T00:00:00Z"};
    s.story_idea = "A\tcat\r\nfinds \x01 a \x7f key \xe2\x80\xa8 \xc3\xa9\xe2\x9c\x93 \"quoted\"";
    s.target_audience = "teens";
    s.art_style = "watercolor";
    Character hero{"c1", "Mira", Character_Role::Antagonist, "tall, red hair",
                   {"30", "female", "red", "long", "pale", "green", "slim", "coat", "scarf", "scar"},
                   "https://img/x.png", {"s1.png", "s2.png"}, std::numeric_limits<std::int64_t>::min(),
                   {"red", "green", "pale", "grey"}, std::numeric_limits<std::int64_t>::max(), "p2"};
    s.script.title = "The Key";
    s.script.synopsis = "Someone finds a key.";
    s.script.characters = {hero};
    Panel panel{"p1", 1, Shot_Type::Over_Shoulder, "Mira at the door", {"c1", "c2"},
                {{"c1", "Open it.", Bubble_Type::Whisper, Emotion::Determined}}, "Night.", {"CREAK"},
                Transition_Type::Action_Lines};
    Panel quiet{"p2", 2, Shot_Type::Aerial, "", {}, {}, "", {}, Transition_Type::None};
    s.script.pages = {{1, Layout_Type::Splash, {panel, quiet}}, {2, Layout_Type::Grid, {}}};
    s.characters = {hero, Character{}};
    s.panel_images["p1"] = {"file:///tmp/p1.png", 1024, 768, -5, "a door, night"};
    s.panel_images["p2"] = {};
    s.panel_errors["p2"] = "rate limited \xef\xbf\xbd";
    s.page_layouts = {{1, "grid-2x2", {{"p1", 1, {0.0f, 0.5f, 0.25f, 0.125f}}}, 2480, 3508}};
    Speech_Bubble bubble{"b1", "p1", Bubble_Type::Shout, "HEY!", {12.5f, -3.25f}, {200.0f, 80.75f}, "bottom-left",
                         {40.0f, 300.0f}, {"#ffffff", "#000000", 2.0f, 12.0f, "Comic", 18.5f, "#111111", 8.0f}, "c1"};
    Speech_Bubble second = bubble;
    second.id = "b2";
    s.speech_bubbles["p1"] = {bubble, second};
    s.speech_bubbles["p2"] = {};
    s.export_format = Export_Format::PNG;
    s.page_size = Page_Size_Name::Square;
    s.color_profile = Color_Profile::CMYK;
    s.workflow = {Workflow_Step::Complete, {Workflow_Step::Script_Review, Workflow_Step::Complete}, true, 99.5f,
                  "last error"};
    return s;
}

TEST(ProjectDocument, SmallStateWritesTheGoldenText) {
    Temp_Dir dir;
    const std::string path = dir.file("out/p.comic.json");
    ASSERT_TRUE(is_ok(save_project(path, small_state())));
    std::string expected = SMALL_DOCUMENT;
    // The golden text names the asset folder relative to the test's folder.
    expected.replace(expected.find("out/assets"), 10, dir.path() + "/out/assets");
    EXPECT_EQ(read_file(path), expected);
}

// Every record once, each list holding one element: the file pins every key
// and its place.
TEST(ProjectDocument, EveryFieldUnderItsKeyInDeclaredOrder) {
    Comic_State s = new_initial_state();
    Character c;
    c.character_sheet_urls = {"a"};
    s.characters = {c};
    s.script.characters = {c};
    Panel p;
    p.characters_present = {"c"};
    p.dialogue = {Dialogue{}};
    p.sound_effects = {"x"};
    s.script.pages = {{1, Layout_Type::Grid, {p}}};
    s.panel_images["p"] = {};
    s.speech_bubbles["p"] = {Speech_Bubble{}};
    EXPECT_EQ(write_project_document({1, "assets", s}),
              read_file(std::string(INKLOOM_SOURCE_DIR) + "/tests/adapters/data/every_field.comic.json"));
}

TEST(ProjectDocument, FreshStateHoldsEveryEnumerationAsZero) {
    const std::string text = write_project_document({1, "assets", new_initial_state()});
    for (const char* key : {"\"user_mode\": 0,", "\"export_format\": 0,", "\"page_size\": 0,",
                            "\"color_profile\": 0,", "\"current_step\": 0,"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    EXPECT_NE(text.find("\"story_genre\": \"action\","), std::string::npos);
}

TEST(ProjectDocument, SaveThenLoadGivesAnEqualState) {
    Temp_Dir dir;
    for (const Comic_State& state : {full_state(), small_state(), new_initial_state(), Comic_State{}}) {
        const std::string path = dir.file("p.json");
        ASSERT_TRUE(is_ok(save_project(path, state)));
        const Result<Comic_State> loaded = load_project(path);
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        EXPECT_EQ(loaded.value, state);
        // Saving the loaded state again gives the same bytes.
        const std::string first = read_file(path);
        ASSERT_TRUE(is_ok(save_project(path, loaded.value)));
        EXPECT_EQ(read_file(path), first);
    }
}

// A number is written in fixed notation with at least eight digits after
// the point and as many more as it needs to read back as the same float,
// to the bit: a cell at x = -1e-9 stays below 0 (and keeps its bounds
// badge) instead of coming back as -0.
TEST(ProjectDocument, NumbersReadBackBitForBit) {
    struct Case {
        float value;
        const char* written;  // nullptr: only the round trip is checked
    };
    const Case cases[] = {
        {-1e-9f, "-0.000000001"},
        {0.5f, "0.50000000"},
        {0.3f, "0.30000000"},
        {-0.0f, "-0.00000000"},
        {0.0f, "0.00000000"},
        {1e-30f, "0.000000000000000000000000000001"},
        {123456.789f, "123456.79000000"},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        {std::numeric_limits<float>::min(), nullptr},
        {std::numeric_limits<float>::max(), nullptr},
        {-std::numeric_limits<float>::max(), nullptr},
        {0.1f + 0.2f, nullptr},
        {1.0f / 3.0f, nullptr},
        {16777217.0f, nullptr},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        Comic_State state = new_initial_state();
        state.page_layouts = {Page_Layout{1, "custom", {{"p1", 1, {c.value, 0.25f, 0.5f, 0.5f}}}, 1080, 1080}};
        const std::string path = dir.file("numbers.comic.json");
        ASSERT_TRUE(is_ok(save_project(path, state)));
        if (c.written != nullptr) {
            EXPECT_NE(read_file(path).find(std::string("\"x\": ") + c.written + ","), std::string::npos)
                << read_file(path);
        }
        const Result<Comic_State> loaded = load_project(path);
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        const float back = loaded.value.page_layouts.at(0).panels.at(0).layout_cell.x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c.value));
    }
    // Every float of a sweep over the exponents, each with a few mantissas.
    Comic_State state = new_initial_state();
    std::vector<float> values;
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00123457u) values.push_back(std::bit_cast<float>(bits));
    Page_Layout page{1, "custom", {}, 1080, 1080};
    for (std::size_t i = 0; i < values.size(); ++i) {
        page.panels.push_back({"p" + std::to_string(i), static_cast<std::int64_t>(i), {values[i], -values[i], 0, 0}});
    }
    state.page_layouts = {page};
    const std::string path = dir.file("sweep.comic.json");
    ASSERT_TRUE(is_ok(save_project(path, state)));
    const Result<Comic_State> loaded = load_project(path);
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    ASSERT_EQ(loaded.value.page_layouts.at(0).panels.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Layout_Cell& cell = loaded.value.page_layouts[0].panels[i].layout_cell;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(cell.x), std::bit_cast<std::uint32_t>(values[i])) << values[i];
        EXPECT_EQ(std::bit_cast<std::uint32_t>(cell.y), std::bit_cast<std::uint32_t>(-values[i])) << values[i];
    }
}

TEST(ProjectDocument, ControlCharactersAreEscapedAndLinesStayWhole) {
    const std::string text = write_project_document({1, "assets", full_state()});
    EXPECT_NE(text.find(R"("A\tcat\r\nfinds \u0001 a \u007f key \u2028 )"), std::string::npos);
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7f)) << static_cast<int>(u);
    }
    EXPECT_NE(text.back(), '\n');
}

// Bytes that are no UTF-8 (pasted, or kept from an older file) are written
// as U+FFFD, so every JSON reader takes the file; valid text stays as it is.
TEST(ProjectDocument, TextThatIsNoUtf8IsWrittenAsReplacementCharacters) {
    struct Case {
        std::string stored;
        std::string read_back;
    };
    const Case cases[] = {
        {"rate limited \xff", "rate limited \xef\xbf\xbd"},
        {"cut \xe2\x9c", "cut \xef\xbf\xbd"},
        {"overlong \xc0\xaf and surrogate \xed\xa0\x80", "overlong \xef\xbf\xbd\xef\xbf\xbd and surrogate "
                                                        "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"fine \xc3\xa9\xf0\x9f\x8e\xa8", "fine \xc3\xa9\xf0\x9f\x8e\xa8"},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        Comic_State state = new_initial_state();
        state.story_idea = c.stored;
        state.speech_bubbles["p\xff"] = {Speech_Bubble{.id = "b1", .text = c.stored}};
        const std::string path = dir.file("p.json");
        ASSERT_TRUE(is_ok(save_project(path, state)));
        EXPECT_TRUE(nlohmann::json::accept(read_file(path))) << c.stored;
        const Result<Comic_State> loaded = load_project(path);
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        EXPECT_EQ(loaded.value.story_idea, c.read_back);
        ASSERT_TRUE(loaded.value.speech_bubbles.contains("p\xef\xbf\xbd"));
        EXPECT_EQ(loaded.value.speech_bubbles.at("p\xef\xbf\xbd").front().text, c.read_back);
    }
}

// Map keys whose bytes are no UTF-8 read alike once those bytes are U+FFFD:
// "d\xED" and "d\xBB" were both written as "d\ufffd", a file with one key
// twice, which lost an entry when opened. Each entry keeps a key of its
// own in the file (the first in the map's order the plain one, the next
// " (2)" ...; a key that is UTF-8 keeps its name), every entry reads back,
// and saving, opening and saving again gives the same bytes.
TEST(ProjectDocument, MapKeysThatAreNoUtf8KeepEveryEntry) {
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        std::map<std::string, std::string> read_back;
    };
    const Case cases[] = {
        {"two keys that read alike", {{"d\xed", "x"}, {"d\xbb", "y"}}, {{"d" + fffd, "y"}, {"d" + fffd + " (2)", "x"}}},
        {"one that reads as a UTF-8 key of the map",
         {{"d" + fffd, "kept"}, {"d\xff", "moved"}},
         {{"d" + fffd, "kept"}, {"d" + fffd + " (2)", "moved"}}},
        {"the suffixed name taken too",
         {{"d" + fffd + " (2)", "two"}, {"d\x80", "a"}, {"d\x81", "b"}},
         {{"d" + fffd, "a"}, {"d" + fffd + " (2)", "two"}, {"d" + fffd + " (3)", "b"}}},
        {"one alone, among others that sort between", {{"d\xbb", "y"}, {"d\xc3\xa9", "e"}}, {{"d" + fffd, "y"}, {"d\xc3\xa9", "e"}}},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Comic_State state = new_initial_state();
        state.panel_errors = c.stored;
        for (const auto& [id, error] : c.stored) state.panel_images[id] = Panel_Image{.url = "https://cdn.example/" + error};
        const std::string path = dir.file("p.json");
        ASSERT_TRUE(is_ok(save_project(path, state)));
        const std::string first = read_file(path);
        EXPECT_TRUE(nlohmann::json::accept(first));
        ASSERT_TRUE(is_ok(save_project(path, state)));
        EXPECT_EQ(read_file(path), first) << "the same state saves the same bytes";
        const Result<Comic_State> loaded = load_project(path);
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        EXPECT_EQ(loaded.value.panel_errors, c.read_back);
        EXPECT_EQ(loaded.value.panel_images.size(), c.stored.size());
        for (const auto& [id, error] : c.read_back) {
            ASSERT_TRUE(loaded.value.panel_images.contains(id)) << id;
            EXPECT_EQ(loaded.value.panel_images.at(id).url, "https://cdn.example/" + error);
        }
        ASSERT_TRUE(is_ok(save_project(path, loaded.value)));
        EXPECT_EQ(read_file(path), first) << "opened and saved again, the same bytes";
    }
    // A file that holds such keys, as an older program or another tool
    // wrote it, opens with both entries, and saves the same bytes twice.
    const std::string path = dir.file("old.json");
    write_file(path, "{\"schemaVersion\": 1, \"state\": {\"panel_errors\": {\"d\xed\": \"x\", \"d\xbb\": \"y\"}}}");
    const Result<Comic_State> old = load_project(path);
    ASSERT_TRUE(old.is_ok()) << old.error.message;
    ASSERT_EQ(old.value.panel_errors.size(), 2u);
    ASSERT_TRUE(is_ok(save_project(path, old.value)));
    const std::string saved = read_file(path);
    const Result<Comic_State> reopened = load_project(path);
    ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
    EXPECT_EQ(reopened.value.panel_errors,
              (std::map<std::string, std::string>{{"d" + fffd, "y"}, {"d" + fffd + " (2)", "x"}}));
    ASSERT_TRUE(is_ok(save_project(path, reopened.value)));
    EXPECT_EQ(read_file(path), saved);
}

// JSON has no NaN or infinity: a state holding one is not saved (the field
// is named and the previous file stays), and the writer itself never puts
// one in a text.
TEST(ProjectDocument, NothingThatIsNotFiniteIsWritten) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json");
    Comic_State kept;
    kept.story_idea = "kept";
    ASSERT_TRUE(is_ok(save_project(path, kept)));
    struct Case {
        const char* name;
        void (*spoil)(Comic_State&);
        std::string field;
    };
    const Case cases[] = {
        {"NaN", [](Comic_State& s) { s.workflow.generation_progress = std::numeric_limits<float>::quiet_NaN(); },
         "workflow.generation_progress"},
        {"infinity in a map's list",
         [](Comic_State& s) {
             Speech_Bubble b;
             b.style.border_width = std::numeric_limits<float>::infinity();
             s.speech_bubbles["p 1"] = {Speech_Bubble{}, b};
         },
         "speech_bubbles[\"p 1\"][1].style.border_width"},
        {"minus infinity in a cell",
         [](Comic_State& s) {
             s.page_layouts = {Page_Layout{}, Page_Layout{1, "", {{"p1", 1, {0, 0, 0.5f, 0.5f}}, {"p2", 2, {}}}, 1, 1}};
             s.page_layouts[1].panels[1].layout_cell.h = -std::numeric_limits<float>::infinity();
         },
         "page_layouts[1].panels[1].layout_cell.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Comic_State s = small_state();
        c.spoil(s);
        EXPECT_EQ(first_non_finite_member(s), c.field);
        const App_Error err = save_project(path, s);
        EXPECT_EQ(err, new_error(App_Error_Code::Storage,
                                 "failed to marshal project: " + c.field + ": number is not finite", false));
        EXPECT_EQ(load_project(path).value.story_idea, "kept");
        EXPECT_FALSE(is_ok(save_project(dir.file("new/p.json"), s)));
        EXPECT_FALSE(std::filesystem::exists(dir.file("new")));  // nothing made for a refused save
        const std::string text = write_project_document(1, "assets", s);
        EXPECT_TRUE(nlohmann::json::accept(text));
        EXPECT_EQ(text.find("NaN"), std::string::npos);
        EXPECT_EQ(text.find("Infinity"), std::string::npos);
    }
    EXPECT_EQ(first_non_finite_member(full_state()), "");

    // Negative zero is finite and keeps its sign.
    Comic_State s;
    Speech_Bubble b;
    b.position.x = -0.0f;
    s.speech_bubbles["p1"] = {b};
    ASSERT_TRUE(is_ok(save_project(path, s)));
    const Result<Comic_State> loaded = load_project(path);
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    EXPECT_TRUE(std::signbit(loaded.value.speech_bubbles.at("p1").at(0).position.x));
}

struct Load_Case {
    const char* name;
    std::string text;
    std::string message;  // empty: loads
    bool recoverable;
    std::string idea = "";  // the loaded story idea
};

// Every refusal names the file.
TEST(ProjectLoad, DocumentsAndTheirVerdicts) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json");
    const std::string D = "failed to decode project payload: " + path + ": ";
    const std::string V = "invalid project schemaVersion: " + path;
    const Load_Case cases[] = {
        {"version 1", R"({"schemaVersion": 1, "state": {"story_idea": "x"}})", "", false, "x"},
        {"integral float version", R"({"schemaVersion": 1.0, "state": {"story_idea": "y"}})", "", false, "y"},
        {"version 0", R"({"schemaVersion": 0, "state": {"story_idea": "x"}})", V, false},
        {"version -1", R"({"schemaVersion": -1, "state": {}})", V, false},
        {"version 2", R"({"schemaVersion": 2, "state": {}})", "unsupported schemaVersion: 2", false},
        {"no version", R"({"assetCacheDir": "assets", "state": {"story_idea": "x"}})", V, false},
        {"empty object", "{}", V, false},
        {"no state", R"({"schemaVersion": 1})", "", false},
        {"version as text", R"({"schemaVersion": "1", "state": {}})", D + "schemaVersion: expected an integer", false},
        {"version 1.5", R"({"schemaVersion": 1.5, "state": {}})", D + "schemaVersion: expected an integer", false},
        {"state as number", R"({"schemaVersion": 1, "state": 5})", D + "state: expected an object", false},
        {"list as text", R"({"schemaVersion": 1, "state": {"characters": "none"}})", D + "characters: expected an array",
         false},
        {"enumeration out of range", R"({"schemaVersion": 1, "state": {"page_size": 9}})",
         D + "page_size: expected an integer from 0 to 4", false},
        {"negative enumeration", R"({"schemaVersion": 1, "state": {"script": {"pages": [{"layout_type": -1}]}}})",
         D + "script.pages[0].layout_type: expected an integer from 0 to 5", false},
        // Where and why, down to the member: a list index, a map key, a field.
        {"deep wrong kind",
         R"({"schemaVersion": 1, "state": {"script": {"pages": [{}, {}, {"panels": [{"shot_type": "close"}]}]}}})",
         D + "script.pages[2].panels[0].shot_type: expected an integer", false},
        {"map entry", R"({"schemaVersion": 1, "state": {"panel_images": {"p 1": {"url": 5}}}})",
         D + "panel_images[\"p 1\"].url: expected a string", false},
        {"huge integer", R"({"schemaVersion": 1, "state": {"panel_images": {"p": {"seed": 1e300}}}})",
         D + "panel_images[\"p\"].seed: integer out of range", false},
        // Numbers that are not finite, or become so as 32-bit floats.
        {"1e999", R"({"schemaVersion": 1, "state": {"page_layouts": [{"panels": [{"layout_cell": {"x": 1e999}}]}]}})",
         D + "page_layouts[0].panels[0].layout_cell.x: expected a finite number", false},
        {"-1e999", R"({"schemaVersion": 1, "state": {"workflow": {"generation_progress": -1e999}}})",
         D + "workflow.generation_progress: expected a finite number", false},
        {"NaN", R"({"schemaVersion": 1, "state": {"speech_bubbles": {"p": [{"size": {"width": NaN}}]}}})",
         D + "speech_bubbles[\"p\"][0].size.width: expected a finite number", false},
        {"Infinity", R"({"schemaVersion": 1, "state": {"speech_bubbles": {"p": [{"style": {"font_size": Infinity}}]}}})",
         D + "speech_bubbles[\"p\"][0].style.font_size: expected a finite number", false},
        {"NaN as text", R"({"schemaVersion": 1, "state": {"workflow": {"generation_progress": "NaN"}}})",
         D + "workflow.generation_progress: expected a number", false},
        {"too large for a float", R"({"schemaVersion": 1, "state": {"workflow": {"generation_progress": 1e39}}})",
         D + "workflow.generation_progress: number out of range", false},
        {"largest float", R"({"schemaVersion": 1, "state": {"story_idea": "f", "workflow": {"generation_progress": 3e38}}})",
         "", false, "f"},
        {"not JSON", "schemaVersion = 1", D + "unexpected word 'schemaVersion' at line 1 column 14", false},
        {"empty file", "", D + "unexpected end of input at line 1 column 1", false},
        {"top-level array", "[1, 2]", D + "expected an object at the top level", false},
        {"cut short", "{\"schemaVersion\": 1,\n \"state\": {\"story_idea\": \"x\"}",
         D + "unterminated object at line 2 column 30", false},
    };
    for (const Load_Case& c : cases) {
        write_file(path, c.text);
        const Result<Comic_State> r = load_project(path);
        EXPECT_EQ(r.error.message, c.message) << c.name;
        if (c.message.empty()) {
            EXPECT_EQ(r.error.code, App_Error_Code::None) << c.name;
            Comic_State expected;
            expected.story_idea = c.idea;
            expected.workflow.generation_progress = r.value.workflow.generation_progress;
            EXPECT_EQ(r.value, expected) << c.name;
        } else {
            EXPECT_EQ(r.error.code, App_Error_Code::Storage) << c.name;
            EXPECT_EQ(r.error.recoverable, c.recoverable) << c.name;
            EXPECT_EQ(r.value, Comic_State{}) << c.name;
        }
    }
}

TEST(ProjectLoad, LenientDocumentWithCommentsAndTrailingCommas) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json5");
    write_file(path, R"(// written by hand
{
  schemaVersion: 1, /* the only version */
  assetCacheDir: 'elsewhere/assets',
  "futureMember": {"ignored": [1, 2, 3,],},
  state: {
    story_idea: 'a lighthouse',
    user_mode: 1,
    panel_images: {p1: {url: "file:///x.png", width: 0x400, unknown: true,},},
    workflow: {completed_steps: [1, 2,], generation_progress: .5, is_generating: null,},
    page_layouts: [{panels: [{layout_cell: {x: 1e-1, w: +.9, h: 1.,},},],},],
  },
}
)");
    const Result<Comic_State> r = load_project(path);
    ASSERT_TRUE(r.is_ok()) << r.error.message;
    Comic_State expected;
    expected.story_idea = "a lighthouse";
    expected.user_mode = User_Mode::Professional;
    expected.panel_images["p1"] = {"file:///x.png", 1024, 0, 0, ""};
    expected.workflow.completed_steps = {Workflow_Step::Generating_Script, Workflow_Step::Script_Review};
    expected.workflow.generation_progress = 0.5f;
    Page_Layout layout;
    layout.panels.push_back({"", 0, {0.1f, 0.0f, 0.9f, 1.0f}});
    expected.page_layouts = {layout};
    EXPECT_EQ(r.value, expected);
}

TEST(ProjectLoad, LegacyBareStateLoads) {
    Temp_Dir dir;
    const std::string path = dir.file("old.json");
    // A state written without the envelope, as older files hold it.
    write_file(path, R"({"project": {"project_name": "Old"}, "story_idea": "a storm", "page_size": 1,
                        "script": {"title": "Storm", "pages": [{"page_number": 1, "panels": []}]}})");
    const Result<Comic_State> r = load_project(path);
    ASSERT_TRUE(r.is_ok()) << r.error.message;
    EXPECT_EQ(r.value.project.project_name, "Old");
    EXPECT_EQ(r.value.story_idea, "a storm");
    EXPECT_EQ(r.value.page_size, Page_Size_Name::Letter);
    ASSERT_EQ(r.value.script.pages.size(), 1u);
    EXPECT_EQ(r.value.script.pages[0].page_number, 1);

    // A bare state with a value of the wrong kind is refused, not half read.
    write_file(path, R"({"story_idea": 7})");
    EXPECT_EQ(load_project(path).error.message,
              "failed to decode project payload: " + path + ": story_idea: expected a string");
}

// A project file over the size bound is refused by its size, before a byte
// of it is read; one at the bound opens.
TEST(ProjectLoad, AFileOverTheSizeBoundIsRefusedUnread) {
    Resource_Limits limits = resource_limits();
    limits.max_project_file_bytes = 4096;
    test::Scoped_Limits small(limits);
    Temp_Dir dir;
    const std::string path = dir.file("p.comic.json");
    const std::string head = R"({"schemaVersion": 1, "state": {"story_idea": "fits"}})";
    write_file(path, head + std::string(4096 - head.size(), ' '));
    const Result<Comic_State> fits = load_project(path);
    ASSERT_TRUE(fits.is_ok()) << fits.error.message;
    EXPECT_EQ(fits.value.story_idea, "fits");

    write_file(path, head + std::string(4097 - head.size(), ' '));
    EXPECT_EQ(load_project(path).error,
              new_error(App_Error_Code::Storage,
                        "project file too large: " + path + ": 4097 bytes, more than the 4 KB limit", false));
    // A huge file (sparse: nothing to read but its size) is refused at once.
    ASSERT_EQ(::truncate(path.c_str(), 40'000'000'000), 0);
    EXPECT_EQ(load_project(path).error.message,
              "project file too large: " + path + ": 40000000000 bytes, more than the 4 KB limit");
}

// A save writes only a file that opens again: a project that opened from a
// compact file (no indentation) but whose saved document would pass the
// size bound is refused before anything is made or written, naming the
// size and the limit, and the file it came from stays as it was. A document
// of exactly the bound is written and opens.
// A document's size is worked out without its text and matches it byte for
// byte: escapes, line ends for JavaScript readers and bytes that are no
// UTF-8 at every place in an eight-byte word, and every record.
TEST(ProjectDocument, TheSizeWorkedOutIsTheTextsSize) {
    std::vector<Comic_State> states = {full_state(), small_state(), new_initial_state(), Comic_State{}};
    for (const char* odd : {"\"", "\\", "\n", "\x01", "\x7f", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x9c\x93",
                            "\xff", "\xc3\xa9", "~", " "}) {
        for (std::size_t at = 0; at < 17; ++at) {
            Comic_State s = new_initial_state();
            s.story_idea = std::string(at, 'a') + odd + std::string(19 - at, 'b');
            states.push_back(s);
        }
    }
    for (const Comic_State& state : states) {
        const std::string text = write_project_document(CURRENT_PROJECT_SCHEMA_VERSION, "dir/assets", state);
        EXPECT_EQ(project_document_size(CURRENT_PROJECT_SCHEMA_VERSION, "dir/assets", state), text.size())
            << state.story_idea;
    }
}

TEST(ProjectSave, ADocumentOverTheSizeBoundIsRefusedUnwritten) {
    Temp_Dir dir;
    Comic_State s;
    s.story_idea = "many bubbles";
    for (int i = 0; i < 40; ++i) {
        Speech_Bubble bubble;
        bubble.id = "b" + std::to_string(i);
        bubble.panel_id = "p1";
        bubble.text = "hello";
        s.speech_bubbles["p1"].push_back(bubble);
    }
    const std::string path = dir.file("p.comic.json");
    const std::string saved_text =
        write_project_document(CURRENT_PROJECT_SCHEMA_VERSION, derive_asset_cache_dir(path).value, s);
    // The same document without indentation: a third of the size.
    const std::string compact = nlohmann::json::parse(saved_text).dump();
    ASSERT_LT(compact.size() * 2, saved_text.size());

    Resource_Limits limits = resource_limits();
    limits.max_project_file_bytes = saved_text.size() - 1;
    {
        test::Scoped_Limits small(limits);
        write_file(path, compact);
        const Result<Comic_State> opened = load_project(path);
        ASSERT_TRUE(opened.is_ok()) << opened.error.message;
        EXPECT_EQ(save_project(path, opened.value),
                  new_error(App_Error_Code::Storage,
                            "project file too large to save: " + std::to_string(saved_text.size()) +
                                " bytes, more than the " + size_text(saved_text.size() - 1) + " limit",
                            false));
        EXPECT_EQ(read_file(path), compact);
        // Nothing is made for a save elsewhere either.
        EXPECT_FALSE(is_ok(save_project(dir.file("new/p.comic.json"), opened.value)));
        EXPECT_FALSE(file_exists(dir.file("new")));
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"p.comic.json"});
    }
    limits.max_project_file_bytes = saved_text.size();
    test::Scoped_Limits exact(limits);
    ASSERT_EQ(save_project(path, s), ok());
    EXPECT_EQ(read_file(path), saved_text);
    const Result<Comic_State> reopened = load_project(path);
    ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
    EXPECT_EQ(reopened.value, s);
}

// What is no project file is refused, naming the path.
TEST(ProjectLoad, PathProblems) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("folder.json"));
    write_file(dir.file("plain"), "a file, not a folder");
    test::make_fifo(dir.file("fifo.json"));
    struct Case {
        std::string path;
        std::string message;
        bool recoverable;
    };
    const Case cases[] = {
        {"", "load path is empty", false},
        // Cut at the NUL, the path would name "plain", another file.
        {dir.file(std::string("plain\0/p.json", 13)), "load path holds a NUL byte", false},
        {dir.file("plain/p.json"), "project file does not exist: " + dir.file("plain/p.json"), false},
        {dir.file("missing.json"), "project file does not exist: " + dir.file("missing.json"), false},
        {dir.file("missing/deeper.json"), "project file does not exist: " + dir.file("missing/deeper.json"), false},
        {dir.file("folder.json"), "failed to read project file: " + dir.file("folder.json") + ": Is a directory", true},
        {dir.file("fifo.json"), "failed to read project file: " + dir.file("fifo.json") + ": not a regular file", true},
    };
    for (const Case& c : cases) {
        const Result<Comic_State> r = load_project(c.path);
        EXPECT_EQ(r.error.code, App_Error_Code::Storage) << c.path;
        EXPECT_EQ(r.error.message, c.message) << c.path;
        EXPECT_EQ(r.error.recoverable, c.recoverable) << c.path;
        EXPECT_EQ(r.value, Comic_State{});
    }
}

TEST(ProjectSave, MakesTheFoldersAndNamesTheAssetFolder) {
    Temp_Dir dir;
    const std::string path = dir.file("out/deeper/p.comic.json");
    for (int i = 0; i < 2; ++i) {  // the second save finds the folders made
        ASSERT_TRUE(is_ok(save_project(path, new_initial_state())));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("out/deeper/assets")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out/deeper/assets")));
    EXPECT_EQ(folder_entries(dir.file("out/deeper")), (std::vector<std::string>{"assets", "p.comic.json"}));
    EXPECT_NE(read_file(path).find("\"assetCacheDir\": \"" + dir.path() + "/out/deeper/assets\",\n"),
              std::string::npos);

    // A bare file name keeps its project beside it and a relative asset folder.
    test::Scoped_Cwd cwd(dir.path());
    ASSERT_TRUE(is_ok(save_project("bare.json", new_initial_state())));
    EXPECT_NE(read_file(dir.file("bare.json")).find("\"assetCacheDir\": \"assets\",\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("assets")));
}

TEST(ProjectSave, AssetFolderFollowsTheProjectPath) {
    struct Case {
        std::string path, assets;
    };
    const Case cases[] = {
        {"projects/p.json", "projects/assets"},
        {"./gui_project.comic.json", "assets"},
        {"p.json", "assets"},
        {"/p.json", "/assets"},
        {"/home/u/comics/p.json", "/home/u/comics/assets"},
        {"a//b/../p.json", "a/assets"},
    };
    for (const Case& c : cases) {
        const Result<std::string> r = derive_asset_cache_dir(c.path);
        EXPECT_TRUE(r.is_ok());
        EXPECT_EQ(r.value, c.assets) << c.path;
    }
}

TEST(ProjectSave, RefusalsAndFolderErrors) {
    Temp_Dir dir;
    write_file(dir.file("plain"), "a file");
    std::filesystem::create_directories(dir.file("side"));
    write_file(dir.file("side/assets"), "a file where the asset folder goes");
    std::filesystem::create_directories(dir.file("taken.json"));
    struct Case {
        std::string path;
        std::string message;
        bool recoverable;
    };
    const Case cases[] = {
        {"", "save path is empty", false},
        {dir.file(std::string("plain\0.json", 11)), "save path holds a NUL byte", false},
        {dir.file("plain/p.json"), "failed to create project directory: " + dir.file("plain") + ": Not a directory", true},
        {dir.file("plain/x/p.json"), "failed to create project directory: " + dir.file("plain/x") + ": Not a directory",
         true},
        {dir.file("side/p.json"), "failed to create asset cache directory: " + dir.file("side/assets") + ": Not a directory",
         true},
        {dir.file("taken.json"), "failed to write project file: " + dir.file("taken.json") + ": Is a directory", true},
    };
    for (const Case& c : cases) {
        const App_Error err = save_project(c.path, small_state());
        EXPECT_EQ(err.code, App_Error_Code::Storage) << c.path;
        EXPECT_EQ(err.message, c.message) << c.path;
        EXPECT_EQ(err.recoverable, c.recoverable) << c.path;
    }
    EXPECT_FALSE(file_exists(dir.file("side/p.json")));
    // A save refused at its file makes no asset folder; no temporary file is left.
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"plain", "side", "taken.json"}));
}

// Replacing a project keeps what the user set up around it: its permission
// bits, and a link at the path, also one whose file does not exist yet.
TEST(ProjectSave, KeepsPermissionsAndWritesThroughLinks) {
    Temp_Dir dir;
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    struct Case {
        const char* name;
        std::string save_to;   // the path given to the save
        std::string lands_in;  // the file that must hold the project
        mode_t mode;           // its permission bits afterwards
    };
    write_file(dir.file("private.json"), "old");
    ::chmod(dir.file("private.json").c_str(), 0600);
    write_file(dir.file("shared.json"), "old");
    ::chmod(dir.file("shared.json").c_str(), 0664);
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_symlink("real/not-yet.json", dir.file("dangling.json"));
    write_file(dir.file("real/linked.json"), "old");
    ::chmod(dir.file("real/linked.json").c_str(), 0640);
    std::filesystem::create_symlink(dir.file("real/linked.json"), dir.file("working.json"));
    const Case cases[] = {
        {"0600 project", dir.file("private.json"), dir.file("private.json"), 0600},
        {"0664 project", dir.file("shared.json"), dir.file("shared.json"), 0664},
        {"new project", dir.file("new.json"), dir.file("new.json"), 0644},
        {"dangling link", dir.file("dangling.json"), dir.file("real/not-yet.json"), 0644},
        {"working link", dir.file("working.json"), dir.file("real/linked.json"), 0640},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        ASSERT_TRUE(is_ok(save_project(c.save_to, small_state()))) << c.name;
        EXPECT_EQ(mode_of(c.lands_in), c.mode) << c.name;
        const Result<Comic_State> back = load_project(c.save_to);
        EXPECT_TRUE(back.is_ok()) << c.name;
        EXPECT_EQ(back.value, small_state()) << c.name;
    }
    ::umask(mask);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.json")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("working.json")));
    EXPECT_EQ(folder_entries(dir.file("real")), (std::vector<std::string>{"linked.json", "not-yet.json"}));
}

// A project file in a shared folder that someone else replaced by a link
// of their own (to a file of the user's) is not saved through it.
TEST(ProjectSave, ALinkOwnedByAnotherUserIsRefused) {
    Temp_Dir dir;
    write_file(dir.file("precious"), "precious");
    const std::string link = dir.file("comic.json");
    std::filesystem::create_symlink(dir.file("precious"), link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const App_Error err = save_project(link, small_state());
    EXPECT_EQ(err.message, "failed to write project file: " + link + " is a link owned by another user");
    EXPECT_EQ(read_file(dir.file("precious")), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The refused save made nothing: no asset folder beside it.
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"comic.json", "precious"}));

    // So for an ordinary user, for whom nobody's link is as much another
    // user's as for root.
    const test::Reachable_Folder place;
    const std::string theirs = place.file("theirs");
    test::give_folder(theirs, test::ORDINARY_USER, 0755);
    const std::string their_link = theirs + "/comic.json";
    write_file(theirs + "/precious", "precious");
    test::plant_link_of_another_user(theirs + "/precious", their_link);
    const Process_Result run = test::run_as_ordinary_user({test::files_writer_program(), "save", their_link});
    EXPECT_EQ(run.out, "failed to write project file: " + their_link + " is a link owned by another user\n") << run.err;
    EXPECT_EQ(read_file(theirs + "/precious"), "precious");
    EXPECT_EQ(folder_entries(theirs), (std::vector<std::string>{"comic.json", "precious"}));
}

// In a sticky folder everyone may write (1777), another user left a project
// file open to everyone (0666): a save over it leaves the saver's own file
// that no other user can write, not their bits.
TEST(ProjectSave, ANewFileNeverTakesAnotherUsersPermissions) {
    Temp_Dir dir;
    test::give_folder(dir.file("sticky"), 0, 01777);
    const std::string path = dir.file("sticky/p.comic.json");
    write_file(path, "theirs");
    ASSERT_EQ(::chown(path.c_str(), test::ANOTHER_USER, test::ANOTHER_USER), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const mode_t mask = ::umask(022);
    const App_Error err = save_project(path, small_state());
    ::umask(mask);
    ASSERT_TRUE(is_ok(err)) << err.message;
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(load_project(path).value, small_state());
}

// Saves into a shared folder while another user (nobody) swaps each new
// temporary file for a link to a file outside, or the folder saved into for
// a link to a folder outside: by root and by an ordinary user, whose file
// outside is the one the links name. Nothing outside changes or appears;
// every save lands in the shared folder or fails and says why.
TEST(ProjectSave, NothingLandsOutsideASharedFolderWhileAnotherUserRaces) {
    constexpr int SAVES = 100;
    for (const test::Other_User_Race race :
         {test::Other_User_Race::swap_temporary_files, test::Other_User_Race::swap_folder_for_link}) {
        for (const uid_t writer : {uid_t{0}, test::ORDINARY_USER}) {
            SCOPED_TRACE(std::string(race == test::Other_User_Race::swap_temporary_files ? "temporary files"
                                                                                         : "folder") +
                         ", writer " + std::to_string(writer));
            const test::Shared_Folder_Scene scene(writer);
            // Root saves one project a write; the ordinary user's writer
            // program saves SAVES of them a run, to <prefix>.<k>.comic.json.
            const auto prefix = [&](int n) { return scene.target + "/p" + std::to_string(n); };
            int saved = 0;
            const test::Race_Outcome outcome = test::race_writes(scene, race, writer == 0 ? SAVES : 1, [&](int n) {
                if (writer != 0) {
                    const Process_Result run = test::run_as_ordinary_user(
                        {test::files_writer_program(), "saves", prefix(n), std::to_string(SAVES)});
                    const std::size_t at = run.out.rfind("saved ");
                    EXPECT_NE(at, std::string::npos) << run.out << run.err;
                    if (at != std::string::npos) saved += std::stoi(run.out.substr(at + 6));
                    return std::string();
                }
                const App_Error err = save_project(prefix(n) + ".0.comic.json", small_state());
                EXPECT_EQ(err.message.empty(), is_ok(err));
                if (is_ok(err)) ++saved;
                return err.message;
            });
            EXPECT_TRUE(test::race_ran(outcome));
            EXPECT_EQ(scene.outside_now(), scene.outside_before);
            int landed = 0;
            for (int n = 0; n < outcome.writes; ++n) {
                for (int k = 0; k < (writer == 0 ? 1 : SAVES); ++k) {
                    const std::string path = prefix(n) + "." + std::to_string(k) + ".comic.json";
                    if (test::file_kind(path) != "file") continue;
                    ++landed;
                    struct stat st {};
                    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
                    EXPECT_EQ(st.st_uid, writer);
                    EXPECT_EQ(load_project(path).value, writer == 0 ? small_state() : new_initial_state()) << path;
                }
            }
            EXPECT_EQ(landed, saved);
        }
    }
}

// A folder on the way that is another user's link (to a folder of the
// user's), or such a link as the "assets" folder beside the project, takes
// nothing of the save: no project, no assets folder, no temporary file.
TEST(ProjectSave, AFolderLinkOwnedByAnotherUserIsRefused) {
    Temp_Dir dir;
    test::make_private_folder(dir.file("private"));
    std::filesystem::create_directories(dir.file("shared"));
    test::plant_link_of_another_user(dir.file("private"), dir.file("shared/sub"));
    std::filesystem::create_directories(dir.file("beside"));
    test::plant_link_of_another_user(dir.file("private"), dir.file("beside/assets"));
    const std::string sub_refusal =
        "failed to create project directory: " + dir.file("shared/sub") + " is a link owned by another user";
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("shared/sub/p.comic.json"), sub_refusal},
        {dir.file("shared/sub/new/p.comic.json"), sub_refusal},
        {dir.file("beside/p.comic.json"),
         "failed to create asset cache directory: " + dir.file("beside/assets") + " is a link owned by another user"},
    };
    for (const auto& [path, message] : cases) {
        const App_Error err = save_project(path, small_state());
        EXPECT_EQ(err.message, message);
    }
    EXPECT_TRUE(folder_entries(dir.file("private")).empty());
    EXPECT_EQ(folder_entries(dir.file("shared")), std::vector<std::string>{"sub"});
    EXPECT_EQ(folder_entries(dir.file("beside")), std::vector<std::string>{"assets"});
}

// A save onto a device node or a FIFO is refused, leaves it as it was and
// makes nothing (no asset folder either).
TEST(ProjectSave, WhatIsNoRegularFileIsLeftAsItWas) {
    Temp_Dir dir;
    test::make_null_device(dir.file("devnull"));
    test::make_fifo(dir.file("fifo"));
    for (const char* name : {"devnull", "fifo"}) {
        const App_Error err = save_project(dir.file(name), small_state());
        EXPECT_EQ(err.message, "failed to write project file: " + dir.file(name) + " is not a regular file");
    }
    EXPECT_EQ(test::file_kind(dir.file("devnull")), "device");
    EXPECT_EQ(test::file_kind(dir.file("fifo")), "fifo");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"devnull", "fifo"}));
}

TEST(ProjectSave, AFailedWriteKeepsTheOldProject) {
    Temp_Dir dir;
    const std::string path = dir.file("p.json");
    ASSERT_TRUE(is_ok(save_project(path, full_state())));
    const std::string before = read_file(path);

    // The disk fills up after half of the new document is written.
    std::size_t written = 0;
    const Write_Step half_then_full = [&](int fd, std::string_view data) {
        written = data.size() / 2;
        if (!write_all(fd, data.substr(0, written))) return false;
        errno = ENOSPC;
        return false;
    };
    const App_Error err = save_project(path, small_state(), half_then_full);
    EXPECT_GT(written, 0u);
    EXPECT_EQ(err.code, App_Error_Code::Storage);
    EXPECT_EQ(err.message, "failed to write project file: " + path + ": No space left on device");
    EXPECT_TRUE(err.recoverable);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"assets", "p.json"}));
    const Result<Comic_State> loaded = load_project(path);
    ASSERT_TRUE(loaded.is_ok());
    EXPECT_EQ(loaded.value, full_state());
}

// A save the system refuses names the file or folder it was about: a full
// disk while the project is written, a read-only file system where the
// asset folder is made. The previous file stays, and nothing is left.
TEST(ProjectSave, FailuresOfTheSystemNameTheFileOrFolder) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.file("full"));
    std::filesystem::create_directory(dir.file("ro"));
    const Process_Result full = run_process({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.file("full")});
    const Process_Result ro = run_process({"mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", dir.file("ro")});
    struct Unmount {
        std::vector<std::string> points;
        ~Unmount() {
            for (const std::string& p : points) run_process({"umount", p});
        }
    } unmount;
    if (full.exit_code == 0) unmount.points.push_back(dir.file("full"));
    if (ro.exit_code == 0) unmount.points.push_back(dir.file("ro"));
    if (full.exit_code != 0 || ro.exit_code != 0) GTEST_SKIP() << "cannot mount here: " << full.err << ro.err;
    const std::string project = dir.file("full/p.comic.json");
    ASSERT_TRUE(is_ok(save_project(project, small_state())));
    const std::string before = read_file(project);
    Comic_State large = small_state();
    large.story_idea = std::string(200 * 1024, 'x');  // more than the file system holds
    const std::pair<std::string, std::string> cases[] = {
        {project, "failed to write project file: " + project + ": No space left on device"},
        {dir.file("ro/p.comic.json"),
         "failed to create asset cache directory: " + dir.file("ro/assets") + ": Read-only file system"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const App_Error err = save_project(path, large);
        EXPECT_EQ(err.code, App_Error_Code::Storage);
        EXPECT_EQ(err.message, message);
        EXPECT_TRUE(err.recoverable);
    }
    EXPECT_EQ(read_file(project), before);
    EXPECT_EQ(folder_entries(dir.file("full")), (std::vector<std::string>{"assets", "p.comic.json"}));
    EXPECT_TRUE(folder_entries(dir.file("ro")).empty());
}

// Local panel images inside the project's folder are kept relative to it,
// and a relative one is read from the project's folder (also the
// "file://./assets/..." of older files), so a project finds its images from
// any working folder.
TEST(ProjectImages, LocalImagesAreKeptRelativeToTheProjectFile) {
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    const std::string here = std::filesystem::current_path().string();
    const std::string parent = std::filesystem::current_path().parent_path().string();
    struct Case {
        std::string url;
        std::string project;
        std::string stored;  // written to the file
        std::string read;    // the stored URL read back from the file
    };
    const Case cases[] = {
        {"file://books/assets/x.png", "books/s.comic.json", "file://./assets/x.png", "file://books/assets/x.png"},
        {"file://" + here + "/books/assets/x.png", "books/s.comic.json", "file://./assets/x.png",
         "file://books/assets/x.png"},
        {"file://./assets/x.png", "./s.comic.json", "file://./assets/x.png", "file://./assets/x.png"},
        {"file://./assets/x.png", here + "/s.comic.json", "file://./assets/x.png", "file://./assets/x.png"},
        {"file://./assets/x.png", "/abs/p/s.comic.json", "file://" + here + "/assets/x.png",
         "file://" + here + "/assets/x.png"},
        {"file://../x.png", "s.comic.json", "file://" + parent + "/x.png", "file://" + parent + "/x.png"},
        {"file:///tmp/p1.png", "books/s.comic.json", "file:///tmp/p1.png", "file:///tmp/p1.png"},
        {"https://images.example.test/p.png", "books/s.comic.json", "https://images.example.test/p.png",
         "https://images.example.test/p.png"},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(image_url_for_project_file(tc.url, tc.project), tc.stored) << tc.url << " in " << tc.project;
        for (const Stored_Url_Form form : {Stored_Url_Form::Unmarked, Stored_Url_Form::Escaped}) {
            EXPECT_EQ(read_project_image_url(tc.stored, tc.project, form), tc.read)
                << tc.stored << " in " << tc.project;
        }
    }
    // An older file's "./assets" image, opened from another folder.
    EXPECT_EQ(read_project_image_url("file://./assets/x.png", "/abs/p/s.comic.json", Stored_Url_Form::Unmarked),
              "file:///abs/p/assets/x.png");

    // Through the store: the caller's state is left as it was.
    Comic_State state = new_initial_state();
    state.panel_images["p1"] = {"file://books/assets/x.png", 4, 4, 1, ""};
    ASSERT_TRUE(is_ok(save_project("books/s.comic.json", state)));
    EXPECT_EQ(state.panel_images["p1"].url, "file://books/assets/x.png");
    EXPECT_NE(read_file("books/s.comic.json").find("\"url\": \"file://./assets/x.png\""), std::string::npos);
    std::filesystem::create_directories("elsewhere");
    test::Scoped_Cwd away(dir.file("elsewhere"));
    Result<Comic_State> loaded = load_project("../books/s.comic.json");
    ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
    EXPECT_EQ(loaded.value.panel_images["p1"].url, "file://../books/assets/x.png");
}

// A project saved in a sub-folder while edits went to the working folder's
// "assets" stores "file://./assets/...": the image is looked up beside the
// project file first, then in the working folder; with neither, the readers
// still look in both places and name both. The next save writes the URL as
// it was read, so the same lookup finds the same file again.
TEST(ProjectImages, ARelativeImageIsFoundBesideTheProjectElseInTheWorkingFolder) {
    struct Case {
        const char* name;
        bool beside;   // out/assets/e.png is there
        bool working;  // ./assets/e.png is there
        std::string loaded;
        std::string places;  // where a reader looks, as its messages say
        std::string saved;   // the URL the next save to out/p.comic.json stores
    };
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    const Case cases[] = {
        {"beside the project", true, false, "file://out/assets/e.png", "out/assets/e.png", "file://./assets/e.png"},
        {"in both places", true, true, "file://out/assets/e.png", "out/assets/e.png", "file://./assets/e.png"},
        {"in the working folder", false, true, "file://./assets/e.png", "./assets/e.png", "file://./assets/e.png"},
        {"in neither", false, false, "file://out/assets/e.png",
         "out/assets/e.png or, from the working folder, ./assets/e.png", "file://./assets/e.png"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::filesystem::remove_all("out");
        std::filesystem::remove_all("assets");
        Comic_State state = new_initial_state();
        state.panel_images["p1"] = {"file://./assets/e.png", 4, 4, 1, ""};
        ASSERT_TRUE(is_ok(save_project("p.comic.json", state)));
        std::filesystem::create_directories("out");
        std::filesystem::rename("p.comic.json", "out/p.comic.json");
        std::filesystem::create_directories("out/assets");
        if (tc.beside) write_file("out/assets/e.png", "beside");
        if (tc.working) write_file("assets/e.png", "working");

        Result<Comic_State> loaded = load_project("out/p.comic.json");
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        const std::string url = loaded.value.panel_images["p1"].url;
        EXPECT_EQ(url, tc.loaded);
        const Local_Image found = find_local_image(url.substr(7));
        EXPECT_EQ(found.places, tc.places);
        EXPECT_EQ(found.path, tc.beside || !tc.working ? "out/assets/e.png" : "./assets/e.png");

        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", loaded.value)));
        EXPECT_NE(read_file("out/p.comic.json").find("\"url\": \"" + tc.saved + "\""), std::string::npos)
            << read_file("out/p.comic.json");
    }

    // An image that appears in the working folder after the project was
    // opened is found there.
    Result<Comic_State> loaded = load_project("out/p.comic.json");
    ASSERT_TRUE(loaded.is_ok());
    write_file("assets/e.png", "late");
    EXPECT_EQ(find_local_image(loaded.value.panel_images["p1"].url.substr(7)).path, "./assets/e.png");
}

// A project's image URLs are saved as they were read, however the image
// was found, as long as the same text read from the saved file finds the
// same image; a save to another folder, where it would not (or would only
// from the working folder the program runs in now), stores a URL that
// does, and an image changed since the load follows the usual rule.
TEST(ProjectImages, ASaveWritesEachUrlAsItWasRead) {
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directories("out/assets");
    std::filesystem::create_directories("assets");
    std::filesystem::create_directories("shared");
    write_file("assets/work.png", "in the working folder only");
    write_file("out/assets/beside.png", "beside the project");
    write_file("shared/up.png", "next to the project's folder");
    struct Case {
        const char* name;
        std::string stored;  // what out/p.comic.json holds
        std::string moved;   // what a save to moved/p.comic.json stores
    };
    const Case cases[] = {
        {"found in the working folder", "file://./assets/work.png", "file://" + here + "/assets/work.png"},
        {"beside the project, without ./", "file://assets/beside.png", "file://" + here + "/out/assets/beside.png"},
        {"beside the project, by an absolute path", "file://" + here + "/out/assets/beside.png",
         "file://" + here + "/out/assets/beside.png"},
        {"above the project's folder", "file://../shared/up.png", "file://../shared/up.png"},
        {"in neither place", "file://./assets/gone.png", "file://" + here + "/out/assets/gone.png"},
        {"remote", "https://images.example.test/p.png?x=1", "https://images.example.test/p.png?x=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = R"({"schemaVersion": 1, "state": {"panel_images": {"p1": {"url": ")" + c.stored +
                                 R"("}, "p2": {"url": "file://./assets/other.png"}}}})";
        write_file("out/p.comic.json", text);
        Result<Comic_State> loaded = load_project("out/p.comic.json");
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", loaded.value)));
        const std::string saved = read_file("out/p.comic.json");
        EXPECT_NE(saved.find("\"url\": \"" + c.stored + "\""), std::string::npos) << saved;

        ASSERT_TRUE(is_ok(save_project("moved/p.comic.json", loaded.value)));
        EXPECT_NE(read_file("moved/p.comic.json").find("\"url\": \"" + c.moved + "\""), std::string::npos)
            << read_file("moved/p.comic.json");
        // Read back, both files lead to the same image as the first load.
        for (const char* file : {"out/p.comic.json", "moved/p.comic.json"}) {
            const Result<Comic_State> again = load_project(file);
            ASSERT_TRUE(again.is_ok()) << again.error.message;
            const std::string url = again.value.panel_images.at("p1").url;
            const std::string first = loaded.value.panel_images.at("p1").url;
            if (!url.starts_with("file://")) {
                EXPECT_EQ(url, first);
            } else if (std::string(c.name) != "in neither place") {
                EXPECT_TRUE(std::filesystem::equivalent(find_local_image(url.substr(7)).path,
                                                        find_local_image(first.substr(7)).path))
                    << file;
            }
        }

        // An image that changes after the load is stored by the usual rule.
        Comic_State changed = loaded.value;
        changed.panel_images["p1"].url = "file://out/assets/new.png";
        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", changed)));
        EXPECT_NE(read_file("out/p.comic.json").find("\"url\": \"file://./assets/new.png\""), std::string::npos);
    }
}

// A project opened from its own folder (by a bare name, "./" or its
// absolute path) and saved into another folder stores the path that finds
// its pictures from there, whatever folder the program runs in then; saved
// into its own folder, the text read stays.
TEST(ProjectImages, ASaveIntoAnotherFolderFindsThePicturesFromAnyFolder) {
    Temp_Dir dir;
    const std::string proj = std::filesystem::canonical(dir.path()).string() + "/proj";
    std::filesystem::create_directories(proj + "/assets");
    std::filesystem::create_directories(dir.file("third"));
    write_file(proj + "/assets/x.png", "the picture");
    write_file(proj + "/rel.comic.json", R"({"schemaVersion": 1, "state": {"panel_images": {)"
                                         R"("p1": {"url": "file://./assets/x.png"}, "p2": {"url": "file://assets/x.png"}}}})");
    const std::string saved_as = dir.file("elsewhere/y.comic.json");
    for (const std::string& opened : {std::string("rel.comic.json"), std::string("./rel.comic.json"),
                                      proj + "/rel.comic.json"}) {
        SCOPED_TRACE(opened);
        {
            test::Scoped_Cwd in_project(proj);
            const Result<Comic_State> loaded = load_project(opened);
            ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
            ASSERT_TRUE(is_ok(save_project(saved_as, loaded.value)));
            ASSERT_TRUE(is_ok(save_project("again.comic.json", loaded.value)));
            const std::string again = read_file("again.comic.json");
            EXPECT_NE(again.find("\"url\": \"file://./assets/x.png\""), std::string::npos) << again;
            EXPECT_NE(again.find("\"url\": \"file://assets/x.png\""), std::string::npos) << again;
        }
        const std::string text = read_file(saved_as);
        EXPECT_EQ(text.find("file://./"), std::string::npos) << text;
        for (const std::string& from : {dir.file("third"), dir.file("elsewhere"), proj}) {
            SCOPED_TRACE(from);
            test::Scoped_Cwd in(from);
            const Result<Comic_State> reopened = load_project(saved_as);
            ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
            for (const char* id : {"p1", "p2"}) {
                const std::string url = reopened.value.panel_images.at(id).url;
                EXPECT_EQ(read_file(find_local_image(file_url_path(url)).path), "the picture") << id;
            }
        }
    }
}

// A picture whose file name is no UTF-8 keeps it through a save and a
// reopen: the project file (UTF-8 only) holds those bytes as percent
// escapes, every "%" of the path as "%25", and says so. Paths stored
// before, and by hand, read as they always did: UTF-8 ones with "%" in their
// names, and those whose bytes an earlier save wrote as U+FFFD; one whose
// "%" and hex digits could be either reading names the file that is there,
// and, where both are, the unescaped one only when the text is what a save
// of it wrote. The next save writes the file read in the escaped form.
TEST(ProjectImages, APictureWhoseNameIsNoUtf8KeepsItThroughSaveAndReopen) {
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directories("out/assets");
    const std::string fffd = "\xef\xbf\xbd";
    const std::string marked = "\"fileUrlsEscaped\": true,\n  \"state\": {";
    struct Saved {
        std::string url;     // in memory
        std::string stored;  // in out/p.comic.json
    };
    const Saved saved[] = {
        {"file://" + here + "/pic\xff.png", "file://" + here + "/pic%FF.png"},
        {"file://out/assets/p\xfe\xc3\xa9%1.png", "file://./assets/p%FE\xc3\xa9%251.png"},
        {"FILE://localhost" + here + "/l\xe9.png", "FILE://localhost" + here + "/l%E9.png"},
    };
    for (const Saved& c : saved) {
        SCOPED_TRACE(c.stored);
        write_file(std::string(file_url_path(c.url)), "picture");
        Comic_State state = new_initial_state();
        state.panel_images["p1"] = {c.url, 4, 4, 1, ""};
        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", state)));
        const std::string text = read_file("out/p.comic.json");
        EXPECT_NE(text.find("\"url\": \"" + c.stored + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(marked), std::string::npos) << text;
        EXPECT_EQ(text.find(fffd), std::string::npos);
        const Result<Comic_State> reopened = load_project("out/p.comic.json");
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        EXPECT_EQ(reopened.value.panel_images.at("p1").url, c.url);
        // Saved again as it was read.
        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", reopened.value)));
        EXPECT_EQ(read_file("out/p.comic.json"), text);
    }

    struct Stored {
        const char* name;
        std::string stored;
        std::vector<std::string> files;  // made beside it
        std::string read;
        std::string saved;  // what the next save writes
    };
    const std::string at = "file://" + here + "/";
    const Stored stored[] = {
        {"a plain percent", at + "100%.png", {"100%.png"}, at + "100%.png", at + "100%25.png"},
        {"escapes that give UTF-8", at + "a%41%C3%A9.png", {"a%41%C3%A9.png"}, at + "a%41%C3%A9.png",
         at + "a%2541%25C3%25A9.png"},
        {"an earlier save's U+FFFD", at + "pic" + fffd + ".png", {}, at + "pic" + fffd + ".png",
         at + "pic" + fffd + ".png"},
        {"an escape beside a plain percent", at + "b%E9%.png", {}, at + "b%E9%.png", at + "b%25E9%25.png"},
        {"escaped, the file there", at + "caf%E9.png", {"caf\xe9.png"}, at + "caf\xe9.png", at + "caf%E9.png"},
        {"escaped, neither there", at + "cafe%E9.png", {}, at + "cafe\xe9.png", at + "cafe%E9.png"},
        {"a name with the escape in it, that file there", at + "caff%E9.png", {"caff%E9.png"}, at + "caff%E9.png",
         at + "caff%25E9.png"},
        {"both there", at + "cafff%E9.png", {"cafff%E9.png", "cafff\xe9.png"}, at + "cafff\xe9.png",
         at + "cafff%E9.png"},
        {"both there, an escape no save wrote", at + "c%ff.png", {"c%ff.png", "c\xff.png"}, at + "c%ff.png",
         at + "c%25ff.png"},
        {"a byte and an escape", at + "pic\xff%41.png", {"pic\xff" "A.png"}, at + "pic\xff" "A.png",
         at + "pic%FFA.png"},
        {"escapes of a slash and a NUL", at + "d%2F..%2Fe%FF%00.png", {}, at + "d%2F..%2Fe%FF%00.png",
         at + "d%252F..%252Fe%25FF%2500.png"},
    };
    for (const Stored& c : stored) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.files) write_file(file, "picture");
        write_file("out/p.comic.json",
                   R"({"schemaVersion": 1, "state": {"panel_images": {"p1": {"url": ")" + c.stored + R"("}}}})");
        const Result<Comic_State> loaded = load_project("out/p.comic.json");
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        EXPECT_EQ(loaded.value.panel_images.at("p1").url, c.read);
        ASSERT_TRUE(is_ok(save_project("out/p.comic.json", loaded.value)));
        const std::string text = read_file("out/p.comic.json");
        EXPECT_NE(text.find("\"url\": \"" + c.saved + "\""), std::string::npos) << text;
        EXPECT_EQ(text.find(marked) != std::string::npos, c.saved.find('%') != std::string::npos) << text;
        const Result<Comic_State> reopened = load_project("out/p.comic.json");
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        EXPECT_EQ(reopened.value.panel_images.at("p1").url, c.read);
    }
}

// Names that differ only by an escape and its byte ("%FF.png" and
// "\xff.png", "%ff.png", "%E9.png" and "\xe9.png") keep a URL each and
// their own pictures through save and reopen, from any working folder, and
// a file added beside a picture after the save ("\xff.png" by another user
// beside the user's "%ff.png", or the other way round) takes nothing over.
// A file that says its URLs are escaped is read by its text alone: a "%"
// that starts no escape, or an escape of a slash or a NUL, names the file
// its text spells.
TEST(ProjectImages, NamesDifferingByAnEscapeAndItsByteKeepTheirOwnPictures) {
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    std::filesystem::create_directories("pics");
    std::filesystem::create_directories("elsewhere");
    const std::vector<std::string> names = {"%FF.png", "\xff.png", "%ff.png", "%E9.png", "\xe9.png", "%25FF.png"};
    Comic_State state = new_initial_state();
    for (std::size_t i = 0; i < names.size(); ++i) {
        write_file("pics/" + names[i], "picture " + std::to_string(i));
        state.panel_images["p" + std::to_string(i)] = {"file://pics/" + names[i], 4, 4, 1, ""};
    }
    ASSERT_TRUE(is_ok(save_project(dir.file("p.comic.json"), state)));
    const std::string text = read_file("p.comic.json");
    for (const char* url : {"file://./pics/%25FF.png", "file://./pics/%FF.png", "file://./pics/%25ff.png",
                            "file://./pics/%25E9.png", "file://./pics/%E9.png", "file://./pics/%2525FF.png"}) {
        EXPECT_NE(text.find("\"url\": \"" + std::string(url) + "\""), std::string::npos) << url << "\n" << text;
    }
    const auto picture_of = [](const Comic_State& s, std::size_t i) {
        const std::string url = s.panel_images.at("p" + std::to_string(i)).url;
        return read_file(find_local_image(file_url_path(url)).path);
    };
    for (const char* from : {".", "elsewhere"}) {
        SCOPED_TRACE(from);
        test::Scoped_Cwd in(dir.file(from));
        const Result<Comic_State> reopened = load_project(dir.file("p.comic.json"));
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(picture_of(reopened.value, i), "picture " + std::to_string(i));
        // Saved again, the file is the same.
        ASSERT_TRUE(is_ok(save_project(dir.file("p.comic.json"), reopened.value)));
        EXPECT_EQ(read_file(dir.file("p.comic.json")), text);
    }

    // One picture each, saved; the other name is added beside it afterwards.
    const std::pair<std::string, std::string> added[] = {
        {"%ff.png", "\xff.png"}, {"%FF.png", "\xff.png"}, {"\xff.png", "%FF.png"}, {"\xff.png", "%ff.png"},
        {"%E9.png", "\xe9.png"}, {"%25FF.png", "%FF.png"},
    };
    for (const auto& [own, beside] : added) {
        SCOPED_TRACE(own);
        std::filesystem::remove_all("pics");
        std::filesystem::create_directories("pics");
        write_file("pics/" + own, "the user's");
        Comic_State one = new_initial_state();
        one.panel_images["p0"] = {"file://pics/" + own, 4, 4, 1, ""};
        ASSERT_TRUE(is_ok(save_project("p.comic.json", one)));
        write_file("pics/" + beside, "added beside");
        const Result<Comic_State> reopened = load_project("p.comic.json");
        ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
        EXPECT_EQ(reopened.value.panel_images.at("p0").url, "file://./pics/" + own);
        EXPECT_EQ(picture_of(reopened.value, 0), "the user's");
    }

    // Texts no save writes, in a file that says its URLs are escaped.
    const std::pair<std::string, std::string> by_hand[] = {
        {"file://./pics/a%2F..%2Fb%41.png", "file://./pics/a%2F..%2Fb%41.png"},
        {"file://./pics/c%00%41.png", "file://./pics/c%00%41.png"},
        {"file://./pics/100%.png", "file://./pics/100%.png"},
        {"file://./pics/%e9%41.png", "file://./pics/\xe9" "A.png"},
    };
    for (const auto& [written, read] : by_hand) {
        SCOPED_TRACE(written);
        write_file("p.comic.json", R"({"schemaVersion": 1, "fileUrlsEscaped": true, "state": {"panel_images": {"p1": {"url": ")" +
                                       written + R"("}}}})");
        const Result<Comic_State> loaded = load_project("p.comic.json");
        ASSERT_TRUE(loaded.is_ok()) << loaded.error.message;
        EXPECT_EQ(loaded.value.panel_images.at("p1").url, read);
    }
}

// What a load remembers of its URLs (the texts read, the working-folder
// places) lasts while that project is the one open: the next load keeps its
// own URLs' and drops the rest, so a long run does not hold every URL it
// ever read. A URL both projects hold keeps what the later read gave.
TEST(ProjectImages, ALoadDropsWhatEarlierProjectsRemembered) {
    Temp_Dir dir;
    test::Scoped_Cwd cwd(dir.path());
    std::filesystem::create_directories("a");
    std::filesystem::create_directories("b");
    const auto project = [](const std::string& p1, const std::string& p2) {
        return R"({"schemaVersion": 1, "state": {"panel_images": {"p1": {"url": ")" + p1 + R"("}, "p2": {"url": ")" +
               p2 + R"("}}}})";
    };
    write_file("a/p.comic.json", project("file://assets/only_a.png", "file://./assets/gone_a.png"));
    write_file("b/p.comic.json", project("file://assets/only_b.png", "file://./assets/gone_b.png"));
    const Result<Comic_State> a = load_project("a/p.comic.json");
    ASSERT_TRUE(a.is_ok()) << a.error.message;
    const std::string a1 = a.value.panel_images.at("p1").url;
    const std::string a2 = a.value.panel_images.at("p2").url;
    EXPECT_EQ(project_image_url_to_store(a1, "a/p.comic.json"), "file://assets/only_a.png");
    EXPECT_EQ(find_local_image(file_url_path(a2)).places, "a/assets/gone_a.png or, from the working folder, ./assets/gone_a.png");

    const Result<Comic_State> b = load_project("b/p.comic.json");
    ASSERT_TRUE(b.is_ok()) << b.error.message;
    const std::string b1 = b.value.panel_images.at("p1").url;
    const std::string b2 = b.value.panel_images.at("p2").url;
    EXPECT_EQ(project_image_url_to_store(b1, "b/p.comic.json"), "file://assets/only_b.png");
    EXPECT_EQ(find_local_image(file_url_path(b2)).places, "b/assets/gone_b.png or, from the working folder, ./assets/gone_b.png");
    // Project a's are gone: its URLs are stored by the usual rule, and only
    // the place beside it is looked at.
    EXPECT_EQ(project_image_url_to_store(a1, "a/p.comic.json"), "file://./assets/only_a.png");
    EXPECT_EQ(find_local_image(file_url_path(a2)).places, "a/assets/gone_a.png");

    // A load that fails keeps what the open project's load remembered.
    write_file("a/p.comic.json", "{not json");
    EXPECT_FALSE(load_project("a/p.comic.json").is_ok());
    EXPECT_EQ(project_image_url_to_store(b1, "b/p.comic.json"), "file://assets/only_b.png");
}

// Ids up to the bound open, and a project saved with them opens again,
// bubbles and all (their ids, made from the panel's, run past the bound);
// one byte more is refused, naming where, and nothing of the file is kept.
TEST(ProjectLoad, IdsAreHeldToTheirBound) {
    Temp_Dir dir;
    const std::string path = dir.file("ids.json");
    Comic_State state;
    Panel panel;
    panel.panel_id = std::string(MAX_OBJECT_ID_BYTES, 'p');
    panel.characters_present = {std::string(MAX_OBJECT_ID_BYTES, 'c')};
    panel.dialogue = {Dialogue{.speaker_id = panel.characters_present[0], .text = "Hello"}};
    panel.caption = "Later.";
    state.script.pages = {Page{.page_number = 1, .panels = {panel}}};
    state.speech_bubbles[panel.panel_id] = auto_place_panel_bubbles(panel, 800, 600);
    ASSERT_GT(state.speech_bubbles[panel.panel_id][0].id.size(), MAX_OBJECT_ID_BYTES);
    state.panel_images[panel.panel_id] = Panel_Image{.url = "https://images.example.test/p.png"};
    ASSERT_TRUE(is_ok(save_project(path, state)));
    const Result<Comic_State> reopened = load_project(path);
    ASSERT_TRUE(reopened.is_ok()) << reopened.error.message;
    EXPECT_EQ(reopened.value.speech_bubbles, state.speech_bubbles);

    state.panel_images[std::string(MAX_OBJECT_ID_BYTES + 1, 'q')] = Panel_Image{};
    ASSERT_TRUE(is_ok(save_project(path, state)));
    const Result<Comic_State> refused = load_project(path);
    EXPECT_EQ(refused.error.message,
              "id too long: " + path + ": panel_images: a key: an id of 1025 bytes, more than the 1024-byte limit");
    EXPECT_EQ(refused.error.code, App_Error_Code::Storage);
    EXPECT_EQ(refused.value, Comic_State{});
}

}  // namespace
}  // namespace inkloom
