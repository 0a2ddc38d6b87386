// Building the starter product table and recipe collection from their UTF-8
// sources (daten/zutaten.tsv, daten/ausnahmen.tsv, daten/rezepte.txt) into
// the record files ZUTATEN.LST and REZEPTE.LST.
//
// Product source, one product per line, fields separated by tabs; empty
// lines and lines starting with "#" are skipped:
//   NDB  NAME  ART  MERKMALE  KCAL  PROTEIN  FETT  GES_FS  CHOL  KOHLENHYDRATE
//   ZUCKER  BALLAST  LACTOSE  NATRIUM  ALKOHOL  MARKEN
// NDB is the USDA number the values come from; the nutrients are per 100 g
// (g, cholesterol and sodium in mg), "-" where the database has no value,
// "WERT@NDB" for a value taken from the nearest USDA food where the
// product's own food has none.
// ART is the kind of food and MERKMALE a comma list of properties (or "-"),
// both from the lists below.  MARKEN are the eleven suitability marks in the
// order of the conditions, one letter each as the entry form takes them
// (MARKE_AUS_BUCHSTABE, either case): B especially suitable, G suitable,
// W less suitable, V completely unsuitable, N neutral; any other letter is
// a fault of that line.  Every mark must be the one the rules
// (MARKEN_NACH_REGELN) give, unless the exception list names that product,
// condition and mark.  Every mark with
// its rule and source goes into the review table (PRUEFTABELLE_SCHREIBEN).
//
// Exception source: NAME  KRANKHEIT (1..11)  MARKE (a mark letter)  BEGRUENDUNG.
//
// Recipe source: a recipe starts with "=== NAME"; then "Personen: N", the
// ingredient lines "GRAMM PRODUKTNAME", a line "---", and up to 20 lines of
// preparation text (empty lines at its end do not count).  Lines starting
// with "#" are comments everywhere.
//
// A recipe that a condition's filter shows must keep that condition's
// portion rule (PORTIONSREGEL).
//
// Record files: the product file holds the products sorted by name, 61-byte
// records, kcal as the entry form writes it (the number without blanks) and
// kJ = kcal x 4.187 rounded, right-aligned in four places.  The recipe file
// holds the recipes in source order, record n with POSITION n; kcal per line
// and the suitability codes come from REZEPT_BEWERTEN, as when a recipe is
// entered in the recipe program.  Every string field has zero bytes behind
// its length.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AUSTAUSCH.h"
#include "FELD.h"
#include "LEBMIT1.h"
#include "NAEHRWERTE.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "handbuch_bauen.h"

constexpr int STARTZUTATEN_HOECHSTENS = 420;  // slots 421..500 stay for the user
constexpr int STARTREZEPTE_HOECHSTENS = 500;
constexpr int REZEPTE_JE_KRANKHEIT = 10;      // recipes each condition's filter shows

// Kinds of food.  Gluten and, where the database has no value, lactose and
// purines are decided by the kind.
enum class ART {
  GEMUESE, KOHL, PILZ, KARTOFFEL, OBST, TROCKENOBST, GETREIDE, GETREIDE_GF, FRUEHSTUECK,
  BROT, GEBAECK, NUDELN, HUELSEN, NUSS, MILCH, KAESE, EI, FLEISCH, INNEREIEN, GEFLUEGEL,
  WURST, FISCH, MEERESFRUECHTE, OEL, FETT, ZUCKER, SUESS, GEWUERZ, GEWUERZMISCHUNG, SALZ,
  SAUCE, HEFE, GETRAENK, ALKOHOL, BIER, SONSTIGES, ESSIG, BACKTRIEB
};
inline const char* const ARTNAME[] = {
    "GEMUESE", "KOHL", "PILZ", "KARTOFFEL", "OBST", "TROCKENOBST", "GETREIDE", "GETREIDE_GF",
    "FRUEHSTUECK", "BROT", "GEBAECK", "NUDELN", "HUELSEN", "NUSS", "MILCH", "KAESE", "EI",
    "FLEISCH", "INNEREIEN", "GEFLUEGEL", "WURST", "FISCH", "MEERESFRUECHTE", "OEL", "FETT",
    "ZUCKER", "SUESS", "GEWUERZ", "GEWUERZMISCHUNG", "SALZ", "SAUCE", "HEFE", "GETRAENK",
    "ALKOHOL", "BIER", "SONSTIGES", "ESSIG", "BACKTRIEB"};
constexpr int ARTZAHL = sizeof ARTNAME / sizeof ARTNAME[0];

// Properties that the nutrients do not show.
enum MERKMAL : unsigned {
  M_SAUER = 1u << 0,          // acid: citrus fruit, tomatoes, vinegar
  M_SCHARF = 1u << 1,         // hot spices, mustard, horseradish, radish
  M_BLAEHEND = 1u << 2,       // flatulent: onions, leek, garlic, green beans, peas
  M_KAFFEE = 1u << 3,         // coffee, black tea, cola (caffeine)
  M_KOHLENSAEURE = 1u << 4,   // carbonated drinks
  M_MINZE = 1u << 5,          // peppermint
  M_GLUTENFREI = 1u << 6,     // made without gluten, although of a gluten kind
  M_GLUTEN = 1u << 7,         // contains gluten although of a gluten-free kind
  M_PANIERT = 1u << 8,        // breaded (wheat crumbs)
  M_LAKTOSEFREI = 1u << 9,    // lactose-free product
  M_LAKTOSE_UNKLAR = 1u << 10,// may contain milk (processed product)
  M_PURIN = 1u << 11,         // purine-rich: certain fish, liver sausage, meat extract
  M_ALKOHOLZUSATZ = 1u << 12, // contains alcohol in small amounts (extracts)
  M_GEREIFT = 1u << 13,       // ripened cheese (hard, semi-hard, soft ripened)
  M_AUS_MILCH = 1u << 14,     // made from milk although of another kind (butter)
  M_FRITTIERT = 1u << 15,     // deep-fried or fried in fat (chips, French fries)
  M_GERAEUCHERT = 1u << 16,   // smoked
  M_UNVERTRAEGLICH = 1u << 17,// named itself on the intolerance list (sweet peppers, cucumber)
  M_ZUCKERZUSATZ = 1u << 18,  // sugar added in making it
};
inline const char* const MERKMALNAME[] = {
    "SAUER", "SCHARF", "BLAEHEND", "KAFFEE", "KOHLENSAEURE", "MINZE", "GLUTENFREI",
    "GLUTEN", "PANIERT", "LAKTOSEFREI", "LAKTOSE_UNKLAR", "PURIN", "ALKOHOLZUSATZ",
    "GEREIFT", "AUS_MILCH", "FRITTIERT", "GERAEUCHERT", "UNVERTRAEGLICH", "ZUCKERZUSATZ"};
constexpr int MERKMALZAHL = sizeof MERKMALNAME / sizeof MERKMALNAME[0];

// A value the product's own USDA food lacks, taken from the nearest USDA
// food (written "WERT@NDB" in the source).
struct ERSATZWERT {
  std::string SPALTE;   // name of the column
  std::string TEXT;     // the value as written
  std::string NDB;      // the USDA food it comes from
};

// One mark and where it comes from.
struct BEFUND {
  char MARKE = 'N';
  std::string REGEL;       // UTF-8, short
  std::string QUELLE;      // key of the source in the rules document
  std::string ANMERKUNG;   // missing or replaced values that decided the mark
};

// One product of the source.
struct ZUTAT_QUELLE {
  int ZEILE = 0;          // line of the source
  std::string NDB;
  std::string NAME_UTF8;
  std::string NAME;       // code page 437
  ART ART_ = ART::SONSTIGES;
  unsigned MERKMALE = 0;
  double KCAL = 0;
  std::optional<double> PROTEIN, FETT, GES_FS, CHOL, KOHLENHYDRATE, ZUCKER, BALLAST, LACTOSE,
      NATRIUM, ALKOHOL;
  std::vector<ERSATZWERT> ERSATZ;
  std::string MARKEN;     // eleven letters
  std::array<BEFUND, KRANKHEITEN> BEFUNDE;  // the marks with their rules
};

// ------------------------------------------------------------- the rules ----
// The rules document (doc/startdaten-regeln.txt) explains each threshold and
// its source; the numbers here and there are the same.  Every rule gives the
// mark together with its name and the key of its source, so that the review
// table can trace each mark.

