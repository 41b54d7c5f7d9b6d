#include "quire/volume_shelf.h"

#include <utility>

#include "host/volume_mark.h"

namespace quire {

VolumeShelf::VolumeShelf(std::vector<BookImage>& volumes, unsigned first, const BookComing* coming)
    : volumes_(volumes), coming_(coming), shown_(first < volume_count() ? first : 0) {
  std::swap(in_hand_, volumes_[shown_]);
}

VolumeShelf::~VolumeShelf() { std::swap(in_hand_, volumes_[shown_]); }

const ProgramImage& VolumeShelf::volume(unsigned k) const {
  return k == shown_ ? in_hand_ : volumes_[k];
}

unsigned VolumeShelf::volume_count() const {
  return coming_ ? coming_->volumes_come() : static_cast<unsigned>(volumes_.size());
}

// As the volumes' marks number them, where every volume up to `k` carries its number and
// they rise as the volumes do; else volume after volume, as they stand on the shelf.
unsigned long VolumeShelf::chapters_before(unsigned k) const {
  unsigned long stood = 0, marked_end = 0;
  bool marked = true;
  for (unsigned v = 0; v < volume_count(); ++v) {
    const std::optional<uint32_t> before = chapters_before_volume(volume(v));
    marked = marked && before && *before >= marked_end;
    if (v == k) return marked ? *before : stood;
    const unsigned count = volume(v).word(Field::chapter_count);
    if (marked) marked_end = *before + count;
    stood += count;
  }
  return stood;
}

bool VolumeShelf::reading() const { return coming_ && !coming_->whole(); }

unsigned VolumeShelf::percent_read() const { return coming_ ? coming_->percent() : 100; }

// Only volumes laid out are shown: the builder writes the next one while the reader
// swaps these.
void VolumeShelf::show_volume(unsigned k) {
  if (k >= volume_count() || k == shown_) return;
  std::swap(in_hand_, volumes_[shown_]);
  std::swap(in_hand_, volumes_[k]);
  shown_ = k;
}

}  // namespace quire
