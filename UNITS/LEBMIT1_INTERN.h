// Shared inside the module LEBMIT1 (table, search and entry form).
#pragma once

#include <string>

// The message shown when no further product can be kept.
std::string TABELLE_VOLL_TEXT();
// The hint for a name that would sort behind the empty slots.
inline std::string NAME_ABGELEHNT_TEXT() {
  return " Dieser Name kann nicht gespeichert werden: bitte anders beginnen. "_cp;
}
// The hint for a kJ value whose kcal would not fit the three-character field.
inline std::string KJOULE_ZU_GROSS_TEXT() {
  return " Dieser Wert ist zu groß: höchstens 4184 kJ (999 kcal). "_cp;
}
// Set by SUCHEN: true when it ended with a product chosen (the only hit,
// the one confirmed in the hit list, or a new one), false otherwise, also
// when the result is the slot that was passed as ALT.
extern bool PRODUKT_GEWAEHLT;
// The slot for a product entered through the search, or -1 when the table
// is full (slot MAXTEST always stays free).
int NEUER_PLATZ();
// Slots 0..MAXTEST that hold a product.
int PRODUKTE_IN_TABELLE();
// MAXTEST products are held: no further one may be entered, or the saved
// file could not be loaded again.
bool TABELLE_VOLL();
