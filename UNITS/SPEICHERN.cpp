// Saving a data file with the free-space question.
#include "SPEICHERN.h"

#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "UNVOLLSTAENDIG.h"
#include "WINDOWS.h"

namespace {

// The room a safe write of laenge bytes takes: the new file in whole
// blocks, and one block more for the folder entry and the file system's
// own bookkeeping.
constexpr std::size_t BLOCK = 4096;

std::size_t bedarf(std::size_t laenge) { return (laenge + BLOCK - 1) / BLOCK * BLOCK + BLOCK; }

}  // namespace

bool PLATZ_FUER(std::string_view dos_name, std::size_t laenge) {
  FREI = LAUFWERK_FREI(std::string(dos_name));
  if (FREI < MINDESTFREI_BYTES) return false;
  return static_cast<std::size_t>(FREI) >= bedarf(laenge);
}

int MIT_PLATZ_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge) {
  if (!PLATZ_FUER(dos_name, laenge)) return EAFEHLER::LAUFWERK_VOLL;
  return DATEI_SICHER_SCHREIBEN(dos_name, daten, laenge);
}

void PLATZMELDUNG_ZEIGEN(bool der, bool leeren, std::string_view letzte) {
  FENSTERAUF(10, 10, 70, 19, 1, "[  Programminformation  ]", 1, 0);
  if (leeren) LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(der ? "  Der Speicherplatz des Laufwerkes reicht nicht aus,"
                    : "  Die Speicherplatz des Laufwerkes reicht nicht aus,");
  SCHREIBEZEILE("  um die Änderungen/Ergänzungen zu speichern."_cp);
  SCHREIBE(letzte);
}

bool AENDERUNGEN_VERWERFEN(bool der) {
  PLATZMELDUNG_ZEIGEN(der, true, "  Änderungen verwerfen? (J/N)"_cp);
  unsigned char t;
  do {
    t = TASTE_NEHMEN();
  } while (t != 'J' && t != 'j' && t != 'N' && t != 'n' && t != TASTE::ESC);
  FENSTERZU();
  return t == 'J' || t == 'j';
}

SPEICHERSTAND SPEICHERN(std::string_view dos_name, const void* daten, std::size_t laenge,
                        bool der, std::size_t satzgroesse) {
  int fehler = 0;
  if (satzgroesse > 0) {
    std::string kopie;
    fehler = UNVOLLSTAENDIG_KOPIEREN(dos_name, satzgroesse, kopie);
    if (fehler != 0 && fehler != EAFEHLER::LAUFWERK_VOLL && !ENDE_ANGEFORDERT())
      LAUFZEITFEHLER(fehler, kopie);
  }
  if (fehler == 0) fehler = MIT_PLATZ_SCHREIBEN(dos_name, daten, laenge);
  if (fehler == 0) return SPEICHERSTAND::GESPEICHERT;
  // The program is being ended: no question, and no error report that
  // would lose the data; it goes to a recovery file.
  if (ENDE_ANGEFORDERT()) {
    RETTUNGSDATEI_SCHREIBEN(dos_name, daten, laenge);
    return SPEICHERSTAND::VERWORFEN;
  }
  if (fehler != EAFEHLER::LAUFWERK_VOLL) LAUFZEITFEHLER(fehler, dos_name);
  return AENDERUNGEN_VERWERFEN(der) ? SPEICHERSTAND::VERWORFEN : SPEICHERSTAND::ZURUECK;
}
