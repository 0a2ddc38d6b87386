// LEBMIT1: the product entry and edit form.  A free cursor moves over the
// whole window; what a key does depends on where the cursor stands.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "BEENDEN.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "LEBMIT1_INTERN.h"
#include "RECHNER.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// Legend rows 18..22 in the order B, G, W, V, N.
const char* const LEGENDE_TASTE[5] = {"[B]", "[G]", "[W]", "[V]", "[N]"};
const char* const LEGENDE_TEXT[5] = {
    "    Besonders geeignet ", "              Geeignet ", "      Weniger geeignet ",
    " Vollkommen ungeeignet ", "               Neutral ",
};
const unsigned char MARKE[5] = {EIGNUNG_BESONDERS, EIGNUNG_GEEIGNET, EIGNUNG_WENIGER,
                                EIGNUNG_UNGEEIGNET, EIGNUNG_NEUTRAL};
const char* const HINWEIS_MARKE[4] = {"besonders geeignet    ", "geeignet              ",
                                      "weniger geeignet      ", "vollkommen ungeeignet "};

const char F = '\xC5';  // ┼
const char K = '\xD9';  // ┘
const char S = '\xB3';  // │
const char W = '\xC4';  // ─
const std::string R = "<\xC4\xD9 ";  // <─┘

// The mark whose Enter columns hold column x (34..58), 0 for none.
unsigned char MARKE_BEI_SPALTE(int x) {
  if (x < 34 || x > 58) return 0;
  return MARKE[(x - 34) / 5];
}

unsigned char MARKE_ZU_BUCHSTABE(unsigned char ch) { return MARKE_AUS_BUCHSTABE(static_cast<char>(ch)); }

bool IM_RASTER(int x, int y) { return y >= 6 && y <= 16 && x >= 4 && x <= 58; }

// The three input fields of the form, read by the drawing, the hint line
// and the keys.  The label stands in front of the field and ends at its
// first column; the end mark "<" and the text behind follow it.
enum class FELDART { NAME, KCAL, KJOULE };
struct FORMFELD {
  FELDART art;
  int zeile;                 // the row of the field
  int x, breite;             // the input field: typing there starts it
  int zeile_von, zeile_bis;  // the columns of the row where the hint and Enter belong to it
  int ziel_x, ziel_y;        // where Enter in the field puts the cursor
  bool zahl;                 // digits, right-aligned in inverse colours; else text filled with ░
  bool enter_zum_raster;     // Enter on the row goes on to the marks, else to the field
  const char* vorne;
  const char* hinten;
  const char* hinweis;
};

const FORMFELD FELDER[3] = {
    {FELDART::NAME, 2, 20, 40, 5, 60, 20, 4, false, false, "    Bezeichnung  : ",
     " (max. 40 Zeichen)", " Bezeichnung eingeben"},
    {FELDART::KCAL, 4, 20, 3, 5, 24, 4, 6, true, true, "    Kilokalorien : ", " pro 100 g  /",
     " Brennwert in Kilokalorien eingeben"},
    {FELDART::KJOULE, 4, 56, 4, 42, 60, 4, 6, true, true, "    Kilojoule    : ", " pro 100 g ",
     " Brennwert in Kilojoule eingeben"},
};

// The field whose row part holds (x, y), nullptr for none.
const FORMFELD* FELD_DER_ZEILE(int x, int y) {
  for (const auto& f : FELDER)
    if (y == f.zeile && x >= f.zeile_von && x <= f.zeile_bis) return &f;
  return nullptr;
}

// The field whose input columns hold (x, y), nullptr for none.
const FORMFELD* FELD_BEI(int x, int y) {
  for (const auto& f : FELDER)
    if (y == f.zeile && x >= f.x && x < f.x + f.breite) return &f;
  return nullptr;
}

// The buttons at the right: column 59 to 77, every second row from 6; the
// nutrient button in row 1.
constexpr int KNOPF_X = 59, KNOPF_BIS = 77, KNOPF_Y = 6, KNOPFZAHL = 9, NAEHRWERTKNOPF_Y = 1;
enum KNOPF { SUCHEN_K, ZUM_ERSTEN, ZUM_LETZTEN, NEUN_VOR, NEUN_ZURUECK, EINS_VOR, EINS_ZURUECK,
             ENDE_K, LOESCHEN_K, NAEHRWERTE_K };

