#include "bind/documents/source_characters.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "host/utf8.h"

namespace quire {

namespace {

// A letter with more marks than this is composed in pieces: no real text has so many,
// and it keeps a line of nothing but marks from costing more than its length.
constexpr size_t longest_cluster = 32;

const icu::Normalizer2* composer() {
  static const icu::Normalizer2* nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? nullptr : n;
  }();
  return nfc;
}

// Every character below U+0300 stands as it is and begins a cluster of its own.
bool joins_the_last(char32_t c) {
  const icu::Normalizer2* nfc = composer();
  return c >= 0x300 && c != bad_utf8 && nfc && !nfc->hasBoundaryBefore(static_cast<UChar32>(c));
}

// What only changes how the character before it is drawn shows nothing on its own: the
// skin tones of an emoji, and the keycap drawn around a digit (the digit stands).
bool draws_the_last(char32_t c) { return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3; }

bool shows_nothing(char32_t c) {
  return c >= 0x80 && c != bad_utf8 &&
         (draws_the_last(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
}

}  // namespace

void ShownText::read_cluster() {
  cluster_.clear();
  given_ = 0;
  for (size_t k = at_; k < text_.size() && cluster_.size() < longest_cluster;) {
    const size_t from = k;
    char32_t c = next_utf8(text_, k);
    if (!cluster_.empty() && !joins_the_last(c)) break;
    cluster_.push_back({c, text_.substr(from, k - from), column_++, {}});
    at_ = k;
  }
  const size_t from = static_cast<size_t>(cluster_.front().source.data() - text_.data());
  for (ShownCharacter& ch : cluster_) ch.cluster = text_.substr(from, at_ - from);
  if (cluster_.size() > 1 || cluster_[0].c >= 0x300) compose();
}

// The cluster in its composed form. Where composing changes nothing, each character
// keeps its own place; else each of the composed ones stands for the whole cluster.
void ShownText::compose() {
  const icu::Normalizer2* nfc = composer();
  if (!nfc || cluster_[0].c == bad_utf8) return;
  icu::UnicodeString in;
  for (const ShownCharacter& ch : cluster_) in.append(static_cast<UChar32>(ch.c));
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = nfc->normalize(in, status);
  if (U_FAILURE(status) || out == in) return;
  const std::string_view whole = cluster_.front().cluster;
  const size_t column = cluster_.front().column;
  cluster_.clear();
  for (int32_t k = 0; k < out.length(); k = out.moveIndex32(k, 1))
    cluster_.push_back({static_cast<char32_t>(out.char32At(k)), whole, column, whole});
}

bool ShownText::next(ShownCharacter& out) {
  for (;;) {
    while (given_ < cluster_.size()) {
      out = cluster_[given_++];
      if (!shows_nothing(out.c)) return true;
    }
    if (at_ >= text_.size()) return false;
    // An ASCII character that another ASCII character (or the end) follows composes
    // with nothing and always shows: most of any text, given out as it stands.
    const auto b = static_cast<unsigned char>(text_[at_]);
    if (b < 0x80 && (at_ + 1 == text_.size() || static_cast<unsigned char>(text_[at_ + 1]) < 0x80)) {
      const std::string_view one = text_.substr(at_++, 1);
      out = {b, one, column_++, one};
      return true;
    }
    read_cluster();
  }
}

}  // namespace quire