namespace startdaten_regeln {

// Thresholds per 100 g (drinks: per 100 ml), named after their source.
// Traffic-light values (Food Standards Agency 2016): "high" above these.
constexpr double FETT_HOCH = 17.5, FETT_HOCH_GETRAENK = 8.75;
constexpr double GES_FS_HOCH = 5.0, GES_FS_HOCH_GETRAENK = 2.5;
constexpr double ZUCKER_HOCH = 22.5;
constexpr double ZUCKER_NIEDRIG = 5.0, FETT_NIEDRIG = 3.0;     // "low" up to these
constexpr double NATRIUM_HOCH = 600.0, NATRIUM_HOCH_GETRAENK = 300.0;  // 1.5 g / 0.75 g salt
// 5 g salt (the WHO's daily maximum) in 100 g.
constexpr double NATRIUM_SALZREICH = 2000.0;
// Sweet drinks: 5 g sugar per 100 ml (lower band of the UK soft drinks levy).
constexpr double ZUCKER_GETRAENK = 5.0;
// Energy density: DGE "energy-dense" above 225 kcal; "high" above 4 kcal/g
// and "very low" below 0.6 kcal/g in the classes after Rolls.
constexpr double KCAL_ENERGIEDICHT = 225.0, KCAL_SEHR_HOCH = 400.0, KCAL_SEHR_NIEDRIG = 60.0;
// Fibre claims (Regulation (EC) No 1924/2006): source 3 g, high 6 g.
constexpr double BALLAST_QUELLE = 3.0, BALLAST_HOCH = 6.0;
// Lactose: about 1 g in a portion is tolerated by nearly all (EFSA 2010).
constexpr double LAKTOSE_GRENZE = 1.0;
// Cholesterol: ESC/EAS at most 300 mg a day, here in 100 g.
constexpr double CHOL_HOCH = 300.0;
// Alcohol: more than 0.5 % (German labelling of "alkoholfrei").
constexpr double ALKOHOL_GRENZE = 0.5;
// Fish rich in omega-3 fatty acids: 5 g fat or more.
constexpr double FETTFISCH = 5.0;
// Low-fat milk products for gout.
constexpr double MILCH_FETTARM = 3.5;

inline double WERT(const std::optional<double>& w) { return w ? *w : 0.0; }
inline bool HAT(const ZUTAT_QUELLE& z, unsigned m) { return (z.MERKMALE & m) != 0; }
inline bool IST(const ZUTAT_QUELLE& z, std::initializer_list<ART> arten) {
  for (ART a : arten)
    if (z.ART_ == a) return true;
  return false;
}
// Drinks are judged as drinks whatever their kind.
inline bool GETRAENK(const ZUTAT_QUELLE& z) {
  return IST(z, {ART::GETRAENK, ART::BIER, ART::ALKOHOL});
}
inline bool ALKOHOLISCH(const ZUTAT_QUELLE& z) {
  return WERT(z.ALKOHOL) > ALKOHOL_GRENZE || HAT(z, M_ALKOHOLZUSATZ) || z.ART_ == ART::ALKOHOL;
}
// Used by the gram: true spices and herbs, salt, yeast and baking agents.
// The thresholds per 100 g for fat, saturated fat, cholesterol, sugar, fibre
// and energy do not apply to them.
inline bool GRAMMWEISE(const ZUTAT_QUELLE& z) {
  return IST(z, {ART::GEWUERZ, ART::GEWUERZMISCHUNG, ART::SALZ, ART::HEFE, ART::BACKTRIEB});
}
// Foods eaten by the portion get positive marks for fibre or low energy;
// sweets, sugar, sauces, fried or breaded food and what is used by the
// gram do not.
inline bool PORTIONSLEBENSMITTEL(const ZUTAT_QUELLE& z) {
  return !GRAMMWEISE(z) && !IST(z, {ART::SONSTIGES, ART::SUESS, ART::ZUCKER, ART::SAUCE, ART::ESSIG}) &&
         !HAT(z, M_FRITTIERT | M_PANIERT);
}
inline bool SUESSES_GETRAENK(const ZUTAT_QUELLE& z) {
  return GETRAENK(z) && WERT(z.ZUCKER) >= ZUCKER_GETRAENK;
}
// Spreading and cooking fats and plant oils: used in small amounts, counted
// by the portion rules of the recipes.
inline bool KOCHFETT(const ZUTAT_QUELLE& z) { return IST(z, {ART::OEL, ART::FETT}); }
inline bool MILCHPRODUKT(const ZUTAT_QUELLE& z) {
  return IST(z, {ART::MILCH, ART::KAESE}) || HAT(z, M_AUS_MILCH);
}
// Kinds of food that can contain milk although they are no milk product.
inline bool KANN_MILCH_ENTHALTEN(const ZUTAT_QUELLE& z) {
  return HAT(z, M_LAKTOSE_UNKLAR) || HAT(z, M_PANIERT) ||
         IST(z, {ART::WURST, ART::BROT, ART::GEBAECK, ART::SUESS, ART::SAUCE,
                 ART::GEWUERZMISCHUNG, ART::FRUEHSTUECK});
}
// The lactose rule, for the marks and the nutrient table alike: groups of
// food without milk (every kind but the milk products and the kinds that
// can contain milk) have lactose 0 where the database gives no value; for
// the others a missing value stays unknown.
inline bool OHNE_MILCH(const ZUTAT_QUELLE& z) { return !MILCHPRODUKT(z) && !KANN_MILCH_ENTHALTEN(z); }
inline std::optional<double> LAKTOSE_NACH_REGEL(const ZUTAT_QUELLE& z) {
  if (z.LACTOSE) return z.LACTOSE;
  if (OHNE_MILCH(z)) return 0.0;
  return std::nullopt;
}
// Plant foods and drinks without animal parts: their missing cholesterol
// value is 0.
inline bool PFLANZLICH(const ZUTAT_QUELLE& z) {
  return IST(z, {ART::GEMUESE, ART::KOHL, ART::PILZ, ART::KARTOFFEL, ART::OBST,
                 ART::TROCKENOBST, ART::GETREIDE, ART::GETREIDE_GF, ART::HUELSEN, ART::NUSS,
                 ART::OEL, ART::ZUCKER, ART::GEWUERZ, ART::ESSIG, ART::SALZ, ART::BACKTRIEB,
                 ART::HEFE, ART::GETRAENK, ART::ALKOHOL, ART::BIER});
}
inline double FETT_GRENZE(const ZUTAT_QUELLE& z) { return GETRAENK(z) ? FETT_HOCH_GETRAENK : FETT_HOCH; }
inline double GES_FS_GRENZE(const ZUTAT_QUELLE& z) {
  return GETRAENK(z) ? GES_FS_HOCH_GETRAENK : GES_FS_HOCH;
}
inline double NATRIUM_GRENZE(const ZUTAT_QUELLE& z) {
  return GETRAENK(z) ? NATRIUM_HOCH_GETRAENK : NATRIUM_HOCH;
}

inline BEFUND B_(char m, std::string regel, const char* quelle) { return {m, std::move(regel), quelle, {}}; }

// Gluten: 'J' contains it, 'U' may contain it, 'F' free of it.
inline char GLUTEN(const ZUTAT_QUELLE& z) {
  if (HAT(z, M_GLUTENFREI)) return 'F';
  if (HAT(z, M_GLUTEN) || HAT(z, M_PANIERT)) return 'J';
  if (IST(z, {ART::GETREIDE, ART::BROT, ART::GEBAECK, ART::NUDELN, ART::BIER})) return 'J';
  if (IST(z, {ART::WURST, ART::SUESS, ART::SAUCE, ART::GEWUERZMISCHUNG, ART::FRUEHSTUECK,
              ART::BACKTRIEB}))
    return 'U';
  return 'F';
}

inline BEFUND LACTASEMANGEL(const ZUTAT_QUELLE& z) {
  if (HAT(z, M_LAKTOSEFREI)) return B_('G', "laktosefrei (unter 0,1 g)", "EFSA-LAKTOSE");
  if (KANN_MILCH_ENTHALTEN(z)) return B_('W', "Art kann Milch enthalten", "GRUNDSATZ");
  if (HAT(z, M_GEREIFT)) return B_('G', "gereifter Käse, praktisch laktosefrei", "BZFE-LAKTOSE");
  if (MILCHPRODUKT(z)) {
    // A missing lactose value of a milk product is not 0.  Total sugar is an
    // upper bound of the lactose; a sugar value of 0 is not (fresh cheese
    // always holds lactose).
    if (z.LACTOSE) {
      if (*z.LACTOSE >= LAKTOSE_GRENZE) return B_('W', "Laktose 1 g oder mehr", "EFSA-LAKTOSE");
      return B_('N', "Laktose unter 1 g", "EFSA-LAKTOSE");
    }
    if (WERT(z.ZUCKER) > 0) {
      if (*z.ZUCKER >= LAKTOSE_GRENZE)
        return B_('W', "Zucker 1 g oder mehr als obere Grenze der Laktose", "EFSA-LAKTOSE");
      return B_('N', "Zucker unter 1 g als obere Grenze der Laktose", "EFSA-LAKTOSE");
    }
    return B_('W', "Milchprodukt ohne Laktosewert: vorsichtig", "GRUNDSATZ");
  }
  // Food groups without milk: a missing lactose value is 0.
  if (WERT(LAKTOSE_NACH_REGEL(z)) >= LAKTOSE_GRENZE) return B_('W', "Laktose 1 g oder mehr", "EFSA-LAKTOSE");
  return B_('N', z.LACTOSE ? "Laktose unter 1 g" : "Art ohne Milch: Laktose 0", "EFSA-LAKTOSE");
}

inline BEFUND ZOELIAKIE(const ZUTAT_QUELLE& z) {
  switch (GLUTEN(z)) {
    case 'J': return B_('V', "glutenhaltig (Art, paniert oder Merkmal GLUTEN)", "DZG");
    case 'U': return B_('W', "Art kann Gluten enthalten", "DZG");
    default: break;
  }
  if (z.ART_ == ART::GETREIDE_GF || HAT(z, M_GLUTENFREI))
    return B_('G', "glutenfreies Getreide oder Merkmal GLUTENFREI", "DZG");
  return B_('N', "glutenfreie Art", "DZG");
}

inline BEFUND REFLUX(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z) || z.ART_ == ART::BIER) return B_('W', "Alkohol oder Bier", "DGVS-REFLUX");
  if (HAT(z, M_SAUER | M_SCHARF | M_KAFFEE | M_KOHLENSAEURE | M_MINZE))
    return B_('W', "sauer, scharf, Kaffee, Kohlensäure oder Minze", "DGVS-REFLUX");
  if (HAT(z, M_FRITTIERT | M_PANIERT)) return B_('W', "frittiert oder paniert", "DGVS-REFLUX");
  if (KOCHFETT(z)) return B_('N', "Koch- und Streichfett: die Portionsregel zählt das Fett", "DGVS-REFLUX");
  if (WERT(z.FETT) > FETT_GRENZE(z)) return B_('W', "Fett hoch (Ampel)", "AMPEL");
  return B_('N', "kein Auslöser", "DGVS-REFLUX");
}

