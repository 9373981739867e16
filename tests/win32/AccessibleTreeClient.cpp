// Reads the bench's client area as a screen reader does, from a process of its own: finds the
// top-level window of class "KalvornForm" titled "Kalvorn", asks for its client area's object
// through Active Accessibility and prints one line a child, tab-separated:
//   CHILD  ROLE  ROLE TEXT  NAME  VALUE
// CHILD is the child id of a child the object answers for itself, or "window 0x..." for a child
// with an object of its own (whose own role, name and value are printed); a missing name or value
// is an empty field, and tabs and line ends inside a text are printed as spaces. A question that
// a child's object does not answer shows in its field as "(QUESTION failed with 0x...)": a screen
// reader goes on past it as well.
// Exit status 0 once the whole list is printed, with a count of the unanswered questions on the
// error output when there are any; otherwise 1, with what failed on the error output.

#include <windows.h>

#include <objbase.h>
#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// A COM reference, released at the end of its scope.
template <class Interface> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (object_ != nullptr)
            object_->Release();
    }
    Interface* operator->() const { return object_; }
    Interface* Get() const { return object_; }
    void** OutVoid() { return reinterpret_cast<void**>(&object_); }

private:
    Interface* object_ = nullptr;
};

// COM on this thread for the program's run; every reference is released before it ends.
class ComApartment {
public:
    ComApartment() : joined_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(joined_))
            CoUninitialize();
    }
    HRESULT Joined() const { return joined_; }

private:
    HRESULT joined_;
};

// The VARIANTs AccessibleChildren fills, cleared at the end of their scope.
class Variants {
public:
    explicit Variants(std::size_t count) : items_(count) {
        for (VARIANT& item : items_)
            VariantInit(&item);
    }
    Variants(const Variants&) = delete;
    Variants& operator=(const Variants&) = delete;
    ~Variants() {
        for (VARIANT& item : items_)
            VariantClear(&item);
    }
    VARIANT* Data() { return items_.data(); }
    VARIANT& operator[](std::size_t i) { return items_[i]; }

private:
    std::vector<VARIANT> items_;
};

struct Failure {
    std::string what;
};

std::string Hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

std::wstring WideHex(unsigned long long value) {
    const std::string text = Hex(value);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            size, nullptr, nullptr);
    return bytes;
}

// A text as one field of a line.
std::string Field(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\t' || c == L'\r' || c == L'\n')
            c = L' ';
    return Utf8(text);
}

void Check(HRESULT result, const char* what) {
    if (FAILED(result))
        throw Failure{std::string(what) + " failed with " +
                      Hex(static_cast<unsigned long>(result))};
}

VARIANT ChildId(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// What a child answered to one question: its text, or the failure in its place.
struct Answer {
    bool ok = true;
    std::wstring text;
};

// The questions a child's object did not answer, counted for the end of the run.
int unanswered = 0;

Answer Unanswered(const char* question, HRESULT result) {
    ++unanswered;
    return Answer{false, L"(" + std::wstring(question, question + std::strlen(question)) +
                             L" failed with " + WideHex(static_cast<unsigned long>(result)) + L")"};
}

using TextQuestion = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

// A name or value; empty when the object has none (S_FALSE or no string).
Answer TextOf(IAccessible* object, LONG child, TextQuestion ask, const char* question) {
    BSTR text = nullptr;
    const HRESULT got = (object->*ask)(ChildId(child), &text);
    Answer answer;
    if (text != nullptr) {
        answer.text.assign(text, SysStringLen(text));
        SysFreeString(text);
    }
    return SUCCEEDED(got) ? answer : Unanswered(question, got);
}

// The role's number and the system's text for it; a role given as a string has no number.
std::pair<std::string, Answer> RoleOf(IAccessible* object, LONG child) {
    VARIANT role;
    VariantInit(&role);
    const HRESULT got = object->get_accRole(ChildId(child), &role);
    std::pair<std::string, Answer> result;
    if (FAILED(got)) {
        result.second = Unanswered("get_accRole", got);
    } else if (role.vt == VT_I4) {
        result.first = std::to_string(role.lVal);
        wchar_t text[128] = L"";
        GetRoleTextW(static_cast<DWORD>(role.lVal), text, sizeof text / sizeof text[0]);
        result.second.text = text;
    } else if (role.vt == VT_BSTR && role.bstrVal != nullptr) {
        result.second.text.assign(role.bstrVal, SysStringLen(role.bstrVal));
    }
    VariantClear(&role);
    return result;
}

void PrintChild(const std::string& label, IAccessible* object, LONG child) {
    const auto role = RoleOf(object, child);
    const Answer name = TextOf(object, child, &IAccessible::get_accName, "get_accName");
    const Answer value = TextOf(object, child, &IAccessible::get_accValue, "get_accValue");
    std::printf("%s\t%s\t%s\t%s\t%s\n", label.c_str(), role.first.c_str(),
                Field(role.second.text).c_str(), Field(name.text).c_str(),
                Field(value.text).c_str());
}

void PrintTree() {
    HWND window = FindWindowW(L"KalvornForm", L"Kalvorn");
    if (window == nullptr)
        throw Failure{"no top-level window of class KalvornForm titled \"Kalvorn\""};
    Com<IAccessible> client;
    Check(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), client.OutVoid()),
          "AccessibleObjectFromWindow(OBJID_CLIENT)");
    if (client.Get() == nullptr)
        throw Failure{"AccessibleObjectFromWindow(OBJID_CLIENT) gave no object"};
    LONG count = 0;
    Check(client->get_accChildCount(&count), "get_accChildCount");
    if (count <= 0)
        throw Failure{"the client area's object has " + std::to_string(count) + " children"};
    Variants children(static_cast<std::size_t>(count));
    LONG obtained = 0;
    Check(AccessibleChildren(client.Get(), 0, count, children.Data(), &obtained),
          "AccessibleChildren");
    if (obtained != count)
        throw Failure{"AccessibleChildren gave " + std::to_string(obtained) + " of " +
                      std::to_string(count) + " children"};
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        if (child.vt == VT_I4) {
            PrintChild(std::to_string(child.lVal), client.Get(), child.lVal);
        } else if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
            Com<IAccessible> object;
            Check(child.pdispVal->QueryInterface(__uuidof(IAccessible), object.OutVoid()),
                  "QueryInterface(IAccessible) of a child object");
            HWND childWindow = nullptr;
            WindowFromAccessibleObject(object.Get(), &childWindow);
            PrintChild("window " + Hex(reinterpret_cast<UINT_PTR>(childWindow)), object.Get(),
                       CHILDID_SELF);
        } else {
            throw Failure{"child " + std::to_string(i + 1) + " came as a VARIANT of type " +
                          std::to_string(child.vt)};
        }
    }
}

} // namespace

int main() {
    try {
        ComApartment com;
        Check(com.Joined(), "CoInitializeEx");
        PrintTree();
        std::fflush(stdout);
        if (unanswered > 0)
            std::fprintf(stderr,
                         "AccessibleTreeClient: the children's objects left %d questions"
                         " unanswered (in their lines)\n",
                         unanswered);
        return 0;
    } catch (const Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "AccessibleTreeClient: %s\n", failure.what.c_str());
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "AccessibleTreeClient: %s\n", error.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "AccessibleTreeClient: an unknown error\n");
    }
    return 1;
}
