// Recipes as schema.org Recipe objects in JSON-LD.
//
// The standard properties carry what any recipe program understands: the
// name, the persons as recipeYield, the ingredients as readable lines, the
// preparation text, the energy of one portion and the diets the recipe
// suits.  The extension "kostilo:daten" carries the record as it stands
// (line numbers, product names, grams, kcal, the eleven codes, the twenty
// preparation lines), so that a recipe comes back byte for byte.  The
// context declares it a JSON literal; exports made before that (without
// the declaration) import the same way.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <istream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "AUSTAUSCH.h"
#include "FELD.h"
#include "WEBREZEPT.h"
#include "ZUTATENZEILE.h"

using JSON = nlohmann::ordered_json;

namespace {

const char* const ERWEITERUNG = "kostilo:daten";
// The same property with its prefix written out, as a JSON-LD tool may leave it after expanding
// the @context that REZEPTE_ALS_JSON writes. REZEPT_LESEN accepts both spellings.
const char* const ERWEITERUNG_LANG = "urn:kostilo:1#daten";

constexpr std::size_t TEXT_HOECHSTENS = 64u << 10;  // bytes of one JSON string the import reads
constexpr long MAX_GRAMM = 9999;   // the quantity field of the entry form has four digits
constexpr int ZUBEREITUNG_BREITE = 60;  // the preparation editor writes 60 columns

// The schema.org diets for the conditions that have one; the others are
// only in the extension.
const char* DIAET(int k) {
  // The numbers are positions in the condition list of AUSTAUSCH_KRANKHEIT, so a change of order
  // there has to be followed here. Callers must expect nullptr.
  switch (k) {
    case 0: return "https://schema.org/LowLactoseDiet";   // Lactasemangel
    case 1: return "https://schema.org/GlutenFreeDiet";   // Zöliakie
    case 6: return "https://schema.org/DiabeticDiet";     // Diabetes Mellitus
    case 7: return "https://schema.org/LowSaltDiet";      // Hypertonie
    case 10: return "https://schema.org/LowCalorieDiet";  // Übergewicht
    default: return nullptr;
  }
}

std::string UTF8(std::string_view cp437) { return AUSTAUSCH_UTF8(cp437); }

std::string OHNE_RECHTEN_RAND(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A value the input filter put in place of a number no field can hold, and
// the number as written; of an overlong text.
bool ZAHL_AUSSERHALB(const JSON& j, std::string& zahl) {
  if (!j.is_binary() || !j.get_binary().has_subtype() || j.get_binary().subtype() != 1) return false;
  zahl.assign(j.get_binary().begin(), j.get_binary().end());
  return true;
}
bool TEXT_ZU_LANG(const JSON& j) {
  return j.is_binary() && j.get_binary().has_subtype() && j.get_binary().subtype() == 2;
}

std::string TYPNAME(const JSON& j) {
  std::string zahl;
  if (ZAHL_AUSSERHALB(j, zahl)) return "die Zahl " + zahl + ", die kein Feld fassen kann";
  if (TEXT_ZU_LANG(j)) return "ein Text von mehr als " + std::to_string(TEXT_HOECHSTENS >> 10) + " KB";
  if (j.is_string()) return "Text";
  if (j.is_number()) return "Zahl";
  if (j.is_array()) return "Liste";
  if (j.is_object()) return "Objekt";
  if (j.is_boolean()) return "Wahrheitswert";
  return "null";
}

// A whole number, as a JSON number (4, 4.0) or not at all.
bool GANZZAHL(const JSON& j, long& wert) {
  if (j.is_number_integer()) {
    // Unsigned values are tested first, because one beyond the signed range would turn into a
    // wrong number when read as long long.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > 1000000000ULL) return false;
    long long w = j.get<long long>();
    if (w < -1000000000LL || w > 1000000000LL) return false;
    wert = static_cast<long>(w);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // The size is checked before the cast, since converting a double that does not fit into long
    // is undefined. 4.0 passes as 4, while 4.5 fails the comparison with floor.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    wert = static_cast<long>(d);
    return true;
  }
  return false;
}

// JSON-LD allows @type to be one string or a list, and a type name to be short or prefixed. The
// known prefixes are cut off before an exact, case-sensitive comparison.
bool HAT_TYP(const JSON& objekt, std::string_view typ) {
  auto passt = [&](const JSON& t) {
    if (!t.is_string()) return false;
    std::string s = t.get<std::string>();
    for (const char* vorsatz : {"https://schema.org/", "http://schema.org/", "schema:"})
      if (s.rfind(vorsatz, 0) == 0) s.erase(0, std::strlen(vorsatz));
    return s == typ;
  };
  auto it = objekt.find("@type");
  if (it == objekt.end()) return false;
  if (it->is_array()) return std::any_of(it->begin(), it->end(), passt);
  return passt(*it);
}

// A recipe rejected: the message names the place in the file.
struct ABLEHNUNG {
  std::string TEXT;
};

// Leaves the reading of one recipe from any depth. REZEPTE_AUS_JSON catches the exception, notes
// the text and goes on with the next recipe. Being noreturn, it lets the checks below continue
// without an else branch.
[[noreturn]] void ABLEHNEN(const std::string& pfad, const std::string& text) {
  throw ABLEHNUNG{pfad + ": " + text};
}

// A control character of the file's text (U+0000 to U+001F, U+007F) other
// than those zeilen allows; the tab becomes a blank and is always allowed.
// The check is made on the file's characters, not on the bytes they become:
// the pictures of code page 437's low range (U+263A for 0x01 ...) are
// characters of a stored text, which the export writes and the import takes
// back byte for byte, while the control characters themselves are not.
void STEUERZEICHEN_ABLEHNEN(const std::string& utf8, const std::string& pfad, bool zeilen) {
  for (char c : utf8) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 32 || b == 127) && b != '\t' && !(zeilen && (b == '\n' || b == '\r')))
      ABLEHNEN(pfad, b == '\n' || b == '\r' ? "Eine Zeile der Zubereitung enthält einen Zeilenumbruch."
                                            : "Der Text enthält ein Steuerzeichen.");
  }
}

// Text from the file in code page 437; a character without a code page 437
// form, or a control character, rejects the recipe.  zeilen: line breaks
// are allowed (a text of paragraphs), else they reject it too.
std::string TEXT_CP437(const std::string& utf8, const std::string& pfad, bool zeilen) {
  STEUERZEICHEN_ABLEHNEN(utf8, pfad, zeilen);
  bool ganz = true;
  std::string s = FREMDTEXT_CP437(utf8, ganz);
  if (!ganz)
    ABLEHNEN(pfad, "Der Text \"" + utf8 + "\" enthält ein Zeichen, das es in Codepage 437 nicht gibt.");
  return s;
}

// The reference points into the document and is not a copy. A property that is present but null
// counts as found here, and the type check of the caller then refuses it.
const JSON& FELD(const JSON& objekt, const char* name, const std::string& pfad) {
  auto it = objekt.find(name);
  if (it == objekt.end()) ABLEHNEN(pfad, std::string("Die Angabe \"") + name + "\" fehlt.");
  return *it;
}

std::string TEXTFELD(const JSON& j, const std::string& pfad) {
  if (!j.is_string()) ABLEHNEN(pfad, "Hier steht " + TYPNAME(j) + ", erwartet ist Text.");
  return j.get<std::string>();
}

long ZAHLFELD(const JSON& j, const std::string& pfad, long von, long bis) {
  long w = 0;
  if (std::string zahl; ZAHL_AUSSERHALB(j, zahl))
    ABLEHNEN(pfad, "Die Zahl " + zahl + " liegt nicht zwischen " + std::to_string(von) + " und " +
                       std::to_string(bis) + ".");
  if (!GANZZAHL(j, w)) ABLEHNEN(pfad, "Hier steht " + TYPNAME(j) + ", erwartet ist eine ganze Zahl.");
  if (w < von || w > bis)
    ABLEHNEN(pfad, "Die Zahl " + std::to_string(w) + " liegt nicht zwischen " + std::to_string(von) +
                       " und " + std::to_string(bis) + ".");
  return w;
}

std::string NAMENSFELD(const JSON& j, const std::string& pfad) {
  std::string name, fehler;
  if (!NAME_UEBERNEHMEN(TEXTFELD(j, pfad), name, fehler)) ABLEHNEN(pfad, fehler);
  // The name is now in its stored form, code page 437 and upper case, so it can be compared
  // directly with the names of the product table.
  return name;
}