inline BEFUND OBSTIPATION(const ZUTAT_QUELLE& z) {
  if (!PORTIONSLEBENSMITTEL(z)) return B_('N', "nicht portionsweise gegessen", "GRUNDSATZ");
  if (WERT(z.BALLAST) >= BALLAST_HOCH) return B_('B', "Ballaststoffe 6 g oder mehr", "VO-1924");
  if (WERT(z.BALLAST) >= BALLAST_QUELLE) return B_('G', "Ballaststoffe 3 g oder mehr", "VO-1924");
  return B_('N', "Ballaststoffe unter 3 g", "VO-1924");
}

inline BEFUND LEBER_GALLE_MAGEN(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z)) return B_('V', "Alkohol", "DGVS-LEBER");
  if (IST(z, {ART::KOHL, ART::HUELSEN})) return B_('W', "Kohl oder Hülsenfrucht (Unverträglichkeitsliste)", "DGE-LV");
  if (HAT(z, M_BLAEHEND | M_SCHARF))
    return B_('W', "blähend oder scharf (Unverträglichkeitsliste)", "DGE-LV");
  if (HAT(z, M_FRITTIERT | M_PANIERT | M_GERAEUCHERT))
    return B_('W', "frittiert, paniert oder geräuchert (Unverträglichkeitsliste)", "DGE-LV");
  if (HAT(z, M_KOHLENSAEURE | M_KAFFEE))
    return B_('W', "Kohlensäure oder Kaffee (Unverträglichkeitsliste)", "DGE-LV");
  if (HAT(z, M_UNVERTRAEGLICH)) return B_('W', "auf der Unverträglichkeitsliste", "DGE-LV");
  if (z.ART_ == ART::GEBAECK) return B_('W', "süßes oder fettes Gebäck (Unverträglichkeitsliste)", "DGE-LV");
  if (KOCHFETT(z)) return B_('N', "Koch- und Streichfett in kleinen Mengen", "DGE-LV");
  if (WERT(z.FETT) > FETT_GRENZE(z)) return B_('W', "Fett hoch (Ampel): fette Speisen", "AMPEL");
  return B_('N', "nicht auf der Unverträglichkeitsliste", "DGE-LV");
}

inline BEFUND GICHT(const ZUTAT_QUELLE& z) {
  if (z.ART_ == ART::INNEREIEN) return B_('V', "Innereien: sehr purinreich", "PURIN");
  if (HAT(z, M_PURIN)) return B_('W', "purinreich (Fisch, Leberwurst, Brühe, Extrakt)", "PURIN");
  if (IST(z, {ART::MEERESFRUECHTE, ART::HUELSEN})) return B_('W', "purinreiche Art", "PURIN");
  if (z.ART_ == ART::BIER || ALKOHOLISCH(z)) return B_('W', "Bier oder Alkohol", "DGRH-GICHT");
  if (SUESSES_GETRAENK(z)) return B_('W', "zuckerhaltiges Getränk (Fructose)", "DGRH-GICHT");
  if (z.ART_ == ART::MILCH && WERT(z.FETT) <= MILCH_FETTARM && !HAT(z, M_ZUCKERZUSATZ))
    return B_('G', "fettarmes Milchprodukt", "DGRH-GICHT");
  return B_('N', "nicht purinreich", "PURIN");
}

inline BEFUND DIABETES(const ZUTAT_QUELLE& z) {
  if (SUESSES_GETRAENK(z)) return B_('W', "zuckerhaltiges Getränk (5 g oder mehr)", "DDG");
  if (WERT(z.ZUCKER) > ZUCKER_HOCH) return B_('W', "Zucker hoch (Ampel)", "AMPEL");
  if (HAT(z, M_ZUCKERZUSATZ) && WERT(z.ZUCKER) > ZUCKER_NIEDRIG)
    return B_('W', "zugesetzter Zucker, mehr als niedrig (Ampel)", "DDG");
  if (PORTIONSLEBENSMITTEL(z) && WERT(z.BALLAST) >= BALLAST_HOCH && WERT(z.ZUCKER) <= ZUCKER_NIEDRIG)
    return B_('G', "Ballaststoffe 6 g oder mehr, Zucker niedrig", "DDG");
  return B_('N', "Zucker nicht hoch", "AMPEL");
}

inline BEFUND HYPERTONIE(const ZUTAT_QUELLE& z) {
  if (WERT(z.NATRIUM) >= NATRIUM_SALZREICH) return B_('V', "Natrium 2000 mg oder mehr (5 g Salz)", "WHO-SALZ");
  if (WERT(z.NATRIUM) > NATRIUM_GRENZE(z)) return B_('W', "Salz hoch (Ampel)", "AMPEL");
  if (ALKOHOLISCH(z)) return B_('W', "Alkohol", "ESC-HYPERTONIE");
  return B_('N', "Salz nicht hoch", "AMPEL");
}

inline BEFUND HYPERTRIGLYCERINAEMIE(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z)) return B_('V', "Alkohol", "ESC-LIPIDE");
  if (SUESSES_GETRAENK(z)) return B_('W', "zuckerhaltiges Getränk (5 g oder mehr)", "ESC-LIPIDE");
  if (WERT(z.ZUCKER) > ZUCKER_HOCH) return B_('W', "Zucker hoch (Ampel)", "AMPEL");
  if (HAT(z, M_ZUCKERZUSATZ) && WERT(z.ZUCKER) > ZUCKER_NIEDRIG)
    return B_('W', "zugesetzter Zucker, mehr als niedrig (Ampel)", "ESC-LIPIDE");
  if (z.ART_ == ART::FISCH && !HAT(z, M_PANIERT) && WERT(z.FETT) >= FETTFISCH)
    return B_('G', "Fisch mit 5 g Fett oder mehr (Omega-3)", "ESC-LIPIDE");
  return B_('N', "kein Zucker, kein Alkohol", "ESC-LIPIDE");
}

inline BEFUND HYPERCHOLESTERINAEMIE(const ZUTAT_QUELLE& z) {
  if (z.ART_ == ART::INNEREIEN) return B_('W', "Innereien", "ESC-LIPIDE");
  // Fat-rich plant foods (oils, nuts, seeds): the share of saturated fat in
  // the fat decides.
  if (IST(z, {ART::OEL, ART::NUSS, ART::HUELSEN}) && WERT(z.FETT) > FETT_HOCH) {
    if (WERT(z.GES_FS) >= WERT(z.FETT) / 3.0)
      return B_('W', "fettreich pflanzlich, gesättigte FS ein Drittel des Fetts oder mehr", "DGE-FETT");
    if (WERT(z.GES_FS) < WERT(z.FETT) / 5.0)
      return B_('G', "fettreich pflanzlich, gesättigte FS unter einem Fünftel des Fetts", "DGE-FETT");
    return B_('N', "fettreich pflanzlich, gesättigte FS ein Fünftel bis ein Drittel", "DGE-FETT");
  }
  if (WERT(z.GES_FS) > GES_FS_GRENZE(z)) return B_('W', "gesättigte Fettsäuren hoch (Ampel)", "AMPEL");
  if (WERT(z.CHOL) >= CHOL_HOCH) return B_('W', "Cholesterin 300 mg oder mehr", "ESC-LIPIDE");
  return B_('N', "gesättigte FS und Cholesterin nicht hoch", "AMPEL");
}

