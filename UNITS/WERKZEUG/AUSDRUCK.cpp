// The printouts' side of the printer: checked lines, the end of a printout
// and the messages about it.
#include "AUSDRUCK.h"

#include <algorithm>
#include <string>

#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

bool GEMELDET = false;  // the printout in progress failed and was reported

// The reason split into at most `zeilen` lines of at most `breite`
// characters, at blanks where there are any; the cursor stays after the
// last one (no line end, so the last row of a window does not scroll).
void UMGEBROCHEN_SCHREIBEN(const std::string& text, int breite, int zeilen) {
  std::size_t i = 0;
  for (int n = 0; n < zeilen && i < text.size(); ++n) {
    if (n > 0) SCHREIBEZEILE();
    std::size_t laenge = std::min<std::size_t>(static_cast<std::size_t>(breite), text.size() - i);
    if (i + laenge < text.size()) {
      std::size_t blank = text.rfind(' ', i + laenge);
      if (blank != std::string::npos && blank > i) laenge = blank - i;
    }
    GEHEZU(1, ZEILE());
    SCHREIBE_ROH(text.substr(i, laenge));  // paths and spooler texts: glyphs only
    i += laenge;
    while (i < text.size() && text[i] == ' ') ++i;
  }
}

}  // namespace

void DRUCKERGRUND_SCHREIBEN(int zeilen) {
  const std::string grund = DRUCKER_FEHLERTEXT();
  if (grund.empty()) return;
  int x1, y1, x2, y2;
  AKTUELLES_FENSTER(x1, y1, x2, y2);
  UMGEBROCHEN_SCHREIBEN(" " + grund, x2 - x1, zeilen);
}

void DRUCKERFEHLER_MELDEN() {
  GEMELDET = true;
  FENSTERAUF(10, 9, 70, 20, 1, "[ Programminformation ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" \" DRUCKERFEHLER \"...");
  SCHREIBEZEILE();
  DRUCKERGRUND_SCHREIBEN(4);
  SCHREIBEZEILE();
  SCHREIBEZEILE();
  SCHREIBE(" Der Ausdruck ist nicht (ganz) erfolgt. Weiter mit einer Taste."_cp);
  TASTE_NEHMEN();
  FENSTERZU();
}

void AUSDRUCK_ZEILE(std::string_view text) {
  if (GEMELDET) return;
  DRUCKE_ZEILE(text);
  if (DRUCKER_FEHLER() != 0) DRUCKERFEHLER_MELDEN();
}

void AUSDRUCK_SEITENENDE() {
  if (GEMELDET) return;
  DRUCKE_SEITENENDE();
  if (DRUCKER_FEHLER() != 0) DRUCKERFEHLER_MELDEN();
}

bool AUSDRUCK_GESCHEITERT() { return GEMELDET; }

bool AUSDRUCK_ABSCHLIESSEN() {
  const bool schon_gemeldet = GEMELDET;
  GEMELDET = false;
  if (AUSDRUCK_BEENDEN() != 0) {
    if (!schon_gemeldet) {
      DRUCKERFEHLER_MELDEN();
      GEMELDET = false;
    }
    return false;
  }
  if (schon_gemeldet) return false;
  AUSDRUCK_ZIEL_ZEIGEN();
  return true;
}

void AUSDRUCK_ZIEL_ZEIGEN() {
  const std::string ziel = AUSDRUCK_ZIEL();
  if (ziel.empty()) return;
  const std::string zeile = " Gedruckt in " + ziel;
  const int breite = std::min<int>(76, static_cast<int>(zeile.size()) + 1);
  const int links = (80 - breite) / 2;
  FENSTERAUF(links, 20, links + breite + 1, 23, 1, "[ Ausdruck ]", 0, 1);  // framed: 4 rows at least
  LOESCHE_FENSTER();
  SCHREIBE_ROH(zeile.substr(0, static_cast<std::size_t>(breite)));
  for (int ms = 0; ms < 2000 && !TASTE_BEREIT(); ms += 50) WARTE(50);
  FENSTERZU();
}

void AUSDRUCK_START() { GEMELDET = false; }

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(AUSDRUCK_START, SCHICHT::WERKZEUG);
}  // namespace
