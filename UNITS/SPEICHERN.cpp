// Saving a data file with the free-space question.
#include "SPEICHERN.h"

#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "WINDOWS.h"

void PLATZMELDUNG_ZEIGEN(bool der, bool leeren, std::string_view letzte) {
  FENSTERAUF(10, 10, 70, 19, 1, "[  Programminformation  ]", 1, 0);
  if (leeren) LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(std::string(der ? "  Der " : "  Die ") + PLATZ_REICHT_NICHT + ",");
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

SPEICHERUNG SPEICHERFOLGE(const DATEIERGEBNIS& e, std::string_view dos_name, const void* daten,
                          std::size_t laenge, bool der) {
  if (e.GELUNGEN()) return {SPEICHERSTAND::GESPEICHERT, e};
  // The program is being ended: no question, and no error report that
  // would lose the data; it goes to a recovery file.
  if (ENDE_ANGEFORDERT()) {
    RETTUNGSDATEI_SCHREIBEN(dos_name, daten, laenge);
    return {SPEICHERSTAND::VERWORFEN, e};
  }
  // Any other write error is for the program to end with; what was to be
  // saved is kept in a recovery file first (the old file is intact).
  if (e.CODE != EAFEHLER::LAUFWERK_VOLL) {
    if (!dos_name.empty()) RETTUNGSDATEI_SCHREIBEN(dos_name, daten, laenge);
    return {SPEICHERSTAND::FEHLER, e};
  }
  return {AENDERUNGEN_VERWERFEN(der) ? SPEICHERSTAND::VERWORFEN : SPEICHERSTAND::ZURUECK, e};
}

SPEICHERUNG SPEICHERN(const SCHREIBZUGRIFF& zugriff, const void* daten, std::size_t laenge,
                      bool der, std::size_t satzgroesse) {
  return SPEICHERFOLGE(zugriff.ERSETZEN(daten, laenge, satzgroesse), zugriff.DATEI(), daten, laenge,
                       der);
}
