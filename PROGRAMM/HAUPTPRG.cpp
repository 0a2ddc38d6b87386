// HAUPTPRG: the main menu of the suite.  It reads the data paths, paints
// the full-screen frame and starts the other programs of the suite as child
// programs, through its main menu and three small sub-menus.
#include <string>
#include <string_view>

#include "HAUPTPRG.h"
#include "STARTMELDUNG.h"
#include "PROGRAMMRAHMEN.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "HINWEIS.h"
#include "MENUE.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// ------------------------------------------------------- program state ----
// Global to the program; kept out of the linker's sight so that it cannot
// meet a module's variable of the same name.

unsigned char POSY;     // main menu row (2..9), also the shopping sub-menu row (2, 3)
unsigned char POSY2;    // recipe-task sub-menu row (2..5), manual sub-menu row (1..15)
unsigned char CH;       // last key of the main, recipe and shopping menus
unsigned char CH2;      // last key of the manual sub-menu; Esc or blank after the page field
std::string HANDBUCHAUSWAHL;  // manual page of the highlighted entry, for F1
std::string SEITES;           // page number typed in the page-number prompt

const std::string HAUPTZEILEN[8] = {
    AUFGEFUELLT(" [ S ] uchen / zeigen / drucken von Rezepten"_cp, 45),
    AUFGEFUELLT(" [ R ] ezept eingeben / löschen / bearbeiten"_cp, 45),
    AUFGEFUELLT(" [ Z ] utaten eingeben / verändern / drucken"_cp, 45),
    AUFGEFUELLT(" [ P ] rodukte einkaufen"_cp, 45),
    AUFGEFUELLT(" [ K ] alorienbedarf berechnen"_cp, 45),
    AUFGEFUELLT(" [ H ] andbuch ansehen"_cp, 45),
    AUFGEFUELLT(" [ A ] angabe über Suchpfad für Rezeptlisten"_cp, 45),
    AUFGEFUELLT(" [ E ] nde des Programms"_cp, 45),
};
const std::string_view HAUPTSEITEN[8] = {
    HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN,
    HS::SEITE_REZEPTEEINGEBEN,
    HS::SEITE_ZUTATENEINGEBEN,
    HS::SEITE_EINKAUFEN,
    HS::SEITE_KALORIENBEDARF,
    HS::SEITE_HANDBUCH_ANSEHEN,
    HS::SEITE_SUCHPFAD,
    HS::SEITE_ENDE,
};
const char HAUPTBUCHSTABEN[8] = {'S', 'R', 'Z', 'P', 'K', 'H', 'A', 'E'};

// TEILE[2..5]: the recipe-task sub-menu; index 0 and 1 unused.
const std::string TEILE[6] = {
    "",
    "",
    AUFGEFUELLT("  REZEPTE  EINGEBEN", 34),
    AUFGEFUELLT("  REZEPTE  LÖSCHEN"_cp, 34),
    AUFGEFUELLT("  REZEPTE  BEARBEITEN", 34),
    AUFGEFUELLT("  Aufgabe beenden  ( \" ESC \" )", 34),
};
const char* const REZEPTAUFGABEN[3] = {"REZEPTE_EINGEBEN", "REZEPTE_LOESCHEN",
                                       "REZEPTE_BEARBEITEN"};

