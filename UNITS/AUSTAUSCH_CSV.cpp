// The products as CSV, and the text helpers of the exchange files.
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "AUSTAUSCH.h"
#include "FELD.h"

namespace {


// Written first by ZUTATEN_ALS_CSV, because spreadsheets recognise UTF-8 by it, and skipped by
// CSV_LESEN, so that it never becomes part of the first header name.
const char* const BOM = "\xEF\xBB\xBF";

// The mark of a CSV field: empty is neutral, one letter of the entry form
// (either case) its mark, anything else -1 (the line is rejected).
int MARKE_DES_FELDES(std::string_view s) {
  if (s.empty()) return EIGNUNG_NEUTRAL;
  if (s.size() != 1) return -1;
  unsigned char m = MARKE_AUS_BUCHSTABE(s[0]);
  return m == 0 ? -1 : m;
}

// The most a nutrient column can hold per 100 g: 100 g, or 100000 mg.
double NAEHRWERT_HOECHSTENS(int k) {
  const std::string_view spalte = NAEHRWERT_SPALTE(k);
  return spalte.size() > 3 && spalte.substr(spalte.size() - 3) == " mg" ? 100000.0 : 100.0;
}

// A CSV field without the blanks and tabs around it.
std::string FELD_OHNE_RAND(std::string_view s) { return std::string(GETRIMMT(s, " \t")); }

// Header names compare without regard to case and surrounding blanks.
std::string KOPF_SCHLUESSEL(std::string_view s) {
  std::string k = CP437_AUS_UTF8(FELD_OHNE_RAND(s));
  for (char& c : k) c = UPPER(c);
  return k;
}

// An energy field as stored: the text as given when it holds digits with
// at most leading blanks and fits the field, "░" times the width when the
// cell is empty (an emptied field).  False for anything else.
bool ENERGIEFELD(std::string_view zelle, std::size_t breite, std::string& feld) {
  std::string z(zelle);
  while (!z.empty() && z.back() == ' ') z.pop_back();
  // This catches the empty cell and one holding just blanks. With width 3 the field becomes three
  // bytes of 176, which ZUTATEN_ALS_CSV turns back into an empty cell.
  if (z.find_first_not_of(' ') == std::string::npos) {
    feld.assign(breite, static_cast<char>(176));
    return true;
  }
  std::size_t erste = z.find_first_not_of(' ');
  // Everything after the leading blanks must be a digit, so signs, decimal commas and inner blanks
  // are refused: "1 2" fails at its blank.
  for (std::size_t i = erste; i < z.size(); ++i)
    if (z[i] < '0' || z[i] > '9') return false;
  // Blanks that fit are kept, so " 12" in a width of 3 comes back unchanged. " 1234" in a width of
  // 4 loses its blank and fits, while "0012" in a width of 3 is still too long and fails below.
  if (z.size() > breite) z = z.substr(erste);  // blanks that do not fit are dropped
  if (z.size() > breite) return false;
  feld = z;
  return true;
}

}  // namespace

// -------------------------------------------------------------- helpers ----

std::string ZITAT(std::string_view utf8) {
  constexpr std::size_t HOECHSTENS = 80;
  std::size_t i = 0, zeichen = 0;
  while (i < utf8.size() && zeichen < HOECHSTENS) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(utf8.substr(i));
    i += z.status == UTF8_STATUS::GANZ ? z.laenge : 1;
    ++zeichen;
  }
  if (i >= utf8.size()) return std::string(utf8);
  return std::string(utf8.substr(0, i)) + "…";
}

long UTF8_FEHLERSTELLE(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(s.substr(i));
    // The offset is the start of the bad sequence, not the byte inside it where decoding stopped,
    // so ZEILE_AN finds the line of the character itself.
    if (z.status != UTF8_STATUS::GANZ) return static_cast<long>(i);
    i += z.laenge;
  }
  return -1;
}

int ZEILE_AN(std::string_view text, std::size_t stelle) {
  stelle = std::min(stelle, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(stelle), '\n'));
}

