// NAEHRWERTE: the nutrient table's format, the values of a portion, and
// the nutrient window of the recipe display.
#include "NAEHRWERTE.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "FELD.h"
#include "HS.h"
#include "LAUFWERK.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// A number with a fixed count of decimals and a decimal point, whatever the
// locale.
std::string FEST(double wert, int stellen) {
  char puffer[64];
  const auto [ende, fehler] =
      std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, stellen);
  return fehler == std::errc() ? std::string(puffer, ende) : std::string("0");
}

}  // namespace

bool NAEHRWERTE::KEINER_BEKANNT() const {
  for (const auto& w : WERT)
    if (w) return false;
  return true;
}

std::string NAEHRWERTDATEI(std::string_view zutatenpfad) {
  std::string dir, name, ext;
  PFAD_TEILEN(zutatenpfad, dir, name, ext);
  return dir + name + ".NWT";
}

std::string NAEHRWERT_FELD(const std::optional<double>& wert) {
  if (!wert) return {};
  std::string s = FEST(*wert, 3);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::optional<double> NAEHRWERT_AUS_FELD(std::string_view feld) {
  feld = GETRIMMT(feld, " \r");
  if (feld.empty() || feld.size() > 12) return std::nullopt;
  std::string zahl;
  bool punkt = false, ziffer = false;
  for (char c : feld) {
    if (c == '.' || c == ',') {
      if (punkt) return std::nullopt;
      punkt = true;
      zahl += '.';
    } else if (c >= '0' && c <= '9') {
      ziffer = true;
      zahl += c;
    } else {
      return std::nullopt;
    }
  }
  if (!ziffer) return std::nullopt;
  // Independent of the locale: always the decimal point.
  double wert = 0;
  const auto [ende, fehler] = std::from_chars(zahl.data(), zahl.data() + zahl.size(), wert);
  if (fehler != std::errc() || ende != zahl.data() + zahl.size()) return std::nullopt;
  return wert;
}

std::string NAEHRWERTTEXT(const std::vector<TYPE_TABELLE>& produkte,
                          const std::vector<NAEHRWERTE>& werte) {
  std::string text = std::string(NAEHRWERTKOPF) + "\n";
  for (std::size_t i = 0; i < produkte.size(); ++i) {
    text += UTF8_AUS_CP437(produkte[i].TEXT.S());
    for (int k = 0; k < NAEHRSTOFFE; ++k)
      text += "\t" + (i < werte.size() ? NAEHRWERT_FELD(werte[i].WERT[k]) : std::string());
    text += "\n";
  }
  return text;
}

std::vector<NAEHRWERTE> NAEHRWERTE_ZUORDNEN(std::string_view text,
                                            const std::vector<TYPE_TABELLE>& saetze) {
  std::vector<NAEHRWERTE> werte(saetze.size());
  std::vector<std::string_view> zeilen;
  while (!text.empty()) {
    std::size_t ende = text.find('\n');
    zeilen.push_back(text.substr(0, ende));
    text = ende == std::string_view::npos ? std::string_view() : text.substr(ende + 1);
  }
  if (zeilen.empty() || GETRIMMT(zeilen[0]) != NAEHRWERTKOPF) return werte;
  for (std::size_t k = 0; k < saetze.size() && k + 1 < zeilen.size(); ++k) {
    std::string_view zeile = zeilen[k + 1];
    std::vector<std::string_view> felder;
    for (;;) {
      std::size_t tab = zeile.find('\t');
      felder.push_back(zeile.substr(0, tab));
      if (tab == std::string_view::npos) break;
      zeile = zeile.substr(tab + 1);
    }
    if (felder.size() != NAEHRSTOFFE + 1) continue;
    bool ganz = false;
    std::string name = CP437_AUS_UTF8(felder[0], &ganz);
    if (!ganz || name != saetze[k].TEXT.S()) continue;
    for (int n = 0; n < NAEHRSTOFFE; ++n) werte[k].WERT[n] = NAEHRWERT_AUS_FELD(felder[n + 1]);
  }
  return werte;
}

bool NAEHRWERTE_BEKANNT(const std::vector<NAEHRWERTE>& werte) {
  for (const auto& w : werte)
    if (!w.KEINER_BEKANNT()) return true;
  return false;
}

double SALZ_AUS_NATRIUM(double natrium_mg) { return natrium_mg * 2.5 / 1000.0; }

// ------------------------------------------------------------ per portion --

PORTION JE_PORTION(const REZEPTTEXT& satz, const std::vector<TYPE_TABELLE>& produkte,
                   const std::vector<NAEHRWERTE>& werte) {
  PORTION p;
  p.PERSONEN = satz.LISTE.PERSOHNEN < 1 ? 1 : satz.LISTE.PERSOHNEN;
  std::map<std::string, std::size_t> platz;
  for (std::size_t i = produkte.size(); i-- > 0;) platz[produkte[i].TEXT.S()] = i;  // the first wins
  long long kcal = 0;
  for (const ZU& z : satz.ZUTATEN) {
    if (z.TEXT == LEER) continue;
    if (z.GESK > 0) kcal += z.GESK;
    if (z.MENGE <= 0) continue;
    ++p.ZUTATEN;
    const NAEHRWERTE* w = nullptr;
    if (auto it = platz.find(z.TEXT.S()); it != platz.end() && it->second < werte.size())
      w = &werte[it->second];
    const double gramm = static_cast<double>(z.MENGE) / p.PERSONEN;
    for (int k = 0; k < NAEHRSTOFFE; ++k) {
      if (w && w->WERT[k])
        p.WERT[k].SUMME += gramm * *w->WERT[k] / 100.0;
      else
        ++p.WERT[k].OHNE;
    }
  }
  p.KCAL = static_cast<double>(kcal) / p.PERSONEN;
  return p;
}

std::string KOMMAZAHL(double wert) {
  // Halves round away from zero (3,25 gives 3,3), as one counts by hand.
  std::string s = FEST(std::round(wert * 10.0) / 10.0, 1);
  if (s == "-0.0") s = "0.0";
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

namespace {

std::string GANZZAHL(double wert) { return std::to_string(std::lround(wert)); }

// One row of the table: label, value, note, and the conditions that count
// the value (further conditions on rows of their own).
struct TABELLENZEILE {
  const char* BEZEICHNUNG;
  int STOFF;      // NAEHRSTOFF, -1 for kcal
  bool SALZ;      // the sodium field shown as salt
  const char* EINHEIT;
  std::vector<std::string> KRANKHEITEN;  // UTF-8
};

constexpr int SP_WERT = 11;     // the value's columns: number and unit
constexpr int SP_HINWEIS = 23;  // the note's columns before the conditions

// A row in code page 437 from UTF-8 parts, the columns counted in
// characters: the label, the value (the number right-aligned, its unit
// behind it, so that the numbers stand in one column), the note, and a
// condition that counts the value.
std::string ZEILE(const std::string& bezeichnung, const std::string& zahl, const std::string& einheit,
                  const std::string& hinweis, const std::string& krankheit) {
  // A value without a unit ("unbekannt") fills the value's columns.
  std::string wert = einheit.empty() ? CP437_AUS_UTF8(zahl)
                                     : RECHTSBUENDIG(CP437_AUS_UTF8(zahl), 6) + " " + CP437_AUS_UTF8(einheit);
  std::string z = " " + AUFGEFUELLT(CP437_AUS_UTF8(bezeichnung), 15) + AUFGEFUELLT(wert, SP_WERT) + "  " +
                  AUFGEFUELLT(CP437_AUS_UTF8(hinweis), SP_HINWEIS) + CP437_AUS_UTF8(krankheit);
  while (!z.empty() && z.back() == ' ') z.pop_back();
  return z;
}

}  // namespace

std::vector<std::string> PORTIONSTABELLE(const PORTION& p, const std::string& name) {
  const std::vector<TABELLENZEILE> TABELLE = {
      {"Energie", -1, false, "kcal", {"Übergewicht"}},
      {"Eiweiß", NS_EIWEISS, false, "g", {}},
      {"Fett", NS_FETT, false, "g",
       {"Reflux", "Leber / Galle / Magen", "Hypertriglycerinämie", "Übergewicht"}},
      {"davon gesättigt", NS_GESAETTIGT, false, "g", {"Hypercholesterinämie"}},
      {"Cholesterin", NS_CHOLESTERIN, false, "mg", {"Hypercholesterinämie"}},
      {"Kohlenhydrate", NS_KOHLENHYDRATE, false, "g", {"Diabetes Mellitus"}},
      {"davon Zucker", NS_ZUCKER, false, "g", {"Hypertriglycerinämie"}},
      {"Ballaststoffe", NS_BALLASTSTOFFE, false, "g", {"Obstipation (30 g/Tag)"}},
      {"Salz", NS_NATRIUM, true, "g", {"Hypertonie (6 g/Tag)"}},
      {"Laktose", NS_LAKTOSE, false, "g", {"Lactasemangel"}},
      {"Alkohol", NS_ALKOHOL, false, "g", {"Hypertriglycerinämie"}},
  };
  std::vector<std::string> zeilen;
  zeilen.push_back(" Rezept "_cp + name);
  // Whatever number of persons the recipe is shown for: one person, from
  // the amounts as stored.
  zeilen.push_back(CP437_AUS_UTF8(" Je Portion (1 Person), aus den Mengen für " + std::to_string(p.PERSONEN) +
                                  (p.PERSONEN == 1 ? " Person" : " Personen") + " und den Zutaten"));
  zeilen.push_back("");
  zeilen.push_back(" " + std::string(15, ' ') + AUFGEFUELLT("je Portion", SP_WERT) + "  " +
                   std::string(SP_HINWEIS, ' ') + CP437_AUS_UTF8("zählt bei"));
  for (const TABELLENZEILE& t : TABELLE) {
    std::string zahl, einheit = t.EINHEIT, hinweis;
    std::vector<std::string> zusatz;  // further notes, on the following rows
    if (t.STOFF < 0) {
      zahl = GANZZAHL(p.KCAL);
    } else {
      const PORTIONSWERT& w = p.WERT[static_cast<std::size_t>(t.STOFF)];
      const bool nichts = w.OHNE > 0 && w.OHNE == p.ZUTATEN;
      double summe = t.SALZ ? SALZ_AUS_NATRIUM(w.SUMME) : w.SUMME;
      if (nichts) {
        zahl = "unbekannt";
        einheit.clear();
      } else {
        zahl = std::string(t.EINHEIT) == "mg" ? GANZZAHL(summe) : KOMMAZAHL(summe);
      }
      if (w.OHNE > 0)
        hinweis = "(" + std::to_string(w.OHNE) + (w.OHNE == 1 ? " Zutat" : " Zutaten") + " ohne Wert)";
      if (t.STOFF == NS_KOHLENHYDRATE && !nichts) {
        std::string kebe = "= " + KOMMAZAHL(summe / 10.0) + " KE = " + KOMMAZAHL(summe / 12.0) + " BE";
        if (hinweis.empty())
          hinweis = kebe;
        else
          zusatz.push_back(kebe);
      }
    }
    const std::size_t reihen = std::max(t.KRANKHEITEN.size(), zusatz.size() + 1);
    for (std::size_t r = 0; r < reihen; ++r) {
      std::string krankheit = r < t.KRANKHEITEN.size() ? t.KRANKHEITEN[r] : std::string();
      if (r + 1 < t.KRANKHEITEN.size()) krankheit += ",";
      std::string notiz = r == 0 ? hinweis : (r - 1 < zusatz.size() ? zusatz[r - 1] : std::string());
      zeilen.push_back(ZEILE(r == 0 ? t.BEZEICHNUNG : "", r == 0 ? zahl : "", r == 0 ? einheit : "", notiz,
                             krankheit));
    }
  }
  zeilen.push_back(CP437_AUS_UTF8(" Zöliakie, Gicht: kein Zahlenwert erfasst"));
  zeilen.push_back(CP437_AUS_UTF8(" KE = 10 g, BE = 12 g Kohlenhydrate. Information, keine Bewertung."));
  return zeilen;
}

// ------------------------------------------------------------ the window --

void PRODUKTWERTE_LESEN(std::vector<TYPE_TABELLE>& produkte, std::vector<NAEHRWERTE>& werte) {
  produkte.clear();
  werte.clear();
  std::vector<TYPE_TABELLE> saetze;
  if (!ZUTATENDATEI_LESEN(SPEICHERPFAD.ZUTATENPFAD, saetze).GELUNGEN()) return;
  std::vector<NAEHRWERTE> alle;
  NAEHRWERTDATEI_LESEN(SPEICHERPFAD.ZUTATENPFAD, saetze, alle);
  for (std::size_t i = 0; i < saetze.size(); ++i) {
    if (IST_LEER(saetze[i])) continue;
    produkte.push_back(saetze[i]);
    werte.push_back(alle[i]);
  }
}

void NAEHRWERTE_JE_PORTION_ZEIGEN(const REZEPTTEXT& gespeichert) {
  std::vector<TYPE_TABELLE> produkte;
  std::vector<NAEHRWERTE> werte;
  PRODUKTWERTE_LESEN(produkte, werte);
  const std::vector<std::string> zeilen =
      PORTIONSTABELLE(JE_PORTION(gespeichert, produkte, werte), gespeichert.LISTE.NAME.S());
  FENSTERAUF(2, 1, 79, 25, 1, "[ Nährwerte je Portion ]"_cp, 0, 1);
  for (;;) {
    INVERSEOFF();
    LOESCHE_FENSTER();
    for (std::size_t r = 0; r < zeilen.size() && r < 22; ++r) {
      GEHEZU(1, static_cast<int>(r) + 1);
      SCHREIBE_ROH(zeilen[r]);
    }
    INVERSEON();
    GEHEZU(1, 23);
    LOESCHE_ZEILENREST();
    SCHREIBE(" F1   F5    Esc ");
    INVERSEOFF();
    CURSOROFF();
    unsigned char t = TASTE_LESEN();
    if (t == TASTE::ESC) break;
    if (t != 0) continue;
    SONDERTASTE(TASTE_LESEN(), HS::SEITE_NAEHRWERTE);
  }
  FENSTERZU();
  CURSORON();
}

// ------------------------------------------------- the product's values --

namespace {

struct EINGABEZEILE {
  const char* BEZEICHNUNG;  // UTF-8
  const char* EINHEIT;
  double HOECHSTENS;        // per 100 g
};
const EINGABEZEILE EINGABEZEILEN[NAEHRSTOFFE] = {
    {"Eiweiß", "g", 100},          {"Fett", "g", 100},
    {"gesättigte Fettsäuren", "g", 100}, {"Cholesterin", "mg", 100000},
    {"Kohlenhydrate", "g", 100},   {"davon Zucker", "g", 100},
    {"Ballaststoffe", "g", 100},   {"Laktose", "g", 100},
    {"Natrium (mg)", "mg", 100000}, {"Alkohol", "g", 100},
};
constexpr int FELD_X = 27, FELD_BREITE = 8, ERSTE_ZEILE = 3, MELDEZEILE = 14, HINWEISZEILE = 15;

// A value as the field shows it: decimal comma, "" for unknown.
std::string FELDTEXT(const std::optional<double>& w) {
  std::string s = NAEHRWERT_FELD(w);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

void SALZ_ZEIGEN(const NAEHRWERTE& werte) {
  GEHEZU(FELD_X + FELD_BREITE + 5, ERSTE_ZEILE + NS_NATRIUM);  // behind "< mg"
  LOESCHE_ZEILENREST();
  const auto& n = werte.WERT[NS_NATRIUM];
  SCHREIBE(CP437_AUS_UTF8(n ? "= Salz " + KOMMAZAHL(SALZ_AUS_NATRIUM(*n)) + " g" : "= Salz unbekannt"));
}

void EINGABE_ZEICHNEN(const std::string& name, const NAEHRWERTE& werte) {
  INVERSEOFF();
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  SCHREIBE(" Produkt: ");
  SCHREIBE_ROH(name);
  for (int k = 0; k < NAEHRSTOFFE; ++k) {
    const EINGABEZEILE& z = EINGABEZEILEN[k];
    GEHEZU(1, ERSTE_ZEILE + k);
    SCHREIBE(AUFGEFUELLT(CP437_AUS_UTF8(std::string(" ") + z.BEZEICHNUNG), FELD_X - 1));
    SCHREIBE(AUFGEFUELLT(FELDTEXT(werte.WERT[k]), FELD_BREITE) + "< " + z.EINHEIT);
  }
  SALZ_ZEIGEN(werte);
  GEHEZU(1, MELDEZEILE);
  SCHREIBE(" Leeres Feld = unbekannt (nicht 0).");
}

}  // namespace

bool NAEHRWERTE_JE_100G_EINGEBEN(const std::string& name, NAEHRWERTE& werte) {
  bool geaendert = false;
  FENSTERAUF(8, 4, 72, 21, 1, "[ Nährwerte je 100 g ]"_cp, 0, 1);
  EINGABE_ZEICHNEN(name, werte);
  int k = 0;
  std::string fehltext;
  for (;;) {
    FELDOPTIONEN o;
    o.form = FELDFORM::EINLESEN2_EINKAUFA;
    o.text = FELDTEXT(werte.WERT[k]);
    o.x = FELD_X;
    o.y = ERSTE_ZEILE + k;
    o.pos = 1;
    o.erlaubt = ZEICHENMENGE("0123456789,.");
    o.max = FELD_BREITE;
    o.hinweis_y = HINWEISZEILE;
    o.ziel_x = FELD_X;
    o.ziel_y = ERSTE_ZEILE + k;
    o.handbuch = HS::SEITE_NAEHRWERTE;
    FELDERGEBNIS e = FELDEDITOR(o);
    if (e.esc) break;
    const std::string text(GETRIMMT(e.text, " "));
    std::optional<double> neu = text.empty() ? std::nullopt : NAEHRWERT_AUS_FELD(text);
    const EINGABEZEILE& z = EINGABEZEILEN[k];
    GEHEZU(1, MELDEZEILE);
    LOESCHE_ZEILENREST();
    if (!text.empty() && (!neu || *neu > z.HOECHSTENS)) {
      PIEPS();
      INVERSEON();
      SCHREIBE(CP437_AUS_UTF8(!neu ? " Bitte eine Zahl eingeben (leer = unbekannt)."
                                   : " Höchstens " + GANZZAHL(z.HOECHSTENS) + " " + z.EINHEIT + " je 100 g."));
      INVERSEOFF();
      continue;  // the same field again
    }
    SCHREIBE(" Leeres Feld = unbekannt (nicht 0).");
    if (neu != werte.WERT[k]) {
      werte.WERT[k] = neu;
      geaendert = true;
    }
    GEHEZU(FELD_X, ERSTE_ZEILE + k);
    SCHREIBE(AUFGEFUELLT(FELDTEXT(werte.WERT[k]), FELD_BREITE) + "<");
    if (k == NS_NATRIUM) SALZ_ZEIGEN(werte);
    if (e.endtaste == TASTE::HOCH || e.endtaste == TASTE::BILDHOCH)
      k = (k + NAEHRSTOFFE - 1) % NAEHRSTOFFE;
    else
      k = (k + 1) % NAEHRSTOFFE;
  }
  FENSTERZU();
  return geaendert;
}
