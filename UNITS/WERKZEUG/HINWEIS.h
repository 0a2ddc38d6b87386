// The notice window of every program: the errors and confirmations that
// have no window of their own (printer, files, locks, the exchange, the
// start), one framed window with the text wrapped at word boundaries,
// shown until a key is pressed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text (code page 437) in lines of at most `breite` characters, broken at
// blanks; a line end in the text starts a new line.  A word longer than a
// line (a path) is broken after its last "/" or "\" that fits, else at the
// width, so nothing is cut off.
std::vector<std::string> UMBRECHEN(std::string_view text, int breite);

// The notice: a framed window "[  Programminformation  ]" in the middle of
// the screen, the text wrapped inside its frame, " Taste drücken..." below
// it; it stays until a key is pressed, and that key only closes it.  On the
// closing path after a signal nothing waits: the text goes to standard
// error instead.
void HINWEIS(std::string_view text);
