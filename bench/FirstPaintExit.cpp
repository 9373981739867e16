// Loaded into a measured program (LD_PRELOAD) by scripts/bench.sh to count its instructions from
// the start to its first paint: the program ends as soon as it has put its first picture into a
// window and the X server has taken it. Qt's X back end puts a window's picture with one of these
// three requests; each call is passed on, and the first one ends the program. Nothing else of the
// program changes, so what is counted is what it does on its way to the screen.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Not every system has libxcb-shm's header; the request's one type of its own is a number.
using ShmSegment = std::uint32_t;

[[noreturn]] void FirstPaintDone(xcb_connection_t* connection) {
    // The reply comes once the server has handled every request before it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::fputs("first paint: the program ends here\n", stderr);
    _exit(0);
}

// The library's own function: Qt loads the X libraries with its platform plugin, out of the
// preloaded library's reach by name alone.
template <typename Function> Function* Real(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void* function = handle != nullptr ? dlsym(handle, name) : nullptr;
    if (function == nullptr) {
        std::fprintf(stderr, "first paint: %s not found in %s\n", name, library);
        _exit(2);
    }
    return reinterpret_cast<Function*>(function);
}

} // namespace

extern "C" {

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    std::uint16_t totalWidth, std::uint16_t totalHeight,
                                    std::uint16_t srcX, std::uint16_t srcY, std::uint16_t srcWidth,
                                    std::uint16_t srcHeight, std::int16_t dstX, std::int16_t dstY,
                                    std::uint8_t depth, std::uint8_t format, std::uint8_t sendEvent,
                                    ShmSegment segment, std::uint32_t offset) {
    using Put = xcb_void_cookie_t(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, std::uint16_t,
                                  std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                  std::uint16_t, std::int16_t, std::int16_t, std::uint8_t,
                                  std::uint8_t, std::uint8_t, ShmSegment, std::uint32_t);
    Real<Put>("libxcb-shm.so.0", "xcb_shm_put_image")(c, drawable, gc, totalWidth, totalHeight,
                                                      srcX, srcY, srcWidth, srcHeight, dstX, dstY,
                                                      depth, format, sendEvent, segment, offset);
    FirstPaintDone(c);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, std::uint16_t width, std::uint16_t height,
                                std::int16_t dstX, std::int16_t dstY, std::uint8_t leftPad,
                                std::uint8_t depth, std::uint32_t length,
                                const std::uint8_t* data) {
    using Put = xcb_void_cookie_t(xcb_connection_t*, std::uint8_t, xcb_drawable_t, xcb_gcontext_t,
                                  std::uint16_t, std::uint16_t, std::int16_t, std::int16_t,
                                  std::uint8_t, std::uint8_t, std::uint32_t, const std::uint8_t*);
    Real<Put>("libxcb.so.1", "xcb_put_image")(c, format, drawable, gc, width, height, dstX, dstY,
                                              leftPad, depth, length, data);
    FirstPaintDone(c);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t source,
                                xcb_drawable_t destination, xcb_gcontext_t gc, std::int16_t srcX,
                                std::int16_t srcY, std::int16_t dstX, std::int16_t dstY,
                                std::uint16_t width, std::uint16_t height) {
    using Copy = xcb_void_cookie_t(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t,
                                   xcb_gcontext_t, std::int16_t, std::int16_t, std::int16_t,
                                   std::int16_t, std::uint16_t, std::uint16_t);
    Real<Copy>("libxcb.so.1", "xcb_copy_area")(c, source, destination, gc, srcX, srcY, dstX, dstY,
                                               width, height);
    FirstPaintDone(c);
}

} // extern "C"