// recipeYield: 4, "4", "4 Portionen" (or a list whose first entry is one).
long PERSONEN_AUS(const JSON& j, const std::string& pfad) {
  if (j.is_array()) {
    if (j.empty()) ABLEHNEN(pfad, "Die Angabe der Personen ist leer.");
    // Only the first entry counts: a list of "4" and "4 Portionen" gives 4, and the second entry
    // is not looked at.
    return PERSONEN_AUS(j[0], pfad + "[0]");
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    std::size_t i = s.find_first_not_of(' ');
    std::size_t e = i;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
    // "4 Portionen" gives i = 0 and e = 1, followed by a blank, and is accepted. "4-6" is refused
    // because a '-' follows the digits. At most five digits are let through, so stol cannot
    // overflow, and INT16_MAX itself has five.
    if (i == std::string::npos || e == i || e - i > 5 || (e < s.size() && s[e] != ' '))
      ABLEHNEN(pfad, "\"" + s + "\" ist keine Zahl von Personen.");
    long w = std::stol(s.substr(i, e - i));
    if (w < 1 || w > INT16_MAX) ABLEHNEN(pfad, "\"" + s + "\" ist keine Zahl von Personen.");
    return w;
  }
  return ZAHLFELD(j, pfad, 1, INT16_MAX);
}

// recipeInstructions as paragraphs: a text (each line a paragraph), a list,
// HowToStep (its text) or HowToSection (its name, then its steps).
void ABSAETZE_AUS(const JSON& j, const std::string& pfad, int tiefe, std::vector<std::string>& absaetze) {
  if (tiefe > 4) ABLEHNEN(pfad, "Die Zubereitung ist zu tief geschachtelt.");
  if (j.is_string()) {
    // Split at the file's line breaks before the conversion: a byte 0x0A
    // that a picture (U+25D9) becomes is a character of the paragraph.
    std::string text = HTML_ZEICHEN_AUFLOESEN(j.get<std::string>());
    STEUERZEICHEN_ABLEHNEN(text, pfad, true);
    std::size_t a = 0;
    for (;;) {
      std::size_t e = text.find('\n', a);
      std::string zeile = text.substr(a, e == std::string::npos ? std::string::npos : e - a);
      zeile.erase(std::remove(zeile.begin(), zeile.end(), '\r'), zeile.end());
      absaetze.push_back(TEXT_CP437(zeile, pfad, false));
      if (e == std::string::npos) break;
      a = e + 1;
    }
    return;
  }
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      ABSAETZE_AUS(j[i], pfad + "[" + std::to_string(i) + "]", tiefe + 1, absaetze);
    return;
  }
  if (j.is_object()) {
    if (HAT_TYP(j, "HowToSection")) {
      if (auto n = j.find("name"); n != j.end()) ABSAETZE_AUS(*n, pfad + ".name", tiefe + 1, absaetze);
      if (auto l = j.find("itemListElement"); l != j.end())
        ABSAETZE_AUS(*l, pfad + ".itemListElement", tiefe + 1, absaetze);
      return;
    }
    if (auto t = j.find("text"); t != j.end()) {
      ABSAETZE_AUS(*t, pfad + ".text", tiefe + 1, absaetze);
      return;
    }
    ABLEHNEN(pfad, "Ein Schritt der Zubereitung ohne \"text\".");
  }
  ABLEHNEN(pfad, "Hier steht " + TYPNAME(j) + ", erwartet ist Text, eine Liste oder HowToStep.");
}

// What reading one web recipe collects besides the record: the problems
// (each rejects the recipe, all are reported together), the notes for the
// report, and the ingredient lines that do not fit.
struct WEBREZEPT_STAND {
  bool TEILWEISE = false;
  std::vector<std::string> PROBLEME, HINWEISE;
  std::vector<std::string> NICHT;        // lines that do not fit, code page 437, with the reason
  std::vector<std::string> NICHT_LISTE;  // the same as the file has them, for the messages
  int BELEGT = 0;                        // ingredient lines of the record in use
};

// One step of reading a web recipe: a rejection becomes a problem of the
// recipe, and the next step is read all the same.
template <class SCHRITT>
void VERSUCHEN(WEBREZEPT_STAND& stand, SCHRITT&& schritt) {
  try {
    schritt();
  } catch (const ABLEHNUNG& a) {
    stand.PROBLEME.push_back(a.TEXT);
  }
}

// The name of a web recipe; a partial import cuts a long one at a word
// boundary.  Throws ABLEHNUNG (name then stays empty).
void WEBREZEPT_NAME(const JSON& r, const std::string& pfad, WEBREZEPT_STAND& stand, std::string& name,
                    bool& gekuerzt) {
  const std::string npfad = pfad + ".name";
  std::string roh = HTML_ZEICHEN_AUFLOESEN(TEXTFELD(FELD(r, "name", pfad), npfad));
  std::string fehler;
  if (stand.TEILWEISE) {
    bool ganz = true;
    std::string gross = FREMDTEXT_CP437(roh, ganz);
    for (char& c : gross) c = UPPER(c);
    if (ganz && gross.size() > 40) {
      std::string kurz = NAME_KUERZEN(gross);
      stand.HINWEISE.push_back("Name gekürzt auf 40 Zeichen: \"" + UTF8(kurz) + "\" (ganz: \"" + roh + "\")");
      roh = UTF8(kurz);
      gekuerzt = true;
    }
  }
  if (!NAME_UEBERNEHMEN(roh, name, fehler)) {
    name.clear();
    ABLEHNEN(npfad, fehler);
  }
}

// The persons when recipeYield names none: rejected, or in a partial
// import the usual number with a note.
long PERSONEN_OHNE(const std::string& warum, const std::string& ypfad, WEBREZEPT_STAND& stand) {
  if (!stand.TEILWEISE) ABLEHNEN(ypfad, warum);
  stand.HINWEISE.push_back(warum + " " + std::to_string(PERSONEN_OHNE_ANGABE) + " Personen angenommen");
  return PERSONEN_OHNE_ANGABE;
}

// One entry of recipeYield: its persons, or 0 when a partial import finds
// none in it.
long PERSONEN_DES_EINTRAGS(const JSON& j, const std::string& p, WEBREZEPT_STAND& stand) {
  const bool teilweise = stand.TEILWEISE;
  long w = 0;
  if (j.is_number() && GANZZAHL(j, w) && w >= 1 && w <= INT16_MAX) return w;
  if (j.is_string()) {
    std::string s = HTML_ZEICHEN_AUFLOESEN(j.get<std::string>());
    PERSONEN_GELESEN g = PERSONEN_LESEN(s);
    if (g.DA && (g.GENAU || teilweise)) {
      if (!g.HINWEIS.empty()) stand.HINWEISE.push_back("Personen: " + g.HINWEIS);
      return g.PERSONEN;
    }
    if (!teilweise) ABLEHNEN(p, "\"" + s + "\" ist keine Zahl von Personen.");
    return 0;
  }
  if (!teilweise) return ZAHLFELD(j, p, 1, INT16_MAX);  // rejects with the reason
  if (j.is_number()) {
    double d = j.get<double>();
    if (std::isfinite(d) && d >= 1 && d <= INT16_MAX) {
      long n = static_cast<long>(std::floor(d));
      stand.HINWEISE.push_back("Personen: " + j.dump() + " abgerundet auf " + std::to_string(n));
      return n;
    }
  }
  return 0;
}

// The persons of a web recipe from recipeYield.  Throws ABLEHNUNG.
long WEBREZEPT_PERSONEN(const JSON& r, const std::string& pfad, WEBREZEPT_STAND& stand) {
  const std::string ypfad = pfad + ".recipeYield";
  auto y = r.find("recipeYield");
  long personen = 0;
  if (y == r.end()) {
    personen = PERSONEN_OHNE("Die Angabe \"recipeYield\" fehlt.", ypfad, stand);
  } else if (y->is_array()) {
    if (y->empty()) personen = PERSONEN_OHNE("Die Angabe der Personen ist leer.", ypfad, stand);
    // The first entry; a partial import takes the first that names persons.
    for (std::size_t i = 0; i < y->size() && personen == 0; ++i) {
      personen = PERSONEN_DES_EINTRAGS((*y)[i], ypfad + "[" + std::to_string(i) + "]", stand);
      if (!stand.TEILWEISE) break;
    }
    if (personen == 0) personen = PERSONEN_OHNE("Die Angabe der Personen nennt keine Zahl.", ypfad, stand);
  } else {
    personen = PERSONEN_DES_EINTRAGS(*y, ypfad, stand);
    if (personen == 0) personen = PERSONEN_OHNE("Die Angabe der Personen nennt keine Zahl.", ypfad, stand);
  }
  return personen;
}

