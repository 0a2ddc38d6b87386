// The readers of the record files, on a drive of the run's own: the input
// is the file as it lies on the drive, read by the store's headless reader
// and then used as "kostilo export" and the displays use it.
// KOSTILO_FUZZ_DATEI chooses the file:
//   1 ZUTATEN.LST  read with its nutrient table (the input from the line
//                  "# KOSTILO-NWT 1" on is ZUTATEN.NWT), exported as CSV
//   2 REZEPTE.LST  exported as JSON-LD, each recipe's portion values and
//                  its scaling to a number of persons
//   3 HANDBUCH.LST the pages
//   4 PFAD.SPA     the three paths, each resolved on the drive and the
//                  file it names read
// The records are the file's bytes: whatever they hold, the reader keeps
// to the whole records, the export is UTF-8 that reads back, and no path
// leads out of the drive.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "AUSTAUSCH.h"
#include "HANDBUCH.h"
#include "REZANZEI.h"
#include "SP.h"
#include "fuzzhilfe.h"

namespace {

[[maybe_unused]] void ZUTATEN(std::string_view bytes) {
  const std::size_t kopf = bytes.find(NAEHRWERTKOPF);
  FUZZ_ABLEGEN("ZUTATEN.LST", bytes.substr(0, kopf));
  if (kopf == std::string_view::npos)
    FUZZ_ENTFERNEN("ZUTATEN.NWT");
  else
    FUZZ_ABLEGEN("ZUTATEN.NWT", bytes.substr(kopf));
  const std::size_t laenge = kopf == std::string_view::npos ? bytes.size() : kopf;

  std::vector<TYPE_TABELLE> saetze;
  FUZZ_PRUEFEN(ZUTATENDATEI_LESEN("C:\\ZUTATEN.LST", saetze).GELUNGEN(), "die Datei wird gelesen");
  FUZZ_PRUEFEN(saetze.size() == laenge / sizeof(TYPE_TABELLE), "nur die ganzen Saetze");
  std::vector<NAEHRWERTE> alle;
  NAEHRWERTDATEI_LESEN("C:\\ZUTATEN.LST", saetze, alle);
  FUZZ_PRUEFEN(alle.size() == saetze.size(), "ein Satz Naehrwerte je Satz");
  // As the export takes them: the products and their values.
  std::vector<NAEHRWERTE> werte;
  for (std::size_t i = 0; i < saetze.size(); ++i)
    if (!IST_LEER(saetze[i])) werte.push_back(alle[i]);
  const std::vector<TYPE_TABELLE> produkte = NUR_PRODUKTE(saetze);
  const std::string csv = ZUTATEN_ALS_CSV(produkte, werte);
  FUZZ_PRUEFEN(UTF8_FEHLERSTELLE(csv) < 0, "der Export ist UTF-8");
  char trenner = 0;
  std::vector<CSV_ZEILE> zeilen;
  std::string fehler;
  FUZZ_PRUEFEN(CSV_LESEN(csv, trenner, zeilen, fehler), "der Export ist CSV");
  FUZZ_PRUEFEN(zeilen.size() == produkte.size() + 1, "eine Zeile je Produkt");
  for (const CSV_ZEILE& z : zeilen)
    FUZZ_PRUEFEN(z.FELDER.size() == zeilen[0].FELDER.size(), "jede Zeile so viele Felder wie der Kopf");
}

[[maybe_unused]] void REZEPTE(std::string_view bytes) {
  FUZZ_ABLEGEN("REZEPTE.LST", bytes);
  std::vector<REZEPTTEXT> rezepte;
  FUZZ_PRUEFEN(REZEPTDATEI_LESEN("C:\\REZEPTE.LST", rezepte).GELUNGEN(), "die Datei wird gelesen");
  FUZZ_PRUEFEN(rezepte.size() == bytes.size() / sizeof(REZEPTTEXT), "nur die ganzen Saetze");
  const std::string json = REZEPTE_ALS_JSON(rezepte, STARTPRODUKTE(), STARTWERTE());
  FUZZ_PRUEFEN(UTF8_FEHLERSTELLE(json) < 0, "der Export ist UTF-8");
  FUZZ_PRUEFEN(nlohmann::json::accept(json), "der Export ist JSON");
  for (const REZEPTTEXT& r : rezepte) {
    PORTIONSTABELLE(JE_PORTION(r, STARTPRODUKTE(), STARTWERTE()), r.LISTE.NAME.S());
    for (long personen : {1L, 12L, 999L}) {
      REZEPTTEXT skaliert = r;
      int16_t gespeichert = skaliert.LISTE.PERSOHNEN;
      SKALIEREN(skaliert, gespeichert, personen);
    }
  }
}

[[maybe_unused]] void HANDBUCH(std::string_view bytes) {
  FUZZ_ABLEGEN("HANDBUCH.LST", bytes);
  std::vector<HILFTXT> seiten;
  FUZZ_PRUEFEN(HANDBUCH_LESEN("C:\\HANDBUCH.LST", seiten).GELUNGEN(), "die Datei wird gelesen");
  FUZZ_PRUEFEN(seiten.size() == bytes.size() / sizeof(HILFTXT), "nur die ganzen Seiten");
  FUZZ_PRUEFEN(seiten.empty() || std::memcmp(seiten.data(), bytes.data(), seiten.size() * sizeof(HILFTXT)) == 0,
               "die Seiten wie in der Datei");
}

[[maybe_unused]] void PFADE(std::string_view bytes) {
  FUZZ_ABLEGEN("PFAD.SPA", bytes);
  SPP pfade;
  DATEIERGEBNIS fehler;
  const PFADSTAND stand = PFADDATEI_LESEN(pfade, fehler);
  if (bytes.size() < sizeof(SPP_DATEI)) FUZZ_PRUEFEN(stand == PFADSTAND::BESCHAEDIGT, "ein kurzer Satz ist beschaedigt");
  if (stand != PFADSTAND::DA) return;
  const std::string wurzel = LAUFWERK_WURZEL();
  for (const std::string* pfad : {&pfade.ZUTATENPFAD, &pfade.REZEPTPFAD, &pfade.HANDBUCHPFAD}) {
    FUZZ_PRUEFEN(pfad->size() <= 79, "ein Pfad hat hoechstens 79 Zeichen");
    const std::string host = HOSTPFAD(*pfad);
    FUZZ_PRUEFEN(host.empty() || HOSTPFAD_LIEGT_IN(host, wurzel), "kein Pfad fuehrt aus dem Laufwerk");
  }
  // What the export reads through them.
  std::vector<TYPE_TABELLE> produkte;
  std::vector<NAEHRWERTE> werte;
  if (ZUTATENDATEI_LESEN(pfade.ZUTATENPFAD, produkte).GELUNGEN())
    NAEHRWERTDATEI_LESEN(pfade.ZUTATENPFAD, produkte, werte);
  std::vector<REZEPTTEXT> rezepte;
  REZEPTDATEI_LESEN(pfade.REZEPTPFAD, rezepte);
  std::vector<HILFTXT> seiten;
  HANDBUCH_LESEN(pfade.HANDBUCHPFAD, seiten);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string_view bytes(reinterpret_cast<const char*>(daten), groesse);
#if KOSTILO_FUZZ_DATEI == 1
  ZUTATEN(bytes);
#elif KOSTILO_FUZZ_DATEI == 2
  REZEPTE(bytes);
#elif KOSTILO_FUZZ_DATEI == 3
  HANDBUCH(bytes);
#elif KOSTILO_FUZZ_DATEI == 4
  PFADE(bytes);
#else
#error "KOSTILO_FUZZ_DATEI: 1 bis 4"
#endif
  return 0;
}
