// ZUTATPRG, the product table: what its tests call.
#pragma once

#include "FEHLER.h"

// The whole program after PROGRAMM_START; returns the exit code.
int ZUTATPRG_LAUF();
// The program's state as at its start: the menu at its first row.
void ZUTATPRG_START();
// The printout of the products chosen by menu row AUFGABE (3..13).  Reports
// a product file that cannot be read for the run routine to end on.
ABLAUF FILTERDRUCK(unsigned char AUFGABE);
