// The browser tests' own machinery, on elements of its own: what the runner's bridge delivers is
// what a user's keyboard and mouse give a page (keys with their modifiers, Slovak letters on
// their keys, text an input method commits, clicks), screenshots come back pixel for pixel, the
// clipboard holds what was put there, waits let the page's timers run, and the program gets its
// arguments and environment from the runner. The runner's own ends (exit status, an error in the
// page) are checked by tests/web/ExpectExit.cmake with this program's --exit-status and the
// PageError tests.

#include "PageInput.h"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The JavaScript below is not C++: clang-format would break its operators.
// clang-format off
// A field, a button and a painted block of the page's own, and a log of the events they get.
EM_JS(void, MakeElements, (), {
    document.body.innerHTML = "";
    var field = document.createElement("input");
    field.id = "field";
    field.style.cssText = "position:absolute;left:10px;top:10px;width:200px;height:20px";
    var button = document.createElement("button");
    button.id = "button";
    button.textContent = "OK";
    button.style.cssText = "position:absolute;left:10px;top:50px;width:80px;height:30px";
    var block = document.createElement("div");
    block.style.cssText =
        "position:absolute;left:300px;top:100px;width:40px;height:20px;" + "background:#123456";
    var dot = document.createElement("div");
    dot.style.cssText = "position:absolute;left:5px;top:7px;width:1px;height:1px;background:#000";
    block.appendChild(dot);
    document.body.append(field, button, block);
    window.harnessEvents = [];
    var record = function(e) {
        var mods = (e.ctrlKey ? "C" : "") + (e.altKey ? "A" : "") + (e.shiftKey ? "S" : "") +
                   (e.metaKey ? "M" : "");
        window.harnessEvents.push(e.type + " " + e.key + " " + e.code + " " + mods + " " +
                                  e.location);
    };
    if (!window.harnessListening) {
        window.harnessListening = true;
        window.addEventListener("keydown", record, true);
        window.addEventListener("keyup", record, true);
    }
    button.addEventListener(
        "mousedown",
        function(e) { window.harnessEvents.push("mousedown " + e.clientX + "," + e.clientY); });
    button.addEventListener(
        "click", function(e) {
            window.harnessEvents.push("click " + e.clientX + "," + e.clientY + " " + e.isTrusted);
        });
    field.focus();
});

