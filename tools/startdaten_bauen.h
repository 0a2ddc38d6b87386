// Building the starter product table and recipe collection from their UTF-8
// sources (daten/zutaten.tsv, daten/ausnahmen.tsv, daten/rezepte.txt) into
// the record files ZUTATEN.LST and REZEPTE.LST.
//
// Product source, one product per line, fields separated by tabs; empty
// lines and lines starting with "#" are skipped:
//   NDB  NAME  ART  MERKMALE  KCAL  FETT  GES_FS  CHOL  ZUCKER  BALLAST
//   LACTOSE  NATRIUM  ALKOHOL  MARKEN
// NDB is the USDA number the values come from; the nutrients are per 100 g
// (g, cholesterol and sodium in mg), "-" where the database has no value.
// ART is the kind of food and MERKMALE a comma list of properties (or "-"),
// both from the lists below.  MARKEN are the eleven suitability marks in the
// order of the conditions, one letter each: B especially suitable,
// G suitable, W less suitable, V completely unsuitable, N neutral.  Every
// mark must be the one the rules (MARKEN_NACH_REGELN) give, unless the
// exception list names that product, condition and mark.
//
// Exception source: NAME  KRANKHEIT (1..11)  MARKE  BEGRUENDUNG.
//
// Recipe source: a recipe starts with "=== NAME"; then "Personen: N", the
// ingredient lines "GRAMM PRODUKTNAME", a line "---", and up to 20 lines of
// preparation text (empty lines at its end do not count).  Lines starting
// with "#" are comments everywhere.
//
// Record files: the product file holds the products sorted by name, 61-byte
// records, kcal as the entry form writes it (the number without blanks) and
// kJ = kcal x 4.187 rounded, right-aligned in four places.  The recipe file
// holds the recipes in source order, record n with POSITION n; kcal per line
// and the suitability codes come from REZEPT_BEWERTEN, as when a recipe is
// entered in the recipe program.  Every string field has zero bytes behind
// its length.
#pragma once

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
  SAUCE, HEFE, GETRAENK, ALKOHOL, BIER, SONSTIGES
};
inline const char* const ARTNAME[] = {
    "GEMUESE", "KOHL", "PILZ", "KARTOFFEL", "OBST", "TROCKENOBST", "GETREIDE", "GETREIDE_GF",
    "FRUEHSTUECK", "BROT", "GEBAECK", "NUDELN", "HUELSEN", "NUSS", "MILCH", "KAESE", "EI",
    "FLEISCH", "INNEREIEN", "GEFLUEGEL", "WURST", "FISCH", "MEERESFRUECHTE", "OEL", "FETT",
    "ZUCKER", "SUESS", "GEWUERZ", "GEWUERZMISCHUNG", "SALZ", "SAUCE", "HEFE", "GETRAENK",
    "ALKOHOL", "BIER", "SONSTIGES"};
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
};
inline const char* const MERKMALNAME[] = {
    "SAUER", "SCHARF", "BLAEHEND", "KAFFEE", "KOHLENSAEURE", "MINZE", "GLUTENFREI",
    "GLUTEN", "PANIERT", "LAKTOSEFREI", "LAKTOSE_UNKLAR", "PURIN", "ALKOHOLZUSATZ"};
constexpr int MERKMALZAHL = sizeof MERKMALNAME / sizeof MERKMALNAME[0];

// One product of the source.
struct ZUTAT_QUELLE {
  int ZEILE = 0;          // line of the source
  std::string NDB;
  std::string NAME_UTF8;
  std::string NAME;       // code page 437
  ART ART_ = ART::SONSTIGES;
  unsigned MERKMALE = 0;
  double KCAL = 0;
  std::optional<double> FETT, GES_FS, CHOL, ZUCKER, BALLAST, LACTOSE, NATRIUM, ALKOHOL;
  std::string MARKEN;     // eleven letters
};

// The mark letters and their record values.
inline unsigned char MARKENWERT(char b) {
  switch (b) {
    case 'B': return EIGNUNG_BESONDERS;
    case 'G': return EIGNUNG_GEEIGNET;
    case 'W': return EIGNUNG_WENIGER;
    case 'V': return EIGNUNG_UNGEEIGNET;
    default: return EIGNUNG_NEUTRAL;
  }
}

