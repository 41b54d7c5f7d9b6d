#include "quire/whole_reading.h"

#include <pthread.h>
#include <csignal>
#include <thread>

#include "bind/documents/reading_progress.h"

namespace quire {

struct WholeReading::Shared {
  std::function<OpenedBook()> read;
  OpenedBook book;
  std::atomic<bool> ready{false};
  std::atomic<bool> finished{false};
  ReadingPercent percent{0};
};

WholeReading::WholeReading(std::function<OpenedBook()> read, unsigned shown_volumes, unsigned long shown_chapters)
    : shared_(new Shared), shown_volumes_(shown_volumes), shown_chapters_(shown_chapters) {
  shared_->read = std::move(read);
}

// A reading still under way keeps what it works on: the process is ending (see finished()).
WholeReading::~WholeReading() {
  if (!started_ || finished()) delete shared_;
}

void WholeReading::start(std::function<void()> moved, std::function<void()> ready) {
  // Signals are the reader's, as for the volume builder: the thread is born with them
  // all blocked.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  started_ = true;
  // Noting that it has finished is the last the thread touches of the reading (its
  // closure holds the pointer and two plain functions).
  std::thread([shared = shared_, chapters = shown_chapters_, moved = std::move(moved), ready = std::move(ready)] {
    OpenedBook book;
    {
      const WatchedReading watched(shared->percent, moved);
      {
        // What is left after the reading is laying out the volumes, about a sixth of it.
        const ReadingStep reading(0, 85);
        book = shared->read();
      }
      // The whole book takes over once it has laid out every chapter the beginning
      // shows, so that the place the reader is at is there.
      if (book.error.empty() && book.builder) book.builder->wait_for(book.builder->volume_of_chapter(chapters) + 1);
    }
    shared->book = std::move(book);
    shared->ready.store(true, std::memory_order_release);
    if (ready) ready();
    shared->finished.store(true, std::memory_order_release);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool WholeReading::ready() const { return shared_->ready.load(std::memory_order_acquire); }

OpenedBook WholeReading::take() { return std::move(shared_->book); }

bool WholeReading::finished() const { return shared_->finished.load(std::memory_order_acquire); }

unsigned WholeReading::percent() const { return shared_->percent.load(); }

}  // namespace quire
