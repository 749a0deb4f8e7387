#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Source = KeyQueue::Source;

void feed(KeyQueue& queue, std::string_view bytes) {
    queue.takeBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The keys the queue gives until it gives none.
std::vector<Key> drain(KeyQueue& queue) {
    std::vector<Key> keys;
    while (const std::optional<Key> key = queue.takeKey()) {
        keys.push_back(*key);
    }
    return keys;
}

Key typed(char c) { return keys::printable(static_cast<std::uint8_t>(c)); }

// The same bytes, read at once, from each source: when the break key acts,
// what Esc and the character after it mean, and whether CR LF is one key.
struct SourceCase {
    const char* what;
    Source source;
    std::string bytes;
    bool breakOnRead;             // raised as soon as the bytes are read
    std::vector<Key> keysBefore;  // the keys the queue gives first
    bool breakAfterKeys;          // raised once those keys are taken
};

void PrintTo(const SourceCase& testCase, std::ostream* out) { *out << testCase.what; }

class KeyQueueSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(KeyQueueSources, TellTheBreakAndTheKeysAsTheirSourceMeansThem) {
    const SourceCase& testCase = GetParam();
    BreakFlag breakFlag;
    KeyQueue queue(testCase.source, breakFlag);
    feed(queue, testCase.bytes);
    EXPECT_EQ(breakFlag.requested(), testCase.breakOnRead);
    EXPECT_EQ(drain(queue), testCase.keysBefore);
    EXPECT_EQ(breakFlag.requested(), testCase.breakAfterKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyQueueSources,
    ::testing::Values(
        SourceCase{"TerminalBreakAheadOfTheKeys",
                   Source::terminal,
                   "ab\x1c"
                   "c",
                   true,
                   {typed('a'), typed('b'), typed('c')},
                   true},
        SourceCase{"WholeKeysBreakAheadOfTheKeys",
                   Source::wholeKeys,
                   "ab\x1c"
                   "c",
                   true,
                   {typed('a'), typed('b'), typed('c')},
                   true},
        // The break key waits its turn; the keys after it stay queued.
        SourceCase{"ByteStreamBreakInItsTurn",
                   Source::byteStream,
                   "ab\x1c"
                   "c",
                   false,
                   {typed('a'), typed('b')},
                   true},
        // Esc and a character: an Alt combination from a terminal, two keys
        // in a stream.
        SourceCase{
            "TerminalAltCombination", Source::terminal, "\x1bx1", false, {keys::ignored, typed('1')}, false},
        SourceCase{"ByteStreamEscThenCharacter",
                   Source::byteStream,
                   "\x1bx1",
                   false,
                   {keys::escape, typed('x'), typed('1')},
                   false},
        // An Esc that ends what was read: Esc at once when keys come whole.
        SourceCase{"WholeKeysLoneEsc", Source::wholeKeys, "5\x1b", false, {typed('5'), keys::escape}, false},
        SourceCase{"TerminalLoneEscWaits", Source::terminal, "5\x1b", false, {typed('5')}, false},
        SourceCase{"ByteStreamLoneEscWaits", Source::byteStream, "5\x1b", false, {typed('5')}, false},
        SourceCase{"ByteStreamLineEnd",
                   Source::byteStream,
                   "1\r\n2",
                   false,
                   {typed('1'), keys::enter, typed('2')},
                   false},
        SourceCase{"TerminalLineEnd",
                   Source::terminal,
                   "1\r\n2",
                   false,
                   {typed('1'), keys::enter, keys::enter, typed('2')},
                   false}));

// On a terminal the rest of a sequence read within the Esc timing belongs
// to it; once the timing is over the Esc is a key of its own.
TEST(KeyQueue, TheEscTimingDecidesWhatALateRestMeans) {
    BreakFlag breakFlag;
    KeyQueue queue(Source::terminal, breakFlag);
    feed(queue, "\x1b");
    const std::optional<std::chrono::milliseconds> left = queue.escapeTimeLeft();
    ASSERT_TRUE(left.has_value());
    EXPECT_LE(*left, KeyQueue::escapeTimeout);
    queue.expireEscapeIfDue();
    EXPECT_TRUE(queue.empty()) << "the Esc waits for the rest";
    feed(queue, "[D");
    EXPECT_FALSE(queue.escapeTimeLeft().has_value());
    EXPECT_EQ(drain(queue), std::vector<Key>{keys::leftArrow});

    feed(queue, "\x1b");
    std::this_thread::sleep_for(KeyQueue::escapeTimeout * 2);
    EXPECT_EQ(queue.escapeTimeLeft(), std::chrono::milliseconds{0});
    queue.expireEscapeIfDue();
    feed(queue, "[D");
    EXPECT_EQ(drain(queue), (std::vector<Key>{keys::escape, typed('['), typed('D')}));
}

// A stream of bytes has no timing: a late rest is still the same key.
TEST(KeyQueue, AStreamWaitsForTheRestAsLongAsItIsOpen) {
    BreakFlag breakFlag;
    KeyQueue queue(Source::byteStream, breakFlag);
    feed(queue, "\x1b");
    EXPECT_FALSE(queue.escapeTimeLeft().has_value());
    std::this_thread::sleep_for(KeyQueue::escapeTimeout * 2);
    queue.expireEscapeIfDue();
    EXPECT_TRUE(queue.empty());
    feed(queue, "[D");
    feed(queue, "\r");
    feed(queue, "\n");
    EXPECT_EQ(drain(queue), (std::vector<Key>{keys::leftArrow, keys::enter}));
}

// At the end of the input what was begun counts, the queued keys are still
// given, and the end itself is left to the keyboard to act on.
TEST(KeyQueue, TheEndOfTheInputCountsWhatWasBegun) {
    BreakFlag breakFlag;
    KeyQueue queue(Source::byteStream, breakFlag);
    feed(queue, "7\x1b");
    EXPECT_FALSE(queue.ended());
    queue.endInput();
    EXPECT_TRUE(queue.ended());
    EXPECT_EQ(drain(queue), (std::vector<Key>{typed('7'), keys::escape}));
    EXPECT_FALSE(breakFlag.requested());
}

TEST(KeyQueue, ClearingDropsTheKeysAndTheBytesOfAKeyNotYetWhole) {
    BreakFlag breakFlag;
    KeyQueue queue(Source::terminal, breakFlag);
    feed(queue, "12\x1b[");
    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.escapeTimeLeft().has_value());
    feed(queue, "D");
    EXPECT_EQ(drain(queue), std::vector<Key>{typed('D')});
}

}  // namespace
