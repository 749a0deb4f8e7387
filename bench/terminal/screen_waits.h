#pragma once

#include "road_texts.h"
#include "terminal_session.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The texts the program's screens are recognised by, in UTF-8.
namespace texts {
inline const std::vector<std::string>& titleLines = e2e::titleBox;
inline const std::vector<std::string>& numberPrompts = e2e::prompts;
inline const std::string& confirmation = e2e::confirmationQuestion;
inline const std::string& printOffer = e2e::printOffer;
inline const std::string& continueOffer = e2e::continueOffer;
}  // namespace texts

// The program waits for a key right after the prompt: the prompt and "? "
// stand just left of the visible cursor and nothing is typed after it yet.
bool promptAtCursor(const e2e::TerminalSession& session, std::string_view prompt);

// The whole title screen, with the first prompt at the cursor.
bool titleScreenComplete(const e2e::TerminalSession& session);

// Waits for the prompt, then lets the terminal go quiet for a moment so that
// a screen update still on its way is read too. Throws when the program ends
// or the timeout passes first.
void waitForPrompt(e2e::TerminalSession& session, std::string_view prompt);

// Reads whatever the program writes during the given time.
void settle(e2e::TerminalSession& session, std::chrono::milliseconds quiet);

// Throws with the harness's account when a wait failed.
void require(const testing::AssertionResult& reached);

}  // namespace bench
