// quire run by --keys: no terminal, the keys typed from the list, the screen printed
// once at the end.
#pragma once

#include "quire/command_line.h"
#include "quire/volume_shelf.h"
#include "print/printer_ports.h"

namespace quire {

// Runs the reader over the book on the shelf on the scripted console and writes the
// dump to standard output. Returns the exit status: 0, or 2 after one line on standard
// error.
int run_scripted(const Options& options, VolumeShelf& book, PrinterPorts& ports);

}  // namespace quire
