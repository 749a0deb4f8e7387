#pragma once

#include <string>

// Tests that need a console of their own: when the test program has none, the
// current test runs again in a child process inside a pseudoconsole, and its
// result is this test's. Call at the start of such a test:
//
//     if (runInOwnConsole()) return;
//
// In the child (which has the console) it returns false and the test goes on.
bool runInOwnConsole();
