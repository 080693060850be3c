/*
** writer_turn.h - the turns of a database file's writers. Writers of one database, in every
** process of the desktop, take turns through a named mutex before they ask SQLite for its write
** lock: the system hands a mutex to its waiters in turn, each waking the moment it is let go,
** where SQLite's own lock is only tried again and again, so that one writer could lose to the
** others many times over while they queue. SQLite's lock still guards the file; the turn only
** orders who asks for it. A turn not given within kBusyMs is not waited for any longer (the
** writer then asks SQLite's lock as it is), and a writer that ends in its turn gives it up with
** its process.
*/
#pragma once
#include <windows.h>

#include <string>

namespace kdb {

class WriterTurn {
 public:
  /* The turns of the database file at `path` (UTF-8); none when the mutex cannot be made. */
  explicit WriterTurn(const std::string& path);
  ~WriterTurn();
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;
  /* Waits for this writer's turn (at most kBusyMs). */
  void Take();
  /* Ends the turn taken, if any. */
  void Give();

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace kdb
