// tabellen_einbetten: the tables of the ingredient-line reader compiled
// into the program.
//
//   tabellen_einbetten AUSGABE.cpp ZUTATEN.TSV USDA.TSV EINHEITEN.TSV EINHEITENNAMEN.TSV SYNONYME.TSV
//
// Writes a C++ source that holds the unit table, the unit names and the
// synonyms as they stand, and one line per starter product: its name, its
// kind and the English USDA description of its NDB number.  Stops (exit 1)
// with the NDB when a starter product's number has no description in
// USDA.TSV: that file is then made again with tools/usda_beschreibungen.py.
// Stands alone (no link to the shared modules, which it is built for).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool LESEN(const char* pfad, std::string& text) {
  std::ifstream f(pfad, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return true;
}

// The lines of a table without comments and empty lines, split at tabs.
std::vector<std::vector<std::string>> ZEILEN(const std::string& text) {
  std::vector<std::vector<std::string>> aus;
  std::istringstream s(text);
  std::string zeile;
  while (std::getline(s, zeile)) {
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    if (zeile.empty() || zeile[0] == '#') continue;
    std::vector<std::string> felder;
    std::size_t a = 0;
    for (;;) {
      std::size_t e = zeile.find('\t', a);
      felder.push_back(zeile.substr(a, e == std::string::npos ? std::string::npos : e - a));
      if (e == std::string::npos) break;
      a = e + 1;
    }
    aus.push_back(felder);
  }
  return aus;
}

// A C++ string literal of any bytes.
std::string LITERAL(const std::string& text) {
  std::string aus = "\"";
  int spalte = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      aus += "\\n\"\n    \"";
      spalte = 0;
      continue;
    }
    if (c == '\\' || c == '"') {
      aus += '\\';
      aus += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char puffer[8];
      std::snprintf(puffer, sizeof puffer, "\\%03o", c);
      aus += puffer;
    } else {
      aus += static_cast<char>(c);
    }
    if (++spalte > 200) {
      aus += "\"\n    \"";
      spalte = 0;
    }
  }
  return aus + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "Aufruf: tabellen_einbetten AUSGABE.cpp ZUTATEN.TSV USDA.TSV EINHEITEN.TSV "
                 "EINHEITENNAMEN.TSV SYNONYME.TSV\n";
    return 2;
  }
  std::string zutaten, usda, einheiten, namen, synonyme;
  const std::pair<const char*, std::string*> dateien[] = {
      {argv[2], &zutaten}, {argv[3], &usda}, {argv[4], &einheiten}, {argv[5], &namen}, {argv[6], &synonyme}};
  for (const auto& [pfad, text] : dateien)
    if (!LESEN(pfad, *text)) {
      std::cerr << "tabellen_einbetten: " << pfad << " kann nicht gelesen werden.\n";
      return 1;
    }
  std::map<std::string, std::string> beschreibung;
  for (const auto& z : ZEILEN(usda))
    if (z.size() >= 2) beschreibung[z[0]] = z[1];
  std::string produkte;
  int fehler = 0;
  for (const auto& z : ZEILEN(zutaten)) {
    if (z.size() < 3) continue;
    auto it = beschreibung.find(z[0]);
    if (it == beschreibung.end()) {
      std::cerr << "tabellen_einbetten: Die NDB-Nummer " << z[0] << " (" << z[1] << ") hat in " << argv[3]
                << " keine USDA-Beschreibung; die Datei mit tools/usda_beschreibungen.py SR28-NAEHRWERTE.CSV"
                   " neu erzeugen.\n";
      ++fehler;
      continue;
    }
    produkte += z[1] + "\t" + z[2] + "\t" + it->second + "\n";
  }
  if (fehler > 0) return 1;

  std::ofstream aus(argv[1], std::ios::binary | std::ios::trunc);
  aus << "// Made by tools/tabellen_einbetten from the tables in daten/; do not edit.\n"
         "#include \"ZUTATENZEILE_TABELLEN.h\"\n\n"
      << "const char* const TABELLE_PRODUKTE =\n    " << LITERAL(produkte) << ";\n\n"
      << "const char* const TABELLE_EINHEITEN =\n    " << LITERAL(einheiten) << ";\n\n"
      << "const char* const TABELLE_EINHEITENNAMEN =\n    " << LITERAL(namen) << ";\n\n"
      << "const char* const TABELLE_SYNONYME =\n    " << LITERAL(synonyme) << ";\n";
  aus.close();
  if (!aus) {
    std::cerr << "tabellen_einbetten: " << argv[1] << " kann nicht geschrieben werden.\n";
    return 1;
  }
  return 0;
}
