// What has come of a book still being read behind the reader: the shelf shows that much
// of it, and a key that needs more waits until more comes.
#pragma once

namespace quire {

class BookComing {
 public:
  // The volumes ready to be shown, from the first.
  virtual unsigned volumes_come() const = 0;
  // No more come: the book is whole, or the rest cannot be had.
  virtual bool whole() const = 0;
  // How far the reading has come, in per cent.
  virtual unsigned percent() const = 0;

 protected:
  ~BookComing() = default;
};

}  // namespace quire
