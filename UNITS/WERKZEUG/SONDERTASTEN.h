// F1 and F5, the two keys every screen of the suite answers alike: F1 starts
// the manual viewer on the screen's page, F5 opens the pocket calculator
// over the screen.  A key loop passes each extended key it does not handle
// itself here.
#pragma once

#include <string_view>

// Handles scan if it is F1 or F5 and returns true; any other scan code is
// left to the caller (false).  seite is the manual page string for F1,
// modus the viewer's mode letter.
bool SONDERTASTE(unsigned char scan, std::string_view seite, std::string_view modus = "Z");