// The button at (x, y), -1 for none.
int KNOPF_BEI(int x, int y) {
  if (x >= KNOPF_X && x <= KNOPF_BIS && y == NAEHRWERTKNOPF_Y) return NAEHRWERTE_K;
  if (x < KNOPF_X || x > KNOPF_BIS || y < KNOPF_Y || (y - KNOPF_Y) % 2 != 0) return -1;
  int k = (y - KNOPF_Y) / 2;
  return k < KNOPFZAHL ? k : -1;
}

// The form on one product: the slot shown, the free cursor, a key read
// ahead for a field.
class EINGABEFORM {
public:
  explicit EINGABEFORM(int nr) : NR(nr), LETZTER(LETZTER_FREIER_PLATZ()) {}
  void LAUF();

private:
  int NR;
  int POSX = 19;
  int POSY = 2;
  int XPUF = 0;
  int YPUF = 0;
  std::string ZEICHEN;
  const int LETZTER;

  TYPE_TABELLE& SATZ() { return *ZUTATENTABELLE[NR]; }
  void MELDUNG(const std::string& text);
  void ABGELEHNT_RETTEN(const std::function<void(TYPE_TABELLE&)>& eintragen);
  void FELDER_ZEICHNEN(const TYPE_TABELLE& satz);
  void ZEICHNEN();
  void STATUS();
  void NACH_FELD();
  void FELD_BEARBEITEN(const FORMFELD& feld, unsigned char CH);
  void NAME_BEARBEITEN(const FORMFELD& feld);
  void KCAL_BEARBEITEN(const FORMFELD& feld);
  void KJOULE_BEARBEITEN(const FORMFELD& feld);
  void MARKE_SETZEN(unsigned char wert);
  void LOESCHEN();
  void NAEHRWERTE_BEARBEITEN();
  bool SUCHE(bool knopf);
  bool BLAETTERN(bool erlaubt, int neu, bool cursor_zum_namen);
  void AM_ENDE();
  bool ERWEITERTE_TASTE(unsigned char scan);
  bool KNOPF_DRUECKEN(int knopf);
  bool ENTER();
  void ZEICHENTASTE(unsigned char CH);
  FELDOPTIONEN OPTIONEN(const FORMFELD& feld, std::string text, int pos) const;
};

// A short notice in the otherwise empty row 1, cleared by the next redraw.
void EINGABEFORM::MELDUNG(const std::string& text) {
  GEHEZU(1, 1);
  LOESCHE_ZEILENREST();
  INVERSEON();
  SCHREIBE(text);
  INVERSEOFF();
}

void EINGABEFORM::FELDER_ZEICHNEN(const TYPE_TABELLE& satz) {
  for (const auto& f : FELDER) {
    GEHEZU(f.x - static_cast<int>(std::string_view(f.vorne).size()), f.zeile);
    SCHREIBE(f.vorne);
    std::string wert;
    switch (f.art) {
      case FELDART::NAME:
        wert = satz.TEXT.S();
        if (static_cast<int>(wert.size()) < f.breite) wert.append(f.breite - wert.size(), '\xB0');
        break;
      case FELDART::KCAL: wert = RECHTSBUENDIG(satz.KCAL.S(), f.breite); break;
      case FELDART::KJOULE: wert = RECHTSBUENDIG(satz.KJOULE.S(), f.breite); break;
    }
    if (f.zahl) INVERSEON();
    SCHREIBE_ROH(wert);  // data: bytes as glyphs
    SCHREIBE("<");
    if (f.zahl) INVERSEOFF();
    SCHREIBE(f.hinten);
  }
}