std::string AUSTAUSCH_UTF8(std::string_view cp437) {
  std::string aus;
  for (char c : cp437) {
    // char may be signed, and a byte such as 176 would then be negative and never compare or index
    // as intended.
    unsigned char b = static_cast<unsigned char>(c);
    // 255 is shown as a blank, but it is the no-break space and goes back to 255.
    UTF8_ANHAENGEN(aus, b == 255 ? U'\u00A0' : GLYPHE(b));
  }
  return aus;
}

std::string FREMDTEXT_CP437(std::string_view utf8, bool& ganz) {
  // Typographic punctuation of web pages and word processors, which code
  // page 437 lacks, in its plain form.
  static const std::pair<std::string_view, std::string_view> ERSATZ[] = {
      {"\u2018", "'"}, {"\u2019", "'"}, {"\u201A", "'"}, {"\u201C", "\""}, {"\u201D", "\""},
      {"\u201E", "\""}, {"\u2013", "-"}, {"\u2014", "-"}, {"\u2026", "..."}, {"\t", " "},
  };
  std::string klar;
  for (std::size_t i = 0; i < utf8.size();) {
    bool ersetzt = false;
    // Replacement runs before the conversion, which would otherwise report these characters as
    // having no code page 437 form. No entry is the beginning of another, so their order does not
    // matter.
    for (const auto& [von, nach] : ERSATZ)
      if (utf8.substr(i, von.size()) == von) {
        klar += nach;
        i += von.size();
        ersetzt = true;
        break;
      }
    // Copying single bytes is enough even for longer characters: a UTF-8 continuation byte never
    // equals a first byte, so no entry can match in the middle of a character.
    if (!ersetzt) klar += utf8[i++];
  }
  return CP437_AUS_UTF8(klar, &ganz);
}

bool NAME_UEBERNEHMEN(std::string_view utf8, std::string& name, std::string& fehler) {
  // Blanks around the name are part of it, as the entry form keeps them:
  // a stored name comes back byte for byte.
  std::string roh(utf8);
  if (FELD_OHNE_RAND(roh).empty()) {
    fehler = "Die Bezeichnung fehlt.";
    return false;
  }
  for (char c : roh) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      fehler = "Die Bezeichnung enthält ein Steuerzeichen.";
      return false;
    }
  }
  bool ganz = true;
  name = FREMDTEXT_CP437(roh, ganz);
  if (!ganz) {
    fehler = "Die Bezeichnung \"" + ZITAT(roh) + "\" enthält ein Zeichen, das es in Codepage 437 nicht gibt.";
    return false;
  }
  for (char& c : name) c = UPPER(c);
  if (name.size() > 40) {
    fehler = "Die Bezeichnung \"" + ZITAT(roh) + "\" ist länger als 40 Zeichen.";
    return false;
  }
  if (!UNTER_LEER(name)) {
    fehler = "Die Bezeichnung \"" + ZITAT(roh) +
             "\" kann nicht gespeichert werden: sie muss mit einem anderen Zeichen beginnen.";
    return false;
  }
  return true;
}

// The result serves for comparing, not for storing, as it can be longer than the name. "Müsli" and
// "MUESLI" both become "MUESLI". UPPER runs first, so the cases below need just the capital
// umlauts.
std::string NAME_FALTEN(std::string_view cp437) {
  std::string aus;
  for (char c : cp437) {
    unsigned char b = static_cast<unsigned char>(UPPER(c));
    switch (b) {
      case 142: aus += "AE"; break;  // Ä
      case 153: aus += "OE"; break;  // Ö
      case 154: aus += "UE"; break;  // Ü
      case 225: aus += "SS"; break;  // ß
      default: aus += static_cast<char>(b);
    }
  }
  return aus;
}

std::vector<std::string> UMBRECHEN(const std::vector<std::string>& absaetze, std::size_t breite) {
  // Each paragraph on its own, a '\n' in it is part of a word.
  const UMBRUCHREGEL regel{.zeilenende = false};
  const int b = static_cast<int>(std::min<std::size_t>(breite, std::numeric_limits<int>::max()));
  std::vector<std::string> zeilen;
  for (const std::string& absatz : absaetze) {
    std::vector<std::string> z = WORTUMBRUCH(absatz, b, regel);
    zeilen.insert(zeilen.end(), std::make_move_iterator(z.begin()), std::make_move_iterator(z.end()));
  }
  return zeilen;
}

// ------------------------------------------------------------------ CSV ----

