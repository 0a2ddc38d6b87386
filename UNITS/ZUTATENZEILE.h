// ZUTATENZEILE: ingredient lines of foreign recipes (web pages, other
// recipe programs) in the system's form: a product of the product table
// and whole grams.
//
// A line is read in three steps, each a routine of its own:
//   1. taken apart: amount, unit, name and notes ("2 - 3 EL Zucker (fein)",
//      "Butter 100 g", "1 1/2 cups flour, sifted", "½ TL Salz");
//   2. the name matched against the product table: case, umlauts, ß and
//      accents folded, German and English plural and singular, the words
//      before a product's comma, the synonyms of daten/synonyme.tsv and the
//      English words of each starter product's USDA description;
//   3. the amount weighed in grams with daten/einheiten.tsv (by product, by
//      product kind, or for all).
// The tables are compiled in from daten/ (tools/tabellen_einbetten).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LEBMIT1.h"

// ------------------------------------------------------ text routines ----

// UTF-8 text with the ASCII capitals and Ä Ö Ü in lower case.
std::string KLEINBUCHSTABEN(std::string_view utf8);
// A number as the report writes it: at most two decimals, decimal comma
// ("2,5", "0,4", "454").
std::string ZAHL_ALS_TEXT(double wert);

// The fraction characters that code page 437 lacks written out ("⅓" as
// "1/3", "1⅔" as "1 2/3"); ½ and ¼ stay.
std::string BRUECHE_AUSGESCHRIEBEN(std::string_view utf8);

// ------------------------------------------------------ taking apart ----

struct ZUTATENZEILE {
  bool MENGE_DA = false;   // an amount was given
  double MENGE = 0;        // the amount; of a range its mean
  bool BEREICH = false;    // the amount was a range ("2 - 3", "1 to 2")
  double VON = 0, BIS = 0; // the range's ends
  std::string EINHEIT;     // the unit's key ("g", "ml", "EL", "ZEHE" ...), empty: a count
  std::string NAME;        // the name, for matching (UTF-8, notes removed)
  std::string ANMERKUNG;   // what stood in parentheses or after a comma (UTF-8)
};

// Takes a line apart.  Amount first ("200 g Zwiebeln", "175g (6oz) butter")
// or last ("Butter 100 g"); decimals with comma or point, fractions "1/2",
// "1 1/2" and the fraction characters ("½", "1½"); ranges with "-", "–",
// "bis" or "to" (the mean is the amount).  A unit word is looked up in
// daten/einheitennamen.tsv (case and a final point do not count); kg, mg,
// pound and ounce become g, l, cl and dl become ml.  Without a number the
// line has no amount (MENGE_DA false) and all of it is the name.
ZUTATENZEILE ZUTATENZEILE_ZERLEGEN(std::string_view utf8);

// ------------------------------------------------------------ matching ----

struct PRODUKTWAHL {
  int NR = -1;                  // index into the products, -1: none fits
  std::vector<int> PASSEND;     // every product that fitted, NR among them
  std::string EINHEIT;          // the unit a count means by the synonym ("ZEHE"), or empty
  std::string GEFUNDEN_ALS;     // the part of the name that fitted (UTF-8)
};

// The product a name means.  In this order, for the whole name and then
// without leading words such as "frische", "große", "chopped" (from the
// left, one at a time), the first step that finds anything decides:
//   1. the product's name, or its first words ("Kartoffeln" for
//      KARTOFFELN, ROH; "Weizenmehl" for WEIZENMEHL TYPE 405);
//   2. a synonym of daten/synonyme.tsv;
//   3. the English USDA description of a starter product: its words before
//      the first comma ("Onions"), or its second part before them ("olive
//      oil" for "Oil, olive").
// Names compare folded (PRODUKTNAME_SCHLUESSEL).  With several products the
// plainest is taken (EINFACHSTES_PRODUKT).  Alternatives ("Butterersatz oder
// Margarine", "peanut or vegetable oil") are tried from left to right.
PRODUKTWAHL PRODUKT_FINDEN(std::string_view name_utf8, const std::vector<TYPE_TABELLE>& produkte);

// A name (code page 437) as the matching compares it: upper case, Ä Ö Ü as
// AE OE UE, ß as SS, accents left off, every character that is no letter
// or digit a blank, and each word without its plural or singular endings
// (-EN, -ER, -ES, -IES as -Y, -N, -E, -S, taken off as long as one is left).
std::string PRODUKTNAME_SCHLUESSEL(std::string_view cp437);

// The plainest of several products, by this rule: fewest signs of
// processing (each part after a comma other than ROH, FRISCH, NATUR, GANZ
// or WEISS, and each word such as GEKOCHT, GETROCKNET, DOSE, INSTANT, MAGER,
// FETTARM, LAKTOSEFREI, GLUTENFREI, LIGHT, GESALZEN, GERÖSTET,
// TIEFGEKÜHLT, PULVER counts one), then the shorter name, then the first
// by byte order.  "Kartoffeln" takes KARTOFFELN, ROH before KARTOFFELN,
// GEKOCHT.
int EINFACHSTES_PRODUKT(const std::vector<int>& nummern, const std::vector<TYPE_TABELLE>& produkte);

// ------------------------------------------------------------- weighing ----

struct GEWICHT {
  bool DA = false;        // the table knows the unit for the product
  double GRAMM = 0;       // the amount in grams (not rounded)
  std::string QUELLE;     // the table line's source
};

// The grams of an amount in a unit (a key of ZUTATENZEILE::EINHEIT; empty:
// pieces) for a product (its code page 437 name).  g as it is; ml and the
// other units by the product's line of daten/einheiten.tsv, else its kind's
// (the ART of the starter product), else the line for all ("*").
GEWICHT GRAMM_BERECHNEN(double menge, const std::string& einheit, std::string_view produkt_cp437);

// --------------------------------------------------------- a whole line ----

struct UEBERNOMMENE_ZUTAT {
  bool PASST = false;
  std::string PRODUKT;              // the product's name (code page 437)
  long GRAMM = 0;                   // 1 to 9999
  std::vector<std::string> HINWEISE;// what was decided (UTF-8): choice, range, under 1 g
  std::string GRUND;                // why the line does not fit (UTF-8)
};

// One line into a product and whole grams (rounded; under 1 g kept as 1 g,
// which a note says; more than 9999 g do not fit).  A package, can or cup,
// or a count, whose note gives its weight ("1 Dose (400 g)", "1 package
// (8 ounces)") weighs that much.
UEBERNOMMENE_ZUTAT ZUTAT_UEBERNEHMEN(std::string_view zeile_utf8, const std::vector<TYPE_TABELLE>& produkte);
