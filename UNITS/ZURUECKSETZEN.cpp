// The reset of every module's state.
#include "ZURUECKSETZEN.h"

#include "AUSDRUCK.h"
#include "FELD.h"
#include "HANDBUCH.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SP.h"
#include "WINDOWS.h"

KOPFLOS& ALLES_ZURUECKSETZEN() {
  KOPFLOS& konsole = PLATTFORM_ZURUECKSETZEN();
  INSTALL();
  FELD_START();
  SP_START();
  HANDBUCH_START();
  LEBMIT1_ZUSTAND_START();
  REZANZEI_START();
  AUSDRUCK_START();
  return konsole;
}
