// The products as CSV, and the text helpers of the exchange files.
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "AUSTAUSCH.h"
#include "FELD.h"

namespace {


const char* const BOM = "\xEF\xBB\xBF";

// The mark of a CSV field: empty is neutral, one letter of the entry form
// (either case) its mark, anything else -1 (the line is rejected).
int MARKE_DES_FELDES(std::string_view s) {
  if (s.empty()) return EIGNUNG_NEUTRAL;
  if (s.size() != 1) return -1;
  unsigned char m = MARKE_AUS_BUCHSTABE(s[0]);
  return m == 0 ? -1 : m;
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
  if (z.find_first_not_of(' ') == std::string::npos) {
    feld.assign(breite, static_cast<char>(176));
    return true;
  }
  std::size_t erste = z.find_first_not_of(' ');
  for (std::size_t i = erste; i < z.size(); ++i)
    if (z[i] < '0' || z[i] > '9') return false;
  if (z.size() > breite) z = z.substr(erste);  // blanks that do not fit are dropped
  if (z.size() > breite) return false;
  feld = z;
  return true;
}

}  // namespace

// -------------------------------------------------------------- helpers ----

long UTF8_FEHLERSTELLE(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(s.substr(i));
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
    for (const auto& [von, nach] : ERSATZ)
      if (utf8.substr(i, von.size()) == von) {
        klar += nach;
        i += von.size();
        ersetzt = true;
        break;
      }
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
    fehler = "Die Bezeichnung \"" + roh + "\" enthält ein Zeichen, das es in Codepage 437 nicht gibt.";
    return false;
  }
  for (char& c : name) c = UPPER(c);
  if (name.size() > 40) {
    fehler = "Die Bezeichnung \"" + roh + "\" ist länger als 40 Zeichen.";
    return false;
  }
  if (!UNTER_LEER(name)) {
    fehler = "Die Bezeichnung \"" + roh +
             "\" kann nicht gespeichert werden: sie muss mit einem anderen Zeichen beginnen.";
    return false;
  }
  return true;
}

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

bool CSV_LESEN(std::string_view text, char& trenner, std::vector<CSV_ZEILE>& zeilen,
               std::string& fehler) {
  zeilen.clear();
  if (text.substr(0, 3) == BOM) text.remove_prefix(3);
  if (trenner == 0) {
    // The separator of the header line, outside quotes.
    bool zitat = false;
    for (char c : text) {
      if (c == '"') zitat = !zitat;
      if (!zitat && (c == '\n' || c == '\r')) break;
      if (!zitat && (c == ';' || c == ',')) {
        trenner = c;
        break;
      }
    }
    if (trenner == 0) trenner = ';';
  }
  int zeile = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    CSV_ZEILE satz{zeile, {}};
    std::string feld;
    bool satz_ende = false;
    while (!satz_ende) {
      feld.clear();
      if (i < text.size() && text[i] == '"') {
        int beginn = zeile;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            fehler = "Zeile " + std::to_string(beginn) +
                     ": Das Anführungszeichen am Anfang des Feldes wird nicht geschlossen.";
            return false;
          }
          char c = text[i++];
          if (c == '"') {
            if (i < text.size() && text[i] == '"') {
              feld += '"';
              ++i;
            } else {
              break;
            }
          } else {
            if (c == '\n') ++zeile;
            feld += c;
          }
        }
        if (i < text.size() && text[i] != trenner && text[i] != '\r' && text[i] != '\n') {
          fehler = "Zeile " + std::to_string(zeile) +
                   ": Nach dem schließenden Anführungszeichen folgt kein Trennzeichen.";
          return false;
        }
      } else {
        while (i < text.size() && text[i] != trenner && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') {
            fehler = "Zeile " + std::to_string(zeile) +
                     ": Ein Anführungszeichen steht mitten in einem Feld ohne Anführungszeichen.";
            return false;
          }
          feld += text[i++];
        }
      }
      satz.FELDER.push_back(feld);
      if (i >= text.size()) {
        satz_ende = true;
      } else if (text[i] == trenner) {
        ++i;
      } else {
        if (text[i] == '\r') {
          ++i;
          if (i >= text.size() || text[i] != '\n') {
            fehler = "Zeile " + std::to_string(zeile) + ": Ein Wagenrücklauf ohne Zeilenvorschub.";
            return false;
          }
        }
        ++i;  // '\n'
        ++zeile;
        satz_ende = true;
      }
    }
    bool leer = satz.FELDER.size() == 1 && satz.FELDER[0].empty();
    if (!leer) zeilen.push_back(std::move(satz));
  }
  return true;
}

