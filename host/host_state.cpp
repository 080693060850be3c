/* host_state.cpp - see host_state.h. */
#include "host_state.h"

HostState& Host() {
  static HostState state;
  return state;
}
