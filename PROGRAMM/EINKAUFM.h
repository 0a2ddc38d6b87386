// EINKAUFM, the shopping list put together by hand: what its tests call.
#pragma once

#include <string>

#include "PLATTFORM.h"

// The whole program after PROGRAMM_START; returns the exit code.
int EINKAUFM_LAUF();
// The program's state as at its start: no shopping lines.
void EINKAUFM_START();
// " Einkaufszettel vom Montag     den  5. 3.1990"
std::string DATUMSZEILE(const DATUMSANGABE& d);
