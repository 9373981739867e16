#pragma once
// Screen readers on Windows (Active Accessibility). A form paints its labels, bevels and shapes
// itself: no window stands for them, and the system's object for the form's client area knows
// only the child windows. So the form answers WM_GETOBJECT with an object of its own: the client
// area as the system gives it, whose children are the painted parts (numbered 1, 2, ... in the
// order they are painted, each with its name, the role of static text or of a graphic, its place
// on the screen and its state) and after them the child windows, each as the system's object of
// that window. A screen reader may hold the object as long as it likes, in its own process; once
// the form is gone the object answers CO_E_OBJNOTCONNECTED.
//
// A number field's step buttons are windows of a class of ours, which the system takes for a bare
// client area: they answer as push buttons.
//
// Every method a client calls returns an HRESULT; nothing thrown gets back to the caller.

#include <windows.h>

#include <memory>
#include <string>

namespace tk::win32 {

// One painted part as a screen reader meets it.
struct AccessiblePart {
    std::wstring name;
    bool text = false; // read out as text; otherwise a picture with a name
    RECT bounds{};     // device pixels in the form's client area
};

// What the form's accessible object asks of the form, for as long as the form is there.
class AccessibleParts {
public:
    virtual ~AccessibleParts() = default;
    // The parts are numbered from 0 in the order they are painted; when one goes, those after it
    // move up (the form announces it, Reordered).
    virtual long PartCount() const = 0;
    // False when there is no part with this number.
    virtual bool Part(long index, AccessiblePart& part) const = 0;
};

// Answers WM_GETOBJECT for a form's client area with the parts that the form gives.
class FormAccessibility {
public:
    FormAccessibility(HWND window, const AccessibleParts& parts);
    FormAccessibility(const FormAccessibility&) = delete;
    FormAccessibility& operator=(const FormAccessibility&) = delete;
    // The objects handed out so far stay with their holders, no longer connected to the form.
    ~FormAccessibility();

    // WM_GETOBJECT: the client area's object, or 0 for the system to answer (any other object,
    // or no object could be made).
    LRESULT Answer(WPARAM flags, LPARAM objectId) const noexcept;
    // Tells the screen readers that listen that the part's name changed.
    void NameChanged(long index) const;
    // Tells them that the parts changed: one went, and the numbers after it moved up.
    void Reordered() const;

    // What the objects handed out share with the form.
    struct Link;

private:
    std::shared_ptr<Link> link_;
};

// WM_GETOBJECT for a window that acts as a push button: its client area as the system gives it,
// with the role of a push button; 0 for any other object.
LRESULT AnswerAsPushButton(HWND window, WPARAM flags, LPARAM objectId) noexcept;

// The child id of the painted part with this number (EVENT_OBJECT_NAMECHANGE, get_accName).
inline long PartChildId(long index) {
    return index + 1;
}

// COM on the calling thread, the GUI thread, for the program's life: the annotation service and
// the objects handed to screen readers need it. A thread already in COM serves as well.
void JoinCom();

} // namespace tk::win32
