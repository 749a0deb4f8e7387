/*
 * Probes for memory at start and holds a smaller block until it is released.
 */
#include "platform/start_memory.h"

#include <cstdlib>
#include <cstring>

bool startMemoryAvailable() {
    void* reserve = std::malloc(startReserve);
    if (reserve == nullptr) {
        return false;
    }
    std::memset(reserve, 0, startReserve);
    std::free(reserve);
    return true;
}

ReportReserve::ReportReserve() : memory_(std::malloc(size)) {
    if (memory_ != nullptr) {
        std::memset(memory_, 0, size);
    }
}

void ReportReserve::release() {
    std::free(memory_);
    // Cleared so that the destructor's release after an earlier one frees null, which does
    // nothing.
    memory_ = nullptr;
}
