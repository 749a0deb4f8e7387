#include "console/key_decoder.h"

#include <array>

namespace {

constexpr std::uint8_t escapeByte = 0x1B;
constexpr std::uint8_t breakByte = 0x1C;  // Ctrl+\ .
constexpr std::uint8_t bellByte = 0x07;
constexpr std::uint8_t cancelByte = 0x18;
constexpr std::uint8_t substituteByte = 0x1A;
constexpr std::uint8_t stringTerminator8Bit = 0x9C;
constexpr std::size_t keptParameters = 32;

bool printableAscii(unsigned byte) { return byte >= 0x20 && byte <= 0x7E; }
bool parameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool intermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool finalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool lowerCaseLetter(unsigned c) { return c >= 'a' && c <= 'z'; }
// The introducers of the control strings a terminal replies with: DCS, SOS,
// OSC, PM and APC, after Esc.
bool controlStringIntroducer(std::uint8_t byte) {
    return byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_';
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

// The numeric parameters of a key's control sequence: fields apart by ';',
// each with sub-parameters apart by ':'. An empty one is 0, as a default.
struct NumericParameters {
    static constexpr std::size_t fieldCount = 3;
    static constexpr std::size_t subCount = 3;
    std::array<std::array<unsigned, subCount>, fieldCount> values{};
    std::size_t fields = 0;
    bool valid = true;

    unsigned at(std::size_t field, std::size_t sub = 0) const { return field < fields ? values[field][sub] : 0; }
};

NumericParameters numericParameters(const std::string& text) {
    NumericParameters parsed;
    if (text.empty()) {
        return parsed;
    }
    parsed.fields = 1;
    std::size_t sub = 0;
    for (const char c : text) {
        if (c == ';') {
            sub = 0;
            if (++parsed.fields > NumericParameters::fieldCount) {
                parsed.valid = false;
                return parsed;
            }
        } else if (c == ':') {
            if (++sub >= NumericParameters::subCount) {
                parsed.valid = false;
                return parsed;
            }
        } else if (c >= '0' && c <= '9') {
            unsigned& value = parsed.values[parsed.fields - 1][sub];
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > 0x10FFFF) {
                parsed.valid = false;
                return parsed;
            }
        } else {
            // A private marker ('<', '=', '>', '?'): a terminal's report.
            parsed.valid = false;
            return parsed;
        }
    }
    return parsed;
}

// The modifier parameter of an encoded key: 1 and the sum of the keys held.
struct Modifiers {
    static constexpr unsigned shift = 1, control = 4, capsLock = 64, numLock = 128;  // Alt is 2
    unsigned held = 0;  // without the lock keys
    bool capsLockOn = false;