// The ingredient lines of a web recipe through the line reader: those that
// fit into the record, the others kept in stand.  A line that is no text
// is a problem of its own.  Throws ABLEHNUNG for the list as a whole.
void WEBREZEPT_ZUTATEN(const JSON& r, const std::string& pfad, const std::vector<TYPE_TABELLE>& produkte,
                       REZEPTTEXT& satz, WEBREZEPT_STAND& stand) {
  const std::string zpfad = pfad + ".recipeIngredient";
  const JSON& zutaten = FELD(r, "recipeIngredient", pfad);
  if (!zutaten.is_array()) ABLEHNEN(zpfad, "Hier steht " + TYPNAME(zutaten) + ", erwartet ist eine Liste.");
  if (zutaten.size() > ZUTATENZEILEN && !stand.TEILWEISE)
    ABLEHNEN(zpfad, "Das Rezept hat " + std::to_string(zutaten.size()) + " Zutaten, höchstens 50 sind möglich.");
  for (std::size_t i = 0; i < zutaten.size(); ++i) {
    std::string p = zpfad + "[" + std::to_string(i) + "]";
    std::string text;
    try {
      text = HTML_ZEICHEN_AUFLOESEN(TEXTFELD(zutaten[i], p));
      STEUERZEICHEN_ABLEHNEN(text, p, true);
    } catch (const ABLEHNUNG& a) {
      stand.PROBLEME.push_back(a.TEXT);
      continue;
    }
    UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN(text, produkte);
    if (u.PASST && stand.BELEGT >= ZUTATENZEILEN) {
      u.PASST = false;
      u.GRUND = "mehr als 50 Zutaten";
    }
    if (!u.PASST) {
      bool ganz = true;
      // A line break of the file's line is a blank in the preparation line.
      std::string klar = BRUECHE_AUSGESCHRIEBEN(text);
      std::replace_if(klar.begin(), klar.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      stand.NICHT.push_back(FREMDTEXT_CP437(klar, ganz));
      stand.NICHT_LISTE.push_back("\"" + text + "\" (" + u.GRUND + ")");
      continue;
    }
    ZU& z = satz.ZUTATEN[stand.BELEGT++];
    z.MENGE = static_cast<int32_t>(u.GRAMM);
    STRING_NULLGEFUELLT(z.TEXT, u.PRODUKT);
    stand.HINWEISE.insert(stand.HINWEISE.end(), u.HINWEISE.begin(), u.HINWEISE.end());
  }
}

// The preparation text of a web recipe: word-wrapped to the editor's 60
// columns, after the lines that did not fit (liste: them for the note).
// Throws ABLEHNUNG.
void WEBREZEPT_ZUBEREITUNG(const JSON& r, const std::string& pfad, const std::string& liste, REZEPTTEXT& satz,
                           WEBREZEPT_STAND& stand) {
  std::vector<std::string> zeilen;
  if (auto a = r.find("recipeInstructions"); a != r.end()) {
    std::vector<std::string> absaetze;
    ABSAETZE_AUS(*a, pfad + ".recipeInstructions", 0, absaetze);
    zeilen = UMBRECHEN(absaetze, ZUBEREITUNG_BREITE);
  }
  if (!stand.TEILWEISE && zeilen.size() > TEXTZEILEN)
    ABLEHNEN(pfad + ".recipeInstructions", "Die Zubereitung braucht " + std::to_string(zeilen.size()) +
                                               " Zeilen zu 60 Zeichen, höchstens 20 sind möglich.");
  ZUBEREITUNG_GEBAUT text = ZUBEREITUNG_ZUSAMMENSTELLEN(stand.NICHT, zeilen, ZUBEREITUNG_BREITE, TEXTZEILEN);
  if (!stand.NICHT_LISTE.empty())
    stand.HINWEISE.push_back("Nicht übernommen (" + std::to_string(stand.NICHT_LISTE.size()) +
                             ", am Anfang der Zubereitung): " + liste);
  if (text.BLOCK_GEKUERZT)
    stand.HINWEISE.push_back("Die Liste \"Nicht übernommen:\" ist länger als 20 Zeilen und wurde gekürzt.");
  if (text.TEXT_GEKUERZT)
    stand.HINWEISE.push_back("Zubereitung gekürzt: " + std::to_string(text.BEHALTEN) + " von " +
                             std::to_string(zeilen.size()) + " Zeilen übernommen, dann \"(gekürzt)\".");
  for (std::size_t i = 0; i < text.ZEILEN.size(); ++i)
    std::memcpy(satz.ZUBEREITUNG[i], text.ZEILEN[i].data(), text.ZEILEN[i].size());
}

// A recipe of a web page (no extension "kostilo:daten"): the ingredient
// lines through the line reader, the persons from recipeYield, the
// preparation word-wrapped.  Every problem of the recipe is collected and
// reported in one message.  With teilweise the recipe comes in when at
// least one ingredient line fits: a long name is cut at a word boundary,
// the persons are read from any text (or taken as 4), the lines that do not
// fit go to the head of the preparation text under "Nicht übernommen:",
// and the preparation is cut to the record's 20 lines; each such change is
// a note for the report.  Throws ABLEHNUNG.
EINGELESENES_REZEPT WEBREZEPT_LESEN(const JSON& r, const std::string& pfad,
                                    const std::vector<TYPE_TABELLE>& produkte, bool teilweise) {
  EINGELESENES_REZEPT ergebnis;
  REZEPTTEXT& satz = ergebnis.SATZ;
  REZEPT_LEEREN(satz);
  WEBREZEPT_STAND stand;
  stand.TEILWEISE = teilweise;

  std::string name;
  VERSUCHEN(stand, [&] { WEBREZEPT_NAME(r, pfad, stand, name, ergebnis.NAME_GEKUERZT); });
  STRING_NULLGEFUELLT(satz.LISTE.NAME, name);
  const std::string ort = name.empty() ? pfad : pfad + " (" + UTF8(name) + ")";
  VERSUCHEN(stand, [&] { satz.LISTE.PERSOHNEN = static_cast<int16_t>(WEBREZEPT_PERSONEN(r, pfad, stand)); });
  VERSUCHEN(stand, [&] { WEBREZEPT_ZUTATEN(r, pfad, produkte, satz, stand); });
  std::string liste;
  for (const std::string& f : stand.NICHT_LISTE) liste += (liste.empty() ? "" : ", ") + f;
  if (!stand.NICHT_LISTE.empty() && !teilweise)
    stand.PROBLEME.push_back(ort + ": Diese Zutaten passen zu keinem Produkt der Zutatentabelle: " + liste + ".");
  if (teilweise && stand.BELEGT == 0 && r.contains("recipeIngredient"))
    stand.PROBLEME.push_back(ort + ": Keine Zutat passt zu einem Produkt der Zutatentabelle" +
                             (liste.empty() ? std::string(".") : ": " + liste + "."));
  VERSUCHEN(stand, [&] { WEBREZEPT_ZUBEREITUNG(r, pfad, liste, satz, stand); });

  if (!stand.PROBLEME.empty()) {
    std::string alle = stand.PROBLEME[0];
    for (std::size_t i = 1; i < stand.PROBLEME.size(); ++i) alle += "\n  " + stand.PROBLEME[i];
    throw ABLEHNUNG{alle};
  }
  std::vector<std::string> fehlend;
  REZEPT_NACHRECHNEN(satz, produkte, fehlend);
  for (const std::string& h : stand.HINWEISE) ergebnis.HINWEISE.push_back(UTF8(name) + ": " + h);
  return ergebnis;
}

// What the extension says the values of a recipe are, to tell a
// recomputed recipe.
struct DATEIWERTE {
  std::map<int, long> KCAL;  // line -> kcal
  long GESAMT = -1;          // -1: not given
  unsigned char EIGNUNG[KRANKHEITEN];
  bool EIGNUNG_DA = false;
};

// The ingredient lines and the total kcal of the extension.  Throws ABLEHNUNG.
void ERWEITERUNG_ZUTATEN(const JSON& daten, const std::string& dpfad, REZEPTTEXT& satz, DATEIWERTE& datei) {
  const std::string zpfad = dpfad + ".zutaten";
  const JSON& zutaten = FELD(daten, "zutaten", dpfad);
  if (!zutaten.is_array()) ABLEHNEN(zpfad, "Hier steht " + TYPNAME(zutaten) + ", erwartet ist eine Liste.");
  for (std::size_t i = 0; i < zutaten.size(); ++i) {
    std::string p = zpfad + "[" + std::to_string(i) + "]";
    const JSON& z = zutaten[i];
    if (!z.is_object()) ABLEHNEN(p, "Hier steht " + TYPNAME(z) + ", erwartet ist ein Objekt.");
    int nr = static_cast<int>(ZAHLFELD(FELD(z, "zeile", p), p + ".zeile", 1, ZUTATENZEILEN));
    ZU& zeile = satz.ZUTATEN[nr - 1];
    if (!(zeile.TEXT == LEER)) ABLEHNEN(p + ".zeile", "Die Zeile " + std::to_string(nr) + " steht zweimal da.");
    std::string produkt = NAMENSFELD(FELD(z, "produkt", p), p + ".produkt");
    zeile.MENGE = static_cast<int32_t>(ZAHLFELD(FELD(z, "gramm", p), p + ".gramm", 1, MAX_GRAMM));
    STRING_NULLGEFUELLT(zeile.TEXT, produkt);
    if (auto k = z.find("kcal"); k != z.end()) datei.KCAL[nr] = ZAHLFELD(*k, p + ".kcal", 0, 100000000);
  }
  if (auto k = daten.find("kcal"); k != daten.end()) datei.GESAMT = ZAHLFELD(*k, dpfad + ".kcal", 0, 2000000000);
}

// The preparation lines of the extension, as stored.  Throws ABLEHNUNG.
void ERWEITERUNG_ZUBEREITUNG(const JSON& zb, const std::string& zbp, REZEPTTEXT& satz) {
  if (!zb.is_array()) ABLEHNEN(zbp, "Hier steht " + TYPNAME(zb) + ", erwartet ist eine Liste.");
  if (zb.size() > TEXTZEILEN) ABLEHNEN(zbp, "Die Zubereitung hat mehr als 20 Zeilen.");
  for (std::size_t i = 0; i < zb.size(); ++i) {
    std::string p = zbp + "[" + std::to_string(i) + "]";
    std::string zeile = TEXT_CP437(TEXTFELD(zb[i], p), p, false);
    if (zeile.size() > static_cast<std::size_t>(TEXTBREITE)) ABLEHNEN(p, "Die Zeile ist länger als 61 Zeichen.");
    std::memcpy(satz.ZUBEREITUNG[i], zeile.data(), zeile.size());
  }
}

// The preparation text from the standard property: word-wrapped to the
// editor's 60 columns, at most 20 lines.  Throws ABLEHNUNG.
void ZUBEREITUNG_AUS_ANWEISUNGEN(const JSON& r, const std::string& pfad, REZEPTTEXT& satz) {
  if (auto a = r.find("recipeInstructions"); a != r.end()) {
    std::vector<std::string> absaetze;
    ABSAETZE_AUS(*a, pfad + ".recipeInstructions", 0, absaetze);
    std::vector<std::string> zeilen = UMBRECHEN(absaetze, ZUBEREITUNG_BREITE);
    if (zeilen.size() > TEXTZEILEN)
      ABLEHNEN(pfad + ".recipeInstructions",
               "Die Zubereitung braucht " + std::to_string(zeilen.size()) +
                   " Zeilen zu 60 Zeichen, höchstens 20 sind möglich.");
    for (std::size_t i = 0; i < zeilen.size(); ++i)
      std::memcpy(satz.ZUBEREITUNG[i], zeilen[i].data(), zeilen[i].size());
  }
}

// The codes of the extension, when it has them (255: a condition it
// leaves out).  Throws ABLEHNUNG.
void ERWEITERUNG_EIGNUNG(const JSON& daten, const std::string& dpfad, DATEIWERTE& datei) {
  if (auto e = daten.find("eignung"); e != daten.end()) {
    if (!e->is_object()) ABLEHNEN(dpfad + ".eignung", "Hier steht " + TYPNAME(*e) + ", erwartet ist ein Objekt.");
    datei.EIGNUNG_DA = true;
    for (int k = 0; k < KRANKHEITEN; ++k) {
      auto w = e->find(AUSTAUSCH_KRANKHEIT(k));
      long code = w == e->end() ? -1 : ZAHLFELD(*w, dpfad + ".eignung." + AUSTAUSCH_KRANKHEIT(k), 0, 4);
      datei.EIGNUNG[k] = static_cast<unsigned char>(code < 0 ? 255 : code);
    }
  }
}

// Whether the recomputed record differs from what the extension says.
bool ANDERS_ALS_DATEI(const REZEPTTEXT& satz, const DATEIWERTE& datei) {
  bool anders = false;
  long gesamt = 0;
  for (int i = 0; i < ZUTATENZEILEN; ++i) {
    gesamt += satz.ZUTATEN[i].GESK;
    auto it = datei.KCAL.find(i + 1);
    if (it != datei.KCAL.end() && it->second != satz.ZUTATEN[i].GESK) anders = true;
    if (it == datei.KCAL.end() && !(satz.ZUTATEN[i].TEXT == LEER)) anders = true;
  }
  if (datei.GESAMT >= 0 && datei.GESAMT != gesamt) anders = true;
  if (!datei.EIGNUNG_DA || std::memcmp(datei.EIGNUNG, satz.LISTE.EIGNUNG, KRANKHEITEN) != 0) anders = true;
  return anders;
}

// One recipe object into the system's form.  Throws ABLEHNUNG.
EINGELESENES_REZEPT REZEPT_LESEN(const JSON& r, const std::string& pfad,
                                 const std::vector<TYPE_TABELLE>& produkte, bool teilweise) {
  if (!r.contains(ERWEITERUNG) && !r.contains(ERWEITERUNG_LANG)) return WEBREZEPT_LESEN(r, pfad, produkte, teilweise);
  EINGELESENES_REZEPT ergebnis;
  REZEPTTEXT& satz = ergebnis.SATZ;
  REZEPT_LEEREN(satz);
  std::string name = NAMENSFELD(FELD(r, "name", pfad), pfad + ".name");
  STRING_NULLGEFUELLT(satz.LISTE.NAME, name);
  std::string ort = pfad + " (" + UTF8(name) + ")";

  const JSON* daten = nullptr;
  std::string dpfad;
  if (auto d = r.find(ERWEITERUNG); d != r.end()) {
    daten = &*d;
    dpfad = pfad + "." + ERWEITERUNG;
  } else if (auto d2 = r.find(ERWEITERUNG_LANG); d2 != r.end()) {
    daten = &*d2;
    dpfad = pfad + "." + ERWEITERUNG_LANG;
  }
  if (daten != nullptr && !daten->is_object())
    ABLEHNEN(dpfad, "Hier steht " + TYPNAME(*daten) + ", erwartet ist ein Objekt.");

  // Persons.
  if (daten != nullptr && daten->contains("personen"))
    satz.LISTE.PERSOHNEN = static_cast<int16_t>(ZAHLFELD((*daten)["personen"], dpfad + ".personen", 1, INT16_MAX));
  else
    satz.LISTE.PERSOHNEN = static_cast<int16_t>(PERSONEN_AUS(FELD(r, "recipeYield", pfad), pfad + ".recipeYield"));

  DATEIWERTE datei;
  if (daten != nullptr) {
    ERWEITERUNG_ZUTATEN(*daten, dpfad, satz, datei);
    if (auto zb = daten->find("zubereitung"); zb != daten->end())
      ERWEITERUNG_ZUBEREITUNG(*zb, dpfad + ".zubereitung", satz);
  }
  // The preparation text from the standard property when the extension
  // has none.
  bool text_aus_erweiterung = daten != nullptr && daten->contains("zubereitung");
  if (!text_aus_erweiterung) ZUBEREITUNG_AUS_ANWEISUNGEN(r, pfad, satz);

  // kcal and codes from the product table.
  if (daten != nullptr) ERWEITERUNG_EIGNUNG(*daten, dpfad, datei);
  std::vector<std::string> fehlend;
  REZEPT_NACHRECHNEN(satz, produkte, fehlend);
  if (!fehlend.empty()) {
    std::string liste;
    for (const std::string& f : fehlend) liste += (liste.empty() ? "" : "; ") + UTF8(f);
    ABLEHNEN(ort, "Diese Produkte fehlen in der Zutatentabelle: " + liste + ".");
  }
  if (daten != nullptr) ergebnis.NEU_BERECHNET = ANDERS_ALS_DATEI(satz, datei);
  return ergebnis;
}

}  // namespace

