#include "MENUE.h"

#include "BASIS.h"
#include "PLATTFORM.h"
#include "SONDERTASTEN.h"
#include "WINDOWS.h"

namespace {

struct ANGABEN {
  bool UMLAUF;          // Up on the first line goes to the last, and back
  bool GANZE_ZEILE;     // rows cleared to the window's edge before drawing
  bool ZEICHEN_WAEHLT;  // a character key ends the choice
};

const ANGABEN& ART(MENUEART art) {
  //                                    umlauf ganze zeichen
  static const ANGABEN LISTE_A{true, false, false};
  static const ANGABEN OHNE_UMLAUF_A{false, true, false};
  static const ANGABEN MASKE_A{true, false, true};
  switch (art) {
    case MENUEART::OHNE_UMLAUF: return OHNE_UMLAUF_A;
    case MENUEART::MASKE: return MASKE_A;
    case MENUEART::LISTE: break;
  }
  return LISTE_A;
}

void ZEILE_ZEIGEN(const MENUE& m, const ANGABEN& a, int zeile) {
  GEHEZU(1, zeile);
  if (a.GANZE_ZEILE) LOESCHE_ZEILENREST();
  SCHREIBE(m.TEXTE[zeile - m.ERSTE]);
}

void ZEICHNEN(const MENUE& m, const ANGABEN& a, int zeile) {
  if (m.ZEICHNEN) {
    m.ZEICHNEN(zeile);
    return;
  }
  INVERSEOFF();
  for (int i = 0; i < m.ANZAHL; ++i) ZEILE_ZEIGEN(m, a, m.ERSTE + i);
  INVERSEON();
  ZEILE_ZEIGEN(m, a, zeile);
  INVERSEOFF();
}

}  // namespace

unsigned char MENUE_WAHL(const MENUE& m, int& zeile, std::string& seite) {
  const ANGABEN& a = ART(m.ART);
  const int letzte = m.ERSTE + m.ANZAHL - 1;
  for (;;) {
    CURSOROFF();
    ZEICHNEN(m, a, zeile);
    if (m.SEITEN != nullptr) seite = std::string(m.SEITEN[zeile - m.ERSTE]);

    unsigned char taste = TASTE_LESEN();
    if (taste == 0) {
      switch (unsigned char scan = TASTE_LESEN()) {
        case TASTE::HOCH:
          if (zeile > m.ERSTE) --zeile;
          else if (a.UMLAUF) zeile = letzte;
          break;
        case TASTE::RUNTER:
          if (zeile < letzte) ++zeile;
          else if (a.UMLAUF) zeile = m.ERSTE;
          break;
        default:
          SONDERTASTE(scan, seite);
          break;
      }
      continue;
    }
    if (taste == TASTE::ENTER || taste == TASTE::ESC) return taste;
    if (a.ZEICHEN_WAEHLT && taste >= 32) return taste;
    if (m.KENNBUCHSTABEN != nullptr) {
      unsigned char gross = static_cast<unsigned char>(UPPER(static_cast<char>(taste)));
      for (int i = 0; i < m.ANZAHL; ++i)
        if (m.KENNBUCHSTABEN[i] != 0 && static_cast<unsigned char>(m.KENNBUCHSTABEN[i]) == gross) {
          // The chosen line's page holds from now on, as after Enter.
          zeile = m.ERSTE + i;
          if (m.SEITEN != nullptr) seite = std::string(m.SEITEN[i]);
          return TASTE::ENTER;
        }
    }
  }
}

void MENUE_LEGENDE(int zeile) {
  INVERSEON();
  GEHEZU(1, zeile);
  LOESCHE_ZEILENREST();
  SCHREIBE(" F1  F5  ");
  SCHREIBE('\x18');  // arrow up
  SCHREIBE("  ");
  SCHREIBE('\x19');  // arrow down
  SCHREIBE("  Enter  Esc");
  INVERSEOFF();
}

unsigned char MENUE_WAHL(const std::string* texte, int anzahl, int erste, int& zeile,
                         const std::string_view* seiten, std::string& seite,
                         const char* kennbuchstaben) {
  return MENUE_WAHL(MENUE{MENUEART::LISTE, texte, anzahl, erste, seiten, kennbuchstaben}, zeile,
                    seite);
}
