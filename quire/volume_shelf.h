// The volumes of one book in the host's memory, read as one book. The volume shown is
// taken off the shelf into the image the reader's context holds, and put back when
// another is shown, so that the context's image stays one object for the whole run.
// The chapters are numbered as the volumes' marks say, where every volume carries its
// number and they rise as the volumes do; else volume after volume, as they stand.
#pragma once

#include <vector>

#include "host/book_image.h"
#include "print/shelf.h"
#include "quire/book_coming.h"

namespace quire {

class VolumeShelf : public Shelf {
 public:
  // Takes volume `first` in hand; `volumes` holds at least one. With a book still
  // coming, only the volumes come are on the shelf: volume `first` among them.
  explicit VolumeShelf(std::vector<BookImage>& volumes, unsigned first = 0, const BookComing* coming = nullptr);
  // Puts the volume in hand back, so that the caller's volumes are whole again.
  ~VolumeShelf();
  VolumeShelf(const VolumeShelf&) = delete;
  VolumeShelf& operator=(const VolumeShelf&) = delete;

  // The image for the reader's context: the volume in hand.
  ProgramImage& shown() { return in_hand_; }
  // The shelf for the reader's context: none for a book of one volume, which then runs
  // exactly as a single image does, unless more of it is still coming.
  Shelf* for_reader() { return volumes_.size() > 1 || reading() ? this : nullptr; }

  unsigned volume_count() const override;
  unsigned shown_volume() const override { return shown_; }
  const ProgramImage& volume(unsigned k) const override;
  void show_volume(unsigned k) override;
  bool reading() const override;
  unsigned percent_read() const override;
  unsigned long chapters_before(unsigned k) const override;

 private:
  std::vector<BookImage>& volumes_;
  const BookComing* coming_;
  BookImage in_hand_;
  unsigned shown_ = 0;
};

}  // namespace quire
