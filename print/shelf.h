// The other volumes of a book too large for one image. The host holds them and shows one
// at a time through the image the context views; the reader asks the shelf only to
// number chapters through the whole document, to cross from one volume into the next,
// to search them all and to print them all. A book of one volume has no shelf. A book
// made of a document may still be coming, a volume at a time.
#pragma once

#include "image/program_image.h"

namespace quire {

class Shelf {
 public:
  virtual unsigned volume_count() const = 0;
  // The volume the context's image shows, from 0.
  virtual unsigned shown_volume() const = 0;
  // Any volume's image, the shown one included (that is the context's image itself).
  virtual const ProgramImage& volume(unsigned k) const = 0;
  // The context's image shows volume `k` from now on.
  virtual void show_volume(unsigned k) = 0;
  // How many chapters of the book come before volume `k`'s first: what its chapter
  // numbers go on from. A volume missing from the shelf leaves a gap in the numbers.
  virtual unsigned long chapters_before(unsigned k) const = 0;
  // A book still being read: volume_count() grows until this answers false. What needs
  // the whole book waits for it; the console's wait for a key wakes as a volume comes.
  virtual bool reading() const { return false; }
  // How much of the book has come, in per cent, while it is being read.
  virtual unsigned percent_read() const { return 100; }

 protected:
  ~Shelf() = default;
};

}  // namespace quire
