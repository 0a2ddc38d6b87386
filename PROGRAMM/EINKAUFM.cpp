// EINKAUFM: the shopping list put together by hand.  Each line is a product
// of the product table, picked through the search, with a quantity in
// grams; the list is printed with the weekday and the date.  The list lives
// only while the program runs.
#include <cstdint>
#include <memory>
#include <string>

#include "EINKAUFM.h"
#include "PROGRAMMRAHMEN.h"
#include "AUSDRUCK.h"
#include "BEENDEN.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "LISTE.h"
#include "PLATTFORM.h"
#include "SONDERTASTEN.h"
#include "WINDOWS.h"

namespace {

// Shopping line.
struct ZU {
  std::string TEXT;  // product name, or LEER for an empty line
  uint16_t MENGE;    // grams
  int32_t GESK;      // kcal of the line: MENGE * kcal per 100 g div 100
};

// ------------------------------------------------------- program state ----

constexpr int MAX_ZEILEN = 100;  // MAX
std::unique_ptr<ZU> ZUTATEN[MAX_ZEILEN + 1];  // lines 1..MAXVAR
unsigned char MAXVAR;   // lines that exist
int AKTUELL;  // current line
int ANFANG;   // first line shown
int POSY;     // row of the current line among the 15 (1..15)

const char* const WOCHENTAGE[7] = {"Sonntag    ", "Montag     ", "Dienstag   ", "Mittwoch   ",
                                   "Donnerstag ", "Freitag    ", "Samstag    "};

// GESK: grams times kcal per 100 g, the remainder of the division dropped.
int32_t GESAMT_KCAL(long menge, long kcal) { return static_cast<int32_t>(menge * kcal / 100); }

void ZEILE_ZEIGEN(int k, int zeile, int breite_leer) {
  GEHEZU(1, zeile);
  SCHREIBE(RECHTSBUENDIG(LEER, breite_leer));
  if (k > MAXVAR) return;
  const ZU& z = *ZUTATEN[k];
  GEHEZU(1, zeile);
  SCHREIBE_ROH(z.TEXT);  // data: bytes as glyphs
  GEHEZU(42, zeile);
  SCHREIBE(RECHTSBUENDIG(z.MENGE, 10));
  GEHEZU(55, zeile);
  SCHREIBE(RECHTSBUENDIG(z.GESK, 10));
}

void LISTE_ZEIGEN() {
  GEHEZU(1, 1);
  SCHREIBE(" Nr. :" + RECHTSBUENDIG(AKTUELL, 3));
  for (int k = ANFANG; k <= ANFANG + 14; ++k) {
    if (k > MAXVAR) {
      // Fewer lines than rows (very little memory): the row stays empty.
      GEHEZU(1, k - ANFANG + 4);
      LOESCHE_ZEILENREST();
      continue;
    }
    ZEILE_ZEIGEN(k, k - ANFANG + 4, 63);
  }
  INVERSEON();
  ZEILE_ZEIGEN(AKTUELL, POSY + 3, 41);
  INVERSEOFF();
}

void LEEREN(ZU& z) {
  z.TEXT = LEER;
  z.MENGE = 0;
  z.GESK = 0;
}

// Edits the current line: name, product search, grams.  TEIL is what
// opened the field: the typed key, 0 and TASTE::EINGEFUEGT for the paste
// just announced, or empty (Enter).
void ZEILE_BEARBEITEN(const std::string& TEIL) {
  ZU& z = *ZUTATEN[AKTUELL];
  const int zeile = POSY + 3;
  z.TEXT = LIES(FELDFORM::LIES_EINKAUF, TEIL, z.TEXT, 1, zeile, 1, ZEICHENBEREICH(32, 255), 40, 0,
                0, HS::SEITE_EINKAUFEN);
  const SUCHERGEBNIS such = SUCHEN(1001, z.TEXT);
  const int DUMMY3 = such.NUMMER;
  bool gewaehlt = DUMMY3 != 1001 && such.GEFUNDEN && DUMMY3 >= 0 && DUMMY3 <= MAXTEST &&
                  !IST_LEER(*ZUTATENTABELLE[DUMMY3]);
  if (!gewaehlt) {
    // No product chosen: the line becomes empty, quantity included.
    LEEREN(z);
    return;
  }
  z.TEXT = ZUTATENTABELLE[DUMMY3]->TEXT.S();
  long VALKAL = KCAL_WERT(*ZUTATENTABELLE[DUMMY3]);
  INVERSEOFF();
  GEHEZU(1, zeile);
  SCHREIBE_ROH(z.TEXT);  // data: bytes as glyphs
  std::string VALBUF = LIES(FELDFORM::LIES_EINKAUF, "", "", 42, zeile, 1,
                            ZEICHENMENGE("0123456789"), 4, 0, 0, HS::SEITE_EINKAUFEN);
  z.MENGE = static_cast<uint16_t>(TEXT_ZAHL(VALBUF));
  z.GESK = GESAMT_KCAL(z.MENGE, VALKAL);
}

// The list as it prints (the date line, a blank line, a line per product),
// as UTF-8 text.
std::string LISTE_ALS_TEXT() {
  std::string text = DATUMSZEILE(HEUTE()) + "\n\n";
  for (int k = 1; k <= MAXVAR; ++k) {
    const ZU& z = *ZUTATEN[k];
    if (z.TEXT == LEER || z.TEXT.empty()) continue;
    text += RECHTSBUENDIG(z.MENGE, 8) + " Gramm  " + z.TEXT + "\n";
  }
  return UTF8_AUS_CP437(text);
}

bool LISTE_LEER() {
  for (int k = 1; k <= MAXVAR; ++k)
    if (!(ZUTATEN[k]->TEXT == LEER || ZUTATEN[k]->TEXT.empty())) return false;
  return true;
}

void ZEILEN_FREIGEBEN() {
  for (auto& z : ZUTATEN) z.reset();
  MAXVAR = 0;
}

}  // namespace