std::string CSV_FELD(std::string_view feld, char trenner) {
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
  gute.clear();
  if (werte) werte->clear();
  if (long stelle = UTF8_FEHLERSTELLE(text); stelle >= 0) {
    fehler.push_back("Zeile " + std::to_string(ZEILE_AN(text, static_cast<std::size_t>(stelle))) +
                     ": Die Datei ist nicht in UTF-8 geschrieben (in der Tabellenkalkulation als \"CSV UTF-8\" speichern).");
    return false;
  }
  char trenner = 0;
  std::vector<CSV_ZEILE> zeilen;
  std::string meldung;
  if (!CSV_LESEN(text, trenner, zeilen, meldung)) {
    fehler.push_back(meldung);
    return false;
  }
  if (zeilen.empty()) {
    fehler.push_back("Zeile 1: Die Kopfzeile fehlt (erwartet: " + ZUTATEN_KOPFZEILE() + ").");
    return false;
  }

  // Columns by header: -1 = not there.
  int sp_name = -1, sp_kcal = -1, sp_kj = -1, sp_teil[KRANKHEITEN];
  std::fill(std::begin(sp_teil), std::end(sp_teil), -1);
  std::map<std::string, int*> bekannt;
  bekannt[KOPF_SCHLUESSEL("Name")] = &sp_name;
  bekannt[KOPF_SCHLUESSEL("kcal")] = &sp_kcal;
  bekannt[KOPF_SCHLUESSEL("kJ")] = &sp_kj;
  for (int k = 0; k < KRANKHEITEN; ++k) bekannt[KOPF_SCHLUESSEL(KRANKHEIT(k))] = &sp_teil[k];
  int sp_wert[NAEHRSTOFFE];
  std::fill(std::begin(sp_wert), std::end(sp_wert), -1);
  for (int k = 0; k < NAEHRSTOFFE; ++k) bekannt[KOPF_SCHLUESSEL(NAEHRWERT_SPALTE(k))] = &sp_wert[k];
  const CSV_ZEILE& kopf = zeilen[0];
  for (std::size_t s = 0; s < kopf.FELDER.size(); ++s) {
    auto it = bekannt.find(KOPF_SCHLUESSEL(kopf.FELDER[s]));
    if (it == bekannt.end()) {
      fehler.push_back("Zeile " + std::to_string(kopf.ZEILE) + ": Die Spalte \"" + kopf.FELDER[s] +
                       "\" ist unbekannt (erwartet: " + ZUTATEN_KOPFZEILE() + ").");
      return false;
    }
    if (*it->second >= 0) {
      fehler.push_back("Zeile " + std::to_string(kopf.ZEILE) + ": Die Spalte \"" + kopf.FELDER[s] +
                       "\" steht zweimal in der Kopfzeile.");
      return false;
    }
    *it->second = static_cast<int>(s);
  }
  if (sp_name < 0 || (sp_kcal < 0 && sp_kj < 0)) {
    fehler.push_back("Zeile " + std::to_string(kopf.ZEILE) +
                     ": Die Kopfzeile braucht die Spalten Name und kcal oder kJ (erwartet: " +
                     ZUTATEN_KOPFZEILE() + ").");
    return false;
  }

  std::map<std::string, int> gesehen;  // name -> line
  for (std::size_t z = 1; z < zeilen.size(); ++z) {
    const CSV_ZEILE& zeile = zeilen[z];
    std::string ort = "Zeile " + std::to_string(zeile.ZEILE) + ": ";
    if (zeile.FELDER.size() != kopf.FELDER.size()) {
      fehler.push_back(ort + "Die Zeile hat " + std::to_string(zeile.FELDER.size()) +
                       " Felder, die Kopfzeile " + std::to_string(kopf.FELDER.size()) + ".");
      continue;
    }
    TYPE_TABELLE p;
    std::memset(&p, 0, sizeof p);
    std::string name, meldung;
    if (!NAME_UEBERNEHMEN(zeile.FELDER[sp_name], name, meldung)) {
      fehler.push_back(ort + meldung);
      continue;
    }
    STRING_NULLGEFUELLT(p.TEXT, name);

    std::string kcal, kj;
    if (sp_kcal >= 0 && !ENERGIEFELD(zeile.FELDER[sp_kcal], 3, kcal)) {
      fehler.push_back(ort + "kcal \"" + zeile.FELDER[sp_kcal] + "\" ist keine Zahl von 0 bis 999.");
      continue;
    }
    if (sp_kj >= 0 && !ENERGIEFELD(zeile.FELDER[sp_kj], 4, kj)) {
      fehler.push_back(ort + "kJ \"" + zeile.FELDER[sp_kj] + "\" ist keine Zahl von 0 bis 9999.");
      continue;
    }
    // A value in one cell with the other left empty counts as given alone;
    // an emptied field beside 0 is kept as the entry form leaves it.
    auto leer = [](const std::string& f) { return !f.empty() && f[0] == static_cast<char>(176); };
    bool nur_kcal = sp_kj < 0 || (leer(kj) && !leer(kcal) && TEXT_ZAHL(kcal) != 0);
    bool nur_kj = sp_kcal < 0 || (leer(kcal) && !leer(kj) && TEXT_ZAHL(kj) != 0);
    if (nur_kcal) {
      // Only kcal: kJ as the entry form computes them.
      kj = RECHTSBUENDIG(KJOULE_AUS_KCAL(TEXT_ZAHL(kcal)), 4);
    } else if (nur_kj) {
      long k = KCAL_AUS_KJOULE(TEXT_ZAHL(kj));
      if (k > 999) {
        fehler.push_back(ort + "kJ " + FELD_OHNE_RAND(zeile.FELDER[sp_kj]) +
                         " ergeben mehr als 999 kcal.");
        continue;
      }
      kcal = RECHTSBUENDIG(k, 3);
    } else {
      // Both given: either may have been typed, the other computed.
      long wkcal = TEXT_ZAHL(kcal), wkj = TEXT_ZAHL(kj);
      if (wkcal != KCAL_AUS_KJOULE(wkj) && wkj != KJOULE_AUS_KCAL(wkcal)) {
        fehler.push_back(ort + "kcal " + std::to_string(wkcal) + " und kJ " + std::to_string(wkj) +
                         " passen nicht zusammen (1 kcal = 4,187 kJ).");
        continue;
      }
    }
    STRING_NULLGEFUELLT(p.KCAL, kcal);
    STRING_NULLGEFUELLT(p.KJOULE, kj);

    bool gut = true;
    for (int k = 0; k < KRANKHEITEN && gut; ++k) {
      int marke = sp_teil[k] < 0 ? EIGNUNG_NEUTRAL : MARKE_DES_FELDES(FELD_OHNE_RAND(zeile.FELDER[sp_teil[k]]));
      if (marke < 0) {
        fehler.push_back(ort + std::string(KRANKHEIT(k)) + ": \"" + zeile.FELDER[sp_teil[k]] +
                         "\" ist keine Eignung (B, G, W, V oder N).");
        gut = false;
      } else {
        p.TEIL[k] = static_cast<unsigned char>(marke);
      }
    }
    if (!gut) continue;
    // The nutrients: an empty cell is unknown, anything else must be a
    // number (decimal comma or point), never taken as 0.
    NAEHRWERTE n;
    for (int k = 0; k < NAEHRSTOFFE && gut; ++k) {
      if (sp_wert[k] < 0) continue;
      const std::string feld = FELD_OHNE_RAND(zeile.FELDER[sp_wert[k]]);
      if (feld.empty()) continue;
      n.WERT[k] = NAEHRWERT_AUS_FELD(feld);
      if (!n.WERT[k]) {
        fehler.push_back(ort + NAEHRWERT_SPALTE(k) + ": \"" + zeile.FELDER[sp_wert[k]] +
                         "\" ist keine Zahl (leer lassen, wenn der Wert unbekannt ist).");
        gut = false;
      }
    }
    if (!gut) continue;
    if (auto it = gesehen.find(name); it != gesehen.end()) {
      fehler.push_back(ort + "Die Zutat " + AUSTAUSCH_UTF8(name) + " steht schon in Zeile " +
                       std::to_string(it->second) + ".");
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