const std::string HANDBUCHZEILEN[15] = {
    AUFGEFUELLT("  Handbuch drucken", 28),
    AUFGEFUELLT("  Ab Seite", 28),
    KRANKHEITSZEILE(0, "  ", 28),
    KRANKHEITSZEILE(1, "  ", 28),
    KRANKHEITSZEILE(2, "  ", 28),
    KRANKHEITSZEILE(3, "  ", 28),
    KRANKHEITSZEILE(4, "  ", 28),
    KRANKHEITSZEILE(5, "  ", 28),
    KRANKHEITSZEILE(6, "  ", 28),
    KRANKHEITSZEILE(7, "  ", 28),
    KRANKHEITSZEILE(8, "  ", 28),
    KRANKHEITSZEILE(9, "  ", 28),
    KRANKHEITSZEILE(10, "  ", 28),
    AUFGEFUELLT("  Programmbeschreibung", 28),
    AUFGEFUELLT("  Handbuch verändern"_cp, 28),
};
const std::string_view HANDBUCHSEITEN[15] = {
    HS::SEITE_HANDBUCH_ANSEHEN,
    HS::SEITE_SEITENAUSWAHL,
    HS::SEITE_LACTASEMANGEL,
    HS::SEITE_ZOELIAKIE,
    HS::SEITE_GASTROOESOPHAGEALER_REFLUX,
    HS::SEITE_OBSTIPATION,
    HS::SEITE_LEBER_GALLE_MAGEN,
    HS::SEITE_GICHT,
    HS::SEITE_DIABETES_MELLITUS,
    HS::SEITE_HYPERTONIE,
    HS::SEITE_HYPERTRIGLYCERINAEMIE,
    HS::SEITE_HYPERCHOLESTERINAEMIE,
    HS::SEITE_UEBERGEWICHT,
    HS::SEITE_PROGRAMMBESCHREIBUNG,
    HS::SEITE_SEITENAUSWAHL,
};

// Runs the shared menu loop with one of the byte-sized row variables.
unsigned char WAEHLEN(const MENUE& menue, unsigned char& posy, std::string& seite) {
  int zeile = posy;
  unsigned char taste = MENUE_WAHL(menue, zeile, seite);
  posy = static_cast<unsigned char>(zeile);
  return taste;
}

unsigned char WAEHLEN(const std::string* zeilen, int anzahl, int erste, unsigned char& posy,
                      const std::string_view* seiten, const char* kennbuchstaben) {
  return WAEHLEN(MENUE{MENUEART::LISTE, zeilen, anzahl, erste, seiten, kennbuchstaben}, posy,
                 HANDBUCHAUSWAHL);
}

void REZEPTAUFGABEN_MENUE() {
  FENSTERAUF(20, 10, 55, 17, 1, "[  Rezepte  ]", 0, 1);
  LOESCHE_FENSTER();
  POSY2 = 2;
  // F1 keeps the page of the main-menu entry that opened this menu.
  CH = WAEHLEN(&TEILE[2], 4, 2, POSY2, nullptr, nullptr);
  CURSORON();
  FENSTERZU();
  if (CH == TASTE::ENTER && POSY2 <= 4) STARTE_PROGRAMM("REZEPTPR.EXE", REZEPTAUFGABEN[POSY2 - 2]);
}

// The shopping sub-menu: two rows, the highlight is a bar over the whole
// row, and the cursor keys do not wrap around.
void EINKAUF_MENUE() {
  static const std::string ZEILEN[2] = {" AUTOMATISCH ", " MANUELL     "};
  FENSTERAUF(22, 10, 59, 16, 1, "[ EINKAUFEN ]", 0, 1);
  LOESCHE_FENSTER();
  CURSOROFF();
  POSY = 2;
  MENUE_LEGENDE(5);
  std::string seite(HS::SEITE_EINKAUFEN);
  CH = WAEHLEN(MENUE{MENUEART::OHNE_UMLAUF, ZEILEN, 2, 2}, POSY, seite);
  CURSORON();
  FENSTERZU();
  if (CH == TASTE::ENTER) STARTE_PROGRAMM(POSY == 2 ? "EINKAUFA.EXE" : "EINKAUFM.EXE", "");
}

// Asks for a manual page and starts the viewer on it ("Z" show, "V" edit).
// The typed number is handed on as a page string, a blank and the number,
// so that the viewer sees the letter and the number as two words.
void SEITE_ABFRAGEN(std::string_view modus, const std::string& frage, int spalte) {
  FENSTERAUF(10, 10, 70, 15, 1, "", 0, 1);
  LOESCHE_FENSTER();
  SEITES.clear();
  GEHEZU(1, 2);
  SCHREIBE(frage);
  FELDERGEBNIS seite = FELDEDITOR({.form = FELDFORM::EINLESEN_HAUPT,
                                    .x = spalte,
                                    .y = 2,
                                    .erlaubt = ZEICHENBEREICH('0', '9'),
                                    .max = 3,
                                    .hinweis_y = 4,
                                    .ziel_x = 1,
                                    .ziel_y = 3,
                                    .handbuch = HS::SEITE_SEITENAUSWAHL});
  CH2 = seite.esc ? TASTE::ESC : ' ';
  SEITES = seite.text.substr(0, 3);
  FENSTERZU();
  if (CH2 == TASTE::ESC) return;
  HANDBUCH_STARTEN(modus, " " + SEITES);
}

