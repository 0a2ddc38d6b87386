// LEBMIT1: the product table ("Zutaten").
//
// The product file is read whole into ZUTATENTABELLE by OPEN_ZUTATEN and
// written back, sorted by name, by CLOSE_ZUTATEN when anything changed.  In
// between the programs search the table (SUCHEN), edit it with the entry
// form (EINGEBEN) and read records through ZUTATENTABELLE[i] for
// 0 <= i <= MAXTEST, with ANZAHL_DER_EINTRAEGE as the last product index.
//
// Calling order in every program: LEBMIT1_START once at program start, then
// OPEN_ZUTATEN, any use of search, form or list, then CLOSE_ZUTATEN once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FELD.h"  // LEER and the change flag VERAENDERT
#include "NAEHRWERTE.h"
#include "PLATTFORM.h"
#include "SCHREIBZUGRIFF.h"
#include "SPEICHERN.h"

// A fixed string field of capacity N as stored on disk: one length byte and
// N characters; the bytes behind the length carry no meaning but are kept.
template <int N>
struct KURZSTRING {
  unsigned char LAENGE;
  char ZEICHEN[N];

  // The text, at most N characters whatever the length byte says.
  std::string S() const {
    return std::string(ZEICHEN, LAENGE > N ? N : LAENGE);
  }
  operator std::string() const { return S(); }
  // Takes at most N characters; the bytes behind the new length stay as
  // they were.
  KURZSTRING& operator=(std::string_view s) {
    std::size_t n = s.size() > static_cast<std::size_t>(N) ? N : s.size();
    for (std::size_t i = 0; i < n; ++i) ZEICHEN[i] = s[i];
    LAENGE = static_cast<unsigned char>(n);
    return *this;
  }
  bool operator==(std::string_view s) const { return std::string_view(ZEICHEN, LAENGE > N ? N : LAENGE) == s; }
};
// STRING_NULLGEFUELLT for a whole field (the routine itself: BASIS.h).
template <int N>
bool STRING_NULLGEFUELLT(KURZSTRING<N>& feld, std::string_view text) {
  return STRING_NULLGEFUELLT(feld.LAENGE, feld.ZEICHEN, N, text);
}

using STRING_40 = KURZSTRING<40>;
using STRING_3 = KURZSTRING<3>;
using STRING_4 = KURZSTRING<4>;

// Product record, 61 bytes, both the table element and the file record.
struct TYPE_TABELLE {
  STRING_40 TEXT;          // name, upper case; LEER marks an empty slot
  STRING_3 KCAL;           // kcal per 100 g as decimal text
  STRING_4 KJOULE;         // kJ per 100 g as decimal text
  unsigned char TEIL[11];  // TEIL[i - 1]: the mark for condition i (1..11)
};
static_assert(sizeof(TYPE_TABELLE) == 61, "product record must be 61 bytes");

// The conditions, in their fixed order: TEIL[k] of a product and the
// recipe's code k belong to condition k (0..10).
constexpr int KRANKHEITEN = 11;
// The name of condition k (UTF-8), the one table of the suite.  im_satz:
// as the product screens write it after "Für", "gastroösophagealer
// Reflux" in lower case.
const char* KRANKHEIT(int k, bool im_satz = false);
// A screen or printer row for condition k in code page 437: vorne and the
// name, filled up to breite characters with blanks, or for fuell '-' with a
// blank and then dashes.
std::string KRANKHEITSZEILE(int k, std::string_view vorne, int breite, char fuell = ' ',
                            bool im_satz = false);

// Suitability marks: the value is the form's screen column of the mark.
constexpr unsigned char EIGNUNG_BESONDERS = 36;  // "$"  B
constexpr unsigned char EIGNUNG_GEEIGNET = 41;   // ")"  G
constexpr unsigned char EIGNUNG_WENIGER = 46;    // "."  W
constexpr unsigned char EIGNUNG_UNGEEIGNET = 51; // "3"  V
constexpr unsigned char EIGNUNG_NEUTRAL = 56;    // "8"  N

// The letters of the marks, as the entry form takes them and the CSV file
// writes them: B, G, W, V, N.  A value that is no mark gives 'N'.
char MARKE_BUCHSTABE(unsigned char teil);
// The mark of a letter in either case; 0 for any other character.
unsigned char MARKE_AUS_BUCHSTABE(char buchstabe);

constexpr int MAXIMAL = 500;  // highest slot index of the array
using TABELLENARRAY = TYPE_TABELLE* [MAXIMAL + 1];

// ---------------------------------------------------------- module state --
extern TABELLENARRAY ZUTATENTABELLE;  // slots 0..MAXTEST own one record each
extern int MAXTEST;                   // highest allocated slot (at most 500)
extern int ANZAHL_DER_EINTRAEGE;      // last product index, -1 = none
extern unsigned char GEOEFFNET;       // 1 = table closed, 2 = table open
// The nutrients of slot i per 100 g, loaded with the table from its .NWT
// file and moved with the record by SORT.  A slot that is emptied or
// filled anew has all values unknown (PLATZWERTE_LEEREN).
extern NAEHRWERTE ZUTATENWERTE[MAXIMAL + 1];
// VERAENDERT (FELD.h): the table was changed since it was loaded.

