// What a screen reader on Windows reads of the program's windows, read as a client reads it:
// AccessibleObjectFromWindow, AccessibleChildren, the children's names, roles and places, and
// the name changes announced with EVENT_OBJECT_NAMECHANGE. And the labels' text at a monitor of
// another dpi: measured again, and a window sized by its client area keeping that area.
//
// Under Wine the objects come through Wine's oleacc, which sends WM_GETOBJECT and unmarshals the
// answer with ObjectFromLresult, in the same apartment here. Wine sends no WM_DPICHANGED or
// WM_GETDPISCALEDSIZE of its own (it has no monitors of different dpis): the tests send them as
// Windows would.

#include "Fixture.h"

#include "SpinText.h"
#include "toolkit/win32/Gdi.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/WideText.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::FakeClockTest;

// A COM reference, released at the end of its scope.
template <class Interface> class Com {
public:
    Com() = default;
    explicit Com(Interface* object) : object_(object) {}
    Com(Com&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com& operator=(Com&&) = delete;
    ~Com() {
        if (object_ != nullptr)
            object_->Release();
    }
    Interface* operator->() const { return object_; }
    Interface* Get() const { return object_; }
    Interface** Out() { return &object_; }
    void** OutVoid() { return reinterpret_cast<void**>(&object_); }

private:
    Interface* object_ = nullptr;
};

VARIANT ChildId(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

HWND FormWindowOf(const tk::TForm& form) {
    return tk::WindowOf(form).Handle();
}

// The client area's object, as a screen reader asks for it.
Com<IAccessible> ClientObject(HWND window) {
    Com<IAccessible> object;
    EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), object.OutVoid()),
              S_OK);
    return object;
}

std::wstring NameOf(IAccessible* object, LONG child) {
    BSTR name = nullptr;
    if (object->get_accName(ChildId(child), &name) != S_OK || name == nullptr)
        return L"(no name)";
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

LONG RoleOf(IAccessible* object, LONG child) {
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(ChildId(child), &role) != S_OK || role.vt != VT_I4)
        return -1;
    return role.lVal;
}

// One child as AccessibleChildren gives it: a painted part by its id, answered by its parent, or
// a child window as an object of its own.
struct Child {
    LONG id = 0; // 0 for a window
    std::wstring name;
    LONG role = -1;
    HWND window = nullptr; // the window a child object stands for
};

std::vector<Child> ReadChildren(IAccessible* parent) {
    LONG count = 0;
    EXPECT_EQ(parent->get_accChildCount(&count), S_OK);
    std::vector<VARIANT> found(static_cast<std::size_t>(count));
    LONG obtained = 0;
    EXPECT_EQ(AccessibleChildren(parent, 0, count, found.data(), &obtained), S_OK);
    EXPECT_EQ(obtained, count);
    std::vector<Child> children;
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& v = found[static_cast<std::size_t>(i)];
        Child child;
        if (v.vt == VT_I4) {
            child.id = v.lVal;
            child.name = NameOf(parent, v.lVal);
            child.role = RoleOf(parent, v.lVal);
        } else if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) {
            Com<IAccessible> window;
            if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible), window.OutVoid())))
                WindowFromAccessibleObject(window.Get(), &child.window);
        }
        VariantClear(&v);
        children.push_back(child);
    }
    return children;
}

const Child* Named(const std::vector<Child>& children, const std::wstring& name) {
    for (const Child& child : children)
        if (child.name == name)
            return &child;
    return nullptr;
}

RECT LocationOf(IAccessible* object, LONG child) {
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, ChildId(child)), S_OK);
    return RECT{left, top, left + width, top + height};
}

// Where the control is on the screen, in device pixels.
RECT ScreenBounds(const tk::TControl& control) {
    const tk::win32::FormWindow& window = tk::WindowOf(*control.Form());
    RECT bounds = window.Scale(tk::ToRECT(control.BoundsRect()));
    POINT origin{0, 0};
    ClientToScreen(window.Handle(), &origin);
    OffsetRect(&bounds, origin.x, origin.y);
    return bounds;
}

