/*
 * Holds the Spanish passages of the help that are particular to Windows and passes them to the
 * shared helpText, which returns the finished text. The passages are constant data, and nothing
 * here looks at the console or the settings.
 */
#include "platform/windows/usage_text.h"

#include "platform/usage_text.h"

namespace {

constexpr SystemHelp windowsHelp{
    .screen = R"(La pantalla es de 80 columnas por 25 líneas, arriba a la izquierda de la
ventana de la consola. En una ventana más chica el programa lo avisa y
espera a que se agrande (Ctrl+Pausa o Ctrl+\ sale, con estado 1). Al
terminar, la última pantalla queda y el cursor pasa a la línea de debajo.
)",
    .leaving = R"(Para salir: N en la última pregunta, o Ctrl+Pausa en cualquier momento
(Ctrl+C no hace nada). Cerrar la ventana termina el programa igual.
)",
    .breakKey = R"(  Ctrl+Pausa      interrumpe el programa (también Ctrl+\)
)",
    .printerForms = R"(  sin valor o vacía  el informe se agrega al archivo payback.prn de la
                     carpeta actual
  |ORDEN             el informe se envía a la entrada de ORDEN, ejecutada
                     con cmd.exe /c
  RUTA               el informe se agrega al archivo o dispositivo RUTA
                     (por ejemplo PRN o LPT1)
)",
    .printerTargets = R"(  se rechaza al comenzar, como | sin orden. El archivo queda bloqueado
  mientras recibe un informe; una orden que ya leyó el informe entero puede
  tardar lo que necesite en terminar. Una interrupción no termina la orden:
  recibe el fin de su entrada y sigue por su cuenta con lo que ya recibió.
)",
    .screenName = "una consola",
    .printing = "",
    .withoutScreen = R"(Sin consola: si la entrada o la salida estándar no es una consola, la
pantalla no se dibuja y al terminar se escribe en la salida estándar la
última pantalla como texto (UTF-8 fuera de una consola); si no se puede
escribir, se dice por la salida de errores. Si la entrada estándar no es una
consola, las teclas se leen de ella como bytes, en orden: el byte 1Ch
(Ctrl+\) actúa donde está, después de las teclas anteriores, CR seguido de
LF es un solo Enter, y su fin interrumpe el programa.
)",
    .failureStatus = R"(  1   la consola no sirve, se salió mientras se esperaba una ventana más
      grande, PAYBACK_PRINTER_TIMEOUT no vale, PAYBACK_PRINTER es | sin
      orden, o no se pudo escribir la última pantalla, la ayuda o la versión
)",
};

}  // namespace

std::string windowsHelpText() { return helpText(windowsHelp); }
