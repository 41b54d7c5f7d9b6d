// quire's run of a book, from its volumes as loaded to the exit status: with --keys on
// the scripted console, else on the terminal, where the book opens where its reader left
// it and that place is kept again whichever way quire ends.
#pragma once

#include <vector>

#include "host/book_image.h"
#include "quire/command_line.h"
#include "quire/volume_builder.h"
#include "quire/whole_reading.h"
#include "print/printer_ports.h"

namespace quire {

// `volumes` holds one image or the volumes of one book, in order; the reader opens volume
// `first` (from 0), where a volume other than the first was named, or else where the book
// was left. Returns the status.
// With a builder, the volumes are its own and come one by one: the first screen waits
// only for the volume it shows (everything, under --keys).
// With a whole reading, `volumes` are a large document's beginning, shown until the
// whole book is ready (under --keys, the whole book alone).
int run_book(const Options& options, std::vector<BookImage>& volumes, PrinterPorts& ports, unsigned first = 0,
             VolumeBuilder* builder = nullptr, WholeReading* whole = nullptr);

}  // namespace quire