// ---------------------------------------------------------------- export ----

namespace {

// The nutrients of one serving as schema.org names them, each only when
// every ingredient has its value.
void NAEHRSTOFFE_EINTRAGEN(JSON& nutrition, const PORTION& p) {
  static const struct {
    int STOFF;
    const char* NAME;
    bool MG;
  } FELDER[] = {{NS_EIWEISS, "proteinContent", false},      {NS_FETT, "fatContent", false},
                {NS_GESAETTIGT, "saturatedFatContent", false}, {NS_CHOLESTERIN, "cholesterolContent", true},
                {NS_KOHLENHYDRATE, "carbohydrateContent", false}, {NS_ZUCKER, "sugarContent", false},
                {NS_BALLASTSTOFFE, "fiberContent", false},  {NS_NATRIUM, "sodiumContent", true}};
  if (p.ZUTATEN == 0) return;
  for (const auto& f : FELDER) {
    const PORTIONSWERT& w = p.WERT[static_cast<std::size_t>(f.STOFF)];
    if (w.OHNE > 0) continue;
    std::string zahl = f.MG ? std::to_string(std::lround(w.SUMME)) : KOMMAZAHL(w.SUMME);
    for (char& c : zahl)
      if (c == ',') c = '.';
    nutrition[f.NAME] = zahl + (f.MG ? " mg" : " g");
  }
}

}  // namespace

