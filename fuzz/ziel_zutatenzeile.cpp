// The ingredient-line reader of the recipe import: one line of a foreign
// recipe into a product of the starter table and whole grams
// (ZUTAT_UEBERNEHMEN), and the persons of a recipeYield text
// (PERSONEN_LESEN).  The import hands them only well-formed UTF-8 (it
// refuses a file that is not), so other inputs are left out.
#include <cstddef>
#include <cstdint>

#include "AUSTAUSCH.h"
#include "WEBREZEPT.h"
#include "ZUTATENZEILE.h"
#include "fuzzhilfe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string_view zeile(reinterpret_cast<const char*>(daten), groesse);
  if (UTF8_FEHLERSTELLE(zeile) >= 0) return 0;

  const UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN(zeile, STARTPRODUKTE());
  if (u.PASST) {
    FUZZ_PRUEFEN(u.GRAMM >= 1 && u.GRAMM <= 9999, "Gramm von 1 bis 9999");
    bool da = false;
    for (const TYPE_TABELLE& p : STARTPRODUKTE()) da = da || p.TEXT.S() == u.PRODUKT;
    FUZZ_PRUEFEN(da, "das Produkt steht in der Tabelle");
  } else {
    FUZZ_PRUEFEN(!u.GRUND.empty(), "eine Zeile, die nicht passt, hat ihren Grund");
  }

  const PERSONEN_GELESEN p = PERSONEN_LESEN(zeile);
  if (p.DA) FUZZ_PRUEFEN(p.PERSONEN >= 1 && p.PERSONEN <= 32767, "Personen von 1 bis 32767");
  return 0;
}