// The name changes (or other events) announced while it is installed, as a screen reader hears
// them.
class NameChanges {
public:
    explicit NameChanges(DWORD event = EVENT_OBJECT_NAMECHANGE) {
        Heard().clear();
        hook_ = SetWinEventHook(event, event, nullptr, &Listen, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
    }
    NameChanges(const NameChanges&) = delete;
    NameChanges& operator=(const NameChanges&) = delete;
    ~NameChanges() {
        if (hook_ != nullptr)
            UnhookWinEvent(hook_);
    }
    bool Installed() const { return hook_ != nullptr; }

    struct Event {
        HWND window;
        LONG object;
        LONG child;
        bool operator==(const Event&) const = default;
    };
    static std::vector<Event>& Heard() {
        static std::vector<Event> heard;
        return heard;
    }

private:
    static void CALLBACK Listen(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                DWORD) {
        Heard().push_back(Event{window, object, child});
    }
    HWINEVENTHOOK hook_ = nullptr;
};

// ---- the bench and the dialog -----------------------------------------------------------------

class NativeAccessibility : public FakeClockTest {};

TEST_F(NativeAccessibility, TheBenchsPaintedPartsAreChildrenWithNamesRolesAndPlaces) {
    Main::Form1->Show();
    drive::ProcessEvents();
    Com<IAccessible> bench = ClientObject(FormWindowOf(*Main::Form1));
    ASSERT_NE(bench.Get(), nullptr);
    const std::vector<Child> children = ReadChildren(bench.Get());

    // The painted parts, in the order they are painted; the buttons and the log after them.
    struct Part {
        const tk::TGraphicControl* control;
        const wchar_t* name;
        LONG role;
    };
    const std::vector<Part> parts = {
        {Main::Form1->Bevel1, L"Trubica", ROLE_SYSTEM_GRAPHIC},
        {Main::Form1->Label1, L"Viskozita", ROLE_SYSTEM_STATICTEXT},
        {Main::Form1->Shape3, L"Guľôčka", ROLE_SYSTEM_GRAPHIC},
        {Main::Form1->Label2, L"0.00", ROLE_SYSTEM_STATICTEXT},
        {Main::Form1->Label3, L"s", ROLE_SYSTEM_STATICTEXT},
    };
    for (const Part& part : parts) {
        const Child* child = Named(children, part.name);
        ASSERT_NE(child, nullptr) << tk::win32::Narrow(part.name);
        EXPECT_EQ(child->role, part.role) << tk::win32::Narrow(part.name);
        const RECT at = LocationOf(bench.Get(), child->id);
        const RECT expected = ScreenBounds(*part.control);
        EXPECT_TRUE(EqualRect(&at, &expected)) << tk::win32::Narrow(part.name);
    }
    // Every painted control by its number, then every child window as its own object.
    const auto painted = Main::Form1->GraphicControls().size();
    std::vector<HWND> windows;
    for (HWND w = GetWindow(FormWindowOf(*Main::Form1), GW_CHILD); w != nullptr;
         w = GetWindow(w, GW_HWNDNEXT))
        windows.push_back(w);
    ASSERT_EQ(children.size(), painted + windows.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i < painted) {
            EXPECT_EQ(children[i].id, static_cast<LONG>(i) + 1);
        } else {
            EXPECT_EQ(children[i].id, 0);
            EXPECT_EQ(children[i].window, windows[i - painted]);
        }
    }

    // The form itself stays the system's client area.
    EXPECT_EQ(RoleOf(bench.Get(), CHILDID_SELF), ROLE_SYSTEM_CLIENT);
    // A point on the heading hits the heading; a point on a button, the button's window.
    const RECT heading = ScreenBounds(*Main::Form1->Label1);
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(bench->accHitTest(heading.left + 2, heading.top + 2, &hit), S_OK);
    ASSERT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(NameOf(bench.Get(), hit.lVal), L"Viskozita");
    const RECT start = ScreenBounds(*Main::Form1->Button1);
    ASSERT_EQ(bench->accHitTest(start.left + 2, start.top + 2, &hit), S_OK);
    ASSERT_EQ(hit.vt, VT_DISPATCH);
    Com<IAccessible> button;
    ASSERT_EQ(hit.pdispVal->QueryInterface(__uuidof(IAccessible), button.OutVoid()), S_OK);
    VariantClear(&hit);
    HWND buttonWindow = nullptr;
    ASSERT_EQ(WindowFromAccessibleObject(button.Get(), &buttonWindow), S_OK);
    EXPECT_EQ(buttonWindow, Main::Form1->Button1->Handle()->window);
    // Off the client area, nothing of the form's.
    const RECT frame = ScreenBounds(*Main::Form1->Label1);
    EXPECT_EQ(bench->accHitTest(frame.left, frame.top - 40, &hit), S_FALSE);
    EXPECT_EQ(hit.vt, VT_EMPTY);
}