inline BEFUND UEBERGEWICHT(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z)) return B_('W', "Alkohol", "DAG-ADIPOSITAS");
  if (SUESSES_GETRAENK(z)) return B_('W', "zuckerhaltiges Getränk (5 g oder mehr)", "DAG-ADIPOSITAS");
  if (z.ART_ == ART::OEL) return B_('N', "Pflanzenöl sparsam: die Portionsregel zählt das Fett", "DGE-FETT");
  if (z.KCAL > KCAL_SEHR_HOCH) return B_('W', "Energiedichte hoch (über 4 kcal/g)", "ENERGIEDICHTE");
  if (z.KCAL > KCAL_ENERGIEDICHT && (WERT(z.FETT) > FETT_HOCH || WERT(z.ZUCKER) > ZUCKER_HOCH))
    return B_('W', "energiedicht (über 225 kcal) mit viel Fett oder Zucker", "ENERGIEDICHTE");
  if (PORTIONSLEBENSMITTEL(z) && !GETRAENK(z) && z.KCAL < KCAL_SEHR_NIEDRIG &&
      WERT(z.FETT) <= FETT_NIEDRIG)
    return B_('G', "Energiedichte sehr niedrig, Fett niedrig", "ENERGIEDICHTE");
  return B_('N', "Energiedichte mittel", "ENERGIEDICHTE");
}

using REGELFUNKTION = BEFUND (*)(const ZUTAT_QUELLE&);
inline constexpr REGELFUNKTION REGELN[KRANKHEITEN] = {
    LACTASEMANGEL, ZOELIAKIE, REFLUX, OBSTIPATION, LEBER_GALLE_MAGEN, GICHT, DIABETES,
    HYPERTONIE, HYPERTRIGLYCERINAEMIE, HYPERCHOLESTERINAEMIE, UEBERGEWICHT};

// How cautious a mark is: the more cautious of two is the one to keep.
inline int VORSICHT(char m) {
  constexpr unsigned char FOLGE[] = {EIGNUNG_BESONDERS, EIGNUNG_GEEIGNET, EIGNUNG_NEUTRAL, EIGNUNG_WENIGER,
                                     EIGNUNG_UNGEEIGNET};
  const unsigned char marke = MARKE_AUS_BUCHSTABE(m);
  for (int i = 0; i < 5; ++i)
    if (FOLGE[i] == marke) return i;
  return -1;
}

// The values whose absence the rules treat generally (lactose is decided by
// the lactose rule itself), with the largest value they can have.
struct LUECKE {
  std::optional<double> ZUTAT_QUELLE::*WERT;
  const char* NAME;
};
inline constexpr LUECKE LUECKEN[] = {
    {&ZUTAT_QUELLE::FETT, "Fett"},         {&ZUTAT_QUELLE::GES_FS, "gesättigte Fettsäuren"},
    {&ZUTAT_QUELLE::CHOL, "Cholesterin"},  {&ZUTAT_QUELLE::ZUCKER, "Zucker"},
    {&ZUTAT_QUELLE::BALLAST, "Ballaststoffe"}, {&ZUTAT_QUELLE::NATRIUM, "Natrium"},
    {&ZUTAT_QUELLE::ALKOHOL, "Alkohol"}};

// The largest value a missing one can have: no part is more than its
// whole (saturated fat in the fat, sugar and fibre in the carbohydrate).
inline double OBERGRENZE(const ZUTAT_QUELLE& z, std::optional<double> ZUTAT_QUELLE::*w) {
  if (w == &ZUTAT_QUELLE::GES_FS) return z.FETT ? *z.FETT : 100.0;
  if (w == &ZUTAT_QUELLE::ZUCKER || w == &ZUTAT_QUELLE::BALLAST)
    return z.KOHLENHYDRATE ? *z.KOHLENHYDRATE : 100.0;
  if (w == &ZUTAT_QUELLE::CHOL) return 3000.0;
  if (w == &ZUTAT_QUELLE::NATRIUM) return 40000.0;
  return 100.0;
}

}  // namespace startdaten_regeln

// The eleven marks the rules give a product, each with its rule and source.
// Before the rules: what is used by the gram has no thresholds for fat,
// saturated fat, cholesterol, sugar, fibre and energy; plant foods have no
// cholesterol; alcohol is 0 except in drinks and products with added
// alcohol.  A value still missing that matters gives the cautious mark: the
// rule is applied with the value at 0 and at its largest possible value, and
// the more cautious mark is kept.
inline std::array<BEFUND, KRANKHEITEN> MARKEN_BEFUNDE(const ZUTAT_QUELLE& produkt) {
  using namespace startdaten_regeln;
  ZUTAT_QUELLE z = produkt;
  if (GRAMMWEISE(z)) {
    z.FETT = z.GES_FS = z.CHOL = z.ZUCKER = z.BALLAST = 0.0;
    z.KCAL = 0;
  }
  if (!z.CHOL && PFLANZLICH(z)) z.CHOL = 0.0;
  if (!z.ALKOHOL && !GETRAENK(z) && !HAT(z, M_ALKOHOLZUSATZ)) z.ALKOHOL = 0.0;
  ZUTAT_QUELLE null = z;
  for (const LUECKE& l : LUECKEN)
    if (!(null.*l.WERT)) null.*l.WERT = 0.0;
  std::array<BEFUND, KRANKHEITEN> erg;
  for (int k = 0; k < KRANKHEITEN; ++k) {
    erg[k] = REGELN[k](null);
    for (const LUECKE& l : LUECKEN) {
      if (z.*l.WERT) continue;
      ZUTAT_QUELLE hoch = null;
      hoch.*l.WERT = OBERGRENZE(z, l.WERT);
      BEFUND b = REGELN[k](hoch);
      if (VORSICHT(b.MARKE) > VORSICHT(erg[k].MARKE)) {
        b.ANMERKUNG = std::string(l.NAME) + " fehlt: vorsichtige Marke";
        erg[k] = b;
      }
    }
  }
  return erg;
}

// The marks with the replaced values noted where a replacement decides the
// mark (without it the mark would differ).
inline std::array<BEFUND, KRANKHEITEN> MARKEN_BEFUNDE_MIT_ERSATZ(const ZUTAT_QUELLE& produkt) {
  std::array<BEFUND, KRANKHEITEN> erg = MARKEN_BEFUNDE(produkt);
  for (const ERSATZWERT& e : produkt.ERSATZ) {
    ZUTAT_QUELLE ohne = produkt;
    for (const auto& l : startdaten_regeln::LUECKEN)
      if (e.SPALTE == l.NAME) ohne.*l.WERT = std::nullopt;
    if (e.SPALTE == std::string("Lactose")) ohne.LACTOSE = std::nullopt;
    const auto anders = MARKEN_BEFUNDE(ohne);
    for (int k = 0; k < KRANKHEITEN; ++k)
      if (anders[k].MARKE != erg[k].MARKE)
        erg[k].ANMERKUNG += std::string(erg[k].ANMERKUNG.empty() ? "" : "; ") + e.SPALTE + " " +
                            e.TEXT + " aus NDB " + e.NDB + " (nächstes USDA-Lebensmittel)";
  }
  return erg;
}

// The eleven marks the rules give a product, as letters.
inline std::string MARKEN_NACH_REGELN(const ZUTAT_QUELLE& produkt) {
  std::string m;
  for (const BEFUND& b : MARKEN_BEFUNDE(produkt)) m += b.MARKE;
  return m;
}

// ------------------------------------------------------------ the reader ----

struct AUSNAHME {
  int ZEILE = 0;
  std::string NAME;   // code page 437
  int KRANKHEIT = 0;  // 1..11
  char MARKE = 'N';
  std::string BEGRUENDUNG;  // UTF-8
  bool GEBRAUCHT = false;
};

struct STARTDATEN {
  bool OK = false;
  std::string FEHLER;           // UTF-8, names the source and its line
  std::vector<ZUTAT_QUELLE> ZUTATEN;
  std::vector<REZEPTTEXT> REZEPTE;
  std::string ZUTATEN_LST;      // the product file's bytes
  std::string ZUTATEN_NWT;      // the nutrient table beside it (NAEHRWERTE.h)
  std::string REZEPTE_LST;      // the recipe file's bytes
  int JE_KRANKHEIT[KRANKHEITEN] = {};  // recipes each condition's filter shows
  std::string PRUEFTABELLE;     // every mark with its rule and source (UTF-8)
  std::vector<int> REZEPTZEILE; // source line of each recipe's "=== NAME"
};