std::string REZEPTE_ALS_JSON(const std::vector<REZEPTTEXT>& rezepte, const std::vector<TYPE_TABELLE>& produkte,
                             const std::vector<NAEHRWERTE>& werte) {
  JSON alle = JSON::array();
  for (const REZEPTTEXT& satz : rezepte) {
    const int personen = satz.LISTE.PERSOHNEN;
    JSON r;
    // "kostilo:daten" is a JSON literal (JSON-LD 1.1 "@json"): a JSON-LD
    // processor keeps it as it stands instead of reading its keys as terms.
    r["@context"] = JSON::array(
        {"https://schema.org", {{"kostilo", "urn:kostilo:1#"}, {ERWEITERUNG, {{"@type", "@json"}}}}});
    r["@type"] = "Recipe";
    r["name"] = UTF8(satz.LISTE.NAME.S());
    r["recipeYield"] = std::to_string(personen) + (personen == 1 ? " Portion" : " Portionen");

    JSON zeilen = JSON::array(), zutaten = JSON::array();
    long gesamt = 0;
    for (int i = 0; i < ZUTATENZEILEN; ++i) {
      const ZU& z = satz.ZUTATEN[i];
      if (z.TEXT == LEER) continue;
      // Copies: the fields of the packed record cannot be bound by reference.
      const int32_t menge = z.MENGE, kcal = z.GESK;
      std::string produkt = UTF8(z.TEXT.S());
      zeilen.push_back(std::to_string(menge) + " g " + produkt);
      zutaten.push_back({{"zeile", i + 1}, {"produkt", produkt}, {"gramm", menge}, {"kcal", kcal}});
      gesamt += kcal;
    }
    r["recipeIngredient"] = zeilen;

    // The preparation text: its lines without the blank filler, empty lines
    // at the end left out.
    std::vector<std::string> text;
    for (const auto& zeile : satz.ZUBEREITUNG) text.push_back(OHNE_RECHTEN_RAND(UTF8(std::string_view(zeile, TEXTBREITE))));
    while (!text.empty() && text.back().empty()) text.pop_back();
    std::string zubereitung;
    for (std::size_t i = 0; i < text.size(); ++i) zubereitung += (i ? "\n" : "") + text[i];
    r["recipeInstructions"] = zubereitung;

    long pro_person = personen > 0 ? std::lround(static_cast<double>(gesamt) / personen) : gesamt;
    r["nutrition"] = {{"@type", "NutritionInformation"},
                      {"calories", std::to_string(pro_person) + " kcal"},
                      {"servingSize", "1 Portion"}};
    NAEHRSTOFFE_EINTRAGEN(r["nutrition"], JE_PORTION(satz, produkte, werte));
    JSON diaeten = JSON::array();
    for (int k = 0; k < KRANKHEITEN; ++k) {
      unsigned char code = satz.LISTE.EIGNUNG[k];
      if (DIAET(k) != nullptr && (code == CODE_BESONDERS || code == CODE_GEEIGNET)) diaeten.push_back(DIAET(k));
    }
    if (!diaeten.empty()) r["suitableForDiet"] = diaeten;

    JSON eignung = JSON::object();
    for (int k = 0; k < KRANKHEITEN; ++k) eignung[AUSTAUSCH_KRANKHEIT(k)] = static_cast<int>(satz.LISTE.EIGNUNG[k]);
    JSON zubereitung_zeilen = JSON::array();
    for (const auto& zeile : satz.ZUBEREITUNG) zubereitung_zeilen.push_back(UTF8(std::string_view(zeile, TEXTBREITE)));
    r[ERWEITERUNG] = {{"personen", personen},
                      {"zutaten", zutaten},
                      {"eignung", eignung},
                      {"zubereitung", zubereitung_zeilen},
                      {"kcal", gesamt}};
    alle.push_back(std::move(r));
  }
  return alle.dump(2) + "\n";
}

// ---------------------------------------------------------------- import ----

namespace {

constexpr std::size_t ZAHL_HOECHSTENS = 64;              // characters of a number any field can hold
constexpr std::size_t AUFBAU_HOECHSTENS = 16u << 20;     // bytes of the values held at one time
constexpr std::size_t WERT_GROESSE = 64;                 // what one value costs beside its text
constexpr unsigned char ERSATZ_ZAHL = 1, ERSATZ_TEXT = 2;  // subtypes of a value put in place

// What the input filter put in place of a number no field can hold (the
// parser would end on it) or of an overlong string: the how-manieth number
// or string of the input it was, and the number as written.
struct ERSATZ {
  bool TEXT;
  std::uint64_t NR;
  std::string ZAHL;
};

// The bytes between an input and the JSON parser.  On the way it
//  - checks that the bytes are UTF-8 (else it ends the input early and
//    notes the line),
//  - replaces a number no field can hold (overflow or underflow of a
//    double, or longer than ZAHL_HOECHSTENS characters) by 0 and a string
//    longer than TEXT_HOECHSTENS bytes by its start, noting each in ERSAETZE
//    for the reader, so that the parser never ends on them and never holds
//    more than a bounded token,
//  - in a script of a web page, ends the input at "</script",
//  - counts lines and the bytes it left out, for the messages.
class JSON_FILTER : public std::streambuf {
public:
  JSON_FILTER(EINGABESTROM& ein, bool skript, std::deque<ERSATZ>& ersaetze)
      : ein_(ein), skript_(skript), ersaetze_(ersaetze) {}

  int UTF8_FEHLERZEILE = 0;  // line of a byte that is not UTF-8, or 0

  // Line (from 1) of the byte the parser took last.
  int ZEILE() const {
    const char* von = eback();
    const char* bis = gptr() > eback() ? gptr() - 1 : gptr();
    return zeile_puffer_ + static_cast<int>(std::count(von, bis, '\n'));
  }
  // Offset in the input of parser position position.
  std::size_t STELLE(std::size_t position) const {
    std::size_t weg = weg_vor_puffer_;
    const std::size_t hier = puffer_anfang_ + static_cast<std::size_t>(gptr() - eback());
    for (const auto& [an, n] : weg_im_puffer_)
      if (an < hier) weg += n;
    return position + weg;
  }
  // The rest of the script (or of the input) read and dropped.
  void LEEREN() {
    while (underflow() != traits_type::eof()) setg(eback(), egptr(), egptr());
  }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    zeile_puffer_ += static_cast<int>(std::count(puffer_.data(), puffer_.data() + puffer_.size(), '\n'));
    puffer_anfang_ += puffer_.size();
    for (const auto& w : weg_im_puffer_) weg_vor_puffer_ += w.second;
    weg_im_puffer_.clear();
    puffer_.clear();
    while (!ende_ && puffer_.size() < 4096) {
      char c;
      if (!NAECHSTES(c)) {
        ZAHL_BEENDEN();
        ende_ = true;
        break;
      }
      BYTE(c);
    }
    setg(puffer_.data(), puffer_.data(), puffer_.data() + puffer_.size());
    if (puffer_.empty()) return traits_type::eof();
    return traits_type::to_int_type(puffer_[0]);
  }

private:
  bool NAECHSTES(char& c) {
    if (!EINGABE_BYTE(ein_, c)) return false;
    if (skript_ && c == '<') {
      // "</script" in any case ends the script.
      std::string danach;
      char d;
      while (danach.size() < 7 && EINGABE_BYTE(ein_, d)) danach += d;
      if (KLEINBUCHSTABEN(danach) == "/script") return false;
      EINGABE_ZURUECK(ein_, danach);
    }
    if (!UTF8_PRUEFEN(c)) return false;
    return true;
  }

