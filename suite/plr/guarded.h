/*
** guarded.h - runs the body of an exported function so that no C++ exception leaves the
** library: any exception gives the function's failure value instead.
*/
#pragma once

namespace plr {

template <class R, class F>
R Guarded(R failure, F body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace plr
