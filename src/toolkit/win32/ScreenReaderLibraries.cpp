#include "ScreenReaderLibraries.h"

#include <oleacc.h>

namespace tk::win32::onDemand {

namespace {

// The function of that name in the system's library, loaded now if it is not yet; null where
// either is missing. Only the system folder is searched: a library of that name beside the
// program or in the working folder is never loaded.
template <class Function> Function* Find(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return nullptr;
    // GetProcAddress's type stands for any function's; the name says which one this is.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD model) {
    static auto* const function = Find<decltype(::CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    return function != nullptr ? function(reserved, model) : E_FAIL;
}

HRESULT CoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID interfaceId,
                         LPVOID* object) {
    static auto* const function =
        Find<decltype(::CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    if (function != nullptr)
        return function(type, outer, context, interfaceId, object);
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

void VariantInit(VARIANT* variant) {
    static auto* const function = Find<decltype(::VariantInit)>(L"oleaut32.dll", "VariantInit");
    if (function != nullptr)
        function(variant);
    else
        variant->vt = VT_EMPTY;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    static auto* const function =
        Find<decltype(::SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
    return function != nullptr ? function(text, length) : nullptr;
}

HRESULT AccessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object) {
    static auto* const function =
        Find<decltype(::AccessibleObjectFromWindow)>(L"oleacc.dll", "AccessibleObjectFromWindow");
    if (function != nullptr)
        return function(window, objectId, interfaceId, object);
    *object = nullptr;
    return E_FAIL;
}

HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID interfaceId, void** object) {
    static auto* const function =
        Find<decltype(::CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
    if (function != nullptr)
        return function(window, objectId, interfaceId, object);
    *object = nullptr;
    return E_FAIL;
}

LRESULT LresultFromObject(REFIID interfaceId, WPARAM flags, LPUNKNOWN object) {
    static auto* const function =
        Find<decltype(::LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    return function != nullptr ? function(interfaceId, flags, object) : LRESULT{E_FAIL};
}

} // namespace tk::win32::onDemand