// ---------------------------------------------------------------- input ----

EINGABESTROM EINGABE_AUS_TEXT(std::string_view text) {
  EINGABESTROM e;
  e.HOLEN = [text, gegeben = false]() mutable -> std::string_view {
    if (gegeben) return {};
    gegeben = true;
    return text;
  };
  return e;
}

bool EINGABE_BYTE(EINGABESTROM& e, char& c) {
  if (e.VORRAT_STELLE < e.VORRAT.size()) {
    c = e.VORRAT[e.VORRAT_STELLE++];
    if (e.VORRAT_STELLE == e.VORRAT.size()) {
      e.VORRAT.clear();
      e.VORRAT_STELLE = 0;
    }
    return true;
  }
  while (e.STELLE >= e.STUECK.size()) {
    if (e.ENDE || !e.HOLEN) return false;
    e.STUECK = e.HOLEN();
    e.STELLE = 0;
    if (e.STUECK.empty()) {
      e.ENDE = true;
      return false;
    }
  }
  c = e.STUECK[e.STELLE++];
  return true;
}

void EINGABE_ZURUECK(EINGABESTROM& e, std::string_view bytes) {
  e.VORRAT = std::string(bytes) + e.VORRAT.substr(e.VORRAT_STELLE);
  e.VORRAT_STELLE = 0;
}

// ------------------------------------------------------------------ CSV ----

namespace {

// The start of a CSV input: the byte order mark skipped, the separator of
// the header line (';' or ',' outside quotes, ';' when it has neither)
// settled.  The bytes looked at are given back.
void CSV_ANFANGEN(CSV_STROM& s) {
  s.ANGEFANGEN = true;
  std::string gelesen;
  char c;
  while (gelesen.size() < 3 && EINGABE_BYTE(*s.EIN, c)) gelesen += c;
  if (gelesen == BOM) gelesen.clear();
  EINGABE_ZURUECK(*s.EIN, gelesen);
  if (s.TRENNER != 0) return;
  gelesen.clear();
  bool zitat = false;
  // A header line is short; beyond 64 KB it is not looked at further.
  while (gelesen.size() < (64u << 10) && EINGABE_BYTE(*s.EIN, c)) {
    gelesen += c;
    if (c == '"') zitat = !zitat;
    if (!zitat && (c == '\n' || c == '\r')) break;
    if (!zitat && (c == ';' || c == ',')) {
      s.TRENNER = c;
      break;
    }
  }
  if (s.TRENNER == 0) s.TRENNER = ';';
  EINGABE_ZURUECK(*s.EIN, gelesen);
}

// A byte of a field, kept up to the longest field (a longer one is marked).
void FELD_ANHAENGEN(CSV_ZEILE& satz, std::string& feld, char z) {
  if (feld.size() < CSV_HOECHSTE_FELDLAENGE)
    feld += z;
  else
    satz.ZU_LANG = true;
}

// The field read so far is one of the record (kept up to the most fields).
void FELD_ABLEGEN(CSV_ZEILE& satz, std::string& feld) {
  if (satz.FELDER.size() < CSV_HOECHSTENS_FELDER) satz.FELDER.push_back(feld);
  ++satz.ANZAHL;
  feld.clear();
}

// A field in quotes, c its opening quote: "" inside is one quote, line
// breaks count as lines of the file.  After it da and c hold the byte
// that follows, which must end the field.  False with the reason.
bool ZITIERTES_FELD(CSV_STROM& s, CSV_ZEILE& satz, std::string& feld, bool& da, char& c, std::string& fehler) {
  const int beginn = s.ZEILE;
  for (;;) {
    if (!EINGABE_BYTE(*s.EIN, c)) {
      fehler = "Zeile " + std::to_string(beginn) +
               ": Das Anführungszeichen am Anfang des Feldes wird nicht geschlossen.";
      return false;
    }
    if (c == '"') {
      da = EINGABE_BYTE(*s.EIN, c);
      if (da && c == '"') {
        FELD_ANHAENGEN(satz, feld, '"');
        continue;
      }
      break;
    }
    if (c == '\n') ++s.ZEILE;
    FELD_ANHAENGEN(satz, feld, c);
  }
  if (da && c != s.TRENNER && c != '\r' && c != '\n') {
    fehler = "Zeile " + std::to_string(s.ZEILE) +
             ": Nach dem schließenden Anführungszeichen folgt kein Trennzeichen.";
    return false;
  }
  return true;
}

// A field without quotes, c its first byte (when da), up to the separator
// or the line's end; a quote inside it is refused with the reason.
bool FREIES_FELD(CSV_STROM& s, CSV_ZEILE& satz, std::string& feld, bool& da, char& c, std::string& fehler) {
  while (da && c != s.TRENNER && c != '\r' && c != '\n') {
    if (c == '"') {
      fehler = "Zeile " + std::to_string(s.ZEILE) +
               ": Ein Anführungszeichen steht mitten in einem Feld ohne Anführungszeichen.";
      return false;
    }
    FELD_ANHAENGEN(satz, feld, c);
    da = EINGABE_BYTE(*s.EIN, c);
  }
  return true;
}

enum class FELDENDE { WEITER, SATZENDE, FEHLER };

// What follows a field: the separator (then da and c hold the first byte
// of the next field), the line's end (CR LF or LF) or the input's end.
FELDENDE NACH_DEM_FELD(CSV_STROM& s, CSV_ZEILE& satz, std::string& feld, bool& da, char& c, std::string& fehler) {
  if (!da) return FELDENDE::SATZENDE;
  if (c == s.TRENNER) {
    da = EINGABE_BYTE(*s.EIN, c);
    if (da) return FELDENDE::WEITER;
    FELD_ABLEGEN(satz, feld);  // a separator at the very end: one more empty field
    return FELDENDE::SATZENDE;
  }
  if (c == '\r') {
    if (!EINGABE_BYTE(*s.EIN, c) || c != '\n') {
      fehler = "Zeile " + std::to_string(s.ZEILE) + ": Ein Wagenrücklauf ohne Zeilenvorschub.";
      return FELDENDE::FEHLER;
    }
  }
  ++s.ZEILE;
  return FELDENDE::SATZENDE;
}

// One record, c its first byte.  False with the reason.
bool CSV_SATZ_LESEN(CSV_STROM& s, CSV_ZEILE& satz, char c, std::string& fehler) {
  bool da = true;  // c is the first byte of the field
  std::string feld;
  for (;;) {
    if (da && c == '"') {
      if (!ZITIERTES_FELD(s, satz, feld, da, c, fehler)) return false;
    } else if (!FREIES_FELD(s, satz, feld, da, c, fehler)) {
      return false;
    }
    FELD_ABLEGEN(satz, feld);
    switch (NACH_DEM_FELD(s, satz, feld, da, c, fehler)) {
      case FELDENDE::WEITER: break;
      case FELDENDE::SATZENDE: return true;
      case FELDENDE::FEHLER: return false;
    }
  }
}

}  // namespace

