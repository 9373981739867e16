// The program's side of the runner's bridge: each request awaits window.kvDrive while Asyncify
// keeps the program's stack, and the answer (or the runner's refusal) comes back as text.

#include "PageInput.h"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The JavaScript below is not C++: clang-format would break its operators.
// clang-format off
// Returns "+" and the answer, or "!" and why the runner refused; malloc'ed, for the caller to free.
// text is null when the request has none.
EM_ASYNC_JS(char*, KvDrive,
            (const char* op, const char* key, const char* text, int modifiers, double x, double y,
             int width, int height),
            {
                var request = {
                    op : UTF8ToString(op),
                    key : UTF8ToString(key),
                    modifiers : modifiers,
                    x : x,
                    y : y,
                    width : width,
                    height : height
                };
                if (text)
                    request.text = UTF8ToString(text);
                var answer;
                try {
                    // Throwing here lands in the catch below, so a page opened without the runner
                    // gives a "!" answer that fails the test instead of a rejected promise.
                    if (typeof window.kvDrive != "function")
                        throw new Error(
                            "no driver bridge: run the page with tests/web/run-page.mjs");
                    var value = await window.kvDrive(request);
                    // The mark in front keeps an empty answer apart from a refusal: null or
                    // undefined becomes "+", true becomes "+true", and false or 0 still come
                    // through as "+false" and "+0".
                    answer = "+" + (value == undefined || value == null ? "" : String(value));
                } catch (error) {
                    answer = "!" + (error && error.message ? error.message : String(error));
                }
                var size = lengthBytesUTF8(answer) + 1;
                var memory = _malloc(size);
                stringToUTF8(answer, memory, size);
                return memory;
            });

// The screenshot's RGBA pixels, decoded into out (width * height * 4 bytes); null, or the
// malloc'ed reason of a failure.
EM_ASYNC_JS(char*, KvScreenshot, (int x, int y, int width, int height, unsigned char* out), {
    var answer = "";
    try {
        if (typeof window.kvDrive != "function")
            throw new Error("no driver bridge: run the page with tests/web/run-page.mjs");
        var base64 =
            await window.kvDrive({op : "screenshot", x : x, y : y, width : width, height : height});
        var bytes = atob(base64);
        // Checked before the copy, because out has room for exactly this many bytes: a 50 by 30
        // shot must decode to 6000.
        if (bytes.length != width * height * 4)
            throw new Error("screenshot of " + bytes.length + " bytes");
        // atob gives one character a byte, so charCodeAt is the byte itself. HEAPU8 is used only
        // after the await, when the program's memory may have grown and the view been replaced.
        for (var i = 0; i < bytes.length; ++i)
            HEAPU8[out + i] = bytes.charCodeAt(i);
    } catch (error) {
        // An Error with an empty message falls back to String(error), which still gives text, so
        // it is not taken for the empty answer that means success.
        answer = error && error.message ? error.message : String(error);
    }
    if (answer == "")
        return 0;
    var size = lengthBytesUTF8(answer) + 1;
    var memory = _malloc(size);
    stringToUTF8(answer, memory, size);
    return memory;
});

// clang-format on

struct Free {
    void operator()(char* p) const { std::free(p); }
};

// Sends one request and strips the mark from its answer. A refusal is recorded as a non-fatal
// failure and gives an empty string, so the test runs on and the caller cannot tell it from an
// empty answer. A text that is present but empty still reaches the runner as "", while nullopt
// leaves the field out.
std::string Drive(const char* op, const std::string& key = {},
                  const std::optional<std::string>& text = std::nullopt, unsigned modifiers = 0,
                  double x = 0, double y = 0, int width = 0, int height = 0) {
    const std::unique_ptr<char, Free> answer(
        KvDrive(op, key.c_str(), text ? text->c_str() : nullptr, static_cast<int>(modifiers), x, y,
                width, height));
    // A null answer takes the same path as a refusal.
    const std::string result = answer ? answer.get() : "!no answer";
    if (result.empty() || result[0] != '+') {
        ADD_FAILURE() << "the runner refused " << op << ": " << result.substr(1);
        return {};
    }
    return result.substr(1);
}

} // namespace

namespace page {

void Press(const std::string& key, unsigned modifiers, const std::optional<std::string>& text) {
    Drive("press", key, text, modifiers);
}

void Type(const std::string& text) {
    Drive("type", {}, text);
}

// The three mouse requests share one operation; the key field says which action is meant.
void MouseMove(double x, double y) {
    Drive("mouse", "move", std::nullopt, 0, x, y);
}

void MouseDown(double x, double y) {
    Drive("mouse", "down", std::nullopt, 0, x, y);
}

void MouseUp(double x, double y) {
    Drive("mouse", "up", std::nullopt, 0, x, y);
}

void Click(double x, double y) {
    Drive("click", {}, std::nullopt, 0, x, y);
}

// rgba must outlive the suspended call, since the script writes straight into it. An empty
// rectangle returns early without a request or a failure.
std::vector<std::uint32_t> Screenshot(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgba(pixels * 4);
    const std::unique_ptr<char, Free> failure(KvScreenshot(x, y, width, height, rgba.data()));
    if (failure) {
        ADD_FAILURE() << "no screenshot: " << failure.get();
        return {};
    }
    std::vector<std::uint32_t> result(pixels);
    // Alpha is dropped: bytes 12 34 56 FF (hex) become 0x123456.
    for (std::size_t i = 0; i < pixels; ++i)
        result[i] = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) |
                    std::uint32_t{rgba[i * 4 + 2]};
    return result;
}

void SetClipboardText(const std::string& text) {
    Drive("setClipboard", {}, text);
}

std::string ClipboardText() {
    return Drive("clipboard");
}

void OpenOtherWindow() {
    // The modifiers field serves as a switch here: 1 opens the other window, 0 closes it.
    Drive("otherWindow", {}, std::nullopt, 1);
}

void CloseOtherWindow() {
    Drive("otherWindow", {}, std::nullopt, 0);
}

// The runner's boolean arrives as text; a refused request gives an empty string and so reads as
// false, with the failure recorded.
bool OtherWindowActive() {
    return Drive("otherWindowActive") == "true";
}

void Sleep(int ms) {
    // A negative time would turn into a huge unsigned wait, so it counts as 0, which still hands
    // control to the browser once.
    emscripten_sleep(static_cast<unsigned>(ms < 0 ? 0 : ms));
}

} // namespace page
