#pragma once
// The page's side of the back end, as the C++ side calls it: the functions of Glue.js. Ids are
// the elements' numbers in the glue's table; addresses of the toolkit's objects go to the page
// so that its events come back to them (Events.cpp). Toolkit-internal.

#include "toolkit/Types.h"

#include <cstdint>
#include <string>

extern "C" {
void kv_start();

int kv_create_form(std::uintptr_t form, int ownerWindow, int number);
int kv_form_client(int window);
void kv_destroy_form(int window);
void kv_set_caption(int window, const char* caption);
char* kv_caption(int window);
void kv_set_outer_size(int window, int width, int height);
void kv_set_client_size(int window, int width, int height);
void kv_set_dialog(int window, int dialog);
void kv_show(int window, int first, int hasPosition, int x, int y);
void kv_hide(int window);
int kv_visible(int window);
void kv_activate(int window);
void kv_tab_order(int window, const int* elements, int count);
void kv_queue_paint(std::uintptr_t form);
void kv_start_quiet(int window, int ms);

void kv_paint_begin(int client, int x, int y, int width, int height, unsigned rgb);
void kv_paint_end(int client);
void kv_fill_rect(int client, int x, int y, int width, int height, unsigned rgb);
void kv_fill_text(int client, int x, int y, const char* font, unsigned rgb, const char* text);
void kv_text_extent(const char* font, const char* text, int* widthAndHeight);

void kv_graphic_sync(int client, std::uintptr_t control, int isText, const char* name, int x, int y,
                     int width, int height);
void kv_graphic_renamed(std::uintptr_t control, const char* name);
void kv_graphic_release(std::uintptr_t control);

// kind: 0 button, 1 edit, 2 memo, 3 number field; ids: the element, its frame, the step buttons.
void kv_create_control(int window, int kind, std::uintptr_t control, int stepWidth,
                       const char* upName, const char* downName, int* ids);
void kv_destroy_control(int element, int frame, int up, int down);
void kv_set_bounds(int element, int x, int y, int width, int height);
void kv_set_font(int element, const char* font, unsigned rgb);
void kv_set_focus(int element);
int kv_focused(int element);
void kv_set_label(int element, const char* name);
char* kv_text(int element);
void kv_set_text(int element, const char* text);
void kv_append_line(int element, const char* line);
// delay < 0 stops the step button's timer.
void kv_step_timer(int element, int which, int delay);

int kv_timer_create(std::uintptr_t timer);
int kv_timer_start(int timer, int periodMs);
void kv_timer_stop(int timer);
void kv_timer_destroy(int timer);

int kv_time_of_day();
void kv_beep();
void kv_error_box(const char* caption, const char* message);
char* kv_decimal_separator();
char* kv_program_file();
char* kv_lower_case(const char* text);
void kv_end();
}

namespace tk::web {

// A string the page made, taken over and freed.
std::string Take(char* text);

// The colour as the page paints it, 0xRRGGBB; system colours as the desktop build shows them.
unsigned Rgb(TColor color);

// The CSS font for a toolkit font: the layout's Windows families map to the fonts the page
// carries, of the same metrics as on the desktop.
std::string CssFont(const TFont& font);

template <class T> std::uintptr_t Address(T* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

} // namespace tk::web
