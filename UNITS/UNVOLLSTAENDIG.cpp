// Data files that end with an incomplete record: the notice and the copy.
#include "UNVOLLSTAENDIG.h"

#include <set>

#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

// The files reported in this run (as named in the settings).
std::set<std::string> GEMELDET;

}  // namespace

void UNVOLLSTAENDIG_MELDEN(std::string_view dos_pfad, std::size_t satzgroesse) {
  if (!ENDET_UNVOLLSTAENDIG(dos_pfad, satzgroesse)) return;
  if (!GEMELDET.insert(std::string(dos_pfad)).second) return;
  const int x = SPALTE(), y = ZEILE();
  FENSTERAUF(1, 8, 80, 17, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBE(" Die Datei ");
  SCHREIBE_ROH(dos_pfad);  // data: bytes as glyphs
  SCHREIBEZEILE();
  SCHREIBEZEILE(" endet mit einem unvollständigen Eintrag; er wird beim Speichern entfernt."_cp);
  SCHREIBE(" Die Datei bleibt vorher als ");
  SCHREIBE_ROH(SICHERUNGSNAME(dos_pfad));
  SCHREIBEZEILE(" erhalten.");
  SCHREIBEZEILE();
  SCHREIBE(" Taste drücken..."_cp);
  // The key only dismisses the notice: it must not act on the next screen.
  TASTE_NEHMEN();
  FENSTERZU();
  GEHEZU(x, y);
}

void UNVOLLSTAENDIG_START() { GEMELDET.clear(); }

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(UNVOLLSTAENDIG_START, SCHICHT::BESTAND);
}  // namespace
