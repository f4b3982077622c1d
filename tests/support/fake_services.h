#pragma once
// Both services and image downloads answered by a fake `curl` first on PATH,
// for tests that run the real service clients (request building, the curl
// transport, reply parsing) without any network. A request whose curl
// config names "chat/completions" gets the chat answer; every other request
// gets an image answer (numbered answers first, then the default one); a
// run with "-o" copies a small PNG to the output. Chat requests can instead
// be passed on to the real curl. Every run is logged as
// "chat", "image" or "download".

#include <memory>
#include <string>

#include "support/test_support.h"

namespace inkloom::test {

class Fake_Services {
public:
    // Also sets both service keys and a chat base URL for the scope.
    Fake_Services();

    // The chat service's reply body and HTTP status for every request.
    void answer_chat(int status, const std::string& body);
    // The image service's reply for every request without a numbered answer.
    void answer_image(int status, const std::string& body);
    // The reply to the image request with that 0-based number.
    void answer_image_at(int call, int status, const std::string& body);
    // What every download writes (a 1 x 1 white PNG unless changed).
    void answer_download(const std::string& bytes);
    // Chat requests go on to the real curl (the next one on PATH) instead
    // of being answered here, e.g. to a local server given by DEEPSEEK_BASE_URL.
    void pass_chat_to_real_curl();

    // "chat", "image" and "download", one per run, each ended by a newline.
    std::string log() const;
    // The curl config (headers, URL, body) of the image request with that number.
    std::string image_request(int call) const;

    static std::string image_reply(const std::string& url);
    // A chat reply holding a script of `pages` pages with one panel each
    // ("p1", "p2" ...) and one character "char_001" named Mira.
    static std::string script_reply(int pages);

private:
    Temp_Dir dir_;
    std::unique_ptr<Scoped_Env> path_;
    Scoped_Env deepseek_{"DEEPSEEK_API_KEY", "sk-test-chat"};
    Scoped_Env fal_{"FAL_API_KEY", "fal-test-key"};
    Scoped_Env base_url_{"DEEPSEEK_BASE_URL", "https://chat.example.test"};
};

}  // namespace inkloom::test
