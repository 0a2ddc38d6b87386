// NAEHRWERTE: the nutrients of the products and of a recipe's portion.
//
// Beside the product file lies the nutrient table, a UTF-8 text file named
// like it with the extension .NWT (C:\ZUTATEN.LST: C:\ZUTATEN.NWT):
//
//   # KOSTILO-NWT 1
//   NAME<TAB>protein<TAB>fat<TAB>...<TAB>alcohol
//
// one line per product record, in the record order of the product file:
// the name, then ten values per 100 g in the order of NAEHRSTOFF, with a
// decimal point, in g except cholesterol and sodium in mg.  An empty field
// is unknown, never 0.  A line whose name is not its record's name counts
// as unknown, so that a product file written without its table can never
// show another product's values.  The product store (LEBMIT1) reads and
// writes the table together with the product file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TYPE_TABELLE;
struct REZEPTTEXT;

// The ten values, in the order of the file's fields.
enum NAEHRSTOFF {
  NS_EIWEISS,        // protein, g
  NS_FETT,           // fat, g
  NS_GESAETTIGT,     // saturated fatty acids, g
  NS_CHOLESTERIN,    // cholesterol, mg
  NS_KOHLENHYDRATE,  // available carbohydrate (without fibre), g
  NS_ZUCKER,         // sugars, g
  NS_BALLASTSTOFFE,  // fibre, g
  NS_LAKTOSE,        // lactose, g
  NS_NATRIUM,        // sodium, mg
  NS_ALKOHOL,        // alcohol, g
};
constexpr int NAEHRSTOFFE = 10;

// The first line of the file.
constexpr const char* NAEHRWERTKOPF = "# KOSTILO-NWT 1";

// A product's values per 100 g; an empty optional is unknown.
struct NAEHRWERTE {
  std::array<std::optional<double>, NAEHRSTOFFE> WERT{};
  bool KEINER_BEKANNT() const;
  bool operator==(const NAEHRWERTE&) const = default;
};

// The nutrient table's DOS name for a product file: its extension replaced
// by ".NWT" (added when it has none).
std::string NAEHRWERTDATEI(std::string_view zutatenpfad);

// A field of the file: up to three decimals with a decimal point, trailing
// zeros dropped ("12.5", "0", "0.125"); "" for unknown.
std::string NAEHRWERT_FELD(const std::optional<double>& wert);
// A field read: digits with at most one decimal point (a comma is taken as
// one too), not negative; anything else, and the empty field, is unknown.
std::optional<double> NAEHRWERT_AUS_FELD(std::string_view feld);

// The whole file for the products in their order; werte[i] belongs to
// produkte[i] (missing entries are unknown).
std::string NAEHRWERTTEXT(const std::vector<TYPE_TABELLE>& produkte,
                          const std::vector<NAEHRWERTE>& werte);
// The values of the file's text for the records saetze, one per record:
// line k + 1 belongs to record k when it carries the record's name.  A text
// without the first line gives no value at all.
std::vector<NAEHRWERTE> NAEHRWERTE_ZUORDNEN(std::string_view text,
                                            const std::vector<TYPE_TABELLE>& saetze);
// Some value is known.
bool NAEHRWERTE_BEKANNT(const std::vector<NAEHRWERTE>& werte);

// Salt of a sodium value in mg: g = mg x 2.5 / 1000.
double SALZ_AUS_NATRIUM(double natrium_mg);

// ------------------------------------------------------- per portion ----

// One value of a portion: the sum of what is known, and how many
// ingredient lines have no value for it.
struct PORTIONSWERT {
  double SUMME = 0;
  int OHNE = 0;
};
struct PORTION {
  double KCAL = 0;                          // from the recipe's stored kcal
  std::array<PORTIONSWERT, NAEHRSTOFFE> WERT{};
  int ZUTATEN = 0;                          // ingredient lines with an amount
  int PERSONEN = 1;                         // the stored number of persons
};
// The values of one portion (one person) of a recipe as stored: every line
// with an amount takes its product's values by exact name (a line whose
// product is missing or has no value counts as without value), amount
// divided by the stored persons.  kcal is the stored total divided by them.
PORTION JE_PORTION(const REZEPTTEXT& satz, const std::vector<TYPE_TABELLE>& produkte,
                   const std::vector<NAEHRWERTE>& werte);

// The table of a portion as it is shown and printed: UTF-8 lines of at
// most 76 characters (value, unknown parts, and the conditions that count
// it).  name: the recipe's name (code page 437).
std::vector<std::string> PORTIONSTABELLE(const PORTION& p, const std::string& name);

// A number with one decimal and a comma ("12,3").
std::string KOMMAZAHL(double wert);

// The nutrient window of the recipe display, "Nährwerte je Portion", for
// the recipe as stored (the product file and its nutrient table are read
// for it).  Esc leaves, F1 shows its manual page.
void NAEHRWERTE_JE_PORTION_ZEIGEN(const REZEPTTEXT& gespeichert);
// The products and values of the product file named by the path record,
// read without a screen (nothing when it cannot be read).
void PRODUKTWERTE_LESEN(std::vector<TYPE_TABELLE>& produkte, std::vector<NAEHRWERTE>& werte);

// The product form's F4 window "Nährwerte je 100 g": one field per value
// (empty = unknown; sodium typed in mg, the salt shown beside it).  Enter,
// Down and Up move between the fields and take the value; Esc leaves (the
// field being edited keeps its old value).  True when a value changed.
bool NAEHRWERTE_JE_100G_EINGEBEN(const std::string& name, NAEHRWERTE& werte);
