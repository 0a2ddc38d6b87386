// REZEPTPR, the recipe program: what its tests call.
#pragma once

// The whole program after PROGRAMM_START; returns the exit code.
int REZEPTPR_LAUF();
// The program's state as at its start: no task, the editor at its origin.
void REZEPTPR_START();
// The preparation text of the record being entered, blank.
void RESET_TEXT();
// The preparation editor on EINGABE.
void ZUBEREITUNG_EINGEBEN();

// The preparation editor's cursor (column, row) and typing mode (true
// overwrites), and the editor that comes next ('Z', 'E' or ' ').
extern int X, Y;
extern bool INS;
extern char WEITER;
