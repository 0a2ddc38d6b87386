// startdaten_bauen: builds the starter product table and recipe collection.
//
//   startdaten_bauen ZUTATEN.TSV AUSNAHMEN.TSV REZEPTE.TXT ZUTATEN.LST REZEPTE.LST
//                    [PRUEFUNG.TSV]
//       checks the sources and writes both record files; on the first fault
//       it names the source line and writes nothing.  With PRUEFUNG.TSV, the
//       checked-in review table must be the one the sources give.
//   startdaten_bauen --pruefung-schreiben ZUTATEN.TSV AUSNAHMEN.TSV REZEPTE.TXT PRUEFUNG.TSV
//       writes the review table (every mark with its rule and source).
//   startdaten_bauen --marken-setzen ZUTATEN.TSV AUSNAHMEN.TSV
//       writes the product source to standard output with its mark column
//       set from the rules and the exceptions.
#include "startdaten_bauen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

bool LESEN(const char* pfad, std::string& inhalt) {
  std::ifstream ein(pfad, std::ios::binary);
  if (!ein) return false;
  inhalt.assign(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
  return !ein.bad();
}

// Written beside the target and renamed over it: a build that stops halfway
// leaves no half-written file.
bool SCHREIBEN(const char* pfad, const std::string& inhalt) {
  const std::string neu = std::string(pfad) + ".neu";
  {
    std::ofstream aus(neu, std::ios::binary | std::ios::trunc);
    aus.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
    aus.close();
    if (!aus) return false;
  }
  std::error_code f;
  std::filesystem::rename(neu, pfad, f);
  return !f;
}

int FEHLER(const std::string& text) {
  std::fprintf(stderr, "startdaten_bauen: %s\n", UTF8_OHNE_STEUERZEICHEN(text).c_str());
  return 1;
}

int MARKEN_SETZEN(const char* zutaten_pfad, const char* ausnahmen_pfad) {
  std::string zutaten, ausnahmen;
  if (!LESEN(zutaten_pfad, zutaten)) return FEHLER(std::string(zutaten_pfad) + " kann nicht gelesen werden");
  if (!LESEN(ausnahmen_pfad, ausnahmen))
    return FEHLER(std::string(ausnahmen_pfad) + " kann nicht gelesen werden");
  STARTDATEN erg;
  if (!ZUTATEN_LESEN(zutaten, ausnahmen, erg, true, zutaten_pfad, ausnahmen_pfad))
    return FEHLER(erg.FEHLER);
  std::map<int, const ZUTAT_QUELLE*> je_zeile;
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) je_zeile[p.ZEILE] = &p;
  for (const auto& z : QUELLZEILEN(zutaten)) {
    std::string zeile(z.TEXT);
    if (auto it = je_zeile.find(z.NR); it != je_zeile.end())
      zeile = zeile.substr(0, zeile.rfind('\t') + 1) + it->second->MARKEN;
    std::printf("%s\n", zeile.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--marken-setzen") return MARKEN_SETZEN(argv[2], argv[3]);
  const bool pruefung_schreiben = argc == 6 && std::string(argv[1]) == "--pruefung-schreiben";
  if (!pruefung_schreiben && argc != 6 && argc != 7) {
    std::fprintf(stderr,
                 "Aufruf: startdaten_bauen ZUTATEN.TSV AUSNAHMEN.TSV REZEPTE.TXT ZUTATEN.LST "
                 "REZEPTE.LST [PRUEFUNG.TSV]\n"
                 "        startdaten_bauen --pruefung-schreiben ZUTATEN.TSV AUSNAHMEN.TSV "
                 "REZEPTE.TXT PRUEFUNG.TSV\n"
                 "        startdaten_bauen --marken-setzen ZUTATEN.TSV AUSNAHMEN.TSV\n");
    return 2;
  }
  char** pfade = argv + (pruefung_schreiben ? 2 : 1);
  std::string quelle[3];
  for (int i = 0; i < 3; ++i)
    if (!LESEN(pfade[i], quelle[i]))
      return FEHLER(std::string(pfade[i]) + " kann nicht gelesen werden");
  const STARTDATEN erg = STARTDATEN_UEBERSETZEN(quelle[0], quelle[1], quelle[2],
                                                REZEPTE_JE_KRANKHEIT, {pfade[0], pfade[1], pfade[2]});
  if (!erg.OK) return FEHLER(erg.FEHLER);
  if (pruefung_schreiben) {
    if (!SCHREIBEN(argv[5], erg.PRUEFTABELLE))
      return FEHLER(std::string(argv[5]) + " kann nicht geschrieben werden");
    return 0;
  }
  if (argc == 7) {
    std::string eingecheckt;
    if (!LESEN(argv[6], eingecheckt)) return FEHLER(std::string(argv[6]) + " kann nicht gelesen werden");
    if (eingecheckt != erg.PRUEFTABELLE)
      return FEHLER(std::string(argv[6]) +
                    " ist nicht die Prüftabelle der Quellen; neu schreiben mit startdaten_bauen "
                    "--pruefung-schreiben");
  }
  // The nutrient table lies beside the product file, named like it.
  std::string nwt = argv[4];
  if (std::size_t punkt = nwt.rfind('.'); punkt != std::string::npos && nwt.find('/', punkt) == std::string::npos)
    nwt.erase(punkt);
  nwt += ".NWT";
  if (!SCHREIBEN(nwt.c_str(), erg.ZUTATEN_NWT)) return FEHLER(nwt + " kann nicht geschrieben werden");
  if (!SCHREIBEN(argv[4], erg.ZUTATEN_LST)) return FEHLER(std::string(argv[4]) + " kann nicht geschrieben werden");
  if (!SCHREIBEN(argv[5], erg.REZEPTE_LST)) return FEHLER(std::string(argv[5]) + " kann nicht geschrieben werden");
  std::string je;
  for (int k = 0; k < KRANKHEITEN; ++k)
    je += std::string(k ? ", " : "") + KRANKHEIT(k) + " " + std::to_string(erg.JE_KRANKHEIT[k]);
  std::printf("Startdaten: %zu Zutaten, %zu Rezepte; je Krankheit: %s\n", erg.ZUTATEN.size(),
              erg.REZEPTE.size(), je.c_str());
  return 0;
}
