#pragma once
// Painting the form's graphic parts with GDI, the way the Qt back end paints them pixel for
// pixel (the shapes themselves come from the core's Painting.h): outlines, filled ellipses, a
// label's caption in its font. Rectangles are in device pixels.

#include "Handles.h"

#include "toolkit/Types.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace tk::win32 {

COLORREF ColorOf(TColor color);

// The layout's fonts are sized in pixels at 96 dpi; dpi is the monitor's. The layout's texts are
// Slovak: the Central European character set.
UniqueFont CreateLayoutFont(const TFont& font, UINT dpi);

// Hands a control's window its font (WM_SETFONT). A window not on screen is painted whole when
// it shows: it does not repaint now, which under Wine is a round trip to its server.
void HandFont(HWND window, HFONT font);

// The fonts, brushes and pens a form paints with, made once and kept for the form's life: every
// paint and every stroke asks for the same few again. A handle stays valid until the cache goes,
// or until it holds more than it should and starts over, which happens only between paints.
class GdiCache {
public:
    HFONT Font(const TFont& font, UINT dpi);
    HBRUSH Brush(COLORREF color);
    HPEN Pen(COLORREF color);
    // Where the form's text is measured, kept for the form's life: a caption that changes ten
    // times a second is measured each time.
    HDC MeasuringDC();
    // Between paints: a form that met many colours or dpis keeps only what it uses from now on.
    void Trim();

private:
    using FontKey = std::tuple<std::string, int, bool, UINT>;
    static constexpr std::size_t Kept = 64;
    std::map<FontKey, UniqueFont> fonts_;
    std::map<COLORREF, UniqueBrush> brushes_;
    std::map<COLORREF, UniquePen> pens_;
    std::unique_ptr<MemoryDC> measuring_;
};

// The caption's extent in the font: its advance and the font's line height.
SIZE TextExtent(HDC dc, HFONT font, const std::wstring& text);

// An extent measured at dpi, in layout pixels: the least size whose scaling to dpi from any
// layout position covers it. At 96 dpi it is the extent itself.
SIZE LayoutExtent(SIZE measured, UINT dpi);

void FillArea(HDC dc, GdiCache& gdi, const RECT& area, TColor color);
// A frame one pixel wide along the inside of the rectangle.
void PaintOutline(HDC dc, GdiCache& gdi, const RECT& area, TColor color);
// A filled ellipse whose 1-pixel outline runs through the rectangle's pixels, its right and
// bottom edges included.
void PaintEllipse(HDC dc, GdiCache& gdi, const TRect& inclusiveOutline, TColor brush, TColor pen);
void PaintCaption(HDC dc, const RECT& bounds, HFONT font, TColor color, const std::wstring& text);
// A stroke of the canvas: a 1-pixel solid line from one point up to, not including, the other.
void PaintLine(HDC dc, GdiCache& gdi, POINT from, POINT to, TColor color);

} // namespace tk::win32
