#include "quire/volume_builder.h"

#include <pthread.h>
#include <csignal>

#include "bind/documents/document_book.h"
#include "bind/documents/read_text_release.h"

namespace quire {

VolumeBuilder::VolumeBuilder(std::vector<BookSource> volumes)
    : sources_(std::move(volumes)), volumes_(sources_.size()) {
  for (const BookSource& v : sources_) chapters_.push_back(static_cast<unsigned>(v.chapters.size()));
}

VolumeBuilder::~VolumeBuilder() { stop(); }

// Lays out the next volume; false when there is none or it could not be laid out.
bool VolumeBuilder::build_next() {
  const unsigned k = built();
  if (k >= sources_.size()) return false;
  BuiltBook book = lay_out_volume(sources_[k]);
  if (!book.problems.empty()) {
    for (const SourceProblem& p : book.problems) problems_ += "volume " + std::to_string(k + 1) + ": " + p.message + "\n";
    return false;
  }
  volumes_[k] = BookImage(std::move(book.image));
  for (const FieldByte& f : set_) volumes_[k].set_byte(f.field, f.value);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    built_.store(k + 1, std::memory_order_release);
  }
  progress_.notify_all();
  return true;
}

void VolumeBuilder::run() {
  while (!stopping_.load(std::memory_order_acquire) && build_next())
    if (laid_out_) laid_out_();
  // The room of the sources let go, which the volumes did not take, is not held while
  // the book is read.
  give_back_free_memory();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_.load(std::memory_order_acquire) || built() >= sources_.size()) done_.store(true, std::memory_order_release);
  }
  progress_.notify_all();
  if (laid_out_) laid_out_();
}

void VolumeBuilder::start(std::function<void()> laid_out) {
  if (thread_.joinable() || done()) return;
  laid_out_ = std::move(laid_out);
  // Signals are the reader's: they wake its wait and end it through its own exit, which
  // a signal taken on the builder's thread would not. The thread is born with them all
  // blocked.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void VolumeBuilder::wait_for(unsigned count) {
  if (!thread_.joinable()) {
    while (built() < count && !done())
      if (!build_next()) done_.store(true, std::memory_order_release);
    if (built() >= sources_.size()) done_.store(true, std::memory_order_release);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [&] { return built() >= count || done(); });
}

void VolumeBuilder::stop() {
  stopping_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
}

unsigned VolumeBuilder::volume_of_chapter(unsigned long number) const {
  unsigned k = 0;
  for (; k + 1 < chapters_.size() && number > chapters_[k]; ++k) number -= chapters_[k];
  return k;
}

}  // namespace quire
