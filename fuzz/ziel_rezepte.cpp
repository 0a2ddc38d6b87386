// The recipe import of "kostilo import rezepte": JSON-LD, or a saved web
// page (KOSTILO_FUZZ_SEITE: an input that is no page is put into the
// script element of one), matched against the starter products
// (REZEPTE_AUS_JSON), whole and partial.  Every recipe taken must be
// storable, and its export must import again to the same record.
#include <cstddef>
#include <cstdint>

#include "AUSTAUSCH.h"
#include "WEBREZEPT.h"
#include "fuzzhilfe.h"

namespace {

bool PRODUKT_DA(const STRING_40& name) {
  for (const TYPE_TABELLE& p : STARTPRODUKTE())
    if (p.TEXT.S() == name.S()) return true;
  return false;
}

void REZEPT_PRUEFEN(const REZEPTTEXT& r) {
  const std::string name = r.LISTE.NAME.S();
  FUZZ_PRUEFEN(!name.empty() && r.LISTE.NAME.LAENGE <= 40 && UNTER_LEER(name), "Name speicherbar");
  FUZZ_PRUEFEN(r.LISTE.PERSOHNEN >= 1, "mindestens eine Person");
  for (const ZU& z : r.ZUTATEN) {
    if (z.TEXT.S() == LEER) continue;
    FUZZ_PRUEFEN(PRODUKT_DA(z.TEXT), "jede Zutat ein Produkt der Tabelle");
    FUZZ_PRUEFEN(z.MENGE >= 1 && z.MENGE <= 9999, "Gramm von 1 bis 9999");
  }
}

// The record without its POSITION, which the file gives it.
std::string OHNE_POSITION(REZEPTTEXT r) {
  r.LISTE.POSITION = 0;
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Where two records differ first: the part of the record and the bytes.
std::string ABWEICHUNG(const REZEPTTEXT& a, const REZEPTTEXT& b) {
  const std::string x = OHNE_POSITION(a), y = OHNE_POSITION(b);
  std::size_t i = 0;
  while (i < x.size() && x[i] == y[i]) ++i;
  if (i == x.size()) return "gleich";
  const std::size_t zubereitung = offsetof(REZEPTTEXT, ZUBEREITUNG), zutaten = offsetof(REZEPTTEXT, ZUTATEN);
  std::string teil = i >= zubereitung ? "Zubereitung Zeile " + std::to_string((i - zubereitung) / TEXTBREITE + 1)
                     : i >= zutaten   ? "Zutat " + std::to_string((i - zutaten) / sizeof(ZU) + 1)
                                      : "Kopf";
  char bytes[64];
  std::snprintf(bytes, sizeof bytes, " ab Byte %zu: %02x statt %02x", i, static_cast<unsigned char>(y[i]),
                static_cast<unsigned char>(x[i]));
  return teil + bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  std::string text(reinterpret_cast<const char*>(daten), groesse);
#ifdef KOSTILO_FUZZ_SEITE
  if (!IST_HTML_SEITE(text))
    text = "<!DOCTYPE html><html><head><script type=\"application/ld+json\">" + text +
           "</script></head><body></body></html>";
#endif
  for (bool teilweise : {false, true}) {
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    if (!REZEPTE_AUS_JSON(text, STARTPRODUKTE(), gute, fehler, teilweise)) continue;
    std::vector<REZEPTTEXT> saetze;
    for (const EINGELESENES_REZEPT& r : gute) {
      REZEPT_PRUEFEN(r.SATZ);
      saetze.push_back(r.SATZ);
    }
    if (saetze.empty()) continue;
    // Export and import again: the same records, nothing rejected.
    std::vector<EINGELESENES_REZEPT> zurueck;
    std::vector<std::string> zurueck_fehler;
    const bool gelesen = REZEPTE_AUS_JSON(REZEPTE_ALS_JSON(saetze, STARTPRODUKTE(), STARTWERTE()),
                                          STARTPRODUKTE(), zurueck, zurueck_fehler);
    FUZZ_PRUEFEN_MIT(gelesen && zurueck_fehler.empty(), "der Export importiert ohne Fehler",
                     zurueck_fehler.empty() ? std::string() : zurueck_fehler.front());
    FUZZ_PRUEFEN(zurueck.size() == saetze.size(), "der Export gibt alle Rezepte");
    for (std::size_t i = 0; i < saetze.size(); ++i)
      FUZZ_PRUEFEN_MIT(OHNE_POSITION(zurueck[i].SATZ) == OHNE_POSITION(saetze[i]), "der Export gibt die selben Saetze",
                       ABWEICHUNG(saetze[i], zurueck[i].SATZ));
  }
  return 0;
}
