// Runs the web build of the program under node the way the Unix program runs
// with its keys from a pipe: the bytes of the standard input are the keys,
// the last screen's text goes to the standard output, each printed report is
// appended to the file named by PAYBACK_PRINTER, and the exit status is the
// program's.
//   node --no-experimental-fetch tests/web/node_host.js payback.js <keys
"use strict";
const fs = require("fs");
const path = require("path");

const program = process.argv[2];
if (!program) {
  process.stderr.write("usage: node_host.js payback.js\n");
  process.exit(2);
}
const createPayback = require(path.resolve(program));
const keys = fs.readFileSync(0);
let offset = 0;

const host = {
  typedKeys: false,
  printerName: process.env.PAYBACK_PRINTER || "",
  show() {},
  awaitBytes() { return Promise.resolve(); },
  takeBytes(room) {
    if (offset >= keys.length) return null;
    const bytes = keys.subarray(offset, offset + room);
    offset += bytes.length;
    return bytes;
  },
  // Nothing typed ahead is lost: a pipe keeps its bytes when the program
  // drops its type-ahead, as on Unix.
  dropBytes() {},
  reportPrinted(bytes) {
    const printer = process.env.PAYBACK_PRINTER;
    if (printer) fs.appendFileSync(printer, bytes);
  },
  programEnded(status, screen, notes) {
    fs.writeSync(1, screen);
    if (notes) fs.writeSync(2, notes);
    process.exitCode = status;
  },
};
createPayback({ paybackHost: host, print: () => {}, printErr: text => process.stderr.write(text + "\n") });
