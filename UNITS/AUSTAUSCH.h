// AUSTAUSCH: the exchange files of the suite.
//
// Products go out and come in as CSV (RFC 4180) as a German spreadsheet
// opens it: ';' between fields, UTF-8 with a byte order mark, CR LF line
// ends; on import ';' or ',' (taken from the header line) and the mark is
// optional.  Recipes go out and come in as a JSON array of schema.org
// Recipe objects (JSON-LD); what the standard has no place for travels in
// the extension property "kostilo:daten", so that an export imported again
// gives the same records byte for byte.
//
// Every import converts to the system's form as the programs do it: names
// in code page 437 and upper case, kJ from kcal with 4.187, a recipe's kcal
// per line and its suitability codes computed from the product table.  An
// import writes nothing when any entry of the input is rejected, unless a
// partial import is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LEBMIT1.h"
#include "REZANZEI.h"

// ------------------------------------------------------------ the task ----

// The most entries an input may hold: the product table never holds more
// than 500 products, the recipe file never more than 501 recipes.  An input
// with more entries (rejected ones count) is refused as soon as the next
// one arrives, so that no input is read further than it could ever fit.
constexpr int EINGABE_HOECHSTENS_PRODUKTE = MAXIMAL;
constexpr int EINGABE_HOECHSTENS_REZEPTE = INDEXPLAETZE;
// The deepest nesting of lists and objects that a recipe file may have.
constexpr int JSON_HOECHSTE_TIEFE = 64;
// The most names the report lists in one group; the rest are counted.
constexpr std::size_t BERICHT_HOECHSTENS_NAMEN = 20;

struct AUSTAUSCH_AUFTRAG {
  bool EXPORT = false;       // else import
  bool REZEPTE = false;      // else the products
  std::string DATEI;         // host path, "-" for standard input / output
  bool ERSETZEN = false;     // import: entries of an existing name are replaced;
                             // export: an existing file DATEI is replaced
  bool TEILWEISE = false;    // the good entries are imported, the rest reported
  bool STARTDATEN = false;   // import the installed starter files instead of DATEI
  std::string STARTORDNER;   // host folder of the starter ZUTATEN.LST / REZEPTE.LST
};

// Exit codes of the exchange tasks.
constexpr int AUSTAUSCH_ERLEDIGT = 0;     // done
constexpr int AUSTAUSCH_ABGELEHNT = 1;    // input rejected (wholly or in part)
constexpr int AUSTAUSCH_AUFRUF = 2;       // usage
constexpr int AUSTAUSCH_DATEIFEHLER = 3;  // a data file busy, or an I/O error

struct AUSTAUSCH_ERGEBNIS {
  int CODE = AUSTAUSCH_ERLEDIGT;
  std::string BERICHT;   // the report (UTF-8 lines)
  std::string MELDUNGEN; // errors and rejected entries (UTF-8 lines)
};

// Runs the task in the drive (the current directory is its root; the data
// files are those that PFAD.SPA names).  Export to "-" writes the data to
// standard output, import from "-" reads standard input.
AUSTAUSCH_ERGEBNIS AUSTAUSCH_AUSFUEHREN(const AUSTAUSCH_AUFTRAG& auftrag);
// The words of the command line from "export" or "import" on.  False with
// the usage text in fehler.
bool AUSTAUSCH_AUFRUF_LESEN(const std::vector<std::string>& worte, AUSTAUSCH_AUFTRAG& auftrag,
                            std::string& fehler);
// The whole task for kostilo: reads the words, names DATEI from the current
// directory, goes into the drive (host folder laufwerk), prepares it as the
// kostilo command prepares a drive (vorbereiten, called in the drive, only
// when the words are right), runs the task and writes its report (standard
// output, or standard error when the data went there) and its messages
// (standard error).  Returns the exit code.
int AUSTAUSCH_BEFEHL(const std::vector<std::string>& worte, const std::string& laufwerk,
                     const std::string& startordner, const std::function<void()>& vorbereiten = {});

// ---------------------------------------------------------------- input ----