  // False when c makes the bytes so far not UTF-8.
  bool UTF8_PRUEFEN(char c) {
    if (c == '\n') ++zeile_eingang_;
    if (mehrbyte_.empty() && static_cast<unsigned char>(c) < 0x80) return true;
    mehrbyte_ += c;
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(mehrbyte_);
    if (z.status == UTF8_STATUS::UNVOLLSTAENDIG && mehrbyte_.size() < 4) return true;
    if (z.status == UTF8_STATUS::GANZ && z.laenge == mehrbyte_.size()) {
      mehrbyte_.clear();
      return true;
    }
    UTF8_FEHLERZEILE = zeile_eingang_;
    return false;
  }

  static bool ZAHLZEICHEN(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  }

  void BYTE(char c) {
    if (in_zahl_) {
      if (ZAHLZEICHEN(c)) {
        if (zahl_.size() <= ZAHL_HOECHSTENS) zahl_ += c;
        ++zahl_laenge_;
        return;
      }
      ZAHL_BEENDEN();
    }
    if (im_text_) {
      TEXTBYTE(c);
      return;
    }
    if (c == '"') {
      im_text_ = true;
      ++text_nr_;
      text_laenge_ = 0;
      text_gekuerzt_ = false;
      puffer_ += c;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      in_zahl_ = true;
      zahl_.assign(1, c);
      zahl_laenge_ = 1;
    } else {
      puffer_ += c;
    }
  }

  void TEXTBYTE(char c) {
    bool zeichen_ende = true;  // after c the string could be cut
    if (hex_rest_ > 0) {
      hex_nach_ += c;
      if (--hex_rest_ == 0) {
        const unsigned long wert = std::strtoul(hex_nach_.c_str(), nullptr, 16);
        hoch_offen_ = wert >= 0xD800 && wert <= 0xDBFF;
      }
      zeichen_ende = hex_rest_ == 0 && !hoch_offen_;
    } else if (escape_) {
      escape_ = false;
      if (c == 'u') {
        hex_rest_ = 4;
        hex_nach_.clear();
        zeichen_ende = false;
      } else {
        hoch_offen_ = false;
      }
    } else if (c == '\\') {
      escape_ = true;
      zeichen_ende = false;
    } else if (c == '"') {
      im_text_ = false;
      hoch_offen_ = false;
      if (text_gekuerzt_) ersaetze_.push_back({true, text_nr_, {}});
      puffer_ += c;
      if (weg_zaehler_ > 0) {
        weg_im_puffer_.emplace_back(puffer_anfang_ + puffer_.size(), weg_zaehler_);
        weg_zaehler_ = 0;
      }
      return;
    } else {
      hoch_offen_ = false;
      zeichen_ende = mehrbyte_.empty();  // not inside a UTF-8 sequence
    }
    if (text_gekuerzt_) {
      ++weg_zaehler_;
      return;
    }
    puffer_ += c;
    ++text_laenge_;
    if (text_laenge_ >= TEXT_HOECHSTENS && zeichen_ende) text_gekuerzt_ = true;
  }

  void ZAHL_BEENDEN() {
    if (!in_zahl_) return;
    in_zahl_ = false;
    ++zahl_nr_;
    bool ausserhalb = zahl_laenge_ > ZAHL_HOECHSTENS;
    if (!ausserhalb) {
      double wert = 0;
      const char* anfang = zahl_.data() + (zahl_[0] == '-' ? 1 : 0);
      const auto [ende, fehler] = std::from_chars(anfang, zahl_.data() + zahl_.size(), wert);
      ausserhalb = fehler == std::errc::result_out_of_range && ende == zahl_.data() + zahl_.size();
    }
    if (!ausserhalb) {
      puffer_ += zahl_;
      return;
    }
    std::string gezeigt = zahl_.substr(0, 40) + (zahl_laenge_ > 40 ? "\u2026" : "");
    ersaetze_.push_back({false, zahl_nr_, gezeigt});
    puffer_ += '0';
    weg_im_puffer_.emplace_back(puffer_anfang_ + puffer_.size(), zahl_laenge_ - 1);
  }

  EINGABESTROM& ein_;
  const bool skript_;
  std::deque<ERSATZ>& ersaetze_;
  std::string puffer_;
  std::size_t puffer_anfang_ = 0;  // output offset of puffer_[0]
  int zeile_puffer_ = 1;           // line of puffer_[0]
  int zeile_eingang_ = 1;
  std::size_t weg_vor_puffer_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> weg_im_puffer_;  // (output offset, bytes left out before it)
  std::size_t weg_zaehler_ = 0;
  bool ende_ = false;
  std::string mehrbyte_;
  bool in_zahl_ = false, im_text_ = false, escape_ = false, hoch_offen_ = false, text_gekuerzt_ = false;
  int hex_rest_ = 0;
  std::string hex_nach_;
  std::string zahl_;
  std::size_t zahl_laenge_ = 0, text_laenge_ = 0;
  std::uint64_t zahl_nr_ = 0, text_nr_ = 0;
};

// The JSON of one input (a file, or one script of a web page) read by the
// parser's events.  Only what can hold recipes is kept: the value at the
// top, the entries of its lists and its "@graph" (also inside the list's
// objects, at most four levels down) are handed to NEHMEN as soon as each is
// complete and then dropped; a recipe object is held whole until then.
class JSON_AUFBAU : public nlohmann::json_sax<JSON> {
public:
  using NEHMER = std::function<bool(const JSON& rezept, const std::string& pfad)>;
  JSON_AUFBAU(std::string wurzelpfad, std::deque<ERSATZ>& ersaetze, NEHMER nehmen)
      : wurzelpfad_(std::move(wurzelpfad)), ersaetze_(ersaetze), nehmen_(std::move(nehmen)) {}

  enum class ABBRUCH_GRUND { KEINER, SYNTAX, TIEFE, GROESSE, GESTOPPT };
  ABBRUCH_GRUND GRUND = ABBRUCH_GRUND::KEINER;
  std::size_t FEHLERPOSITION = 0;

