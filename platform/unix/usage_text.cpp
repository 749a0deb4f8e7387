/*
 * Supplies the Unix wording of the help as one constant set of Spanish passages, which the shared
 * helpText joins with the passages common to every system. The passages are not standalone: some
 * are whole paragraphs, while others continue a table, a sentence or even a line begun in the
 * shared text. A change of wording or of line ends here therefore has to be read in the assembled
 * result.
 */
#include "platform/unix/usage_text.h"

#include "platform/usage_text.h"

namespace {

// The views point at string literals, which live as long as the program, so nothing is copied
// until helpText appends them. In the raw literals a backslash stands for itself, as in Ctrl+\,
// and the first closing parenthesis directly followed by a double quote ends the text. Each
// passage but screenName ends with its own line end, because helpText adds only the blank lines
// between paragraphs. screenName has none since it lands inside a line: "a la vista en " + "una
// terminal" + "); tras una interrupción,".
constexpr SystemHelp unixHelp{
    .screen = R"(La pantalla es de 80 columnas por 25 líneas. En una ventana más chica el
programa lo avisa y espera a que se agrande (Ctrl+\ sale, con estado 1); sin
teclado en la terminal, no arranca. Una terminal que no sabe su tamaño (0x0,
como una línea serie) cuenta como chica: "stty rows 25 cols 80" se lo da. El
tamaño se toma siempre de la terminal, nunca de LINES ni COLUMNS. Una
terminal que no puede ubicar el cursor (TERM=dumb) no sirve. Con NO_COLOR no
vacía no se usan colores (lo brillante va en negrita). Al terminar, la última
pantalla queda y el cursor pasa a una línea nueva debajo de ella.
)",
    .leaving = R"(Para salir: N en la última pregunta, o Ctrl+\ en cualquier momento
(Ctrl+C no hace nada).
)",
    .breakKey = R"(  Ctrl+\          interrumpe el programa; la lee el programa como una tecla,
                  así que no alcanza a quien lo llamó (un guion sigue). Las
                  señales INT, QUIT, TERM y HUP hacen lo mismo, salvo las que
                  se ignoraban al comenzar, como HUP con nohup. En una
                  terminal, lo tecleado antes de Ctrl+\ se descarta, y lo
                  tecleado tras la última respuesta lo lee el programa y se
                  pierde con él.
)",
    .printerForms = R"(  sin valor o vacía  el informe se agrega al archivo payback.prn del
                     directorio actual
  |ORDEN             el informe se envía a la entrada de ORDEN, ejecutada
                     con /bin/sh -c
  RUTA               el informe se agrega al archivo o dispositivo RUTA
                     (por ejemplo /dev/usb/lp0)
)",
    .printerTargets = R"(  se rechaza al comenzar, como | sin orden. El archivo queda bloqueado
  mientras recibe un informe; una orden que ya leyó el informe entero puede
  tardar lo que necesite en terminar. Una FIFO se espera al final hasta que
  su lector tomó todo el informe. Si RUTA es el archivo de la salida
  estándar o de error, el informe se escribe por ella. Una orden no puede
  usar la terminal: si lo intenta (una contraseña), se termina con el error
  57. Una interrupción no termina la orden: recibe el fin de su entrada y
  sigue por su cuenta con lo que ya recibió.
)",
    .screenName = "una terminal",
    .printing = R"(Para imprimir:
  con CUPS           PAYBACK_PRINTER='|iconv -f CP437 -t UTF-8 | lp' payback
  un PDF por informe PAYBACK_PRINTER='|payback-pdf' payback
  leer payback.prn   iconv -f CP437 -t UTF-8 payback.prn | less
  payback.prn a PDF  payback-pdf informes.pdf < payback.prn
)",
    .withoutScreen = R"(Sin terminal: si la entrada estándar no es una terminal, las teclas se leen
de ella, en orden: el byte 1Ch (Ctrl+\) actúa donde está, después de las
teclas anteriores, y CR seguido de LF es un solo Enter. Si la salida
estándar no es una terminal, al terminar se escribe allí la última pantalla
como texto; si no se puede escribir, se dice por la salida de errores.
)",
    .failureStatus = R"(  1   la terminal no sirve (demasiado pequeña sin teclado en ella, tipo
      desconocido o sin cursor direccionable), se salió mientras se
      esperaba una ventana más grande, PAYBACK_PRINTER_TIMEOUT no vale,
      PAYBACK_PRINTER es | sin orden, o no se pudo escribir la última
      pantalla, la ayuda o la versión
)",
};

}  // namespace

// Each call assembles a fresh string that the caller owns; unixHelp itself is never altered.
std::string unixHelpText() { return helpText(unixHelp); }
