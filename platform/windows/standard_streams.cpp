/*
 * Sends UTF-8 text to a standard handle in the form its target needs, and fills in standard
 * handles that are missing. The kind of handle is asked again at each write, so nothing is
 * remembered between calls and a redirected handle is picked up.
 */
#include "platform/windows/standard_streams.h"

#include "platform/windows/wide_text.h"

#include <algorithm>
#include <new>

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool writeText(HANDLE handle, std::string_view utf8) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    constexpr std::size_t chunk = 16 * 1024;
    if (isConsole(handle)) {
        // The whole text is converted before it is cut into chunks, so no cut can fall inside a
        // UTF-8 sequence and spoil a letter.
        const std::wstring wide = wideFromUtf8(utf8);
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            const DWORD count = static_cast<DWORD>(std::min(chunk, wide.size() - done));
            if (!WriteConsoleW(handle, wide.data() + done, count, &written, nullptr) || written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < utf8.size()) {
        DWORD written = 0;
        // If each write is taken whole, 40,000 bytes go out as 16,384, 16,384 and 7,232.
        const DWORD count = static_cast<DWORD>(std::min(chunk, utf8.size() - done));
        if (!WriteFile(handle, utf8.data() + done, count, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Adding the line end allocates, which is why a noexcept function needs the catch: without it, a
// lack of memory here would end the program.
void note(const std::string& line) noexcept {
    try {
        writeText(GetStdHandle(STD_ERROR_HANDLE), line + "\n");
    } catch (const std::bad_alloc&) {
        // Nothing more can be said.
    }
}

bool openMissingStandardStreams() {
    constexpr DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int index = 0; index < 3; ++index) {
        const HANDLE found = GetStdHandle(handles[index]);
        if (found != nullptr && found != INVALID_HANDLE_VALUE) {
            continue;
        }
        const bool reading = index == 0;
        // TRUE makes the handle inheritable, so that a child process can be given it as its own
        // standard stream.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE opened = CreateFileW(L"NUL", reading ? GENERIC_READ : GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE || !SetStdHandle(handles[index], opened)) {
            return false;
        }
    }
    return true;
}