void HANDBUCH_MENUE() {
  FENSTERAUF(20, 3, 49, 21, 1, "[  Handbuch ansehen  ]", 0, 1);
  LOESCHE_FENSTER();
  POSY2 = 1;
  CURSOROFF();
  INVERSEON();
  GEHEZU(1, 17);
  LOESCHE_ZEILENREST();
  SCHREIBE("  \" Esc \" = Abbruch ");
  INVERSEOFF();
  CH2 = WAEHLEN(HANDBUCHZEILEN, 15, 1, POSY2, HANDBUCHSEITEN, nullptr);
  FENSTERZU();
  CURSORON();
  if (CH2 != TASTE::ENTER) return;
  switch (POSY2) {
    case 1:
      STARTE_PROGRAMM("HBDRUCK.EXE", "");
      break;
    case 2:
      SEITE_ABFRAGEN("Z", " Zu welcher Seite im Handbuch ? : ", 35);
      break;
    case 15:
      SEITE_ABFRAGEN("V", " Welche Seite im Handbuch verändern ? : "_cp, 40);
      break;
    default:
      HANDBUCH_STARTEN("Z", HANDBUCHSEITEN[POSY2 - 1]);
      break;
  }
}

}  // namespace

void HAUPTPRG_START() {
  POSY = POSY2 = CH = CH2 = 0;
  HANDBUCHAUSWAHL.clear();
  SEITES.clear();
}

// Everything the program does after the platform has started.
int HAUPTPRG_LAUF() {
  // What kostilo found while it prepared the drive (a shipped file
  // missing), before a first-run path dialog that may follow from it.
  if (const std::string meldungen = STARTMELDUNGEN_NEHMEN(); !meldungen.empty())
    HINWEIS(CP437_AUS_UTF8(meldungen));
  SPEICHERPFADE_HOLEN();
  RANDFARBE(1);
  FENSTERAUF(1, 1, 80, 25, 1, "[  KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  GEHEZU(26, 12);
  SCHREIBE("Bitte warten...");
  GEHEZU(1, 22);
  for (;;) {
    FENSTERAUF(17, 5, 63, 17, 1, "[  Hauptmenü  ]"_cp, 0, 1);
    LOESCHE_FENSTER();
    CURSOROFF();
    POSY = 2;
    CH = WAEHLEN(HAUPTZEILEN, 8, 2, POSY, HAUPTSEITEN, HAUPTBUCHSTABEN);
    if (CH == TASTE::ESC) POSY = 9;
    FENSTERZU();
    CURSORON();
    NORMALFARBE();
    switch (POSY) {
      case 2:
        STARTE_PROGRAMM("REZEPTPR.EXE", "REZEPTE_ZEIGEN");
        break;
      case 3:
        REZEPTAUFGABEN_MENUE();
        break;
      case 4:
        STARTE_PROGRAMM("ZUTATPRG.EXE", "");
        break;
      case 5:
        EINKAUF_MENUE();
        break;
      case 6:
        STARTE_PROGRAMM("KALBEDAR.EXE", "");
        break;
      case 7:
        HANDBUCH_MENUE();
        break;
      case 8:
        ENDE_BEI_FEHLER(SETSPEICHERPFAD());
        break;
      default:
        CURSORON();
        FENSTERZU();
        RANDFARBE(0);
        return 0;
    }
  }
}

KOSTILO_PROGRAMM(HAUPTPRG_LAUF, HAUPTPRG_START)
