// Ingredient lines of foreign recipes: taking apart, matching, weighing.
#include "ZUTATENZEILE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "AUSTAUSCH.h"
#include "BASIS.h"
#include "TEXT.h"
#include "ZUTATENZEILE_TABELLEN.h"

// ------------------------------------------------------ text routines ----

std::string KLEINBUCHSTABEN(std::string_view s) {
  std::string aus;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      aus += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) == 0x84 || static_cast<unsigned char>(s[i + 1]) == 0x96 ||
                static_cast<unsigned char>(s[i + 1]) == 0x9C)) {
      aus += static_cast<char>(c);
      aus += static_cast<char>(static_cast<unsigned char>(s[i + 1]) + 0x20);  // Ä Ö Ü -> ä ö ü
      ++i;
    } else {
      aus += static_cast<char>(c);
    }
  }
  return aus;
}

std::string ZAHL_ALS_TEXT(double w) {
  char puffer[32];
  std::snprintf(puffer, sizeof puffer, "%.2f", w);
  std::string s = puffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

namespace {

constexpr long MAX_GRAMM = 9999;  // the quantity field of the entry form has four digits

// ------------------------------------------------------------- tables ----

std::vector<std::vector<std::string>> TABELLE(const char* text) {
  std::vector<std::vector<std::string>> zeilen;
  std::string_view t(text);
  std::size_t a = 0;
  while (a < t.size()) {
    std::size_t e = t.find('\n', a);
    if (e == std::string_view::npos) e = t.size();
    std::string_view zeile = t.substr(a, e - a);
    a = e + 1;
    if (zeile.empty() || zeile[0] == '#') continue;
    std::vector<std::string> felder;
    std::size_t f = 0;
    for (;;) {
      std::size_t g = zeile.find('\t', f);
      felder.emplace_back(zeile.substr(f, g == std::string_view::npos ? std::string_view::npos : g - f));
      if (g == std::string_view::npos) break;
      f = g + 1;
    }
    zeilen.push_back(std::move(felder));
  }
  return zeilen;
}

struct EINHEITENZEILE {
  double GRAMM;
  std::string QUELLE;
};

struct TABELLEN {
  std::map<std::string, std::pair<std::string, double>> EINHEITENNAMEN;  // word -> unit, factor
  std::map<std::pair<std::string, std::string>, EINHEITENZEILE> EINHEITEN; // (unit, for) -> grams
  std::map<std::string, std::string> ART;                                  // product (cp437) -> kind
  // Folded key -> (product name cp437, unit).
  std::multimap<std::string, std::pair<std::string, std::string>> SYNONYME;
  std::multimap<std::string, std::string> ENGLISCH;                        // folded key -> product
};

std::string CP437(std::string_view utf8) {
  bool ganz = true;
  return FREMDTEXT_CP437(utf8, ganz);
}

std::string GROSS_CP437(std::string_view utf8) {
  std::string s = CP437(utf8);
  for (char& c : s) c = UPPER(c);
  return s;
}

const TABELLEN& TAB() {
  static const TABELLEN t = [] {
    TABELLEN t;
    for (const auto& z : TABELLE(TABELLE_EINHEITENNAMEN))
      if (z.size() >= 3) t.EINHEITENNAMEN[KLEINBUCHSTABEN(z[0])] = {z[1], std::strtod(z[2].c_str(), nullptr)};
    for (const auto& z : TABELLE(TABELLE_EINHEITEN))
      if (z.size() >= 3)
        t.EINHEITEN[{z[0], z[1] == "*" ? "*" : GROSS_CP437(z[1])}] = {std::strtod(z[2].c_str(), nullptr),
                                                                       z.size() > 3 ? z[3] : ""};
    for (const auto& z : TABELLE(TABELLE_PRODUKTE)) {
      if (z.size() < 3) continue;
      std::string name = GROSS_CP437(z[0]);
      t.ART[name] = z[1];
      // "Oil, olive, salad or cooking": "OIL" and "OLIVE OIL".
      std::vector<std::string> teile;
      std::size_t a = 0;
      for (;;) {
        std::size_t e = z[2].find(',', a);
        teile.push_back(z[2].substr(a, e == std::string::npos ? std::string::npos : e - a));
        if (e == std::string::npos) break;
        a = e + 1;
      }
      std::string kopf = PRODUKTNAME_SCHLUESSEL(CP437(teile[0]));
      t.ENGLISCH.emplace(kopf, name);
      if (teile.size() > 1) {
        std::string zweit = PRODUKTNAME_SCHLUESSEL(CP437(teile[1]));
        if (!zweit.empty()) t.ENGLISCH.emplace(zweit + " " + kopf, name);
      }
    }
    for (const auto& z : TABELLE(TABELLE_SYNONYME))
      if (z.size() >= 2)
        t.SYNONYME.emplace(PRODUKTNAME_SCHLUESSEL(CP437(z[0])),
                           std::make_pair(GROSS_CP437(z[1]), z.size() > 2 ? z[2] : std::string()));
    return t;
  }();
  return t;
}

// ---------------------------------------------------------- the amount ----

struct BRUCHZEICHEN {
  std::string_view ZEICHEN;
  double WERT;
  std::string_view TEXT;  // written out, for code page 437 (which has only ½ and ¼)
};
const BRUCHZEICHEN BRUECHE[] = {
    {"\u00BD", 0.5, "\u00BD"},    {"\u00BC", 0.25, "\u00BC"},   {"\u00BE", 0.75, "3/4"},
    {"\u2153", 1.0 / 3, "1/3"},  {"\u2154", 2.0 / 3, "2/3"},  {"\u2155", 0.2, "1/5"},
    {"\u2156", 0.4, "2/5"},      {"\u2157", 0.6, "3/5"},      {"\u2158", 0.8, "4/5"},
    {"\u2159", 1.0 / 6, "1/6"},  {"\u215A", 5.0 / 6, "5/6"},  {"\u215B", 0.125, "1/8"},
    {"\u215C", 0.375, "3/8"},    {"\u215D", 0.625, "5/8"},    {"\u215E", 0.875, "7/8"},
};

bool ZIFFER(char c) { return c >= '0' && c <= '9'; }

// A fraction character at i: its value and length.
bool BRUCHZEICHEN_AN(std::string_view s, std::size_t i, double& wert, std::size_t& laenge) {
  for (const BRUCHZEICHEN& b : BRUECHE)
    if (s.substr(i, b.ZEICHEN.size()) == b.ZEICHEN) {
      wert = b.WERT;
      laenge = b.ZEICHEN.size();
      return true;
    }
  return false;
}

std::size_t BLANKS(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// A plain number at i: "3", "1,5", "0.25", "1/2"; its end in ende.
bool EINFACHE_ZAHL(std::string_view s, std::size_t i, double& wert, std::size_t& ende) {
  std::size_t e = i;
  while (e < s.size() && ZIFFER(s[e])) ++e;
  if (e == i || e - i > 6) return false;
  std::string zahl(s.substr(i, e - i));
  if (e + 1 < s.size() && (s[e] == ',' || s[e] == '.') && ZIFFER(s[e + 1])) {
    std::size_t n = e + 1;
    while (n < s.size() && ZIFFER(s[n])) ++n;
    if (n - e > 4) return false;
    zahl += "." + std::string(s.substr(e + 1, n - e - 1));
    e = n;
  }
  wert = std::strtod(zahl.c_str(), nullptr);
  // "1/2", "1⁄2"
  std::size_t b = e;
  std::size_t strich = 0;
  if (b < s.size() && s[b] == '/')
    strich = 1;
  else if (s.substr(b, 3) == "\u2044")
    strich = 3;
  if (strich > 0 && zahl.find('.') == std::string::npos && b + strich < s.size() && ZIFFER(s[b + strich])) {
    std::size_t n = b + strich;
    while (n < s.size() && ZIFFER(s[n])) ++n;
    if (n - b - strich > 4) return false;
    double nenner = std::strtod(std::string(s.substr(b + strich, n - b - strich)).c_str(), nullptr);
    if (nenner <= 0) return false;
    wert = wert / nenner;
    e = n;
  }
  ende = e;
  return true;
}

// An amount at i: a number, a number with a fraction ("1 1/2", "1½",
// "1 ½"), or a fraction character alone.
bool ZAHL_AN(std::string_view s, std::size_t i, double& wert, std::size_t& ende) {
  double bruch = 0;
  std::size_t laenge = 0;
  if (BRUCHZEICHEN_AN(s, i, bruch, laenge)) {
    wert = bruch;
    ende = i + laenge;
    return true;
  }
  if (!EINFACHE_ZAHL(s, i, wert, ende)) return false;
  if (BRUCHZEICHEN_AN(s, ende, bruch, laenge)) {
    wert += bruch;
    ende += laenge;
    return true;
  }
  // "1 1/2", "1 ½": a whole number, a blank and a fraction.
  std::string_view zahl = s.substr(i, ende - i);
  if (zahl.find_first_of(".,/") == std::string_view::npos) {
    std::size_t n = BLANKS(s, ende);
    if (n > ende && BRUCHZEICHEN_AN(s, n, bruch, laenge)) {
      wert += bruch;
      ende = n + laenge;
    } else if (n > ende && n < s.size() && ZIFFER(s[n])) {
      double teil = 0;
      std::size_t e2 = 0;
      if (EINFACHE_ZAHL(s, n, teil, e2) && s.substr(n, e2 - n).find('/') != std::string_view::npos && teil < 1) {
        wert += teil;
        ende = e2;
      }
    }
  }
  return true;
}

// "2 - 3", "2-3", "2–3", "1 bis 2", "1 to 2", "1 or 2" after the first
// number: the second one.
bool BEREICH_AN(std::string_view s, std::size_t i, double& bis, std::size_t& ende) {
  std::size_t n = BLANKS(s, i);
  std::size_t nach = std::string_view::npos;
  if (n < s.size() && s[n] == '-')
    nach = n + 1;
  else if (s.substr(n, 3) == "\u2013" || s.substr(n, 3) == "\u2014")
    nach = n + 3;
  else
    for (std::string_view wort : {"bis ", "to ", "or ", "oder "})
      if (n > i && s.substr(n, wort.size()) == wort) {
        nach = n + wort.size();
        break;
      }
  if (nach == std::string_view::npos) return false;
  nach = BLANKS(s, nach);
  return ZAHL_AN(s, nach, bis, ende);
}

// The unit key of a word, or empty.
std::string EINHEIT_VON(std::string_view wort, double& faktor) {
  std::string w = KLEINBUCHSTABEN(wort);
  while (!w.empty() && (w.back() == '.' || w.back() == ',')) w.pop_back();
  auto it = TAB().EINHEITENNAMEN.find(w);
  if (it == TAB().EINHEITENNAMEN.end()) return "";
  faktor = it->second.second;
  return it->second.first;
}

// Words that may stand between the amount and the unit ("1 gute Prise",
// "1 heaped tsp") or before a name ("frische Petersilie", "large eggs").
bool BEIWORT(std::string_view wort_utf8) {
  static const std::set<std::string> W = {
      "GROSS",  "GROSSE",    "GROSSER",  "GROSSES",  "KLEIN",   "KLEINE",   "KLEINER",  "KLEINES",  "MITTELGROSS",
      "MITTELGROSSE", "MITTELGROSSER", "FRISCH", "FRISCHE", "FRISCHER", "FRISCHES", "GEHACKT", "GEHACKTE",
      "GERIEBEN", "GERIEBENE", "GEMAHLEN", "GEMAHLENE", "HOCHWERTIG", "HOCHWERTIGE", "BIO", "GUT", "GUTE",
      "GUTER", "ROTE", "ROTER", "GELBE", "GRUENE", "GEHAEUFT", "GEHAEUFTER", "GEHAEUFTE", "GESTRICHEN",
      "GESTRICHENER", "GESTRICHENE", "WEICHE", "WEICHER", "KALTE", "KALTER", "WARME", "WARMES", "ZIMMERWARME",
      "ETWAS", "CA", "ETWA", "LARGE", "MEDIUM", "SMALL", "FRESH", "FRESHLY", "CHOPPED", "MINCED", "DICED",
      "SLICED", "GRATED", "GROUND", "GOOD", "QUALITY", "EXTRA", "VIRGIN", "UNSALTED", "SALTED", "PREPARED",
      "RIPE", "FROZEN", "RED", "YELLOW", "WHITE", "HEAPED", "HEAPING", "LEVEL", "STREAKY", "SMOKED", "ORGANIC",
      "BONELESS", "SKINLESS", "PACKED", "SOFTENED", "MELTED", "COLD", "WARM", "ABOUT", "APPROX", "OF", "VON",
      "N", "B", "NACH", "BELIEBEN", "EVTL", "EVENTUELL", "OPTIONAL",
  };
  std::string f = NAME_FALTEN(CP437(wort_utf8));
  while (!f.empty() && (f.back() == '.' || f.back() == ',')) f.pop_back();
  return W.count(f) > 0;
}

std::vector<std::string> WOERTER(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  for (;;) {
    i = BLANKS(s, i);
    if (i >= s.size()) break;
    std::size_t e = i;
    while (e < s.size() && s[e] != ' ' && s[e] != '\t') ++e;
    w.emplace_back(s.substr(i, e - i));
    i = e;
  }
  return w;
}

std::string VERBINDEN(const std::vector<std::string>& w, std::size_t von, std::size_t bis) {
  std::string s;
  for (std::size_t i = von; i < bis && i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
  return s;
}

void ANMERKEN(std::string& anmerkung, const std::string& text) {
  std::string t(GETRIMMT(text, " \t"));
  if (t.empty()) return;
  anmerkung += (anmerkung.empty() ? "" : "; ") + t;
}

// ------------------------------------------------------------ matching ----

bool PLAINER_ZUSATZ(const std::string& teil) {
  return teil == "ROH" || teil == "FRISCH" || teil == "NATUR" || teil == "GANZ" || teil == "WEISS";
}

int VERARBEITUNG(const std::string& name_cp437) {
  static const char* const ZEICHEN[] = {"GEKOCHT", "GETROCKNET", "DOSE",   "INSTANT",   "MAGER",
                                        "FETTARM", "LAKTOSEFREI", "GLUTENFREI", "LIGHT", "GESALZEN",
                                        "GEROESTET", "TIEFGEKUEHLT", "PULVER"};
  std::string f = NAME_FALTEN(name_cp437);
  int punkte = 0;
  std::size_t komma = f.find(',');
  for (const char* z : ZEICHEN)
    if (f.find(z) != std::string::npos) ++punkte;
  while (komma != std::string::npos) {
    std::size_t naechst = f.find(',', komma + 1);
    std::string teil(GETRIMMT(
        std::string_view(f).substr(komma + 1, naechst == std::string::npos ? std::string::npos : naechst - komma - 1),
        " \t"));
    if (!PLAINER_ZUSATZ(teil)) ++punkte;
    komma = naechst;
  }
  return punkte;
}

// The products among produkte with the given (stored) name.
void NAME_HINZU(const std::string& name, const std::vector<TYPE_TABELLE>& produkte, std::vector<int>& nummern) {
  for (std::size_t i = 0; i < produkte.size(); ++i)
    if (!IST_LEER(produkte[i]) && produkte[i].TEXT.S() == name &&
        std::find(nummern.begin(), nummern.end(), static_cast<int>(i)) == nummern.end())
      nummern.push_back(static_cast<int>(i));
}

// The three steps for one form of the name (its folded key).
void KANDIDATEN(const std::string& schluessel, const std::vector<TYPE_TABELLE>& produkte,
                const std::vector<std::string>& schluessel_der_produkte, std::vector<int>& nummern,
                std::string& einheit) {
  if (schluessel.empty()) return;
  for (std::size_t i = 0; i < produkte.size(); ++i) {
    if (IST_LEER(produkte[i])) continue;
    // The whole name, its words before the first comma, or its first words
    // ("Weizenmehl" for WEIZENMEHL TYPE 405).
    const std::string& p = schluessel_der_produkte[i];
    if (p == schluessel || (p.size() > schluessel.size() && p.compare(0, schluessel.size(), schluessel) == 0 &&
                            p[schluessel.size()] == ' '))
      nummern.push_back(static_cast<int>(i));
  }
  if (!nummern.empty()) return;
  auto [a, e] = TAB().SYNONYME.equal_range(schluessel);
  for (auto it = a; it != e; ++it) {
    std::size_t vorher = nummern.size();
    NAME_HINZU(it->second.first, produkte, nummern);
    if (nummern.size() > vorher && einheit.empty()) einheit = it->second.second;
  }
  if (!nummern.empty()) return;
  auto [b, f] = TAB().ENGLISCH.equal_range(schluessel);
  for (auto it = b; it != f; ++it) NAME_HINZU(it->second, produkte, nummern);
}

PRODUKTWAHL EINE_ALTERNATIVE(const std::string& name_utf8, const std::vector<TYPE_TABELLE>& produkte,
                             const std::vector<std::string>& schluessel_der_produkte) {
  PRODUKTWAHL w;
  std::vector<std::string> woerter = WOERTER(name_utf8);
  for (std::size_t von = 0; von < woerter.size(); ++von) {
    if (von > 0 && !BEIWORT(woerter[von - 1])) break;
    std::string teil = VERBINDEN(woerter, von, woerter.size());
    KANDIDATEN(PRODUKTNAME_SCHLUESSEL(CP437(teil)), produkte, schluessel_der_produkte, w.PASSEND, w.EINHEIT);
    if (!w.PASSEND.empty()) {
      w.NR = EINFACHSTES_PRODUKT(w.PASSEND, produkte);
      w.GEFUNDEN_ALS = teil;
      return w;
    }
  }
  return w;
}

}  // namespace

std::string BRUECHE_AUSGESCHRIEBEN(std::string_view utf8) {
  std::string aus;
  for (std::size_t i = 0; i < utf8.size();) {
    double wert;
    std::size_t laenge;
    if (BRUCHZEICHEN_AN(utf8, i, wert, laenge)) {
      for (const BRUCHZEICHEN& b : BRUECHE)
        if (b.ZEICHEN == utf8.substr(i, laenge)) {
          // "1⅓" as "1 1/3"
          if (b.TEXT.find('/') != std::string_view::npos && !aus.empty() && ZIFFER(aus.back())) aus += ' ';
          aus += b.TEXT;
        }
      i += laenge;
    } else {
      aus += utf8[i++];
    }
  }
  return aus;
}

// --------------------------------------------------------- taking apart ----

namespace {

// The line without what stands in parentheses or brackets: that becomes a
// note (nested brackets stay in their note, an unclosed one runs to the
// end); a tab is a blank.
std::string KLAMMERN_HERAUS(std::string_view utf8, std::string& anmerkung) {
  std::string rest;
  int tiefe = 0;
  std::string klammer;
  for (char c : utf8) {
    if (c == '(' || c == '[') {
      if (tiefe++ > 0) klammer += c;
      continue;
    }
    if ((c == ')' || c == ']') && tiefe > 0) {
      if (--tiefe == 0) {
        ANMERKEN(anmerkung, klammer);
        klammer.clear();
        rest += ' ';
      } else {
        klammer += c;
      }
      continue;
    }
    if (tiefe > 0)
      klammer += c;
    else
      rest += c == '\t' ? ' ' : c;
  }
  if (tiefe > 0) ANMERKEN(anmerkung, klammer);
  return rest;
}

// Where the amount starts after leading words ("ca. 200 g", "about 1
// cup"): each word passed over is an adjective followed by a number.
std::size_t VORWOERTER_UEBERGEHEN(const std::string& text) {
  std::size_t i = 0;
  for (;;) {
    std::size_t n = text.find(' ', i);
    if (n == std::string::npos || i >= text.size() || ZIFFER(text[i])) break;
    std::string wort = text.substr(i, n - i);
    double b;
    std::size_t l;
    if (BRUCHZEICHEN_AN(text, i, b, l) || !BEIWORT(wort)) break;
    std::size_t naechst = n + 1;
    double x;
    std::size_t e;
    if (!ZAHL_AN(text, naechst, x, e)) break;
    i = naechst;
  }
  return i;
}

// The unit after an amount at the start, from the words w of what follows
// it (danach): glued to the number ("175g", "3tsp"; a glued word that is no
// unit leaves the line without an amount), the next word, or the word
// after an adjective ("1 heaped tsp").  Returns the first word of the name.
std::size_t EINHEIT_NACH_DER_MENGE(const std::string& danach, const std::vector<std::string>& w, double& faktor,
                                   ZUTATENZEILE& z) {
  std::size_t erstes = 0;
  if (!danach.empty() && danach[0] != ' ') {
    // glued: the first word is the unit, if it is one
    std::string einheit = w.empty() ? "" : EINHEIT_VON(w[0], faktor);
    if (einheit.empty()) {
      z.MENGE_DA = false;  // "4x", "2er": no amount of a known kind
    } else {
      z.EINHEIT = einheit;
      erstes = 1;
    }
  } else if (!w.empty()) {
    std::string einheit = EINHEIT_VON(w[0], faktor);
    if (!einheit.empty()) {
      z.EINHEIT = einheit;
      erstes = 1;
    } else if (w.size() > 1 && BEIWORT(w[0]) && !(einheit = EINHEIT_VON(w[1], faktor)).empty()) {
      z.EINHEIT = einheit;
      erstes = 2;
    }
  }
  return erstes;
}

// The amount wert at the start of text, its number ending at ende: amount,
// range ("2 - 3") and unit into z; returns the part that names the product.
std::string MENGE_VORN(const std::string& text, double wert, std::size_t ende, ZUTATENZEILE& z) {
  z.MENGE_DA = true;
  z.MENGE = wert;
  double bis = 0;
  std::size_t bis_ende = 0;
  if (BEREICH_AN(text, ende, bis, bis_ende) && bis > wert) {
    z.BEREICH = true;
    z.VON = wert;
    z.BIS = bis;
    z.MENGE = (wert + bis) / 2;
    ende = bis_ende;
  }
  std::string danach = text.substr(ende);
  std::vector<std::string> w = WOERTER(danach);
  double faktor = 1;
  std::size_t erstes = EINHEIT_NACH_DER_MENGE(danach, w, faktor, z);
  if (!z.MENGE_DA) return text;
  if (z.EINHEIT == "g" || z.EINHEIT == "ml") {
    z.MENGE *= faktor;
    z.VON *= faktor;
    z.BIS *= faktor;
  }
  if (erstes < w.size() && (KLEINBUCHSTABEN(w[erstes]) == "of" || KLEINBUCHSTABEN(w[erstes]) == "von")) ++erstes;
  return VERBINDEN(w, erstes, w.size());
}

// "Butter 100 g", "Salz, 1 Prise", "Zucker 50g": the amount at the end, if
// it stands there, into z; returns the part that names the product.
std::string MENGE_HINTEN(const std::string& text, ZUTATENZEILE& z) {
  std::vector<std::string> w = WOERTER(text);
  double faktor = 1;
  double wert = 0;
  std::size_t ende = 0;
  std::size_t n = w.size();
  std::string einheit;
  std::size_t zahl_wort = std::string::npos;
  if (n >= 2 && !(einheit = EINHEIT_VON(w[n - 1], faktor)).empty() && ZAHL_AN(w[n - 2], 0, wert, ende) &&
      ende == w[n - 2].size()) {
    zahl_wort = n - 2;
  } else if (n >= 2 && ZAHL_AN(w[n - 1], 0, wert, ende)) {
    std::string glued = w[n - 1].substr(ende);
    einheit = glued.empty() ? "" : EINHEIT_VON(glued, faktor);
    if (glued.empty() || !einheit.empty()) zahl_wort = n - 1;
  }
  if (zahl_wort == std::string::npos) return text;
  z.MENGE_DA = true;
  z.MENGE = wert;
  z.EINHEIT = einheit;
  if (einheit == "g" || einheit == "ml") z.MENGE *= faktor;
  std::string name_teil = VERBINDEN(w, 0, zahl_wort);
  while (!name_teil.empty() && (name_teil.back() == ',' || name_teil.back() == ':' || name_teil.back() == ' '))
    name_teil.pop_back();
  return name_teil;
}

// The name: what follows its first comma and a closing "to taste", "nach
// Belieben" ... are notes.
void NAME_UND_ANMERKUNGEN(std::string name_teil, ZUTATENZEILE& z) {
  std::size_t komma = name_teil.find(',');
  if (komma != std::string::npos) {
    ANMERKEN(z.ANMERKUNG, name_teil.substr(komma + 1));
    name_teil.erase(komma);
  }
  for (std::string_view schluss : {" to taste", " nach Belieben", " nach Geschmack", " as needed", " zum Bestreuen"}) {
    std::string n(GETRIMMT(name_teil, " \t"));
    if (n.size() > schluss.size() && KLEINBUCHSTABEN(n.substr(n.size() - schluss.size())) == KLEINBUCHSTABEN(schluss)) {
      ANMERKEN(z.ANMERKUNG, std::string(schluss.substr(1)));
      name_teil = n.substr(0, n.size() - schluss.size());
    }
  }
  z.NAME = std::string(GETRIMMT(name_teil, " \t"));
}

}  // namespace

ZUTATENZEILE ZUTATENZEILE_ZERLEGEN(std::string_view utf8) {
  ZUTATENZEILE z;
  std::vector<std::string> woerter = WOERTER(KLAMMERN_HERAUS(utf8, z.ANMERKUNG));
  std::string text = VERBINDEN(woerter, 0, woerter.size());
  double wert = 0;
  std::size_t ende = 0;
  if (ZAHL_AN(text, VORWOERTER_UEBERGEHEN(text), wert, ende))
    NAME_UND_ANMERKUNGEN(MENGE_VORN(text, wert, ende, z), z);
  else
    NAME_UND_ANMERKUNGEN(MENGE_HINTEN(text, z), z);
  return z;
}

// ------------------------------------------------------------- matching ----

std::string PRODUKTNAME_SCHLUESSEL(std::string_view cp437) {
  std::string f;
  for (char c : cp437) {
    unsigned char b = static_cast<unsigned char>(UPPER(c));
    switch (b) {
      case 142: case 132: f += "AE"; break;           // Ä ä
      case 153: case 148: f += "OE"; break;           // Ö ö
      case 154: case 129: f += "UE"; break;           // Ü ü
      case 225: f += "SS"; break;                     // ß
      case 128: case 135: f += 'C'; break;            // Ç ç
      case 130: case 136: case 137: case 138: case 144: f += 'E'; break;
      case 131: case 133: case 134: case 143: case 160: f += 'A'; break;
      case 139: case 140: case 141: case 161: f += 'I'; break;
      case 147: case 149: case 162: f += 'O'; break;
      case 150: case 151: case 163: f += 'U'; break;
      case 164: case 165: f += 'N'; break;
      default:
        if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
          f += static_cast<char>(b);
        else if (b >= 'a' && b <= 'z')
          f += static_cast<char>(b - 'a' + 'A');
        else
          f += ' ';
    }
  }
  std::string aus;
  for (std::string wort : WOERTER(f)) {
    auto endet = [&](std::string_view e) {
      return wort.size() >= e.size() + 2 && wort.compare(wort.size() - e.size(), e.size(), e) == 0;
    };
    // Repeated until no ending is left, so that every form of a word ends
    // in the same stem ("ONIONS" and "ONION" both give "ONIO").
    for (bool weiter = true; weiter;) {
      weiter = true;
      if (endet("IES"))
        wort.replace(wort.size() - 3, 3, "Y");
      else if (endet("EN") || endet("ER") || endet("ES"))
        wort.erase(wort.size() - 2);
      else if (endet("N") || endet("E") || endet("S"))
        wort.pop_back();
      else
        weiter = false;
    }
    aus += (aus.empty() ? "" : " ") + wort;
  }
  return aus;
}

int EINFACHSTES_PRODUKT(const std::vector<int>& nummern, const std::vector<TYPE_TABELLE>& produkte) {
  int beste = -1;
  for (int n : nummern) {
    if (beste < 0) {
      beste = n;
      continue;
    }
    std::string a = produkte[static_cast<std::size_t>(n)].TEXT.S();
    std::string b = produkte[static_cast<std::size_t>(beste)].TEXT.S();
    int va = VERARBEITUNG(a), vb = VERARBEITUNG(b);
    if (va != vb ? va < vb : a.size() != b.size() ? a.size() < b.size() : a < b) beste = n;
  }
  return beste;
}

PRODUKTWAHL PRODUKT_FINDEN(std::string_view name_utf8, const std::vector<TYPE_TABELLE>& produkte) {
  std::string name(GETRIMMT(name_utf8, " \t"));
  // The products' keys, made once per name: an import asks for every line.
  static std::map<std::string, std::string> gemerkt;
  std::vector<std::string> schluessel;
  schluessel.reserve(produkte.size());
  for (const TYPE_TABELLE& p : produkte) {
    std::string n = p.TEXT.S();
    auto it = gemerkt.find(n);
    if (it == gemerkt.end()) it = gemerkt.emplace(n, PRODUKTNAME_SCHLUESSEL(n)).first;
    schluessel.push_back(it->second);
  }
  PRODUKTWAHL w = EINE_ALTERNATIVE(name, produkte, schluessel);
  if (w.NR >= 0) return w;
  // Alternatives, from left to right.
  std::vector<std::string> woerter = WOERTER(name);
  std::size_t a = 0;
  for (std::size_t i = 0; i <= woerter.size(); ++i) {
    std::string f = i < woerter.size() ? KLEINBUCHSTABEN(woerter[i]) : "";
    if (i < woerter.size() && f != "oder" && f != "or" && f != "bzw." && f != "alternativ") continue;
    if (i < woerter.size() || a > 0) {
      PRODUKTWAHL t = EINE_ALTERNATIVE(VERBINDEN(woerter, a, i), produkte, schluessel);
      if (t.NR >= 0) return t;
    }
    a = i + 1;
  }
  return w;
}

// -------------------------------------------------------------- weighing ----

GEWICHT GRAMM_BERECHNEN(double menge, const std::string& einheit, std::string_view produkt_cp437) {
  GEWICHT g;
  if (einheit == "g") {
    g.DA = true;
    g.GRAMM = menge;
    return g;
  }
  const std::string e = einheit.empty() ? "STUECK" : einheit;
  const std::string produkt(produkt_cp437);
  const auto& t = TAB();
  auto art = t.ART.find(produkt);
  for (const std::string& fuer : {produkt, art == t.ART.end() ? std::string() : art->second, std::string("*")}) {
    if (fuer.empty()) continue;
    auto it = t.EINHEITEN.find({e, fuer});
    if (it == t.EINHEITEN.end()) continue;
    g.DA = true;
    g.GRAMM = menge * it->second.GRAMM;
    g.QUELLE = it->second.QUELLE;
    return g;
  }
  return g;
}

// ------------------------------------------------------------ a whole line ----

namespace {

// A package, can or cup, or a count, with its weight in a note ("1 Dose
// (400 g)", "1 package (8 ounces)", "2 Becher à 150 g"): that weight, with a
// note in u.HINWEISE saying so.  Not DA: no note gives one.
GEWICHT GEWICHT_AUS_DER_ANMERKUNG(std::string_view zeile_utf8, const ZUTATENZEILE& z, const std::string& einheit,
                                  const std::string& produkt, UEBERNOMMENE_ZUTAT& u) {
  GEWICHT g;
  if (einheit.empty() || einheit == "STUECK" || einheit == "PAECKCHEN" || einheit == "DOSE" || einheit == "BECHER") {
    std::size_t a = 0;
    while (!g.DA && a <= z.ANMERKUNG.size()) {
      std::size_t e = z.ANMERKUNG.find("; ", a);
      if (e == std::string::npos) e = z.ANMERKUNG.size();
      ZUTATENZEILE teil = ZUTATENZEILE_ZERLEGEN(z.ANMERKUNG.substr(a, e - a));
      const std::string& rest = teil.NAME;  // "à 240 g", "je 400 g", "8 ounces each"
      bool nur_menge = rest.empty() || rest == "\u00E0" || rest == "je" || rest == "each" || rest == "a";
      if (teil.MENGE_DA && nur_menge && (teil.EINHEIT == "g" || teil.EINHEIT == "ml")) {
        g = GRAMM_BERECHNEN(z.MENGE * teil.MENGE, teil.EINHEIT, produkt);
        if (g.DA)
          u.HINWEISE.push_back("\"" + std::string(zeile_utf8) + "\": das Gewicht aus der Angabe \"" +
                               z.ANMERKUNG.substr(a, e - a) + "\" genommen");
      }
      a = e + 2;
    }
  }
  return g;
}

// The notes on what was decided for a line that fits: the plainest of
// several products, the middle of a range, less than a gram as 1 g.
void ENTSCHEIDUNGEN_ANMERKEN(std::string_view zeile_utf8, const ZUTATENZEILE& z, const PRODUKTWAHL& w,
                             const std::vector<TYPE_TABELLE>& produkte, const std::string& produkt,
                             const GEWICHT& g, UEBERNOMMENE_ZUTAT& u) {
  std::string zeile = "\"" + std::string(zeile_utf8) + "\"";
  if (w.PASSEND.size() > 1) {
    std::string andere;
    for (int n : w.PASSEND)
      if (n != w.NR) andere += (andere.empty() ? "" : "; ") + AUSTAUSCH_UTF8(produkte[static_cast<std::size_t>(n)].TEXT.S());
    u.HINWEISE.push_back(zeile + ": " + AUSTAUSCH_UTF8(produkt) + " gewählt als einfachste Form (passend auch: " +
                         andere + ")");
  }
  if (z.BEREICH)
    u.HINWEISE.push_back(zeile + ": von " + ZAHL_ALS_TEXT(z.VON) + " bis " + ZAHL_ALS_TEXT(z.BIS) + " die Mitte " +
                         ZAHL_ALS_TEXT(z.MENGE) + " genommen");
  if (g.GRAMM < 1) {
    u.HINWEISE.push_back(zeile + ": " + ZAHL_ALS_TEXT(g.GRAMM) + " g als 1 g übernommen (es zählen ganze Gramm)");
  }
}

}  // namespace

UEBERNOMMENE_ZUTAT ZUTAT_UEBERNEHMEN(std::string_view zeile_utf8, const std::vector<TYPE_TABELLE>& produkte) {
  UEBERNOMMENE_ZUTAT u;
  ZUTATENZEILE z = ZUTATENZEILE_ZERLEGEN(zeile_utf8);
  if (z.NAME.empty()) {
    u.GRUND = "kein Name";
    return u;
  }
  if (!z.MENGE_DA && z.NAME.back() == ':') {
    u.GRUND = "eine Überschrift, keine Zutat";
    return u;
  }
  PRODUKTWAHL w = PRODUKT_FINDEN(z.NAME, produkte);
  if (w.NR < 0) {
    u.GRUND = "kein Produkt der Zutatentabelle heißt so";
    return u;
  }
  const std::string produkt = produkte[static_cast<std::size_t>(w.NR)].TEXT.S();
  if (!z.MENGE_DA) {
    u.GRUND = "keine Menge (Produkt wäre " + AUSTAUSCH_UTF8(produkt) + ")";
    return u;
  }
  std::string einheit = z.EINHEIT.empty() ? w.EINHEIT : z.EINHEIT;
  GEWICHT g = GEWICHT_AUS_DER_ANMERKUNG(zeile_utf8, z, einheit, produkt, u);
  if (!g.DA) g = GRAMM_BERECHNEN(z.MENGE, einheit, produkt);
  if (!g.DA) {
    u.GRUND = "für " + std::string(einheit.empty() ? "ein Stück" : einheit) + " " + AUSTAUSCH_UTF8(produkt) +
              " ist kein Gewicht bekannt";
    return u;
  }
  long gramm = g.GRAMM < 1 ? 1 : std::lround(g.GRAMM);
  if (g.GRAMM <= 0) {
    u.GRUND = "die Menge ist 0";
    return u;
  }
  if (gramm > MAX_GRAMM) {
    u.GRUND = "mehr als 9999 g (" + ZAHL_ALS_TEXT(g.GRAMM) + " g)";
    return u;
  }
  ENTSCHEIDUNGEN_ANMERKEN(zeile_utf8, z, w, produkte, produkt, g, u);
  u.PASST = true;
  u.PRODUKT = produkt;
  u.GRAMM = gramm;
  return u;
}