void EINGABEFORM::ZEICHNEN() {
  CURSOROFF();
  // Slot MAXTEST is never shown: it must stay empty so that the saved
  // table can always be loaded again.
  if (NR > LETZTER) NR = LETZTER;
  if (NR < 0) NR = 0;
  INVERSEOFF();
  GEHEZU(1, 1);
  LOESCHE_ZEILENREST();
  TYPE_TABELLE& satz = SATZ();
  FELDER_ZEICHNEN(satz);

  for (int i = 0; i < 11; ++i) {
    std::string zeile = KRANKHEITSZEILE(i, "   ", 30, '-', true) + "\xAF";  // »
    for (int x = 32; x <= 55; ++x) {
      bool knoten = x == 36 || x == 41 || x == 46 || x == 51;
      zeile += knoten ? (i == 0 ? '\xC2' : F) : W;  // ┬ on the first row
    }
    zeile += i == 0 ? '\xBF' : '\xB4';  // ┐ or ┤
    GEHEZU(1, i + 6);
    SCHREIBE(zeile);
  }
  for (int x : {36, 41, 46, 51, 56}) {
    GEHEZU(x, 17);
    SCHREIBE(S);
  }
  for (int k = 0; k < 5; ++k) {
    GEHEZU(1, 18 + k);
    SCHREIBE(" ");
    INVERSEON();
    SCHREIBE(LEGENDE_TASTE[k]);
    INVERSEOFF();
    std::string zeile = std::string(LEGENDE_TEXT[k]) + "\xAF";
    for (int x = 29; x < MARKE[k]; ++x) zeile += W;
    zeile += K;
    for (int x = MARKE[k] + 1; x <= 56; ++x) zeile += (x - 36) % 5 == 0 ? S : ' ';
    SCHREIBE(zeile);
  }

  CURSORON();
  if (NR > ANZAHL_DER_EINTRAEGE) ANZAHL_DER_EINTRAEGE = NR;
  for (int i = 1; i <= 11; ++i) {
    GEHEZU(satz.TEIL[i - 1], i + 5);
    if (satz.TEIL[i - 1] >= 1 && satz.TEIL[i - 1] <= 78) SCHREIBE('\xFB');  // √
  }
}

void EINGABEFORM::STATUS() {
  XPUF = POSX;
  YPUF = POSY;
  GEHEZU(1, 23);
  INVERSEON();
  SCHREIBE(std::string(56, ' '));
  INVERSEOFF();
  GEHEZU(57, 23);
  LOESCHE_ZEILENREST();
  SCHREIBE(" Nr.:" + RECHTSBUENDIG(NR, 4) + "/" + RECHTSBUENDIG(ANZAHL_DER_EINTRAEGE, 4));

  INVERSEON();
  const std::string knopf[KNOPFZAHL] = {
      "[ SUCHEN     F10  ]",
      "[ Zu    0    Home ]",
      "[ Zu" + RECHTSBUENDIG(ANZAHL_DER_EINTRAEGE, 5) + "    End  ]",
      "[ 9 vor      +    ]",
      "[ 9 zurück   -    ]"_cp,
      "[ 1 vor      PgUp ]",
      "[ 1 zurück   PgDn ]"_cp,
      "[ ENDE       Esc  ]",
      "[ LÖSCKEN    F2   ]"_cp,
  };
  for (int k = 0; k < KNOPFZAHL; ++k) {
    GEHEZU(KNOPF_X, KNOPF_Y + 2 * k);
    SCHREIBE(knopf[k]);
  }
  GEHEZU(KNOPF_X, NAEHRWERTKNOPF_Y);
  SCHREIBE("[ NÄHRWERTE  F4   ]"_cp);

  GEHEZU(1, 23);
  if (const FORMFELD* f = FELD_DER_ZEILE(XPUF, YPUF)) {
    SCHREIBE(AUFGEFUELLT(f->hinweis, 56));
  } else if (IM_RASTER(XPUF, YPUF)) {
    SCHREIBE(KRANKHEITSZEILE(YPUF - 6, " Für ", 30, ' ', true));
    if (XPUF >= 34 && XPUF <= 53) SCHREIBE(HINWEIS_MARKE[(XPUF - 34) / 5] + R);
    if (XPUF >= 54) {
      GEHEZU(1, 23);
      SCHREIBE("Neutral wenn normale Portionen      " + R);
    }
  }
  INVERSEOFF();
  POSX = XPUF;
  POSY = YPUF;
}

void EINGABEFORM::NACH_FELD() {
  POSX = SPALTE();
  POSY = ZEILE();
}

// The field editor on one field of the form, with the key read ahead.
FELDOPTIONEN EINGABEFORM::OPTIONEN(const FORMFELD& feld, std::string text, int pos) const {
  return {.form = FELDFORM::EINLESEN_ZUTAT,
          .zeichen = ZEICHEN,
          .text = std::move(text),
          .x = feld.x,
          .y = feld.zeile,
          .pos = pos,
          .erlaubt = feld.zahl ? ZEICHENMENGE("0123456789") : ZEICHENBEREICH(32, 255),
          .max = feld.breite,
          .hinweis_y = 23,
          .ziel_x = feld.ziel_x,
          .ziel_y = feld.ziel_y,
          .handbuch = HS::SEITE_ZUTATENEINGEBEN};
}

