// Recipes as schema.org Recipe objects in JSON-LD.
//
// The standard properties carry what any recipe program understands: the
// name, the persons as recipeYield, the ingredients as readable lines, the
// preparation text, the energy of one portion and the diets the recipe
// suits.  The extension "kostilo:daten" carries the record as it stands
// (line numbers, product names, grams, kcal, the eleven codes, the twenty
// preparation lines), so that a recipe comes back byte for byte.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "AUSTAUSCH.h"
#include "FELD.h"

using JSON = nlohmann::ordered_json;

namespace {

const char* const ERWEITERUNG = "kostilo:daten";
const char* const ERWEITERUNG_LANG = "urn:kostilo:1#daten";

constexpr long MAX_GRAMM = 9999;   // the quantity field of the entry form has four digits
constexpr int ZUBEREITUNG_BREITE = 60;  // the preparation editor writes 60 columns

// The schema.org diets for the conditions that have one; the others are
// only in the extension.
const char* DIAET(int k) {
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

std::string TYPNAME(const JSON& j) {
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
    if (j.is_number_unsigned() && j.get<unsigned long long>() > 1000000000ULL) return false;
    long long w = j.get<long long>();
    if (w < -1000000000LL || w > 1000000000LL) return false;
    wert = static_cast<long>(w);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    wert = static_cast<long>(d);
    return true;
  }
  return false;
}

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

// The recipe objects of the file with their JSON paths: a single object, an
// array of objects, or an @graph (also inside the array's objects).
void REZEPTE_SAMMELN(const JSON& j, const std::string& pfad, int tiefe,
                     std::vector<std::pair<const JSON*, std::string>>& rezepte) {
  if (tiefe > 4) return;
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      REZEPTE_SAMMELN(j[i], pfad + "[" + std::to_string(i) + "]", tiefe + 1, rezepte);
    return;
  }
  if (!j.is_object()) return;
  if (HAT_TYP(j, "Recipe")) {
    rezepte.emplace_back(&j, pfad);
    return;
  }
  if (auto g = j.find("@graph"); g != j.end())
    REZEPTE_SAMMELN(*g, pfad + ".@graph", tiefe + 1, rezepte);
}

// A recipe rejected: the message names the place in the file.
struct ABLEHNUNG {
  std::string TEXT;
};

[[noreturn]] void ABLEHNEN(const std::string& pfad, const std::string& text) {
  throw ABLEHNUNG{pfad + ": " + text};
}

// Text from the file in code page 437; a character without a code page 437
// form rejects the recipe.
std::string TEXT_CP437(const std::string& utf8, const std::string& pfad) {
  bool ganz = true;
  std::string s = FREMDTEXT_CP437(utf8, ganz);
  if (!ganz)
    ABLEHNEN(pfad, "Der Text \"" + utf8 + "\" enthält ein Zeichen, das es in Codepage 437 nicht gibt.");
  for (char c : s) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 && b != '\n' && b != '\r') ABLEHNEN(pfad, "Der Text enthält ein Steuerzeichen.");
  }
  return s;
}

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
  if (!GANZZAHL(j, w)) ABLEHNEN(pfad, "Hier steht " + TYPNAME(j) + ", erwartet ist eine ganze Zahl.");
  if (w < von || w > bis)
    ABLEHNEN(pfad, "Die Zahl " + std::to_string(w) + " liegt nicht zwischen " + std::to_string(von) +
                       " und " + std::to_string(bis) + ".");
  return w;
}

std::string NAMENSFELD(const JSON& j, const std::string& pfad) {
  std::string name, fehler;
  if (!NAME_UEBERNEHMEN(TEXTFELD(j, pfad), name, fehler)) ABLEHNEN(pfad, fehler);
  return name;
}

