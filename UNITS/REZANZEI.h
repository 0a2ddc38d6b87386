// REZANZEI: the recipe record and recipe file, the sorted recipe index, the
// recipe list, the name search, the scaling to a number of persons, the
// display of a recipe and its printout.
//
// The recipe file is a plain sequence of 3726-byte REZEPTTEXT records, no
// header; record n carries POSITION n.  Only the 56-byte headers are kept in
// the index; the full record is read for the chosen recipe only.
//
// Two programs use the module: the recipe program (display, entry, editing,
// deletion) and the automatic shopping list.  They differ in the filler name
// of the index and in a few texts of the list, search and scaling screens;
// REZANZEI_EINSTELLEN chooses the program's variant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LEBMIT1.h"  // STRING_40
#include "PLATTFORM.h"
#include "SPEICHERN.h"

constexpr int ZUTATENZEILEN = 50;   // ingredient lines of a recipe
constexpr int TEXTZEILEN = 20;      // lines of the preparation text
constexpr int TEXTBREITE = 61;      // characters per line (column 61 stays blank)
constexpr int INDEXPLAETZE = 501;   // slots 0..500 of the recipe index

#pragma pack(push, 1)
// Recipe header, 56 bytes; also the element of the index.
struct LIESTE {
  int16_t PERSOHNEN;                   // persons the quantities are for (>= 1)
  STRING_40 NAME;                      // the recipe's key
  unsigned char EIGNUNG[KRANKHEITEN];  // suitability code 0..4 per condition
  uint16_t POSITION;                   // the record's own number in the file
};
// One ingredient line, 49 bytes.
struct ZU {
  STRING_40 TEXT;  // product name, or LEER for an empty line
  int32_t MENGE;   // grams, for PERSOHNEN persons
  int32_t GESK;    // kcal of the line, for PERSOHNEN persons
};
// The whole recipe, 3726 bytes.
struct REZEPTTEXT {
  LIESTE LISTE;
  ZU ZUTATEN[ZUTATENZEILEN];                // line i at index i - 1
  char ZUBEREITUNG[TEXTZEILEN][TEXTBREITE]; // no length bytes, blank filled
};
#pragma pack(pop)
static_assert(sizeof(LIESTE) == 56, "recipe header must be 56 bytes");
static_assert(sizeof(ZU) == 49, "ingredient line must be 49 bytes");
static_assert(sizeof(REZEPTTEXT) == 3726, "recipe record must be 3726 bytes");

// Suitability codes of a recipe.
constexpr unsigned char CODE_NEUTRAL = 0, CODE_BESONDERS = 1, CODE_GEEIGNET = 2,
                        CODE_NICHT = 3, CODE_UNGEEIGNET = 4;

// A recipe's code for each condition after taking a product with the given
// marks: 36 at least 1, 41 at least 2, 46 at least 3, 51 gives 4, 56 and any
// other value leave it.  Codes never go down.
void EIGNUNG_ANHEBEN(LIESTE& kopf, const unsigned char teil[KRANKHEITEN]);

// A recipe's evaluation from the product table, the one computation for the
// entry program and for recipes built elsewhere.
// The line form: ingredient line zeile takes product: TEXT := its name,
// GESK := MENGE x its kcal per 100 g div 100, and the recipe's codes are
// raised by its marks (EIGNUNG_ANHEBEN).  A line with MENGE 0 becomes the
// empty line; the codes stay raised.
void REZEPT_BEWERTEN(LIESTE& kopf, ZU& zeile, const TYPE_TABELLE& produkt);
// The whole recipe: all codes 0, then every line that is not empty takes
// the product of the same name from produkte[0..anzahl-1]; empty lines are
// set to LEER, 0 g, 0 kcal.  Returns 0, or the number (from 1) of the first
// line whose product is not in the table (the lines before it are done).
int REZEPT_BEWERTEN(REZEPTTEXT& satz, const TYPE_TABELLE* produkte, int anzahl);

// The two users of the module.
enum class REZEPTPROGRAMM { REZEPTPR, EINKAUFA };

