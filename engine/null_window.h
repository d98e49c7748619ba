#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/search.h"

// The upper bound of a null window above alpha: the next double toward
// OPEN_BOUND, std::nextafter(alpha, OPEN_BOUND) exactly. A search with two
// bounds asks for it at almost every node, and the library call costs
// more than the step on the bits: below OPEN_BOUND the next double up is
// the next bit pattern for a positive value and the one before for a
// negative value, and above zero it is the smallest subnormal.
inline double NullWindowTop(double alpha) {
  if (!(alpha < OPEN_BOUND)) return std::nextafter(alpha, OPEN_BOUND);
  if (alpha == 0.0) return std::numeric_limits<double>::denorm_min();
  uint64_t bits;
  std::memcpy(&bits, &alpha, sizeof bits);
  bits = alpha > 0.0 ? bits + 1 : bits - 1;
  double top;
  std::memcpy(&top, &bits, sizeof top);
  return top;
}
