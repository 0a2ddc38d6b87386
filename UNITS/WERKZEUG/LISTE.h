// Scrolling a list of numbered lines shown in a fixed number of rows: the
// recipe's ingredient lines (display and entry) and the shopping list.
#pragma once

// The window shows lines ANFANG .. ANFANG + ZEILEN - 1; the bar stands on
// line AKTUELL in row POSY.  Up and Down move the bar one line (the list
// follows at the edges), PgUp and PgDn move list and bar by ZEILEN - 1
// lines while a whole page remains, Home and End go to the first and the
// last line.  Returns false for any other scan code, which is left to the
// caller.
bool LISTE_BLAETTERN(unsigned char scan, int& AKTUELL, int& ANFANG, int& POSY, int anzahl,
                     int zeilen = 15);