  bool null() override { return WERT(JSON(nullptr)); }
  bool boolean(bool w) override { return WERT(JSON(w)); }
  bool number_integer(number_integer_t w) override { return ZAHL(JSON(w)); }
  bool number_unsigned(number_unsigned_t w) override { return ZAHL(JSON(w)); }
  bool number_float(number_float_t w, const string_t&) override { return ZAHL(JSON(w)); }
  bool string(string_t& w) override {
    if (ERSETZT(true)) return WERT(JSON::binary(std::vector<std::uint8_t>{}, ERSATZ_TEXT), 0);
    const std::size_t n = w.size();
    return WERT(JSON(std::move(w)), n);
  }
  bool binary(binary_t& w) override { return WERT(JSON::binary(w)); }
  bool start_object(std::size_t) override { return OEFFNEN(JSON::object()); }
  bool start_array(std::size_t) override { return OEFFNEN(JSON::array()); }
  bool key(string_t& k) override {
    ERSETZT(true);
    stapel_.back().SCHLUESSEL = std::move(k);
    return true;
  }
  bool end_object() override { return SCHLIESSEN(); }
  bool end_array() override { return SCHLIESSEN(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    if (GRUND == ABBRUCH_GRUND::KEINER) GRUND = ABBRUCH_GRUND::SYNTAX;
    FEHLERPOSITION = position;
    return false;
  }

private:
  struct EBENE {
    JSON WERT;
    std::string SCHLUESSEL;   // of the member being read (objects)
    bool SAMMELSTELLE = false;
    int TIEFE = 0;
    std::string PFAD;
    std::size_t ANZAHL = 0;   // entries read (lists)
    std::size_t BYTES = 0;
  };

  // True when the next string (or number) is one the filter put in place.
  bool ERSETZT(bool text) {
    std::uint64_t& nr = text ? text_nr_ : zahl_nr_;
    ++nr;
    if (ersaetze_.empty() || ersaetze_.front().TEXT != text || ersaetze_.front().NR != nr) {
      // A replacement of the other kind may be first: look at both fronts.
      for (auto it = ersaetze_.begin(); it != ersaetze_.end(); ++it)
        if (it->TEXT == text) {
          if (it->NR != nr) return false;
          zahl_text_ = it->ZAHL;
          ersaetze_.erase(it);
          return true;
        }
      return false;
    }
    zahl_text_ = ersaetze_.front().ZAHL;
    ersaetze_.pop_front();
    return true;
  }

  bool ZAHL(JSON&& w) {
    if (ERSETZT(false))
      return WERT(JSON::binary(std::vector<std::uint8_t>(zahl_text_.begin(), zahl_text_.end()), ERSATZ_ZAHL),
                  zahl_text_.size());
    return WERT(std::move(w));
  }

  // Whether the value that comes next stands where recipes are looked for,
  // and its path.
  bool SAMMELSTELLE(std::string& pfad, int& tiefe) const {
    if (stapel_.empty()) {
      pfad = wurzelpfad_;
      tiefe = 0;
      return true;
    }
    const EBENE& e = stapel_.back();
    if (!e.SAMMELSTELLE || e.TIEFE + 1 > 4) return false;
    tiefe = e.TIEFE + 1;
    if (e.WERT.is_array()) {
      pfad = e.PFAD + "[" + std::to_string(e.ANZAHL) + "]";
      return true;
    }
    if (e.SCHLUESSEL == "@graph" && !HAT_TYP(e.WERT, "Recipe")) {
      pfad = e.PFAD + ".@graph";
      return true;
    }
    return false;
  }

  bool OEFFNEN(JSON&& leer) {
    if (static_cast<int>(stapel_.size()) >= JSON_HOECHSTE_TIEFE) {
      GRUND = ABBRUCH_GRUND::TIEFE;
      return false;
    }
    EBENE e;
    e.SAMMELSTELLE = SAMMELSTELLE(e.PFAD, e.TIEFE);
    e.WERT = std::move(leer);
    stapel_.push_back(std::move(e));
    return true;
  }

  bool SCHLIESSEN() {
    EBENE e = std::move(stapel_.back());
    stapel_.pop_back();
    gehalten_ -= e.BYTES;
    if (e.SAMMELSTELLE) {
      // Its lists and @graph are done: a recipe goes to the reader, the rest is dropped.
      if (e.WERT.is_object() && HAT_TYP(e.WERT, "Recipe") && !nehmen_(e.WERT, e.PFAD)) {
        GRUND = ABBRUCH_GRUND::GESTOPPT;
        return false;
      }
      if (!stapel_.empty() && stapel_.back().WERT.is_array()) ++stapel_.back().ANZAHL;
      return true;
    }
    return ABLEGEN(std::move(e.WERT), e.BYTES);
  }

  bool WERT(JSON&& w, std::size_t text = 0) {
    std::string pfad;
    int tiefe = 0;
    if (SAMMELSTELLE(pfad, tiefe)) {
      // A plain value where recipes are looked for holds none.
      if (!stapel_.empty() && stapel_.back().WERT.is_array()) ++stapel_.back().ANZAHL;
      return true;
    }
    return ABLEGEN(std::move(w), text);
  }

  bool ABLEGEN(JSON&& w, std::size_t bytes) {
    EBENE& e = stapel_.back();
    bytes += WERT_GROESSE + e.SCHLUESSEL.size();
    e.BYTES += bytes;
    gehalten_ += bytes;
    if (e.WERT.is_array()) {
      e.WERT.push_back(std::move(w));
      ++e.ANZAHL;
    } else {
      e.WERT[e.SCHLUESSEL] = std::move(w);
    }
    // Bytes held so far count towards the open levels' totals: they are
    // given back when a level is dropped.
    if (gehalten_ > AUFBAU_HOECHSTENS) {
      GRUND = ABBRUCH_GRUND::GROESSE;
      return false;
    }
    return true;
  }

  std::string wurzelpfad_;
  std::deque<ERSATZ>& ersaetze_;
  NEHMER nehmen_;
  std::vector<EBENE> stapel_;
  std::size_t gehalten_ = 0;
  std::uint64_t zahl_nr_ = 0, text_nr_ = 0;
  std::string zahl_text_;
};

}  // namespace
namespace {

// How one JSON input ended.
struct JSON_ENDE {
  enum { GUT, SYNTAX, KEIN_UTF8, ZU_TIEF, ZU_GROSS, GESTOPPT } STAND = GUT;
  int ZEILE = 0;            // SYNTAX, KEIN_UTF8: the line (from 1)
  std::size_t ZEICHEN = 0;  // SYNTAX: the byte offset the parser stopped at (from 1)
};

// The one place where exchange text becomes JSON (a file, or one script of
// a web page, read up to its "</script"): parsed event by event through the
// filter, each recipe object handed to nehmen as soon as it is complete
// (false from nehmen stops).  Nothing here throws on bad input.
JSON_ENDE JSON_LESEN(EINGABESTROM& ein, bool skript, const std::string& wurzelpfad,
                     const JSON_AUFBAU::NEHMER& nehmen) {
  std::deque<ERSATZ> ersaetze;
  JSON_FILTER filter(ein, skript, ersaetze);
  JSON_AUFBAU aufbau(wurzelpfad, ersaetze, nehmen);
  std::istream strom(&filter);
  bool gut = false;
  try {
    gut = JSON::sax_parse(strom, &aufbau, nlohmann::detail::input_format_t::json, true);
  } catch (const JSON::exception&) {
    gut = false;  // the parser's own faults are syntax errors too
    if (aufbau.GRUND == JSON_AUFBAU::ABBRUCH_GRUND::KEINER) aufbau.GRUND = JSON_AUFBAU::ABBRUCH_GRUND::SYNTAX;
  }
  JSON_ENDE ende;
  if (filter.UTF8_FEHLERZEILE > 0) {
    ende.STAND = JSON_ENDE::KEIN_UTF8;
    ende.ZEILE = filter.UTF8_FEHLERZEILE;
  } else if (!gut) {
    switch (aufbau.GRUND) {
      case JSON_AUFBAU::ABBRUCH_GRUND::TIEFE: ende.STAND = JSON_ENDE::ZU_TIEF; break;
      case JSON_AUFBAU::ABBRUCH_GRUND::GROESSE: ende.STAND = JSON_ENDE::ZU_GROSS; break;
      case JSON_AUFBAU::ABBRUCH_GRUND::GESTOPPT: ende.STAND = JSON_ENDE::GESTOPPT; break;
      default:
        ende.STAND = JSON_ENDE::SYNTAX;
        ende.ZEILE = filter.ZEILE();
        ende.ZEICHEN = filter.STELLE(aufbau.FEHLERPOSITION);
    }
  }
  if (skript) filter.LEEREN();
  return ende;
}

// The first bytes of an input: the byte order mark and blanks taken (their
// lines and bytes counted), whether a web page follows ('<').
bool SEITE_FOLGT(EINGABESTROM& ein, int& zeilen, std::size_t& bytes) {
  std::string anfang;
  char c;
  while (anfang.size() < 3 && EINGABE_BYTE(ein, c)) anfang += c;
  if (anfang == "\xEF\xBB\xBF")
    bytes += 3;
  else
    EINGABE_ZURUECK(ein, anfang);
  while (EINGABE_BYTE(ein, c)) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++bytes;
      if (c == '\n') ++zeilen;
      continue;
    }
    EINGABE_ZURUECK(ein, std::string(1, c));
    return c == '<';
  }
  return false;
}

// Case-insensitive: the next bytes are wort (lower case); all of them are
// taken when they are, none when they are not.
bool FOLGT(EINGABESTROM& ein, std::string_view wort) {
  std::string gelesen;
  char c;
  while (gelesen.size() < wort.size() && EINGABE_BYTE(ein, c)) gelesen += c;
  if (KLEINBUCHSTABEN(gelesen) == wort) return true;
  EINGABE_ZURUECK(ein, gelesen);
  return false;
}

// On to the contents of the next <script type="application/ld+json"> of a
// page (the rules of LD_JSON_SKRIPTE); the scripts of other types are
// passed over up to their "</script".  False at the end of the page.
bool NAECHSTES_LD_JSON(EINGABESTROM& ein) {
  char c;
  while (EINGABE_BYTE(ein, c)) {
    if (c != '<' || !FOLGT(ein, "script")) continue;
    char nach;
    if (!EINGABE_BYTE(ein, nach)) return false;
    if (nach != ' ' && nach != '\t' && nach != '\n' && nach != '\r' && nach != '>') continue;
    std::string tag;
    if (nach != '>') {
      tag += nach;
      bool zu = false;
      while (EINGABE_BYTE(ein, c)) {
        if (c == '>') {
          zu = true;
          break;
        }
        if (tag.size() < (64u << 10)) tag += c;  // no tag of a script type is longer
      }
      if (!zu) return false;
    }
    if (LD_JSON_TAG(tag)) return true;
    // Another script: its contents are passed over.
    while (EINGABE_BYTE(ein, c))
      if (c == '<' && FOLGT(ein, "/script")) break;
  }
  return false;
}

