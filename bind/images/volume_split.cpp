#include "bind/images/volume_split.h"

#include <algorithm>

#include "bind/images/book_builder.h"
#include "bind/images/book_check.h"
#include "bind/images/image_head.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"
#include "screen/draw.h"

namespace quire {

namespace {

size_t chapter_bytes(const SourceChapter& ch) { return chapter_size(ch.subject, ch.lines); }

// The subject shortened so that `suffix` fits behind it.
Bytes subject_with(Bytes subject, const std::string& suffix, size_t room) {
  const size_t keep = room > suffix.size() ? room - suffix.size() : 0;
  if (subject.size() > keep) {
    subject.resize(keep > 3 ? keep - 3 : 0);
    subject.insert(subject.end(), {'.', '.', '.'});
  }
  subject.insert(subject.end(), suffix.begin(), suffix.end());
  return subject;
}

// A chapter that fits an image as it is, or its parts cut between lines, as few as
// the image needs and of about one size, so that no part is a scrap a volume holds
// alone.
void add_parts(SourceChapter&& ch, size_t room, size_t longest, std::vector<SourceChapter>& out) {
  if (chapter_bytes(ch) <= room) return out.push_back(std::move(ch));
  // Every part's subject is counted at its longest, before its number is known.
  const size_t part_room = room - (4 + longest + 1);
  const size_t text = ch.lines.text_bytes() + ch.lines.size();
  const size_t count = (text + part_room - 1) / part_room;
  const size_t share = (text + count - 1) / count;
  std::vector<SourceChapter> parts;
  size_t used = part_room;
  size_t l = 0;
  for (ChapterLines::Line line : ch.lines) {
    const size_t bytes = line.size() + 1;
    if (used >= share || used + bytes > part_room || parts.back().lines.size() == 0xFFFF) {
      parts.push_back({{}, ch.lines.source_line(l), {}, {}});
      used = 0;
    }
    parts.back().lines.add(line, ch.lines.source_line(l++));
    used += bytes;
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    parts[p].subject = subject_with(ch.subject, " (" + std::to_string(p + 1) + ")", longest);
    out.push_back(std::move(parts[p]));
  }
}

// Where each volume begins when pieces are taken in order while they fit `room`.
std::vector<size_t> volume_starts(const std::vector<size_t>& sizes, size_t room) {
  std::vector<size_t> starts;
  size_t used = room;
  for (size_t k = 0; k < sizes.size(); ++k) {
    if (used + sizes[k] > room) {
      starts.push_back(k);
      used = 0;
    }
    used += sizes[k];
  }
  return starts;
}

// As few volumes as an image's room allows, then the smallest room that still needs no
// more: the volumes come out as even as whole pieces let them.
std::vector<size_t> balanced_starts(const std::vector<size_t>& sizes, size_t room) {
  const size_t fewest = volume_starts(sizes, room).size();
  size_t low = *std::max_element(sizes.begin(), sizes.end()), high = room;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (volume_starts(sizes, mid).size() <= fewest) high = mid;
    else low = mid + 1;
  }
  return volume_starts(sizes, high);
}

// The most cells a title centred over the frame's top may take without reaching a corner.
constexpr size_t longest_framed_title = 77;

// "Title (2/3)", the title's blanks around it kept.
Bytes volume_title(const ProgramImage& head, size_t volume, size_t volumes) {
  std::span<const uint8_t> field = head.field_bytes(Field::title);
  Bytes title;
  for (uint8_t b : field) {
    if (b == 0) break;
    title.push_back(b);
  }
  size_t end = title.size();
  while (end > 0 && title[end - 1] == ' ') --end;
  std::string number = " (" + std::to_string(volume) + "/" + std::to_string(volumes) + ")";
  if (end == 0) number.erase(0, 1);
  // The title and its number stay clear of the frame's corners: a long title gives way
  // before its number, shortened as a subject is.
  const auto visible = [&](size_t title_end) {
    return markup_width(Text{std::span<const uint8_t>(title.data(), title_end), 0}) + (title.size() - end) + number.size();
  };
  if (visible(end) > longest_framed_title && end > 3) {
    size_t keep = end - 3;
    while (keep > 0 && visible(keep) + 3 > longest_framed_title) --keep;
    while (keep > 0 && title[keep - 1] == ' ') --keep;
    title.erase(title.begin() + static_cast<std::ptrdiff_t>(keep), title.begin() + static_cast<std::ptrdiff_t>(end));
    title.insert(title.begin() + static_cast<std::ptrdiff_t>(keep), {'.', '.', '.'});
    end = keep + 3;
  }
  title.insert(title.begin() + static_cast<std::ptrdiff_t>(end), number.begin(), number.end());
  if (title.size() >= field.size()) title.erase(title.begin(), title.begin() + (title.size() - field.size() + 1));
  title.resize(field.size(), 0);
  return title;
}

size_t name_start(const std::string& out) {
  size_t slash = out.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension begins (its dot), or the end of `out`; a name that begins with
// its only dot has none.
size_t extension_start(const std::string& out) {
  size_t dot = out.rfind('.');
  return dot == std::string::npos || dot <= name_start(out) ? out.size() : dot;
}

// A character a DOS file name may hold.
bool dos_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

}  // namespace

size_t book_bytes(const BookSource& source) {
  size_t size = book_head(source).size() + chapter_table_ends;
  for (const SourceChapter& ch : source.chapters) size += chapter_bytes(ch);
  return size;
}

std::string volume_name(const std::string& out, size_t volume) {
  const size_t dot = extension_start(out);
  return out.substr(0, dot) + "-" + std::to_string(volume) + out.substr(dot);
}

std::string dos_volume_refusal(const std::string& out, size_t volumes) {
  const size_t start = name_start(out), dot = extension_start(out);
  const std::string stem = out.substr(start, dot - start);
  const std::string extension = dot < out.size() ? out.substr(dot + 1) : std::string();
  const size_t digits = std::to_string(volumes).size();
  const bool allowed = std::all_of(stem.begin(), stem.end(), dos_name_character) &&
                       std::all_of(extension.begin(), extension.end(), dos_name_character);
  if (stem.size() + digits <= 8 && extension.size() <= 3 && allowed && !stem.empty()) return {};
  return out + ": DOS names have at most 8 characters, a dot and 3 more, so " + std::to_string(volumes) +
         " volumes need a name of at most " + std::to_string(8 - digits) +
         " letters or digits before the dot (as SYSENV.EXE, written SYSENV1.EXE ...); nothing was written";
}

std::string dos_volume_name(const std::string& out, size_t volume, size_t volumes) {
  if (!dos_volume_refusal(out, volumes).empty()) return {};
  const size_t dot = extension_start(out);
  return out.substr(0, dot) + std::to_string(volume) + out.substr(dot);
}

std::vector<BookSource> split_volumes(BookSource source) {
  std::vector<BookSource> volumes;
  if (book_bytes(source) <= image_limit(source)) {
    volumes.push_back(std::move(source));
    return volumes;
  }
  const BookImage head = book_head(source);
  const size_t room = image_limit(source) - head.size() - chapter_table_ends;
  // The chapters are the pieces themselves unless one must be cut: a book of many small
  // chapters is not held twice over.
  std::vector<SourceChapter> pieces;
  const bool cut = std::any_of(source.chapters.begin(), source.chapters.end(),
                               [room](const SourceChapter& ch) { return chapter_bytes(ch) > room; });
  if (cut) {
    pieces.reserve(source.chapters.size());
    for (SourceChapter& ch : source.chapters) add_parts(std::move(ch), room, longest_subject(head), pieces);
    source.chapters = {};
  } else {
    pieces = std::move(source.chapters);
  }
  std::vector<size_t> sizes;
  sizes.reserve(pieces.size());
  for (const SourceChapter& piece : pieces) sizes.push_back(chapter_bytes(piece));
  std::vector<size_t> starts = balanced_starts(sizes, room);
  sizes = {};

  for (size_t k = 0, v = 0; k < pieces.size(); ++k) {
    if (v < starts.size() && starts[v] == k) {
      BookSource volume;
      volume.chapters.reserve((v + 1 < starts.size() ? starts[v + 1] : pieces.size()) - k);
      volume.settings = source.settings;
      volume.jump = source.jump;
      volume.code = source.code;
      volume.dos_program = source.dos_program;
      volume.page = source.page;
      if (volumes.empty()) volume.problems = source.problems;
      volumes.push_back(std::move(volume));
      ++v;
    }
    volumes.back().chapters.push_back(std::move(pieces[k]));
  }
  for (size_t v = 0; v < volumes.size(); ++v)
    volumes[v].settings.push_back({Field::title, volume_title(head, v + 1, volumes.size()), 0});
  return volumes;
}

void mark_volumes(std::vector<BookSource>& volumes, uint32_t document) {
  if (volumes.size() < 2 || volumes.size() > largest_volume_count) return;
  BookImage scratch = default_image_head();
  auto bytes_of = [&scratch](Field f) {
    std::span<const uint8_t> b = scratch.field_bytes(f);
    return Bytes(b.begin(), b.end());
  };
  uint32_t before = 0;
  for (size_t v = 0; v < volumes.size(); ++v) {
    set_volume_mark(scratch, {document, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(volumes.size())});
    set_chapters_before_volume(scratch, before);
    for (Field f : {Field::reserved_0029, Field::reserved_0031, Field::reserved_006A, Field::reserved_0074, Field::reserved_02B0})
      volumes[v].settings.push_back({f, bytes_of(f), 0});
    before += static_cast<uint32_t>(volumes[v].chapters.size());
  }
}

}  // namespace quire
