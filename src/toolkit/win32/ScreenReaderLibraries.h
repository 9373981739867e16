#pragma once
// The functions of the system libraries that only screen readers call for: COM (ole32), OLE
// automation (oleaut32) and Active Accessibility (oleacc). Imported, the three libraries and
// theirs were loaded with the program, before its first paint, on every start; these load
// each library from the system folder at its first call. Where a library or function is
// missing, a call fails as the system's does when it cannot serve: an error code, no object.

#include <windows.h>

#include <oaidl.h>
#include <objbase.h>

namespace tk::win32::onDemand {

HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
HRESULT CoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID interfaceId,
                         LPVOID* object);
void VariantInit(VARIANT* variant);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
HRESULT AccessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object);
HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID interfaceId, void** object);
LRESULT LresultFromObject(REFIID interfaceId, WPARAM flags, LPUNKNOWN object);

} // namespace tk::win32::onDemand