// An input read piece by piece, so that no input is ever held whole: HOLEN
// gives the next piece (an empty view at the end; it may end the task with
// an exception of its own on a read error).  Bytes given back (VORRAT) are
// read again first.
struct EINGABESTROM {
  std::function<std::string_view()> HOLEN;
  std::string_view STUECK;
  std::size_t STELLE = 0;
  std::string VORRAT;
  std::size_t VORRAT_STELLE = 0;
  bool ENDE = false;
};
// An input of a text that is already in memory (the views point into it).
EINGABESTROM EINGABE_AUS_TEXT(std::string_view text);
// The next byte; false at the end of the input.
bool EINGABE_BYTE(EINGABESTROM& e, char& c);
// Bytes read and given back: they come again, in their order, before the rest.
void EINGABE_ZURUECK(EINGABESTROM& e, std::string_view bytes);

// ------------------------------------------------------------------ CSV ----

struct CSV_ZEILE {
  int ZEILE;                         // line of the file where the record starts (from 1)
  std::vector<std::string> FELDER;   // at most CSV_HOECHSTENS_FELDER of them
  std::size_t ANZAHL = 0;            // fields of the record, also those not kept
  bool ZU_LANG = false;              // a field was longer than CSV_HOECHSTE_FELDLAENGE (it is cut)
};
// What a record keeps of a line however long it is: the first fields and
// the first bytes of each (no product needs more).
constexpr std::size_t CSV_HOECHSTENS_FELDER = 256;
constexpr std::size_t CSV_HOECHSTE_FELDLAENGE = 4096;

// CSV read record by record from an input: the separator (0 until the
// header line names it), the line reached, and the fault of broken CSV.
struct CSV_STROM {
  EINGABESTROM* EIN = nullptr;
  char TRENNER = 0;
  int ZEILE = 1;
  bool ANGEFANGEN = false;   // the byte order mark and the separator are settled
};
// The next record that is not an empty line.  False at the end of the
// input (fehler empty) or on broken CSV or bytes that are not UTF-8 (fehler
// names the line).
bool CSV_NAECHSTER_SATZ(CSV_STROM& strom, CSV_ZEILE& satz, std::string& fehler);
// Splits CSV text into records.  trenner 0: ';' or ',' taken from the
// first line (the header), and set.  A byte order mark at the start is
// skipped; CR LF and LF both end a record; completely empty lines are
// skipped.  False on broken CSV, with a message naming the line.
bool CSV_LESEN(std::string_view text, char& trenner, std::vector<CSV_ZEILE>& zeilen,
               std::string& fehler);
// One field as written: quoted when it holds the separator, a quote, a
// line end or a leading or trailing blank.
std::string CSV_FELD(std::string_view feld, char trenner);

// The header of the product file's CSV form: name, energy, the marks, and
// the nutrients per 100 g after them.
std::string ZUTATEN_KOPFZEILE();
// Products (code page 437 records) as CSV: BOM, header, one line per
// product, CR LF.  Filler records are left out.  werte[i] are the nutrients
// of produkte[i] (missing entries are unknown): decimal comma, an unknown
// value an empty cell.
std::string ZUTATEN_ALS_CSV(const std::vector<TYPE_TABELLE>& produkte,
                            const std::vector<NAEHRWERTE>& werte = {});
// Reads products from CSV.  Good records land in gute (zero bytes behind
// every text), their nutrients in werte (one per good record; a file
// without the nutrient columns, or an empty cell, gives unknown values),
// each rejected line gives one message in fehler.  False when the file as a
// whole cannot be read (then gute stays empty).
bool ZUTATEN_AUS_CSV(std::string_view text, std::vector<TYPE_TABELLE>& gute,
                     std::vector<std::string>& fehler, std::vector<NAEHRWERTE>* werte = nullptr);
// The same from an input read record by record.  More entries than
// hoechstens (good and rejected ones) end the reading at once: false with
// that one message alone in fehler.
bool ZUTATEN_AUS_CSV(EINGABESTROM& ein, std::vector<TYPE_TABELLE>& gute, std::vector<std::string>& fehler,
                     std::vector<NAEHRWERTE>* werte, int hoechstens);
// The CSV column of nutrient k (NAEHRSTOFF), with its unit.
const char* NAEHRWERT_SPALTE(int k);

// -------------------------------------------------------------- recipes ----

// A recipe taken from an exchange file, in the system's form.
struct EINGELESENES_REZEPT {
  REZEPTTEXT SATZ;              // POSITION is set when it is written
  bool NEU_BERECHNET = false;   // the file's kcal or codes differed from the table's
  bool NAME_GEKUERZT = false;   // the name was cut to 40 characters (a partial import)
  std::vector<std::string> HINWEISE;  // what the import made of the recipe (UTF-8), for the report
};

