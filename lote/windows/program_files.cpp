#include "lote/program_files.h"
#include "platform/windows/wide_text.h"

#include <fcntl.h>
#include <io.h>

#include <windows.h>

void useBinaryStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The messages are UTF-8; a console shows them so only when told.
    SetConsoleOutputCP(CP_UTF8);
}

// By the file's UTF-16 name, so that any name can be given.
std::FILE* openFile(const std::string& name, FileUse use) {
    return _wfopen(wideFromUtf8(name).c_str(), use == FileUse::reading ? L"rb" : L"wb");
}
