// Whole desktop frames without a GPU.
//
// BM_FrameStep*: one frame step (update and layout, no drawing) on an empty
// project: what the window spends per frame before it draws.
//
// BM_WholeFrame20Pages/<screen>: a 20-page comic of six panels a page, with
// characters, dialogue, panel images and page layouts, shown on one screen:
// the frame's update, its layout and the render commands turned into the
// window's draw operations, as the window does each frame before handing
// them to the GPU. Texts are measured with the interface font's glyph
// advances, as the window measures them (loaded without a GPU; a stand-in
// width when no font file is found). Panel images count as loaded textures.
// The counters give the elements declared with an id, the render commands
// and the draw operations of the frame: the screen with the most elements is
// the busiest.
//
// BM_WholeFrame10000Panels/<screen>: the same for a comic of 10,000 panels
// (2,000 pages of five): long lists declare only the rows in view, so its
// frames should cost about what the 20-page comic's do (at most twice).
//
// BM_WholeFrameLongIdea: the same comic's Story screen with a 2 MB story
// idea being typed into, the part the text box shows worked out too: its
// time should stay that of the 20-page Story screen, whatever the idea's length.
//
// BM_WholeFrameLongTexts/<screen>: the same comic's Script (1), Panels (3)
// and Bubbles (5) screens with a 10 MB description and a 10 MB line of
// dialogue in the first panel and a 10 MB text in its speech bubble: a view
// declares a bounded piece of each, so these frames should cost about what
// the 20-page comic's do on the same screen (and well under 50 ms).
//
// BM_WholeFrameLongIds/<screen>: the same comic's Characters (2), Panels (3)
// and Layout (4) screens with a panel id and a character id on the first
// page as long as a project may hold (a longer one is refused when a project
// is opened or a script reply read): element ids carry a bounded key of an
// id, so these frames cost what the 20-page comic's frames with short ids
// cost (the target: within 2x).
//
// BM_WholeFrameEditorOpen: the same comic on the Panels screen with the panel
// editor open on a 1024 x 1024 panel image: the frame's update (with the
// editor's input, as the window takes it), the draw operations and the
// editor's canvas brought up to date, which uploads nothing while nothing
// changes (counter canvas_uploads).
//
// BM_AutosaveFrameAtTheProjectBound: a project whose saved file would pass
// the 256 MB bound by a few bytes (a 256 MB prompt), its own file as large
// on disk: every frame is one in which autosave falls due and refuses it,
// before the project's text is built or that file is read (the test checks
// the order; this bench the time). Target: well under half a second.
//
// BM_DrawnFrame/editor:0|1: whole frames drawn in a real window (run the
// program under xvfb-run; without a display these two are skipped), the
// Panels screen of the comic with real panel images, without (0) and with (1)
// the panel editor open, as fast as they can be drawn. CPU time is the whole
// process's: with software GL the rasteriser's threads are in it.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/id_bounds.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "core/state.h"
#include "editor/editor_render.h"
#include "gui/actions/project_actions.h"
#include "gui/app_state.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/bridge/draw_operations.h"
#include "gui/bridge/fonts.h"
#include "gui/images/image_decodes.h"
#include "gui/images/texture_cache.h"
#include "platform/platform.h"
#include "gui/runtime/panel_editor.h"
#include "gui/runtime/runtime.h"
#include "gui/runtime/text_fields.h"
#include "gui/runtime/window.h"
#include "layout_engine/layout_engine.h"
#include "shared/file_reads.h"
#include "shared/profile.h"
#include "shared/resource_limits.h"

