// The manual file: page count, reading and writing single pages, inserting
// and deleting pages, with the messages the viewer shows when the file is
// missing or the drive is full.
#include "HANDBUCH.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "SATZSPEICHER.h"
#include "SP.h"
#include "SPEICHERN.h"
#include "WINDOWS.h"

namespace HB {
HANDBUCHZUSTAND Z;
}
using HB::Z;

namespace {


// The information window of every message of the manual file.
void INFOFENSTER(int bis_zeile) {
  FENSTERAUF(10, 10, 70, bis_zeile, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
}

// The program's handler of what the manual's routines cannot go on from
// (HANDBUCH_ENDE_BEHANDELN); a setting of the program, not reset.
void (*ENDE_BEHANDLUNG)(const ABLAUF&) = nullptr;

void ENDE_MELDEN(const ABLAUF& a) {
  if (ENDE_BEHANDLUNG) ENDE_BEHANDLUNG(a);
}

// The manual file cannot be used: the topmost window closes, the message
// names the problem, the path dialog lets the user correct the paths, and
// the program is told to end with exit code 1 (or with the run-time error
// of a path file the dialog could not save).
void NICHT_GEFUNDEN(std::string_view text, std::string_view hinweis, bool taste_nehmen) {
  FENSTERZU();
  INFOFENSTER(18);
  SCHREIBEZEILE();
  SCHREIBEZEILE(text);
  SCHREIBEZEILE(hinweis);
  SCHREIBEZEILE();
  SCHREIBE(" Taste drücken..."_cp);
  AUF_TASTE_WARTEN();
  if (taste_nehmen) TASTE_NEHMEN();
  FENSTERZU();
  const DATEIERGEBNIS e = SETSPEICHERPFAD();
  FENSTERZU();
  ENDE_MELDEN(e.GELUNGEN() ? ABLAUF::VERLASSEN_MIT(1) : ABLAUF::FEHLER_IN(e));
}

void NICHT_GEFUNDEN_SCHREIBEN() {
  NICHT_GEFUNDEN(" Die Datei mit den Handbuchdaten wurde nicht gefunden.",
                 " Geben Sie den richtigen Suchpfad ein.", false);
}

void PLATZMELDUNG() {
  PLATZMELDUNG_ZEIGEN(false, true, "  Taste drücken..."_cp);
  AUF_TASTE_WARTEN();
  FENSTERZU();
}

int16_t ALS_SEITENZAHL(long n) { return static_cast<int16_t>(std::min<long>(n, INT16_MAX)); }

// All whole pages of the manual, which is to be changed (read through its
// store).  False when it cannot be read, or may not be written: pages are
// changed only in a file that may be written.
bool ALLE_SEITEN(std::string_view dos_name, std::vector<HILFTXT>& seiten) {
  bool schreibbar = false;
  return HANDBUCH_LESEN(dos_name, seiten, &schreibbar).GELUNGEN() && schreibbar;
}

// Writes the changed manual as a whole (the safe write: a crash leaves the
// old or the new manual).  Too little room for it (checked beforehand, or
// reported by the write) leaves the old manual and is told with the
// free-space message; any other failure ends the program with the run-time
// error report (the old manual is still intact).
bool NEU_SCHREIBEN(const SCHREIBZUGRIFF& zugriff, const std::vector<HILFTXT>& seiten) {
  DATEIERGEBNIS e = HANDBUCH_SPEICHERN(zugriff, seiten);
  if (e.GELUNGEN()) return true;
  if (e.CODE != EAFEHLER::LAUFWERK_VOLL) {
    ENDE_MELDEN(ABLAUF::FEHLER_IN(e));
    return false;
  }
  PLATZMELDUNG();
  return false;
}

}  // namespace

DATEIERGEBNIS HANDBUCH_LESEN(std::string_view dos_name, std::vector<HILFTXT>& seiten, bool* schreibbar) {
  DATEIERGEBNIS e = SAETZE_LESEN(dos_name, seiten);
  if (schreibbar) *schreibbar = e.GELUNGEN() && DATEI_SCHREIBBAR(dos_name);
  return e;
}

DATEIERGEBNIS HANDBUCH_SPEICHERN(const SCHREIBZUGRIFF& zugriff, const std::vector<HILFTXT>& seiten) {
  return SAETZE_SCHREIBEN(zugriff, seiten);
}

void SEITE_LEEREN(HILFTXT& seite) {
  for (auto& zeile : seite.Z) std::fill(std::begin(zeile), std::end(zeile), ' ');
}

void HANDBUCH_ENDE_BEHANDELN(void (*behandlung)(const ABLAUF&)) { ENDE_BEHANDLUNG = behandlung; }

void HANDBUCH_START() {
  Z = HANDBUCHZUSTAND{};
  SEITE_LEEREN(Z.HILFETEXT);
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(HANDBUCH_START, SCHICHT::BESTAND);
}  // namespace

bool PLATZ_REICHT() {
  SP::FREI = LAUFWERK_FREI(SPEICHERPFAD.HANDBUCHPFAD);
  if (SP::FREI >= MINDESTFREI_BYTES) return true;
  PLATZMELDUNG();
  return false;
}

void RT() {
  std::vector<HILFTXT> seiten;
  if (!HANDBUCH_LESEN(SPEICHERPFAD.HANDBUCHPFAD, seiten).GELUNGEN())
    return NICHT_GEFUNDEN(" Die Datei mit den Hanbuchdaten wurde nicht gefunden.",
                          " Geben Sie den richtigen Suchpfad ein .", false);
  Z.SEITENANZAHL = ALS_SEITENZAHL(static_cast<long>(seiten.size()));
  SEITE_LEEREN(Z.HILFETEXT);
}

void TXTLESEN(int SEITE) {
  std::vector<HILFTXT> seiten;
  if (!HANDBUCH_LESEN(SPEICHERPFAD.HANDBUCHPFAD, seiten).GELUNGEN())
    return NICHT_GEFUNDEN(" Die Datei mit den Handbuchdaten wurde nicht gefunden.",
                          " Geben Sie den richtigen Suchpfad ein .", true);
  // A page the manual does not hold is a read error, as reading it would be.
  if (SEITE < 0 || static_cast<std::size_t>(SEITE) >= seiten.size())
    return ENDE_MELDEN(ABLAUF::FEHLER_IN(EAFEHLER::LESEFEHLER, SPEICHERPFAD.HANDBUCHPFAD));
  Z.HILFETEXT = seiten[static_cast<std::size_t>(SEITE)];
}

SPEICHERSTAND SCHREIBEN(const SCHREIBZUGRIFF& zugriff, int SEITE) {
  std::vector<HILFTXT> seiten;
  if (!ALLE_SEITEN(zugriff.DATEI(), seiten)) {
    // Ended by a signal: no dialog; the page goes to a recovery file.
    if (ENDE_ANGEFORDERT()) {
      RETTUNGSDATEI_SCHREIBEN(zugriff.DATEI(), &Z.HILFETEXT, sizeof Z.HILFETEXT);
      return SPEICHERSTAND::VERWORFEN;
    }
    // The page is kept in the recovery file before the program ends: the
    // manual that cannot take it must not lose it.
    RETTUNGSDATEI_SCHREIBEN(zugriff.DATEI(), &Z.HILFETEXT, sizeof Z.HILFETEXT);
    NICHT_GEFUNDEN_SCHREIBEN();
    return SPEICHERSTAND::VERWORFEN;
  }
  // Beyond the end the page becomes the next one: the file never gets a gap.
  long anzahl = static_cast<long>(seiten.size());
  long satz = std::clamp<long>(SEITE, 0, anzahl);
  if (satz == anzahl) seiten.push_back(Z.HILFETEXT);
  else seiten[static_cast<std::size_t>(satz)] = Z.HILFETEXT;
  // The whole manual is written anew, like every other file: durable, and
  // a crash leaves the old or the new manual, never a torn page.
  const SPEICHERUNG s = SPEICHERFOLGE(HANDBUCH_SPEICHERN(zugriff, seiten), zugriff.DATEI(),
                                     seiten.data(), seiten.size() * sizeof(HILFTXT));
  if (s == SPEICHERSTAND::FEHLER) ENDE_MELDEN(ABLAUF::FEHLER_IN(s.ERGEBNIS));
  const SPEICHERSTAND stand = s.STAND;
  if (stand == SPEICHERSTAND::GESPEICHERT)
    Z.SEITENANZAHL = ALS_SEITENZAHL(static_cast<long>(seiten.size()));
  return stand;
}

namespace {

// The start of inserting and deleting pages, which write the whole manual
// anew beside the old one: the free-space check before anything is shown,
// then all pages of a manual that may be written, else the not-found
// message.  False when it cannot go on.
bool SEITEN_ZUM_AENDERN(const SCHREIBZUGRIFF& zugriff, std::vector<HILFTXT>& seiten) {
  if (!PLATZ_REICHT()) return false;
  if (ALLE_SEITEN(zugriff.DATEI(), seiten)) return true;
  NICHT_GEFUNDEN_SCHREIBEN();
  return false;
}

}  // namespace

bool SEITE_EINFUEGEN(const SCHREIBZUGRIFF& zugriff, int ZAHL) {
  std::vector<HILFTXT> seiten;
  if (!SEITEN_ZUM_AENDERN(zugriff, seiten)) return false;
  long anzahl = static_cast<long>(seiten.size());
  long ziel = std::clamp<long>(ZAHL, 0, anzahl);

  INFOFENSTER(18);
  SCHREIBE(" Vor Seite ");
  SCHREIBE_ZAHL(static_cast<long>(ZAHL) + 1, 5);
  SCHREIBEZEILE(" wird eine Seite eingefügt"_cp);
  // Progress: every page from the insertion point on moves up by one.
  for (long k = ziel; k < anzahl; ++k) {
    GEHEZU(1, 3);
    SCHREIBE_ZAHL(k, 7);
  }
  HILFTXT leer;
  SEITE_LEEREN(leer);
  seiten.insert(seiten.begin() + ziel, leer);
  bool gut = NEU_SCHREIBEN(zugriff, seiten);
  WARTE(500);
  FENSTERZU();
  if (!gut) return false;
  Z.SEITENANZAHL = ALS_SEITENZAHL(anzahl + 1);
  Z.HILFETEXT = seiten[static_cast<std::size_t>(ziel)];
  return true;
}

bool SEITE_LOESCHEN(const SCHREIBZUGRIFF& zugriff, int ZAHL) {
  std::vector<HILFTXT> seiten;
  if (!SEITEN_ZUM_AENDERN(zugriff, seiten)) return false;
  long anzahl = static_cast<long>(seiten.size());

  INFOFENSTER(18);
  SCHREIBE(" Seite ");
  SCHREIBE_ZAHL(static_cast<long>(ZAHL) + 1, 5);
  SCHREIBE(" von Insgesammt ");
  SCHREIBE_ZAHL(anzahl + 1, 5);
  SCHREIBEZEILE(" wird gelöscht."_cp);
  bool gut = false;
  if (ZAHL < 0 || ZAHL >= anzahl) {
    LOESCHE_FENSTER();
    SCHREIBEZEILE(" Buchende ist bereits erreicht.");
    SCHREIBE(" Taste drücken..."_cp);
    TASTE_NEHMEN();  // the key only dismisses the notice, it is not typed into the page
  } else {
    seiten.erase(seiten.begin() + ZAHL);
    gut = NEU_SCHREIBEN(zugriff, seiten);
    if (gut) Z.SEITENANZAHL = ALS_SEITENZAHL(anzahl - 1);
  }
  WARTE(500);
  FENSTERZU();
  return gut;
}
