// HAUPTPRG, the main menu: what its tests call.
#pragma once

// The whole program after PROGRAMM_START; returns the exit code.
int HAUPTPRG_LAUF();
// The program's state as at its start: menu rows and keys cleared.
void HAUPTPRG_START();