bool CSV_NAECHSTER_SATZ(CSV_STROM& s, CSV_ZEILE& satz, std::string& fehler) {
  fehler.clear();
  if (!s.ANGEFANGEN) CSV_ANFANGEN(s);
  char c = 0;
  for (;;) {
    satz.ZEILE = s.ZEILE;
    satz.FELDER.clear();
    satz.ANZAHL = 0;
    satz.ZU_LANG = false;
    if (!EINGABE_BYTE(*s.EIN, c)) return false;  // the end: no record
    if (!CSV_SATZ_LESEN(s, satz, c, fehler)) return false;
    const bool leer = satz.ANZAHL == 1 && satz.FELDER[0].empty() && !satz.ZU_LANG;
    if (!leer) return true;
  }
}

bool CSV_LESEN(std::string_view text, char& trenner, std::vector<CSV_ZEILE>& zeilen,
               std::string& fehler) {
  zeilen.clear();
  EINGABESTROM ein = EINGABE_AUS_TEXT(text);
  CSV_STROM strom;
  strom.EIN = &ein;
  strom.TRENNER = trenner;
  CSV_ZEILE satz;
  while (CSV_NAECHSTER_SATZ(strom, satz, fehler)) zeilen.push_back(satz);
  trenner = strom.TRENNER;
  return fehler.empty();
}