// recipeYield: 4, "4", "4 Portionen" (or a list whose first entry is one).
long PERSONEN_AUS(const JSON& j, const std::string& pfad) {
  if (j.is_array()) {
    if (j.empty()) ABLEHNEN(pfad, "Die Angabe der Personen ist leer.");
    return PERSONEN_AUS(j[0], pfad + "[0]");
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    std::size_t i = s.find_first_not_of(' ');
    std::size_t e = i;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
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
    std::string text = TEXT_CP437(j.get<std::string>(), pfad);
    std::size_t a = 0;
    for (;;) {
      std::size_t e = text.find('\n', a);
      std::string zeile = text.substr(a, e == std::string::npos ? std::string::npos : e - a);
      zeile.erase(std::remove(zeile.begin(), zeile.end(), '\r'), zeile.end());
      absaetze.push_back(zeile);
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

// Finds a product for a foreign ingredient name: the same name, else the
// same after folding case and umlaut spellings, else the one product that
// starts with it followed by "," or a blank.  -1 when there is none or more
// than one.
int PRODUKT_ZUORDNEN(const std::string& name, const std::vector<TYPE_TABELLE>& produkte) {
  std::string gross;
  for (char c : name) gross += UPPER(c);
  std::string gefaltet = NAME_FALTEN(gross);
  int gleich = -1, gleich_zahl = 0, anfang = -1, anfang_zahl = 0;
  for (std::size_t i = 0; i < produkte.size(); ++i) {
    if (IST_LEER(produkte[i])) continue;
    std::string p = produkte[i].TEXT.S();
    if (p == gross) return static_cast<int>(i);
    std::string f = NAME_FALTEN(p);
    if (f == gefaltet) {
      gleich = static_cast<int>(i);
      ++gleich_zahl;
    } else if (f.size() > gefaltet.size() && f.compare(0, gefaltet.size(), gefaltet) == 0 &&
               (f[gefaltet.size()] == ',' || f[gefaltet.size()] == ' ')) {
      anfang = static_cast<int>(i);
      ++anfang_zahl;
    }
  }
  if (gleich_zahl == 1) return gleich;
  if (gleich_zahl == 0 && anfang_zahl == 1) return anfang;
  return -1;
}

// "250 g Name", "0,25 kg Name": grams and name; false for anything else.
bool ZUTATENZEILE_LESEN(const std::string& zeile, long& gramm, std::string& name) {
  std::size_t i = zeile.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  std::size_t e = i;
  while (e < zeile.size() && ((zeile[e] >= '0' && zeile[e] <= '9') || zeile[e] == ',' || zeile[e] == '.')) ++e;
  std::string zahl = zeile.substr(i, e - i);
  if (zahl.empty() || zahl.size() > 12 || !(zahl[0] >= '0' && zahl[0] <= '9')) return false;
  if (std::count_if(zahl.begin(), zahl.end(), [](char c) { return c == ',' || c == '.'; }) > 1) return false;
  std::replace(zahl.begin(), zahl.end(), ',', '.');
  if (zahl.back() == '.') return false;
  std::size_t u = zeile.find_first_not_of(' ', e);
  if (u == std::string::npos) return false;
  std::size_t ue = zeile.find(' ', u);
  if (ue == std::string::npos) return false;
  std::string einheit = zeile.substr(u, ue - u);
  double faktor;
  if (einheit == "g")
    faktor = 1;
  else if (einheit == "kg")
    faktor = 1000;
  else
    return false;
  double wert = std::strtod(zahl.c_str(), nullptr) * faktor;
  if (wert != std::floor(wert + 1e-9) && std::fabs(wert - std::round(wert)) > 1e-6) return false;
  gramm = std::lround(wert);
  std::size_t n = zeile.find_first_not_of(' ', ue);
  if (n == std::string::npos) return false;
  name = zeile.substr(n);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return true;
}

// One recipe object into the system's form.  Throws ABLEHNUNG.
EINGELESENES_REZEPT REZEPT_LESEN(const JSON& r, const std::string& pfad,
                                 const std::vector<TYPE_TABELLE>& produkte) {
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

  // What the file says the values are, to tell a recomputed recipe.
  std::map<int, long> datei_kcal;
  long datei_gesamt = -1;
  std::vector<std::string> fehlend;

  if (daten != nullptr) {
    const std::string zpfad = dpfad + ".zutaten";
    const JSON& zutaten = FELD(*daten, "zutaten", dpfad);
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
      if (auto k = z.find("kcal"); k != z.end()) datei_kcal[nr] = ZAHLFELD(*k, p + ".kcal", 0, 100000000);
    }
    if (auto k = daten->find("kcal"); k != daten->end()) datei_gesamt = ZAHLFELD(*k, dpfad + ".kcal", 0, 2000000000);
    if (auto zb = daten->find("zubereitung"); zb != daten->end()) {
      std::string zbp = dpfad + ".zubereitung";
      if (!zb->is_array()) ABLEHNEN(zbp, "Hier steht " + TYPNAME(*zb) + ", erwartet ist eine Liste.");
      if (zb->size() > TEXTZEILEN) ABLEHNEN(zbp, "Die Zubereitung hat mehr als 20 Zeilen.");
      for (std::size_t i = 0; i < zb->size(); ++i) {
        std::string p = zbp + "[" + std::to_string(i) + "]";
        std::string zeile = TEXT_CP437(TEXTFELD((*zb)[i], p), p);
        if (zeile.find_first_of("\r\n") != std::string::npos) ABLEHNEN(p, "Eine Zeile der Zubereitung enthält einen Zeilenumbruch.");
        if (zeile.size() > static_cast<std::size_t>(TEXTBREITE))
          ABLEHNEN(p, "Die Zeile ist länger als 61 Zeichen.");
        std::memcpy(satz.ZUBEREITUNG[i], zeile.data(), zeile.size());
      }
    }
  } else {
    const std::string zpfad = pfad + ".recipeIngredient";
    const JSON& zutaten = FELD(r, "recipeIngredient", pfad);
    if (!zutaten.is_array()) ABLEHNEN(zpfad, "Hier steht " + TYPNAME(zutaten) + ", erwartet ist eine Liste.");
    if (zutaten.size() > ZUTATENZEILEN)
      ABLEHNEN(zpfad, "Das Rezept hat " + std::to_string(zutaten.size()) + " Zutaten, höchstens 50 sind möglich.");
    for (std::size_t i = 0; i < zutaten.size(); ++i) {
      std::string p = zpfad + "[" + std::to_string(i) + "]";
      std::string text = TEXTFELD(zutaten[i], p);
      bool ganz = true;
      std::string zeile = FREMDTEXT_CP437(text, ganz);
      long gramm = 0;
      std::string pname;
      int nr = -1;
      if (ganz && ZUTATENZEILE_LESEN(zeile, gramm, pname) && gramm >= 1 && gramm <= MAX_GRAMM)
        nr = PRODUKT_ZUORDNEN(pname, produkte);
      if (nr < 0) {
        fehlend.push_back(text);
        continue;
      }
      ZU& z = satz.ZUTATEN[i];
      z.MENGE = static_cast<int32_t>(gramm);
      STRING_NULLGEFUELLT(z.TEXT, produkte[static_cast<std::size_t>(nr)].TEXT.S());
    }
    if (!fehlend.empty()) {
      std::string liste;
      for (const std::string& f : fehlend) liste += (liste.empty() ? "\"" : ", \"") + f + "\"";
      ABLEHNEN(ort, "Diese Zutaten passen zu keinem Produkt der Zutatentabelle (erwartet: \"250 g Name\" "
                    "oder \"0,25 kg Name\"): " + liste + ".");
    }
  }

  // The preparation text from the standard property when the extension
  // has none: word-wrapped to the editor's 60 columns, at most 20 lines.
  bool text_aus_erweiterung = daten != nullptr && daten->contains("zubereitung");
  if (!text_aus_erweiterung) {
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

  // kcal and codes from the product table.
  unsigned char datei_eignung[KRANKHEITEN];
  bool eignung_da = false;
  if (daten != nullptr) {
    if (auto e = daten->find("eignung"); e != daten->end()) {
      if (!e->is_object()) ABLEHNEN(dpfad + ".eignung", "Hier steht " + TYPNAME(*e) + ", erwartet ist ein Objekt.");
      eignung_da = true;
      for (int k = 0; k < KRANKHEITEN; ++k) {
        auto w = e->find(AUSTAUSCH_KRANKHEIT(k));
        long code = w == e->end() ? -1 : ZAHLFELD(*w, dpfad + ".eignung." + AUSTAUSCH_KRANKHEIT(k), 0, 4);
        datei_eignung[k] = static_cast<unsigned char>(code < 0 ? 255 : code);
      }
    }
  }
  REZEPT_NACHRECHNEN(satz, produkte, fehlend);
  if (!fehlend.empty()) {
    std::string liste;
    for (const std::string& f : fehlend) liste += (liste.empty() ? "" : "; ") + UTF8(f);
    ABLEHNEN(ort, "Diese Produkte fehlen in der Zutatentabelle: " + liste + ".");
  }
  if (daten != nullptr) {
    bool anders = false;
    long gesamt = 0;
    for (int i = 0; i < ZUTATENZEILEN; ++i) {
      gesamt += satz.ZUTATEN[i].GESK;
      auto it = datei_kcal.find(i + 1);
      if (it != datei_kcal.end() && it->second != satz.ZUTATEN[i].GESK) anders = true;
      if (it == datei_kcal.end() && !(satz.ZUTATEN[i].TEXT == LEER)) anders = true;
    }
    if (datei_gesamt >= 0 && datei_gesamt != gesamt) anders = true;
    if (!eignung_da || std::memcmp(datei_eignung, satz.LISTE.EIGNUNG, KRANKHEITEN) != 0) anders = true;
    ergebnis.NEU_BERECHNET = anders;
  }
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
    r["@context"] = JSON::array({"https://schema.org", {{"kostilo", "urn:kostilo:1#"}}});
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

bool REZEPTE_AUS_JSON(std::string_view text, const std::vector<TYPE_TABELLE>& produkte,
                      std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler) {
  gute.clear();
  if (long stelle = UTF8_FEHLERSTELLE(text); stelle >= 0) {
    fehler.push_back("Zeile " + std::to_string(ZEILE_AN(text, static_cast<std::size_t>(stelle))) +
                     ": Die Datei ist nicht in UTF-8 geschrieben.");
    return false;
  }
  JSON wurzel;
  try {
    wurzel = JSON::parse(text);
  } catch (const JSON::parse_error& e) {
    std::size_t stelle = e.byte > 0 ? e.byte - 1 : 0;
    fehler.push_back("Zeile " + std::to_string(ZEILE_AN(text, stelle)) +
                     ": Die Datei ist kein gültiges JSON (Fehler bei Zeichen " + std::to_string(e.byte) + ").");
    return false;
  }
  std::vector<std::pair<const JSON*, std::string>> rezepte;
  REZEPTE_SAMMELN(wurzel, "$", 0, rezepte);
  if (rezepte.empty()) {
    fehler.push_back("$: Die Datei enthält kein Rezept (kein Objekt mit \"@type\": \"Recipe\").");
    return false;
  }
  std::map<std::string, std::string> gesehen;  // name -> path
  for (const auto& [r, pfad] : rezepte) {
    try {
      EINGELESENES_REZEPT e = REZEPT_LESEN(*r, pfad, produkte);
      std::string name = e.SATZ.LISTE.NAME.S();
      if (auto it = gesehen.find(name); it != gesehen.end()) {
        fehler.push_back(pfad + ": Das Rezept " + UTF8(name) + " steht schon bei " + it->second + ".");
        continue;
      }
      gesehen[name] = pfad;
      gute.push_back(e);
    } catch (const ABLEHNUNG& a) {
      fehler.push_back(a.TEXT);
    } catch (const JSON::exception& e) {
      fehler.push_back(pfad + ": Die Angaben haben den falschen Typ.");
    }
  }
  return true;
}

// ------------------------------------------------------------- a record ----

void REZEPT_LEEREN(REZEPTTEXT& satz) {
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
    if (!da && std::find(fehlend.begin(), fehlend.end(), z.TEXT.S()) == fehlend.end()) fehlend.push_back(z.TEXT.S());
  }
  if (!fehlend.empty()) return;
  REZEPT_BEWERTEN(satz, produkte.data(), static_cast<int>(produkte.size()));
}
