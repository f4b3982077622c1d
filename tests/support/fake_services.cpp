/*
 * Stands in for both remote services and image downloads with one fake curl script on PATH, which
 * reads its replies from files in a temporary folder. The answer_* methods rewrite those files,
 * and the change applies from the next run on. Each reply file holds the body, then a line
 * "__STATUS__:" with the status, printed as curl's output. The script logs each run's kind and
 * saves each image request's config under its number, which log() and image_request() read back.
 */
#include "support/fake_services.h"

#include <filesystem>
#include <nlohmann/json.hpp>


namespace inkloom::test {

using nlohmann::json;

namespace {

// A 1 x 1 white RGB PNG: what every download gets.
constexpr char ONE_WHITE_PIXEL_PNG[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xff\xff\x3f"
    "\x00\x05\xfe\x02\xfe\x0d\xef\x46\xb8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

}  // namespace

Fake_Services::Fake_Services() {
    const std::string d = dir_.path();
    std::filesystem::create_directories(d + "/bin");
    // A run counts as a download unless some argument is exactly -K. Requests read their config
    // from standard input. The image number n is the count of earlier "image" log lines, taken
    // before this run's line is added, so the first request is 0 and looks for image.0 before
    // falling back to image. For pass-through, "$d/bin:" is stripped from the front of PATH so
    // command -v finds the next curl and not this script. The config already read is then piped
    // back into that curl.
    write_script(d + "/bin/curl",
                 "d='" + d + "'\n"
                 // A service request reads its config from standard input ("-K -");
                 // a download writes the image to standard output.
                 "download=yes\n"
                 "for a in \"$@\"; do [ \"$a\" = -K ] && download=''; done\n"
                 "if [ -n \"$download\" ]; then echo download >> \"$d/log\"; cat \"$d/panel.png\"; exit 0; fi\n"
                 "cfg=$(cat)\n"
                 "case \"$cfg\" in\n"
                 "  *chat/completions*) echo chat >> \"$d/log\"\n"
                 "     if [ -f \"$d/chat_to_real_curl\" ]; then\n"
                 "       real=$(PATH=\"${PATH#\"$d/bin:\"}\" command -v curl)\n"
                 "       printf '%s' \"$cfg\" | \"$real\" \"$@\"; exit $?\n"
                 "     fi\n"
                 "     cat \"$d/chat\";;\n"
                 "  *) n=$(grep -c '^image$' \"$d/log\" 2>/dev/null); n=${n:-0}\n"
                 "     echo image >> \"$d/log\"; printf '%s' \"$cfg\" > \"$d/image_request.$n\"\n"
                 "     if [ -f \"$d/image.$n\" ]; then cat \"$d/image.$n\"; else cat \"$d/image\"; fi;;\n"
                 "esac\n");
    // sizeof also counts the NUL the literal adds, so one byte is taken off. The (pointer, length)
    // form is needed because the bytes hold NULs of their own.
    write_file(d + "/panel.png", std::string(ONE_WHITE_PIXEL_PNG, sizeof ONE_WHITE_PIXEL_PNG - 1));
    // The default answers are a two-page script and one image URL. They are written before PATH
    // changes, so every file the script reads exists from the first run on.
    answer_chat(200, script_reply(2));
    answer_image(200, image_reply("https://images.example.test/p.png"));
    // PATH is switched last, after the script and its reply files are in place.
    path_ = std::make_unique<Scoped_Env>("PATH", path_with_first(d + "/bin"));
}

void Fake_Services::answer_chat(int status, const std::string& body) {
    // The status follows the body on its own line, so a body without a trailing newline still
    // leaves the marker at the start of a line.
    write_file(dir_.file("chat"), body + "\n__STATUS__:" + std::to_string(status));
}

void Fake_Services::answer_image(int status, const std::string& body) {
    write_file(dir_.file("image"), body + "\n__STATUS__:" + std::to_string(status));
}

void Fake_Services::answer_image_at(int call, int status, const std::string& body) {
    // A numbered answer affects only the request with that number; every other request still gets
    // the default image file.
    write_file(dir_.file("image." + std::to_string(call)), body + "\n__STATUS__:" + std::to_string(status));
}

void Fake_Services::answer_download(const std::string& bytes) { write_file(dir_.file("panel.png"), bytes); }

// The script only tests whether this file exists, so empty content is enough to turn pass-through
// on.
void Fake_Services::pass_chat_to_real_curl() { write_file(dir_.file("chat_to_real_curl"), ""); }

std::string Fake_Services::log() const {
    // The log file is first made by a run, so before any run this returns an empty string without
    // reading.
    return file_exists(dir_.file("log")) ? read_file(dir_.file("log")) : "";
}

std::string Fake_Services::image_request(int call) const {
    return read_file(dir_.file("image_request." + std::to_string(call)));
}

std::string Fake_Services::image_reply(const std::string& url) {
    // Serialized, this gives {"images":[{"height":1024,"url":...,"width":1024}]}, since
    // nlohmann::json orders object keys alphabetically.
    return json{{"images", json::array({{{"url", url}, {"width", 1024}, {"height", 1024}}})}}.dump();
}

std::string Fake_Services::script_reply(int pages) {
    json page_list = json::array();
    for (int i = 1; i <= pages; ++i) {
        // Page i gets the single panel "p" followed by i. For example, pages = 2 gives panels p1
        // and p2 on pages 1 and 2.
        page_list.push_back({{"pageNumber", i},
                             {"layoutType", "grid"},
                             {"panels", json::array({{{"panelId", "p" + std::to_string(i)},
                                                      {"panelNumber", 1},
                                                      {"shotType", "wide"},
                                                      {"description", "A bakery on the moon."}}})}});
    }
    const json script = {{"title", "Moon Bakery"},
                         {"synopsis", "Bread in low gravity."},
                         {"characters", json::array({{{"id", "char_001"},
                                                      {"name", "Mira"},
                                                      {"role", "protagonist"},
                                                      {"description", "a young baker with red hair"}}})},
                         {"pages", page_list}};
    // The script is serialized first and placed as a string in the first choice's message content.
    // The reply therefore nests one JSON text inside another.
    return json{{"choices", json::array({{{"message", {{"content", script.dump()}}}}})}}.dump();
}

}  // namespace inkloom::test
