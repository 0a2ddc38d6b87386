// Taking the write access of a data file in an interactive program: while another
// program of the suite holds it, a message says so, and the program goes on
// by itself once the file is free.
#pragma once

#include <string_view>

#include "SCHREIBZUGRIFF.h"

// The words after the file's name, in the message and in the exchange
// command's report.
constexpr const char* WIRD_BENUTZT = "wird gerade von einem anderen KOSTILO-Programm benutzt.";

// True once the lock is held; false when the user pressed Esc (or the
// program is being ended by a signal) while waiting.  The message window:
//   Die Datei C:\KOCH\ZUTATEN.LST
//   wird gerade von einem anderen KOSTILO-Programm benutzt.
//   Esc = Abbruch
// A file that cannot be locked at all (SPERRSTAND::UNMOEGLICH) is never
// waited for: the same window gives the reason instead of "wird gerade …
// benutzt" until Esc, and the result is false.
bool DATEI_SPERREN(std::string_view dos_name, SCHREIBZUGRIFF& zugriff);
// For a program that cannot go on without the file: Esc while waiting
// closes every window and reports VERLASSEN with exit code 1, on which the
// program ends.
ABLAUF DATEI_SPERREN_ODER_ENDE(std::string_view dos_name, SCHREIBZUGRIFF& zugriff);
