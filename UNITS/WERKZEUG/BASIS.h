// The small routines below the field editor, the calculator and the data
// modules: the empty-field filler, upper case for code page 437 text, the
// two colour pairs of highlighted and plain lines, and the writer of a
// length-byte string field.  Depends on the platform layer only.
#pragma once

#include <string>
#include <string_view>

// The empty-field filler: 40 times code 176.
extern const std::string LEER;

// Upper case of a code page 437 character: a..z and the three umlauts; ß and
// all others unchanged.
char UPPER(char ch);
void INVERSEON();   // blue on black
void INVERSEOFF();  // black on blue

// Writes text into a string field of the given capacity as the data files
// carry it: the length byte, at most kapazitaet characters, and zero bytes in
// every place behind the length.  False when the text was longer than the
// field (it is then cut to the capacity).
bool STRING_NULLGEFUELLT(unsigned char& laenge, char* zeichen, int kapazitaet,
                         std::string_view text);
