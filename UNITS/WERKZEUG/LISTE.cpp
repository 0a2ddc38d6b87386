#include "LISTE.h"

#include "PLATTFORM.h"

bool LISTE_BLAETTERN(unsigned char scan, int& AKTUELL, int& ANFANG, int& POSY, int anzahl,
                     int zeilen) {
  const int schritt = zeilen - 1;
  switch (scan) {
    case TASTE::RUNTER:
      if (AKTUELL < anzahl) {
        ++AKTUELL;
        if (POSY < zeilen) ++POSY;
        else if (ANFANG < anzahl - schritt) ++ANFANG;
      }
      return true;
    case TASTE::HOCH:
      if (AKTUELL > 1) {
        --AKTUELL;
        if (POSY > 1) --POSY;
        else if (ANFANG > 1) --ANFANG;
      }
      return true;
    case TASTE::POS1:
      AKTUELL = ANFANG = POSY = 1;
      return true;
    case TASTE::ENDE:
      AKTUELL = anzahl;
      ANFANG = anzahl > schritt ? anzahl - schritt : 1;
      POSY = AKTUELL - ANFANG + 1;
      return true;
    case TASTE::BILDRUNTER:
      if (ANFANG + 2 * schritt < anzahl) {
        ANFANG += schritt;
        AKTUELL += schritt;
      }
      return true;
    case TASTE::BILDHOCH:
      if (ANFANG > schritt) {
        ANFANG -= schritt;
        AKTUELL -= schritt;
      }
      return true;
    default:
      return false;
  }
}