EM_JS(char*, EventsJs, (), {
    var text = window.harnessEvents.join("\n");
    window.harnessEvents = [];
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

EM_JS(char*, FieldValueJs, (), {
    var text = document.getElementById("field").value;
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

EM_JS(void, ClearField, (), {
    var field = document.getElementById("field");
    field.value = "";
    field.focus();
});

EM_JS(int, FieldFocused, (),
      { return document.activeElement == document.getElementById("field") ? 1 : 0; });

EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });

EM_JS(void, StartTimeout, (), {
    window.harnessTimeouts = 0;
    setTimeout(
        function() { window.harnessTimeouts++; }, 0);
});

EM_JS(int, Timeouts, (), { return window.harnessTimeouts; });

// clang-format on

std::string Take(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned.get();
}

std::string Events() {
    return Take(EventsJs());
}
std::string FieldValue() {
    return Take(FieldValueJs());
}

class Harness : public ::testing::Test {
protected:
    void SetUp() override {
        MakeElements();
        page::Sleep(0);
    }
};

TEST_F(Harness, TypedTextArrivesWholeWithSlovakLettersOnTheirKeys) {
    page::Type("3,46 Ab+ľščťžýáíéúäôň Žltý 漢\U0001F600");
    EXPECT_EQ(FieldValue(), "3,46 Ab+ľščťžýáíéúäôň Žltý 漢\U0001F600");
    const std::string events = Events();
    EXPECT_NE(events.find("keydown ž Digit6  0"), std::string::npos) << events;
    EXPECT_NE(events.find("keydown A KeyA S 0"), std::string::npos) << events;
    EXPECT_NE(events.find("keydown + Equal S 0"), std::string::npos) << events;
    // Characters without a key of their own come as an input method's text: no key events.
    EXPECT_EQ(events.find("keydown 漢"), std::string::npos) << events;
}

TEST_F(Harness, KeysComeWithTheirModifiersPressedAroundThem) {
    struct Case {
        const char* name;
        const char* key;
        unsigned modifiers;
        const char* text;
        const char* events; // the key's down and up, modifiers included
        const char* typed;
    };
    const Case cases[] = {
        {"Alt+S", "S", 4, nullptr,
         "keydown Alt AltLeft A 1\nkeydown s KeyS A 0\nkeyup s KeyS A 0\nkeyup Alt AltLeft  1", ""},
        {"Ctrl+Shift+1", "1", 3, nullptr,
         "keydown Control ControlLeft C 1\nkeydown Shift ShiftLeft CS 1\nkeydown ! Digit1 CS 0\n"
         "keyup ! Digit1 CS 0\nkeyup Shift ShiftLeft C 1\nkeyup Control ControlLeft  1",
         ""},
        {"keypad Enter", "Return", 32, nullptr,
         "keydown Enter NumpadEnter  3\nkeyup Enter NumpadEnter  3", ""},
        {"Shift+Tab", "Backtab", 1, nullptr,
         "keydown Shift ShiftLeft S 1\nkeydown Tab Tab S 0\nkeyup Tab Tab S 0\nkeyup Shift "
         "ShiftLeft  1",
         ""},
        {"AltGr+V", "V", 16, "@",
         "keydown AltGraph AltRight  2\nkeydown @ KeyV  0\nkeyup @ KeyV  0\nkeyup AltGraph "
         "AltRight  2",
         "@"},
        {"2", "2", 0, nullptr, "keydown 2 Digit2  0\nkeyup 2 Digit2  0", "2"},
        {"keypad 5", "5", 32, nullptr, "keydown 5 Numpad5  3\nkeyup 5 Numpad5  3", "5"},
    };
    for (const Case& c : cases) {
        ClearField();
        Events();
        page::Press(c.key, c.modifiers,
                    c.text != nullptr ? std::optional<std::string>(c.text) : std::nullopt);
        EXPECT_EQ(Events(), c.events) << c.name;
        EXPECT_EQ(FieldValue(), c.typed) << c.name;
    }
}

TEST_F(Harness, ControlCharactersAreTypedWithTheirKeys) {
    page::Type("12\tx");
    // The Tab key moved the focus on: the x went elsewhere.
    EXPECT_EQ(FieldValue(), "12");
    EXPECT_FALSE(FieldFocused());
}

TEST_F(Harness, ClicksAreTrustedAndLandWhereAsked) {
    page::Click(30, 60);
    EXPECT_EQ(Events(), "mousedown 30,60\nclick 30,60 true");
}

TEST_F(Harness, ScreenshotsArePixelExact) {
    const std::vector<std::uint32_t> shot = page::Screenshot(295, 95, 50, 30);
    ASSERT_EQ(shot.size(), 50u * 30u);
    auto at = [&](int x, int y) { return shot[static_cast<std::size_t>((y - 95) * 50 + x - 295)]; };
    EXPECT_EQ(at(300, 100), 0x123456u);
    EXPECT_EQ(at(339, 119), 0x123456u);
    EXPECT_EQ(at(305, 107), 0x000000u);
    EXPECT_EQ(at(306, 107), 0x123456u);
    EXPECT_EQ(at(299, 100), 0xFFFFFFu);
    EXPECT_EQ(at(340, 119), 0xFFFFFFu);
    EXPECT_EQ(at(300, 120), 0xFFFFFFu);
}

TEST_F(Harness, ClipboardHoldsTextAndCtrlVPastesIt) {
    page::SetClipboardText("ľ 12x\U0001F600");
    EXPECT_EQ(page::ClipboardText(), "ľ 12x\U0001F600");
    page::Press("V", 2);
    EXPECT_EQ(FieldValue(), "ľ 12x\U0001F600");
    page::Press("A", 2);
    page::Press("X", 2);
    EXPECT_EQ(FieldValue(), "");
    EXPECT_EQ(page::ClipboardText(), "ľ 12x\U0001F600");
}

TEST_F(Harness, WaitsLetThePagesTimersRun) {
    StartTimeout();
    EXPECT_EQ(Timeouts(), 0);
    page::Sleep(0);
    EXPECT_EQ(Timeouts(), 1);
}

TEST_F(Harness, AnotherWindowTakesTheKeyboardAndGivesItBack) {
    EXPECT_TRUE(FieldFocused());
    EXPECT_TRUE(PageHasFocus());
    page::OpenOtherWindow();
    EXPECT_TRUE(page::OtherWindowActive());
    EXPECT_FALSE(PageHasFocus());
    page::CloseOtherWindow();
    EXPECT_FALSE(page::OtherWindowActive());
    EXPECT_TRUE(PageHasFocus());
    page::Type("7");
    EXPECT_EQ(FieldValue(), "7");
}

TEST(Runner, HandsTheProgramItsArgumentsAndEnvironment) {
    // ctest runs this program with --harness-argument=ľ&x=1 and KALVORN_HARNESS=ž 1.
    const char* variable = std::getenv("KALVORN_HARNESS");
    ASSERT_NE(variable, nullptr);
    EXPECT_STREQ(variable, "ž 1");
    bool found = false;
    for (const std::string& argument : ::testing::internal::GetArgvs())
        found = found || argument == "--harness-argument=ľ&x=1";
    EXPECT_TRUE(found);
}

// clang-format off
// Run only by ExpectExit.cmake: errors the program does not see must fail the run.
EM_JS(void, ThrowLater, (), {
    setTimeout(
        function() { throw new Error("thrown by the page"); }, 0);
});
EM_JS(void, RejectLater, (), { Promise.reject(new Error("rejected by the page")); });

// clang-format on

TEST(PageError, ThrownOutsideTheProgram) {
    ThrowLater();
    page::Sleep(20);
}

TEST(PageError, RejectedOutsideTheProgram) {
    RejectLater();
    page::Sleep(20);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int status = -1;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--exit-status=", 0) == 0)
            status = std::atoi(argv[i] + 14);
    const int result = RUN_ALL_TESTS();
    // main's own return is lost once it has waited for the browser (Asyncify unwound it): the
    // exit status goes to the runner by an explicit exit.
    emscripten_force_exit(status >= 0 ? status : result);
    return 0;
}
