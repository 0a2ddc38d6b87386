#include "SONDERTASTEN.h"

#include "HS.h"
#include "PLATTFORM.h"
#include "RECHNER.h"

bool SONDERTASTE(unsigned char scan, std::string_view seite, std::string_view modus) {
  switch (scan) {
    case TASTE::F1:
      HANDBUCH_STARTEN(modus, seite);
      return true;
    case TASTE::F5:
      RECHNE();
      return true;
    default:
      return false;
  }
}
