#include "quire/volume_shelf.h"

#include <utility>

namespace quire {

VolumeShelf::VolumeShelf(std::vector<BookImage>& volumes, unsigned first)
    : volumes_(volumes), shown_(first < volumes.size() ? first : 0) {
  std::swap(in_hand_, volumes_[shown_]);
}

VolumeShelf::~VolumeShelf() { std::swap(in_hand_, volumes_[shown_]); }

const ProgramImage& VolumeShelf::volume(unsigned k) const {
  return k == shown_ ? in_hand_ : volumes_[k];
}

void VolumeShelf::show_volume(unsigned k) {
  if (k >= volumes_.size() || k == shown_) return;
  std::swap(in_hand_, volumes_[shown_]);
  std::swap(in_hand_, volumes_[k]);
  shown_ = k;
}

}  // namespace quire
