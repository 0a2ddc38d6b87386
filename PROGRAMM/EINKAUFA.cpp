// EINKAUFA: the shopping list for a recipe.  Loads every recipe header,
// lets the user pick a recipe from the list, asks for how many persons the
// shopping is done, scales the recipe and prints its ingredient lines with
// quantity, kcal and kJ.  The recipe file is only read.
#include <string>

#include "EINKAUFA.h"
#include "PROGRAMMRAHMEN.h"
#include "AUSDRUCK.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// The shopping list of REZEPT for the chosen entry, one page.
void EINKAUF_DRUCKEN() {
  const LIESTE& e = GEWAEHLT();
  // On a failure at its end the whole printout is sent again on request.
  do {
    AUSDRUCK_BEGINNEN("Einkaufszettel", e.NAME.S());
    if (!DRUCKER_BEREIT()) return;
    AUSDRUCK_ZEILE(RECHTSBUENDIG(1, 40));
    ZUTATENSEITE_DRUCKEN(e, " Einkaufen für Rezept "_cp + e.NAME.S(), 13);
    AUSDRUCK_SEITENENDE();
  } while (AUSDRUCK_ABSCHLIESSEN() == AUSDRUCKENDE::NOCHMAL);
}

}  // namespace

int EINKAUFA_LAUF() {
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::EINKAUFA);
  do {
    REZANZEI::Z.NOCHMAHL = false;
    SPEICHERPFADE_HOLEN();
    std::vector<REZEPTTEXT> rezepte;
    if (!LESEN_BEGINNEN(SPEICHERPFAD.REZEPTPFAD, rezepte)) {
      if (DATEI_FEHLT_MELDUNG() != TASTE::ESC) REZANZEI::Z.NOCHMAHL = true;
    } else {
      long anzahl = static_cast<long>(rezepte.size());
      SCHREIBE(" Es sind ");
      SCHREIBE_ZAHL(anzahl, 5);
      SCHREIBEZEILE(" Rezepte vorhanden.");
      GEHEZU(1, 4);
      SCHREIBE(" Lese ");
      SCHREIBE_ZAHL(anzahl, 5);
      SCHREIBE(" Einträge"_cp);
      INDEX_LADEN(rezepte, 0, false, false);
      if (REZANZEI::Z.N == 0) {
        // No recipe to shop for: the list would hold filler rows only.
        KEINE_REZEPTE_MELDUNG();
        FENSTERZU();
        DIS();
        return 0;
      }
      INDEX_SORTIEREN();
      SCHREIBEZEILE();
      SCHREIBEZEILE();
      SCHREIBEZEILE();
      SCHREIBE(" Aufgabe erledigt.");
      WARTE(1000);
      FENSTERZU();
      const WAHL w = REZEPT_WAEHLEN();
      ENDE_BEI(w.FOLGE);
      if (w.GEWAEHLT) EINKAUF_DRUCKEN();
    }
    DIS();
  } while (REZANZEI::Z.NOCHMAHL);
  return 0;
}

KOSTILO_PROGRAMM(EINKAUFA_LAUF, nullptr)
