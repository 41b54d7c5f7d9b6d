#include "bind/documents/chapter_outline.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quire {

namespace {

// Deeper levels are indented no further, so that a subject keeps room to be read.
constexpr unsigned deepest_shown = 5;
constexpr unsigned blanks_a_level = 2;
// A parent cut shorter than this tells nothing: the subject stands alone then.
constexpr size_t shortest_parent = 8;

bool has_digit(const Bytes& subject) {
  return std::any_of(subject.begin(), subject.end(), [](uint8_t b) { return b >= '0' && b <= '9'; });
}

// Whether each subject is shared by another chapter: the chapters are sorted by subject,
// so that a book of a million chapters needs no table of its subjects.
std::vector<bool> shared_subjects(const std::vector<SourceChapter>& chapters) {
  std::vector<uint32_t> order(chapters.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<uint32_t>(k);
  std::sort(order.begin(), order.end(),
            [&chapters](uint32_t a, uint32_t b) { return chapters[a].subject < chapters[b].subject; });
  std::vector<bool> shared(chapters.size());
  for (size_t k = 1; k < order.size(); ++k)
    if (chapters[order[k]].subject == chapters[order[k - 1]].subject) shared[order[k]] = shared[order[k - 1]] = true;
  return shared;
}

constexpr uint32_t no_parent = UINT32_MAX;

// The chapter a shared subject belongs to, as the reader would look back for it: the
// nearest chapter above it in the outline, or, for a subject without a number, a nearer
// one at its own level that is named by a number and by no other chapter (a release,
// "v1.22.0", whose "Bug Fixes" follow at its own level; "2. Readline" is no parent of
// the "1. Bash" after it).
std::vector<uint32_t> parents(const std::vector<SourceChapter>& chapters, const std::vector<unsigned>& depths,
                              const std::vector<bool>& shared) {
  constexpr size_t none = static_cast<size_t>(-1);
  std::array<size_t, deepest_shown + 1> last_at{}, numbered_at{};
  last_at.fill(none);
  numbered_at.fill(none);
  std::vector<uint32_t> out(chapters.size(), no_parent);
  for (size_t k = 0; k < chapters.size(); ++k) {
    const unsigned depth = std::min(depths[k], deepest_shown);
    if (shared[k]) {
      size_t parent = has_digit(chapters[k].subject) ? none : numbered_at[depth];
      for (unsigned above = 0; above < depth; ++above)
        if (last_at[above] != none && (parent == none || last_at[above] > parent)) parent = last_at[above];
      if (parent != none) out[k] = static_cast<uint32_t>(parent);
    } else if (has_digit(chapters[k].subject)) {
      numbered_at[depth] = k;
    }
    last_at[depth] = k;
  }
  return out;
}

}  // namespace

Bytes shortened_subject(Bytes subject, size_t room) {
  if (subject.size() <= room) return subject;
  size_t cut = room > 3 ? room - 3 : 0;
  for (size_t k = cut; k > cut / 2; --k)
    if (subject[k] == ' ') {
      cut = k;
      break;
    }
  subject.resize(cut);
  while (!subject.empty() && subject.back() == ' ') subject.pop_back();
  subject.insert(subject.end(), 3, '.');
  return subject;
}

void outline_subjects(std::vector<SourceChapter>& chapters, const std::vector<unsigned>& depths, size_t room) {
  const std::vector<uint32_t> parent = parents(chapters, depths, shared_subjects(chapters));
  // From the last: a parent stands before its chapter, so its subject is still the
  // heading's own when it is read.
  for (size_t k = chapters.size(); k-- > 0;) {
    const size_t indent = std::min<size_t>(std::min(depths[k], deepest_shown) * blanks_a_level, room / 2);
    Bytes shown(indent, ' ');
    const Bytes& subject = chapters[k].subject;
    const size_t left = room - indent;
    if (parent[k] != no_parent && subject.size() + 2 + shortest_parent <= left) {
      Bytes lead = shortened_subject(chapters[parent[k]].subject, left - subject.size() - 2);
      shown.insert(shown.end(), lead.begin(), lead.end());
      shown.push_back(':');
      shown.push_back(' ');
    }
    const Bytes own = shortened_subject(subject, room - shown.size());
    shown.insert(shown.end(), own.begin(), own.end());
    chapters[k].subject = std::move(shown);
  }
}

}  // namespace quire
