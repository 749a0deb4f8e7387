#include "lote/program_files.h"

// Unix streams and names are bytes already.
void useBinaryStreams() {}

std::FILE* openFile(const std::string& name, FileUse use) {
    return std::fopen(name.c_str(), use == FileUse::reading ? "rb" : "wb");
}
