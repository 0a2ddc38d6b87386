// ZUTATPRG: product maintenance.  A menu of twelve tasks: enter and change
// products with the entry form, or print the products that suit one of the
// eleven conditions.  One task per run; then the program ends.
#include <string>
#include <string_view>

#include "ZUTATPRG.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// ------------------------------------------------------- program state ----

unsigned char POSY2;  // highlighted menu row, 2..13

// ZUTAT1 .. ZUTAT12, each one full row of the menu window (47 columns).
const std::string ZUTAT[12] = {
    " Zutaten Eingeben \x1d Veraendern                 ",
    " Zutaten drucken für Lactasemangel             "_cp,
    " Zutaten drucken für Zöliakie                  "_cp,
    " Zutaten drucken für Gastroösophagealer Reflux "_cp,
    " Zutaten drucken für Obstipation               "_cp,
    " Zutaten drucken für Leber / Galle / Magen     "_cp,
    " Zutaten drucken für Gicht                     "_cp,
    " Zutaten drucken für Diabetes Mellitus         "_cp,
    " Zutaten drucken für Hypertonie                "_cp,
    " Zutaten drucken für Hypertriglycerinämie      "_cp,
    " Zutaten drucken für Hypercholesterinämie      "_cp,
    " Zutaten drucken für Übergewicht               "_cp,
};
const std::string_view SEITEN[12] = {
    HS::SEITE_ZUTATENEINGEBEN, HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
};

// One printed line.  The printer was tested by the first line of the list;
// a failure later on ends the program with a run-time error.
void DRUCKEN(std::string_view zeile) {
  DRUCKE_ZEILE(zeile);
  if (DRUCKER_FEHLER() != 0) LAUFZEITFEHLER(EAFEHLER::SCHREIBFEHLER, "PRN");
}

std::string ZAHL(long wert, int breite) { return RECHTSBUENDIG(std::to_string(wert), breite); }

// Printer not ready: true = try again (Enter), false = give up (Esc).
bool DRUCKERFEHLER_DIALOG() {
  FENSTERAUF(10, 10, 70, 20, 1, "[ Programminformation ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" \" DRUCKERFEHLER \"...");
  SCHREIBEZEILE(" Bitte überprüfen Sie Ihren Drucker und drücken dann"_cp);
  SCHREIBEZEILE(" die Eingabetaste. \" Esc \" beendet diesen Programmteil"_cp);
  unsigned char CH;
  for (;;) {
    CH = TASTE_LESEN();
    if (CH == 0) {
      TASTE_LESEN();
      continue;
    }
    if (CH == TASTE::ENTER || CH == TASTE::ESC) break;
  }
  FENSTERZU();
  return CH == TASTE::ENTER;
}

std::string MARKENTEXT(unsigned char teil) {
  switch (teil) {
    case EIGNUNG_BESONDERS: return "    Besonders geeignet";
    case EIGNUNG_GEEIGNET: return "    Geeignet";
    case EIGNUNG_NEUTRAL: return "    Neutral ";
    default: return "";
  }
}

void SEITENKOPF(unsigned char AUFGABE, int SEITE) {
  DRUCKEN(RECHTSBUENDIG(" Seite : ", 40) + ZAHL(SEITE, 4));
  DRUCKEN("");
  DRUCKEN(ZUTAT[AUFGABE - 2]);
  DRUCKEN("");
  DRUCKEN(RECHTSBUENDIG("PRODUKTBEZEICHNUNG", 43) + "  Kcal / KJoule    EIGNUNG  ");
  DRUCKEN(std::string(43, ' ') + " (pro 100 Gramm)");
  DRUCKEN("");
}

}  // namespace

