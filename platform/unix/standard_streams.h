#pragma once

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that the
// program was started without, so that nothing the program opens later
// (a pipe, the printer) takes one of their numbers. A closed input then reads
// as an ended input, a closed output as a batch run's output. False when one
// could not be opened.
bool openMissingStandardStreams();