// A key typed on a field starts editing it: the key goes in as typed.
void EINGABEFORM::FELD_BEARBEITEN(const FORMFELD& feld, unsigned char CH) {
  bool nimmt = feld.zahl ? CH >= '0' && CH <= '9' : CH >= 32;
  if (feld.art == FELDART::NAME && IST_LEER(SATZ()) && TABELLE_VOLL()) {
    // An empty slot gets no name once MAXTEST products are held (one that
    // sorts behind the filler may stand in slot MAXTEST after F2).
    PIEPS();
    MELDUNG(TABELLE_VOLL_TEXT());
    GEHEZU(POSX, POSY);
    return;
  }
  ZEICHEN = nimmt ? std::string(1, static_cast<char>(CH)) : std::string();
  // CH 0: pasted text opens the field and goes in as typed.
  if (CH == 0) ZEICHEN = {'\0', static_cast<char>(TASTE::EINGEFUEGT)};
  switch (feld.art) {
    case FELDART::NAME: NAME_BEARBEITEN(feld); break;
    case FELDART::KCAL: KCAL_BEARBEITEN(feld); break;
    case FELDART::KJOULE: KJOULE_BEARBEITEN(feld); break;
  }
}

// A text the form refuses while the program is being ended: the record
// with the text as typed goes to the product file's recovery file, since
// no dialog may ask about it now.
void EINGABEFORM::ABGELEHNT_RETTEN(const std::function<void(TYPE_TABELLE&)>& eintragen) {
  TYPE_TABELLE satz = SATZ();
  eintragen(satz);
  RETTUNGSDATEI_SCHREIBEN(SPEICHERPFAD.ZUTATENPFAD, &satz, sizeof satz);
}

void EINGABEFORM::NAME_BEARBEITEN(const FORMFELD& feld) {
  const std::string vorher = SATZ().TEXT.S();
  std::string text = vorher;
  if (text == LEER) text.clear();
  int pos = POSX - (feld.x - 1);
  bool zurueck = false;
  for (;;) {
    FELDERGEBNIS e = FELDEDITOR(OPTIONEN(feld, text, pos));
    text = e.text;
    // A name that sorts behind the empty slots could not be kept: the
    // field is offered again.  Esc there gives up the edit and brings
    // back the name as it was, so the user is never held in the field.
    if (text == LEER || UNTER_LEER(text)) break;
    if (e.esc) {
      text = vorher;
      zurueck = true;
      break;
    }
    if (ENDE_ANGEFORDERT()) {
      // Being ended: the refused name goes, as typed, into the recovery
      // file (the record it was typed into); the table keeps the old name.
      ABGELEHNT_RETTEN([&](TYPE_TABELLE& satz) { satz.TEXT = text; });
      text = vorher;
      zurueck = true;
      break;
    }
    PIEPS();
    MELDUNG(NAME_ABGELEHNT_TEXT());
    ZEICHEN.clear();
    pos = 1;
  }
  SATZ().TEXT = text;
  if (text == LEER) PLATZWERTE_LEEREN(NR);  // an emptied name takes its values with it
  NACH_FELD();
  if (zurueck) {
    ZEICHNEN();  // the name row still shows the refused text
  } else {
    GEHEZU(1, 1);
    LOESCHE_ZEILENREST();
  }
  GEHEZU(POSX, POSY);
}

void EINGABEFORM::KCAL_BEARBEITEN(const FORMFELD& feld) {
  SATZ().KCAL = "";
  std::string text = FELDEDITOR(OPTIONEN(feld, "", POSX - (feld.x - 1))).text;
  NACH_FELD();
  SATZ().KCAL = text;
  long kj = KJOULE_AUS_KCAL(TEXT_ZAHL(text));
  SATZ().KJOULE = RECHTSBUENDIG(kj, 4);
  ZEICHNEN();
}

