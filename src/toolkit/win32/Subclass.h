#pragma once
// Procedures in front of a window's own, as SetWindowSubclass puts them there, with its rules:
// the procedure put there last sees a message first, each hands it on with
// CallNextProcedure, and one may take itself off while it runs, even at WM_NCDESTROY.
//
// SetWindowSubclass keeps its chain in a window property, and Wine answers each look at a
// property with a round trip to its server: a message paid one for the chain and one for each
// procedure that handed it on, and the controls' first messages held the first paint back by
// milliseconds. This chain is kept in the program, found in a table by the window's handle.

#include <windows.h>

#include <commctrl.h>

#include <cstddef>

namespace tk::win32 {

// Puts procedure (with id) in front of the window's procedures; a procedure already there
// with the same id gets the new data. False if there is no room for it.
bool AddProcedure(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
// Takes it off; the messages it was handing on go on past it.
void RemoveProcedure(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
// Hands the message to the next procedure of the window, from within a procedure of its
// chain; at the end, the window's own.
LRESULT CallNextProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// How many windows have a chain: one goes with its window's last message. For the tests, which
// cannot make a new window take an old one's handle.
std::size_t WindowsWithProcedures();

} // namespace tk::win32
