#include "ZURUECKSETZEN.h"

#include <vector>

#include "AUSDRUCK.h"
#include "FELD.h"
#include "HANDBUCH.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SP.h"
#include "UNVOLLSTAENDIG.h"
#include "WINDOWS.h"

namespace {

std::vector<void (*)()>& angemeldete() {
  static std::vector<void (*)()> liste;
  return liste;
}

}  // namespace

bool ZURUECKSETZEN_ANMELDEN(void (*start)()) {
  if (start) angemeldete().push_back(start);
  return true;
}

KOPFLOS& ALLES_ZURUECKSETZEN() {
  KOPFLOS& konsole = PLATTFORM_ZURUECKSETZEN();
  INSTALL();
  FELD_START();
  SP_START();
  HANDBUCH_START();
  LEBMIT1_ZUSTAND_START();
  REZANZEI_START();
  AUSDRUCK_START();
  UNVOLLSTAENDIG_START();
  for (auto start : angemeldete()) start();
  return konsole;
}