// ------------------------------------------------- the module's state ----
namespace REZANZEI {
// Everything the recipe index and the display keep between their routines;
// REZANZEI_START puts it back to the start.
struct ZUSTAND {
  // The index.
  std::unique_ptr<LIESTE> LISTENARRAY[INDEXPLAETZE];  // slot k holds list entry k + 1
  LIESTE LISTENPUFF{};  // header buffer while filtering
  int MAXVAR = 0;       // records in the file; in the list: number of list entries
  int N = 0;            // headers taken into the index
  int AKTUELL = 1;      // selected list entry, from 1
  int ANFANG = 1;       // first entry shown
  int POSY = 1;         // row of the selection among the rows shown
  std::string FUELLNAME = std::string(40, '\xB0');  // LEER in the recipe program, "" in the shopping list
  // The display.
  REZEPTTEXT REZEPT{};   // the chosen recipe, scaled in place
  REZEPTTEXT EINGABE{};  // work record (and the recipe being entered)
  // The chosen recipe as stored, before UMRECHNEN scaled REZEPT: the
  // nutrient window computes its portion from the stored amounts.
  REZEPTTEXT REZEPT_GESPEICHERT{};
  int FILTER = 0;         // 0 all recipes, 1..11 a condition
  bool NOCHMAHL = false;  // start the display again from the menu
  bool INDEX_BELEGT = false;  // NE has run and DIS not yet
  REZEPTPROGRAMM PROGRAMMART = REZEPTPROGRAMM::REZEPTPR;  // REZANZEI_EINSTELLEN
};
extern ZUSTAND Z;
}  // namespace REZANZEI

// The 28-character texts of the condition menu: 0 "Alle Rezepte", 1..11
// the conditions.  The same texts head the suitability lines elsewhere.
extern const std::string KRANKHEITSTEXT[KRANKHEITEN + 1];

void REZANZEI_EINSTELLEN(REZEPTPROGRAMM programm);
// Module start: the index freed, the list at its first entry, no filter,
// NOCHMAHL cleared, both records zeroed, the recipe program's variant.
void REZANZEI_START();

// Index operations.
void NE();                  // allocate the 501 slots as filler entries
void DIS();                 // free them all at once
void SORT1(int L, int R);   // quicksort of slots L..R by NAME (R cut to 500)
bool INDEX_DA();            // NE has run and DIS not yet

// List entry nr (from 1); entries outside the slots read as a filler entry.
const LIESTE& EINTRAG(int nr);
LIESTE& GEWAEHLT();         // the entry AKTUELL (a scratch filler if outside)
bool IST_FUELLER(int nr);   // entry nr is a filler, not a recipe

// Loading the headers of the recipe file's records into the index (NE must
// have run; the records as LESEN_BEGINNEN read them through the recipe
// store): filter 0 takes every record, 1..11 only those whose code for that
// condition is 0, 1 or 2.  position_neu stores the record number read as
// POSITION.  zaehler writes " Lese Nr. :" and the count at row 4 after each
// header taken.  Sets MAXVAR (records in the file) and REZANZEI::N; stops at the last
// slot with a notice when the file holds more recipes than the index.
void INDEX_LADEN(const std::vector<REZEPTTEXT>& rezepte, int filter, bool position_neu, bool zaehler);
// The start of every loading pass: the information window with " Daten
// werden gelesen ...", the index slots (NE) and the records of the recipe
// file dos_name read through its store (REZEPTDATEI_LESEN; their number is
// the recipe count the screens show).  False when the file cannot be read;
// the window is closed again then and the caller shows its message.
bool LESEN_BEGINNEN(std::string_view dos_name, std::vector<REZEPTTEXT>& rezepte);
// " Sortiere..." in row 4 of the information window, then the index sorted.
void INDEX_SORTIEREN();

// What REZEPT_HOLEN found: the record read (DA), or not because the file
// cannot be read (the caller's message); FOLGE is FEHLER for a record the
// file does not hold, a read error the program ends on.
struct REZEPTLESUNG {
  bool DA = false;
  ABLAUF FOLGE;
};
// Reads record nr of the recipe file into satz.
REZEPTLESUNG REZEPT_HOLEN(long nr, REZEPTTEXT& satz);
// Reads the recipe of the chosen list entry (GEWAEHLT) into satz: the record
// at its POSITION, or, when that record carries another name (a damaged
// file), the record of that name.  False when the file cannot be opened or
// no longer holds the recipe.
bool GEWAEHLTES_REZEPT_HOLEN(REZEPTTEXT& satz);

