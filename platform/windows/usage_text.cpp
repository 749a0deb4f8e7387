#include "platform/windows/usage_text.h"

std::string windowsHelpText() {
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

La pantalla es de 80 columnas por 25 líneas, arriba a la izquierda de la
ventana de la consola. En una ventana más chica el programa lo avisa y
espera a que se agrande (Ctrl+Pausa o Ctrl+\ sale, con estado 1). Al
terminar, la última pantalla queda y el cursor pasa a la línea de debajo.

Para salir: N en la última pregunta, o Ctrl+Pausa en cualquier momento
(Ctrl+C no hace nada). Cerrar la ventana termina el programa igual.

Teclas:
  Enter           termina la línea escrita
  Retroceso       borra el último carácter (también Ctrl+H)
  Flecha izquierda  igual que Retroceso
  Esc             borra toda la línea escrita
  Ctrl+Pausa      interrumpe el programa (también Ctrl+\)
  Las demás teclas no hacen nada.

Números: con punto decimal, nunca con coma, y sin separador de miles; una
coma termina el número ("8,5" se lee 8 y "10.000" se lee 10). Se aceptan
exponentes (1.5E3, 2D2) y las formas &H1F (hexadecimal), &O17 (octal) y
&B101 (binaria). Lo que no se puede leer como número vale 0.
Respuestas: solo S o s es sí; en la primera pregunta, solo N o n vuelve a
pedir los valores.

Impresora (variable PAYBACK_PRINTER):
  sin valor o vacía  el informe se agrega al archivo payback.prn de la
                     carpeta actual
  |ORDEN             el informe se envía a la entrada de ORDEN, ejecutada
                     con cmd.exe /c
  RUTA               el informe se agrega al archivo o dispositivo RUTA
                     (por ejemplo PRN o LPT1)
  Los bytes van en la página de códigos 437, cada línea terminada en CR LF.
  PAYBACK_PRINTER_TIMEOUT: segundos que la impresora puede pasar sin tomar
  ningún byte antes de dar el error 24 (por omisión, 30): un número
  decimal positivo, como 5 o 0.5, de a lo sumo 86400 (un día); otro valor
  se rechaza al comenzar, como | sin orden. Una interrupción no termina la
  orden: recibe el fin de su entrada y sigue por su cuenta con lo que ya
  recibió.
  Al terminar, la salida de error dice a dónde fueron los informes y, si la
  impresora falló, por qué (en una consola, con sus controles a la vista);
  tras una interrupción, cuántos bytes recibió la orden y su número de
  proceso.

Sin consola: si la entrada o la salida estándar no es una consola, la
pantalla no se dibuja y al terminar se escribe en la salida estándar la
última pantalla como texto (UTF-8 fuera de una consola); si no se puede
escribir, se dice por la salida de errores. Si la entrada estándar no es una
consola, las teclas se leen de ella como bytes, en orden: el byte 1Ch
(Ctrl+\) actúa donde está, después de las teclas anteriores, CR seguido de
LF es un solo Enter, y su fin interrumpe el programa.

Estado de salida:
  0   fin normal o interrupción
  1   la consola no sirve, se salió mientras se esperaba una ventana más
      grande, PAYBACK_PRINTER_TIMEOUT no vale, PAYBACK_PRINTER es | sin
      orden, o no se pudo escribir la última pantalla, la ayuda o la versión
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
