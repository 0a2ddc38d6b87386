// REZANZEI: recipe index, recipe list, search, scaling, display, printout.
#include "REZANZEI.h"

#include "NAEHRWERTE.h"

#include <climits>
#include <cstring>

#include "AUSDRUCK.h"
#include "EINSTELLUNGEN.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "LISTE.h"
#include "MENUE.h"
#include "RECHNER.h"
#include "SATZSPEICHER.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "SPEICHERN.h"
#include "WINDOWS.h"

namespace REZANZEI {
ZUSTAND Z;
}
using REZANZEI::Z;

const std::string KRANKHEITSTEXT[KRANKHEITEN + 1] = {
    AUFGEFUELLT("  Alle Rezepte", 28),    KRANKHEITSZEILE(0, "  ", 28), KRANKHEITSZEILE(1, "  ", 28),
    KRANKHEITSZEILE(2, "  ", 28),          KRANKHEITSZEILE(3, "  ", 28), KRANKHEITSZEILE(4, "  ", 28),
    KRANKHEITSZEILE(5, "  ", 28),          KRANKHEITSZEILE(6, "  ", 28), KRANKHEITSZEILE(7, "  ", 28),
    KRANKHEITSZEILE(8, "  ", 28),          KRANKHEITSZEILE(9, "  ", 28), KRANKHEITSZEILE(10, "  ", 28),
};

namespace {

const std::string PFEIL_HOCH(1, '\x18');    // ↑
const std::string PFEIL_RUNTER(1, '\x19');  // ↓
const std::string PFEIL_RECHTS(1, '\x1a');  // →
const std::string PFEIL_LINKS(1, '\x1b');   // ←
const std::string ANF(1, '"');


// What the list, the search and the scaling show differently in the two
// programs that use them.
struct ANZEIGEART {
  std::string AUSWAHLTITEL;
  std::string HINWEISANFANG;   // hint row of the list, before the arrows
  std::string_view SEITE;      // manual page of the list, search and scaling
  std::string F1_MODUS;        // "Z" or "Z " before the page in the list
  bool BALKEN;                 // list rows cleared with LEER bars, else blanks
  bool REZEPTWORT;             // row 1 carries " Rezept : "
  std::string SUCHTITEL;
  std::string SUCHFRAGE;
  std::string UMRECHNENTITEL;
  std::string UMRECHNENFRAGE;
  FELDFORM FORM;
};

const ANZEIGEART& ART() {
  static const ANZEIGEART REZEPTPR{
      "[   Rezeptauswahl  ]",
      "  F1  F5  F10  ",
      HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN,
      "Z",
      true,
      true,
      "[  Rezept Suchen  ]",
      " Bitte geben Sie hier ein,nach welchem Rezept Sie Suchen.",
      "[ Eingabe ]",
      " Rezept ist für "_cp,
      FELDFORM::EINLESEN2_REZANZEI};
  static const ANZEIGEART EINKAUFA{
      "[   Rezeptauswahl ( einkaufen ) ]",
      " F1  F5  F10  ",
      HS::SEITE_EINKAUFEN,
      "Z ",
      false,
      false,
      "[  Rezept suchen zum einkaufen ]",
      " Bitte geben Sie hier ein,nach welchem Rezept Sie suchen.",
      "[ Eingabe einkaufen ]",
      " Einkaufen für "_cp,
      FELDFORM::EINLESEN2_EINKAUFA};
  return Z.PROGRAMMART == REZEPTPROGRAMM::EINKAUFA ? EINKAUFA : REZEPTPR;
}

// Suitability texts of the printout, by code.
const std::string DRUCKEIGNUNG[5] = {
    "neutral wenn norm. Portionen.", "besonders geeignet.", "geeignet.", "nicht geeignet.",
    "vollkommen ungeeignet.",
};

void FUELLER(LIESTE& e) {
  std::memset(&e, 0, sizeof e);
  e.NAME = Z.FUELLNAME;
}

std::string NAME_VON(const LIESTE& e) { return e.NAME.S(); }

bool CODE_PASST(unsigned char code) { return code <= CODE_GEEIGNET; }


}  // namespace

// ------------------------------------------------------------- variants ----

void REZANZEI_EINSTELLEN(REZEPTPROGRAMM programm) {
  Z.PROGRAMMART = programm;
  Z.FUELLNAME = programm == REZEPTPROGRAMM::EINKAUFA ? std::string() : LEER;
}

void REZANZEI_START() {
  DIS();
  Z = REZANZEI::ZUSTAND{};
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(REZANZEI_START, SCHICHT::BESTAND);
}  // namespace

void EIGNUNG_ANHEBEN(LIESTE& kopf, const unsigned char teil[KRANKHEITEN]) {
  for (int k = 0; k < KRANKHEITEN; ++k) {
    unsigned char mindest = 0;
    switch (teil[k]) {
      case EIGNUNG_BESONDERS: mindest = CODE_BESONDERS; break;
      case EIGNUNG_GEEIGNET: mindest = CODE_GEEIGNET; break;
      case EIGNUNG_WENIGER: mindest = CODE_NICHT; break;
      case EIGNUNG_UNGEEIGNET: mindest = CODE_UNGEEIGNET; break;
      default: break;
    }
    if (kopf.EIGNUNG[k] < mindest) kopf.EIGNUNG[k] = mindest;
  }
}