namespace startdaten_detail {

inline std::vector<std::string_view> FELDER(std::string_view zeile, char trenner = '\t') {
  std::vector<std::string_view> f;
  std::size_t anf = 0;
  for (;;) {
    std::size_t e = zeile.find(trenner, anf);
    if (e == std::string_view::npos) {
      f.push_back(zeile.substr(anf));
      return f;
    }
    f.push_back(zeile.substr(anf, e - anf));
    anf = e + 1;
  }
}

inline std::string ORT(std::string_view datei, int zeile) {
  return std::string(datei) + ", Zeile " + std::to_string(zeile) + ": ";
}

// Code page 437 form of a UTF-8 text with printable characters only; false
// when a character has none.
inline bool CP437_TEXT(std::string_view utf8, std::string& aus) {
  bool vollstaendig = true;
  aus = CP437_AUS_UTF8(utf8, &vollstaendig);
  if (!vollstaendig) return false;
  for (unsigned char c : aus)
    if (c < 32 || c == 127 || c == 255) return false;
  return true;
}

inline bool GROSS_GESCHRIEBEN(std::string_view cp) {
  for (char c : cp)
    if (UPPER(c) != c) return false;
  return true;
}

// A name the entry forms would store: 1..40 characters, code page 437,
// upper case as UPPER writes it, sorting below the filler.
inline std::string NAME_PRUEFEN(std::string_view utf8, std::string& cp) {
  if (utf8.empty()) return "Name fehlt";
  if (!CP437_TEXT(utf8, cp)) return "Name \"" + std::string(utf8) + "\" hat keine Codepage-437-Form";
  if (cp.size() > 40)
    return "Name \"" + std::string(utf8) + "\" ist " + std::to_string(cp.size()) +
           " Zeichen lang (höchstens 40)";
  if (!GROSS_GESCHRIEBEN(cp)) return "Name \"" + std::string(utf8) + "\" ist nicht groß geschrieben";
  if (!UNTER_LEER(cp)) return "Name \"" + std::string(utf8) + "\" sortiert hinter den Füller";
  return {};
}

inline bool ZAHL_LESEN(std::string_view s, double& wert) {
  if (s.empty()) return false;
  std::size_t i = 0;
  bool ziffer = false, punkt = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') ziffer = true;
    else if (s[i] == '.' && !punkt) punkt = true;
    else return false;
  }
  if (!ziffer) return false;
  wert = std::stod(std::string(s));
  return true;
}

inline bool GANZZAHL_LESEN(std::string_view s, long& wert) {
  if (s.empty() || s.size() > 9) return false;
  wert = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    wert = wert * 10 + (c - '0');
  }
  return true;
}

// A line of a table source that carries nothing: blank, or a comment.
inline bool UEBERGEHEN(std::string_view zeile) { return GETRIMMT(zeile).empty() || zeile.front() == '#'; }

// A mark letter of a source (B, G, W, V, N in either case, as the entry
// form takes it) as the letter the record file's mark gives; 0 for any
// other character.
inline char MARKE_DER_QUELLE(char c) {
  const unsigned char marke = MARKE_AUS_BUCHSTABE(c);
  return marke == 0 ? 0 : MARKE_BUCHSTABE(marke);
}

// The exceptions, and the file they come from for the messages.
struct AUSNAHMELISTE {
  std::vector<AUSNAHME> EINTRAEGE;
  std::string_view DATEI;
};

// One line of the exception source: the fault, or "" with a filled in.
inline std::string AUSNAHME_LESEN(const QZEILE& z, AUSNAHME& a) {
  const auto f = FELDER(z.TEXT);
  if (f.size() != 4)
    return "4 Spalten erwartet (Name, Krankheit, Marke, Begründung), " + std::to_string(f.size()) +
           " gefunden";
  a.ZEILE = z.NR;
  if (std::string fehler = NAME_PRUEFEN(f[0], a.NAME); !fehler.empty()) return fehler;
  long k = 0;
  if (!GANZZAHL_LESEN(f[1], k) || k < 1 || k > KRANKHEITEN)
    return "Krankheit \"" + std::string(f[1]) + "\" ist keine Zahl von 1 bis 11";
  a.KRANKHEIT = static_cast<int>(k);
  a.MARKE = f[2].size() == 1 ? MARKE_DER_QUELLE(f[2][0]) : 0;
  if (a.MARKE == 0) return "Marke \"" + std::string(f[2]) + "\" ist keine von B, G, W, V, N";
  a.BEGRUENDUNG = std::string(GETRIMMT(f[3]));
  if (a.BEGRUENDUNG.empty()) return "die Begründung fehlt";
  return {};
}

// The exception source: the first fault with its place, or "".
inline std::string AUSNAHMEN_LESEN(std::string_view quelle, AUSNAHMELISTE& ausnahmen) {
  for (const QZEILE& z : QUELLZEILEN(quelle)) {
    if (UEBERGEHEN(z.TEXT)) continue;
    AUSNAHME a;
    if (std::string fehler = AUSNAHME_LESEN(z, a); !fehler.empty()) return ORT(ausnahmen.DATEI, z.NR) + fehler;
    ausnahmen.EINTRAEGE.push_back(std::move(a));
  }
  return {};
}

// NDB number, name (after the product before it), kind, properties and kcal
// of a product line (its 16 fields): the fault with its place, or "".
inline std::string ZUTAT_KOPF_LESEN(const std::vector<std::string_view>& f, std::string_view vorher,
                                    const std::string& ort, ZUTAT_QUELLE& p) {
  p.NDB = std::string(f[0]);
  if (p.NDB.size() != 5 || p.NDB.find_first_not_of("0123456789") != std::string::npos)
    return ort + "NDB-Nummer \"" + p.NDB + "\" hat nicht 5 Ziffern";
  p.NAME_UTF8 = std::string(f[1]);
  if (std::string fehler = NAME_PRUEFEN(f[1], p.NAME); !fehler.empty()) return ort + fehler;
  if (!vorher.empty() && !NAME_KLEINER(vorher, p.NAME))
    return ort + (vorher == p.NAME ? "Name \"" + p.NAME_UTF8 + "\" kommt doppelt vor"
                                   : "Name \"" + p.NAME_UTF8 + "\" steht nicht in der Sortierfolge (nach \"" +
                                         UTF8_AUS_CP437(vorher) + "\")");
  int art = -1;
  for (int i = 0; i < ARTZAHL; ++i)
    if (f[2] == ARTNAME[i]) art = i;
  if (art < 0) return ort + "unbekannte Art \"" + std::string(f[2]) + "\"";
  p.ART_ = static_cast<ART>(art);
  if (f[3] != "-") {
    for (std::string_view m : FELDER(f[3], ',')) {
      int bit = -1;
      for (int i = 0; i < MERKMALZAHL; ++i)
        if (m == MERKMALNAME[i]) bit = i;
      if (bit < 0) return ort + "unbekanntes Merkmal \"" + std::string(m) + "\"";
      p.MERKMALE |= 1u << bit;
    }
  }
  if (!ZAHL_LESEN(f[4], p.KCAL) || std::lround(p.KCAL) > 999)
    return ort + "kcal \"" + std::string(f[4]) + "\" liegt nicht zwischen 0 und 999";
  return {};
}

// The ten nutrient fields of a product line (fields 6 to 15): "-" for no
// value, "WERT@NDB" for a value of the nearest USDA food.
inline std::string NAEHRSTOFFE_LESEN(const std::vector<std::string_view>& f, const std::string& ort,
                                     ZUTAT_QUELLE& p) {
  static const char* const SPALTE[] = {"Protein", "Fett", "gesättigte Fettsäuren", "Cholesterin",
                                       "Kohlenhydrate", "Zucker", "Ballaststoffe", "Lactose",
                                       "Natrium", "Alkohol"};
  std::optional<double>* werte[] = {&p.PROTEIN, &p.FETT,    &p.GES_FS,  &p.CHOL,    &p.KOHLENHYDRATE,
                                    &p.ZUCKER,  &p.BALLAST, &p.LACTOSE, &p.NATRIUM, &p.ALKOHOL};
  for (int i = 0; i < 10; ++i) {
    std::string_view w = f[5 + i];
    if (w == "-") continue;
    std::string_view ndb;
    if (std::size_t at = w.find('@'); at != std::string_view::npos) {
      ndb = w.substr(at + 1);
      w = w.substr(0, at);
      if (ndb.size() != 5 || ndb.find_first_not_of("0123456789") != std::string_view::npos)
        return ort + SPALTE[i] + ": NDB-Nummer \"" + std::string(ndb) + "\" hinter \"@\" hat nicht 5 Ziffern";
    }
    double d = 0;
    if (!ZAHL_LESEN(w, d)) return ort + SPALTE[i] + " \"" + std::string(w) + "\" ist keine Zahl und nicht \"-\"";
    *werte[i] = d;
    if (!ndb.empty()) p.ERSATZ.push_back({SPALTE[i], std::string(w), std::string(ndb)});
  }
  return {};
}

