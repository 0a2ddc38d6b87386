// The data paths of the suite: the path file "PFAD.SPA" in the current
// directory, its defaults on a first run, the dialog that changes the three
// paths, and the free space of a drive.
#include "SP.h"

#include <algorithm>
#include <cstring>

#include "BASIS.h"
#include "BEENDEN.h"
#include "FELD.h"
#include "HS.h"
#include "MENUE.h"
#include "PLATTFORM.h"
#include "RECHNER.h"
#include "SPEICHERN.h"
#include "SPERRMELDUNG.h"
#include "SONDERTASTEN.h"
#include "WINDOWS.h"

const char* const SPF = "PFAD.SPA";
SPP SPEICHERPFAD;
std::string ALTERPFAD;
namespace SP {
int32_t FREI = 0;
}

namespace {

constexpr std::size_t PFADLAENGE = 79;  // capacity of PATHSTR

// The module's own state: put back to the start by SP_START.
struct SP_ZUSTAND {
  // Parts of the last path split by the dialog.
  std::string DIR, NAME, EXT;
  // A path changed in the dialog that could not be saved yet (too little
  // space, and the user kept it): saved when the dialog is left.
  bool UNGESICHERT = false;
  // The path file's write access, held while the dialog is open; the
  // first run's write inside the dialog (a file missing or damaged when it
  // starts) takes it from here.
  SCHREIBZUGRIFF DIALOGSPERRE;
  // A save of the dialog that failed otherwise than for want of room:
  // the dialog closes and reports it.
  DATEIERGEBNIS FEHLER;
};
SP_ZUSTAND Z;

struct DIALOGSPERRE_GEBEN {
  bool geben;
  ~DIALOGSPERRE_GEBEN() {
    if (geben) Z.DIALOGSPERRE.FREIGEBEN();
  }
};

void PFAD_KODIEREN(const std::string& pfad, PATHSTR_DATEI& d) {
  STRING_NULLGEFUELLT(d.LAENGE, d.ZEICHEN, PFADLAENGE, pfad);
}

std::string PFAD_DEKODIEREN(const PATHSTR_DATEI& d) {
  // A length byte beyond the capacity (hand-edited file) is not trusted.
  std::size_t n = std::min<std::size_t>(d.LAENGE, PFADLAENGE);
  return std::string(d.ZEICHEN, n);
}

// The first run's path file, written under its write access (the dialog's
// when it is open, else taken here, waiting while another program has the
// dialog open; Esc while waiting leaves the file unwritten, and the paths
// are the defaults for this run).  A damaged file is set aside first.
DATEIERGEBNIS SPEICHERPFAD_SCHREIBEN(PFADSTAND stand) {
  SCHREIBZUGRIFF eigener;
  SCHREIBZUGRIFF* zugriff = Z.DIALOGSPERRE.FUER(SPF) ? &Z.DIALOGSPERRE : &eigener;
  if (!zugriff->GEHALTEN() && !DATEI_SPERREN(SPF, eigener)) return {};
  // Under the lock the file is looked at again: another program may have
  // set it up meanwhile, and then it stays.
  SPP gelesen;
  DATEIERGEBNIS fehler;
  PFADSTAND jetzt = PFADDATEI_LESEN(gelesen, fehler);
  if (jetzt == PFADSTAND::DA) {
    SPEICHERPFAD = gelesen;
    return {};
  }
  if (stand == PFADSTAND::BESCHAEDIGT || jetzt == PFADSTAND::BESCHAEDIGT)
    if (DATEIERGEBNIS e = BEISEITE_LEGEN(*zugriff); !e.GELUNGEN() && !e.FEHLT()) return e;
  return PFADDATEI_SCHREIBEN(*zugriff, SPEICHERPFAD);
}

void GELESENE_PFADE();

// The dialog's save: without room the user may keep the change (it is
// saved when the dialog is left) or discard it (the paths are read back
// from the file).  False when the change is kept unsaved or the save
// failed otherwise (Z.FEHLER: the dialog ends, and the program with it).
bool DIALOG_SPEICHERN() {
  SPP_DATEI satz = SPP_KODIEREN(SPEICHERPFAD);  // for the recovery file
  DATEIERGEBNIS e = PFADDATEI_SCHREIBEN(Z.DIALOGSPERRE, SPEICHERPFAD);
  const SPEICHERSTAND stand = SPEICHERFOLGE(e, SPF, &satz, sizeof satz).STAND;
  if (stand == SPEICHERSTAND::FEHLER) {
    Z.FEHLER = e;
    return false;
  }
  Z.UNGESICHERT = stand == SPEICHERSTAND::ZURUECK;
  if (stand == SPEICHERSTAND::VERWORFEN) GELESENE_PFADE();
  return !Z.UNGESICHERT;
}

std::string MIT_SCHRAEGSTRICH(std::string verzeichnis) {
  if (verzeichnis.empty() || verzeichnis.back() != '\\') verzeichnis += '\\';
  return verzeichnis;
}

}  // namespace

