// HBDRUCK, printing the manual as a booklet: what its tests call.
#pragma once

// The whole program after PROGRAMM_START; returns the exit code.
int HBDRUCK_LAUF();
// The program's state as at its start: no manual open, no page taken.
void HBDRUCK_START();