// The marks of a product with their rules (p.BEFUNDE), an exception in
// place of the rule where one names the product.  regel: the letters the
// rules give, soll: those the source must have.  The fault is an exception
// that gives the rule's own mark.
inline std::string MARKEN_BESTIMMEN(ZUTAT_QUELLE& p, AUSNAHMELISTE& ausnahmen, std::string& regel,
                                    std::string& soll) {
  p.BEFUNDE = MARKEN_BEFUNDE_MIT_ERSATZ(p);
  regel.clear();
  for (const BEFUND& b : p.BEFUNDE) regel += b.MARKE;
  soll = regel;
  for (AUSNAHME& a : ausnahmen.EINTRAEGE) {
    if (a.NAME != p.NAME) continue;
    const int k = a.KRANKHEIT - 1;
    soll[k] = a.MARKE;
    BEFUND& b = p.BEFUNDE[k];
    b = {a.MARKE, "Ausnahme: " + a.BEGRUENDUNG, "AUSNAHME",
         "Regel gäbe " + std::string(1, regel[k]) + " (" + b.REGEL + ")"};
    a.GEBRAUCHT = true;
    if (regel[k] == a.MARKE)
      return ORT(ausnahmen.DATEI, a.ZEILE) + "die Ausnahme für \"" + p.NAME_UTF8 +
             "\" gibt dieselbe Marke wie die Regel";
  }
  return {};
}

// The mark column of a product line: eleven mark letters, each the one
// that soll holds.  Fills p.MARKEN.
inline std::string MARKENSPALTE_PRUEFEN(std::string_view spalte, const std::string& regel,
                                        const std::string& soll, const std::string& ort, ZUTAT_QUELLE& p) {
  const std::string erwartet =
      ort + "Marken \"" + std::string(spalte) + "\": 11 Buchstaben aus B, G, W, V, N erwartet";
  if (spalte.size() != KRANKHEITEN) return erwartet;
  p.MARKEN.clear();
  for (char c : spalte) {
    const char m = MARKE_DER_QUELLE(c);
    if (m == 0) return erwartet;
    p.MARKEN += m;
  }
  for (int k = 0; k < KRANKHEITEN; ++k)
    if (p.MARKEN[k] != soll[k])
      return ort + "Marke " + p.MARKEN[k] + " für " + KRANKHEIT(k) + " bei \"" + p.NAME_UTF8 +
             "\" weicht von der Regel (" + regel[k] + ") ab und ist keine eingetragene Ausnahme";
  return {};
}

// One product line after the product named vorher: the fault, or "" with
// p filled in.  marken_setzen: the mark column is not checked but set.
inline std::string ZUTAT_LESEN(const QZEILE& z, std::string_view datei, std::string_view vorher,
                               AUSNAHMELISTE& ausnahmen, bool marken_setzen, ZUTAT_QUELLE& p) {
  const std::string ort = ORT(datei, z.NR);
  const auto f = FELDER(z.TEXT);
  if (f.size() != 16) return ort + "16 Spalten erwartet, " + std::to_string(f.size()) + " gefunden";
  p.ZEILE = z.NR;
  if (std::string fehler = ZUTAT_KOPF_LESEN(f, vorher, ort, p); !fehler.empty()) return fehler;
  if (std::string fehler = NAEHRSTOFFE_LESEN(f, ort, p); !fehler.empty()) return fehler;
  std::string regel, soll;
  if (std::string fehler = MARKEN_BESTIMMEN(p, ausnahmen, regel, soll); !fehler.empty()) return fehler;
  if (!marken_setzen) return MARKENSPALTE_PRUEFEN(f[15], regel, soll, ort, p);
  p.MARKEN = soll;
  return {};
}

}  // namespace startdaten_detail

// Reads the product and exception sources and checks them; fills
// erg.ZUTATEN.  When marken_setzen is true, the MARKEN column is not
// checked but set from the rules and the exceptions.
inline bool ZUTATEN_LESEN(std::string_view quelle, std::string_view ausnahmen_quelle,
                          STARTDATEN& erg, bool marken_setzen = false,
                          std::string_view datei = "zutaten.tsv",
                          std::string_view ausnahmen_datei = "ausnahmen.tsv") {
  using namespace startdaten_detail;
  // Exceptions first: the products are checked against them.
  AUSNAHMELISTE ausnahmen{{}, ausnahmen_datei};
  erg.FEHLER = AUSNAHMEN_LESEN(ausnahmen_quelle, ausnahmen);
  if (!erg.FEHLER.empty()) return false;
  std::string vorher;
  for (const QZEILE& z : QUELLZEILEN(quelle)) {
    if (UEBERGEHEN(z.TEXT)) continue;
    ZUTAT_QUELLE p;
    erg.FEHLER = ZUTAT_LESEN(z, datei, vorher, ausnahmen, marken_setzen, p);
    if (!erg.FEHLER.empty()) return false;
    vorher = p.NAME;
    erg.ZUTATEN.push_back(std::move(p));
    if (static_cast<int>(erg.ZUTATEN.size()) > STARTZUTATEN_HOECHSTENS) {
      erg.FEHLER = ORT(datei, z.NR) + "mehr als " + std::to_string(STARTZUTATEN_HOECHSTENS) + " Zutaten";
      return false;
    }
  }
  for (const AUSNAHME& a : ausnahmen.EINTRAEGE)
    if (!a.GEBRAUCHT) {
      erg.FEHLER = ORT(ausnahmen_datei, a.ZEILE) + "die Ausnahme nennt keine Zutat der Tabelle";
      return false;
    }
  return true;
}

// The review table: one line per product and condition with the mark, the
// rule or exception that gives it, the key of its source in the rules
// document and the missing or replaced values that decided it.
inline std::string PRUEFTABELLE_SCHREIBEN(const std::vector<ZUTAT_QUELLE>& zutaten) {
  std::string t =
      "# Prüftabelle der Startmarken: jede Marke der Zutatentabelle mit ihrer Regel.\n"
      "# Gebaut von startdaten_bauen aus daten/zutaten.tsv und daten/ausnahmen.tsv;\n"
      "# die Quellen stehen in doc/startdaten-regeln.txt, Abschnitt 7.\n"
      "# ZUTAT\tNDB\tKRANKHEIT\tMARKE\tREGEL\tQUELLE\tANMERKUNG\n";
  for (const ZUTAT_QUELLE& p : zutaten)
    for (int k = 0; k < KRANKHEITEN; ++k) {
      const BEFUND& b = p.BEFUNDE[k];
      t += p.NAME_UTF8 + "\t" + p.NDB + "\t" + KRANKHEIT(k) + "\t" + b.MARKE + "\t" +
           b.REGEL + "\t" + b.QUELLE + "\t" + (b.ANMERKUNG.empty() ? "-" : b.ANMERKUNG) + "\n";
    }
  return t;
}

// One product record as the entry form stores it.
inline TYPE_TABELLE ZUTATENSATZ(const ZUTAT_QUELLE& p) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  const long kcal = std::lround(p.KCAL);
  STRING_NULLGEFUELLT(t.TEXT, p.NAME);
  STRING_NULLGEFUELLT(t.KCAL, std::to_string(kcal));
  STRING_NULLGEFUELLT(t.KJOULE, RECHTSBUENDIG(std::to_string(KJOULE_AUS_KCAL(kcal)), 4));
  for (int k = 0; k < KRANKHEITEN; ++k) t.TEIL[k] = MARKE_AUS_BUCHSTABE(p.MARKEN[k]);
  return t;
}

