// A small console program that the harness's own tests drive: it draws a
// few cells in colours, echoes the characters typed, tells the last key's
// code and control state and the console's size, and ends on Enter with
// the number of characters typed as its exit status. It also names the
// printer setting it was given and leaves a file in its current folder.
// With --host it touches nothing and waits to be ended: it holds a
// console for the harness. With --tell it says a word on standard error
// at its end.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE output;

// Text in one colour at a place, cell by cell, as the program under test draws.
void put(SHORT line, SHORT column, const std::wstring& text, WORD attribute) {
    std::wstring cells = text;
    if (cells.empty()) return;
    std::basic_string<CHAR_INFO> buffer;
    for (const wchar_t c : cells) {
        CHAR_INFO cell{};
        cell.Char.UnicodeChar = c;
        cell.Attributes = attribute;
        buffer.push_back(cell);
    }
    const COORD size{static_cast<SHORT>(buffer.size()), 1};
    SMALL_RECT region{column, line, static_cast<SHORT>(column + static_cast<SHORT>(buffer.size()) - 1), line};
    WriteConsoleOutputW(output, buffer.data(), size, COORD{0, 0}, &region);
}

void blankLine(SHORT line, WORD attribute) { put(line, 0, std::wstring(80, L' '), attribute); }

void showSize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int lines = info.srWindow.Bottom - info.srWindow.Top + 1;
    blankLine(5, 0x07);
    put(5, 0, L"size " + std::to_wstring(columns) + L"x" + std::to_wstring(lines), 0x07);
}

bool isConsole(DWORD standard) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard), &mode) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--host") {
        Sleep(INFINITE);
        return 0;
    }
    output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) return 100;
    SetConsoleMode(input, ENABLE_WINDOW_INPUT);

    CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(output, &hidden);
    put(0, 0, L"\u2554\u2550 echo \u2550\u2557", 0x1F);
    put(0, 10, L"red", FOREGROUND_RED | FOREGROUND_INTENSITY);
    put(0, 79, L"\u00e1", BACKGROUND_GREEN | 0x0E);

    wchar_t printer[256] = L"";
    GetEnvironmentVariableW(L"PAYBACK_PRINTER", printer, 256);
    put(4, 0, std::wstring(L"printer ") + printer, 0x07);
    if (FILE* seen = _wfopen(L"seen.txt", L"wb")) {
        std::fputs("here\r\n", seen);
        std::fclose(seen);
    }
    showSize();
    put(6, 0,
        std::wstring(L"standard handles") + (isConsole(STD_INPUT_HANDLE) ? L" console" : L" other") +
            (isConsole(STD_OUTPUT_HANDLE) ? L" console" : L" other") +
            (isConsole(STD_ERROR_HANDLE) ? L" console" : L" other"),
        0x07);

    std::wstring typed;
    CONSOLE_CURSOR_INFO shown{25, TRUE};
    SetConsoleCursorInfo(output, &shown);
    SetConsoleCursorPosition(output, COORD{0, 2});
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return 101;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            showSize();
            continue;
        }
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        blankLine(3, 0x07);
        put(3, 0,
            L"key " + std::to_wstring(key.wVirtualKeyCode) + L" char " +
                std::to_wstring(static_cast<unsigned>(key.uChar.UnicodeChar)) + L" state " +
                std::to_wstring(key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED | SHIFT_PRESSED |
                                                         LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)),
            0x07);
        if (key.wVirtualKeyCode == VK_RETURN) break;
        const wchar_t c = key.uChar.UnicodeChar;
        if (c >= 0x20 && c < 0x7F) {
            typed += c;
            put(2, 0, typed, 0x1E);
            SetConsoleCursorPosition(output, COORD{static_cast<SHORT>(typed.size()), 2});
        }
    }
    if (argc > 1 && std::wstring(argv[1]) == L"--tell") {
        // What a program tells on standard error after its end.
        const char told[] = "echo ends\r\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), told, sizeof told - 1, &written, nullptr);
    }
    return static_cast<int>(typed.size());
}