void SP_START() {
  SPEICHERPFAD = SPP{};
  ALTERPFAD.clear();
  SP::FREI = 0;
  Z = SP_ZUSTAND{};
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(SP_START, SCHICHT::BESTAND);
}  // namespace

namespace {

void VORGABEN_SETZEN() {
  ALTERPFAD = MIT_SCHRAEGSTRICH(ALTERPFAD);
  SPEICHERPFAD = SPP_VORGABEN(ALTERPFAD);
}

SET_OF_CHAR PFADZEICHEN() {
  return ZEICHENMENGE(".:\\_") | ZEICHENBEREICH('0', '9') | ZEICHENBEREICH('A', 'Z') |
         ZEICHENBEREICH('a', 'z');
}

// Edits one of the three paths (0 product, 1 recipe, 2 manual file) in its
// own window until it names a file, then writes the path file.
void PFAD_EINGEBEN(int welcher) {
  static const std::string TITEL[3] = {
      "[  Speicherpfad für Zuteatenfile eingeben  ]"_cp,
      "[  Speicherpfad für Rezeptfile eingeben  ]"_cp,
      "[  Suchpfad für Handbuchfile eingeben  ]"_cp,
  };
  static const std::string DATEIART[3] = {
      " für die Zutatenfile ein."_cp,
      " für die Rezeptfile ein."_cp,
      " für die Handbuchfile ein."_cp,
  };
  std::string* PFAD[3] = {&SPEICHERPFAD.ZUTATENPFAD, &SPEICHERPFAD.REZEPTPFAD,
                          &SPEICHERPFAD.HANDBUCHPFAD};
  std::string& pfad = *PFAD[welcher];

  FENSTERAUF(1, 10, 80, 15, 1, TITEL[welcher], 0, 1);
  for (;;) {
    LOESCHE_FENSTER();
    SCHREIBEZEILE(" Geben Sie hier den \" SUCHPFAD \" und \" NAMEN \"" + DATEIART[welcher]);
    SCHREIBE(" >> ");
    pfad = EINLESEN2(FELDFORM::EINLESEN2_PFAD, "", pfad, 5, 2,
                     static_cast<int>(pfad.size()) + 1, PFADZEICHEN(), 70, 4, 1, 1,
                     HS::SEITE_SUCHPFAD);
    PFAD_TEILEN(pfad, Z.DIR, Z.NAME, Z.EXT);
    if (!Z.NAME.empty()) break;
    if (ENDE_ANGEFORDERT()) {
      // Being ended: the dialog would ask for the file name; the paths as
      // typed go to the path file's recovery file, the file keeps its own.
      SPP_DATEI satz = SPP_KODIEREN(SPEICHERPFAD);
      RETTUNGSDATEI_SCHREIBEN(SPF, &satz, sizeof satz);
      GELESENE_PFADE();
      FENSTERZU();
      return;
    }
    LOESCHE_FENSTER();
    SCHREIBEZEILE(" Sie haben vergessen den Dateinamen einzugeben.");
    SCHREIBEZEILE(" Bitte holen Sie das nach.");
    WARTE(2000);
  }
  DIALOG_SPEICHERN();
  FENSTERZU();
}

}  // namespace

SPP SPP_VORGABEN(const std::string& verzeichnis) {
  const std::string v = MIT_SCHRAEGSTRICH(verzeichnis);
  return {(v + "ZUTATEN.LST").substr(0, PFADLAENGE), (v + "REZEPTE.LST").substr(0, PFADLAENGE),
          "\\KOSTDAT\\LST\\HANDBUCH.LST"};
}

SPP_DATEI SPP_KODIEREN(const SPP& p) {
  SPP_DATEI d;
  PFAD_KODIEREN(p.ZUTATENPFAD, d.ZUTATENPFAD);
  PFAD_KODIEREN(p.REZEPTPFAD, d.REZEPTPFAD);
  PFAD_KODIEREN(p.HANDBUCHPFAD, d.HANDBUCHPFAD);
  return d;
}

SPP SPP_DEKODIEREN(const SPP_DATEI& d) {
  return {PFAD_DEKODIEREN(d.ZUTATENPFAD), PFAD_DEKODIEREN(d.REZEPTPFAD),
          PFAD_DEKODIEREN(d.HANDBUCHPFAD)};
}

namespace {

// The paths as the path file holds them, after the dialog's save was
// discarded (the defaults when it holds none).
void GELESENE_PFADE() { GETSPEICHERPFAD(PFADLESEN::NUR_LESEN); }

}  // namespace

