#include "platform/usage_text.h"

#include <array>
#include <utility>

std::string helpText() {
    return R"(Uso: payback [-h | --help | -V | --version]

Calcula el tiempo de amortización de una instalación de ahorro de energía.
Pide cinco valores: el costo de la instalación (U$S), la renta anual que el
mismo capital daría en otra parte (%), el costo anual del combustible sin y
con las medidas de ahorro (U$S) y el incremento anual del precio del
combustible (%). Luego lista, año por año desde el año 0, el costo de la
instalación con la renta del capital compuesta, junto al ahorro de
combustible acumulado, hasta el primer año en que el ahorro alcanza al costo
o hasta el año 100. El informe puede enviarse a la impresora, y se puede
volver a calcular con otros valores.

La pantalla es de 80 columnas por 25 líneas. En una ventana más chica el
programa lo avisa y espera a que se agrande (Ctrl+\ sale, con estado 1); sin
teclado en la terminal, no arranca. Una terminal que no sabe su tamaño (0x0,
como una línea serie) cuenta como chica: "stty rows 25 cols 80" se lo da. El
tamaño se toma siempre de la terminal, nunca de LINES ni COLUMNS. Una
terminal que no puede ubicar el cursor (TERM=dumb) no sirve. Con NO_COLOR no
vacía no se usan colores (lo brillante va en negrita). Al terminar, la última
pantalla queda y el cursor pasa a una línea nueva debajo de ella.

Para salir: N en la última pregunta, o Ctrl+\ en cualquier momento
(Ctrl+C no hace nada).

Teclas:
  Enter           termina la línea escrita
  Retroceso       borra el último carácter (también Ctrl+H)
  Flecha izquierda  igual que Retroceso
  Esc             borra toda la línea escrita
  Ctrl+\          interrumpe el programa; la lee el programa como una tecla,
                  así que no alcanza a quien lo llamó (un guion sigue). Las
                  señales INT, QUIT, TERM y HUP hacen lo mismo, salvo las que
                  se ignoraban al comenzar, como HUP con nohup. En una
                  terminal, lo tecleado antes de Ctrl+\ se descarta, y lo
                  tecleado tras la última respuesta lo lee el programa y se
                  pierde con él.
  Las demás teclas no hacen nada.

Números: con punto decimal, nunca con coma, y sin separador de miles; una
coma termina el número ("8,5" se lee 8 y "10.000" se lee 10). Se aceptan
exponentes (1.5E3, 2D2) y las formas &H1F (hexadecimal), &O17 (octal) y
&B101 (binaria). Lo que no se puede leer como número vale 0.
Respuestas: solo S o s es sí; en la primera pregunta, solo N o n vuelve a
pedir los valores.

Impresora (variable PAYBACK_PRINTER):
  sin valor o vacía  el informe se agrega al archivo payback.prn del
                     directorio actual
  |ORDEN             el informe se envía a la entrada de ORDEN, ejecutada
                     con /bin/sh -c
  RUTA               el informe se agrega al archivo o dispositivo RUTA
                     (por ejemplo /dev/usb/lp0)
  Los bytes van en la página de códigos 437, cada línea terminada en CR LF.
  PAYBACK_PRINTER_TIMEOUT: segundos que la impresora puede pasar sin tomar
  ningún byte antes de dar el error 24 (por omisión, 30): un número
  decimal positivo, como 5 o 0.5, de a lo sumo 86400 (un día); otro valor
  se rechaza al comenzar, como | sin orden. El archivo queda bloqueado
  mientras recibe un informe; una orden que ya leyó el informe entero puede
  tardar lo que necesite en terminar. Una FIFO se espera al final hasta que
  su lector tomó todo el informe. Si RUTA es el archivo de la salida
  estándar o de error, el informe se escribe por ella. Una orden no puede
  usar la terminal: si lo intenta (una contraseña), se termina con el error
  57. Una interrupción no termina la orden: recibe el fin de su entrada y
  sigue por su cuenta con lo que ya recibió.
  Al terminar, la salida de error dice a dónde fueron los informes y, si la
  impresora falló, por qué (con lo que la orden escribió en su salida de
  error, sus controles a la vista en una terminal); tras una interrupción,
  cuántos bytes recibió la orden y su número de proceso.

Para imprimir:
  con CUPS           PAYBACK_PRINTER='|iconv -f CP437 -t UTF-8 | lp' payback
  un PDF por informe PAYBACK_PRINTER='|payback-pdf' payback
  leer payback.prn   iconv -f CP437 -t UTF-8 payback.prn | less
  payback.prn a PDF  payback-pdf informes.pdf < payback.prn

Sin terminal: si la entrada estándar no es una terminal, las teclas se leen
de ella, en orden: el byte 1Ch (Ctrl+\) actúa donde está, después de las
teclas anteriores, y CR seguido de LF es un solo Enter. Si la salida
estándar no es una terminal, al terminar se escribe allí la última pantalla
como texto; si no se puede escribir, se dice por la salida de errores.

Estado de salida:
  0   fin normal o interrupción
  1   la terminal no sirve (demasiado pequeña sin teclado en ella, tipo
      desconocido o sin cursor direccionable), se salió mientras se
      esperaba una ventana más grande, PAYBACK_PRINTER_TIMEOUT no vale,
      PAYBACK_PRINTER es | sin orden, o no se pudo escribir la última
      pantalla, la ayuda o la versión
  2   opción o argumento no válido en la línea de órdenes
  5   argumento fuera de rango
  6   desbordamiento: un valor no cabe en simple precisión
  7   memoria insuficiente
  14  no queda lugar para el texto escrito
  24  impresora: no responde o no se puede abrir
  27  impresora: sin papel (disco lleno)
  57  impresora: error de entrada/salida
)";
}

UsageRequest readArguments(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return {UsageRequest::Kind::help, {}};
        }
        if (argument == "--version" || argument == "-V") {
            return {UsageRequest::Kind::version, {}};
        }
        const bool option = argument.size() > 1 && argument.front() == '-';
        return {UsageRequest::Kind::refused, std::string("payback: ") +
                                                 (option ? "opción no válida: " : "argumento no válido: ") +
                                                 argument + " (payback --help dice cómo se usa)"};
    }
    return {};
}

std::string versionText() { return std::string("payback ") + PAYBACK_VERSION + "\n"; }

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
            if (utf8.compare(i, from.size(), from) == 0) {
                result += letter;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            result += utf8[i++];
        }
    }
    return result;
}