TEST_F(NativeAccessibility, TheStopwatchsDisplayIsReadAsTheTimeItShowsAndAnnouncedWhenItChanges) {
    Main::Form1->Show();
    drive::ProcessEvents();
    Com<IAccessible> bench = ClientObject(FormWindowOf(*Main::Form1));
    ASSERT_NE(bench.Get(), nullptr);
    const Child* display = nullptr;
    const std::vector<Child> before = ReadChildren(bench.Get());
    display = Named(before, L"0.00");
    ASSERT_NE(display, nullptr);
    const LONG displayId = display->id;

    NameChanges changes;
    ASSERT_TRUE(changes.Installed());
    Main::Form1->Button3->Click();
    now += 22'600;
    Main::Form1->Button3->Click();
    ASSERT_EQ(Main::Form1->Label2->Caption(), "22.60");
    drive::ProcessEvents(); // an out-of-context listener hears through the message queue

    // Read anew, as after the announcement, and through the object already held.
    EXPECT_EQ(NameOf(bench.Get(), displayId), L"22.60");
    const std::vector<Child> after = ReadChildren(bench.Get());
    ASSERT_NE(Named(after, L"22.60"), nullptr);
    EXPECT_EQ(Named(after, L"22.60")->id, displayId);
    EXPECT_EQ(Named(after, L"0.00"), nullptr);

    const NameChanges::Event expected{FormWindowOf(*Main::Form1), OBJID_CLIENT, displayId};
    EXPECT_EQ(std::count(NameChanges::Heard().begin(), NameChanges::Heard().end(), expected), 1);
    // What a screen reader makes of the event: the object and child it names.
    Com<IAccessible> source;
    VARIANT child;
    VariantInit(&child);
    ASSERT_EQ(AccessibleObjectFromEvent(expected.window, static_cast<DWORD>(expected.object),
                                        static_cast<DWORD>(expected.child), source.Out(), &child),
              S_OK);
    ASSERT_EQ(child.vt, VT_I4);
    EXPECT_EQ(NameOf(source.Get(), child.lVal), L"22.60");
}

// The step buttons of every number field of the dialog.
std::vector<HWND> StepButtons(const tk::TForm& form) {
    std::vector<HWND> buttons;
    for (HWND w = GetWindow(FormWindowOf(form), GW_CHILD); w != nullptr;
         w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        if (std::wstring(name) == L"KalvornStepButton")
            buttons.push_back(w);
    }
    return buttons;
}

TEST_F(NativeAccessibility, StepButtonsArePushButtonsWithTheirNames) {
    const std::vector<HWND> buttons = StepButtons(*Data::Form2);
    ASSERT_EQ(buttons.size(), 10u); // five number fields, two each
    for (HWND button : buttons) {
        Com<IAccessible> object = ClientObject(button);
        ASSERT_NE(object.Get(), nullptr);
        EXPECT_EQ(RoleOf(object.Get(), CHILDID_SELF), ROLE_SYSTEM_PUSHBUTTON);
        const std::wstring name = NameOf(object.Get(), CHILDID_SELF);
        EXPECT_TRUE(name == tk::win32::Wide(tk::StepUpName) ||
                    name == tk::win32::Wide(tk::StepDownName))
            << tk::win32::Narrow(name);
    }
}

// ---- the object's life
// ---------------------------------------------------------------------------

class AccessibleLife : public ::testing::Test {};

// A painted control whose name cannot be had.
class Unnamable : public tk::TGraphicControl {
public:
    explicit Unnamable(tk::TForm* form) : tk::TGraphicControl(form) {}
    void Paint(tk::TPaintContext&) const override {}
    std::string AccessibleName() const override { throw std::runtime_error("no name"); }
};