// The date line of the printout.
std::string DATUMSZEILE(const DATUMSANGABE& d) {
  return " Einkaufszettel vom " + std::string(WOCHENTAGE[d.wochentag % 7]) + "den " +
         RECHTSBUENDIG(d.tag, 2) + "." + RECHTSBUENDIG(d.monat, 2) + "." + std::to_string(d.jahr);
}

void EINKAUFM_START() {
  ZEILEN_FREIGEBEN();
  AKTUELL = ANFANG = POSY = 0;
}

namespace {

// The lines are created before the product table takes what is left: as
// many as there is memory for, up to MAX_ZEILEN.
void ZEILEN_ANLEGEN() {
  ZEILEN_FREIGEBEN();
  for (int k = 0; k < MAX_ZEILEN; ++k) {
    if (!SPEICHER_FREI(20000)) continue;
    ++MAXVAR;
    ZUTATEN[MAXVAR] = std::make_unique<ZU>();
    LEEREN(*ZUTATEN[MAXVAR]);
  }
}

void KOPF_ZEIGEN() {
  GEHEZU(1, 2);
  SCHREIBE_BREIT("Bezeichnung", 40);
  GEHEZU(42, 2);
  SCHREIBE_BREIT("Gramm", 6);
  GEHEZU(55, 2);
  SCHREIBE_BREIT("Kcal", 8);
  GEHEZU(1, 19);
  INVERSEON();
  SCHREIBE(" F1  F5  \x18  \x19  PgUp  PgDn  Home  End  Enter  Esc ");
  INVERSEOFF();
  CURSOROFF();
}

// The list until Esc: Enter, a typed key or a paste edits the current line
// (the key or the paste its first); a line without a quantity is empty.
void LISTE_BEARBEITEN() {
  for (;;) {
    LISTE_ZEIGEN();
    // The list takes pastes: one comes as its own event.
    unsigned char FRAGE = TEXTTASTE_LESEN();
    std::string TEIL = FRAGE == TASTE::ENTER ? "" : std::string(1, static_cast<char>(FRAGE));
    if (FRAGE == 0) {
      unsigned char scan = TEXTTASTE_LESEN();
      if (LISTE_BLAETTERN(scan, AKTUELL, ANFANG, POSY, MAXVAR)) continue;
      if (scan != TASTE::EINGEFUEGT) {
        SONDERTASTE(scan, HS::SEITE_EINKAUFEN);
        continue;
      }
      TEIL = {'\0', static_cast<char>(TASTE::EINGEFUEGT)};
    } else if (FRAGE != TASTE::ENTER && FRAGE != TASTE::ESC && FRAGE < 32) {
      continue;
    }
    if (FRAGE != TASTE::ESC) ZEILE_BEARBEITEN(TEIL);
    if (ZUTATEN[AKTUELL]->MENGE == 0) LEEREN(*ZUTATEN[AKTUELL]);
    if (FRAGE == TASTE::ESC) return;
  }
}

// The prompt before printing; false for Esc.
bool DRUCKFRAGE() {
  SCHREIBEZEILE();
  SCHREIBEZEILE("Der gerade erstellte Einkaufszettel kann nun gedruckt");
  SCHREIBEZEILE("werden.");
  SCHREIBEZEILE("Stellen Sie sicher,daß der Drucker eingeschaltet ist."_cp);
  SCHREIBEZEILE("\" Esc \" beendet diesen Programmteil.");
  SCHREIBEZEILE();
  SCHREIBE("Bitte drücken Sie eine Taste..."_cp);
  unsigned char CH = TASTE_LESEN();
  if (CH == 0) {
    unsigned char scan = TASTE_LESEN();
    SONDERTASTE(scan, HS::SEITE_EINKAUFEN);
  }
  return CH != TASTE::ESC;
}

// The printout's first two lines, the printer test: false when the
// printer failed on either.
bool ZETTELKOPF_DRUCKEN() {
  DRUCKE_ZEILE(DATUMSZEILE(HEUTE()));
  bool fehler = DRUCKER_FEHLER() != 0;
  DRUCKE_ZEILE("");
  fehler = fehler || DRUCKER_FEHLER() != 0;
  return !fehler;
}

// The lines of the list, to the end of the printout.
AUSDRUCKENDE ZETTEL_DRUCKEN() {
  AUSDRUCK_MIT_WIEDERHOLUNG();  // the typed list lives nowhere else
  for (int k = 1; k <= MAXVAR; ++k) {
    const ZU& z = *ZUTATEN[k];
    if (z.TEXT == LEER) continue;
    AUSDRUCK_ZEILE(RECHTSBUENDIG(z.MENGE, 8) + " Gramm  " + z.TEXT);
  }
  AUSDRUCK_SEITENENDE();
  return AUSDRUCK_ABSCHLIESSEN();
}

// A printer that failed on the first lines: the message in the print
// window, the reason in its last row, below the prompt that follows.
void DRUCKERFEHLER_MELDEN() {
  AUSDRUCK_ABBRECHEN();  // the next try starts a new printout
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  TEXTFARBE(16);  // blinking black
  SCHREIBEZEILE(" !!!   DRUCKERFEHLER  !!! ");
  TEXTFARBE(0);
  GEHEZU(1, 9);
  DRUCKERGRUND_SCHREIBEN(1);
  GEHEZU(1, 2);
}

// The print window: the prompt, then the printout.  Enter in the
// printer-error dialog after a failure inside the printout or at its end
// sends the whole list again, without the prompt.  False for Esc at the
// prompt; else the printout's end in ende.
bool DRUCKEN(AUSDRUCKENDE& ende) {
  FENSTERAUF(8, 5, 70, 15, 1, "[ DRUCKEN ]", 0, 1);
  LOESCHE_FENSTER();
  bool nochmal = false;
  for (;;) {
    if (!nochmal && !DRUCKFRAGE()) return false;
    nochmal = false;
    AUSDRUCK_BEGINNEN("Einkaufszettel");
    if (!ZETTELKOPF_DRUCKEN()) {
      DRUCKERFEHLER_MELDEN();
      continue;
    }
    ende = ZETTEL_DRUCKEN();
    if (ende != AUSDRUCKENDE::NOCHMAL) return true;
    nochmal = true;
  }
}

}  // namespace

