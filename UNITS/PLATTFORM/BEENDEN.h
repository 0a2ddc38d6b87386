// The orderly end after SIGINT, SIGTERM or SIGHUP (or a terminal that is
// gone): the program leaves through its closing path.
//
// While a program holds work that its normal way out would save (the
// product table, a recipe being entered, a manual page, a changed path), it
// registers that closing step with an ENDESICHERUNG.  The next time the
// program would wait for a key or for time to pass, ENDE_PRUEFEN runs the
// registered steps, newest first, then restores the terminal, writes the
// notes gathered on the way to standard error and ends the program.
//
// On this path nothing waits for the user: where the normal path would ask
// or wait (too little space, a missing file), the data goes to a recovery
// file instead (RETTUNGSDATEI_SCHREIBEN).
#pragma once

#include <functional>
#include <string>
#include <string_view>

class ENDESICHERUNG {
public:
  explicit ENDESICHERUNG(std::function<void()> schritt);
  ~ENDESICHERUNG();
  ENDESICHERUNG(const ENDESICHERUNG&) = delete;
  ENDESICHERUNG& operator=(const ENDESICHERUNG&) = delete;

private:
  long nummer_;
};

// True once the program is being ended (the closing steps run or are due).
bool ENDE_ANGEFORDERT();

// The key wait of a one-line field being edited: what is on the screen
// counts as typed.  An end that comes while the field waits does not run
// the closing steps inside that wait; the wait returns Enter and sets
// ende, so that the field ends as if confirmed and the program takes its
// text; the program's next wait runs the closing steps.  When the end was
// due before the wait began, it runs them as TASTE_LESEN does.
unsigned char FELDTASTE_LESEN(bool& ende);
// The same for what a field opens over itself (the manual on F1, the
// calculator on F5): an end that comes meanwhile lets it close (every wait
// returns Esc then) and is reported, so that the field ends as if
// confirmed.  True if the end came.
bool IM_FELD(const std::function<void()>& was);
// When an end is due and not yet under way: the closing steps, the
// terminal restored, the notes written, and the program ends with
// 128 + the signal's number.  Otherwise nothing.  PROGRAMM_ENDE takes the
// same way while an end is due, so that a program that leaves on its own
// then (a field confirmed empty ends its task) still runs the steps.
void ENDE_PRUEFEN();

// The recovery file of a data file: beside it, named like it with the
// extension ".RET" (ZUTATEN.LST -> ZUTATEN.RET; ZUTATEN_2.RET and so on when
// that name is taken), written safely; when the folder cannot take it, in
// $XDG_STATE_HOME/kostilo (~/.local/state/kostilo), for the user alone
// (mode 0600).  Its host path is noted for standard error.  Returns 0
// or an error code.
int RETTUNGSDATEI_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge);