// ------------------------------------------------------------- the rules ----
// The rules document (doc/startdaten-regeln.txt) explains each threshold and
// its source; the numbers here and there are the same.
namespace startdaten_regeln {

inline double WERT(const std::optional<double>& w) { return w ? *w : 0.0; }
inline bool HAT(const ZUTAT_QUELLE& z, unsigned m) { return (z.MERKMALE & m) != 0; }
inline bool IST(const ZUTAT_QUELLE& z, std::initializer_list<ART> arten) {
  for (ART a : arten)
    if (z.ART_ == a) return true;
  return false;
}
inline bool ALKOHOLISCH(const ZUTAT_QUELLE& z) {
  return WERT(z.ALKOHOL) > 0.5 || HAT(z, M_ALKOHOLZUSATZ);
}
// Foods eaten by the portion; spices, salt, yeast, baking agents and sweets
// are used by the gram or in small amounts and get no positive mark for
// their fibre or low energy.
inline bool PORTIONSLEBENSMITTEL(const ZUTAT_QUELLE& z) {
  return !IST(z, {ART::GEWUERZ, ART::GEWUERZMISCHUNG, ART::SALZ, ART::HEFE, ART::SONSTIGES,
                  ART::SUESS, ART::ZUCKER, ART::SAUCE});
}
inline bool SUESSES_GETRAENK(const ZUTAT_QUELLE& z) {
  return z.ART_ == ART::GETRAENK && WERT(z.ZUCKER) >= 5.0;
}

// Gluten: 'J' contains it, 'U' may contain it, 'F' free of it.
inline char GLUTEN(const ZUTAT_QUELLE& z) {
  if (HAT(z, M_GLUTENFREI)) return 'F';
  if (HAT(z, M_GLUTEN) || HAT(z, M_PANIERT)) return 'J';
  if (IST(z, {ART::GETREIDE, ART::BROT, ART::GEBAECK, ART::NUDELN, ART::BIER})) return 'J';
  if (IST(z, {ART::WURST, ART::SUESS, ART::SAUCE, ART::GEWUERZMISCHUNG, ART::FRUEHSTUECK,
              ART::SONSTIGES}))
    return 'U';
  return 'F';
}

inline char LACTASEMANGEL(const ZUTAT_QUELLE& z) {
  if (HAT(z, M_LAKTOSEFREI)) return 'G';
  const bool milchprodukt = IST(z, {ART::MILCH, ART::KAESE, ART::FETT});
  if (HAT(z, M_LAKTOSE_UNKLAR) || HAT(z, M_PANIERT) ||
      IST(z, {ART::WURST, ART::BROT, ART::GEBAECK, ART::SUESS, ART::SAUCE,
              ART::GEWUERZMISCHUNG, ART::FRUEHSTUECK}))
    return 'W';
  // Without a lactose value the sugar of a plain milk product is taken as
  // its lactose (an upper bound); without either, the product is W.
  std::optional<double> laktose = z.LACTOSE;
  if (!laktose && milchprodukt) laktose = z.ZUCKER;
  if (milchprodukt && !laktose) return 'W';
  if (laktose && *laktose >= 1.0) return 'W';
  if (IST(z, {ART::MILCH, ART::KAESE}) && laktose && *laktose < 0.5) return 'G';
  return 'N';
}

inline char ZOELIAKIE(const ZUTAT_QUELLE& z) {
  switch (GLUTEN(z)) {
    case 'J': return 'V';
    case 'U': return 'W';
    default: break;
  }
  if (z.ART_ == ART::GETREIDE_GF || HAT(z, M_GLUTENFREI)) return 'G';
  return 'N';
}

inline char REFLUX(const ZUTAT_QUELLE& z) {
  if (WERT(z.FETT) >= 20.0 || ALKOHOLISCH(z) || z.ART_ == ART::BIER ||
      HAT(z, M_SAUER | M_SCHARF | M_KAFFEE | M_KOHLENSAEURE | M_MINZE))
    return 'W';
  return 'N';
}

inline char OBSTIPATION(const ZUTAT_QUELLE& z) {
  if (!PORTIONSLEBENSMITTEL(z)) return 'N';
  if (WERT(z.BALLAST) >= 6.0) return 'B';
  if (WERT(z.BALLAST) >= 3.0) return 'G';
  return 'N';
}

inline char LEBER_GALLE_MAGEN(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z)) return 'V';
  if (WERT(z.FETT) >= 20.0 || HAT(z, M_BLAEHEND | M_SCHARF) ||
      IST(z, {ART::KOHL, ART::HUELSEN}))
    return 'W';
  return 'N';
}

