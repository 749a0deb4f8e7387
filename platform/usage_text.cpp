/*
 * Assembles the help and version texts, sorts the command line into a request and reduces accented
 * text to plain letters. The functions share no changing state and print nothing: each hands back
 * a value, and showing it or ending the program is left to the caller. withoutAccents works on
 * finished text, so it can follow any of the others.
 */
#include "platform/usage_text.h"

#include <array>
#include <utility>

// The order of the appends is the layout of the help. A system's passage ends its own last line,
// so a blank line comes from an extra line end here, either appended alone or as the first
// character of the next literal.
std::string helpText(const SystemHelp& system) {
    std::string text = R"(Uso: payback [-h | --help | -V | --version]

Calcula el tiempo de amortización de una instalación de ahorro de energía.
Pide cinco valores: el costo de la instalación (U$S), la renta anual que el
mismo capital daría en otra parte (%), el costo anual del combustible sin y
con las medidas de ahorro (U$S) y el incremento anual del precio del
combustible (%). Luego lista, año por año desde el año 0, el costo de la
instalación con la renta del capital compuesta, junto al ahorro de
combustible acumulado, hasta el primer año en que el ahorro alcanza al costo
o hasta el año 100. El informe puede enviarse a la impresora, y se puede
volver a calcular con otros valores.

)";
    text += system.screen;
    text += "\n";
    text += system.leaving;
    text += R"(
Teclas:
  Enter           termina la línea escrita
  Retroceso       borra el último carácter (también Ctrl+H)
  Flecha izquierda  igual que Retroceso
  Esc             borra toda la línea escrita
)";
    // Continues the table of keys, so no blank line goes before or after it.
    text += system.breakKey;
    text += R"(  Las demás teclas no hacen nada.

Números: con punto decimal, nunca con coma, y sin separador de miles; una
coma termina el número ("8,5" se lee 8 y "10.000" se lee 10). Se aceptan
exponentes (1.5E3, 2D2) y las formas &H1F (hexadecimal), &O17 (octal) y
&B101 (binaria). Lo que no se puede leer como número vale 0.
Respuestas: solo S o s es sí; en la primera pregunta, solo N o n vuelve a
pedir los valores.

Impresora (variable PAYBACK_PRINTER):
)";
    text += system.printerForms;
    text += R"(  Los bytes van en la página de códigos 437, cada línea terminada en CR LF.
  PAYBACK_PRINTER_TIMEOUT: segundos que la impresora puede pasar sin tomar
  ningún byte antes de dar el error 24 (por omisión, 30): un número
  decimal positivo, como 5 o 0.5, de a lo sumo 86400 (un día); otro valor
)";
    // Completes the sentence left open above: "otro valor" is followed by "se rechaza al
    // comenzar".
    text += system.printerTargets;
    text += R"(  Al terminar, la salida de error dice a dónde fueron los informes y, si la
  impresora falló, por qué (con lo que la orden escribió en su salida de
  error, sus controles a la vista en )";
    text += system.screenName;
    text += R"(); tras una interrupción,
  cuántos bytes recibió la orden y su número de proceso.
)";
    // The blank line belongs to the recipes: added without them, it would leave two blank lines in
    // a row.
    if (!system.printing.empty()) {
        text += "\n";
        text += system.printing;
    }
    text += "\n";
    text += system.withoutScreen;
    text += R"(
Estado de salida:
  0   fin normal o interrupción
)";
    // Status 1 differs by system and has to fall between the shared entries 0 and 2.
    text += system.failureStatus;
    text += R"(  2   opción o argumento no válido en la línea de órdenes
  5   argumento fuera de rango
  6   desbordamiento: un valor no cabe en simple precisión
  7   memoria insuficiente
  14  no queda lugar para el texto escrito
  24  impresora: no responde o no se puede abrir
  27  impresora: sin papel (disco lleno)
  57  impresora: error de entrada/salida
)";
    return text;
}

UsageRequest readArguments(const std::vector<std::string>& arguments) {
    // Every path through the body returns, so the first argument alone decides: "--help x" gives
    // the help, while "x --help" is refused because of x.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return {UsageRequest::Kind::help, {}};
        }
        if (argument == "--version" || argument == "-V") {
            return {UsageRequest::Kind::version, {}};
        }
        // The size test comes first, so front() is never called on an empty argument. A lone "-"
        // counts as an argument, not an option.
        const bool option = argument.size() > 1 && argument.front() == '-';
        return {UsageRequest::Kind::refused, std::string("payback: ") +
                                                 (option ? "opción no válida: " : "argumento no válido: ") +
                                                 argument + " (payback --help dice cómo se usa)"};
    }
    // Reached only with no arguments; the defaults mean a normal run with an empty refusal.
    return {};
}

std::string versionText() { return std::string("payback ") + PAYBACK_VERSION + "\n"; }

// Each replacement is one byte for a two-byte character, so the result never outgrows the reserved
// size. For "línea", l is copied, í at bytes 1 and 2 becomes i, and the scan resumes at byte 3.
std::string withoutAccents(const std::string& utf8) {
    static const std::array<std::pair<const char*, const char*>, 14> plain{{
        {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ñ", "n"}, {"ü", "u"},
        {"Á", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ú", "U"}, {"Ñ", "N"}, {"¿", "?"},
    }};
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (const auto& [accented, letter] : plain) {
            const std::string_view from(accented);
            // compare shortens the range at the end of the text, so a pair is never read past it.
            if (utf8.compare(i, from.size(), from) == 0) {
                result += letter;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Characters outside the table pass through unchanged, byte by byte. A match cannot
            // start in the middle of one, since UTF-8 lead and continuation bytes differ.
            result += utf8[i++];
        }
    }
    return result;
}
