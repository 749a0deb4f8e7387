// Preloaded into the program by the end-to-end tests (LD_PRELOAD) to run it
// short of memory at a moment the test chooses: once the file named by
// FAILING_NEW_TRIGGER exists, the next operator new throws std::bad_alloc,
// as it does when the system has no memory left. Only that one fails, so
// that what follows shows how the program copes. With FAILING_NEW_FAULT set,
// it throws std::logic_error with that text instead, standing for a fault
// of the program itself.

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace {

std::atomic<bool> failedOnce{false};

bool failNow() {
    if (failedOnce.load()) {
        return false;
    }
    const char* trigger = std::getenv("FAILING_NEW_TRIGGER");
    return trigger != nullptr && access(trigger, F_OK) == 0 && !failedOnce.exchange(true);
}

}  // namespace

void* operator new(std::size_t size) {
    if (failNow()) {
        if (const char* fault = std::getenv("FAILING_NEW_FAULT")) {
            throw std::logic_error(fault);
        }
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