void REZEPT_BEWERTEN(LIESTE& kopf, ZU& zeile, const TYPE_TABELLE& produkt) {
  zeile.TEXT = produkt.TEXT.S();
  EIGNUNG_ANHEBEN(kopf, produkt.TEIL);
  zeile.GESK = static_cast<int32_t>(static_cast<long>(zeile.MENGE) * KCAL_WERT(produkt) / 100);
  if (zeile.MENGE == 0) {
    zeile.TEXT = LEER;
    zeile.GESK = 0;
  }
}

int REZEPT_BEWERTEN(REZEPTTEXT& satz, const TYPE_TABELLE* produkte, int anzahl) {
  for (unsigned char& e : satz.LISTE.EIGNUNG) e = CODE_NEUTRAL;
  for (int i = 0; i < ZUTATENZEILEN; ++i) {
    ZU& z = satz.ZUTATEN[i];
    if (z.TEXT == LEER) {
      z.MENGE = 0;
      z.GESK = 0;
      continue;
    }
    const TYPE_TABELLE* produkt = nullptr;
    for (int k = 0; k < anzahl && produkt == nullptr; ++k)
      if (!IST_LEER(produkte[k]) && produkte[k].TEXT.S() == z.TEXT.S()) produkt = &produkte[k];
    if (produkt == nullptr) return i + 1;
    REZEPT_BEWERTEN(satz.LISTE, z, *produkt);
  }
  return 0;
}

// ---------------------------------------------------------------- index ----

void NE() {
  if (Z.INDEX_BELEGT) DIS();
  for (auto& platz : Z.LISTENARRAY) {
    platz = std::make_unique<LIESTE>();
    FUELLER(*platz);
  }
  Z.INDEX_BELEGT = true;
  Z.MAXVAR = 0;
  Z.N = 0;
}

void DIS() {
  if (!Z.INDEX_BELEGT) return;
  for (auto& platz : Z.LISTENARRAY) platz.reset();
  Z.INDEX_BELEGT = false;
}

bool INDEX_DA() { return Z.INDEX_BELEGT; }

void SORT1(int L, int R) {
  if (!Z.INDEX_BELEGT) return;
  if (R > INDEXPLAETZE - 1) R = INDEXPLAETZE - 1;
  if (L < 0) L = 0;
  if (L >= R) return;
  int I = L, J = R;
  const std::string PIVOT = NAME_VON(*Z.LISTENARRAY[(L + R) / 2]);
  do {
    while (NAME_KLEINER(NAME_VON(*Z.LISTENARRAY[I]), PIVOT)) ++I;
    while (NAME_KLEINER(PIVOT, NAME_VON(*Z.LISTENARRAY[J]))) --J;
    if (I <= J) {
      LIESTE tausch = *Z.LISTENARRAY[I];
      *Z.LISTENARRAY[I] = *Z.LISTENARRAY[J];
      *Z.LISTENARRAY[J] = tausch;
      ++I;
      --J;
    }
  } while (I <= J);
  if (L < J) SORT1(L, J);
  if (I < R) SORT1(I, R);
}

const LIESTE& EINTRAG(int nr) {
  static LIESTE leer;
  if (Z.INDEX_BELEGT && nr >= 1 && nr <= INDEXPLAETZE) return *Z.LISTENARRAY[nr - 1];
  FUELLER(leer);
  return leer;
}

LIESTE& GEWAEHLT() {
  static LIESTE leer;
  if (Z.INDEX_BELEGT && Z.AKTUELL >= 1 && Z.AKTUELL <= INDEXPLAETZE) return *Z.LISTENARRAY[Z.AKTUELL - 1];
  FUELLER(leer);
  return leer;
}

// Stored recipes always have a name that is neither LEER nor empty (the
// entry refuses both), so the filler name marks the filler entries.
bool IST_FUELLER(int nr) { return EINTRAG(nr).NAME == Z.FUELLNAME; }

void INDEX_LADEN(const std::vector<REZEPTTEXT>& rezepte, int filter, bool position_neu, bool zaehler) {
  Z.MAXVAR = static_cast<int>(rezepte.size());
  Z.N = 0;
  for (long n = 0; n < Z.MAXVAR; ++n) {
    Z.LISTENPUFF = rezepte[static_cast<std::size_t>(n)].LISTE;
    if (filter >= 1 && filter <= KRANKHEITEN && !CODE_PASST(Z.LISTENPUFF.EIGNUNG[filter - 1]))
      continue;
    if (Z.N >= INDEXPLAETZE) {
      // The index is full: the rest of the file is not listed.
      int x = SPALTE(), y = ZEILE();
      GEHEZU(1, 7);
      SCHREIBE(" Es können nur "_cp);
      SCHREIBE_ZAHL(INDEXPLAETZE);
      SCHREIBE(" Rezepte angezeigt werden."_cp);
      WARTE(2000);
      GEHEZU(1, 7);
      LOESCHE_ZEILENREST();
      GEHEZU(x, y);
      break;
    }
    if (position_neu) Z.LISTENPUFF.POSITION = static_cast<uint16_t>(n);
    *Z.LISTENARRAY[Z.N] = Z.LISTENPUFF;
    ++Z.N;
    if (zaehler) {
      GEHEZU(1, 4);
      SCHREIBE(" Lese Nr. :");
      SCHREIBE_ZAHL(Z.N, 5);
    }
  }
}

