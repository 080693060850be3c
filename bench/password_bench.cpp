/*
** password_bench.cpp - what one password check costs: PBKDF2-HMAC-SHA256 through the system's
** key derivation at the iteration count of older hashes and at the count new passwords get.
**
**   password_bench
**
** Prints the median of 9 derivations for each count, side by side, in milliseconds. A login
** with an older count costs one of each (the check, then the new hash). Run by hand.
*/
#include <cstdio>
#include <vector>

#include "bench_clock.h"
#include "password_hash.h"

int main() {
  const uint8_t salt[plr::kSaltBytes] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const long counts[] = {100000, plr::kPasswordIterations};
  for (long count : counts) {
    std::vector<double> samples;
    for (int i = 0; i < 9; ++i) {
      uint8_t hash[plr::kHashBytes];
      const double t0 = Now();
      if (!plr::HashPassword("correct horse battery", salt, count, hash)) {
        std::printf("the system's key derivation failed at %ld iterations\n", count);
        return 1;
      }
      samples.push_back(Now() - t0);
    }
    std::printf("PBKDF2-HMAC-SHA256 %7ld iterations: median %8.1f ms\n", count,
                Median(samples) / 1000);
  }
  return 0;
}
