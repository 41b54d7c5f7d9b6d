#include "quire/volume_shelf.h"

#include <utility>

#include "host/volume_mark.h"

namespace quire {

VolumeShelf::VolumeShelf(std::vector<BookImage>& volumes, unsigned first)
    : volumes_(volumes), shown_(first < volumes.size() ? first : 0) {
  before_.push_back(0);
  for (size_t k = 1; k < volumes_.size(); ++k)
    before_.push_back(before_.back() + volumes_[k - 1].word(Field::chapter_count));
  std::vector<unsigned long> marked;
  for (const BookImage& volume : volumes_) {
    const std::optional<uint32_t> before = chapters_before_volume(volume);
    const bool rises = marked.empty() || (before && *before >= marked.back() + volumes_[marked.size() - 1].word(Field::chapter_count));
    if (!before || !rises) break;
    marked.push_back(*before);
  }
  if (marked.size() == volumes_.size()) before_ = std::move(marked);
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
