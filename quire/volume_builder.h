// The volumes of a document laid out behind the reader. The document is read and split
// before the first screen; each volume is then laid out on a thread of its own, in
// order, while the reader shows the ones laid out already, so that the first screen
// waits for its own volume and not for the whole book. The reader sees only a shelf that
// grows (VolumeShelf); a key that needs more of the book waits for it there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bind/documents/book_source.h"
#include "host/book_image.h"
#include "quire/book_coming.h"

namespace quire {

class VolumeBuilder final : public BookComing {
 public:
  // Every volume's source, in order, not laid out: at least one.
  explicit VolumeBuilder(std::vector<BookSource> volumes);
  ~VolumeBuilder();  // stops and waits for the thread
  VolumeBuilder(const VolumeBuilder&) = delete;
  VolumeBuilder& operator=(const VolumeBuilder&) = delete;

  // The book's volumes, as many as it will hold; those below built() are laid out. The
  // thread writes only the one it lays out, before built() counts it.
  std::vector<BookImage>& volumes() { return volumes_; }
  unsigned built() const { return built_.load(std::memory_order_acquire); }
  // No more volumes come: all are laid out, or one could not be (see problems()).
  bool done() const { return done_.load(std::memory_order_acquire); }

  // Sets a byte field in every volume as it is laid out (before start()).
  void set_in_every_volume(Field field, uint8_t value) { set_.push_back({field, value}); }

  // Lays out the rest on a thread, calling `laid_out` (from that thread) after each.
  void start(std::function<void()> laid_out);
  // Lays out volumes, on the thread if it runs or else here, until `count` are built or
  // no more come.
  void wait_for(unsigned count);
  // Stops the thread after the volume it lays out.
  void stop();

  // The volume (from 0) that holds the chapter numbered `number` (from 1) through the
  // book, the last one past the end: known from the sources before they are laid out.
  unsigned volume_of_chapter(unsigned long number) const;
  // Why a volume could not be laid out, once done(): lines for standard error.
  const std::string& problems() const { return problems_; }

  unsigned volumes_come() const override { return built(); }
  bool whole() const override { return done(); }
  unsigned percent() const override {
    return from_ + static_cast<unsigned>((100 - from_) * static_cast<unsigned long>(built()) / volumes_.size());
  }
  // The document was read as far as `percent` before the first volume was laid out:
  // percent() goes on from there.
  void count_from(unsigned percent) { from_ = percent < 100 ? percent : 99; }

 private:
  bool build_next();
  void run();

  struct FieldByte {
    Field field;
    uint8_t value;
  };
  std::vector<FieldByte> set_;
  unsigned from_ = 0;
  std::vector<BookSource> sources_;
  std::vector<unsigned> chapters_;  // each volume's chapter count
  std::vector<BookImage> volumes_;
  std::atomic<unsigned> built_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> stopping_{false};
  std::string problems_;
  std::function<void()> laid_out_;
  std::mutex mutex_;
  std::condition_variable progress_;
  std::thread thread_;
};

}  // namespace quire