inline char GICHT(const ZUTAT_QUELLE& z) {
  if (z.ART_ == ART::INNEREIEN) return 'V';
  if (HAT(z, M_PURIN) || IST(z, {ART::MEERESFRUECHTE, ART::HUELSEN, ART::HEFE, ART::BIER}) ||
      ALKOHOLISCH(z))
    return 'W';
  if (z.ART_ == ART::MILCH && WERT(z.FETT) <= 3.5) return 'G';
  return 'N';
}

inline char DIABETES(const ZUTAT_QUELLE& z) {
  if (WERT(z.ZUCKER) >= 20.0 || SUESSES_GETRAENK(z)) return 'W';
  if (WERT(z.BALLAST) >= 6.0 && PORTIONSLEBENSMITTEL(z)) return 'G';
  return 'N';
}

inline char HYPERTONIE(const ZUTAT_QUELLE& z) {
  if (WERT(z.NATRIUM) >= 2000.0) return 'V';
  if (WERT(z.NATRIUM) >= 600.0 || ALKOHOLISCH(z)) return 'W';
  return 'N';
}

inline char HYPERTRIGLYCERINAEMIE(const ZUTAT_QUELLE& z) {
  if (ALKOHOLISCH(z)) return 'V';
  if (WERT(z.ZUCKER) >= 20.0 || SUESSES_GETRAENK(z)) return 'W';
  if (z.ART_ == ART::FISCH && WERT(z.FETT) >= 5.0) return 'G';
  return 'N';
}

inline char HYPERCHOLESTERINAEMIE(const ZUTAT_QUELLE& z) {
  // Plant oils are all fat: what counts is the share of saturated fat.
  if (z.ART_ == ART::OEL && WERT(z.FETT) > 0) {
    if (WERT(z.GES_FS) >= WERT(z.FETT) / 3.0) return 'W';
    if (WERT(z.GES_FS) < WERT(z.FETT) / 5.0) return 'G';
    return 'N';
  }
  if (WERT(z.GES_FS) >= 10.0 || WERT(z.CHOL) >= 200.0 || z.ART_ == ART::INNEREIEN) return 'W';
  return 'N';
}

inline char UEBERGEWICHT(const ZUTAT_QUELLE& z) {
  if (z.KCAL >= 400.0 || SUESSES_GETRAENK(z) || ALKOHOLISCH(z)) return 'W';
  if (z.KCAL <= 50.0 && WERT(z.FETT) < 3.0 && z.ART_ != ART::GETRAENK && PORTIONSLEBENSMITTEL(z))
    return 'G';
  return 'N';
}

}  // namespace startdaten_regeln

// The eleven marks the rules give a product, as letters.  Spices, salt,
// yeast and baking agents are used by the gram: the thresholds per 100 g for
// fat, cholesterol, sugar, fibre and energy do not apply to them; sodium,
// alcohol and their kind do.
inline std::string MARKEN_NACH_REGELN(const ZUTAT_QUELLE& produkt) {
  using namespace startdaten_regeln;
  ZUTAT_QUELLE z = produkt;
  if (IST(z, {ART::GEWUERZ, ART::GEWUERZMISCHUNG, ART::SALZ, ART::HEFE, ART::SONSTIGES})) {
    z.FETT = z.GES_FS = z.CHOL = z.ZUCKER = z.BALLAST = std::nullopt;
    z.KCAL = 0;
  }
  return {LACTASEMANGEL(z), ZOELIAKIE(z), REFLUX(z), OBSTIPATION(z), LEBER_GALLE_MAGEN(z),
          GICHT(z), DIABETES(z), HYPERTONIE(z), HYPERTRIGLYCERINAEMIE(z),
          HYPERCHOLESTERINAEMIE(z), UEBERGEWICHT(z)};
}

// ------------------------------------------------------------ the reader ----

struct AUSNAHME {
  int ZEILE = 0;
  std::string NAME;   // code page 437
  int KRANKHEIT = 0;  // 1..11
  char MARKE = 'N';
  bool GEBRAUCHT = false;
};