std::string CSV_FELD(std::string_view feld, char trenner) {
  // Outer blanks are quoted so that a program trimming bare cells keeps them. With ';' as
  // separator A;B is written as "A;B", and a quote inside the value is doubled.
  bool zitieren = feld.find_first_of(std::string{trenner, '"', '\r', '\n'}) != std::string_view::npos ||
                  (!feld.empty() && (feld.front() == ' ' || feld.back() == ' '));
  if (!zitieren) return std::string(feld);
  std::string aus = "\"";
  for (char c : feld) {
    if (c == '"') aus += '"';
    aus += c;
  }
  return aus + "\"";
}

// ------------------------------------------------------------- products ----

const char* NAEHRWERT_SPALTE(int k) {
  static const char* const SPALTE[NAEHRSTOFFE] = {
      "Eiweiß g",        "Fett g",   "gesättigte Fettsäuren g", "Cholesterin mg", "Kohlenhydrate g",
      "Zucker g",        "Ballaststoffe g", "Laktose g",         "Natrium mg",     "Alkohol g"};
  return k >= 0 && k < NAEHRSTOFFE ? SPALTE[k] : "";
}

std::string ZUTATEN_KOPFZEILE() {
  std::string kopf = "Name;kcal;kJ";
  for (int k = 0; k < KRANKHEITEN; ++k) kopf += std::string(";") + KRANKHEIT(k);
  for (int k = 0; k < NAEHRSTOFFE; ++k) kopf += std::string(";") + NAEHRWERT_SPALTE(k);
  return kopf;
}

std::string ZUTATEN_ALS_CSV(const std::vector<TYPE_TABELLE>& produkte, const std::vector<NAEHRWERTE>& werte) {
  std::string aus = BOM + ZUTATEN_KOPFZEILE() + "\r\n";
  for (std::size_t i = 0; i < produkte.size(); ++i) {
    const TYPE_TABELLE& p = produkte[i];
    if (IST_LEER(p)) continue;
    std::string kcal = p.KCAL.S(), kj = p.KJOULE.S();
    // An emptied field ("░░░") is an empty cell.
    if (kcal.find_first_not_of(static_cast<char>(176)) == std::string::npos) kcal.clear();
    if (kj.find_first_not_of(static_cast<char>(176)) == std::string::npos) kj.clear();
    aus += CSV_FELD(AUSTAUSCH_UTF8(p.TEXT.S()), ';') + ";" + CSV_FELD(AUSTAUSCH_UTF8(kcal), ';') +
           ";" + CSV_FELD(AUSTAUSCH_UTF8(kj), ';');
    for (unsigned char t : p.TEIL) aus += std::string(";") + MARKE_BUCHSTABE(t);
    for (int k = 0; k < NAEHRSTOFFE; ++k) {
      std::string feld = i < werte.size() ? NAEHRWERT_FELD(werte[i].WERT[k]) : std::string();
      for (char& c : feld)
        if (c == '.') c = ',';
      aus += ";" + feld;
    }
    aus += "\r\n";
  }
  return aus;
}

bool ZUTATEN_AUS_CSV(std::string_view text, std::vector<TYPE_TABELLE>& gute,
                     std::vector<std::string>& fehler, std::vector<NAEHRWERTE>* werte) {
  EINGABESTROM ein = EINGABE_AUS_TEXT(text);
  return ZUTATEN_AUS_CSV(ein, gute, fehler, werte, std::numeric_limits<int>::max());
}

