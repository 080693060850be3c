/*
** guarded_call.h - runs the body of an exported function or a service entry so that no C++
** exception leaves it: an exception gives the caller's failure value instead. Header-only, so
** the host's service table and both suite libraries use one guard.
*/
#pragma once

#include <new>

namespace guarded {

/* `body()`, or `failure` when it throws. Before `failure` is returned, `onFailure(noMemory)` is
** called (noMemory: the exception was std::bad_alloc), for a caller that records why; an
** exception out of it is swallowed too. */
template <class R, class Body, class OnFailure>
R Call(R failure, Body&& body, OnFailure&& onFailure) noexcept {
  bool noMemory = false;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    noMemory = true;
  } catch (...) {
  }
  try {
    onFailure(noMemory);
  } catch (...) {
  }
  return failure;
}

template <class R, class Body>
R Call(R failure, Body&& body) noexcept {
  return Call<R>(failure, static_cast<Body&&>(body), [](bool) {});
}

}  // namespace guarded
