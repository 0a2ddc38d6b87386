// HBANSEHN, reading and editing the manual: what its tests call.
#pragma once

#include <string>

// The whole program after PROGRAMM_START; returns the exit code.
int HBANSEHN_LAUF();
// The program's state as at its start: no arguments, insert mode.
void HBANSEHN_START();
// The mode of the two command-line words: 'Z' show, 'V' edit or 0 for
// anything else; start is the record index of the page to begin with.
char AUFRUF_AUSWERTEN(const std::string& erstes, const std::string& zweites, int& start);
// The page editor's typing mode: true overwrites, false inserts.
extern bool INS;
