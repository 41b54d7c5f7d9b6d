// A large document shown from its beginning at once, while the whole of it is read on a
// thread of its own. The beginning is made a book by the same road, so that it looks as
// the whole will; once the whole book has laid out every volume that beginning reaches,
// the reader hands over to it and goes on from the same place.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "quire/book_coming.h"
#include "quire/opened_book.h"

namespace quire {

class WholeReading final : public BookComing {
 public:
  // `read` makes the whole book, on the thread; `shown_volumes` and `shown_chapters`
  // are those of the beginning the reader shows meanwhile.
  WholeReading(std::function<OpenedBook()> read, unsigned shown_volumes, unsigned long shown_chapters);
  // Leaves a reading that has not ended to its thread, for the process to end with.
  ~WholeReading();
  WholeReading(const WholeReading&) = delete;
  WholeReading& operator=(const WholeReading&) = delete;

  // Reads on the thread, calling `moved` (from there) as the figure of how far it has
  // come grows, and `ready` once the whole book can take over.
  void start(std::function<void()> moved, std::function<void()> ready);
  // The whole book can take over: take() gives it.
  bool ready() const;
  OpenedBook take();
  // The thread has ended; until then the process ends without its static destructors,
  // which the reading may still be using.
  bool finished() const;

  // While the beginning is shown, only it is on the shelf, and more always comes.
  unsigned volumes_come() const override { return shown_volumes_; }
  bool whole() const override { return false; }
  unsigned percent() const override;

  struct Shared;

 private:
  Shared* shared_;  // the thread's too, while it runs
  bool started_ = false;
  unsigned shown_volumes_;
  unsigned long shown_chapters_;
};

}  // namespace quire
