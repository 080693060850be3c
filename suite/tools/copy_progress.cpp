/* copy_progress.cpp - see copy_progress.h. */
#include "copy_progress.h"

#include <cstdio>

namespace {

constexpr long kLongRunPages = 1024; /* a copy of more than 4 MB of 4 KB pages */

}  // namespace

std::string ProgressLine(CopyProgressLines& state, long done, long total) {
  if (total <= kLongRunPages || done <= 0) return "";
  const int tenths = int(done * 10 / total);
  if (tenths <= state.shownTenths) return "";
  state.shownTenths = tenths;
  return std::string(state.command) + ": " + std::to_string(tenths * 10) + "% (" +
         std::to_string(done) + " of " + std::to_string(total) + " pages)";
}

void CALLBACK PrintCopyProgress(void* context, long done, long total) {
  const std::string line = ProgressLine(*static_cast<CopyProgressLines*>(context), done, total);
  if (!line.empty()) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

void CALLBACK PrintCheckProblem(void* context, const char* line) {
  ++static_cast<CopyProgressLines*>(context)->printedProblems;
  std::printf("%s\n", line);
}
