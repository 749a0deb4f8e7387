// Feeds arbitrary terminal bytes to the key decoder, with timer expiries at
// chosen places, and checks what the line editor relies on: a byte never
// gives more than two keys, every key is one the editor knows or an ignored
// one, and an expired timer leaves nothing pending.
#include "console/key_decoder.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <vector>

namespace {

bool knownKey(const Key& key) {
    if (key.character >= 0x20 && key.character <= 0x7E) {
        return key.keyNumber == 0;
    }
    return key == keys::backspace || key == keys::leftArrow || key == keys::escape || key == keys::enter ||
           key == keys::ignored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the source; in the rest, 0xFF followed by 0xFF is
    // the timer running out.
    KeyDecoder decoder(data[0] & 1 ? KeyDecoder::Source::terminal : KeyDecoder::Source::byteStream);
    std::vector<KeyboardInput> inputs;
    for (std::size_t i = 1; i < size; ++i) {
        const std::size_t before = inputs.size();
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
            decoder.timeOut(inputs);
            require(!decoder.pending());
            ++i;
        } else {
            decoder.feed(data[i], inputs);
        }
        // One byte ends at most the key cut short and its own.
        require(inputs.size() - before <= 2);
    }
    decoder.timeOut(inputs);
    require(!decoder.pending());
    for (const KeyboardInput& input : inputs) {
        require(input.kind == KeyboardInput::Kind::breakKey || knownKey(input.key));
    }
    return 0;
}
