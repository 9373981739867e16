#pragma once
// Painting the form's graphic parts with GDI, the way the Qt back end paints them pixel for
// pixel (the shapes themselves come from the core's Painting.h): outlines, filled ellipses, a
// label's caption in its font. Rectangles are in device pixels.

#include "Handles.h"

#include "toolkit/Types.h"

#include <string>

namespace tk::win32 {

COLORREF ColorOf(TColor color);

// The layout's fonts are sized in pixels at 96 dpi; dpi is the monitor's.
UniqueFont CreateLayoutFont(const TFont& font, UINT dpi);

// The caption's extent in the font: its advance and the font's line height.
SIZE TextExtent(HDC dc, HFONT font, const std::wstring& text);

// An extent measured at dpi, in layout pixels: the least size whose scaling to dpi from any
// layout position covers it. At 96 dpi it is the extent itself.
SIZE LayoutExtent(SIZE measured, UINT dpi);

void FillArea(HDC dc, const RECT& area, TColor color);
// A frame one pixel wide along the inside of the rectangle.
void PaintOutline(HDC dc, const RECT& area, TColor color);
// A filled ellipse whose 1-pixel outline runs through the rectangle's pixels, its right and
// bottom edges included.
void PaintEllipse(HDC dc, const TRect& inclusiveOutline, TColor brush, TColor pen);
void PaintCaption(HDC dc, const RECT& bounds, HFONT font, TColor color, const std::wstring& text);
// A stroke of the canvas: a 1-pixel solid line from one point up to, not including, the other.
void PaintLine(HDC dc, POINT from, POINT to, TColor color);

} // namespace tk::win32