    static Modifiers of(unsigned parameter) {
        const unsigned bits = parameter > 0 ? parameter - 1 : 0;
        return Modifiers{bits & ~(capsLock | numLock), (bits & capsLock) != 0};
    }
};

// The kitty keyboard protocol's key numbers for the keypad: the digits, then
// . / * - + Enter and =, and its Left arrow.
constexpr unsigned keypadZero = 57399, keypadEqual = 57415, keypadLeft = 57417;
constexpr unsigned keyRelease = 3;  // the event type of a key let go

// The byte a key sends without the encoding (as 0 when it sends none the
// program reads): `code` is the key, `character` what it types with Shift
// when known (0 when not).
unsigned legacyByte(unsigned code, unsigned character, Modifiers modifiers) {
    if (code >= keypadZero && code <= keypadEqual) {
        static constexpr char keypad[] = "0123456789./*-+\r=";
        code = static_cast<unsigned char>(keypad[code - keypadZero]);
    }
    if ((modifiers.held & ~(Modifiers::shift | Modifiers::control)) != 0) {
        return 0;  // Alt, Super, Hyper, Meta: combinations the program ignores.
    }
    const bool control = (modifiers.held & Modifiers::control) != 0;
    const bool shift = (modifiers.held & Modifiers::shift) != 0;
    if (code == 0x0D || code == 0x08 || code == 0x7F || code == 0x1B || code == 0x09) {
        return code;
    }
    if (control) {
        // Ctrl and a letter or one of @ [ \ ] ^ _ is that control byte:
        // Ctrl+\ the break, Ctrl+H Backspace, Ctrl+M Enter, Ctrl+[ Esc.
        if (lowerCaseLetter(code)) {
            return code - 0x60;
        }
        if (code >= 0x40 && code <= 0x5F) {
            return code - 0x40;
        }
        return 0;
    }
    if (!printableAscii(code)) {
        return 0;
    }
    if (character != 0) {
        return printableAscii(character) ? character : 0;
    }
    if (shift) {
        // Without the shifted character only a letter's is known.
        return lowerCaseLetter(code) ? code - 0x20 : 0;
    }
    return modifiers.capsLockOn && lowerCaseLetter(code) ? code - 0x20 : code;
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    const bool lineEndGoesOn = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    if (lineEndGoesOn && byte == 0x0A && state_ == State::ground) {
        return;  // CR LF, one Enter.
    }
    switch (state_) {
    case State::ground: decodeGround(byte, out); break;
    case State::escape: decodeEscape(byte, out); break;
    case State::escapeIntermediate:
        // An escape sequence with intermediate bytes (ESC ( B and the like).
        if (intermediateByte(byte)) {
        } else if (byte >= 0x30 && byte <= 0x7E) {
            finish(keys::ignored, out);
        } else {
            cutShort(byte, out);
        }
        break;
    case State::controlSequence: decodeControlSequence(byte, out); break;
    case State::consoleFunctionKey:
        // The Linux console's F1 to F5: ESC [ [ and one letter.
        if (finalByte(byte)) {
            finish(keys::ignored, out);
        } else {
            cutShort(byte, out);
        }
        break;
    case State::mouseReport:
        // An X10 mouse report: CSI M and three bytes, none a control byte.
        if (byte < 0x20) {
            cutShort(byte, out);
        } else if (--mouseBytesLeft_ == 0) {
            finish(keys::ignored, out);
        }
        break;
    case State::singleShift: decodeSingleShift(byte, out); break;
    case State::controlString:
    case State::controlStringEscape: decodeControlString(byte, out); break;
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
        afterCarriageReturn_ = byte == 0x0D && source_ == Source::byteStream;
        out.push_back(KeyboardInput::of(keys::enter));
    } else if (byte == 0x08 || byte == 0x7F) {
        // Ctrl+H, and the Backspace key of most terminals.
        out.push_back(KeyboardInput::of(keys::backspace));
    } else if (byte == escapeByte) {
        state_ = State::escape;
    } else if (byte == breakByte) {
        out.push_back(KeyboardInput::breakKey());
    } else if (byte == 0x9B) {
        startControlSequence();  // CSI in its 8-bit form
    } else if (byte == 0x8F) {
        state_ = State::singleShift;  // SS3 in its 8-bit form
        intermediates_ = false;
    } else if (byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F) {
        startControlString(true);  // DCS, SOS, OSC, PM, APC in their 8-bit forms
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

void KeyDecoder::startControlSequence() {
    state_ = State::controlSequence;
    parameters_.clear();
    longParameters_ = false;
    intermediates_ = false;
}

void KeyDecoder::startControlString(bool eightBit) {
    state_ = State::controlString;
    eightBitString_ = eightBit;
}

void KeyDecoder::decodeEscape(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (byte == '[') {
        startControlSequence();
        return;
    }
    if (byte == 'O') {
        state_ = State::singleShift;
        intermediates_ = false;
        return;
    }
    if (source_ == Source::terminal && printableAscii(byte)) {
        if (controlStringIntroducer(byte)) {
            startControlString(false);
        } else if (intermediateByte(byte)) {
            state_ = State::escapeIntermediate;
        } else {
            finish(keys::ignored, out);  // Alt and a character.
        }
        return;
    }
    state_ = State::ground;
    out.push_back(KeyboardInput::of(keys::escape));
    decodeGround(byte, out);
}

void KeyDecoder::decodeControlSequence(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    const bool bare = parameters_.empty() && !intermediates_ && !longParameters_;
    if (byte == '[' && bare) {
        state_ = State::consoleFunctionKey;
        return;
    }
    if (byte == 'M' && bare) {
        state_ = State::mouseReport;
        mouseBytesLeft_ = 3;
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
        finishControlSequence(byte, out);
        return;
    }
    cutShort(byte, out);
}

void KeyDecoder::finishControlSequence(std::uint8_t final, std::vector<KeyboardInput>& out) {
    const NumericParameters parameters = numericParameters(parameters_);
    if (intermediates_ || longParameters_ || !parameters.valid) {
        finish(keys::ignored, out);
        return;
    }
    if (final == 'D') {
        // The Left arrow without Shift, Ctrl or Alt: no parameter, or key 1
        // with no modifier, pressed or repeated.
        const Modifiers modifiers = Modifiers::of(parameters.at(1));
        const bool left = parameters.fields <= 2 && parameters.at(0) <= 1 && modifiers.held == 0 &&
                          parameters.at(1, 1) != keyRelease;
        finish(left ? keys::leftArrow : keys::ignored, out);
        return;
    }
    if (final == 'u' && parameters.fields >= 1 && parameters.at(1, 1) != keyRelease) {
        // The kitty keyboard protocol: key[:shifted[:base]] ; modifiers[:event]
        // ; text. The text, or the shifted key, is the character typed.
        if (parameters.at(0) == keypadLeft && Modifiers::of(parameters.at(1)).held == 0) {
            finish(keys::leftArrow, out);
            return;
        }
        const unsigned character = parameters.at(2) != 0 ? parameters.at(2) : parameters.at(0, 1);
        finishAsByte(legacyByte(parameters.at(0), character, Modifiers::of(parameters.at(1))), out);
        return;
    }
    if (final == '~' && parameters.fields == 3 && parameters.at(0) == 27) {
        // xterm's modifyOtherKeys: 27 ; modifiers ; the character typed.
        const unsigned character = parameters.at(2);
        const Modifiers modifiers = Modifiers::of(parameters.at(1));
        const bool controlOrCode = (modifiers.held & Modifiers::control) != 0 || !printableAscii(character);
        finishAsByte(legacyByte(character, controlOrCode ? 0 : character, modifiers), out);
        return;
    }
    finish(keys::ignored, out);
}

void KeyDecoder::finishAsByte(unsigned byte, std::vector<KeyboardInput>& out) {
    state_ = State::ground;
    if (byte == escapeByte) {
        out.push_back(KeyboardInput::of(keys::escape));
    } else if (byte == 0) {
        out.push_back(KeyboardInput::of(keys::ignored));
    } else {
        decodeGround(static_cast<std::uint8_t>(byte), out);
    }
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

void KeyDecoder::decodeControlString(std::uint8_t byte, std::vector<KeyboardInput>& out) {
    if (state_ == State::controlStringEscape) {
        if (byte == '\\') {
            finish(keys::ignored, out);  // ST
            return;
        }
        // An Esc that starts another sequence ends the string; one followed
        // by anything else goes with it.
        const bool startsSequence =
            byte == '[' || byte == 'O' ||
            (source_ == Source::terminal && (controlStringIntroducer(byte) || intermediateByte(byte)));
        if (startsSequence) {
            finish(keys::ignored, out);
            state_ = State::escape;
            decodeEscape(byte, out);
        } else {
            cutShort(byte, out);
        }
        return;
    }
    if (byte == escapeByte) {
        state_ = State::controlStringEscape;
    } else if (byte == bellByte || byte == cancelByte || byte == substituteByte ||
               (eightBitString_ && byte == stringTerminator8Bit)) {
        // xterm ends its replies with BEL too; CAN and SUB cancel a string.
        finish(keys::ignored, out);
    } else if (byte < 0x20) {
        // No reply holds another control byte: it is a key typed after an
        // Alt combination that looked like the start of a string (Alt+P is
        // ESC P), and Enter or the break key must act.
        cutShort(byte, out);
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

void KeyDecoder::reset() {
    state_ = State::ground;
    afterCarriageReturn_ = false;
}