namespace {

// Where a record holds a byte that is not UTF-8: the line of it, or 0.
int UTF8_FEHLERZEILE(const CSV_ZEILE& satz) {
  int zeile = satz.ZEILE;
  for (const std::string& f : satz.FELDER) {
    if (long stelle = UTF8_FEHLERSTELLE(f); stelle >= 0)
      return zeile + ZEILE_AN(f, static_cast<std::size_t>(stelle)) - 1;
    zeile += ZEILE_AN(f, f.size()) - 1;
  }
  return 0;
}

// The message of an input that is not UTF-8; false, for the caller to return.
bool NICHT_UTF8(std::vector<std::string>& fehler, int zeile) {
  fehler.push_back("Zeile " + std::to_string(zeile) +
                   ": Die Datei ist nicht in UTF-8 geschrieben (in der Tabellenkalkulation als \"CSV UTF-8\" speichern).");
  return false;
}

// The columns of a product file by their header: -1 = not there.
struct ZUTATEN_SPALTEN {
  int NAME = -1, KCAL = -1, KJ = -1;
  int TEIL[KRANKHEITEN];
  int WERT[NAEHRSTOFFE];
};

// The columns named by the header line, or false with the reason.
bool ZUTATEN_SPALTEN_FINDEN(const CSV_ZEILE& kopf, ZUTATEN_SPALTEN& sp, std::string& fehler) {
  std::fill(std::begin(sp.TEIL), std::end(sp.TEIL), -1);
  std::fill(std::begin(sp.WERT), std::end(sp.WERT), -1);
  std::map<std::string, int*> bekannt;
  bekannt[KOPF_SCHLUESSEL("Name")] = &sp.NAME;
  bekannt[KOPF_SCHLUESSEL("kcal")] = &sp.KCAL;
  bekannt[KOPF_SCHLUESSEL("kJ")] = &sp.KJ;
  for (int k = 0; k < KRANKHEITEN; ++k) bekannt[KOPF_SCHLUESSEL(KRANKHEIT(k))] = &sp.TEIL[k];
  for (int k = 0; k < NAEHRSTOFFE; ++k) bekannt[KOPF_SCHLUESSEL(NAEHRWERT_SPALTE(k))] = &sp.WERT[k];
  const std::string ort = "Zeile " + std::to_string(kopf.ZEILE) + ": ";
  if (kopf.ANZAHL > kopf.FELDER.size() || kopf.ZU_LANG) {
    fehler = ort + "Die Kopfzeile ist zu lang (erwartet: " + ZUTATEN_KOPFZEILE() + ").";
    return false;
  }
  for (std::size_t s = 0; s < kopf.FELDER.size(); ++s) {
    auto it = bekannt.find(KOPF_SCHLUESSEL(kopf.FELDER[s]));
    if (it == bekannt.end()) {
      fehler = ort + "Die Spalte \"" + ZITAT(kopf.FELDER[s]) + "\" ist unbekannt (erwartet: " +
               ZUTATEN_KOPFZEILE() + ").";
      return false;
    }
    if (*it->second >= 0) {
      fehler = ort + "Die Spalte \"" + kopf.FELDER[s] + "\" steht zweimal in der Kopfzeile.";
      return false;
    }
    *it->second = static_cast<int>(s);
  }
  if (sp.NAME < 0 || (sp.KCAL < 0 && sp.KJ < 0)) {
    fehler = ort + "Die Kopfzeile braucht die Spalten Name und kcal oder kJ (erwartet: " + ZUTATEN_KOPFZEILE() +
             ").";
    return false;
  }
  return true;
}

// The header line of a product file and the columns it names, or false
// with the one message of it in fehler.
bool ZUTATEN_KOPF_LESEN(CSV_STROM& strom, CSV_ZEILE& kopf, ZUTATEN_SPALTEN& sp, std::vector<std::string>& fehler) {
  std::string meldung;
  if (!CSV_NAECHSTER_SATZ(strom, kopf, meldung)) {
    fehler.push_back(meldung.empty() ? "Zeile 1: Die Kopfzeile fehlt (erwartet: " + ZUTATEN_KOPFZEILE() + ")."
                                     : meldung);
    return false;
  }
  if (int z = UTF8_FEHLERZEILE(kopf)) return NICHT_UTF8(fehler, z);
  if (!ZUTATEN_SPALTEN_FINDEN(kopf, sp, meldung)) {
    fehler.push_back(meldung);
    return false;
  }
  return true;
}

// The energy of a record, kcal and kJ as the entry form keeps them, or
// false with the reason (ort: where the record stands).
bool ZUTAT_ENERGIE(const CSV_ZEILE& zeile, const ZUTATEN_SPALTEN& sp, const std::string& ort, TYPE_TABELLE& p,
                   std::string& fehler) {
  std::string kcal, kj;
  if (sp.KCAL >= 0 && !ENERGIEFELD(zeile.FELDER[sp.KCAL], 3, kcal)) {
    fehler = ort + "kcal \"" + ZITAT(zeile.FELDER[sp.KCAL]) + "\" ist keine Zahl von 0 bis 999.";
    return false;
  }
  if (sp.KJ >= 0 && !ENERGIEFELD(zeile.FELDER[sp.KJ], 4, kj)) {
    fehler = ort + "kJ \"" + ZITAT(zeile.FELDER[sp.KJ]) + "\" ist keine Zahl von 0 bis 9999.";
    return false;
  }
  // A value in one cell with the other left empty counts as given alone;
  // an emptied field beside 0 is kept as the entry form leaves it.
  auto leer = [](const std::string& f) { return !f.empty() && f[0] == static_cast<char>(176); };
  bool nur_kcal = sp.KJ < 0 || (leer(kj) && !leer(kcal) && TEXT_ZAHL(kcal) != 0);
  bool nur_kj = sp.KCAL < 0 || (leer(kcal) && !leer(kj) && TEXT_ZAHL(kj) != 0);
  if (nur_kcal) {
    // Only kcal: kJ as the entry form computes them.
    kj = RECHTSBUENDIG(KJOULE_AUS_KCAL(TEXT_ZAHL(kcal)), 4);
  } else if (nur_kj) {
    long k = KCAL_AUS_KJOULE(TEXT_ZAHL(kj));
    if (k > 999) {
      fehler = ort + "kJ " + FELD_OHNE_RAND(zeile.FELDER[sp.KJ]) + " ergeben mehr als 999 kcal.";
      return false;
    }
    kcal = RECHTSBUENDIG(k, 3);
  } else {
    // Both given: either may have been typed, the other computed.
    long wkcal = TEXT_ZAHL(kcal), wkj = TEXT_ZAHL(kj);
    if (wkcal != KCAL_AUS_KJOULE(wkj) && wkj != KJOULE_AUS_KCAL(wkcal)) {
      fehler = ort + "kcal " + std::to_string(wkcal) + " und kJ " + std::to_string(wkj) +
               " passen nicht zusammen (1 kcal = 4,187 kJ).";
      return false;
    }
  }
  STRING_NULLGEFUELLT(p.KCAL, kcal);
  STRING_NULLGEFUELLT(p.KJOULE, kj);
  return true;
}

// The marks of a record (a missing column is neutral), or false with the
// reason of the first that is none.
bool ZUTAT_MARKEN(const CSV_ZEILE& zeile, const ZUTATEN_SPALTEN& sp, const std::string& ort, TYPE_TABELLE& p,
                  std::string& fehler) {
  for (int k = 0; k < KRANKHEITEN; ++k) {
    int marke = sp.TEIL[k] < 0 ? EIGNUNG_NEUTRAL : MARKE_DES_FELDES(FELD_OHNE_RAND(zeile.FELDER[sp.TEIL[k]]));
    if (marke < 0) {
      fehler = ort + std::string(KRANKHEIT(k)) + ": \"" + ZITAT(zeile.FELDER[sp.TEIL[k]]) +
               "\" ist keine Eignung (B, G, W, V oder N).";
      return false;
    }
    p.TEIL[k] = static_cast<unsigned char>(marke);
  }
  return true;
}

// The nutrients of a record: an empty cell is unknown, anything else must
// be a number (decimal comma or point), never taken as 0.  False with the
// reason of the first that is not.
bool ZUTAT_NAEHRWERTE(const CSV_ZEILE& zeile, const ZUTATEN_SPALTEN& sp, const std::string& ort, NAEHRWERTE& n,
                      std::string& fehler) {
  for (int k = 0; k < NAEHRSTOFFE; ++k) {
    if (sp.WERT[k] < 0) continue;
    const std::string feld = FELD_OHNE_RAND(zeile.FELDER[sp.WERT[k]]);
    if (feld.empty()) continue;
    n.WERT[k] = NAEHRWERT_AUS_FELD(feld);
    if (!n.WERT[k]) {
      fehler = ort + NAEHRWERT_SPALTE(k) + ": \"" + ZITAT(zeile.FELDER[sp.WERT[k]]) +
               "\" ist keine Zahl (leer lassen, wenn der Wert unbekannt ist).";
      return false;
    }
    if (*n.WERT[k] > NAEHRWERT_HOECHSTENS(k)) {
      // 100 g of a food hold at most 100 g of anything (100000 mg).
      fehler = ort + NAEHRWERT_SPALTE(k) + ": \"" + ZITAT(feld) + "\" liegt nicht zwischen 0 und " +
               std::to_string(static_cast<long>(NAEHRWERT_HOECHSTENS(k))) + " (je 100 g).";
      return false;
    }
  }
  return true;
}

// One product from one record of the file (felder: the fields of the
// header), or false with the reason it is rejected.
bool ZUTAT_AUS_SATZ(const CSV_ZEILE& zeile, std::size_t felder, const ZUTATEN_SPALTEN& sp, TYPE_TABELLE& p,
                    std::string& name, NAEHRWERTE& n, std::string& fehler) {
  const std::string ort = "Zeile " + std::to_string(zeile.ZEILE) + ": ";
  if (zeile.ANZAHL != felder) {
    fehler = ort + "Die Zeile hat " + std::to_string(zeile.ANZAHL) + " Felder, die Kopfzeile " +
             std::to_string(felder) + ".";
    return false;
  }
  if (zeile.ZU_LANG) {
    fehler = ort + "Ein Feld ist länger als " + std::to_string(CSV_HOECHSTE_FELDLAENGE) + " Bytes.";
    return false;
  }
  std::memset(&p, 0, sizeof p);
  std::string meldung;
  if (!NAME_UEBERNEHMEN(zeile.FELDER[sp.NAME], name, meldung)) {
    fehler = ort + meldung;
    return false;
  }
  STRING_NULLGEFUELLT(p.TEXT, name);
  return ZUTAT_ENERGIE(zeile, sp, ort, p, fehler) && ZUTAT_MARKEN(zeile, sp, ort, p, fehler) &&
         ZUTAT_NAEHRWERTE(zeile, sp, ort, n, fehler);
}

}  // namespace

