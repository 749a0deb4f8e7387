#pragma once

// What the program's dialogue looks like from the outside, written out by
// hand once: its screens as a terminal shows them (in Unicode), its printed
// report as the printer receives it (code page 437, lines ended by CR LF).
// Pure texts: the in-process tests, the end-to-end tests, the soak and the
// benchmarks all compare with these.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

std::string repeated(std::string_view piece, int count);
std::string trimmedRight(std::string text);
// Shows the bytes outside printable ASCII as <XX>, each line on its own, so
// that a failure shows where two byte strings part.
std::string visible(std::string_view bytes);

// The texts of the screens. Inline, so that they are made before any other
// test text that is built from them.

inline const std::vector<std::string> titleBox = {
    "╔" + repeated("═", 77) + "╗",
    "║                                  - B I X O L -                              ║",
    "║                       Cálculo del tiempo de amortización                    ║",
    "║                                 Versión  3.1/94                             ║",
    "║                     Realizado por el Arq. Telmo Quirandolo                  ║",
    "╚" + repeated("═", 77) + "╝",
};

// The prompts on the screen are also the labels of the printed report.
inline const std::vector<std::string> prompts = {
    "     COSTO DE LA INSTALACION........................(U$S)..",
    "     RENTA DEL CAPITAL..............................( % )..",
    "     COSTO DEL COMBUSTIBLE SIN MEDIDAS DE AHORRO....(U$S)..",
    "     COSTO DEL COMBUSTIBLE CON MEDIDAS DE AHORRO....(U$S)..",
    "     TASA DE INCREMENTO DEL COMBUSTIBLE.............( % )..",
};

inline const std::string confirmationQuestion = " Los valores ingresados son correctos [S/N]:";
inline const std::string printOffer = " Desea imprimir estos resultados [S/N]:";
inline const std::string continueOffer = " Desea seguir calculando         [S/N]:";

// The results table on the screen.
inline const std::vector<std::string> tableHead = {
    "      ┌" + repeated("─", 49) + "┐",
    "      │  Año         Costo de la      Costo de ahorro   │",
    "      │              Instalación                        │",
    "      ├" + repeated("─", 49) + "┤",
};
inline const std::string tableFoot = "      └" + repeated("─", 49) + "┘";

// Lines 1 to 25 of a screen; missing lines are blank, trailing blanks do not count.
using Screen = std::vector<std::string>;

constexpr int screenLines = 25;
constexpr int windowLines = 24;  // line 25 never scrolls
constexpr int firstPromptLine = 9;
// A 59-character prompt and "? " leave the typing at column 62.
constexpr int typingColumn = 62;
// The questions stand at line 25, column 10. After the 44-character
// confirmation and "? " typing starts at column 56, after the
// 39-character offers at column 51.
constexpr int questionLine = 25;
constexpr int confirmationTypingColumn = 56;
constexpr int offerTypingColumn = 51;

// A row whose numbers fit: the field texts are right-aligned in 3, 7 and 7
// positions between the frame characters.
std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving);
// The head, these rows and the foot.
Screen withRows(const std::vector<std::string>& rows);

// A prompt's line: the prompt, "? " and what was typed.
std::string promptLine(int index, std::string_view typed = "");
// A question's line 25: the question from column 10, "? " and the answer.
std::string questionLineText(std::string_view question, std::string_view answer = "");

// The title box, two empty lines and the prompts with what was typed at
// them; after fewer than five values, the next prompt waiting.
Screen entryScreen(const std::vector<std::string>& typed);
// The screen with a question and its answer on line 25.
Screen withQuestion(Screen screen, const std::string& question, const std::string& answer = "");
// The scroll window (lines 1 to 24) moved up by that many lines; line 25 stays.
Screen scrolledUp(Screen screen, int times);

// The last picture as a 25-line window shows it once the program has ended:
// the terminal's cursor went to column 1 of a fresh line under the picture,
// which scrolled the whole window by one line, so the picture's line 1 is
// gone and line 25 is empty.
Screen afterTheEnd(Screen picture);

// The one line that stands for the picture while the window is too small:
// what there is, `grow` the size to make it, `breakKey` the key that leaves.
std::string sizeNoticeLine(int columns, int lines, const std::string& grow, const std::string& breakKey);

// The run-time error report's text: "Error 6  at pgm-ctr: 416 ".
std::string errorText(int number, int position);

// The printed report in code page 437.
namespace printed {

// The header box, two empty lines, the five labels with the echoes of the
// values and an empty line, every line ended by CR LF.
std::string reportHead(const std::array<std::string, 5>& echoes);
// The four head lines of the table, each ended by CR LF.
std::string tableHead();
// A row whose numbers fit, ended by CR LF.
std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving);
// The foot line, ended by CR LF.
std::string tableFoot();

}  // namespace printed

}  // namespace e2e