bool LESEN_BEGINNEN(std::string_view dos_name, std::vector<REZEPTTEXT>& rezepte) {
  FENSTERAUF(10, 10, 70, 18, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Daten werden gelesen ...");
  NE();
  if (!REZEPTDATEI_LESEN(dos_name, rezepte).GELUNGEN()) {
    FENSTERZU();
    return false;
  }
  return true;
}

void INDEX_SORTIEREN() {
  GEHEZU(1, 4);
  SCHREIBE(" Sortiere...              ");
  SORT1(0, Z.MAXVAR + 1);
}

namespace {

// The recipe file of the path settings through its store; false when it
// cannot be read (the callers show the missing-file message).
bool REZEPTE_DER_DATEI(std::vector<REZEPTTEXT>& rezepte) {
  return REZEPTDATEI_LESEN(SPEICHERPFAD.REZEPTPFAD, rezepte).GELUNGEN();
}

}  // namespace

REZEPTLESUNG REZEPT_HOLEN(long nr, REZEPTTEXT& satz) {
  std::vector<REZEPTTEXT> rezepte;
  if (!REZEPTE_DER_DATEI(rezepte)) return {};
  // A record the file does not hold is a read error, as reading it would be.
  if (nr < 0 || nr >= static_cast<long>(rezepte.size()))
    return {false, ABLAUF::FEHLER_IN(EAFEHLER::LESEFEHLER, SPEICHERPFAD.REZEPTPFAD)};
  satz = rezepte[static_cast<std::size_t>(nr)];
  return {true, {}};
}

bool GEWAEHLTES_REZEPT_HOLEN(REZEPTTEXT& satz) {
  const LIESTE& e = GEWAEHLT();
  std::vector<REZEPTTEXT> rezepte;
  if (!REZEPTE_DER_DATEI(rezepte)) return false;
  std::size_t nr = e.POSITION;
  if (nr < rezepte.size() && rezepte[nr].LISTE.NAME == e.NAME.S()) {
    satz = rezepte[nr];
    return true;
  }
  // A damaged file whose POSITION is not the record's own number: the
  // recipe is looked up by its name, the key of the file.
  long n = REZEPT_NR(rezepte, e.NAME.S());
  if (n < 0) return false;  // not there any more: as if the file could not be opened
  satz = rezepte[static_cast<std::size_t>(n)];
  return true;
}

// ------------------------------------------------------- the recipe file ----

DATEIERGEBNIS REZEPTDATEI_LESEN(std::string_view dos_name, std::vector<REZEPTTEXT>& rezepte) {
  return SAETZE_LESEN(dos_name, rezepte);
}

DATEIERGEBNIS REZEPTDATEI_SPEICHERN(const SCHREIBZUGRIFF& zugriff,
                                    const std::vector<REZEPTTEXT>& rezepte) {
  return SAETZE_SCHREIBEN(zugriff, rezepte);
}

long REZEPT_NR(const std::vector<REZEPTTEXT>& rezepte, std::string_view name) {
  for (std::size_t n = 0; n < rezepte.size(); ++n)
    if (rezepte[n].LISTE.NAME == name) return static_cast<long>(n);
  return -1;
}

long REZEPT_EINSETZEN(std::vector<REZEPTTEXT>& rezepte, REZEPTTEXT& satz, std::string_view geladen) {
  long nr = REZEPT_NR(rezepte, geladen);
  if (nr < 0) nr = static_cast<long>(rezepte.size());
  satz.LISTE.POSITION = static_cast<uint16_t>(nr);
  if (nr == static_cast<long>(rezepte.size())) rezepte.push_back(satz);
  else rezepte[static_cast<std::size_t>(nr)] = satz;
  return nr;
}

bool REZEPT_HERAUSNEHMEN(std::vector<REZEPTTEXT>& rezepte, std::string_view name) {
  long d = REZEPT_NR(rezepte, name);
  if (d < 0) return false;
  rezepte.erase(rezepte.begin() + d);
  for (std::size_t n = static_cast<std::size_t>(d); n < rezepte.size(); ++n)
    rezepte[n].LISTE.POSITION = static_cast<uint16_t>(n);
  return true;
}

namespace {

// The recipe file as the writes find it; a missing file holds no recipe.
// Not GELUNGEN: it is there but cannot be read.
DATEIERGEBNIS REZEPTE_HOLEN(std::string_view dos_name, std::vector<REZEPTTEXT>& rezepte) {
  DATEIERGEBNIS e = REZEPTDATEI_LESEN(dos_name, rezepte);
  if (e.FEHLT()) return {};
  e.DATEI = dos_name;
  return e;
}

SPEICHERUNG REZEPTE_ABLEGEN(const SCHREIBZUGRIFF& zugriff, const std::vector<REZEPTTEXT>& rezepte) {
  return SPEICHERFOLGE(REZEPTDATEI_SPEICHERN(zugriff, rezepte), zugriff.DATEI(), rezepte.data(),
                       rezepte.size() * sizeof(REZEPTTEXT), true);
}

}  // namespace

SPEICHERUNG REZEPT_SPEICHERN(const SCHREIBZUGRIFF& zugriff, REZEPTTEXT& satz,
                             std::string_view geladen) {
  std::vector<REZEPTTEXT> rezepte;
  if (DATEIERGEBNIS e = REZEPTE_HOLEN(zugriff.DATEI(), rezepte); !e.GELUNGEN())
    return {SPEICHERSTAND::FEHLER, e};
  REZEPT_EINSETZEN(rezepte, satz, geladen);
  return REZEPTE_ABLEGEN(zugriff, rezepte);
}

SPEICHERUNG REZEPT_ENTFERNEN(const SCHREIBZUGRIFF& zugriff, std::string_view name) {
  std::vector<REZEPTTEXT> rezepte;
  if (DATEIERGEBNIS e = REZEPTE_HOLEN(zugriff.DATEI(), rezepte); !e.GELUNGEN())
    return {SPEICHERSTAND::FEHLER, e};
  REZEPT_HERAUSNEHMEN(rezepte, name);
  return REZEPTE_ABLEGEN(zugriff, rezepte);
}

// ------------------------------------------------------------- messages ----

unsigned char DATEI_FEHLT_MELDUNG() { return DATEI_FEHLT_FRAGE(false, false); }

unsigned char DATEI_FEHLT_FRAGE(bool programm, bool neu) {
  FENSTERAUF(10, 10, 70, 18, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Die Datei mit den Rezepten wurde nicht gefunden.");
  SCHREIBEZEILE(programm ? " Geben Sie den richtigen Suchpfad ein oder brechen"
                         : " geben Sie den richtigen Suchpfad ein oder brechen");
  SCHREIBEZEILE(std::string(programm ? " Sie das Programm mit  " : " Sie diesen Programmteil mit  ") +
                ANF + " Esc " + ANF + "  ab.");
  if (neu) {
    SCHREIBEZEILE(" Mit " + ANF + " RETURN " + ANF + " eröffnen Sie eine neue Rezeptdatei"_cp);
    SCHREIBEZEILE(" im Pfad " + SPEICHERPFAD.REZEPTPFAD);
  } else {
    SCHREIBEZEILE();
  }
  SCHREIBE(" Taste drücken..."_cp);
  unsigned char t;
  do {
    t = TASTE_LESEN();
  } while (t != TASTE::ESC && !(neu && t == TASTE::ENTER) && t < 32);
  FENSTERZU();
  return t;
}

void KEINE_REZEPTE_MELDUNG() {
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Keine Rezepte gefunden. Programmteil wird ");
  SCHREIBEZEILE(" abgebrocken.");
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Taste drücken..."_cp);
  TASTE_NEHMEN();
}

// --------------------------------------------------------------- display ----

WAHL REZEPT_WAEHLEN() {
  WAHL w = AUSWAHL();
  if (!w.GEWAEHLT) return w;
  if (!GEWAEHLTES_REZEPT_HOLEN(Z.REZEPT)) {
    if (DATEI_FEHLT_MELDUNG() != TASTE::ESC) Z.NOCHMAHL = true;
    return {};
  }
  UMRECHNEN();
  return w;
}

ABLAUF REZEPTE_ZEIGEN() {
  static const std::string_view SEITEN[KRANKHEITEN + 1] = {
      HS::SEITE_VON_ANFANG_AN,          HS::SEITE_LACTASEMANGEL,
      HS::SEITE_ZOELIAKIE,              HS::SEITE_GASTROOESOPHAGEALER_REFLUX,
      HS::SEITE_OBSTIPATION,            HS::SEITE_LEBER_GALLE_MAGEN,
      HS::SEITE_GICHT,                  HS::SEITE_DIABETES_MELLITUS,
      HS::SEITE_HYPERTONIE,             HS::SEITE_HYPERTRIGLYCERINAEMIE,
      HS::SEITE_HYPERCHOLESTERINAEMIE,  HS::SEITE_UEBERGEWICHT,
  };
  do {
    Z.NOCHMAHL = false;
    GETSPEICHERPFAD(PFADLESEN::NUR_LESEN);

    // The condition menu.
    FENSTERAUF(20, 4, 49, 21, 1, "[  Rezeptausgabe ]", 0, 1);
    LOESCHE_FENSTER();
    GEHEZU(1, 1);
    SCHREIBE("  Auswahl treffen für :"_cp);
    CURSOROFF();
    INVERSEON();
    GEHEZU(1, 16);
    LOESCHE_ZEILENREST();
    SCHREIBE("  " + ANF + " Esc " + ANF + " = Abbruch ");
    INVERSEOFF();
    int POSY2 = 3;
    std::string HANDBUCHAUSWAHL;
    unsigned char FRAGE =
        MENUE_WAHL(KRANKHEITSTEXT, KRANKHEITEN + 1, 3, POSY2, SEITEN, HANDBUCHAUSWAHL, nullptr);
    Z.FILTER = POSY2 - 3;
    FENSTERZU();

    if (FRAGE != TASTE::ESC) {
      std::vector<REZEPTTEXT> rezepte;
      if (!LESEN_BEGINNEN(SPEICHERPFAD.REZEPTPFAD, rezepte)) {
        if (DATEI_FEHLT_MELDUNG() != TASTE::ESC) Z.NOCHMAHL = true;
      } else {
        INDEX_LADEN(rezepte, Z.FILTER, false, true);
        SCHREIBEZEILE();
        SCHREIBE(" " + std::to_string(Z.N) + " von Insgesammt " + std::to_string(Z.MAXVAR) +
                 " Rezepten ausgewählt."_cp);
        SCHREIBEZEILE();
        if (Z.N == 0) {
          KEINE_REZEPTE_MELDUNG();
          FENSTERZU();
        } else {
          INDEX_SORTIEREN();
          FENSTERZU();
          const WAHL w = REZEPT_WAEHLEN();
          if (!w.FOLGE.GEHT_WEITER()) {
            DIS();
            return w.FOLGE;
          }
          if (w.GEWAEHLT) ZUBEREITUNG_ZEIGEN();
        }
      }
    }
    DIS();
  } while (Z.NOCHMAHL);
  return {};
}

namespace {

// One row of the recipe list: the entry's name and a mark per condition.
void LISTENZEILE(int nr, int zeile, bool gewaehlt) {
  const ANZEIGEART& A = ART();
  const LIESTE& e = EINTRAG(nr);
  if (gewaehlt) INVERSEON(); else INVERSEOFF();
  GEHEZU(1, zeile);
  if (gewaehlt)
    SCHREIBE_BREIT(A.BALKEN ? LEER : std::string(40, ' '), 41);
  else
    SCHREIBE_BREIT(A.BALKEN ? LEER : std::string(40, ' '), 63);
  GEHEZU(1, zeile);
  SCHREIBE_BREIT("", 40 - static_cast<int>(e.NAME.S().size()));
  SCHREIBE_ROH(e.NAME.S());
  SCHREIBE(' ');
  for (int k = 0; k < KRANKHEITEN; ++k) SCHREIBE(CODE_PASST(e.EIGNUNG[k]) ? "+ " : "  ");
  if (gewaehlt) {
    TEXTFARBE(0 + 16);  // blinking, in the normal colours
    HINTERGRUNDFARBE(1);
    SCHREIBE(PFEIL_LINKS);
  } else {
    SCHREIBE(' ');
  }
  INVERSEOFF();
}

void LEGENDE() {
  INVERSEOFF();
  for (int k = 1; k <= KRANKHEITEN; ++k) {
    int spalte = 40 + 2 * k;
    GEHEZU(spalte, 10);
    SCHREIBE(PFEIL_HOCH);
    GEHEZU(spalte, 11);
    SCHREIBE('\xB3');  // │
  }
  for (int k = 1; k <= KRANKHEITEN; ++k) {
    int zeile = 11 + k, eigene = 40 + 2 * k;
    GEHEZU(1, zeile);
    SCHREIBE_BREIT(KRANKHEITSTEXT[k], 39);
    for (int x = 40; x < eigene; ++x) SCHREIBE('\xC4');  // ─
    SCHREIBE('\xD9');                                    // ┘
    for (int j = k + 1; j <= KRANKHEITEN; ++j) {
      GEHEZU(40 + 2 * j, zeile);
      SCHREIBE('\xB3');
    }
  }
}

}  // namespace

namespace {

// The list's window, key hints and legend; the selection on the first
// entry, and the list as long as the index and 6 filler rows, at least 7,
// never more than the index has slots.
void AUSWAHL_ANFANG() {
  const ANZEIGEART& A = ART();
  FENSTERAUF(7, 1, 72, 25, 1, A.AUSWAHLTITEL, 0, 1);
  LOESCHE_FENSTER();
  Z.POSY = Z.ANFANG = Z.AKTUELL = 1;
  if (Z.MAXVAR < 7) Z.MAXVAR = 7;
  Z.MAXVAR += 6;
  if (Z.MAXVAR > INDEXPLAETZE) Z.MAXVAR = INDEXPLAETZE;

  INVERSEON();
  GEHEZU(1, 23);
  LOESCHE_ZEILENREST();
  SCHREIBE(A.HINWEISANFANG + PFEIL_HOCH + "  " + PFEIL_RUNTER +
           "  PgUp  PgDn  Home  End  Enter  Esc");
  INVERSEOFF();
  LEGENDE();
}

// The seven rows, and in row 1 the selected entry's number and name.
void AUSWAHL_MALEN() {
  const ANZEIGEART& A = ART();
  CURSOROFF();
  for (int i = 0; i < 7; ++i) LISTENZEILE(Z.ANFANG + i, 3 + i, false);
  LISTENZEILE(Z.AKTUELL, Z.POSY + 2, true);
  GEHEZU(1, 1);
  SCHREIBE(" Nr. :");
  SCHREIBE_ZAHL(Z.AKTUELL, 3);
  if (A.REZEPTWORT) SCHREIBE(" Rezept : ");
  LOESCHE_ZEILENREST();
  if (!A.REZEPTWORT) SCHREIBE("  ");
  SCHREIBE_ROH(EINTRAG(Z.AKTUELL).NAME.S());
}

// Down, Up, Home, End, PgDn and PgUp move the selection (PgDn and PgUp by
// 6 rows); false for any other key.
bool AUSWAHL_BEWEGEN(unsigned char scan) {
  switch (scan) {
    case TASTE::RUNTER:
      if (Z.AKTUELL < Z.MAXVAR) ++Z.AKTUELL;
      if (Z.POSY < 7) ++Z.POSY;
      else if (Z.ANFANG < Z.MAXVAR - 6) ++Z.ANFANG;
      return true;
    case TASTE::HOCH:
      if (Z.AKTUELL > 1) --Z.AKTUELL;
      if (Z.POSY > 1) --Z.POSY;
      else if (Z.ANFANG > 1) --Z.ANFANG;
      return true;
    case TASTE::POS1:
      Z.AKTUELL = Z.POSY = Z.ANFANG = 1;
      return true;
    case TASTE::ENDE:
      Z.AKTUELL = Z.MAXVAR;
      Z.ANFANG = Z.MAXVAR - 6;
      Z.POSY = 7;
      return true;
    case TASTE::BILDRUNTER:
      if (Z.ANFANG + 14 < Z.MAXVAR) {
        Z.ANFANG += 6;
        Z.AKTUELL += 6;
      }
      return true;
    case TASTE::BILDHOCH:
      if (Z.ANFANG > 6) {
        Z.AKTUELL -= 6;
        Z.ANFANG -= 6;
      }
      return true;
    default:
      return false;
  }
}

// F9: the path dialog.  The highlighted entry belongs to the file the list
// was loaded from: it is fetched (or changed, or deleted) there, not by its
// number in a file that the dialog may have named instead.  The new paths
// are in the path file and take effect with the next round (NOCHMAHL),
// which reads them again.  The path file's error, if it could not be
// written.
DATEIERGEBNIS AUSWAHL_PFADE() {
  const std::string geladen = SPEICHERPFAD.REZEPTPFAD;
  DATEIERGEBNIS e = SETSPEICHERPFAD();
  if (!e.GELUNGEN()) return e;
  SPEICHERPFAD.REZEPTPFAD = geladen;
  Z.NOCHMAHL = true;
  return e;
}

}  // namespace

WAHL AUSWAHL() {
  const ANZEIGEART& A = ART();
  AUSWAHL_ANFANG();
  for (;;) {
    AUSWAHL_MALEN();
    const unsigned char FRAGE = TASTE_LESEN();
    if (FRAGE == TASTE::ESC) {
      FENSTERZU();
      DIS();
      return {false, ABLAUF::VERLASSEN_MIT(1)};
    }
    bool gewaehlt = FRAGE == TASTE::ENTER;
    if (FRAGE == 0) {
      const unsigned char scan = TASTE_LESEN();
      if (scan == TASTE::F9) {
        if (const DATEIERGEBNIS e = AUSWAHL_PFADE(); !e.GELUNGEN()) {
          FENSTERZU();
          return {false, ABLAUF::FEHLER_IN(e)};
        }
        gewaehlt = true;
      } else if (scan == TASTE::F10) {
        SUCH();
      } else if (!AUSWAHL_BEWEGEN(scan)) {
        SONDERTASTE(scan, A.SEITE, A.F1_MODUS);
      }
    }
    if (!gewaehlt) continue;
    // A filler row stands for no recipe: Enter on it only rings the bell,
    // F9 on it starts the next round without a recipe.
    if (IST_FUELLER(Z.AKTUELL)) {
      if (Z.NOCHMAHL) {
        LOESCHE_FENSTER();
        FENSTERZU();
        return {};
      }
      PIEPS();
      continue;
    }
    LOESCHE_FENSTER();
    FENSTERZU();
    return {true, {}};
  }
}

void SUCH() {
  const ANZEIGEART& A = ART();
  FENSTERAUF(9, 10, 71, 15, 1, A.SUCHTITEL, 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(A.SUCHFRAGE);
  SCHREIBE(" >> ");
  std::string such = EINLESEN2(A.FORM, "", "", 5, 2, 1, ZEICHENBEREICH(32, 255), 40, 4, 1, 1,
                               A.SEITE);
  bool gefunden = false;
  for (int slot = 0; slot < INDEXPLAETZE && Z.INDEX_BELEGT; ++slot) {
    if (Z.LISTENARRAY[slot]->NAME.S().find(such) != std::string::npos) {
      // The found entry goes to the top row, unless that would scroll the
      // list past its last entry: then the last page is shown with the
      // bar on it.
      Z.AKTUELL = slot + 1;
      Z.ANFANG = Z.MAXVAR - 6 < Z.AKTUELL ? (Z.MAXVAR - 6 > 1 ? Z.MAXVAR - 6 : 1) : Z.AKTUELL;
      Z.POSY = Z.AKTUELL - Z.ANFANG + 1;
      gefunden = true;
      break;
    }
  }
  if (!gefunden) {
    LOESCHE_FENSTER();
    SCHREIBEZEILE(" Kein Rezept mit diesem Namen gefunden");
    WARTE(3000);
  }
  FENSTERZU();
}

void SKALIEREN(REZEPTTEXT& satz, int16_t& persohnen, long teiler) {
  if (teiler < 1) teiler = 1;
  if (persohnen < 1) persohnen = 1;
  auto rechnen = [&](int32_t wert) -> int32_t {
    long long r = static_cast<long long>(wert / persohnen) * teiler;
    return r > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
  };
  for (ZU& z : satz.ZUTATEN) {
    if (z.MENGE > 0) z.MENGE = rechnen(z.MENGE);
    if (z.GESK > 0) z.GESK = rechnen(z.GESK);
  }
}

void UMRECHNEN() {
  const ANZEIGEART& A = ART();
  FENSTERAUF(10, 10, 70, 15, 1, A.UMRECHNENTITEL, 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Bitte geben Sie die Anzahl der Personen ein.");
  SCHREIBEZEILE();
  SCHREIBE(A.UMRECHNENFRAGE);
  SCHREIBE_BREIT("", 7);
  SCHREIBEZEILE("  Personen");
  std::string eingabe = EINLESEN2(A.FORM, "", "", 17, 3, 1, ZEICHENBEREICH('0', '9'), 3, 4, 1,
                                  1, A.SEITE);
  FENSTERZU();
  long TEILER = TEXT_ZAHL(eingabe);
  if (TEILER < 1) TEILER = 1;
  LIESTE& e = GEWAEHLT();
  int16_t persohnen = e.PERSOHNEN;
  Z.REZEPT_GESPEICHERT = Z.REZEPT;
  SKALIEREN(Z.REZEPT, persohnen, TEILER);
  e.PERSOHNEN = static_cast<int16_t>(TEILER);
}

REZEPTTEXT PORTIONSGRUNDLAGE() {
  if (Z.REZEPT_GESPEICHERT.LISTE.PERSOHNEN > 0 && Z.REZEPT_GESPEICHERT.LISTE.NAME.S() == Z.REZEPT.LISTE.NAME.S())
    return Z.REZEPT_GESPEICHERT;
  // Not read through UMRECHNEN: the amounts shown, for the persons shown.
  REZEPTTEXT r = Z.REZEPT;
  r.LISTE.PERSOHNEN = GEWAEHLT().PERSOHNEN;
  return r;
}

void ZUBEREITUNG_ZEIGEN() {
  FENSTERAUF(9, 1, 70, 23, 1, "[ Erläuterungen für Zubereitung ]"_cp, 0, 1);
  for (;;) {
    INVERSEOFF();
    LOESCHE_FENSTER();
    TASTENFUSS(21, " F1   F3=drucken  F4=Nährwerte   F5    Esc "_cp, " F2");
    for (int r = 0; r < TEXTZEILEN; ++r) {
      GEHEZU(1, r + 1);
      SCHREIBE_ROH(std::string_view(Z.REZEPT.ZUBEREITUNG[r], 60));
    }
    GEHEZU(1, 1);
    CURSORON();
    unsigned char t = TASTE_LESEN();
    if (t == TASTE::ESC) break;
    if (t != 0) continue;
    switch (unsigned char scan = TASTE_LESEN()) {
      case TASTE::F2: ZUTATEN_ZEIGEN(); break;
      case TASTE::F3: DRUCKEN(); break;
      case TASTE::F4: NAEHRWERTE_JE_PORTION_ZEIGEN(PORTIONSGRUNDLAGE()); break;
      default: SONDERTASTE(scan, HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN); break;
    }
  }
  FENSTERZU();
}

void TASTENFUSS(int zeile, const std::string& hinweis, const std::string& f2) {
  INVERSEON();
  GEHEZU(1, zeile);
  LOESCHE_ZEILENREST();
  SCHREIBE(hinweis);
  TEXTFARBE(1 + 16);
  SCHREIBE(PFEIL_RECHTS);
  INVERSEON();
  SCHREIBE(f2);
  INVERSEOFF();
}

namespace {

void ZUTATENLISTE_KOPF(const LIESTE& kopf, const ZUTATENLISTENFORM& form) {
  FENSTERAUF(7, 2, form.X2, form.Y2, 1, form.TITEL, 0, 1);
  INVERSEOFF();
  LOESCHE_FENSTER();
  GEHEZU(form.NAMENSPALTE, 1);
  SCHREIBE(form.NAMENVOR);
  SCHREIBE_ROH(kopf.NAME.S());
  GEHEZU(1, 2);
  SCHREIBE_BREIT("Bezeichnung", 40);
  GEHEZU(1, 2);
  SCHREIBE(" Für "_cp + std::to_string(kopf.PERSOHNEN) + " Person /en");
  GEHEZU(42, 2);
  SCHREIBE_BREIT("Gramm", 6);
  if (form.NUMMERNBREITE > 0) {
    GEHEZU(50, 2);
    SCHREIBE("Nr.");
  }
  GEHEZU(55, 2);
  SCHREIBE_BREIT("Kcal", 8);
  TASTENFUSS(form.HINWEISZEILE, form.HINWEIS, form.F2TEXT);
  CURSOROFF();
}

void ZUTATENLISTE_ZEILE(const REZEPTTEXT& satz, const ZUTATENLISTENFORM& form, int nr, int y,
                        bool gewaehlt) {
  const ZU& z = satz.ZUTATEN[nr - 1];
  if (gewaehlt) INVERSEON(); else INVERSEOFF();
  GEHEZU(1, y);
  SCHREIBE_BREIT(LEER, gewaehlt ? 41 : 63);
  GEHEZU(1, y);
  SCHREIBE_ROH(z.TEXT.S());
  GEHEZU(42, y);
  SCHREIBE_ZAHL(z.MENGE, form.MENGENBREITE);
  if (form.NUMMERNBREITE > 0) SCHREIBE_ZAHL(nr, form.NUMMERNBREITE);
  GEHEZU(55, y);
  SCHREIBE_ZAHL(z.GESK, form.KCALBREITE);
  INVERSEOFF();
}

}  // namespace

unsigned char ZUTATENLISTE(const LIESTE& kopf, const REZEPTTEXT& satz,
                           const ZUTATENLISTENFORM& form, int& ak, int& anfang, int& posy) {
  ZUTATENLISTE_KOPF(kopf, form);
  unsigned char ende = TASTE::ESC;
  for (;;) {
    if (form.NUMMER_OBEN) {
      INVERSEOFF();
      GEHEZU(1, 1);
      SCHREIBE(" Nr. :");
      SCHREIBE_ZAHL(ak, 4);
    }
    for (int i = 0; i < 15; ++i) ZUTATENLISTE_ZEILE(satz, form, anfang + i, 4 + i, false);
    ZUTATENLISTE_ZEILE(satz, form, ak, posy + 3, true);
    const auto taste = form.NIMMT_EINFUEGUNG ? TEXTTASTE_LESEN : TASTE_LESEN;
    const unsigned char t = taste();
    if (t == TASTE::ESC) break;
    if (t != 0) {
      if (form.ZEICHEN) form.ZEICHEN(t);
      continue;
    }
    const unsigned char scan = taste();
    if (LISTE_BLAETTERN(scan, ak, anfang, posy, ZUTATENZEILEN)) continue;
    if (scan == TASTE::F2) {
      ende = TASTE::F2;
      break;
    }
    if (form.SONDER) form.SONDER(scan);
  }
  FENSTERZU();
  CURSORON();
  return ende;
}

void ZUTATEN_ZEIGEN() {
  ZUTATENLISTENFORM form;
  form.TITEL = "[ ZUTATEN ZEIGEN ]";
  form.NAMENSPALTE = 13;
  form.NAMENVOR = "Rezept : ";
  form.NUMMER_OBEN = true;
  form.HINWEIS = " F1  F3=drucken  F4  F5  " + PFEIL_HOCH + "  " + PFEIL_RUNTER +
                 "  PgUp  PgDn  Home  End  Esc ";
  form.SONDER = [](unsigned char scan) {
    switch (scan) {
      case TASTE::F3: DRUCKEN(); break;
      case TASTE::F4: NAEHRWERTE_JE_PORTION_ZEIGEN(PORTIONSGRUNDLAGE()); break;
      default: SONDERTASTE(scan, HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN); break;
    }
  };
  int ak = 1;
  Z.POSY = Z.ANFANG = 1;
  ZUTATENLISTE(GEWAEHLT(), Z.REZEPT, form, ak, Z.ANFANG, Z.POSY);
}

// --------------------------------------------------------------- printer ----

bool DRUCKER_BEREIT() {
  for (;;) {
    DRUCKE_ZEILE("");
    if (DRUCKER_FEHLER() == 0) return true;
    AUSDRUCK_ABBRECHEN();  // each try starts the printout anew
    if (!DRUCKERFEHLER_DIALOG("betätigen")) return false;
  }
}

bool NAEHRWERTSEITE_DRUCKEN() {
  std::string wert = EINSTELLUNG("KOSTILO_NAEHRWERTE", "naehrwerte", "ja");
  for (char& c : wert)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return GETRIMMT(wert) != "nein";
}

void ZUTATENSEITE_DRUCKEN(const LIESTE& e, const std::string& titel, int spalte) {
  AUSDRUCK_ZEILE("");
  AUSDRUCK_ZEILE(titel);
  AUSDRUCK_ZEILE("");
  AUSDRUCK_ZEILE(" Die Mengen und Kcal. bzw KJoule.- zahlen beziehen sich auf " +
                 std::to_string(e.PERSOHNEN) + " Portionen.");
  AUSDRUCK_ZEILE("");
  AUSDRUCK_ZEILE(RECHTSBUENDIG("Bezeichnung", 40) + RECHTSBUENDIG("Gramm", spalte) +
                 RECHTSBUENDIG("Kcal", spalte) + RECHTSBUENDIG("KJoule", spalte));
  AUSDRUCK_ZEILE("");
  for (const ZU& z : Z.REZEPT.ZUTATEN) {
    if (z.TEXT == LEER || z.TEXT == "") continue;
    AUSDRUCK_ZEILE(RECHTSBUENDIG(z.TEXT.S(), 40) + RECHTSBUENDIG(z.MENGE, 13) + RECHTSBUENDIG(z.GESK, 13) +
                   RECHTSBUENDIG(KJOULE_AUS_KCAL(z.GESK), 13));
  }
}

void DRUCKEN() {
  const LIESTE& e = GEWAEHLT();
  const std::string name = e.NAME.S();
  // On a failure at its end the whole printout is sent again on request.
  do {
    AUSDRUCK_BEGINNEN("Rezept", name);
    if (!DRUCKER_BEREIT()) return;
    int SEITE = 1;

    AUSDRUCK_ZEILE(RECHTSBUENDIG(SEITE, 40));
    ZUTATENSEITE_DRUCKEN(e, " Rezept " + name, 12);
    AUSDRUCK_SEITENENDE();
    ++SEITE;

    AUSDRUCK_ZEILE("");
    AUSDRUCK_ZEILE(RECHTSBUENDIG(SEITE, 40));
    AUSDRUCK_ZEILE("");
    AUSDRUCK_ZEILE(" Rezept " + name + " Zubereitung");
    AUSDRUCK_ZEILE("");
    for (const auto& zeile : Z.REZEPT.ZUBEREITUNG) {
      AUSDRUCK_ZEILE(std::string(10, ' ') + std::string(zeile, 60));
      AUSDRUCK_ZEILE("");
    }
    for (int k = 1; k <= KRANKHEITEN; ++k) {
      unsigned char code = e.EIGNUNG[k - 1];
      AUSDRUCK_ZEILE(" Für "_cp + CP437_AUS_UTF8(KRANKHEIT(k - 1)) + " " + (code <= 4 ? DRUCKEIGNUNG[code] : std::string()));
    }
    AUSDRUCK_SEITENENDE();
    ++SEITE;

    // The third page: the values of one portion, when the product table
    // knows any value and the setting does not turn the page off.
    std::vector<TYPE_TABELLE> produkte;
    std::vector<NAEHRWERTE> werte;
    PRODUKTWERTE_LESEN(produkte, werte);
    if (NAEHRWERTSEITE_DRUCKEN() && NAEHRWERTE_BEKANNT(werte)) {
      const REZEPTTEXT grundlage = PORTIONSGRUNDLAGE();
      const std::vector<std::string> tabelle = PORTIONSTABELLE(JE_PORTION(grundlage, produkte, werte), name);
      AUSDRUCK_ZEILE("");
      AUSDRUCK_ZEILE(RECHTSBUENDIG(SEITE, 40));
      AUSDRUCK_ZEILE("");
      AUSDRUCK_ZEILE(" Rezept " + name + " Nährwerte je Portion"_cp);
      for (std::size_t i = 1; i < tabelle.size(); ++i) AUSDRUCK_ZEILE(tabelle[i]);
      AUSDRUCK_SEITENENDE();
    }
  } while (AUSDRUCK_ABSCHLIESSEN() == AUSDRUCKENDE::NOCHMAL);
}