// One reading of recipes from an input: what it takes and rejects so far.
struct REZEPTIMPORT {
  const std::vector<TYPE_TABELLE>& PRODUKTE;
  std::vector<EINGELESENES_REZEPT>& GUTE;
  std::vector<std::string>& FEHLER;
  bool TEILWEISE;
  int HOECHSTENS;
  std::map<std::string, std::string> GESEHEN;  // name -> path
  int REZEPTE = 0;                             // recipe objects met
};

// One recipe object of the input: taken, or its rejection in the messages.
// False stops the reading (more recipes than the file can ever hold).
bool REZEPT_NEHMEN(REZEPTIMPORT& im, const JSON& r, const std::string& pfad) {
  // An input with more recipes than the file can ever hold is not read on.
  if (++im.REZEPTE > im.HOECHSTENS) return false;
  try {
    EINGELESENES_REZEPT e = REZEPT_LESEN(r, pfad, im.PRODUKTE, im.TEILWEISE);
    std::string name = e.SATZ.LISTE.NAME.S();
    if (auto it = im.GESEHEN.find(name); it != im.GESEHEN.end()) {
      im.FEHLER.push_back(pfad + ": Das Rezept " + UTF8(name) + " steht schon bei " + it->second + ".");
      return true;
    }
    im.GESEHEN[name] = pfad;
    im.GUTE.push_back(std::move(e));
  } catch (const ABLEHNUNG& a) {
    im.FEHLER.push_back(a.TEXT);
  } catch (const JSON::exception&) {
    im.FEHLER.push_back(pfad + ": Die Angaben haben den falschen Typ.");
  }
  return true;
}

// One message alone for a fault of the whole input: nothing of it is
// taken.  False, for the caller to return.
bool GANZ_ABGELEHNT(REZEPTIMPORT& im, const std::string& text) {
  im.GUTE.clear();
  im.FEHLER.assign(1, text);
  return false;
}

// A JSON input that ended at one of the limits rejects the whole input
// (wo: the script it was in); false then.
bool INNERHALB_DER_GRENZEN(REZEPTIMPORT& im, const JSON_ENDE& e, const std::string& wo) {
  switch (e.STAND) {
    case JSON_ENDE::ZU_TIEF:
      return GANZ_ABGELEHNT(im, wo + "Die Datei ist tiefer als " + std::to_string(JSON_HOECHSTE_TIEFE) +
                                    " Ebenen geschachtelt; so liest sie der Import nicht.");
    case JSON_ENDE::ZU_GROSS:
      return GANZ_ABGELEHNT(im, wo + "Ein Eintrag der Datei ist größer als " +
                                    std::to_string(AUFBAU_HOECHSTENS >> 20) + " MB; so liest ihn der Import nicht.");
    case JSON_ENDE::GESTOPPT:
      return GANZ_ABGELEHNT(im, "Die Datei hat mehr als " + std::to_string(im.HOECHSTENS) +
                                    " Rezepte; so viele fasst die Rezeptdatei nie.  Nichts wurde importiert.");
    default: return true;
  }
}

// A saved web page: every JSON-LD script of it; a script that is no valid
// JSON is a message of its own.  False when the page as a whole is
// rejected; gefunden: a script held a recipe.
bool SEITE_LESEN(REZEPTIMPORT& im, EINGABESTROM& ein, bool& gefunden) {
  const JSON_AUFBAU::NEHMER nehmen = [&im](const JSON& r, const std::string& pfad) {
    return REZEPT_NEHMEN(im, r, pfad);
  };
  int nr = 0;
  while (NAECHSTES_LD_JSON(ein)) {
    const std::string name = "Skript " + std::to_string(++nr);
    const int vorher = im.REZEPTE;
    JSON_ENDE e = JSON_LESEN(ein, true, name + " $", nehmen);
    if (e.STAND == JSON_ENDE::KEIN_UTF8)
      return GANZ_ABGELEHNT(im, name + ", Zeile " + std::to_string(e.ZEILE) +
                                    ": Das Skript ist nicht in UTF-8 geschrieben.");
    if (!INNERHALB_DER_GRENZEN(im, e, name + ": ")) return false;
    if (e.STAND == JSON_ENDE::SYNTAX)
      im.FEHLER.push_back(name + ", Zeile " + std::to_string(e.ZEILE) + ": kein gültiges JSON (Fehler bei Zeichen " +
                          std::to_string(e.ZEICHEN) + ").");
    gefunden = gefunden || im.REZEPTE > vorher;
  }
  if (nr == 0) {
    im.FEHLER.push_back("Die Seite enthält kein Skript <script type=\"application/ld+json\">.");
    return false;
  }
  return true;
}

// A JSON file (vorab: the lines and bytes before it, for the place of a
// fault).  False when it is rejected as a whole; gefunden: it held a recipe.
bool JSONDATEI_LESEN(REZEPTIMPORT& im, EINGABESTROM& ein, int vorab_zeilen, std::size_t vorab_bytes,
                     bool& gefunden) {
  const JSON_AUFBAU::NEHMER nehmen = [&im](const JSON& r, const std::string& pfad) {
    return REZEPT_NEHMEN(im, r, pfad);
  };
  JSON_ENDE e = JSON_LESEN(ein, false, "$", nehmen);
  if (e.STAND == JSON_ENDE::KEIN_UTF8)
    return GANZ_ABGELEHNT(im, "Zeile " + std::to_string(e.ZEILE + vorab_zeilen) +
                                  ": Die Datei ist nicht in UTF-8 geschrieben.");
  if (!INNERHALB_DER_GRENZEN(im, e, "")) return false;
  if (e.STAND == JSON_ENDE::SYNTAX) {
    return GANZ_ABGELEHNT(im, "Zeile " + std::to_string(e.ZEILE + vorab_zeilen) +
                                  ": Die Datei ist kein gültiges JSON (Fehler bei Zeichen " +
                                  std::to_string(e.ZEICHEN + vorab_bytes) + ").");
  }
  gefunden = im.REZEPTE > 0;
  return true;
}

}  // namespace

bool REZEPTE_AUS_JSON(std::string_view text, const std::vector<TYPE_TABELLE>& produkte,
                      std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler, bool teilweise) {
  EINGABESTROM ein = EINGABE_AUS_TEXT(text);
  return REZEPTE_AUS_JSON(ein, produkte, gute, fehler, teilweise, std::numeric_limits<int>::max());
}

bool REZEPTE_AUS_JSON(EINGABESTROM& ein, const std::vector<TYPE_TABELLE>& produkte,
                      std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler, bool teilweise,
                      int hoechstens) {
  gute.clear();
  REZEPTIMPORT im{produkte, gute, fehler, teilweise, hoechstens, {}, 0};
  int vorab_zeilen = 0;
  std::size_t vorab_bytes = 0;
  bool gefunden = false;
  if (SEITE_FOLGT(ein, vorab_zeilen, vorab_bytes)) {
    if (!SEITE_LESEN(im, ein, gefunden)) return false;
  } else if (!JSONDATEI_LESEN(im, ein, vorab_zeilen, vorab_bytes, gefunden)) {
    return false;
  }
  if (!gefunden) {
    fehler.push_back("$: Die Datei enthält kein Rezept (kein Objekt mit \"@type\": \"Recipe\").");
    return false;
  }
  return true;
}

// ------------------------------------------------------------- a record ----

void REZEPT_LEEREN(REZEPTTEXT& satz) {
  // Zeros go over the whole record first, and then the two parts whose empty state is not zero get
  // their own filler: LEER for the ingredient names, blanks for the text.
  std::memset(&satz, 0, sizeof satz);
  for (ZU& z : satz.ZUTATEN) z.TEXT = LEER;
  for (auto& zeile : satz.ZUBEREITUNG) std::memset(zeile, ' ', TEXTBREITE);
}

// -------------------------------------------------------- recomputation ----

void REZEPT_NACHRECHNEN(REZEPTTEXT& satz, const std::vector<TYPE_TABELLE>& produkte,
                        std::vector<std::string>& fehlend) {
  fehlend.clear();
  for (const ZU& z : satz.ZUTATEN) {
    if (z.TEXT == LEER) continue;
    bool da = std::any_of(produkte.begin(), produkte.end(),
                          [&](const TYPE_TABELLE& p) { return !IST_LEER(p) && p.TEXT.S() == z.TEXT.S(); });
    // A product missing on several lines is listed once.
    if (!da && std::find(fehlend.begin(), fehlend.end(), z.TEXT.S()) == fehlend.end()) fehlend.push_back(z.TEXT.S());
  }
  // Returning before REZEPT_BEWERTEN leaves the record untouched, so a caller never sees kcal or
  // codes computed from only some of the lines.
  if (!fehlend.empty()) return;
  REZEPT_BEWERTEN(satz, produkte.data(), static_cast<int>(produkte.size()));
}
