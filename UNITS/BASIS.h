// The small helpers below the field editor and the calculator: the
// empty-field filler, upper case for code page 437 text and the two colour
// pairs of highlighted and plain lines.  Depends on the platform layer only.
#pragma once

#include <string>

// The empty-field filler: 40 times code 176.
extern const std::string LEER;

// Upper case of a code page 437 character: a..z and the three umlauts; ß and
// all others unchanged.
char UPPER(char ch);
void INVERSEON();   // blue on black
void INVERSEOFF();  // black on blue