// ---------------------------------------------- the recipe file, headless ----
// No screen, no pause; the results are the file's.
// The whole records of the recipe file dos_name (FEHLT() when not there).
DATEIERGEBNIS REZEPTDATEI_LESEN(std::string_view dos_name, std::vector<REZEPTTEXT>& rezepte);
// The records as the whole new file, by the commit of its write access.
DATEIERGEBNIS REZEPTDATEI_SPEICHERN(const SCHREIBZUGRIFF& zugriff,
                                    const std::vector<REZEPTTEXT>& rezepte);
// The number of the first record named name, -1 if there is none.
long REZEPT_NR(const std::vector<REZEPTTEXT>& rezepte, std::string_view name);
// satz over the record named geladen, or appended when there is none; its
// POSITION becomes its record number, which is returned.
long REZEPT_EINSETZEN(std::vector<REZEPTTEXT>& rezepte, REZEPTTEXT& satz, std::string_view geladen);
// Removes the record named name; the records behind it move one place down
// and get their new record number as POSITION.  False when there is none.
bool REZEPT_HERAUSNEHMEN(std::vector<REZEPTTEXT>& rezepte, std::string_view name);

// The writes of the recipe file, under its write access (the file it was
// taken for).  Each re-reads the file and writes it anew as a whole
// (SPEICHERN: the space check, the safe write, on missing space the
// question), so that a crash or a full disk at any moment leaves either
// the old or the new file; any other failure is FEHLER, on which the
// program ends with the run-time error (an existing file that cannot be
// read is not written).  A partial record at the end of the file is dropped.
// Records are found by their name, the key of the file, never by a record
// number remembered from an earlier reading.
// REZEPT_SPEICHERN writes satz over the record named geladen (the name the
// recipe had when it was loaded), or appends it when there is none; its
// POSITION becomes its record number.
SPEICHERUNG REZEPT_SPEICHERN(const SCHREIBZUGRIFF& zugriff, REZEPTTEXT& satz,
                             std::string_view geladen);
// Removes the record named name: the records behind it move one place down
// and get their new record number as POSITION.  A missing file is created
// empty.
SPEICHERUNG REZEPT_ENTFERNEN(const SCHREIBZUGRIFF& zugriff, std::string_view name);

// Shared messages, each in its own window (10,10)-(70,18).  The first waits
// for Esc or a key 32..255 and returns it.
unsigned char DATEI_FEHLT_MELDUNG();
// The missing-file message in its two forms: that of the reading tasks
// (Esc leaves "diesen Programmteil", DATEI_FEHLT_MELDUNG) and, with
// programm, that of the writing tasks (Esc ends "das Programm"); neu adds
// the two lines that offer a new file at REZEPTPFAD, and Enter is then
// returned too.
unsigned char DATEI_FEHLT_FRAGE(bool programm, bool neu);
void KEINE_REZEPTE_MELDUNG();  // clears the current window, waits for a key

// ----------------------------------------------------------- the screens ----
// The display task of the recipe program: condition menu, list, recipe.
// Returns WEITER when the user is done, else what the program ends on.
ABLAUF REZEPTE_ZEIGEN();
// What the recipe list ended with: a recipe chosen (GEWAEHLT), or none;
// FOLGE is not WEITER when the program is to end (Esc: VERLASSEN with exit
// code 1, windows closed; the path dialog of F9 failing to save: FEHLER).
struct WAHL {
  bool GEWAEHLT = false;
  ABLAUF FOLGE;
};
// The recipe list.  GEWAEHLT when a recipe was chosen (Enter, or F9 on a
// recipe); not after F9 on a filler row (NOCHMAHL is then set) or Esc.
WAHL AUSWAHL();
// The recipe list, then the chosen recipe read and scaled to the persons
// asked for (into REZEPT).  Not GEWAEHLT when nothing was chosen, or when
// the file could not be read (after its message; NOCHMAHL is set unless
// Esc).
WAHL REZEPT_WAEHLEN();
void SUCH();
void UMRECHNEN();
// Scaling itself: quantities and kcal are divided by the stored persons
// first, then multiplied by teiler.  persohnen is raised to 1 if below.
void SKALIEREN(REZEPTTEXT& satz, int16_t& persohnen, long teiler);
void ZUBEREITUNG_ZEIGEN();
void ZUTATEN_ZEIGEN();