void EINGABEFORM::KJOULE_BEARBEITEN(const FORMFELD& feld) {
  const TYPE_TABELLE vorher = SATZ();
  SATZ().KJOULE = "";
  int pos = POSX - (feld.x - 1);
  std::string text;
  long kcal;
  bool abgelehnt = false;
  for (;;) {
    FELDERGEBNIS e = FELDEDITOR(OPTIONEN(feld, "", pos));
    text = e.text;
    kcal = KCAL_AUS_KJOULE(TEXT_ZAHL(text));
    // The file keeps three kcal characters: from 4185 kJ on the value
    // would be cut, so the field is offered again, with the reason.  Esc
    // on a refused value keeps both values as they were.
    if (e.esc && (abgelehnt || kcal > 999)) {
      abgelehnt = true;
      break;
    }
    if (kcal <= 999) {
      abgelehnt = false;
      break;
    }
    abgelehnt = true;
    if (ENDE_ANGEFORDERT()) {
      // Being ended: the refused value goes into the recovery file.
      ABGELEHNT_RETTEN([&](TYPE_TABELLE& satz) {
        satz = vorher;
        satz.KJOULE = text;
      });
      break;
    }
    PIEPS();
    MELDUNG(KJOULE_ZU_GROSS_TEXT());
    ZEICHEN.clear();
    pos = 1;
  }
  NACH_FELD();
  if (abgelehnt) {
    SATZ().KCAL = vorher.KCAL;
    SATZ().KJOULE = vorher.KJOULE;
  } else {
    SATZ().KJOULE = text;
    SATZ().KCAL = RECHTSBUENDIG(kcal, 3).substr(0, 3);
  }
  ZEICHNEN();
}

// Marks: set by letter or Enter; the cursor goes to the next row.
void EINGABEFORM::MARKE_SETZEN(unsigned char wert) {
  if (wert != 0) {
    SATZ().TEIL[POSY - 6] = wert;
    VERAENDERT = true;
  }
  if (POSY == 16) {
    POSX = FELDER[0].x;
    POSY = FELDER[0].zeile;
  } else {
    POSX = 4;
    ++POSY;
  }
  ZEICHNEN();
}

