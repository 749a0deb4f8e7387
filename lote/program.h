#pragma once

#include <string>
#include <vector>

// The whole program, given its arguments (after the program's name) as
// UTF-8; gives the exit status. Each system's entry calls it.
int runProgram(const std::vector<std::string>& arguments);
