// The application and the system's services in the browser: the page owns the event loop, so
// RunEventLoop returns at once and the program's objects live on after main; the error box is a
// modal element of the page that returns at once.

#include "Native.h"
#include "Page.h"

#include "Backend.h"

#include <cstdlib>
#include <memory>

namespace tk {

namespace web {

std::string Take(char* text) {
    if (text == nullptr)
        return {};
    std::string result(text);
    std::free(text);
    return result;
}

unsigned Rgb(TColor color) {
    switch (color) {
    case clWindowText:
        return 0x000000;
    case clBtnShadow:
        return 0x9F9F9F;
    case clBtnHighlight:
        return 0xFFFFFF;
    case clBtnFace:
        return 0xEFEFEF;
    default:
        break;
    }
    // Any other system colour is the face the forms are painted in.
    if ((color & clSystemColor) != 0)
        return 0xEFEFEF;
    return color & 0xFFFFFFu;
}

std::string CssFont(const TFont& font) {
    std::string family;
    if (font.Name == "MS Sans Serif" || font.Name == "Arial")
        family = "\"Kalvorn Sans\", \"Liberation Sans\", Arimo, Arial, sans-serif";
    else if (font.Name == "Courier New")
        family = "\"Kalvorn Mono\", \"Liberation Mono\", Cousine, \"Courier New\", monospace";
    else
        family = "\"" + font.Name + "\", \"Kalvorn Sans\", sans-serif";
    return std::string(font.Bold ? "bold " : "") + std::to_string(font.Height) + "px " + family;
}

} // namespace web

namespace backend {

TApplication::Native* CreateApplication(int&, char**) {
    kv_start();
    return new TApplication::Native;
}

void Destroy(TApplication::Native* application) {
    std::default_delete<TApplication::Native>()(application);
}

void SetDesktopEntry(TApplication::Native&, const std::string&) {}

bool DisplayAvailable() {
    return true;
}

std::optional<int> RunEventLoop() {
    return std::nullopt;
}

void EndEventLoop(int) {
    kv_end();
}

int SystemTimeOfDayMs() {
    return kv_time_of_day();
}

void SystemBeep() {
    kv_beep();
}

void ShowErrorBox(const std::string& caption, const std::string& message) {
    kv_error_box(caption.c_str(), message.c_str());
}

std::string SystemDecimalSeparator() {
    return web::Take(kv_decimal_separator());
}

std::string ProgramFile() {
    std::string path = web::Take(kv_program_file());
    // A page served as a folder's index has no file name of its own: the program's is taken.
    if (path.empty() || path.back() == '/')
        path += "Kalvorn.html";
    return path;
}

std::string LowerCase(std::string_view text) {
    return web::Take(kv_lower_case(std::string(text).c_str()));
}

TSize TextExtent(TForm::Native&, const TFont& font, const std::string& text) {
    int extent[2] = {0, 0};
    kv_text_extent(web::CssFont(font).c_str(), text.c_str(), extent);
    return {extent[0], extent[1]};
}

} // namespace backend

} // namespace tk