TEST_F(AccessibleLife, TheObjectOutlivesItsFormAndThenAnswersThatItIsNotConnected) {
    auto form = std::make_unique<tk::TForm>();
    auto* label = new tk::TLabel(form.get());
    label->SetCaption("Hustota");
    Com<IAccessible> object = ClientObject(FormWindowOf(*form));
    ASSERT_NE(object.Get(), nullptr);
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(NameOf(object.Get(), 1), L"Hustota");

    form.reset(); // the window, then the label
    EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(ChildId(1), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(object->get_accName(ChildId(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(name, nullptr);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(ChildId(1), &role), CO_E_OBJNOTCONNECTED);
    LONG left = 0;
    EXPECT_EQ(object->accLocation(&left, &left, &left, &left, ChildId(1)), CO_E_OBJNOTCONNECTED);
}

TEST_F(AccessibleLife, WhatAControlThrowsEndsAsAnErrorOfTheCall) {
    tk::TForm form;
    new Unnamable(&form);
    auto* label = new tk::TLabel(&form);
    label->SetCaption("Dráha");
    Com<IAccessible> object = ClientObject(FormWindowOf(form));
    ASSERT_NE(object.Get(), nullptr);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(ChildId(1), &name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(NameOf(object.Get(), 2), L"Dráha");
    // Children out of range are refused, not guessed.
    EXPECT_EQ(object->get_accName(ChildId(3), &name), E_INVALIDARG);
    EXPECT_EQ(object->get_accName(ChildId(-5), &name), E_INVALIDARG);
}

// A control deleted before its form leaves the tree, and the screen readers are told that the
// parts after it moved up; a control made afterwards joins the tree.
TEST_F(AccessibleLife, AControlDeletedBeforeItsFormLeavesTheTreeAndANewOneJoinsIt) {
    tk::TForm form;
    auto* first = new tk::TLabel(&form);
    first->SetCaption("Dráha");
    auto* second = new tk::TLabel(&form);
    second->SetCaption("Hustota");
    Com<IAccessible> object = ClientObject(FormWindowOf(form));
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(NameOf(object.Get(), 1), L"Dráha");
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    const LONG windows = count - 2;
    {
        const NameChanges reorders(EVENT_OBJECT_REORDER);
        ASSERT_TRUE(reorders.Installed());
        delete first;
        drive::ProcessEvents(); // an out-of-context listener hears through the message queue
        const NameChanges::Event expected{FormWindowOf(form), OBJID_CLIENT, CHILDID_SELF};
        EXPECT_EQ(std::count(NameChanges::Heard().begin(), NameChanges::Heard().end(), expected),
                  1);
    }
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, windows + 1);
    EXPECT_EQ(NameOf(object.Get(), 1), L"Hustota");
    auto* third = new tk::TLabel(&form);
    third->SetCaption("Priemer");
    EXPECT_EQ(NameOf(object.Get(), 1), L"Hustota");
    EXPECT_EQ(NameOf(object.Get(), 2), L"Priemer");
}

// ---- text at another dpi
// ---------------------------------------------------------------------------

// The width and height that the caption takes when painted in the font at dpi, in device pixels.
SIZE PaintedExtent(const tk::TFont& font, const std::string& text, UINT dpi) {
    HDC screen = GetDC(nullptr);
    const tk::win32::UniqueFont made = tk::win32::CreateLayoutFont(font, dpi);
    const SIZE size = tk::win32::TextExtent(screen, made.Get(), tk::win32::Wide(text));
    ReleaseDC(nullptr, screen);
    return size;
}

// WM_DPICHANGED as Windows sends it when the window goes to a monitor of that dpi, with the
// window's new frame where it is now.
void MoveToDpi(const tk::TForm& form, UINT dpi, SIZE frame) {
    HWND window = FormWindowOf(form);
    RECT now{};
    GetWindowRect(window, &now);
    RECT suggested{now.left, now.top, now.left + frame.cx, now.top + frame.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

struct DpiCase {
    const char* name;
    UINT dpi;
};

void PrintTo(const DpiCase& row, std::ostream* out) {
    *out << row.name;
}

class TextAtDpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(TextAtDpi, LabelsAreMeasuredAgainAndTheirCaptionsFit) {
    const UINT dpi = GetParam().dpi;
    tk::TForm form;
    form.SetClientSize(275, 228);
    const struct {
        tk::TFont font;
        const char* caption;
        int left;
    } rows[] = {
        {tk::TFont{"Courier New", 27, true, tk::clWindowText}, "Viskozita", 48},
        {tk::TFont{"MS Sans Serif", 32, false, tk::clWindowText}, "22.60", 8},
        {tk::TFont{"Arial", 13, true, tk::clWindowText}, "Hustota kvapaliny [kg/m3]: ", 7},
    };
    std::vector<tk::TLabel*> labels;
    for (const auto& row : rows) {
        auto* label = new tk::TLabel(&form);
        label->SetFont(row.font);
        label->SetBounds(row.left, 10, 0, 0);
        label->SetCaption(row.caption);
        labels.push_back(label);
    }
    const UINT before = tk::WindowOf(form).Dpi();
    ASSERT_NE(before, dpi) << "the test moves the window to another dpi than Wine's own";

    SIZE frame{};
    SendMessageW(FormWindowOf(form), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&frame));
    MoveToDpi(form, dpi, frame);
    ASSERT_EQ(tk::WindowOf(form).Dpi(), dpi);

    for (std::size_t i = 0; i < labels.size(); ++i) {
        const tk::TLabel& label = *labels[i];
        const SIZE painted = PaintedExtent(rows[i].font, rows[i].caption, dpi);
        // The bounds, scaled to the new dpi, hold the caption as it is painted there...
        const int deviceWidth = tk::win32::ScaleToDpi(label.Left() + label.Width(), dpi) -
                                tk::win32::ScaleToDpi(label.Left(), dpi);
        const int deviceHeight = tk::win32::ScaleToDpi(label.Top() + label.Height(), dpi) -
                                 tk::win32::ScaleToDpi(label.Top(), dpi);
        EXPECT_GE(deviceWidth, painted.cx) << rows[i].caption;
        EXPECT_GE(deviceHeight, painted.cy) << rows[i].caption;
        // ... and are the layout size of the text measured there.
        const SIZE layout = tk::win32::LayoutExtent(painted, dpi);
        EXPECT_EQ(label.Width(), layout.cx) << rows[i].caption;
        EXPECT_EQ(label.Height(), layout.cy) << rows[i].caption;
    }
    // Back at the first dpi, the first measure again.
    const SIZE back = PaintedExtent(rows[0].font, rows[0].caption, before);
    SendMessageW(FormWindowOf(form), WM_GETDPISCALEDSIZE, before, reinterpret_cast<LPARAM>(&frame));
    MoveToDpi(form, before, frame);
    EXPECT_EQ(labels[0]->Width(), tk::win32::LayoutExtent(back, before).cx);
}

INSTANTIATE_TEST_SUITE_P(Dpis, TextAtDpi,
                         ::testing::Values(DpiCase{"OneAndAHalf", 144}, DpiCase{"Double", 192},
                                           DpiCase{"OneAndAQuarter", 120}),
                         [](const ::testing::TestParamInfo<DpiCase>& row) {
                             return std::string(row.param.name);
                         });

// The frame a window of this style needs around a client area of that size at dpi, by the system's
// own measure.
SIZE FrameAround(HWND window, SIZE client, UINT dpi) {
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             dpi);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

TEST(WindowAtDpi, AFormSizedByItsClientAreaAsksToKeepThatAreaAtANewDpi) {
    tk::TForm dialog;
    dialog.SetBorderStyle(tk::TBorderStyle::bsDialog);
    dialog.SetClientSize(275, 228);
    HWND window = FormWindowOf(dialog);
    // 275 x 228 layout pixels are 412.5 x 342 device pixels at 144 dpi, rounded as the layout is.
    const struct {
        UINT dpi;
        SIZE client;
    } rows[] = {{144, {413, 342}}, {192, {550, 456}}, {120, {344, 285}}};
    for (const auto& row : rows) {
        SIZE size{1, 1};
        EXPECT_EQ(
            SendMessageW(window, WM_GETDPISCALEDSIZE, row.dpi, reinterpret_cast<LPARAM>(&size)),
            TRUE)
            << row.dpi;
        const SIZE expected = FrameAround(window, row.client, row.dpi);
        EXPECT_EQ(size.cx, expected.cx) << row.dpi;
        EXPECT_EQ(size.cy, expected.cy) << row.dpi;
    }

    // A form sized by its outer size leaves the system to scale it.
    tk::TForm bench;
    bench.SetOuterSize(270, 600);
    SIZE size{270, 600};
    EXPECT_EQ(SendMessageW(FormWindowOf(bench), WM_GETDPISCALEDSIZE, 144,
                           reinterpret_cast<LPARAM>(&size)),
              FALSE);
}

} // namespace
