// The life of a program: its start, its command line, its end and the
// run-time error report, and the start of a sibling program.
#pragma once

#include <string>
#include <string_view>

// Program start for every program's main(): chooses the backend (real
// terminal), takes over the parent's screen image when one is handed in,
// installs signal handlers, maps the drive.  argv is kept for PARAMETER().
void PROGRAMM_START(int argc, char** argv);

int PARAMETERZAHL();
std::string PARAMETER(int i);   // 1-based, code page 437; "" beyond the end

// Ends the program: restores the terminal, exits with the code.  (Tests
// make it throw instead: TESTHAKEN.h.)
[[noreturn]] void PROGRAMM_ENDE(int code);

// Start a sibling program (looked up next to the running executable, never
// in the current directory or on PATH) with a command line that is split
// into blank-separated words.  Waits for it.  A child that cannot be started
// is passed over.  The child gets our screen image through an inherited
// descriptor named in KOSTILO_BILD_FD (KIND.h) and hands its last picture
// and the keys it did not use back; then we send only the difference.  A
// child that failed (KINDENDE_AUS in KIND.h: a signal ended it, or exit
// status 2) is shown in a notice with the last line of its error output
// until a key.
void STARTE_PROGRAMM(std::string_view name, std::string_view kommandozeile);
// Directory holding the suite's executables (that of /proc/self/exe).
std::string PROGRAMMVERZEICHNIS();

// The run-time error report: restores the terminal, writes FEHLERMELDUNG,
// for example "Laufzeitfehler 100 (Lesefehler) in ZUTATEN.LST", to stderr,
// ends with 2.
[[noreturn]] void LAUFZEITFEHLER(int code, std::string_view datei);

// The start routines of the modules with state.  Each module registers
// the routine that puts its state back to the start, in an initialiser of
// its own unit; the tests, which run many programs' steps in one process,
// run them all between two steps (ALLES_ZURUECKSETZEN), the lower layers
// first.  nullptr registers nothing.  Returns true, for the initialiser.
enum class SCHICHT { WERKZEUG = 1, BESTAND = 2, PROGRAMM = 3 };
bool ZURUECKSETZEN_ANMELDEN(void (*start)(), SCHICHT schicht = SCHICHT::PROGRAMM);
// Every registered start routine, toolkit, then data modules, then the
// program, each layer in the order of registration.
void MODULE_ZURUECKSETZEN();
