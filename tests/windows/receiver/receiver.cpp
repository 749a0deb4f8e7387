// A printer command that does what its arguments say, in their order:
//   out=PATH    what is read from now on is appended to PATH
//   read=N      reads N bytes, one at a time; read=all reads to the end
//   pace=MS     waits MS milliseconds before each later read
//   sleep=MS    waits MS milliseconds
//   err=TEXT    writes TEXT and a line end to standard error
//   pid=PATH    writes its process number to PATH
//   exit=N      ends with status N
// and at the end of its arguments ends with status 0.

#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void writeAll(HANDLE target, std::string_view bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        DWORD written = 0;
        if (!::WriteFile(target, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), &written, nullptr)) {
            return;
        }
        sent += written;
    }
}

std::string narrow(std::wstring_view wide)
{
    std::string text;
    for (wchar_t c : wide) {
        text += static_cast<char>(c);
    }
    return text;
}

HANDLE appendTo(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD pace = 0;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const std::size_t equals = argument.find(L'=');
        const std::wstring name = argument.substr(0, equals);
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : argument.substr(equals + 1);
        if (name == L"out") {
            out = appendTo(value);
        } else if (name == L"read") {
            const bool all = value == L"all";
            long long left = all ? -1 : std::wcstoll(value.c_str(), nullptr, 10);
            for (; all || left > 0; --left) {
                if (pace > 0) {
                    ::Sleep(pace);
                }
                char byte = 0;
                DWORD got = 0;
                if (!::ReadFile(input, &byte, 1, &got, nullptr) || got == 0) {
                    break;
                }
                if (out != INVALID_HANDLE_VALUE) {
                    writeAll(out, std::string_view(&byte, 1));
                }
            }
        } else if (name == L"pace") {
            pace = static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10));
        } else if (name == L"sleep") {
            ::Sleep(static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10)));
        } else if (name == L"err") {
            writeAll(::GetStdHandle(STD_ERROR_HANDLE), narrow(value) + "\n");
        } else if (name == L"pid") {
            const HANDLE file = appendTo(value);
            writeAll(file, std::to_string(::GetCurrentProcessId()) + "\n");
            ::CloseHandle(file);
        } else if (name == L"exit") {
            return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
        } else {
            writeAll(::GetStdHandle(STD_ERROR_HANDLE), "receiver: unknown argument " + narrow(argument) + "\n");
            return 100;
        }
    }
    return 0;
}
