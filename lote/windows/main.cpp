#include "lote/program.h"
#include "platform/windows/wide_text.h"

#include <string>
#include <vector>

// The command line comes in UTF-16; the program works in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(utf8FromWide(argv[i]));
    }
    return runProgram(arguments);
}
