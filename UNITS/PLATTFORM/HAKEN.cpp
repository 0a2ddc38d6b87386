// Hooks of the lower platform units.
#include "HAKEN.h"

#include <cstdlib>

#include "PRUEFSTELLEN.h"

PLATTFORMHAKEN& HAKEN() {
  static PLATTFORMHAKEN h;
  return h;
}

void VOR_BLOCKIEREN() {
  if (auto haken = HAKEN().vor_blockieren) haken();
}

void PROGRAMM_JETZT_BEENDEN(int code) {
  if (auto haken = HAKEN().programm_ende) haken(code);
  std::exit(code);
}

PRUEFSTELLEN& PRUEFSTELLE() {
  static PRUEFSTELLEN p;
  return p;
}