bool ZUTATEN_AUS_CSV(EINGABESTROM& ein, std::vector<TYPE_TABELLE>& gute, std::vector<std::string>& fehler,
                     std::vector<NAEHRWERTE>* werte, int hoechstens) {
  gute.clear();
  if (werte) werte->clear();
  CSV_STROM strom;
  strom.EIN = &ein;
  std::string meldung;
  CSV_ZEILE kopf;
  ZUTATEN_SPALTEN sp;
  if (!ZUTATEN_KOPF_LESEN(strom, kopf, sp, fehler)) return false;

  std::map<std::string, int> gesehen;  // name -> line
  int eintraege = 0;
  CSV_ZEILE zeile;
  for (;;) {
    if (!CSV_NAECHSTER_SATZ(strom, zeile, meldung)) {
      if (meldung.empty()) break;
      fehler.push_back(meldung);
      gute.clear();
      if (werte) werte->clear();
      return false;
    }
    if (int z = UTF8_FEHLERZEILE(zeile)) {
      gute.clear();
      if (werte) werte->clear();
      return NICHT_UTF8(fehler, z);
    }
    // An input with more entries than the table can ever hold is not read on.
    if (++eintraege > hoechstens) {
      gute.clear();
      if (werte) werte->clear();
      fehler.assign(1, "Zeile " + std::to_string(zeile.ZEILE) + ": Die Datei hat mehr als " +
                           std::to_string(hoechstens) + " Einträge; so viele fasst die Zutatentabelle nie.  "
                           "Nichts wurde importiert.");
      return false;
    }
    TYPE_TABELLE p;
    std::string name, grund;
    NAEHRWERTE n;
    if (!ZUTAT_AUS_SATZ(zeile, kopf.FELDER.size(), sp, p, name, n, grund)) {
      fehler.push_back(grund);
      continue;
    }
    if (auto it = gesehen.find(name); it != gesehen.end()) {
      fehler.push_back("Zeile " + std::to_string(zeile.ZEILE) + ": Die Zutat " + AUSTAUSCH_UTF8(name) +
                       " steht schon in Zeile " + std::to_string(it->second) + ".");
      continue;
    }
    gesehen[name] = zeile.ZEILE;
    gute.push_back(p);
    if (werte) werte->push_back(n);
  }
  return true;
}

// The condition names, shared with the recipe mapping.
const char* AUSTAUSCH_KRANKHEIT(int k) { return KRANKHEIT(k); }