void EINGABEFORM::LOESCHEN() {
  FENSTERAUF(10, 10, 70, 14, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBE("  Lösche ..."_cp);
  LEERSATZ(SATZ());
  PLATZWERTE_LEEREN(NR);
  SORT(0, MAXTEST);
  FENSTERZU();
  POSX = FELDER[0].x;
  POSY = FELDER[0].zeile;
  ZEICHNEN();
}

// F4 and the nutrient button: the product's values per 100 g.  A filler
// slot has none to show.
void EINGABEFORM::NAEHRWERTE_BEARBEITEN() {
  if (IST_LEER(SATZ())) {
    PIEPS();
    return;
  }
  if (NAEHRWERTE_JE_100G_EINGEBEN(SATZ().TEXT.S(), ZUTATENWERTE[NR])) VERAENDERT = true;
  ZEICHNEN();
}

// F10 and the search button.  Returns false when the form must close.
bool EINGABEFORM::SUCHE(bool knopf) {
  const SUCHERGEBNIS such = SUCHEN(NR, "");
  NR = such.NUMMER;
  if (!such.GEFUNDEN) return false;
  return BLAETTERN(true, such.NUMMER, knopf && PRODUKT_GEWAEHLT);
}

// Browsing: the move is made only when its condition holds.
bool EINGABEFORM::BLAETTERN(bool erlaubt, int neu, bool cursor_zum_namen) {
  if (!erlaubt) return false;
  NR = neu;
  if (cursor_zum_namen) {
    POSX = FELDER[0].x;
    POSY = FELDER[0].zeile;
  }
  ZEICHNEN();
  return true;
}

void EINGABEFORM::AM_ENDE() {
  // Browsing stops silently at the last slot that may be filled; only a
  // table that holds all the products it can keep says so.
  if (NR >= LETZTER && TABELLE_VOLL()) MELDUNG(TABELLE_VOLL_TEXT());
}

// An extended key.  Returns false when the form must close.
bool EINGABEFORM::ERWEITERTE_TASTE(unsigned char scan) {
  switch (scan) {
    case TASTE::HOCH: if (POSY > 1) --POSY; break;
    case TASTE::RUNTER: if (POSY < 23) ++POSY; break;
    case TASTE::LINKS: if (POSX > 1) --POSX; break;
    case TASTE::RECHTS: if (POSX < 78) ++POSX; break;
    case TASTE::BILDHOCH:
      if (!BLAETTERN(NR < LETZTER, NR + 1, true)) AM_ENDE();
      break;
    case TASTE::BILDRUNTER: BLAETTERN(NR > 0, NR - 1, true); break;
    case TASTE::POS1: BLAETTERN(true, 0, true); break;
    case TASTE::ENDE: BLAETTERN(true, ANZAHL_DER_EINTRAEGE, true); break;
    case TASTE::F2: LOESCHEN(); break;
    case TASTE::F4: NAEHRWERTE_BEARBEITEN(); break;
    case TASTE::F10: return SUCHE(false);
    case TASTE::EINGEFUEGT:
      // Pasted text goes into the field under the cursor; elsewhere (the
      // grid of marks, a button) it is ignored.
      if (const FORMFELD* f = FELD_BEI(POSX, POSY)) FELD_BEARBEITEN(*f, 0);
      else EINFUEGUNG_IGNORIEREN();
      break;
    default: SONDERTASTE(scan, HS::SEITE_ZUTATENEINGEBEN); break;
  }
  return true;
}

// Enter on a button.  Returns false when the form must close.
bool EINGABEFORM::KNOPF_DRUECKEN(int knopf) {
  switch (knopf) {
    case SUCHEN_K: return SUCHE(true);
    case ZUM_ERSTEN: BLAETTERN(true, 0, true); break;
    case ZUM_LETZTEN: BLAETTERN(true, ANZAHL_DER_EINTRAEGE, true); break;
    case NEUN_VOR: BLAETTERN(NR + 9 < MAXTEST, NR + 9, true); break;
    case NEUN_ZURUECK: BLAETTERN(NR >= 9, NR - 9, true); break;
    case EINS_VOR:
      if (!BLAETTERN(NR < LETZTER, NR + 1, true)) AM_ENDE();
      break;
    case EINS_ZURUECK: BLAETTERN(NR >= 1, NR - 1, true); break;
    case ENDE_K: return false;
    case NAEHRWERTE_K: NAEHRWERTE_BEARBEITEN(); break;
    case LOESCHEN_K:
      LEERSATZ(SATZ());
      PLATZWERTE_LEEREN(NR);
      VERAENDERT = true;
      POSX = FELDER[0].x;
      POSY = FELDER[0].zeile;
      ZEICHNEN();
      break;
  }
  return true;
}

// Enter where the cursor stands.  Returns false when the form must close.
bool EINGABEFORM::ENTER() {
  if (const FORMFELD* f = FELD_DER_ZEILE(POSX, POSY)) {
    if (f->enter_zum_raster) {
      POSX = 4;
      POSY = 6;
    } else {
      POSX = f->x;
    }
  } else if (IM_RASTER(POSX, POSY)) {
    MARKE_SETZEN(MARKE_BEI_SPALTE(POSX));
  } else if (int knopf = KNOPF_BEI(POSX, POSY); knopf >= 0) {
    return KNOPF_DRUECKEN(knopf);
  }
  return true;
}

// A key with a character code other than Enter and Esc.
void EINGABEFORM::ZEICHENTASTE(unsigned char CH) {
  if (CH == '-' && NR >= 9) {
    BLAETTERN(true, NR - 9, false);
    return;
  }
  if (CH == '+' && NR + 9 < MAXTEST) {
    BLAETTERN(true, NR + 9, false);
    return;
  }
  unsigned char marke = MARKE_ZU_BUCHSTABE(CH);
  if (marke != 0 && IM_RASTER(POSX, POSY)) {
    MARKE_SETZEN(marke);
    return;
  }
  if (CH < 14) return;
  if (const FORMFELD* f = FELD_BEI(POSX, POSY)) FELD_BEARBEITEN(*f, CH);
}

void EINGABEFORM::LAUF() {
  FENSTERAUF(1, 1, 80, 25, 1, "[  Zutaten eingeben/löschen/verändern  ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  ZEICHNEN();
  for (;;) {
    STATUS();
    GEHEZU(POSX, POSY);
    CURSORON();
    // A paste comes to the form: it goes into the field under the cursor.
    unsigned char CH = TEXTTASTE_LESEN();
    bool weiter = true;
    if (CH == 0)
      weiter = ERWEITERTE_TASTE(TEXTTASTE_LESEN());
    else if (CH == TASTE::ESC)
      weiter = false;
    else if (CH == TASTE::ENTER)
      weiter = ENTER();
    else
      ZEICHENTASTE(CH);
    if (!weiter) break;
  }
  FENSTERZU();
  CURSORON();
}

}  // namespace

void EINGEBEN(int NR) { EINGABEFORM(NR).LAUF(); }