namespace startdaten_detail {

// Where the recipe reader stands: outside a recipe, in its head (before
// "Personen:"), in its ingredients or in its preparation text.
enum class REZEPTTEIL { DRAUSSEN, KOPF, ZUTATEN, TEXT };

// The recipe being read.
struct REZEPTSTAND {
  REZEPTTEIL TEIL = REZEPTTEIL::DRAUSSEN;
  REZEPTTEXT R;
  int ANZAHL_ZUTATEN = 0, ANZAHL_TEXTZEILEN = 0, ANZAHL_LEERZEILEN = 0;
  int KOPFZEILE = 0;  // source line of its "=== NAME"
  bool PERSONEN = false;
  int ZUTATENZEILE[ZUTATENZEILEN] = {};  // source line of each ingredient
  std::vector<std::string> NAMEN;        // the names of the recipes so far
};

// The recipe read so far, finished and checked against the products, goes
// into erg.REZEPTE.  nr: the line that ends it.
inline std::string REZEPT_ABSCHLIESSEN(REZEPTSTAND& s, int nr, std::string_view datei,
                                       const std::vector<TYPE_TABELLE>& produkte, STARTDATEN& erg) {
  if (s.TEIL == REZEPTTEIL::DRAUSSEN) return {};
  const std::string ort = ORT(datei, s.KOPFZEILE);
  if (!s.PERSONEN) return ort + "die Zeile \"Personen: N\" fehlt";
  if (s.TEIL != REZEPTTEIL::TEXT) return ORT(datei, nr) + "die Zeile \"---\" vor der Zubereitung fehlt";
  if (s.ANZAHL_ZUTATEN == 0) return ort + "das Rezept hat keine Zutaten";
  if (int zeile = REZEPT_BEWERTEN(s.R, produkte.data(), static_cast<int>(produkte.size())); zeile != 0)
    return ORT(datei, s.ZUTATENZEILE[zeile - 1]) + "Zutat \"" + UTF8_AUS_CP437(s.R.ZUTATEN[zeile - 1].TEXT.S()) +
           "\" steht nicht in der Zutatentabelle";
  s.R.LISTE.POSITION = static_cast<uint16_t>(erg.REZEPTE.size());
  erg.REZEPTE.push_back(s.R);
  erg.REZEPTZEILE.push_back(s.KOPFZEILE);
  if (static_cast<int>(erg.REZEPTE.size()) > STARTREZEPTE_HOECHSTENS)
    return ort + "mehr als " + std::to_string(STARTREZEPTE_HOECHSTENS) + " Rezepte";
  return {};
}

// "=== NAME": a new recipe begins.
inline std::string REZEPT_BEGINNEN(REZEPTSTAND& s, std::string_view t, int nr, const std::string& ort) {
  std::string name;
  const std::string_view n = GETRIMMT(t.substr(3));
  if (std::string fehler = NAME_PRUEFEN(n, name); !fehler.empty()) return ort + "Rezept: " + fehler;
  for (const std::string& alt : s.NAMEN)
    if (alt == name) return ort + "Rezept \"" + std::string(n) + "\" kommt doppelt vor";
  s.NAMEN.push_back(name);
  REZEPT_LEEREN(s.R);
  STRING_NULLGEFUELLT(s.R.LISTE.NAME, name);
  s.TEIL = REZEPTTEIL::KOPF;
  s.ANZAHL_ZUTATEN = s.ANZAHL_TEXTZEILEN = s.ANZAHL_LEERZEILEN = 0;
  s.PERSONEN = false;
  s.KOPFZEILE = nr;
  return {};
}

// A line of the preparation text.  Empty lines count only between lines of
// text; blanks at the end of a line do not count.
inline std::string ZUBEREITUNG_LESEN(REZEPTSTAND& s, std::string_view t, const std::string& ort) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) {
    if (s.ANZAHL_TEXTZEILEN > 0) ++s.ANZAHL_LEERZEILEN;
    return {};
  }
  s.ANZAHL_TEXTZEILEN += s.ANZAHL_LEERZEILEN;
  s.ANZAHL_LEERZEILEN = 0;
  if (s.ANZAHL_TEXTZEILEN >= TEXTZEILEN) return ort + "mehr als " + std::to_string(TEXTZEILEN) + " Zeilen Zubereitung";
  std::string cp;
  if (!CP437_TEXT(t, cp)) return ort + "Text hat ein Zeichen ohne Codepage-437-Form";
  if (static_cast<int>(cp.size()) > TEXTBREITE - 1)
    return ort + "Textzeile ist " + std::to_string(cp.size()) + " Zeichen lang (höchstens " +
           std::to_string(TEXTBREITE - 1) + ")";
  std::memcpy(s.R.ZUBEREITUNG[s.ANZAHL_TEXTZEILEN], cp.data(), cp.size());
  ++s.ANZAHL_TEXTZEILEN;
  return {};
}

// "Personen: N", once, right after the recipe's name.
inline std::string PERSONEN_LESEN(REZEPTSTAND& s, std::string_view t, const std::string& ort) {
  long n = 0;
  if (s.PERSONEN || s.TEIL != REZEPTTEIL::KOPF || !GANZZAHL_LESEN(GETRIMMT(t.substr(9)), n) || n < 1 ||
      n > 32767)
    return ort + "\"Personen:\" braucht eine Zahl von 1 bis 32767, einmal je Rezept";
  s.R.LISTE.PERSOHNEN = static_cast<int16_t>(n);
  s.PERSONEN = true;
  s.TEIL = REZEPTTEIL::ZUTATEN;
  return {};
}

// An ingredient line: grams, blank, product name.
inline std::string ZUTATENZEILE_LESEN(REZEPTSTAND& s, std::string_view t, int nr, const std::string& ort) {
  const std::string_view zeile = GETRIMMT(t);
  const std::size_t blank = zeile.find(' ');
  long gramm = 0;
  if (blank == std::string_view::npos || !GANZZAHL_LESEN(zeile.substr(0, blank), gramm) || gramm < 1 ||
      gramm > 9999)
    return ort + "Zutatenzeile \"GRAMM NAME\" mit 1 bis 9999 Gramm erwartet";
  if (s.ANZAHL_ZUTATEN == ZUTATENZEILEN) return ort + "mehr als " + std::to_string(ZUTATENZEILEN) + " Zutaten";
  std::string name;
  if (std::string fehler = NAME_PRUEFEN(GETRIMMT(zeile.substr(blank)), name); !fehler.empty())
    return ort + "Zutat: " + fehler;
  STRING_NULLGEFUELLT(s.R.ZUTATEN[s.ANZAHL_ZUTATEN].TEXT, name);
  s.R.ZUTATEN[s.ANZAHL_ZUTATEN].MENGE = static_cast<int32_t>(gramm);
  s.ZUTATENZEILE[s.ANZAHL_ZUTATEN] = nr;
  ++s.ANZAHL_ZUTATEN;
  return {};
}

// One line of the recipe source, after the name line and comments: by the
// part of the recipe it stands in.
inline std::string REZEPTZEILE_LESEN(REZEPTSTAND& s, std::string_view t, int nr, const std::string& ort) {
  if (s.TEIL == REZEPTTEIL::TEXT) return ZUBEREITUNG_LESEN(s, t, ort);
  if (GETRIMMT(t).empty()) return {};
  if (s.TEIL == REZEPTTEIL::DRAUSSEN)
    return ort + "Text vor dem ersten Rezept (ein Rezept beginnt mit \"=== NAME\")";
  if (t == "---") {
    s.TEIL = REZEPTTEIL::TEXT;
    return {};
  }
  if (t.substr(0, 9) == "Personen:") return PERSONEN_LESEN(s, t, ort);
  if (s.TEIL == REZEPTTEIL::KOPF) return ort + "\"Personen: N\" muss vor den Zutaten stehen";
  return ZUTATENZEILE_LESEN(s, t, nr, ort);
}

}  // namespace startdaten_detail

// Reads the recipe source against the products in erg.ZUTATEN and fills
// erg.REZEPTE with finished records.
inline bool REZEPTE_LESEN(std::string_view quelle, STARTDATEN& erg,
                          std::string_view datei = "rezepte.txt") {
  using namespace startdaten_detail;
  std::vector<TYPE_TABELLE> produkte;
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) produkte.push_back(ZUTATENSATZ(p));
  REZEPTSTAND s;
  int letzte = 0;
  for (const QZEILE& z : QUELLZEILEN(quelle)) {
    letzte = z.NR;
    const std::string ort = ORT(datei, z.NR);
    const std::string_view t = z.TEXT;
    if (t.substr(0, 4) == "=== " || t == "===") {
      erg.FEHLER = REZEPT_ABSCHLIESSEN(s, z.NR, datei, produkte, erg);
      if (erg.FEHLER.empty()) erg.FEHLER = REZEPT_BEGINNEN(s, t, z.NR, ort);
    } else if (t.empty() || t.front() != '#') {
      erg.FEHLER = REZEPTZEILE_LESEN(s, t, z.NR, ort);
    }
    if (!erg.FEHLER.empty()) return false;
  }
  erg.FEHLER = REZEPT_ABSCHLIESSEN(s, letzte + 1, datei, produkte, erg);
  return erg.FEHLER.empty();
}

// ------------------------------------------------------ portion rules ----
// A recipe that the program lists for a condition (no W or V ingredient)
// must also keep that condition's rule per portion.  The limits and their
// sources are in the rules document, section 6.
namespace portionsregeln {
constexpr double FLEISCH_FISCH_GICHT = 150.0;   // g meat, sausage, fish, seafood
constexpr double KCAL_MAHLZEIT = 500.0;         // kcal, Übergewicht
constexpr double FETT_MAHLZEIT = 17.0;          // g fat: 30 % of 500 kcal
constexpr double NATRIUM_MAHLZEIT = 800.0;      // mg sodium: 2 g salt

// Does the preparation text add salt?  Words beginning with "salz" (salt,
// salted water, to salt) and "gesalzen" count, unless "ohne" stands before
// them in the same line or the word says the opposite (salzfrei, salzarm,
// ungesalzen).
inline bool SALZ_IM_TEXT(const REZEPTTEXT& r, std::string* zeile_aus = nullptr) {
  for (const auto& z : r.ZUBEREITUNG) {
    const std::string zeile = UTF8_AUS_CP437(std::string(z, TEXTBREITE));
    std::string wort;
    bool ohne = false;
    auto PRUEFEN = [&]() {
      std::string w;
      for (char c : wort) w += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      wort.clear();
      if (w == "ohne") ohne = true;
      const bool salz = w.rfind("salz", 0) == 0 || w.rfind("gesalzen", 0) == 0 ||
                        w.rfind("nachsalzen", 0) == 0;
      const bool gegenteil = w == "salzfrei" || w == "salzarm" || w.rfind("ungesalzen", 0) == 0;
      return salz && !gegenteil && !ohne;
    };
    for (char c : zeile) {
      const unsigned char u = static_cast<unsigned char>(c);
      if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80) {
        wort += c;
      } else if (!wort.empty() && PRUEFEN()) {
        if (zeile_aus) *zeile_aus = zeile;
        return true;
      }
    }
    if (!wort.empty() && PRUEFEN()) {
      if (zeile_aus) *zeile_aus = zeile;
      return true;
    }
  }
  return false;
}
}  // namespace portionsregeln

