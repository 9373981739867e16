/*
 * Answers WM_GETOBJECT for forms and step buttons with COM objects that accessibility clients,
 * such as screen readers, can question. Answer and AnswerAsPushButton go through HandOver, which
 * wraps the system's standard client object in one of ours and passes it to the client. A form
 * numbers its painted parts from 1 and its child windows after them; Resolve reads such an id and
 * ForChild sends the question to the system's object, the child window's own object or the painted
 * part. Clients may keep an object longer than the form lives, so form and objects share a Link,
 * which the form's destructor cuts; from then on the form's objects report that they are
 * disconnected.
 */
#include "Accessible.h"
#include "ScreenReaderLibraries.h"

#include <objbase.h>
#include <oleacc.h>

#include <new>
#include <utility>
#include <vector>

namespace tk::win32 {

namespace {

// The body of a method a client calls: what it throws becomes an error code for the caller, which
// may be another process.
template <class Fn> HRESULT Answering(Fn&& fn) noexcept {
    try {
        return std::forward<Fn>(fn)();
    } catch (const std::bad_alloc&) {
        // Out of memory keeps its own code; this handler has to stand before the general one,
        // which would turn it into E_FAIL.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Wraps a plain number for a client: child ids, but also roles and state bits, which travel in the
// same VT_I4 form. Such a variant owns nothing, so it can be copied and dropped without
// VariantClear.
VARIANT ChildIdVariant(LONG id) {
    VARIANT v;
    onDemand::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// OBJID_CLIENT is -4. In a 64-bit LPARAM it may arrive as 0x00000000FFFFFFFC or as
// 0xFFFFFFFFFFFFFFFC; cutting it to 32 bits first makes both compare equal.
bool IsClientObject(LPARAM objectId) {
    // The object id is a DWORD, which the sender may widen either way.
    return static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT;
}

// COM's interfaces have no virtual destructor: an object is deleted by its own Release, never
// through an interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The system's object for a window's client area, answering for itself: the base of ours, which
// change what the system cannot know. The object is an apartment's (the GUI thread's); other
// processes reach it through COM's marshalling.
class ClientObject : public IAccessible, public IOleWindow {
public:
    // Takes over the reference to the system's object.
    ClientObject(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}
    // A copy would hold the same standard_ without a reference of its own, and the two destructors
    // would release it twice.
    ClientObject(const ClientObject&) = delete;
    ClientObject& operator=(const ClientObject&) = delete;
    // Virtual because Release deletes through this base class: a FormObject must also drop its
    // share of the Link.
    virtual ~ClientObject() { standard_->Release(); }

    // ---- IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        // Both bases derive from IUnknown, so the cast has to name one. IUnknown is answered
        // through IAccessible each time, because COM compares IUnknown pointers to tell whether
        // two interfaces belong to one object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible))
            *object = static_cast<IAccessible*>(this);
        else if (iid == __uuidof(IOleWindow))
            *object = static_cast<IOleWindow*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries its own reference, which the client gives back with
        // Release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local, since references_ is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // ---- IOleWindow: the window the object stands for, which is how clients find it.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        // Asks the virtual Window(), not window_, so that a form's object gives E_FAIL and a null
        // handle once its form is gone.
        if (window == nullptr)
            return E_POINTER;
        *window = Window();
        return *window != nullptr ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // ---- IDispatch: no type information; clients call the methods below directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // ---- IAccessible: the system's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        // This and the forwards below pass child ids on unchanged, in the system's own numbering.
        // A derived class that numbers the children itself has to override each method that takes
        // or returns an id, as FormObject does.
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

protected:
    // The handle that GetWindow reports. FormObject overrides it to read the Link, which is
    // cleared with the form, while window_ keeps its first value.
    virtual HWND Window() const { return window_; }

    HWND window_;
    // Owned: one reference, taken over in the constructor and released in the destructor. HandOver
    // makes sure it is not null, so the methods use it unchecked.
    IAccessible* standard_;

private:
    // Starts at 1 for the creator; HandOver gives that reference up once the client has had the
    // chance to take its own.
    LONG references_ = 1;
};

#pragma GCC diagnostic pop

// Hands a new object to the client that sent WM_GETOBJECT; 0 when it cannot.
template <class Object, class... Args>
LRESULT HandOver(HWND window, WPARAM flags, Args&&... args) noexcept {
    try {
        // COM must be running on this thread before the accessibility objects are created and
        // marshalled to the client.
        JoinCom();
        IAccessible* standard = nullptr;
        if (FAILED(onDemand::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&standard))) ||
            standard == nullptr)
            return 0;
        // A failed allocation gives null here instead of an exception, because until the
        // constructor has run the reference to standard still belongs to this function and must be
        // released by hand.
        auto* object = new (std::nothrow) Object(window, standard, std::forward<Args>(args)...);
        if (object == nullptr) {
            standard->Release();
            return 0;
        }
        // On success the result is an opaque positive value that stands for the object in the
        // reply to WM_GETOBJECT; flags is the message's WPARAM, passed on as it came.
        const LRESULT result = onDemand::LresultFromObject(__uuidof(IAccessible), flags,
                                                           static_cast<IAccessible*>(object));
        object->Release(); // the client holds its own reference, or none
        // An error code must not reach the client as if it were an object, so whatever is not
        // positive becomes 0.
        return result > 0 ? result : 0;
    } catch (...) {
        return 0;
    }
}

// ---- step buttons ----------------------------------------------------------------------------

class PushButtonObject final : public ClientObject {
public:
    using ClientObject::ClientObject;

    // The one answer that differs from the system's: the window itself is reported as a push
    // button. Everything else, from the name to the location, comes from the standard object.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr)
            return E_POINTER;
        // Only CHILDID_SELF means the button. Other ids, and variants that hold no number, are
        // left to the system to answer or refuse.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return standard_->get_accRole(child, role);
        *role = ChildIdVariant(ROLE_SYSTEM_PUSHBUTTON);
        return S_OK;
    }
};

} // namespace

// ---- forms -------------------------------------------------------------------------------------

// What the objects handed out know of their form: cut when the form goes.
struct FormAccessibility::Link {
    // Cleared together with parts when the form's FormAccessibility is destroyed.
    HWND window = nullptr;
    // Borrowed from the form, not owned. Null marks the link as cut, which Connected() tests
    // before the parts are used.
    const AccessibleParts* parts = nullptr;
};

namespace {

// The form's client area: its painted parts, then its child windows, as children.
class FormObject final : public ClientObject {
public:
    // The object takes a share of the Link, not a pointer to the form, so the Link outlives the
    // form for as long as a client holds the object.
    FormObject(HWND window, IAccessible* standard, std::shared_ptr<FormAccessibility::Link> link)
        : ClientObject(window, standard), link_(std::move(link)) {}

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return Answering([&] { return Connected() ? standard_->get_accParent(parent) : Gone(); });
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return Answering([&]() -> HRESULT {
            if (count == nullptr)
                return E_POINTER;
            if (!Connected())
                return Gone();
            *count = Parts() + static_cast<LONG>(ChildWindows().size());
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return Answering([&]() -> HRESULT {
            if (object == nullptr)
                return E_POINTER;
            *object = nullptr;
            if (!Connected())
                return Gone();
            // Resolve calls Parts(), which follows link_->parts, so the Connected() test has to
            // come first.
            const Child target = Resolve(child);
            if (target.kind == Child::Part)
                return S_FALSE; // a simple element: its parent answers for it
            if (target.kind == Child::Window)
                return onDemand::AccessibleObjectFromWindow(
                    target.window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                    reinterpret_cast<void**>(object));
            // Reached for an id that names no child and also for CHILDID_SELF, as the form is not
            // its own child.
            return E_INVALIDARG;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Answering([&]() -> HRESULT {
            if (name == nullptr)
                return E_POINTER;
            *name = nullptr;
            // The first function serves the form itself and the child windows, the second a
            // painted part. ForChild also checks the connection, so there is no separate test
            // here.
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return self->get_accName(id, name); },
                [&](const AccessiblePart& part) -> HRESULT {
                    // S_FALSE with a null string tells the client that the part has no name, which
                    // is different from a failure.
                    if (part.name.empty())
                        return S_FALSE;
                    *name = onDemand::SysAllocStringLen(part.name.data(),
                                                        static_cast<UINT>(part.name.size()));
                    // SysAllocStringLen returns null when memory runs out. On success the string
                    // belongs to the client, which frees it.
                    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
                });
        });
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return NothingForParts(child, value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return NothingForParts(child, description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return NothingForParts(child, help, &IAccessible::get_accHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return NothingForParts(child, shortcut, &IAccessible::get_accKeyboardShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return NothingForParts(child, action, &IAccessible::get_accDefaultAction);
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return Answering([&]() -> HRESULT {
            // Two results have to be checked and preset, so this cannot go through
            // NothingForParts. A painted part has no help: null, -1 and S_FALSE.
            if (file == nullptr || topic == nullptr)
                return E_POINTER;
            *file = nullptr;
            *topic = -1;
            return ForChild(
                child,
                [&](IAccessible* self, VARIANT id) {
                    return self->get_accHelpTopic(file, id, topic);
                },
                [&](const AccessiblePart&) -> HRESULT { return S_FALSE; });
        });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Answering([&]() -> HRESULT {
            if (role == nullptr)
                return E_POINTER;
            // Empties the variant first, so that a failure further down leaves the client VT_EMPTY
            // and not stray memory.
            onDemand::VariantInit(role);
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return self->get_accRole(id, role); },
                [&](const AccessiblePart& part) -> HRESULT {
                    *role =
                        ChildIdVariant(part.text ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_GRAPHIC);
                    return S_OK;
                });
        });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Answering([&]() -> HRESULT {
            if (state == nullptr)
                return E_POINTER;
            onDemand::VariantInit(state);
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return self->get_accState(id, state); },
                [&](const AccessiblePart& part) -> HRESULT {
                    // Text is marked read-only; a graphic starts with no state bits.
                    LONG bits = part.text ? STATE_SYSTEM_READONLY : 0;
                    RECT client{};
                    RECT overlap{};
                    GetClientRect(link_->window, &client);
                    // A part is invisible with its window, and otherwise off screen when it shares
                    // no pixel with the client area. In a client area 400 wide, a part from x =
                    // 400 to 420 only touches the edge, so it counts as off screen; so does a part
                    // with empty bounds.
                    if (IsWindowVisible(link_->window) == FALSE)
                        bits |= STATE_SYSTEM_INVISIBLE;
                    else if (IntersectRect(&overlap, &client, &part.bounds) == FALSE)
                        bits |= STATE_SYSTEM_OFFSCREEN; // a ball or a mark row pushed out
                    *state = ChildIdVariant(bits);
                    return S_OK;
                });
        });
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return Answering([&]() -> HRESULT {
            if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
                return E_POINTER;
            *left = *top = *width = *height = 0;
            return ForChild(
                child,
                [&](IAccessible* self, VARIANT id) {
                    return self->accLocation(left, top, width, height, id);
                },
                [&](const AccessiblePart& part) -> HRESULT {
                    // Bounds are in client pixels, but clients expect screen pixels. Only the
                    // corner needs converting: bounds of 10, 20, 110, 50 in a client area whose
                    // origin is at 200, 300 give left 210, top 320, width 100 and height 30.
                    POINT corner{part.bounds.left, part.bounds.top};
                    if (ClientToScreen(link_->window, &corner) == FALSE)
                        return E_FAIL;
                    *left = corner.x;
                    *top = corner.y;
                    *width = part.bounds.right - part.bounds.left;
                    *height = part.bounds.bottom - part.bounds.top;
                    return S_OK;
                });
        });
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return Answering([&]() -> HRESULT {
            if (child == nullptr)
                return E_POINTER;
            onDemand::VariantInit(child);
            if (!Connected())
                return Gone();
            // The painted parts never take the focus; a child window or the form itself may.
            HWND focus = GetFocus();
            // GetFocus sees the focus of the calling thread's windows alone and gives null when it
            // is elsewhere, in which case the search below ends in S_FALSE.
            if (focus == link_->window) {
                *child = ChildIdVariant(CHILDID_SELF);
                return S_OK;
            }
            const std::vector<HWND> windows = ChildWindows();
            // Focus on a window nested inside a child counts as that child's. With 3 painted parts
            // and the focus in the second window, i is 1 and the id is 3 + 1 + 1 = 5.
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (focus != nullptr &&
                    (focus == windows[i] || IsChild(windows[i], focus) != FALSE))
                    return ChildAt(Parts() + static_cast<LONG>(i) + 1, child);
            return S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return Answering([&]() -> HRESULT {
            if (children == nullptr)
                return E_POINTER;
            onDemand::VariantInit(children);
            return Connected() ? S_FALSE : Gone(); // nothing on a form is selected as a child
        });
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return Answering([&]() -> HRESULT {
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return self->accSelect(flags, id); },
                [&](const AccessiblePart&) -> HRESULT { return DISP_E_MEMBERNOTFOUND; });
        });
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Answering([&]() -> HRESULT {
            // A painted part has nothing to carry out, so the client is told that the member does
            // not exist for it.
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return self->accDoDefaultAction(id); },
                [&](const AccessiblePart&) -> HRESULT { return DISP_E_MEMBERNOTFOUND; });
        });
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return Answering([&]() -> HRESULT {
            if (end == nullptr)
                return E_POINTER;
            onDemand::VariantInit(end);
            if (!Connected())
                return Gone();
            const Child from = Resolve(start);
            const LONG count = Parts() + static_cast<LONG>(ChildWindows().size());
            if (from.kind == Child::Self) {
                // From the form itself only the first and last child are worked out here, as the
                // system does not know the painted parts. The other directions lead to the form's
                // neighbours, which the system finds.
                if (direction == NAVDIR_FIRSTCHILD)
                    return count > 0 ? ChildAt(1, end) : S_FALSE;
                if (direction == NAVDIR_LASTCHILD)
                    return count > 0 ? ChildAt(count, end) : S_FALSE;
                return standard_->accNavigate(direction, start, end);
            }
            if (from.kind == Child::None)
                return E_INVALIDARG;
            // Among the children in their order: the parts as painted, then the windows.
            LONG to = 0;
            // Only the order of the children is known here, so the directions by position, such as
            // left or up, yield S_FALSE.
            if (direction == NAVDIR_NEXT)
                to = from.id + 1;
            else if (direction == NAVDIR_PREVIOUS)
                to = from.id - 1;
            else
                return S_FALSE;
            // Stops at both ends. With 5 children, next from 5 gives 6 and is refused; previous
            // from 1 gives 0, which must be refused too, because 0 is CHILDID_SELF and would name
            // the form.
            return to >= 1 && to <= count ? ChildAt(to, end) : S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return Answering([&]() -> HRESULT {
            if (child == nullptr)
                return E_POINTER;
            onDemand::VariantInit(child);
            if (!Connected())
                return Gone();
            // The child windows lie above the painted parts, and the later parts above the earlier.
            POINT at{x, y};
            RECT client{};
            GetClientRect(link_->window, &client);
            if (ScreenToClient(link_->window, &at) == FALSE || PtInRect(&client, at) == FALSE)
                return S_FALSE; // not on the form's client area
            // Where no visible child window lies at the point, this returns the form's own window.
            // That matches nothing in the list below, and the search goes on to the painted parts.
            HWND hit = ChildWindowFromPointEx(link_->window, at, CWP_SKIPINVISIBLE);
            const std::vector<HWND> windows = ChildWindows();
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (windows[i] == hit)
                    return ChildAt(Parts() + static_cast<LONG>(i) + 1, child);
            // Runs from the last part down to the first, so that where parts overlap the one on
            // top is found first. A part that Part() does not deliver is passed over.
            for (LONG index = Parts() - 1; index >= 0; --index) {
                AccessiblePart part;
                // The id given here comes back through Resolve, which takes 1 off it to get the
                // index, so PartChildId has to agree with that.
                if (link_->parts->Part(index, part) && PtInRect(&part.bounds, at) != FALSE) {
                    *child = ChildIdVariant(PartChildId(index));
                    return S_OK;
                }
            }
            *child = ChildIdVariant(CHILDID_SELF);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

protected:
    HWND Window() const override { return link_->window; }

private:
    // What a client's id turned out to mean. The kind decides which of index and window holds a
    // value; id keeps the number as the client gave it.
    struct Child {
        enum Kind { None, Self, Part, Window } kind = None;
        LONG id = 0;
        long index = 0;        // Part
        HWND window = nullptr; // Window
    };

    // Two tests, because either may end first: the FormAccessibility, which clears parts, or the
    // window itself, whose handle then stops being valid.
    bool Connected() const { return link_->parts != nullptr && IsWindow(link_->window) != FALSE; }
    static HRESULT Gone() { return CO_E_OBJNOTCONNECTED; }

    // Needs a connected link, since parts is followed unchecked; callers test Connected() first.
    LONG Parts() const { return link_->parts->PartCount(); }

    // The child windows in the order the system lists them (z-order: the tab order here).
    std::vector<HWND> ChildWindows() const {
        // Read afresh for each question, so a window's id is its present place and shifts when
        // windows come, go or change order. Hidden windows are listed as well. The :: below is
        // needed, as the class's own GetWindow would hide the system's function.
        std::vector<HWND> windows;
        for (HWND child = ::GetWindow(link_->window, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT))
            windows.push_back(child);
        return windows;
    }

    // Turns a client's id into what it stands for; the link must be connected. With 3 parts and 2
    // windows, 0 is the form, 1 to 3 are the parts with index 0 to 2, and 4 and 5 are windows 0
    // and 1. An id of 6, a negative one or a variant that holds no number stays None.
    Child Resolve(const VARIANT& id) const {
        Child child;
        if (id.vt != VT_I4)
            return child;
        child.id = id.lVal;
        if (id.lVal == CHILDID_SELF) {
            child.kind = Child::Self;
            return child;
        }
        const LONG parts = Parts();
        if (id.lVal >= 1 && id.lVal <= parts) {
            child.kind = Child::Part;
            child.index = id.lVal - 1;
            return child;
        }
        const std::vector<HWND> windows = ChildWindows();
        // Windows are counted from 0 after the last part: with 3 parts, id 5 gives 5 - 3 - 1 = 1,
        // the second window. A negative id comes out below 0 and fails the next test.
        const LONG window = id.lVal - parts - 1;
        if (window >= 0 && window < static_cast<LONG>(windows.size())) {
            child.kind = Child::Window;
            child.window = windows[static_cast<std::size_t>(window)];
        }
        return child;
    }

    // The child with this id as a client expects it: a part by its id, a window as its object.
    HRESULT ChildAt(LONG id, VARIANT* child) const {
        const Child target = Resolve(ChildIdVariant(id));
        // Parts have no object of their own, so the bare number goes back; the client then asks
        // the form about it.
        if (target.kind != Child::Window) {
            *child = ChildIdVariant(id);
            return S_OK;
        }
        IDispatch* object = nullptr;
        const HRESULT got = onDemand::AccessibleObjectFromWindow(
            target.window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
            reinterpret_cast<void**>(&object));
        if (FAILED(got))
            return got;
        // Filled in only after success, so a failure leaves the variant as the caller prepared it.
        // The client takes over the reference to the object.
        child->vt = VT_DISPATCH;
        child->pdispVal = object;
        return S_OK;
    }

    // Runs the question for the child: the form itself as the system answers it, a child window
    // as its own object answers for itself, a painted part here.
    template <class System, class Painted>
    HRESULT ForChild(const VARIANT& id, System&& system, Painted&& painted) const {
        // Stands before Resolve, which would otherwise follow a null parts pointer after the form
        // has gone.
        if (!Connected())
            return Gone();
        const Child target = Resolve(id);
        switch (target.kind) {
        case Child::None:
            return E_INVALIDARG;
        case Child::Self:
            return system(standard_, id);
        case Child::Window: {
            IAccessible* object = nullptr;
            const HRESULT got = onDemand::AccessibleObjectFromWindow(
                target.window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IAccessible),
                reinterpret_cast<void**>(&object));
            // Success without an object is turned into a failure, as the call below needs one.
            if (FAILED(got) || object == nullptr)
                return FAILED(got) ? got : E_FAIL;
            // The id changes with the object: what is child 4 to the form is CHILDID_SELF to the
            // window's own object. Passing 4 on would ask for a child of that window.
            const HRESULT answer = system(object, ChildIdVariant(CHILDID_SELF));
            object->Release();
            return answer;
        }
        case Child::Part: {
            AccessiblePart part;
            if (!link_->parts->Part(target.index, part))
                return E_FAIL; // the part is gone; its number stays unused
            return painted(part);
        }
        }
        // Each kind returns inside the switch; this gives the function a value on every path.
        return E_INVALIDARG;
    }

    // A text the painted parts do not have.
    using TextQuestion = decltype(&IAccessible::get_accValue);
    // The shared body of the questions whose only result is one string. ask names the IAccessible
    // method, called on the system's object for the form or on a child window's own; a painted
    // part yields null and S_FALSE.
    HRESULT NothingForParts(const VARIANT& child, BSTR* text, TextQuestion ask) {
        return Answering([&]() -> HRESULT {
            if (text == nullptr)
                return E_POINTER;
            *text = nullptr;
            return ForChild(
                child, [&](IAccessible* self, VARIANT id) { return (self->*ask)(id, text); },
                [&](const AccessiblePart&) -> HRESULT { return S_FALSE; });
        });
    }

    std::shared_ptr<FormAccessibility::Link> link_;
};

} // namespace

// Keeps the address of parts, so parts has to outlive this object.
FormAccessibility::FormAccessibility(HWND window, const AccessibleParts& parts)
    : link_(std::make_shared<Link>(Link{window, &parts})) {}

FormAccessibility::~FormAccessibility() {
    // Objects still held by clients see the null through their share of the Link and answer Gone()
    // instead of reaching into the destroyed form.
    link_->parts = nullptr;
    link_->window = nullptr;
}

LRESULT FormAccessibility::Answer(WPARAM flags, LPARAM objectId) const noexcept {
    // 0 means that no object is given: the message asked for something other than the client area.
    if (!IsClientObject(objectId) || link_->window == nullptr)
        return 0;
    // Each request gets a new object, and all objects of one form share the same Link.
    return HandOver<FormObject>(link_->window, flags, link_);
}

void FormAccessibility::NameChanged(long index) const {
    // The id must be the one clients use to ask for the part, because they answer this event by
    // calling get_accName with it.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, link_->window, OBJID_CLIENT, PartChildId(index));
}

void FormAccessibility::Reordered() const {
    // Ids are places in a list, so after a change of order an id a client remembers may name
    // another child. The event is raised for the form as a whole, which tells clients to read the
    // children again.
    NotifyWinEvent(EVENT_OBJECT_REORDER, link_->window, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT AnswerAsPushButton(HWND window, WPARAM flags, LPARAM objectId) noexcept {
    if (!IsClientObject(objectId))
        return 0;
    // No Link is needed here: the role is fixed, and the remaining answers come from the system's
    // object.
    return HandOver<PushButtonObject>(window, flags);
}

void JoinCom() {
    // Being static, this runs at the first call only and joins the calling thread to COM; later
    // calls do nothing, on whatever thread. The first call therefore has to come from the GUI
    // thread, to whose apartment the objects belong.
    static const HRESULT com = onDemand::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    static_cast<void>(com); // a thread already in COM, in whatever apartment, serves as well
}

} // namespace tk::win32
