// Messages of the start command (kostilo) for the main menu: what kostilo
// found while it prepared the drive (a shipped file missing, say) is also
// shown in the menu's notice window, not only on standard error, where the
// full-screen menu would hide it at once.
#pragma once

#include <string>

// kostilo, just before it starts the main menu: the messages (UTF-8, one a
// line) in an unlinked memory file that the main menu inherits.  False when
// it cannot be made (the messages are on standard error all the same).
bool STARTMELDUNGEN_UEBERGEBEN(const std::string& utf8);
// The main menu at its start: the messages handed over, once (UTF-8; empty
// when there are none).  Only a memory file made for this counts, so a
// variable set by anyone else never makes the program read its terminal or
// another file.
std::string STARTMELDUNGEN_NEHMEN();
