/*
 * Turns layout colours, fonts and shapes into GDI calls. The painting functions resolve a colour
 * with ColorOf and, where they need a brush or pen, take it from the caller's GdiCache, which
 * creates each on first request and keeps ownership. Objects are selected into a DC only through
 * Selection, so none stays selected after a call returns; that lets Trim delete them later. Text
 * is measured with TextExtent, and LayoutExtent turns the result back into layout pixels.
 */
#include "Gdi.h"

#include "WideText.h"

#include <utility>

namespace tk::win32 {

COLORREF ColorOf(TColor color) {
    // The system colours are numbered as the Windows API numbers them.
    if ((color & clSystemColor) != 0)
        return GetSysColor(static_cast<int>(color & 0xFFu));
    // Other colours hold red in the high byte, while a COLORREF holds it in the low one: 0xFF8000
    // becomes 0x0080FF.
    return RGB((color >> 16) & 0xFFu, (color >> 8) & 0xFFu, color & 0xFFu);
}

UniqueFont CreateLayoutFont(const TFont& font, UINT dpi) {
    // A negative height asks for the character height, without the internal leading.
    const int height = -MulDiv(font.Height, static_cast<int>(dpi), 96);
    // MulDiv rounds to nearest: a height of 13 at 144 dpi is 19.5, so -20 is asked for.
    const std::wstring face = Wide(font.Name);
    return UniqueFont(CreateFontW(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                  FALSE, EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  face.c_str()));
}

// The control does not take ownership: the caller keeps the font alive while the control uses it.
void HandFont(HWND window, HFONT font) {
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), IsWindowVisible(window));
}

HFONT GdiCache::Font(const TFont& font, UINT dpi) {
    FontKey key{font.Name, font.Height, font.Bold, dpi};
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second.Get();
    return fonts_.emplace(std::move(key), CreateLayoutFont(font, dpi)).first->second.Get();
}

// Keyed by the resolved colour, so a system colour that changes gets a new brush instead of the
// stale one.
HBRUSH GdiCache::Brush(COLORREF color) {
    if (const auto found = brushes_.find(color); found != brushes_.end())
        return found->second.Get();
    return brushes_.emplace(color, UniqueBrush(CreateSolidBrush(color))).first->second.Get();
}

HPEN GdiCache::Pen(COLORREF color) {
    if (const auto found = pens_.find(color); found != pens_.end())
        return found->second.Get();
    return pens_.emplace(color, UniquePen(CreatePen(PS_SOLID, 1, color))).first->second.Get();
}

HDC GdiCache::MeasuringDC() {
    if (measuring_ == nullptr)
        measuring_ = std::make_unique<MemoryDC>();
    return measuring_->Get();
}

void GdiCache::Trim() {
    if (fonts_.size() > Kept)
        fonts_.clear();
    if (brushes_.size() > Kept)
        brushes_.clear();
    if (pens_.size() > Kept)
        pens_.clear();
}

SIZE TextExtent(HDC dc, HFONT font, const std::wstring& text) {
    const Selection selected(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The height comes from the font alone, so an empty caption still takes a full line.
    size.cy = metrics.tmHeight;
    return size;
}

SIZE LayoutExtent(SIZE measured, UINT dpi) {
    if (dpi == 96)
        return measured;
    // Scaled, the two edges of a span each round to the nearest device pixel, so the span can
    // come out one pixel short of its exact scaling: one pixel more is asked for.
    const auto layout = [dpi](LONG device) {
        const long long wanted = (static_cast<long long>(device) + 1) * 96;
        // Rounds up: 100 device pixels at 144 dpi give 101 * 96 / 144 = 67.3, so 68, which scales
        // to 102.
        return static_cast<LONG>((wanted + dpi - 1) / dpi);
    };
    return SIZE{layout(measured.cx), layout(measured.cy)};
}

void FillArea(HDC dc, GdiCache& gdi, const RECT& area, TColor color) {
    FillRect(dc, &area, gdi.Brush(ColorOf(color)));
}

void PaintOutline(HDC dc, GdiCache& gdi, const RECT& area, TColor color) {
    FrameRect(dc, &area, gdi.Brush(ColorOf(color)));
}

void PaintEllipse(HDC dc, GdiCache& gdi, const TRect& inclusiveOutline, TColor brush, TColor pen) {
    const Selection selectedBrush(dc, gdi.Brush(ColorOf(brush)));
    const Selection selectedPen(dc, gdi.Pen(ColorOf(pen)));
    // GDI's rectangle leaves out its right and bottom edges; the outline runs through them.
    const TRect& r = inclusiveOutline;
    // Left 10 and Width 8 pass 10 and 19, so the outline's last column is 18.
    Ellipse(dc, r.Left, r.Top, r.Left + r.Width + 1, r.Top + r.Height + 1);
}

void PaintCaption(HDC dc, const RECT& bounds, HFONT font, TColor color, const std::wstring& text) {
    const Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorOf(color));
    RECT area = bounds;
    // DT_NOPREFIX shows an ampersand as itself; text beyond the bounds is clipped.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintLine(HDC dc, GdiCache& gdi, POINT from, POINT to, TColor color) {
    const Selection selected(dc, gdi.Pen(ColorOf(color)));
    SetROP2(dc, R2_COPYPEN);
    MoveToEx(dc, from.x, from.y, nullptr);
    // LineTo leaves out its end point, so a stroke whose two points are equal paints nothing.
    LineTo(dc, to.x, to.y);
}

} // namespace tk::win32
