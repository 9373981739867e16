#pragma once
// The toolkit speaks UTF-8; the Windows API speaks UTF-16. Text crosses here, and only here.

#include <string>
#include <string_view>

namespace tk::win32 {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace tk::win32
