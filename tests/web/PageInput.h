#pragma once
// Real input for a test program that runs as a page, from the runner that opened it
// (tests/web/run-page.mjs serves window.kvDrive): the program waits, suspended by Asyncify, while
// the runner sends the keys, the mouse and the screenshots through the browser's DevTools
// protocol, so the page sees exactly what a user's keyboard and mouse would give it. Only test
// programs link this; they are built with -sASYNCIFY.
//
// Page coordinates are CSS pixels of the page's viewport. A request the runner refuses fails the
// calling test (GoogleTest's ADD_FAILURE) and does nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace page {

// Key names and modifier bits as tests/app/Driver.h gives them ("Tab", "Return", "A", "7", ...).
// text: what the keyboard layout types with the key, when it is not the key's own.
void Press(const std::string& key, unsigned modifiers,
           const std::optional<std::string>& text = std::nullopt);
// UTF-8 text typed character by character: keys where a keyboard has them (US, and the Slovak
// letters on the Slovak layout's keys), an input method's commit for the rest.
void Type(const std::string& text);

void MouseMove(double x, double y);
void MouseDown(double x, double y);
void MouseUp(double x, double y);
void Click(double x, double y);

// The page's rectangle as shown, one 0xRRGGBB sample a pixel, row after row; empty on failure.
std::vector<std::uint32_t> Screenshot(int x, int y, int width, int height);

void SetClipboardText(const std::string& text);
std::string ClipboardText();

// Another page in front of this one, which takes the keyboard; closed again.
void OpenOtherWindow();
void CloseOtherWindow();
bool OtherWindowActive();

// Lets the browser run its events and timers for at least ms milliseconds.
void Sleep(int ms);

} // namespace page