// The list of the products suitable for the condition of menu row AUFGABE
// (3..13), on the printer and on the screen.
void FILTERDRUCK(unsigned char AUFGABE) {
  FENSTERAUF(1, 1, 80, 25, 0, "", 0, 1);
  LOESCHE_FENSTER();
  int SEITE = 1;
  for (;;) {
    OPEN_ZUTATEN();
    DRUCKE_ZEILE("");
    if (DRUCKER_FEHLER() == 0) break;
    if (!DRUCKERFEHLER_DIALOG()) {
      FENSTERZU();
      return;
    }
  }
  SEITENKOPF(AUFGABE, SEITE);

  SCHREIBEZEILE(ZUTAT[AUFGABE - 2]);
  SCHREIBEZEILE();
  INVERSEON();
  LOESCHE_ZEILENREST();
  SCHREIBE(RECHTSBUENDIG("PRODUKTBEZEICHNUNG", 40) + "  Kcal / KJoule    EIGNUNG  ");
  INVERSEOFF();
  SCHREIBEZEILE();
  FENSTERAUF(2, 6, 79, 24, 0, "", 0, 1);

  int ZEILE = 9;
  int ANZAHL = 0;
  for (int I = 0; I <= MAXTEST; ++I) {
    const TYPE_TABELLE& satz = *ZUTATENTABELLE[I];
    unsigned char teil = satz.TEIL[AUFGABE - 3];
    if (!UNTER_LEER(satz.TEXT.S())) continue;
    if (teil != EIGNUNG_BESONDERS && teil != EIGNUNG_GEEIGNET && teil != EIGNUNG_NEUTRAL) continue;
    ++ZEILE;
    ++ANZAHL;
    std::string werte = "  " + RECHTSBUENDIG(satz.KCAL.S(), 4) + " /" +
                        RECHTSBUENDIG(satz.KJOULE.S(), 7);
    SCHREIBE_ROH(RECHTSBUENDIG(satz.TEXT.S(), 40) + werte);  // data: bytes as glyphs
    LOESCHE_ZEILENREST();
    SCHREIBEZEILE(MARKENTEXT(teil));
    DRUCKEN(RECHTSBUENDIG(satz.TEXT.S(), 43) + werte + MARKENTEXT(teil));
    if (ZEILE == 70) {
      ++SEITE;
      DRUCKEN("");
      DRUCKEN("");
      DRUCKEN("");
      SEITENKOPF(AUFGABE, SEITE);
      ZEILE = 8;
    }
  }
  CLOSE_ZUTATEN();
  DRUCKEN("");
  DRUCKEN(" Anzahl der gedruckten Eintraege : " + ZAHL(ANZAHL, 10));
  DRUCKEN("\r\f");
  FENSTERZU();
  FENSTERZU();
}

void ZUTATPRG_START() { POSY2 = 0; }

int ZUTATPRG_LAUF() {
  LEBMIT1_START();
  FENSTERAUF(21, 4, 69, 20, 1, "[  ZUTATEN  ]", 0, 1);
  LOESCHE_FENSTER();
  POSY2 = 2;
  CURSOROFF();
  GEHEZU(1, 15);
  INVERSEON();
  LOESCHE_ZEILENREST();
  SCHREIBE("  \" Esc \" = Abbruch ");
  INVERSEOFF();

  int zeile = POSY2;
  std::string seite;
  unsigned char CH = MENUE_WAHL(ZUTAT, 12, 2, zeile, SEITEN, seite, nullptr);
  POSY2 = static_cast<unsigned char>(zeile);
  FENSTERZU();
  CURSORON();
  if (CH == TASTE::ENTER) {
    if (POSY2 == 2) {
      OPEN_ZUTATEN();
      // Too little space to save, and the work kept: back to the form.
      do {
        EINGEBEN(ANZAHL_DER_EINTRAEGE);
      } while (!CLOSE_ZUTATEN());
    } else {
      FILTERDRUCK(POSY2);
    }
  }
  return 0;
}

#ifndef KOSTILO_KEIN_MAIN
int main(int argc, char** argv) {
  PROGRAMM_START(argc, argv);
  PROGRAMM_ENDE(ZUTATPRG_LAUF());
}
#else
// Built into its tests: ALLES_ZURUECKSETZEN puts the program's state back too.
#include "ZURUECKSETZEN.h"
namespace {
const bool ANGEMELDET = ZURUECKSETZEN_ANMELDEN(ZUTATPRG_START);
}  // namespace
#endif
