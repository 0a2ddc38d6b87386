// EINKAUFA, the shopping list for a recipe: what its tests call.  Its state
// is that of the recipe display module (REZANZEI.h).
#pragma once

// The whole program after PROGRAMM_START; returns the exit code.
int EINKAUFA_LAUF();
