// ZUTATPRG: product maintenance.  A menu of twelve tasks: enter and change
// products with the entry form, or print the products that suit one of the
// eleven conditions.  One task per run; then the program ends.
#include <string>
#include <string_view>

#include "ZUTATPRG.h"
#include "PROGRAMMRAHMEN.h"
#include "AUSDRUCK.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "MENUE.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// ------------------------------------------------------- program state ----

unsigned char POSY2;  // highlighted menu row, 2..13

// ZUTAT1 .. ZUTAT12, each one full row of the menu window (47 columns).
const std::string ZUTAT[12] = {
    " Zutaten Eingeben \x1d Veraendern                 ",
    KRANKHEITSZEILE(0, " Zutaten drucken für ", 47),  KRANKHEITSZEILE(1, " Zutaten drucken für ", 47),
    KRANKHEITSZEILE(2, " Zutaten drucken für ", 47),  KRANKHEITSZEILE(3, " Zutaten drucken für ", 47),
    KRANKHEITSZEILE(4, " Zutaten drucken für ", 47),  KRANKHEITSZEILE(5, " Zutaten drucken für ", 47),
    KRANKHEITSZEILE(6, " Zutaten drucken für ", 47),  KRANKHEITSZEILE(7, " Zutaten drucken für ", 47),
    KRANKHEITSZEILE(8, " Zutaten drucken für ", 47),  KRANKHEITSZEILE(9, " Zutaten drucken für ", 47),
    KRANKHEITSZEILE(10, " Zutaten drucken für ", 47),
};
const std::string_view SEITEN[12] = {
    HS::SEITE_ZUTATENEINGEBEN, HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
    HS::SEITE_ZUTATENDRUCKEN,  HS::SEITE_ZUTATENDRUCKEN, HS::SEITE_ZUTATENDRUCKEN,
};

// The condition of menu row AUFGABE as it stands in the menu ("Gicht"):
// the name of the printout.
std::string KRANKHEIT_DER_AUFGABE(unsigned char AUFGABE) {
  const std::string& zeile = ZUTAT[AUFGABE - 2];
  const std::string vor = " Zutaten drucken für "_cp;
  std::string name = zeile.substr(vor.size());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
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
  AUSDRUCK_ZEILE(RECHTSBUENDIG(" Seite : ", 40) + RECHTSBUENDIG(SEITE, 4));
  AUSDRUCK_ZEILE("");
  AUSDRUCK_ZEILE(ZUTAT[AUFGABE - 2]);
  AUSDRUCK_ZEILE("");
  AUSDRUCK_ZEILE(RECHTSBUENDIG("PRODUKTBEZEICHNUNG", 43) + "  Kcal / KJoule    EIGNUNG  ");
  AUSDRUCK_ZEILE(std::string(43, ' ') + " (pro 100 Gramm)");
  AUSDRUCK_ZEILE("");
}

}  // namespace

// The list of the products suitable for the condition of menu row AUFGABE
// (3..13), on the printer and on the screen.
ABLAUF FILTERDRUCK(unsigned char AUFGABE) {
  FENSTERAUF(1, 1, 80, 25, 0, "", 0, 1);
  AUSDRUCKENDE ende;
  // On a failure at its end the whole printout is sent again on request.
  do {
    LOESCHE_FENSTER();
    int SEITE = 1;
    AUSDRUCK_BEGINNEN("Zutatenliste", KRANKHEIT_DER_AUFGABE(AUFGABE));
    for (;;) {
      if (const ABLAUF a = OPEN_ZUTATEN(); !a.GEHT_WEITER()) return a;
      DRUCKE_ZEILE("");
      if (DRUCKER_FEHLER() == 0) break;
      AUSDRUCK_ABBRECHEN();  // each try starts the printout anew
      if (!DRUCKERFEHLER_DIALOG("drücken")) {
        FENSTERZU();
        return {};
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
      AUSDRUCK_ZEILE(RECHTSBUENDIG(satz.TEXT.S(), 43) + werte + MARKENTEXT(teil));
      if (ZEILE == 70) {
        ++SEITE;
        AUSDRUCK_ZEILE("");
        AUSDRUCK_ZEILE("");
        AUSDRUCK_ZEILE("");
        SEITENKOPF(AUFGABE, SEITE);
        ZEILE = 8;
      }
    }
    if (const ABLAUF a = ABLAUF_BEI_FEHLER(CLOSE_ZUTATEN()); !a.GEHT_WEITER()) return a;
    AUSDRUCK_ZEILE("");
    AUSDRUCK_ZEILE(" Anzahl der gedruckten Eintraege : " + RECHTSBUENDIG(ANZAHL, 10));
    AUSDRUCK_SEITENENDE();
    ende = AUSDRUCK_ABSCHLIESSEN();
    FENSTERZU();  // the list
  } while (ende == AUSDRUCKENDE::NOCHMAL);
  FENSTERZU();
  return {};
}

void ZUTATPRG_START() { POSY2 = 0; }

int ZUTATPRG_LAUF() {
  SPEICHERPFADE_HOLEN();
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
      ENDE_BEI(OPEN_ZUTATEN());
      // Too little space to save, and the work kept: back to the form.
      SPEICHERUNG geschlossen;
      do {
        EINGEBEN(ANZAHL_DER_EINTRAEGE);
        geschlossen = CLOSE_ZUTATEN();
      } while (!geschlossen);
      ENDE_BEI_FEHLER(geschlossen);
    } else {
      ENDE_BEI(FILTERDRUCK(POSY2));
    }
  }
  return 0;
}

KOSTILO_PROGRAMM(ZUTATPRG_LAUF, ZUTATPRG_START)
