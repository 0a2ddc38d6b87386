// Hooks of the lower platform units.
#include "HAKEN.h"

PLATTFORMHAKEN& HAKEN() {
  static PLATTFORMHAKEN h;
  return h;
}

void VOR_BLOCKIEREN() {
  if (auto haken = HAKEN().vor_blockieren) haken();
}
