#pragma once

// The texts of the road of one calculation with 1000, 0, 300, 100 and 0, as
// the terminal shows them and as the printer receives them.

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

inline std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

inline std::string trimmedRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The screen as the terminal shows it, in Unicode.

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
inline const std::vector<std::string> typedValues = {"1000", "0", "300", "100", "0"};

inline const std::string confirmationQuestion = " Los valores ingresados son correctos [S/N]:";
inline const std::string printOffer = " Desea imprimir estos resultados [S/N]:";
inline const std::string continueOffer = " Desea seguir calculando         [S/N]:";

// Cost 1000 never grows at 0 %; the saving grows by 300 - 100 a year and
// reaches the cost in year 4. Year in 3 positions, cost and saving in 7.
inline const std::vector<std::string> tableOnScreen = {
    "      ┌" + repeated("─", 49) + "┐",
    "      │  Año         Costo de la      Costo de ahorro   │",
    "      │              Instalación                        │",
    "      ├" + repeated("─", 49) + "┤",
    "      │    0             1000               200         │",
    "      │    1             1000               400         │",
    "      │    2             1000               600         │",
    "      │    3             1000               800         │",
    "      │    4             1000              1000         │",
    "      └" + repeated("─", 49) + "┘",
};

// The printed report in code page 437, every line ended by CR LF.
inline std::string expectedReport() {
    const std::vector<std::string> lines = {
        "          \xC9" + std::string(44, '\xCD') + "\xBB",
        "          \xBA              - B I X O L -                 \xBA",
        "          \xBA    C\xA0lculo del tiempo de amortizaci\xA2n      \xBA",
        "          \xBA              Versi\xA2n 1.0/89                \xBA",
        "          \xC8" + std::string(44, '\xCD') + "\xBC",
        "",
        "",
        "     COSTO DE LA INSTALACION........................(U$S).. 1000 ",
        "     RENTA DEL CAPITAL..............................( % )..  0",
        "     COSTO DEL COMBUSTIBLE SIN MEDIDAS DE AHORRO....(U$S).. 300 ",
        "     COSTO DEL COMBUSTIBLE CON MEDIDAS DE AHORRO....(U$S).. 100 ",
        "     TASA DE INCREMENTO DEL COMBUSTIBLE.............( % )..  0",
        "",
        "      \xDA" + std::string(49, '\xC4') + "\xBF",
        "      \xB3  A\xA4o         Costo de la      Costo de ahorro   \xB3",
        "      \xB3              Instalaci\xA2n                        \xB3",
        "      \xC3" + std::string(49, '\xC4') + "\xB4",
        "      \xB3    0             1000               200         \xB3",
        "      \xB3    1             1000               400         \xB3",
        "      \xB3    2             1000               600         \xB3",
        "      \xB3    3             1000               800         \xB3",
        "      \xB3    4             1000              1000         \xB3",
        "      \xC0" + std::string(49, '\xC4') + "\xD9",
    };
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Shows the bytes outside printable ASCII as <XX>, each line on its own, so
// that a failure shows where two byte strings part.
inline std::string visible(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '<') {
            text += c;
        } else {
            text += '<';
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
            text += '>';
            if (byte == '\n') text += '\n';
        }
    }
    return text;
}

}  // namespace e2e