// The key hints at the foot of a recipe screen: row zeile cleared in the
// inverse colours, hinweis, the arrow to the next screen (blinking), then
// f2 ("F2").  The normal colours after it.
void TASTENFUSS(int zeile, const std::string& hinweis, const std::string& f2);

// The ingredient list of a recipe on a screen of its own, the display's
// (ZUTATEN_ZEIGEN) and the recipe editor's: 15 of the 50 lines below the
// recipe's name and the column heads, paged with LISTE_BLAETTERN, the bar
// on the selected line, the key hints at the foot.  Esc and F2 leave it.
struct ZUTATENLISTENFORM {
  int X2 = 74, Y2 = 23;     // the window (7, 2)-(X2, Y2)
  const char* TITEL = "";
  int NAMENSPALTE = 1;      // row 1: the recipe's name behind NAMENVOR
  std::string NAMENVOR;
  bool NUMMER_OBEN = false;  // row 1 begins with the selected line's number
  int MENGENBREITE = 10;    // grams after column 42
  int NUMMERNBREITE = 0;    // the line's number behind the grams ("Nr."), 0: none
  int KCALBREITE = 10;      // kcal at column 55
  int HINWEISZEILE = 20;
  std::string HINWEIS;      // the keys before the arrow and F2
  std::string F2TEXT = " F2";
  // The list reads its keys with TEXTTASTE_LESEN: a paste comes to SONDER
  // as TASTE::EINGEFUEGT (the editor opens the line with it).  Otherwise a
  // paste is ignored with a beep, as by every key read.
  bool NIMMT_EINFUEGUNG = false;
  // An extended key other than paging, F2: scan code.
  std::function<void(unsigned char)> SONDER;
  // Any other key than Esc and 0 (the editor opens the line), or nullptr.
  std::function<void(unsigned char)> ZEICHEN;
};
// Runs the list on satz's lines under kopf's name and persons, with the
// selected line ak, the first line shown anfang and the bar's row posy;
// returns the key that left it (TASTE::ESC or TASTE::F2).
unsigned char ZUTATENLISTE(const LIESTE& kopf, const REZEPTTEXT& satz,
                           const ZUTATENLISTENFORM& form, int& ak, int& anfang, int& posy);

// ---------------------------------------------------------- the printer ----
// The printer check: an empty line; on failure the retry dialog (with the
// reason).  False when the user gave up with Esc.  The lines after it go
// through AUSDRUCK_ZEILE (AUSDRUCK.h).
bool DRUCKER_BEREIT();
// The ingredient page of REZEPT shown for the entry e, after its page
// number: the title line, the line on the number of portions, the column
// head (Gramm, Kcal and KJoule right-aligned in spalte characters) and a
// line per ingredient; lines without a name are left out.  The recipe and
// its shopping list print it with their own title and head.
void ZUTATENSEITE_DRUCKEN(const LIESTE& e, const std::string& titel, int spalte);
// The recipe REZEPT for the entry AKTUELL: two pages, and a third with the
// values of one portion when the product table knows any value (unless the
// setting "naehrwerte = nein", or KOSTILO_NAEHRWERTE=nein, turns it off).
void DRUCKEN();
// The setting of the third page: false for "nein" (any case).
bool NAEHRWERTSEITE_DRUCKEN();
// The recipe the values of a portion are computed from: REZEPT as stored
// (before UMRECHNEN scaled it), or REZEPT with the persons shown when it
// was not read through UMRECHNEN.
REZEPTTEXT PORTIONSGRUNDLAGE();