// Recipes as a JSON-LD array of schema.org Recipe objects, in file order.
// Their "nutrition" is the NutritionInformation of one serving: the kcal,
// and each nutrient of the products (werte[i] those of produkte[i]) that
// is known for every ingredient.  The import ignores "nutrition": the
// values always come from the product table.
std::string REZEPTE_ALS_JSON(const std::vector<REZEPTTEXT>& rezepte,
                             const std::vector<TYPE_TABELLE>& produkte = {},
                             const std::vector<NAEHRWERTE>& werte = {});
// Reads recipes from JSON-LD (a single object, an array or an @graph), or
// from a saved web page (every <script type="application/ld+json"> of
// it); kcal and codes are computed from produkte.  Each rejected recipe
// gives one message (with its JSON path and all of its problems) in
// fehler.  Recipes of web pages (without the extension) go through the
// ingredient-line reader (ZUTATENZEILE); with teilweise such a recipe comes
// in when at least one of its lines fits (WEBREZEPT), and HINWEISE says
// what was changed.  False when the file as a whole cannot be read.
bool REZEPTE_AUS_JSON(std::string_view text, const std::vector<TYPE_TABELLE>& produkte,
                      std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler,
                      bool teilweise = false);
// The same from an input read piece by piece: the JSON is parsed as it
// comes and each recipe object is taken as soon as it is complete, so that
// only one recipe at a time is held; nesting deeper than
// JSON_HOECHSTE_TIEFE, more recipes than hoechstens (good and rejected ones)
// and a number no field can hold (1e309, a thousand digits, 1e-400: that
// recipe is rejected with the number's JSON path) never end the import
// otherwise than with a message.
bool REZEPTE_AUS_JSON(EINGABESTROM& ein, const std::vector<TYPE_TABELLE>& produkte,
                      std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler,
                      bool teilweise, int hoechstens);

// A fresh recipe record: zeros, every ingredient line empty (LEER, 0 g,
// 0 kcal), a blank preparation text.
void REZEPT_LEEREN(REZEPTTEXT& satz);

// A recipe's kcal per line and its eleven suitability codes computed from
// the products of its lines, as the recipe program computes them
// (REZEPT_BEWERTEN).  When a line names a product that is not in the
// table, every such name goes to fehlend and the record is left as it was.
void REZEPT_NACHRECHNEN(REZEPTTEXT& satz, const std::vector<TYPE_TABELLE>& produkte,
                        std::vector<std::string>& fehlend);

// -------------------------------------------------------------- helpers ----

// Text from an exchange file in code page 437: typographic quotes, dashes
// and the ellipsis in their plain form, tabs as blanks; ganz is false when a
// character has no code page 437 form (it becomes '?').
std::string FREMDTEXT_CP437(std::string_view utf8, bool& ganz);

// A field of the input as a message quotes it: at most 40 characters, a
// longer one cut with "…".
std::string ZITAT(std::string_view utf8);
// Offset of the first byte that is not well-formed UTF-8, or -1.
long UTF8_FEHLERSTELLE(std::string_view text);
// Line (from 1) of a byte offset.
int ZEILE_AN(std::string_view text, std::size_t stelle);
// Stored text (code page 437) as UTF-8 for an exchange file: every byte as
// the glyph the screen shows for it.
std::string AUSTAUSCH_UTF8(std::string_view cp437);
// A name from an exchange file in the system's form: code page 437, upper
// case, blanks kept.  False (with a message) when it is blank, longer than 40
// characters, holds a control character or a character without a code
// page 437 form, or would sort behind the empty slots.
bool NAME_UEBERNEHMEN(std::string_view utf8, std::string& name, std::string& fehler);
// Case and umlaut spellings folded, for matching a foreign ingredient name
// against a product: upper case, Ä -> AE, Ö -> OE, Ü -> UE, ß -> SS.
std::string NAME_FALTEN(std::string_view cp437);
// Text word-wrapped to lines of at most breite characters (at least 1);
// each paragraph (string of absaetze) starts a new line, one without a word
// gives none, a word longer than a line is cut at the width.
std::vector<std::string> UMBRECHEN(const std::vector<std::string>& absaetze, std::size_t breite);
// The name of condition k (0..10) as the CSV header and the recipe
// extension spell it.
const char* AUSTAUSCH_KRANKHEIT(int k);