namespace {

using namespace inkloom;


clay::Dimensions measure(std::string_view text, const clay::Text_Config& config, void*) {
    return {static_cast<float>(text.size()) * config.font_size * 0.5f, static_cast<float>(config.font_size)};
}

void run_frames(benchmark::State& bench, std::FILE* trace) {
    std::vector<std::byte> memory(clay::min_memory_size());
    clay::initialize(memory, {1280, 800}, {});
    clay::set_measure_text_function(measure, nullptr);
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
    Frame_Input in;
    in.screen_w = 1280;
    in.screen_h = 800;
    in.dt = 1.0f / 60.0f;
    for (auto _ : bench) {
        const Frame_Step step = frame_update(app, in, trace);
        benchmark::DoNotOptimize(step.commands.data());
    }
    clay::set_current_context(nullptr);
}

void BM_FrameStepEmptyProject(benchmark::State& bench) { run_frames(bench, nullptr); }
BENCHMARK(BM_FrameStepEmptyProject);

// The same with the per-frame layout trace line written, as the window does.
void BM_FrameStepWithTraceLine(benchmark::State& bench) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    run_frames(bench, sink);
    std::fclose(sink);
}
BENCHMARK(BM_FrameStepWithTraceLine);

// ---- whole frames of a 20-page and a 10,000-panel comic ----

// A file that passes the window's image check as a 1024 x 1024 PNG (its
// signature and header only: the benches without a GPU never decode it),
// in a folder of the bench's own removed at the end.
const std::string& header_image_path() {
    struct Header_Image {
        Header_Image() {
            std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") +
                                  "/inkloom-frame-bench-header-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) return;
            dir = pattern;
            path = dir + "/panel.png";
            const std::string header("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0\0\0\x04\0\x08\x06\0\0\0\0\0\0\0", 33);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr) return;
            std::fwrite(header.data(), 1, header.size(), file);
            std::fclose(file);
        }
        ~Header_Image() {
            if (!dir.empty()) std::filesystem::remove_all(dir);
        }
        std::string dir;
        std::string path;
    };
    static const Header_Image image;
    return image.path;
}

// A comic as the script and image services leave it: every panel with a
// description, a caption, two lines of dialogue and two characters present,
// an image, and the pages laid out.
Comic_State comic_of(int pages, int panels_per_page) {
    Comic_State state = new_initial_state();
    state.story_idea = "A lighthouse keeper befriends a storm that visits the coast every winter";
    state.story_genre = "adventure";
    state.target_audience = "young adults";
    state.script.title = "The Keeper and the Storm";
    state.script.synopsis = "Every winter a storm comes to the lighthouse; this year it stays to talk.";
    state.characters = {
        Character{.id = "mira", .name = "Mira", .role = Character_Role::Protagonist,
                  .description = "the lighthouse keeper, grey coat, red scarf"},
        Character{.id = "gale", .name = "Gale", .role = Character_Role::Supporting,
                  .description = "the storm, a swirl of cloud with lantern eyes"},
        Character{.id = "tom", .name = "Tom", .role = Character_Role::Extra, .description = "the ferryman"},
    };
    state.script.characters = state.characters;
    int n = 0;
    for (int p = 1; p <= pages; ++p) {
        Page page;
        page.page_number = p;
        for (int i = 1; i <= panels_per_page; ++i) {
            Panel panel;
            panel.panel_id = "page" + std::to_string(p) + "_panel" + std::to_string(i);
            panel.panel_number = i;
            panel.description = "Panel " + std::to_string(++n) + ": the lamp room at night, rain on the glass, "
                                "Mira looks out at the dark clouds over the sea";
            panel.caption = "Night " + std::to_string(p) + ".";
            panel.characters_present = {"mira", "gale"};
            panel.dialogue = {Dialogue{.speaker_id = "mira", .text = "You came back again this year."},
                              Dialogue{.speaker_id = "gale", .text = "Where else would a storm spend winter?"}};
            page.panels.push_back(std::move(panel));
        }
        state.script.pages.push_back(std::move(page));
    }
    const std::vector<Panel> panels = collect_script_panels(state.script);
    for (const Panel& panel : panels) {
        state.panel_images[panel.panel_id] = Panel_Image{.url = "file://" + header_image_path(),
                                                         .width = 1024, .height = 1024, .seed = 1};
    }
    state.page_layouts = auto_layout_pages(panels, state.page_size, state.story_genre, "");
    return state;
}

