// The answer key on Windows: the spreadsheet's separators are those of the user's regional
// settings, which Excel and LibreOffice take when they open a .csv file by double-click; arguments
// and file names go through the wide-character API, which holds every name.

#include "KeySystem.h"
#include "KeyTable.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace AnswerKey {

namespace {

// The locale's value, empty when Windows has none.
std::string LocaleText(LCTYPE type) {
    // LOCALE_SLIST and LOCALE_SDECIMAL allow up to three characters and the terminating zero.
    std::array<wchar_t, 8> wide{};
    const int length =
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide.data(), static_cast<int>(wide.size()));
    if (length <= 1) {
        return {};
    }
    std::array<char, 32> narrow{};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length - 1, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    return bytes > 0 ? std::string(narrow.data(), static_cast<std::size_t>(bytes)) : std::string();
}

std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
    narrow.pop_back(); // the terminating zero
    return narrow;
}

std::wstring Wide(const std::string& narrow) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

// The errno that the C runtime gives for a system error, for the messages it has.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    default:
        return EIO;
    }
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + (argc > 0 ? 1 : 0), argv + argc}; // what the C runtime made of them
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

std::optional<ReplaceFailure> WriteWholeFile(const std::string& path,
                                             const std::function<bool(std::FILE*)>& write) {
    using Step = ReplaceFailure::Step;
    const std::wstring name = Wide(path);
    if (name.empty()) {
        return ReplaceFailure{Step::Create, EINVAL}; // not UTF-8
    }
    // A name no other file has, from this process's id and a count: CREATE_NEW makes it or fails.
    const std::size_t separator = name.find_last_of(L"/\\:");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring prefix = name.substr(0, nameStart) + L"." + name.substr(nameStart) + L"." +
                                std::to_wstring(GetCurrentProcessId());
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = prefix + L"-" + std::to_wstring(attempt) + L".tmp";
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 99) {
                return ReplaceFailure{Step::Create, ErrnoOf(error)};
            }
        }
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
    std::FILE* const file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
    if (file == nullptr) {
        if (descriptor < 0) {
            CloseHandle(handle);
        } else {
            _close(descriptor);
        }
        DeleteFileW(temporary.c_str());
        return ReplaceFailure{Step::Create, EIO};
    }
    int error = WriteAndClose(
        file, write, [handle] { return FlushFileBuffers(handle) ? 0 : ErrnoOf(GetLastError()); });
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return ReplaceFailure{Step::Write, error};
    }
    if (!MoveFileExW(temporary.c_str(), name.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ErrnoOf(GetLastError());
        DeleteFileW(temporary.c_str());
        return ReplaceFailure{Step::Replace, error};
    }
    return std::nullopt;
}

Separators UserSeparators() {
    Separators separators;
    if (std::string list = LocaleText(LOCALE_SLIST); !list.empty()) {
        separators.list = std::move(list);
    }
    if (std::string decimal = LocaleText(LOCALE_SDECIMAL); !decimal.empty()) {
        separators.decimal = std::move(decimal);
    }
    return separators;
}

} // namespace AnswerKey