struct STARTDATEN {
  bool OK = false;
  std::string FEHLER;           // UTF-8, names the source and its line
  std::vector<ZUTAT_QUELLE> ZUTATEN;
  std::vector<REZEPTTEXT> REZEPTE;
  std::string ZUTATEN_LST;      // the product file's bytes
  std::string REZEPTE_LST;      // the recipe file's bytes
  int JE_KRANKHEIT[KRANKHEITEN] = {};  // recipes each condition's filter shows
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

inline std::string_view OHNE_RAND(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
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
  std::vector<AUSNAHME> ausnahmen;
  for (const QZEILE& z : QUELLZEILEN(ausnahmen_quelle)) {
    if (OHNE_RAND(z.TEXT).empty() || z.TEXT.front() == '#') continue;
    auto f = FELDER(z.TEXT);
    if (f.size() != 4) {
      erg.FEHLER = ORT(ausnahmen_datei, z.NR) + "4 Spalten erwartet (Name, Krankheit, Marke, " +
                   "Begründung), " + std::to_string(f.size()) + " gefunden";
      return false;
    }
    AUSNAHME a;
    a.ZEILE = z.NR;
    std::string fehler = NAME_PRUEFEN(f[0], a.NAME);
    long k = 0;
    if (!fehler.empty()) {
      erg.FEHLER = ORT(ausnahmen_datei, z.NR) + fehler;
      return false;
    }
    if (!GANZZAHL_LESEN(f[1], k) || k < 1 || k > KRANKHEITEN) {
      erg.FEHLER = ORT(ausnahmen_datei, z.NR) + "Krankheit \"" + std::string(f[1]) +
                   "\" ist keine Zahl von 1 bis 11";
      return false;
    }
    a.KRANKHEIT = static_cast<int>(k);
    if (f[2].size() != 1 || std::string_view("BGWVN").find(f[2][0]) == std::string_view::npos) {
      erg.FEHLER = ORT(ausnahmen_datei, z.NR) + "Marke \"" + std::string(f[2]) +
                   "\" ist keine von B, G, W, V, N";
      return false;
    }
    a.MARKE = f[2][0];
    if (OHNE_RAND(f[3]).empty()) {
      erg.FEHLER = ORT(ausnahmen_datei, z.NR) + "die Begründung fehlt";
      return false;
    }
    ausnahmen.push_back(a);
  }

  std::string vorher;
  for (const QZEILE& z : QUELLZEILEN(quelle)) {
    if (OHNE_RAND(z.TEXT).empty() || z.TEXT.front() == '#') continue;
    const std::string ort = ORT(datei, z.NR);
    auto f = FELDER(z.TEXT);
    if (f.size() != 14) {
      erg.FEHLER = ort + "14 Spalten erwartet, " + std::to_string(f.size()) + " gefunden";
      return false;
    }
    ZUTAT_QUELLE p;
    p.ZEILE = z.NR;
    p.NDB = std::string(f[0]);
    if (p.NDB.size() != 5 || p.NDB.find_first_not_of("0123456789") != std::string::npos) {
      erg.FEHLER = ort + "NDB-Nummer \"" + p.NDB + "\" hat nicht 5 Ziffern";
      return false;
    }
    p.NAME_UTF8 = std::string(f[1]);
    if (std::string fehler = NAME_PRUEFEN(f[1], p.NAME); !fehler.empty()) {
      erg.FEHLER = ort + fehler;
      return false;
    }
    if (!vorher.empty() && !NAME_KLEINER(vorher, p.NAME)) {
      erg.FEHLER = ort + (vorher == p.NAME ? "Name \"" + p.NAME_UTF8 + "\" kommt doppelt vor"
                                           : "Name \"" + p.NAME_UTF8 +
                                                 "\" steht nicht in der Sortierfolge (nach \"" +
                                                 UTF8_AUS_CP437(vorher) + "\")");
      return false;
    }
    vorher = p.NAME;
    int art = -1;
    for (int i = 0; i < ARTZAHL; ++i)
      if (f[2] == ARTNAME[i]) art = i;
    if (art < 0) {
      erg.FEHLER = ort + "unbekannte Art \"" + std::string(f[2]) + "\"";
      return false;
    }
    p.ART_ = static_cast<ART>(art);
    if (f[3] != "-") {
      for (std::string_view m : FELDER(f[3], ',')) {
        int bit = -1;
        for (int i = 0; i < MERKMALZAHL; ++i)
          if (m == MERKMALNAME[i]) bit = i;
        if (bit < 0) {
          erg.FEHLER = ort + "unbekanntes Merkmal \"" + std::string(m) + "\"";
          return false;
        }
        p.MERKMALE |= 1u << bit;
      }
    }
    if (!ZAHL_LESEN(f[4], p.KCAL) || std::lround(p.KCAL) > 999) {
      erg.FEHLER = ort + "kcal \"" + std::string(f[4]) + "\" liegt nicht zwischen 0 und 999";
      return false;
    }
    static const char* const SPALTE[] = {"Fett", "gesättigte Fettsäuren", "Cholesterin",
                                         "Zucker", "Ballaststoffe", "Lactose", "Natrium",
                                         "Alkohol"};
    std::optional<double>* werte[] = {&p.FETT, &p.GES_FS, &p.CHOL, &p.ZUCKER,
                                      &p.BALLAST, &p.LACTOSE, &p.NATRIUM, &p.ALKOHOL};
    for (int i = 0; i < 8; ++i) {
      std::string_view w = f[5 + i];
      if (w == "-") continue;
      double d = 0;
      if (!ZAHL_LESEN(w, d)) {
        erg.FEHLER = ort + SPALTE[i] + " \"" + std::string(w) + "\" ist keine Zahl und nicht \"-\"";
        return false;
      }
      *werte[i] = d;
    }
    const std::string regel = MARKEN_NACH_REGELN(p);
    std::string soll = regel;
    for (AUSNAHME& a : ausnahmen)
      if (a.NAME == p.NAME) {
        soll[a.KRANKHEIT - 1] = a.MARKE;
        a.GEBRAUCHT = true;
        if (regel[a.KRANKHEIT - 1] == a.MARKE) {
          erg.FEHLER = ORT(ausnahmen_datei, a.ZEILE) + "die Ausnahme für \"" + p.NAME_UTF8 +
                       "\" gibt dieselbe Marke wie die Regel";
          return false;
        }
      }
    p.MARKEN = std::string(f[13]);
    if (marken_setzen) {
      p.MARKEN = soll;
    } else {
      if (p.MARKEN.size() != KRANKHEITEN ||
          p.MARKEN.find_first_not_of("BGWVN") != std::string::npos) {
        erg.FEHLER = ort + "Marken \"" + p.MARKEN + "\": 11 Buchstaben aus B, G, W, V, N erwartet";
        return false;
      }
      for (int k = 0; k < KRANKHEITEN; ++k)
        if (p.MARKEN[k] != soll[k]) {
          erg.FEHLER = ort + "Marke " + p.MARKEN[k] + " für " + AUSTAUSCH_KRANKHEIT(k) + " bei \"" +
                       p.NAME_UTF8 + "\" weicht von der Regel (" + regel[k] +
                       ") ab und ist keine eingetragene Ausnahme";
          return false;
        }
    }
    erg.ZUTATEN.push_back(std::move(p));
    if (static_cast<int>(erg.ZUTATEN.size()) > STARTZUTATEN_HOECHSTENS) {
      erg.FEHLER = ort + "mehr als " + std::to_string(STARTZUTATEN_HOECHSTENS) + " Zutaten";
      return false;
    }
  }
  for (const AUSNAHME& a : ausnahmen)
    if (!a.GEBRAUCHT) {
      erg.FEHLER = ORT(ausnahmen_datei, a.ZEILE) + "die Ausnahme nennt keine Zutat der Tabelle";
      return false;
    }
  return true;
}

// One product record as the entry form stores it.
inline TYPE_TABELLE ZUTATENSATZ(const ZUTAT_QUELLE& p) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  const long kcal = std::lround(p.KCAL);
  STRING_NULLGEFUELLT(t.TEXT, p.NAME);
  STRING_NULLGEFUELLT(t.KCAL, std::to_string(kcal));
  STRING_NULLGEFUELLT(t.KJOULE, RECHTSBUENDIG(std::to_string(KJOULE_AUS_KCAL(kcal)), 4));
  for (int k = 0; k < KRANKHEITEN; ++k) t.TEIL[k] = MARKENWERT(p.MARKEN[k]);
  return t;
}