// The portion rule of condition k (0..10) for a recipe: empty when kept,
// else what breaks it.
inline std::string PORTIONSREGEL(int k, const REZEPTTEXT& r, const std::vector<ZUTAT_QUELLE>& zutaten) {
  using namespace portionsregeln;
  double kcal = 0, fett = 0, natrium = 0, fleisch = 0;
  for (const ZU& z : r.ZUTATEN) {
    if (z.TEXT == LEER) continue;
    for (const ZUTAT_QUELLE& p : zutaten)
      if (p.NAME == z.TEXT.S()) {
        const double g = z.MENGE / 100.0;
        kcal += g * p.KCAL;
        fett += g * startdaten_regeln::WERT(p.FETT);
        natrium += g * startdaten_regeln::WERT(p.NATRIUM);
        if (startdaten_regeln::IST(p, {ART::FLEISCH, ART::INNEREIEN, ART::GEFLUEGEL, ART::WURST,
                                       ART::FISCH, ART::MEERESFRUECHTE}))
          fleisch += z.MENGE;
      }
  }
  const double n = r.LISTE.PERSOHNEN;
  kcal /= n, fett /= n, natrium /= n, fleisch /= n;
  auto ZAHL = [](double w) { return std::to_string(std::lround(w)); };
  switch (k) {
    case 2:   // Reflux
    case 4:   // Leber / Galle / Magen
      if (fett > FETT_MAHLZEIT)
        return ZAHL(fett) + " g Fett je Portion (höchstens " + ZAHL(FETT_MAHLZEIT) + " g)";
      break;
    case 5:   // Gicht
      if (fleisch > FLEISCH_FISCH_GICHT)
        return ZAHL(fleisch) + " g Fleisch, Wurst und Fisch je Portion (höchstens " +
               ZAHL(FLEISCH_FISCH_GICHT) + " g)";
      break;
    case 7: {  // Hypertonie
      std::string zeile;
      if (SALZ_IM_TEXT(r, &zeile))
        return "die Zubereitung salzt (\"" + std::string(GETRIMMT(zeile)) + "\")";
      if (natrium > NATRIUM_MAHLZEIT)
        return ZAHL(natrium) + " mg Natrium je Portion (höchstens " + ZAHL(NATRIUM_MAHLZEIT) + " mg)";
      break;
    }
    case 10:  // Übergewicht
      if (kcal > KCAL_MAHLZEIT)
        return ZAHL(kcal) + " kcal je Portion (höchstens " + ZAHL(KCAL_MAHLZEIT) + ")";
      if (fett > FETT_MAHLZEIT)
        return ZAHL(fett) + " g Fett je Portion (höchstens " + ZAHL(FETT_MAHLZEIT) + " g)";
      break;
    default: break;
  }
  return {};
}

// The names of the three sources in messages.
struct QUELLNAMEN {
  std::string_view ZUTATEN = "zutaten.tsv", AUSNAHMEN = "ausnahmen.tsv", REZEPTE = "rezepte.txt";
};

// The whole build: sources in, both files' bytes out, or the first fault.
// A starter product's line of the nutrient table: its own USDA food's
// values only (a value written WERT@NDB comes from another food and serves
// the marks alone: it is not written).  The carbohydrate is the available
// one, carbohydrate by difference minus fibre (unknown without a fibre
// value); lactose follows the lactose rule (LAKTOSE_NACH_REGEL), and a
// lactose-free milk product, which carries the values of the ordinary one,
// has no lactose value.
inline NAEHRWERTE STARTWERTE(const ZUTAT_QUELLE& z) {
  using namespace startdaten_regeln;
  auto eigen = [&](const std::optional<double>& w, const char* spalte) -> std::optional<double> {
    for (const ERSATZWERT& e : z.ERSATZ)
      if (e.SPALTE == spalte) return std::nullopt;
    return w;
  };
  NAEHRWERTE n;
  n.WERT[NS_EIWEISS] = eigen(z.PROTEIN, "Protein");
  n.WERT[NS_FETT] = eigen(z.FETT, "Fett");
  n.WERT[NS_GESAETTIGT] = eigen(z.GES_FS, "gesättigte Fettsäuren");
  n.WERT[NS_CHOLESTERIN] = eigen(z.CHOL, "Cholesterin");
  const std::optional<double> kh = eigen(z.KOHLENHYDRATE, "Kohlenhydrate");
  const std::optional<double> ballast = eigen(z.BALLAST, "Ballaststoffe");
  if (kh && ballast) n.WERT[NS_KOHLENHYDRATE] = std::max(0.0, *kh - *ballast);
  n.WERT[NS_ZUCKER] = eigen(z.ZUCKER, "Zucker");
  n.WERT[NS_BALLASTSTOFFE] = ballast;
  if (!(HAT(z, M_LAKTOSEFREI) && MILCHPRODUKT(z)))
    n.WERT[NS_LAKTOSE] = eigen(LAKTOSE_NACH_REGEL(z), "Lactose");
  n.WERT[NS_NATRIUM] = eigen(z.NATRIUM, "Natrium");
  n.WERT[NS_ALKOHOL] = eigen(z.ALKOHOL, "Alkohol");
  return n;
}

inline STARTDATEN STARTDATEN_UEBERSETZEN(std::string_view zutaten, std::string_view ausnahmen,
                                         std::string_view rezepte,
                                         int je_krankheit = REZEPTE_JE_KRANKHEIT,
                                         const QUELLNAMEN& namen = {}) {
  STARTDATEN erg;
  if (!ZUTATEN_LESEN(zutaten, ausnahmen, erg, false, namen.ZUTATEN, namen.AUSNAHMEN)) return erg;
  erg.PRUEFTABELLE = PRUEFTABELLE_SCHREIBEN(erg.ZUTATEN);
  if (!REZEPTE_LESEN(rezepte, erg, namen.REZEPTE)) return erg;
  for (const REZEPTTEXT& r : erg.REZEPTE)
    for (int k = 0; k < KRANKHEITEN; ++k)
      if (r.LISTE.EIGNUNG[k] <= CODE_GEEIGNET) ++erg.JE_KRANKHEIT[k];
  for (std::size_t i = 0; i < erg.REZEPTE.size(); ++i)
    for (int k = 0; k < KRANKHEITEN; ++k) {
      const REZEPTTEXT& r = erg.REZEPTE[i];
      if (r.LISTE.EIGNUNG[k] > CODE_GEEIGNET) continue;
      if (std::string bruch = PORTIONSREGEL(k, r, erg.ZUTATEN); !bruch.empty()) {
        erg.FEHLER = startdaten_detail::ORT(namen.REZEPTE, erg.REZEPTZEILE[i]) + "Rezept \"" +
                     UTF8_AUS_CP437(r.LISTE.NAME.S()) + "\" steht in der Liste für " +
                     KRANKHEIT(k) + ", bricht aber die Portionsregel: " + bruch;
        return erg;
      }
    }
  for (int k = 0; k < KRANKHEITEN; ++k)
    if (erg.JE_KRANKHEIT[k] < je_krankheit) {
      erg.FEHLER = std::string(namen.REZEPTE) + ": für " + std::string(KRANKHEIT(k)) +
                   " sind nur " +
                   std::to_string(erg.JE_KRANKHEIT[k]) + " Rezepte geeignet (mindestens " +
                   std::to_string(je_krankheit) + ")";
      return erg;
    }
  std::vector<TYPE_TABELLE> saetze;
  std::vector<NAEHRWERTE> werte;
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) {
    TYPE_TABELLE t = ZUTATENSATZ(p);
    erg.ZUTATEN_LST.append(reinterpret_cast<const char*>(&t), sizeof t);
    saetze.push_back(t);
    werte.push_back(STARTWERTE(p));
  }
  erg.ZUTATEN_NWT = NAEHRWERTTEXT(saetze, werte);
  for (const REZEPTTEXT& r : erg.REZEPTE)
    erg.REZEPTE_LST.append(reinterpret_cast<const char*>(&r), sizeof r);
  erg.OK = true;
  return erg;
}
