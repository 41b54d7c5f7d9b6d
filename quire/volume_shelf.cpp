#include "quire/volume_shelf.h"

#include <utility>

namespace quire {

VolumeShelf::VolumeShelf(std::vector<BookImage>& volumes, unsigned first, const VolumeBuilder* builder)
    : volumes_(volumes), builder_(builder), shown_(first < volume_count() ? first : 0) {
  std::swap(in_hand_, volumes_[shown_]);
}

VolumeShelf::~VolumeShelf() { std::swap(in_hand_, volumes_[shown_]); }

const ProgramImage& VolumeShelf::volume(unsigned k) const {
  return k == shown_ ? in_hand_ : volumes_[k];
}

unsigned VolumeShelf::volume_count() const {
  return builder_ ? builder_->built() : static_cast<unsigned>(volumes_.size());
}

bool VolumeShelf::reading() const { return builder_ && !builder_->done(); }

unsigned VolumeShelf::percent_read() const {
  return static_cast<unsigned>(100 * static_cast<unsigned long>(volume_count()) / volumes_.size());
}

// Only volumes laid out are shown: the builder writes the next one while the reader
// swaps these.
void VolumeShelf::show_volume(unsigned k) {
  if (k >= volume_count() || k == shown_) return;
  std::swap(in_hand_, volumes_[shown_]);
  std::swap(in_hand_, volumes_[k]);
  shown_ = k;
}

}  // namespace quire