// Reads the recipe source against the products in erg.ZUTATEN and fills
// erg.REZEPTE with finished records.
inline bool REZEPTE_LESEN(std::string_view quelle, STARTDATEN& erg,
                          std::string_view datei = "rezepte.txt") {
  using namespace startdaten_detail;
  std::vector<TYPE_TABELLE> produkte;
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) produkte.push_back(ZUTATENSATZ(p));

  enum { DRAUSSEN, KOPF, ZUTATEN, TEXT } stand = DRAUSSEN;
  REZEPTTEXT r;
  int zutaten = 0, textzeilen = 0, leerzeilen = 0, kopfzeile = 0;
  bool personen = false;
  int zutatenzeile[ZUTATENZEILEN] = {};
  std::vector<std::string> namen;

  auto ABSCHLIESSEN = [&](int nr) -> bool {
    if (stand == DRAUSSEN) return true;
    const std::string ort = ORT(datei, kopfzeile);
    if (!personen) {
      erg.FEHLER = ort + "die Zeile \"Personen: N\" fehlt";
      return false;
    }
    if (stand != TEXT) {
      erg.FEHLER = ORT(datei, nr) + "die Zeile \"---\" vor der Zubereitung fehlt";
      return false;
    }
    if (zutaten == 0) {
      erg.FEHLER = ort + "das Rezept hat keine Zutaten";
      return false;
    }
    if (int zeile = REZEPT_BEWERTEN(r, produkte.data(), static_cast<int>(produkte.size()));
        zeile != 0) {
      erg.FEHLER = ORT(datei, zutatenzeile[zeile - 1]) + "Zutat \"" +
                   UTF8_AUS_CP437(r.ZUTATEN[zeile - 1].TEXT.S()) +
                   "\" steht nicht in der Zutatentabelle";
      return false;
    }
    r.LISTE.POSITION = static_cast<uint16_t>(erg.REZEPTE.size());
    erg.REZEPTE.push_back(r);
    if (static_cast<int>(erg.REZEPTE.size()) > STARTREZEPTE_HOECHSTENS) {
      erg.FEHLER = ort + "mehr als " + std::to_string(STARTREZEPTE_HOECHSTENS) + " Rezepte";
      return false;
    }
    return true;
  };

  int letzte = 0;
  for (const QZEILE& z : QUELLZEILEN(quelle)) {
    letzte = z.NR;
    const std::string ort = ORT(datei, z.NR);
    std::string_view t = z.TEXT;
    if (t.substr(0, 4) == "=== " || t == "===") {
      if (!ABSCHLIESSEN(z.NR)) return false;
      std::string name;
      std::string_view n = OHNE_RAND(t.substr(3));
      if (std::string fehler = NAME_PRUEFEN(n, name); !fehler.empty()) {
        erg.FEHLER = ort + "Rezept: " + fehler;
        return false;
      }
      for (const std::string& alt : namen)
        if (alt == name) {
          erg.FEHLER = ort + "Rezept \"" + std::string(n) + "\" kommt doppelt vor";
          return false;
        }
      namen.push_back(name);
      REZEPT_LEEREN(r);
      STRING_NULLGEFUELLT(r.LISTE.NAME, name);
      stand = KOPF;
      zutaten = textzeilen = leerzeilen = 0;
      personen = false;
      kopfzeile = z.NR;
      continue;
    }
    if (!t.empty() && t.front() == '#') continue;
    if (stand == TEXT) {
      // Empty lines count only between lines of text.
      std::string_view ohne = t;
      while (!ohne.empty() && ohne.back() == ' ') ohne.remove_suffix(1);
      if (ohne.empty()) {
        if (textzeilen > 0) ++leerzeilen;
        continue;
      }
      textzeilen += leerzeilen;
      leerzeilen = 0;
      if (textzeilen >= TEXTZEILEN) {
        erg.FEHLER = ort + "mehr als " + std::to_string(TEXTZEILEN) + " Zeilen Zubereitung";
        return false;
      }
      std::string cp;
      if (!CP437_TEXT(ohne, cp)) {
        erg.FEHLER = ort + "Text hat ein Zeichen ohne Codepage-437-Form";
        return false;
      }
      if (static_cast<int>(cp.size()) > TEXTBREITE - 1) {
        erg.FEHLER = ort + "Textzeile ist " + std::to_string(cp.size()) +
                     " Zeichen lang (höchstens " + std::to_string(TEXTBREITE - 1) + ")";
        return false;
      }
      std::memcpy(r.ZUBEREITUNG[textzeilen], cp.data(), cp.size());
      ++textzeilen;
      continue;
    }
    if (OHNE_RAND(t).empty()) continue;
    if (stand == DRAUSSEN) {
      erg.FEHLER = ort + "Text vor dem ersten Rezept (ein Rezept beginnt mit \"=== NAME\")";
      return false;
    }
    if (t == "---") {
      stand = TEXT;
      continue;
    }
    if (t.substr(0, 9) == "Personen:") {
      long n = 0;
      if (personen || stand != KOPF || !GANZZAHL_LESEN(OHNE_RAND(t.substr(9)), n) || n < 1 ||
          n > 32767) {
        erg.FEHLER = ort + "\"Personen:\" braucht eine Zahl von 1 bis 32767, einmal je Rezept";
        return false;
      }
      r.LISTE.PERSOHNEN = static_cast<int16_t>(n);
      personen = true;
      stand = ZUTATEN;
      continue;
    }
    if (stand == KOPF) {
      erg.FEHLER = ort + "\"Personen: N\" muss vor den Zutaten stehen";
      return false;
    }
    // An ingredient line: grams, blank, product name.
    std::string_view zeile = OHNE_RAND(t);
    std::size_t blank = zeile.find(' ');
    long gramm = 0;
    if (blank == std::string_view::npos || !GANZZAHL_LESEN(zeile.substr(0, blank), gramm) ||
        gramm < 1 || gramm > 9999) {
      erg.FEHLER = ort + "Zutatenzeile \"GRAMM NAME\" mit 1 bis 9999 Gramm erwartet";
      return false;
    }
    if (zutaten == ZUTATENZEILEN) {
      erg.FEHLER = ort + "mehr als " + std::to_string(ZUTATENZEILEN) + " Zutaten";
      return false;
    }
    std::string name;
    if (std::string fehler = NAME_PRUEFEN(OHNE_RAND(zeile.substr(blank)), name); !fehler.empty()) {
      erg.FEHLER = ort + "Zutat: " + fehler;
      return false;
    }
    STRING_NULLGEFUELLT(r.ZUTATEN[zutaten].TEXT, name);
    r.ZUTATEN[zutaten].MENGE = static_cast<int32_t>(gramm);
    zutatenzeile[zutaten] = z.NR;
    ++zutaten;
  }
  if (!ABSCHLIESSEN(letzte + 1)) return false;
  return true;
}