namespace LEBMIT1 {
extern int ANZAHL;  // records found in the file when it was loaded
}

// --------------------------------------------- the product file, headless --
// The whole records of the product file dos_name, filler records included
// (no screen, no pause).  FEHLT() when it is not there.
DATEIERGEBNIS ZUTATENDATEI_LESEN(std::string_view dos_name, std::vector<TYPE_TABELLE>& saetze);
// The records without the filler records, in their order.
std::vector<TYPE_TABELLE> NUR_PRODUKTE(std::vector<TYPE_TABELLE> saetze);
// The values of the nutrient table beside the product file dos_name for
// its records saetze, one per record (all unknown when the table is not
// there: the result is then FEHLT(); unknown too for a line that does not
// carry its record's name).
DATEIERGEBNIS NAEHRWERTDATEI_LESEN(std::string_view dos_name, const std::vector<TYPE_TABELLE>& saetze,
                                   std::vector<NAEHRWERTE>& werte);
// The file as every program writes it: the products without the filler
// records, sorted by name (NAME_KLEINER; equal names keep their order),
// written by the commit of the file's write access.  werte[i] are the
// nutrients of produkte[i] (missing entries unknown); they go to the
// nutrient table in the same order, written first under the same lock,
// the room of both counted together.  A drive without the nutrient table
// gets none as long as no value is known.
DATEIERGEBNIS ZUTATENDATEI_SPEICHERN(const SCHREIBZUGRIFF& zugriff, std::vector<TYPE_TABELLE> produkte,
                                     std::vector<NAEHRWERTE> werte = {});

// ------------------------------------------------------------ operations --
// Module start: reads the path record (GETSPEICHERPFAD, only reading),
// then LEBMIT1_ZUSTAND_START.
void LEBMIT1_START();
// The module's state alone: table freed and closed (GEOEFFNET := 1), no
// product, VERAENDERT := false.  Nothing is read.
void LEBMIT1_ZUSTAND_START();
// Allocates the table and loads the product file (notices, missing-file
// dialog, too-many-records stop); when it reports WEITER the table is
// open.  VERLASSEN: Esc while waiting for the file's lock or in the
// missing-file dialog (1), no memory for the table or more products than
// it holds (0); FEHLER: the file is there but cannot be read, or cannot be
// created.  The program ends on either.
ABLAUF OPEN_ZUTATEN();
// Writes the table back, sorted, if it was changed, frees it and gives up
// the product file's lock (taken by OPEN_ZUTATEN).  When the drive has too
// little space for the new file, the user is asked whether to discard the
// changes: on J the table is freed unsaved, on N or Esc the result is
// ZURUECK (false) and the table stays open, so that the caller can return
// to its screen and close again later.  True once the table is closed.  A
// save that fails otherwise closes it too, with FEHLER: the products are
// in the recovery file, and the program ends with the run-time error.
SPEICHERUNG CLOSE_ZUTATEN();
// Quicksort of slots L..R by name (plain code page 437 bytes); sets VERAENDERT.
void SORT(int L, int R);
// What SUCHEN found: the slot chosen, or ALT when nothing was chosen;
// GEFUNDEN is false when the table holds no product (and none was entered).
struct SUCHERGEBNIS {
  int NUMMER = 0;
  bool GEFUNDEN = false;
};
// Finds a product by a part of its name.  An empty SUCHBEGRIFF asks the
// user for one.
SUCHERGEBNIS SUCHEN(int ALT, std::string SUCHBEGRIFF);
// The entry and edit form, starting on slot NR.
void EINGEBEN(int NR);

// --------------------------------------------------------------- helpers --
// Collation: plain unsigned byte comparison; a prefix sorts first.
bool NAME_KLEINER(std::string_view a, std::string_view b);
// The name compares below the filler LEER (a storable product name).
bool UNTER_LEER(std::string_view name);
// The slot holds no product (its name equals LEER).
bool IST_LEER(const TYPE_TABELLE& satz);
// Filler record: TEXT := LEER, KCAL and KJOULE empty, all marks neutral.
void LEERSATZ(TYPE_TABELLE& satz);
// Slot i of the open table emptied or taken for a new product: its
// nutrient values all unknown.
void PLATZWERTE_LEEREN(int i);
// Decimal text to number: leading blanks skipped, 0 for anything that is
// not a whole number ("░░░" gives 0).
long TEXT_ZAHL(std::string_view text);
// kJ of a kcal value (kcal * 4.187, rounded) and kcal of a kJ value
// (kJ / 4.187, rounded), as the entry form fills the other field.
long KJOULE_AUS_KCAL(long kcal);
long KCAL_AUS_KJOULE(long kjoule);
// A product of the open table: kcal per 100 g as a number.
long KCAL_WERT(const TYPE_TABELLE& satz);
// The highest slot the editors may fill: MAXTEST - 1, so that slot MAXTEST
// stays free and a saved table can always be loaded again.
int LETZTER_FREIER_PLATZ();
