/*
 * Turns the program's arguments into one CommandLine: an action with its options, or a refusal
 * with the message to show. readCommandLine goes through them once from left to right and returns
 * at the first help, version or bad argument. The choice of output is settled after that pass,
 * once all the flags are known. The help and version texts are built as whole strings, and nothing
 * is printed here.
 */
#include "lote/command_line.h"

namespace {

// Starts from a fresh CommandLine, so options read before the mistake are not carried along.
CommandLine refused(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.problem = std::move(problem);
    return line;
}

// Accepts exactly one character, comma or point; an empty value or ",," gives nullopt, which the
// caller turns into a refusal.
std::optional<char> decimalMarkFrom(const std::string& value) {
    if (value == "," || value == ".") {
        return value[0];
    }
    return std::nullopt;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool tableAsked = false;
    bool reportsAsked = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" counts as a file argument, and after "--" so does everything else: "--
        // --tabla" names a file called "--tabla".
        if (optionsEnded || argument == "-" || argument.rfind("-", 0) != 0) {
            if (line.file) {
                return refused("sobra el archivo «" + argument + "»: se lee uno solo");
            }
            line.file = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            // Returns at once, so later arguments are not looked at, while a mistake before it has
            // already been refused. "--tabla --informes --help" still shows the help, because that
            // conflict is checked after the loop.
            line.action = CommandLine::Action::help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::version;
            return line;
        } else if (argument == "--tabla") {
            tableAsked = true;
        } else if (argument == "--informes") {
            reportsAsked = true;
        } else if (argument == "--grafico" || argument.rfind("--grafico=", 0) == 0) {
            // Takes the folder either from the next argument or after the equals sign. The "=" is
            // part of the prefix compared, so "--graficos" is not mistaken for this option and
            // ends up as unknown.
            if (argument == "--grafico") {
                if (i + 1 == arguments.size()) {
                    return refused("a --grafico le falta la carpeta de los gráficos");
                }
                // The check above guarantees that a next argument exists. Advancing i here keeps
                // the loop from reading the folder again as a file; it is taken as it stands, even
                // when it starts with a dash.
                line.chartFolder = arguments[++i];
            } else {
                line.chartFolder = argument.substr(std::string("--grafico=").size());
            }
            // Both forms can arrive empty, as with "--grafico=", so the check comes after they
            // join. The branches above have set chartFolder, so it can be dereferenced.
            if (line.chartFolder->empty()) {
                return refused("la carpeta de --grafico no puede ser un nombre vacío");
            }
        } else if (argument == "--decimal" || argument.rfind("--decimal=", 0) == 0) {
            std::string value;
            if (argument == "--decimal") {
                if (i + 1 == arguments.size()) {
                    return refused("a --decimal le falta la marca: «,» o «.»");
                }
                value = arguments[++i];
            } else {
                value = argument.substr(std::string("--decimal=").size());
            }
            // Assigned each time, so with a repeated --decimal the last one wins, though each must
            // be valid. Left unset when the option is not given.
            line.options.decimalMark = decimalMarkFrom(value);
            if (!line.options.decimalMark) {
                return refused("la marca decimal «" + value + "» no vale: es «,» o «.»");
            }
        } else {
            return refused("opción desconocida «" + argument + "»");
        }
    }
    // Checked after the loop so that the order of the two flags does not matter; repeating the
    // same flag is accepted.
    if (tableAsked && reportsAsked) {
        return refused("--tabla y --informes no van juntas");
    }
    // At most one flag is set by now, so the order of these tests decides nothing; with neither,
    // the output is the summary.
    line.options.output = tableAsked     ? LoteOptions::Output::table
                          : reportsAsked ? LoteOptions::Output::reports
                                         : LoteOptions::Output::summary;
    return line;
}

// A raw string, printed with its line breaks and indentation as written. A closing parenthesis
// directly followed by a double quote would end it early, so the text must not contain that pair.
// The options, their conflicts and the six-field row described here have to be kept in step with
// readCommandLine and readBuildingRow.
std::string loteHelpText() {
    return R"(Uso: payback-lote [--tabla | --informes] [--decimal , | --decimal .]
                    [--grafico CARPETA] [ARCHIVO]
     payback-lote [--help | --version]

Calcula de una vez el tiempo de amortización de muchos edificios, con las
mismas cuentas que payback. Lee un CSV del ARCHIVO, o de la entrada
estándar sin él (o con -), y escribe un CSV en la salida estándar.

Cada fila: el nombre del edificio y los cinco valores en el orden en que
payback los pide: costo de la instalación (U$S), renta del capital (%),
costo anual del combustible sin y con las medidas de ahorro (U$S) e
incremento anual del combustible (%). Una primera fila cuyos valores no son
números es un encabezado y se salta.

El separador sale de la primera fila: punto y coma, tabulador o coma. La
marca decimal es la coma con punto y coma o tabulador, y el punto con coma,
como los guardan las planillas; --decimal la dice de una vez. Se aceptan
comillas (RFC 4180), UTF-8 con o sin BOM y líneas con LF o CR LF.

Un valor es un número entero o con decimales: signo, cifras con una sola
marca decimal y, si hace falta, un exponente (1,5E3 o 2D2). Cualquier otra
cosa (separadores de miles, la otra marca decimal, letras, un campo vacío,
un campo de menos o de más, más de 18 cifras) rechaza la fila con una línea
en la salida de errores:
  payback-lote: línea N, campo M («texto»): qué está mal
Las demás filas se calculan igual.

Salida (con el separador y la marca decimal de la entrada):
  edificio;año;costo_instalacion;costo_ahorro;nota
una fila por edificio: el año en que el ahorro alcanza al costo (vacío si
no lo alcanza hasta el año 100), el costo de la instalación con la renta
compuesta y el ahorro acumulado de ese último año, y la nota: vacía,
"no se amortiza" o el error de payback (como "error 6").

Opciones:
  --tabla        todos los años de cada edificio:
                 edificio;año;costo_instalacion;costo_ahorro
  --informes     en lugar del CSV, el informe impreso de cada edificio, byte
                 por byte como payback lo manda a la impresora, uno tras
                 otro, para payback-pdf
  --decimal M    la marca decimal, «,» o «.»
  --grafico CARPETA
                 además, el gráfico de cada edificio (costo y ahorro año por
                 año, con el año en que se amortiza) en un archivo SVG de la
                 CARPETA, que se crea si hace falta; el archivo lleva el
                 nombre del edificio, sin los caracteres que no valen en un
                 nombre de archivo, y -2, -3... si se repite
  --help         muestra esta ayuda y termina
  --version      muestra la versión y termina

Con --tabla o --informes, un edificio que da un error lo dice en la salida
de errores: payback-lote: línea N: error 6.

Ejemplos:
  payback-lote edificios.csv > resultados.csv
  payback-lote --informes edificios.csv | payback-pdf informes.pdf
  payback-lote --grafico graficos edificios.csv > resultados.csv
  payback-lote --informes edificios.csv | payback-pdf --grafico informes.pdf

Estado de salida:
  0   todas las filas calculadas
  1   alguna fila rechazada o con un error de payback
  2   la orden no vale, o no se pudo leer el archivo, escribir la salida
      o un gráfico
)";
}

// The first piece is made a std::string so that + joins text; two plain literals cannot be added.
std::string loteVersionText() { return std::string("payback-lote ") + PAYBACK_VERSION + "\n"; }
