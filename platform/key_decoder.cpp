#include "platform/key_decoder.h"

namespace {

constexpr std::uint8_t escapeByte = 0x1B;
constexpr std::uint8_t breakByte = 0x1C;  // Ctrl+\ .
constexpr std::size_t keptParameters = 8;

bool printableAscii(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool parameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool intermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool finalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// The Left arrow without Shift, Ctrl or Alt: no parameter, or the explicit
// "key 1, no modifier" forms.
bool plainKeyParameters(const std::string& parameters) {
    return parameters.empty() || parameters == "1" || parameters == "1;1";
}

// The keypad in the terminal's application mode (ESC O and a letter): the
// digits and signs printed on its keys, as the PC keypad gives them with Num
// Lock on, or 0 for a key that is not one of them.
std::uint8_t applicationKeypadCharacter(std::uint8_t final) {
    if (final >= 'p' && final <= 'y') {
        return static_cast<std::uint8_t>('0' + (final - 'p'));
    }
    switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
    }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    switch (state_) {
    case State::ground: decodeGround(byte, out); break;
    case State::escape: decodeEscape(byte, out); break;
    case State::controlSequence: decodeControlSequence(byte, out); break;
    case State::consoleFunctionKey:
        // The Linux console's F1 to F5: ESC [ [ and one letter.
        if (finalByte(byte)) {
            finish(keys::ignored, out);
        } else {
            cutShort(byte, out);
        }
        break;
    case State::singleShift: decodeSingleShift(byte, out); break;
    case State::utf8:
        if (byte >= 0x80 && byte <= 0xBF) {
            if (--continuationBytesLeft_ == 0) {
                finish(keys::ignored, out);
            }
        } else {
            cutShort(byte, out);
        }
        break;
    }
}

void KeyDecoder::decodeGround(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (printableAscii(byte)) {
        out.push_back(KeyboardInput::of(keys::printable(byte)));
    } else if (byte == 0x0D || byte == 0x0A) {
        out.push_back(KeyboardInput::of(keys::enter));
    } else if (byte == 0x08 || byte == 0x7F) {
        // Ctrl+H, and the Backspace key of most terminals.
        out.push_back(KeyboardInput::of(keys::backspace));
    } else if (byte == escapeByte) {
        state_ = State::escape;
    } else if (byte == breakByte) {
        out.push_back(KeyboardInput::breakKey());
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        // The lead byte of a UTF-8 character: the whole character is one key.
        state_ = State::utf8;
        continuationBytesLeft_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    } else {
        // Tab, Ctrl+C and the other control characters, and bytes that
        // cannot start a UTF-8 character.
        out.push_back(KeyboardInput::of(keys::ignored));
    }
}

void KeyDecoder::decodeEscape(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::controlSequence : State::singleShift;
        parameters_.clear();
        longParameters_ = false;
        intermediates_ = false;
        return;
    }
    if (source_ == Source::terminal && printableAscii(byte)) {
        finish(keys::ignored, out);  // Alt and a character.
        return;
    }
    state_ = State::ground;
    out.push_back(KeyboardInput::of(keys::escape));
    decodeGround(byte, out);
}

void KeyDecoder::decodeControlSequence(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (byte == '[' && parameters_.empty() && !intermediates_ && !longParameters_) {
        state_ = State::consoleFunctionKey;
        return;
    }
    if (parameterByte(byte)) {
        // After an intermediate byte the sequence is malformed; it is still
        // read to its end, never typed.
        if (!intermediates_ && parameters_.size() < keptParameters) {
            parameters_.push_back(static_cast<char>(byte));
        } else {
            longParameters_ = true;
        }
        return;
    }
    if (byte == '$') {
        // rxvt ends its shifted keys with '$' (ESC [ 2 $ for Shift+Insert);
        // no key sequence uses it as an intermediate byte.
        finish(keys::ignored, out);
        return;
    }
    if (intermediateByte(byte)) {
        intermediates_ = true;
        return;
    }
    if (finalByte(byte)) {
        const bool left = byte == 'D' && !intermediates_ && !longParameters_ &&
                          plainKeyParameters(parameters_);
        finish(left ? keys::leftArrow : keys::ignored, out);
        return;
    }
    cutShort(byte, out);
}

void KeyDecoder::decodeSingleShift(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (parameterByte(byte) || intermediateByte(byte)) {
        // Some terminals put a modifier between ESC O and the key: ESC O 5 D.
        intermediates_ = true;
        return;
    }
    if (!finalByte(byte)) {
        cutShort(byte, out);
        return;
    }
    if (intermediates_) {
        finish(keys::ignored, out);
    } else if (byte == 'D') {
        finish(keys::leftArrow, out);  // The Left arrow in application cursor mode.
    } else if (byte == 'M') {
        finish(keys::enter, out);  // Keypad Enter.
    } else if (const std::uint8_t character = applicationKeypadCharacter(byte)) {
        finish(keys::printable(character), out);
    } else {
        finish(keys::ignored, out);
    }
}

void KeyDecoder::cutShort(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    finish(keys::ignored, out);
    decodeGround(byte, out);
}

void KeyDecoder::finish(Key key, std::vector<KeyboardInput>& out) {
    state_ = State::ground;
    out.push_back(KeyboardInput::of(key));
}

void KeyDecoder::timeOut(std::vector<KeyboardInput>& out) {
    if (state_ == State::ground) {
        return;
    }
    finish(state_ == State::escape ? keys::escape : keys::ignored, out);
}

void KeyDecoder::reset() { state_ = State::ground; }
