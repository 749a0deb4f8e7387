/*
 * Converts text between UTF-8 and UTF-16, and words Win32 errors on top of that conversion. Both
 * directions ask for the size first and convert in a second call, and a conversion that reports no
 * size gives an empty string.
 */
#include "platform/windows/wide_text.h"

std::string utf8FromWide(std::wstring_view wide)
{
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    // The length is passed explicitly, so the view needs no terminator and none is counted: a
    // single "ñ" gives a size of 2.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    }
    return text;
}

std::wstring wideFromUtf8(std::string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), size);
    }
    return text;
}

std::string windowsErrorText(DWORD error)
{
    wchar_t* words = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text = length > 0 && words != nullptr ? std::wstring(words, length) : std::wstring();
    // FormatMessageW allocated this buffer itself, so it has to go back through LocalFree, once
    // the words are copied.
    if (words != nullptr) {
        ::LocalFree(words);
    }
    // "Access is denied." with its line end becomes "Access is denied", ready to stand inside a
    // longer line.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "error " + std::to_string(error);
    }
    return utf8FromWide(text);
}
