#pragma once

#include "platform/printer_notes.h"

// The notes' numbers in Windows words: errors as the system words them, an
// exit status as a number, in hexadecimal when it is an exception's code.
const PrinterNotesWords& windowsPrinterWords();