Comic_State twenty_page_comic() { return comic_of(20, 6); }

// Every panel image loads as a 1024x1024 texture; nothing reaches a GPU.
Desktop_Platform loaded_textures_platform() {
    Desktop_Platform platform = headless_platform();
    platform.load_texture = [](const Panel_Image_File&) {
        return Texture2D{.id = 1, .width = 1024, .height = 1024, .mipmaps = 1,
                         .format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    };
    platform.unload_texture = [](Texture2D) {};
    return platform;
}

// The interface font's glyphs as the window loads them, without the atlas
// texture (no GPU). Nothing when the font file is missing.
struct Glyph_Font {
    Font font{};
    bool loaded = false;
};

Glyph_Font load_glyphs(const char* path) {
    Glyph_Font out;
    constexpr int glyph_size = 32;  // as the window loads its fonts
    const gui::Desktop_Glyphs loaded = gui::load_desktop_glyphs(path, glyph_size);
    if (loaded.count <= 0) return out;
    Font& font = out.font;
    font.baseSize = glyph_size;
    font.glyphCount = loaded.count;
    font.glyphs = loaded.glyphs;
    const Image atlas = GenImageFontAtlas(font.glyphs, &font.recs, font.glyphCount, glyph_size, 4, 0);
    UnloadImage(atlas);
    out.loaded = true;
    return out;
}

void unload_glyphs(Glyph_Font& g) {
    if (!g.loaded) return;
    UnloadFontData(g.font.glyphs, g.font.glyphCount);
    MemFree(g.font.recs);
    g = {};
}

// The comic's panels shown with real image files, photo-like, 1024 x 1024,
// written into a folder of the bench's own (removed at the end).
struct Bench_Images {
    Bench_Images() {
        std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") +
                              "/inkloom-frame-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir = pattern;
        SetTraceLogLevel(LOG_ERROR);
        for (int i = 0; i < 6; ++i) {
            Image image = GenImagePerlinNoise(1024, 1024, i * 97, i * 31, 4.0f);
            ImageColorTint(&image, Color{static_cast<unsigned char>(120 + 20 * i), 180, 220, 255});
            files.push_back(dir + "/panel_" + std::to_string(i) + ".png");
            ExportImage(image, files.back().c_str());
            UnloadImage(image);
        }
    }
    ~Bench_Images() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    Bench_Images(const Bench_Images&) = delete;
    Bench_Images& operator=(const Bench_Images&) = delete;

    // Points every panel image of the state at one of the files.
    void show_in(Comic_State& state) const {
        std::size_t i = 0;
        for (auto& [id, image] : state.panel_images) image.url = "file://" + files[i++ % files.size()];
    }

    std::string dir;
    std::vector<std::string> files;
};

// Whole frames of the project on one screen, as the window runs them: the
// update, the layout and the draw operations; per_frame adds what else the
// window works out each frame before it draws.
template <typename Per_Frame>
void run_whole_frames(benchmark::State& bench, Comic_State state, App_Screen screen, Per_Frame per_frame) {
    const Desktop_Platform before = install_desktop_platform(loaded_textures_platform());
    std::vector<std::byte> memory(clay::min_memory_size());
    clay::initialize(memory, {1280, 800}, {});
    clay::set_measure_text_function(gui::clay_measure_text, nullptr);

    SetTraceLogLevel(LOG_ERROR);
    Glyph_Font sans = load_glyphs(gui::font_path_sans());
    Glyph_Font mono = load_glyphs(gui::font_path_mono());
    if (sans.loaded && mono.loaded) {
        gui::raylib_fonts = {{gui::CLAY_FONT_BODY, sans.font}, {gui::CLAY_FONT_TITLE, sans.font}, {gui::CLAY_FONT_MONO, mono.font}};
    } else {
        gui::raylib_fonts.clear();  // the measure's stand-in width per character
        bench.SetLabel("no font file: stand-in text widths");
    }

    GUI_App_State app = new_gui_app_state(std::move(state), 0.0);
    app.controller.active_screen = screen;
    Frame_Input in;
    in.screen_w = 1280;
    in.screen_h = 800;
    in.dt = 1.0f / 60.0f;
    in.mouse_x = 640;
    in.mouse_y = 400;

    std::FILE* sink = std::fopen("/dev/null", "w");
    std::vector<gui::Draw_Op> ops;
    std::string image_trace;
    const gui::Draw_Options options{gui::raylib_fonts.size(), build_profile().image_trace_lines};
    std::size_t commands = 0;
    for (auto _ : bench) {
        const Frame_Step step = frame_update(app, in, sink);
        ops.clear();
        image_trace.clear();
        gui::append_draw_operations(step.commands, options, ops, image_trace);
        per_frame(app);
        commands = step.commands.size();
        benchmark::DoNotOptimize(ops.data());
    }
    std::size_t elements = 0;
    clay::visit_element_ids([](const clay::Element_Id&, void* count) { ++*static_cast<std::size_t*>(count); },
                            &elements);
    bench.counters["elements"] = static_cast<double>(elements);
    bench.counters["commands"] = static_cast<double>(commands);
    bench.counters["draw_ops"] = static_cast<double>(ops.size());

    std::fclose(sink);
    unload_panel_textures(app.panel_textures);
    gui::raylib_fonts.clear();
    unload_glyphs(sans);
    unload_glyphs(mono);
    clay::set_current_context(nullptr);
    install_desktop_platform(before);
}

void BM_WholeFrame20Pages(benchmark::State& bench) {
    run_whole_frames(bench, twenty_page_comic(), static_cast<App_Screen>(bench.range(0)), [](GUI_App_State&) {});
}
BENCHMARK(BM_WholeFrame20Pages)->ArgName("screen")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame10000Panels(benchmark::State& bench) {
    run_whole_frames(bench, comic_of(2000, 5), static_cast<App_Screen>(bench.range(0)), [](GUI_App_State&) {});
}
BENCHMARK(BM_WholeFrame10000Panels)->ArgName("screen")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The Story screen of the 20-page comic with a 2 MB story idea being typed
// into (the idea field selected, its cursor at the end), with the part of
// the idea that the field's text box shows worked out as the window does:
// the frame should cost about what it costs with a short idea (60 frames a
// second want under 16 ms).
void BM_WholeFrameLongIdea(benchmark::State& bench) {
    Comic_State comic = twenty_page_comic();
    std::string idea;
    while (idea.size() < 2 * 1024 * 1024) idea += "A lighthouse keeper befriends a storm that visits every winter. ";
    comic.story_idea = std::move(idea);
    const clay::Text_Config box_text{.font_id = gui::CLAY_FONT_BODY, .font_size = 16};
    std::size_t shown = 0;
    run_whole_frames(bench, std::move(comic), App_Screen::Story, [&](GUI_App_State& app) {
        const Visible_Text v = visible_text(app.controller.state.story_idea, app.field_cursor, 900.0f,
                                            [&](std::string_view c) { return gui::clay_measure_text(c, box_text, nullptr).width; });
        shown = v.end - v.begin;
        benchmark::DoNotOptimize(shown);
    });
    bench.counters["box_bytes"] = static_cast<double>(shown);
}
BENCHMARK(BM_WholeFrameLongIdea)->Unit(benchmark::kMicrosecond);

// The 20-page comic with its first panel's description and dialogue and
// that panel's speech bubble 10 MB long each.
void BM_WholeFrameLongTexts(benchmark::State& bench) {
    constexpr std::size_t ten_mb = 10 * 1024 * 1024;
    const auto long_text = [](std::string_view words) {
        std::string text;
        text.reserve(ten_mb + words.size());
        while (text.size() < ten_mb) text += words;
        return text;
    };
    Comic_State comic = twenty_page_comic();
    Panel& panel = comic.script.pages[0].panels[0];
    panel.description = long_text("The lamp room at night, rain on the glass, the keeper at the window. ");
    panel.dialogue[0].text = long_text("You came back again this year, and the year before. ");
    comic.speech_bubbles[panel.panel_id] = {Speech_Bubble{
        .id = "b1", .panel_id = panel.panel_id, .text = long_text("Where else would a storm spend winter? ")}};
    run_whole_frames(bench, std::move(comic), static_cast<App_Screen>(bench.range(0)), [](GUI_App_State&) {});
}
BENCHMARK(BM_WholeFrameLongTexts)->ArgName("screen")->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

// The 20-page comic with its first panel's id and its first character's id
// as long as a project may hold (MAX_OBJECT_ID_BYTES; the panel shows the
// character, its image and its cell on the first page keep the panel's id).
void BM_WholeFrameLongIds(benchmark::State& bench) {
    Comic_State comic = twenty_page_comic();
    Panel& panel = comic.script.pages[0].panels[0];
    const std::string short_panel = panel.panel_id;
    const std::string long_panel = short_panel + std::string(MAX_OBJECT_ID_BYTES - short_panel.size(), 'p');
    const std::string long_character = "mira" + std::string(MAX_OBJECT_ID_BYTES - 4, 'c');
    panel.panel_id = long_panel;
    panel.characters_present[0] = long_character;
    panel.dialogue[0].speaker_id = long_character;
    comic.characters[0].id = long_character;
    comic.script.characters[0].id = long_character;
    auto image = comic.panel_images.extract(short_panel);
    image.key() = long_panel;
    comic.panel_images.insert(std::move(image));
    for (Page_Layout_Panel& cell : comic.page_layouts[0].panels) {
        if (cell.panel_id == short_panel) cell.panel_id = long_panel;
    }
    // The longest ids a project that opens may hold, no longer.
    if (!state_ids_problem(comic).empty()) {
        bench.SkipWithError("the bench's ids are over the bound");
        return;
    }
    run_whole_frames(bench, std::move(comic), static_cast<App_Screen>(bench.range(0)), [](GUI_App_State&) {});
}
BENCHMARK(BM_WholeFrameLongIds)->ArgName("screen")->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// Canvas uploads that reach no GPU, counted.
int canvas_uploads = 0;
const Canvas_Uploads counted_uploads{
    [](const Rgba_Image& canvas) {
        ++canvas_uploads;
        return Texture2D{.id = 1, .width = canvas.width, .height = canvas.height, .mipmaps = 1, .format = 7};
    },
    [](Texture2D, const Rgba_Image&) { ++canvas_uploads; },
};

void BM_WholeFrameEditorOpen(benchmark::State& bench) {
    const Bench_Images images;
    Comic_State comic = twenty_page_comic();
    images.show_in(comic);
    const std::string panel = comic.panel_images.begin()->first;
    bool opened = false;
    run_whole_frames(bench, std::move(comic), App_Screen::Panels, [&](GUI_App_State& app) {
        if (!opened) {
            // Opened once, untimed; from the next frame on the screen is the editor's.
            bench.PauseTiming();
            opened = editor_open(app, panel);
            editor_sync_textures(app.editor, counted_uploads);
            canvas_uploads = 0;
            bench.ResumeTiming();
            return;
        }
        // The frame itself took the editor's input, as the window's does
        // (its pen, pan and pointer).
        editor_sync_textures(app.editor, counted_uploads);
    });
    if (!opened) bench.SkipWithError("the editor did not open on the panel image");
    bench.counters["canvas_uploads"] = canvas_uploads;
}
BENCHMARK(BM_WholeFrameEditorOpen)->Unit(benchmark::kMicrosecond);

// The desktop window, opened once for the drawn cases and closed at exit.
bool bench_window_open() {
    static const bool opened = [] {
        if (!is_ok(open_desktop_window())) return false;
        SetTargetFPS(0);  // frames as fast as they can be drawn
        gui::clay_init(WINDOW_OPEN_WIDTH, WINDOW_OPEN_HEIGHT);
        std::atexit([] {
            gui::clay_shutdown();
            close_desktop_window();
        });
        return true;
    }();
    return opened;
}

void BM_DrawnFrame(benchmark::State& bench) {
    if (std::getenv("DISPLAY") == nullptr || !bench_window_open()) {
        bench.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    const Desktop_Platform before = install_desktop_platform(window_platform());
    const Bench_Images images;
    Comic_State comic = twenty_page_comic();
    images.show_in(comic);
    GUI_App_State app = new_gui_app_state(std::move(comic), 0.0);
    app.controller.active_screen = App_Screen::Panels;
    if (bench.range(0) == 1 && !editor_open(app, app.controller.state.panel_images.begin()->first)) {
        bench.SkipWithError("the editor did not open on the panel image");
    }
    Frame_Input in;
    in.screen_w = GetScreenWidth();
    in.screen_h = GetScreenHeight();
    in.dt = 1.0f / 60.0f;
    in.mouse_x = static_cast<float>(in.screen_w) / 2;
    in.mouse_y = static_cast<float>(in.screen_h) / 2;
    for (int warm = 0; warm < 10; ++warm) frame_draw(app, frame_update(app, in, nullptr));
    // The panel images are decoded beside the frame: the frames timed draw them.
    wait_for_image_decodes();
    for (int warm = 0; warm < 10; ++warm) frame_draw(app, frame_update(app, in, nullptr));
    for (auto _ : bench) {
        const Frame_Step step = frame_update(app, in, nullptr);
        frame_draw(app, step);
    }
    bench.counters["screen_w"] = in.screen_w;
    bench.counters["screen_h"] = in.screen_h;
    editor_close(app);
    unload_panel_textures(app.panel_textures);
    install_desktop_platform(before);
}
void BM_AutosaveFrameAtTheProjectBound(benchmark::State& bench) {
    std::string dir = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") +
                      "/inkloom-frame-bench-autosave-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        bench.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        const std::uint64_t size = resource_limits().max_project_file_bytes - 5;
        // The file as the open left it (sparse: its bytes cost no time to make).
        std::fclose(std::fopen("gui_project.comic.json", "wb"));
        std::filesystem::resize_file("gui_project.comic.json", size);
        std::vector<std::byte> memory(clay::min_memory_size());
        clay::initialize(memory, {1280, 800}, {});
        clay::set_measure_text_function(measure, nullptr);
        GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
        claim_project_file(app.project_files, "./gui_project.comic.json",
                           File_Stamp{.known = true, .size = static_cast<std::int64_t>(size), .mtime_ns = 1, .hash = 1});
        app.controller.state.panel_images["p1"].prompt = std::string(size, 'x');
        app.is_dirty = true;
        Frame_Input in;
        in.screen_w = 1280;
        in.screen_h = 800;
        in.dt = 1.0f / 60.0f;
        for (auto _ : bench) {
            app.last_autosave_at = -1e9;  // due in this frame
            const Frame_Step step = frame_update(app, in, nullptr);
            benchmark::DoNotOptimize(step.commands.data());
        }
        if (app.status_msg.rfind("Autosave failed: project file too large to save: ", 0) != 0) {
            bench.SkipWithError(("autosave said: " + app.status_msg.substr(0, 100)).c_str());
        }
        clay::set_current_context(nullptr);
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutosaveFrameAtTheProjectBound)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawnFrame)
    ->ArgName("editor")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
