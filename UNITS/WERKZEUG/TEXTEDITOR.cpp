#include "TEXTEDITOR.h"

#include "PLATTFORM.h"

namespace {

// The characters right of column X move one column left; column BREITE
// takes the hidden column's character.
void ZIEHE_NACH(const TEXTFORM& FORM, int X, int Y) {
  const char* zeile = FORM.ZEILE(Y);
  for (int s = X; s <= FORM.BREITE; ++s) FORM.ZEIGE(s, Y, zeile[s]);
}

}  // namespace

bool EDITIERTASTE(const TEXTFORM& FORM, unsigned char taste, unsigned char scan, int& X, int& Y,
                  bool& INS) {
  const char* zeile = FORM.ZEILE(Y);
  if (taste == 0) {
    switch (scan) {
      case TASTE::ENTF:
        ZIEHE_NACH(FORM, X, Y);
        return true;
      case TASTE::LINKS:
        if (X > 1) --X; else PIEPS();
        return true;
      case TASTE::RECHTS:
        if (X < FORM.BREITE) ++X; else PIEPS();
        return true;
      case TASTE::HOCH:
        if (Y > 1) --Y; else PIEPS();
        return true;
      case TASTE::RUNTER:
        if (Y < FORM.ZEILENZAHL) ++Y; else PIEPS();
        return true;
      case TASTE::POS1:
        X = 1;
        return true;
      case TASTE::ENDE: {
        int letzte = 0;
        for (int s = 1; s <= FORM.ENDE_BIS; ++s)
          if (zeile[s - 1] != ' ') letzte = s;
        X = letzte + 1;
        return true;
      }
      case TASTE::EINFG:
        INS = !INS;
        return true;
      default:
        return false;
    }
  }
  if (taste == TASTE::ENTER) {
    if (Y < FORM.ZEILENZAHL) {
      X = 1;
      ++Y;
    } else {
      PIEPS();
    }
    return true;
  }
  if (taste == TASTE::CTRL_G) {
    ZIEHE_NACH(FORM, X, Y);
    return true;
  }
  if (taste == TASTE::RUECK) {
    if (X > 1) {
      for (int s = X - 1; s < FORM.BREITE; ++s) FORM.ZEIGE(s, Y, zeile[s]);
      FORM.ZEIGE(FORM.BREITE, Y, FORM.RUECK_ZIEHT_NACH ? zeile[FORM.BREITE] : ' ');
      --X;
    } else {
      PIEPS();
    }
    return true;
  }
  if (taste >= 32) {
    if (X >= FORM.BREITE) {
      PIEPS();
    } else {
      if (!INS)
        for (int s = FORM.BREITE; s > X; --s) FORM.ZEIGE(s, Y, zeile[s - 2]);
      FORM.ZEIGE(X, Y, static_cast<char>(taste));
      ++X;
    }
    return true;
  }
  return false;
}
