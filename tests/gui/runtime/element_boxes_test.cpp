// The record of element boxes that end-to-end tests read to find where to
// click: what it holds after a frame, and when its file is written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "gui/runtime/element_boxes.h"
#include "support/layout_frames.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// The line of the record that starts with "<label> <index> ", empty when none.
std::string line_of(const std::string& text, const std::string& label, int index = 0) {
    std::istringstream lines(text);
    const std::string head = label + " " + std::to_string(index) + " ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) == 0) return line;
    }
    return "";
}

std::string box_line(const std::string& label, int index, const clay::Bounding_Box& b) {
    std::ostringstream s;
    s << label << " " << index << " " << std::lround(b.x) << " " << std::lround(b.y) << " " << std::lround(b.width) << " "
      << std::lround(b.height);
    return s.str();
}

struct Box_Case {
    const char* label;
    int index;
};

TEST(ElementBoxes, RecordHoldsTheScreenTheStatusAndEachElementsBoxInWindowPixels) {
    test::Gui_Frames frames(1280, 800);
    frames.app.status_msg = "Saved\nto ./a.json";
    frames.frame(2);
    const std::string text = element_boxes_text(frames.app);

    EXPECT_EQ(text.rfind("screen Story\nstatus Saved to ./a.json\ninput 0 0 0 0 0 0 0\n", 0), 0u) << text;
    for (const Box_Case& c : {Box_Case{"Root", 0}, Box_Case{"Sidebar", 0}, Box_Case{"Nav", 0}, Box_Case{"Nav", 5},
                              Box_Case{"field_idea", 0}, Box_Case{"btn_save", 0}, Box_Case{"btn_genre_drama", 0}}) {
        ASSERT_TRUE(frames.layout.has(c.label, static_cast<std::uint32_t>(c.index))) << c.label;
        const clay::Bounding_Box b = frames.layout.box(c.label, static_cast<std::uint32_t>(c.index));
        EXPECT_EQ(line_of(text, c.label, c.index), box_line(c.label, c.index, b)) << c.label;
    }
    EXPECT_EQ(line_of(text, "EditorCanvas"), "");

    // The open editor's canvas is no element of the layout: it is added,
    // once the editor has its image.
    frames.app.editor.active = true;
    frames.app.editor.canvas_rect = Rectangle{300.4f, 60.0f, 640.0f, 479.6f};
    EXPECT_EQ(line_of(element_boxes_text(frames.app), "EditorCanvas"), "");
    frames.app.editor.base_image_valid = true;
    EXPECT_EQ(line_of(element_boxes_text(frames.app), "EditorCanvas"), "EditorCanvas 0 300 60 640 480");
    EXPECT_NE(text.find("\ndecodes 0\n"), std::string::npos) << text;  // no picture decoded
}

class ElementBoxDump : public ::testing::Test {
protected:
    test::Temp_Dir dir;
    test::Gui_Frames frames{1280, 800};
};

TEST_F(ElementBoxDump, WrittenOnlyWhenAskedForAndWhenTheRecordChanged) {
    frames.frame(2);
    {
        test::Scoped_Env unset(ELEMENT_BOXES_VARIABLE, std::nullopt);
        Element_Box_Dump none = element_box_dump_from_environment();
        EXPECT_EQ(none.path, "");
        test::Scoped_Cwd cwd(dir.path());
        update_element_box_dump(none, frames.app, {});
        EXPECT_TRUE(test::folder_entries(dir.path()).empty());
    }

    const std::string path = dir.file("boxes.txt");
    test::Scoped_Env asked(ELEMENT_BOXES_VARIABLE, path);
    Element_Box_Dump dump = element_box_dump_from_environment();
    ASSERT_EQ(dump.path, path);
    update_element_box_dump(dump, frames.app, {});
    const std::string first = test::read_file(path);
    EXPECT_EQ(first, element_boxes_text(frames.app));

    // An unchanged record is not written again (the removed file stays away) ...
    std::filesystem::remove(path);
    frames.frame();
    update_element_box_dump(dump, frames.app, {});
    EXPECT_FALSE(test::file_exists(path));

    // ... a changed one is, and nothing but the file is left in the folder.
    frames.app.status_msg = "Auto layout generated";
    frames.frame();
    update_element_box_dump(dump, frames.app, {});
    EXPECT_NE(test::read_file(path).find("\nstatus Auto layout generated\n"), std::string::npos);
    EXPECT_EQ(test::folder_entries(dir.path()), std::vector<std::string>{"boxes.txt"});
}

TEST_F(ElementBoxDump, AFailedWriteIsTriedAgainOnTheNextFrame) {
    frames.frame(2);
    const std::string folder = dir.file("later");
    Element_Box_Dump dump{folder + "/boxes.txt", {}, {}};
    update_element_box_dump(dump, frames.app, {});  // the folder does not exist yet
    EXPECT_FALSE(test::file_exists(dump.path));

    std::filesystem::create_directory(folder);
    update_element_box_dump(dump, frames.app, {});
    EXPECT_EQ(test::read_file(dump.path), element_boxes_text(frames.app));
}

// The record counts every frame's input, so a driver of the window can tell
// that a press or a release has been read before it sends the next one.
TEST_F(ElementBoxDump, CountsTheInputTheWindowHasRead) {
    frames.frame(2);
    const std::string path = dir.file("boxes.txt");
    Element_Box_Dump dump{path, {}, {}};

    Frame_Input in;
    in.mouse_x = 640.4f;
    in.mouse_y = 399.6f;
    in.add_event(key_event(KEY_LEFT_CONTROL, true));
    in.add_event(key_event(KEY_S, true));
    in.keys_down.set(KEY_LEFT_CONTROL);
    in.add_event(text_event('a'));
    in.add_event(button_event(MOUSE_BUTTON_LEFT, false, 640.4f, 399.6f));
    // What the frame took, as the window hands it on (keep_frame_events).
    update_element_box_dump(dump, frames.app, frame_buttons(in, 4, 3));
    EXPECT_NE(test::read_file(path).find("\ninput 2 0 1 0 1 640 400\n"), std::string::npos);

    // A frame without input leaves the counts, and the file, as they were.
    Frame_Input still;
    still.mouse_x = 640.0f;
    still.mouse_y = 400.0f;
    std::filesystem::remove(path);
    update_element_box_dump(dump, frames.app, still);
    EXPECT_FALSE(test::file_exists(path));

    Frame_Input up = still;
    up.keys_released.set(KEY_LEFT_CONTROL);
    up.keys_released.set(KEY_S);
    up.add_event(button_event(MOUSE_BUTTON_LEFT, true, 640.0f, 400.0f));
    up.add_event(button_event(MOUSE_BUTTON_RIGHT, false, 12.0f, 400.0f));
    update_element_box_dump(dump, frames.app, frame_buttons(up, 2, 1));
    EXPECT_NE(test::read_file(path).find("\ninput 2 2 2 1 1 12 400\n"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