int EINKAUFM_LAUF() {
  SPEICHERPFADE_HOLEN();
  LEBMIT1_START();
  ZEILEN_ANLEGEN();
  FENSTERAUF(7, 2, 73, 22, 1, "[ EINKAUFEN ]", 0, 1);
  LOESCHE_FENSTER();
  ENDE_BEI(OPEN_ZUTATEN());
  POSY = ANFANG = AKTUELL = 1;
  if (MAXVAR == 0) {
    // Not one line could be made: nothing to list.
    ENDE_BEI_FEHLER(CLOSE_ZUTATEN());
    FENSTERZU();
    return 1;
  }
  KOPF_ZEIGEN();

  // Ended by a signal: the list typed so far is kept as text, as it would
  // print, in C:\EINKAUF.RET (it lives nowhere else).
  ENDESICHERUNG sicherung([] {
    if (LISTE_LEER()) return;
    const std::string text = LISTE_ALS_TEXT();
    RETTUNGSDATEI_SCHREIBEN("C:\\EINKAUF", text.data(), text.size());
  });

  // The list; a printout that failed, inside or at its end, brings it back
  // as it was.
  AUSDRUCKENDE ende = AUSDRUCKENDE::GEDRUCKT;
  for (;;) {
    LISTE_BEARBEITEN();
    if (!DRUCKEN(ende)) {
      ENDE_BEI_FEHLER(CLOSE_ZUTATEN());
      FENSTERZU();
      FENSTERZU();
      CURSORON();
      ZEILEN_FREIGEBEN();
      return 1;
    }
    if (ende != AUSDRUCKENDE::ZURUECK) break;
    FENSTERZU();  // the print window; the list as it was
  }
  FENSTERZU();
  FENSTERZU();
  CURSORON();
  ENDE_BEI_FEHLER(CLOSE_ZUTATEN());
  ZEILEN_FREIGEBEN();
  return ende == AUSDRUCKENDE::GEDRUCKT ? 0 : 1;
}

KOSTILO_PROGRAMM(EINKAUFM_LAUF, EINKAUFM_START)
