// Render command order and contents, errors (capacity, duplicate ids,
// percentages) and the memory rule: no heap allocation per frame.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "layout_engine/engine_fixture.h"

// The replacement operator new below hands out malloc'ed memory.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Counts heap allocations while switched on (all tests share this binary's
// global operator new; counting is off except inside one test).
std::atomic<bool> counting{false};
// Incremented by the replacement operator new only while counting is true; the memory test zeroes
// it after warm-up and reads it once counting is off again.
std::atomic<long> allocations{0};

}  // namespace

// Every plain form is replaced, so that whatever one of them allocates
// another frees (the libraries of the window the editor's session draws
// pair them freely); the aligned forms keep the library's own pair.
void* operator new(std::size_t size) {
    // Relaxed order is enough for a plain tally; the call is counted before malloc, so a request
    // that then fails still counts.
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // A size of zero is rounded up to one byte, so a null result from malloc can only mean failure
    // and a zero-length request still gets its own non-null pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// Each delete form frees with free, matching the malloc in operator new; the sized forms ignore
// the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace inkloom::clay {
namespace {

using testing::Engine;
using testing::element;
using testing::text_style;

std::vector<Render_Command_Type> types_of(std::span<const Render_Command> commands) {
    std::vector<Render_Command_Type> types;
    for (const Render_Command& c : commands) types.push_back(c.type);
    return types;
}

TEST(Render_Commands_Test, MainTreeInOrderThenFloatingLayersByZIndex) {
    Engine engine;
    const int texture = 7;
    std::span<const Render_Command> commands = engine.frame([&] {
        Element root({.id = make_id("Root"),
                      .layout = {.sizing = {grow(), grow()}},
                      .background_color = {10, 10, 15, 255}});
        {
            Element top({.id = make_id("Top"),
                         .layout = {.sizing = {fixed(50), fixed(50)}},
                         .background_color = {1, 0, 0, 255},
                         .floating = {.z_index = 20, .attach_to = Attach_To::Root}});
        }
        {
            Element card({.id = make_id("Card"),
                          .layout = {.sizing = {fixed(100), fixed(50)}},
                          .background_color = {22, 22, 34, 255},
                          .overlay_color = {0, 0, 0, 100},
                          .corner_radius = Corner_Radius::all(14),
                          .border = {{38, 38, 56, 255}, Border_Width::outside(1)}});
            text("hi", text_style());
        }
        {
            Element low({.id = make_id("Low"),
                         .layout = {.sizing = {fixed(50), fixed(50)}},
                         .background_color = {2, 0, 0, 255},
                         .floating = {.z_index = 5, .attach_to = Attach_To::Root}});
        }
        Element image({.id = make_id("Img"), .layout = {.sizing = {fixed(20), fixed(20)}}, .image = {&texture}});
        Element transparent(element("Nothing", {fixed(5), fixed(5)}));
    });
    using T = Render_Command_Type;
    // The main tree comes in declaration order: Root's rectangle, then Card's overlay start,
    // rectangle, text, the border drawn after the contents and the overlay end, then Img, while
    // Nothing adds no command. The floating elements come last, sorted by z_index, so Low (5)
    // comes before Top (20) even though Top was declared first.
    EXPECT_EQ(types_of(commands), (std::vector<T>{T::Rectangle, T::Overlay_Color_Start, T::Rectangle, T::Text,
                                                  T::Border, T::Overlay_Color_End, T::Image, T::Rectangle,
                                                  T::Rectangle}));
    EXPECT_EQ(commands[7].id, make_id("Low").value);
    EXPECT_EQ(commands[7].z_index, 5);
    EXPECT_EQ(commands[8].id, make_id("Top").value);
    EXPECT_EQ(commands[2].data.rectangle.corner_radius.top_left, 14);
    EXPECT_EQ(commands[4].data.border.width.left, 1);
    EXPECT_EQ(commands[6].data.image.image_data, &texture);
    // Top and Low float, so they take no place in Root's row: Card covers x 0 to 100 and Img
    // starts right at 100.
    EXPECT_EQ(commands[6].bounding_box, (Bounding_Box{100, 0, 20, 20}));
}

TEST(Render_Commands_Test, ElementsOutsideTheAreaDrawNothing) {
    Engine engine;
    std::span<const Render_Command> commands = engine.frame([] {
        Element column({.id = make_id("Col"), .layout = {.direction = Layout_Direction::Top_To_Bottom}});
        for (std::uint32_t i = 0; i < 20; ++i) {
            Element row({.id = make_id("Row", i),
                         .layout = {.sizing = {fixed(10), fixed(100)}},
                         .background_color = {1, 1, 1, 255}});
        }
    });
    // Rows are 100 high, so rows 0 to 5 start at y 0 to 500 and overlap the area, while row 6
    // starts at 600 on its edge and is culled; Col has no background, so every command is a row.
    EXPECT_EQ(commands.size(), 6u) << "rows 0..5 reach into the 600 pixel high area";
    // Culling only drops commands, so Row 19 is still laid out at 19 × 100 = 1900.
    EXPECT_EQ(engine.box("Row", 19).y, 1900) << "their boxes are still laid out";
}

TEST(Engine_Errors_Test, OverflowReportsOnceAndKeepsWhatFits) {
    Engine engine(Limits{.max_elements = 16});
    std::span<const Render_Command> commands = engine.frame([] {
        for (std::uint32_t i = 0; i < 30; ++i) {
            Element e({.id = make_id("E", i),
                       .layout = {.sizing = {fixed(10), fixed(10)}},
                       .background_color = {1, 1, 1, 255}});
            Element inner(make_id("Inner", i));
        }
    });
    // 60 elements are declared, 45 of them past the limit, yet the capacity error is reported
    // once.
    EXPECT_EQ(engine.error_count(Error_Type::Elements_Capacity_Exceeded), 1);
    EXPECT_EQ(engine.errors.size(), 1u);
    // Root, E0 to E7 and Inner0 to Inner6 fill the 16 slots; only the E elements have a
    // background, which gives eight rectangles.
    EXPECT_EQ(commands.size(), 8u) << "root + 15 elements: E0..E7 with their inner elements fit";
    // E7 at 7 × 10 = 70 shows that the kept elements lay out as if nothing past them had been
    // declared.
    EXPECT_EQ(engine.box("E", 7).x, 70);
    // Elements past the limit are not recorded at all, so lookups by their ids fail.
    EXPECT_FALSE(get_element_data(make_id("E", 8)).found);
    // The next frame reports again and still lays out.
    engine.frame([] { Element e(element("A", {fixed(10), fixed(10)})); });
    // The context stays usable after an overflowing frame: the next small frame lays out A at its
    // fixed width.
    EXPECT_EQ(engine.box("A").width, 10);
    EXPECT_EQ(engine.errors.size(), 1u);
}

TEST(Engine_Errors_Test, DuplicateIdsAndPercentagesOverOneAreReported) {
    Engine engine;
    engine.frame([] {
        { Element a(element("Twice")); }
        { Element b(element("Twice")); }
        Element c(element("Wide", {percent(1.5f), fit()}));
    });
    // The second Twice is the duplicate and is counted once; 1.5 is a percentage over 1 and is
    // counted separately.
    EXPECT_EQ(engine.error_count(Error_Type::Duplicate_Id), 1);
    EXPECT_EQ(engine.error_count(Error_Type::Percentage_Over_1), 1);
    EXPECT_EQ(error_type_name(Error_Type::Duplicate_Id), "Duplicate_Id");
}

TEST(Engine_Errors_Test, UnbalancedDeclarationsAreReportedAndRepaired) {
    Engine engine;
    engine.frame([] {
        open_element(element("Open"));
        close_element();
        close_element();  // one too many
        open_element(element("NeverClosed", {fixed(10), fixed(10)}));
    });
    // The two errors are the extra close_element and NeverClosed still being open when the frame
    // ends.
    EXPECT_EQ(engine.error_count(Error_Type::Internal_Error), 2);
    // NeverClosed is closed on the declarer's behalf and still laid out at its fixed width of 10.
    EXPECT_EQ(engine.box("NeverClosed").width, 10);
}

TEST(Engine_Errors_Test, TooSmallMemoryGivesNoContext) {
    std::vector<std::byte> memory(1000);
    int reported = 0;
    // 1000 bytes is less than initialize needs; the error callback receives &reported as user_data
    // and counts each report.
    Context* ctx = initialize(memory, {100, 100},
                              {[](const Error_Data& e) { ++*static_cast<int*>(e.user_data); }, &reported});
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(reported, 1);
    set_current_context(nullptr);
}

// A tree shaped like a busy screen: sidebar, bars, a card with a scrolling
// list of rows with wrapped texts, overlays.
void declare_busy_screen(int frame) {
    // Static buffers keep the per-frame label text off the heap, so the memory test counts only
    // the engine; 32 bytes hold the longest label, "row 39 frame 2".
    static char labels[40][32];
    Element root({.id = make_id("Root"), .layout = {.sizing = {grow(), grow()}}, .background_color = {10, 10, 15, 255}});
    {
        Element sidebar({.id = make_id("Sidebar"),
                         .layout = {.sizing = {fixed(260), grow()}, .padding = Padding::all(10), .child_gap = 4,
                                    .direction = Layout_Direction::Top_To_Bottom}});
        for (std::uint32_t i = 0; i < 8; ++i) {
            Element nav(make_id("Nav", i));
            // The background alpha depends on hovered(), 8 when it is true and 0 otherwise, so
            // pointer moves change the colours from frame to frame.
            nav.configure({.layout = {.sizing = {grow(), fixed(34)}}, .background_color = {255, 255, 255, hovered() ? 8.0f : 0.0f}});
            text("Characters", text_style(14));
        }
    }
    Element main({.id = make_id("MainArea"), .layout = {.sizing = {grow(), grow()}, .direction = Layout_Direction::Top_To_Bottom}});
    Element list(make_id("List"));
    // Clipped vertically with get_scroll_offset() as the child offset, so the rows move with the
    // memory test's scroll updates.
    list.configure({.layout = {.sizing = {grow(), grow()}, .child_gap = 6, .direction = Layout_Direction::Top_To_Bottom},
                    .clip = {.vertical = true, .child_offset = get_scroll_offset()}});
    for (std::uint32_t i = 0; i < 40; ++i) {
        // frame % 3 makes the label text change from frame to frame with a period of three; the
        // warm-up frames 0 to 4 already declare all three variants.
        std::snprintf(labels[i], sizeof labels[i], "row %u frame %d", i, frame % 3);
        Element row({.id = make_id("row", i),
                     .layout = {.sizing = {grow(), fit()}, .padding = Padding::xy(12, 10)},
                     .background_color = {22, 22, 34, 255},
                     .corner_radius = Corner_Radius::all(10),
                     .border = {{38, 38, 56, 255}, Border_Width::outside(1)}});
        text(labels[i], text_style(14));
        text("A lighthouse keeper finds a message in a bottle and follows it to sea", text_style(14));
    }
}

TEST(Engine_Memory_Test, FramesAllocateNothingAfterWarmUp) {
    Engine engine;
    for (int f = 0; f < 5; ++f) engine.frame([f] { declare_busy_screen(f); }, {100, 100});
    // Zeroed here so that allocations made during warm-up are not counted.
    allocations = 0;
    counting = true;
    // The frame steps are called directly rather than through engine.frame, so the counted span
    // holds only these engine calls and declare_busy_screen.
    for (int f = 0; f < 100; ++f) {
        // The pointer moves one pixel right per frame and is pressed on even frames, so the hover
        // and press states keep changing.
        set_pointer_state({100.0f + f, 100}, f % 2 == 0);
        // Each frame asks for a scroll of -5 over 1/60 s.
        update_scroll_containers(true, {0, -5}, 1.0f / 60);
        begin_layout();
        declare_busy_screen(f);
        end_layout();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // There are no errors either, so the frames fit the limits instead of dropping elements to
    // stay allocation-free.
    EXPECT_TRUE(engine.errors.empty());
}

}  // namespace
}  // namespace inkloom::clay
