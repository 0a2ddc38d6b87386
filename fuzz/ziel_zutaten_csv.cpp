// The product import of "kostilo import zutaten": CSV text in, product
// records out (ZUTATEN_AUS_CSV).  Every good record must be storable as the
// entry form stores it, and its export must import again to the same
// record, without a rejected line.
#include <cstddef>
#include <cstdint>

#include "AUSTAUSCH.h"
#include "fuzzhilfe.h"

namespace {

template <int N>
bool NULLEN_DAHINTER(const KURZSTRING<N>& feld) {
  if (feld.LAENGE > N) return false;
  for (int i = feld.LAENGE; i < N; ++i)
    if (feld.ZEICHEN[i] != 0) return false;
  return true;
}

void SATZ_PRUEFEN(const TYPE_TABELLE& p) {
  const std::string name = p.TEXT.S();
  FUZZ_PRUEFEN(!name.empty() && UNTER_LEER(name) && !IST_LEER(p), "Name speicherbar");
  FUZZ_PRUEFEN(NULLEN_DAHINTER(p.TEXT) && NULLEN_DAHINTER(p.KCAL) && NULLEN_DAHINTER(p.KJOULE),
               "Nullbytes hinter jedem Text");
  for (unsigned char t : p.TEIL)
    FUZZ_PRUEFEN(MARKE_AUS_BUCHSTABE(MARKE_BUCHSTABE(t)) == t, "jede Eignung eine Marke");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
  std::vector<TYPE_TABELLE> gute;
  std::vector<NAEHRWERTE> werte;
  std::vector<std::string> fehler;
  if (!ZUTATEN_AUS_CSV(text, gute, fehler, &werte)) {
    FUZZ_PRUEFEN(gute.empty(), "eine abgelehnte Datei gibt keine Produkte");
    return 0;
  }
  FUZZ_PRUEFEN(werte.size() == gute.size(), "ein Satz Naehrwerte je Produkt");
  for (const TYPE_TABELLE& p : gute) SATZ_PRUEFEN(p);

  // Export and import again: the same records.
  std::vector<TYPE_TABELLE> zurueck;
  std::vector<NAEHRWERTE> zurueck_werte;
  std::vector<std::string> zurueck_fehler;
  const bool gelesen = ZUTATEN_AUS_CSV(ZUTATEN_ALS_CSV(gute, werte), zurueck, zurueck_fehler, &zurueck_werte);
  FUZZ_PRUEFEN(gelesen && zurueck_fehler.empty(), "der Export importiert ohne Fehler");
  FUZZ_PRUEFEN(zurueck.size() == gute.size(), "der Export gibt alle Produkte");
  FUZZ_PRUEFEN(gute.empty() || std::memcmp(zurueck.data(), gute.data(), gute.size() * sizeof(TYPE_TABELLE)) == 0,
               "der Export gibt die selben Saetze");
  return 0;
}
