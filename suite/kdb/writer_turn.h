/*
** writer_turn.h - the turns of a database file's writers. Writers of one database, in every
** process of the desktop, take turns through a named mutex before they ask SQLite for its write
** lock: the system hands a mutex to its waiters in turn, each waking the moment it is let go,
** where SQLite's own lock is only tried again and again, so that one writer could lose to the
** others many times over while they queue. SQLite's lock still guards the file; the turn only
** orders who asks for it. A turn not given within kBusyMs is not waited for any longer (the
** writer then asks SQLite's lock as it is), and a writer that ends in its turn gives it up with
** its process.
**
** Taking a turn costs two system calls, so a writer takes one only when another writes or
** waits: every writer counts itself, from its Take to its Give, in memory every process of the
** desktop maps, and the one that finds itself alone asks SQLite's lock at once. (A writer that
** ended while counted leaves the count too high: the others then always take turns, which costs
** their two calls and changes nothing else.)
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
  HANDLE mapping_ = nullptr;
  volatile LONG* count_ = nullptr; /* the writers writing or waiting now */
  bool counted_ = false;           /* this writer is in the count */
  bool held_ = false;              /* and holds the mutex */
};

}  // namespace kdb