PFADSTAND PFADDATEI_LESEN(SPP& pfade, DATEIERGEBNIS& fehler) {
  std::string inhalt;
  fehler = DATEIERGEBNIS{};
  fehler.DATEI = SPF;
  fehler.CODE = DATEI_LESEN(SPF, inhalt, true);
  if (fehler.FEHLT() && !EINTRAG_DA(SPF)) return PFADSTAND::FEHLT;
  // There, but its open finds nothing: a dangling link.
  if (fehler.FEHLT()) fehler.CODE = EAFEHLER::LESEFEHLER;
  // A path file that is there but cannot be read, or is too short for its
  // record, is damaged: it is not replaced by the defaults, which would
  // lose the user's settings.
  if (fehler.GELUNGEN() && inhalt.size() < sizeof(SPP_DATEI)) fehler.CODE = EAFEHLER::LESEFEHLER;
  if (!fehler.GELUNGEN()) {
    fehler.HOSTPFAD = HOSTPFAD(SPF);
    return PFADSTAND::BESCHAEDIGT;
  }
  SPP_DATEI satz;
  std::memcpy(&satz, inhalt.data(), sizeof satz);
  pfade = SPP_DEKODIEREN(satz);
  return PFADSTAND::DA;
}

DATEIERGEBNIS PFADDATEI_SCHREIBEN(const SCHREIBZUGRIFF& zugriff, const SPP& pfade) {
  SPP_DATEI satz = SPP_KODIEREN(pfade);
  return zugriff.ERSETZEN(&satz, sizeof satz);
}

PFADERGEBNIS GETSPEICHERPFAD(PFADLESEN wie) {
  ALTERPFAD = AKTUELLES_VERZEICHNIS();
  PFADERGEBNIS p;
  DATEIERGEBNIS fehler;
  p.STAND = PFADDATEI_LESEN(SPEICHERPFAD, fehler);
  if (p.STAND == PFADSTAND::DA) return p;
  // A first run in this directory, or a path file that cannot be used:
  // the defaults, and the user's file is kept beside them.
  VORGABEN_SETZEN();
  if (wie == PFADLESEN::EINRICHTEN) p.ERGEBNIS = SPEICHERPFAD_SCHREIBEN(p.STAND);
  return p;
}

DATEIERGEBNIS SETSPEICHERPFAD() {
  // Another program has the dialog open: wait until it is closed (Esc
  // leaves without the dialog).
  DIALOGSPERRE_GEBEN geben{!Z.DIALOGSPERRE.GEHALTEN()};
  if (!DATEI_SPERREN(SPF, Z.DIALOGSPERRE)) return {};
  Z.UNGESICHERT = false;
  Z.FEHLER = DATEIERGEBNIS{};
  // Ended by a signal: a change kept for want of space is saved as on
  // leaving the dialog.
  ENDESICHERUNG sicherung([] {
    if (Z.UNGESICHERT) DIALOG_SPEICHERN();
  });
  // The dialog always starts from what the file holds (set up as on a
  // first run when it holds nothing usable).
  if (DATEIERGEBNIS e = GETSPEICHERPFAD().ERGEBNIS; !e.GELUNGEN()) return e;
  static const std::string ZEILEN[4] = {
      "  Pfad und Datei für Zutatenfile  "_cp,
      "  Pfad und Datei für Rezeptfile   "_cp,
      "  Pfad und Datei fur Handbuchfile ",
      "  Aufgabe beenden  ( \" ESC \" )    ",
  };
  int zeile = 2;
  for (;;) {
    FENSTERAUF(20, 10, 55, 17, 1, "[  Suchpfad eingeben ]", 0, 1);
    LOESCHE_FENSTER();
    std::string seite(HS::SEITE_SUCHPFAD);
    unsigned char taste = MENUE_WAHL(ZEILEN, 4, 2, zeile, nullptr, seite, nullptr);
    CURSORON();
    FENSTERZU();
    if (taste == TASTE::ESC || zeile == 5) {
      // A change kept for want of space is saved now, or kept once more.
      if (Z.UNGESICHERT && !DIALOG_SPEICHERN() && Z.FEHLER.GELUNGEN()) continue;
      return Z.FEHLER;
    }
    PFAD_EINGEBEN(zeile - 2);
    if (!Z.FEHLER.GELUNGEN()) return Z.FEHLER;
  }
}

int32_t DISKFREI(char a, char b) { return FREIER_PLATZ_FUER(std::string{a, b}); }

int32_t LAUFWERK_FREI(const std::string& pfad) {
  return DISKFREI(pfad.size() > 0 ? pfad[0] : ' ', pfad.size() > 1 ? pfad[1] : ' ');
}

