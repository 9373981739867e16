#pragma once
// A form's top-level window: fixed frame, outer position and size as the layout gives them,
// scaled from 96 dpi to the monitor's. It paints its background and hands the painting of the
// graphic parts to its host; child controls (BUTTON, EDIT, ...) lie above them, clipped out.
// Strokes go straight onto the window and are not kept: the window's own repaints remove them.
//
// The host learns of activation, painting, moves, closing, hiding and a change of the regional
// settings through FormHost, and decides what follows; each call runs inside the handler
// boundary, so no exception reaches the system.

#include "Gdi.h"
#include "Handles.h"

#include "toolkit/Types.h"

#include <functional>
#include <map>
#include <string>

namespace tk::win32 {

class FormHost {
public:
    virtual ~FormHost() = default;

    // Paints the graphic parts that meet area (device pixels) in creation order; the
    // background is already there.
    virtual void PaintGraphics(HDC dc, const RECT& area) = 0;
    // The window became the active one (not when it is restored from minimized).
    virtual void Activated() = 0;
    // The window painted itself; it was moved or resized; the quiet period that
    // StartQuietPeriod started ran out.
    virtual void Painted() = 0;
    virtual void Moved() = 0;
    virtual void QuietPeriodOver() = 0;
    // The close box, Alt+F4 or the system menu.
    virtual void CloseRequested() = 0;
    // The window was hidden by the program (not minimized).
    virtual void Hidden() = 0;
    virtual void RegionalSettingsChanged() = 0;
    // The window moved to a monitor of another dpi: fonts and children are laid out anew.
    virtual void DpiChanged() = 0;
    // WM_GETOBJECT: the object a screen reader asked for, or 0 for the system's own.
    virtual LRESULT AccessibleObject(WPARAM /*flags*/, LPARAM /*objectId*/) { return 0; }
};

enum class FrameStyle {
    Single, // fixed size, system menu, minimize and close buttons
    Dialog, // fixed size, close button only
};

// Where a window's frame goes so that all of it lies in the work area, moved only as far as it
// must; a frame larger than the area keeps its left and top edges (the title bar) inside.
RECT KeptInside(const RECT& frame, const RECT& workArea);

// A layout coordinate (pixels at 96 dpi) in device pixels at dpi. Coordinates far outside any
// screen (a mark row pushed out by a typed distance) are held at a distance that still lies
// outside every screen, so that scaling them cannot overflow.
int ScaleToDpi(int layout, UINT dpi);

class FormWindow {
public:
    FormWindow(FormHost& host, FrameStyle style);
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow();

    HWND Handle() const { return window_.Get(); }
    static bool IsForm(HWND window);

    void SetFrameStyle(FrameStyle style);
    // The window it belongs to, as a dialog to the window that opened it: it stays above it, has
    // no task bar button of its own and is hidden while the owner is minimized.
    void SetOwner(HWND owner);
    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // Layout units: pixels at 96 dpi.
    void SetPosition(int left, int top);
    void SetOuterSize(int width, int height);
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    UINT Dpi() const { return dpi_; }
    int Scale(int value) const;
    RECT Scale(const RECT& layout) const;

    // What the form paints with, kept for as long as the window.
    GdiCache& Gdi() { return gdi_; }

    void SetBackground(TColor color);
    TColor Background() const { return background_; }

    // The first show puts the focus on first, when given, and moves the window as far as it
    // must to lie within the work area of its monitor (a layout scaled up for a high dpi can
    // reach beyond the screen).
    void Show(HWND first = nullptr);
    void Hide();
    bool Visible() const;
    void Activate();

    // A repaint for the window's own reasons (layout units): strokes there are lost.
    void Invalidate(const RECT& layout);
    // Paints whatever is pending at once, before the caller goes on.
    void RepaintPending();
    void Stroke(POINT from, POINT to, TColor color);
    // A single-shot timer of the given length, started over if it runs; its end goes to the
    // host's QuietPeriodOver.
    void StartQuietPeriod(UINT milliseconds);

    // Child controls. Each gets an id of its own, none of them IDOK or IDCANCEL, which the
    // dialog manager sends for Enter and Escape.
    HWND CreateChild(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                     DWORD exStyle, const RECT& layout);
    void MoveChild(HWND child, const RECT& layout);
    void OnCommand(HWND child, std::function<void(WORD code)> handler);
    void ForgetChild(HWND child);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    void OnPaint();
    void OnActivate(UINT state, bool minimized);
    void OnSetFocus();
    void OnClose();
    void OnShowWindow(bool shown, UINT status);
    void OnSettingChange(const wchar_t* section);
    void OnCommand(WORD id, WORD code, HWND control);
    void OnTimer(UINT_PTR id);
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    bool OnGetDpiScaledSize(UINT dpi, SIZE& size) const;
    void OnMovedOrSized();

    void ApplyFrame(bool keepClientSize);
    // The window's outer size that holds the client size given, at dpi.
    SIZE FrameAroundClient(UINT dpi) const;
    void KeepOnItsMonitor();

    FormHost& host_;
    GdiCache gdi_;
    UniqueWindow window_;
    FrameStyle style_;
    UINT dpi_ = 96;
    TColor background_ = clBtnFace;
    POINT position_{0, 0};
    SIZE outer_{0, 0};
    bool clientSizeGiven_ = false;
    SIZE client_{0, 0};
    bool shownBefore_ = false;
    HWND lastFocus_ = nullptr;
    WORD nextId_ = 100;
    std::map<HWND, std::function<void(WORD)>> commands_;
};

} // namespace tk::win32
