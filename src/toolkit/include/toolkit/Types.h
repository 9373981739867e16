#pragma once
// Basic vocabulary of the toolkit: the root object, event handler types, colours and rectangles.
// Program code sees only these plain types; the window system stays behind the back end.

#include <cstdint>
#include <functional>
#include <string>

namespace tk {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A handler receives the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Colours are 0x00RRGGBB, or a system colour (high bit set) resolved when painted,
// so the form's background and a stroke "in the background colour" always agree.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// A rectangle of whole pixels: its top-left corner and its size.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Character height in pixels (the em height, without internal leading), as fonts are sized
// for a 96 dpi layout.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;
    bool Bold = false;
    TColor Color = clWindowText;
};

} // namespace tk