// The names of the three sources in messages.
struct QUELLNAMEN {
  std::string_view ZUTATEN = "zutaten.tsv", AUSNAHMEN = "ausnahmen.tsv", REZEPTE = "rezepte.txt";
};

// The whole build: sources in, both files' bytes out, or the first fault.
inline STARTDATEN STARTDATEN_UEBERSETZEN(std::string_view zutaten, std::string_view ausnahmen,
                                         std::string_view rezepte,
                                         int je_krankheit = REZEPTE_JE_KRANKHEIT,
                                         const QUELLNAMEN& namen = {}) {
  STARTDATEN erg;
  if (!ZUTATEN_LESEN(zutaten, ausnahmen, erg, false, namen.ZUTATEN, namen.AUSNAHMEN)) return erg;
  if (!REZEPTE_LESEN(rezepte, erg, namen.REZEPTE)) return erg;
  for (const REZEPTTEXT& r : erg.REZEPTE)
    for (int k = 0; k < KRANKHEITEN; ++k)
      if (r.LISTE.EIGNUNG[k] <= CODE_GEEIGNET) ++erg.JE_KRANKHEIT[k];
  for (int k = 0; k < KRANKHEITEN; ++k)
    if (erg.JE_KRANKHEIT[k] < je_krankheit) {
      erg.FEHLER = std::string(namen.REZEPTE) + ": für " + std::string(AUSTAUSCH_KRANKHEIT(k)) +
                   " sind nur " +
                   std::to_string(erg.JE_KRANKHEIT[k]) + " Rezepte geeignet (mindestens " +
                   std::to_string(je_krankheit) + ")";
      return erg;
    }
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) {
    TYPE_TABELLE t = ZUTATENSATZ(p);
    erg.ZUTATEN_LST.append(reinterpret_cast<const char*>(&t), sizeof t);
  }
  for (const REZEPTTEXT& r : erg.REZEPTE)
    erg.REZEPTE_LST.append(reinterpret_cast<const char*>(&r), sizeof r);
  erg.OK = true;
  return erg;
}
