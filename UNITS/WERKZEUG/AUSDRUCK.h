// The printouts' side of the printer: one checked line routine for the
// recipe, product and shopping printouts, the end of a printout with its
// report, and the reason of a printer failure in the printer-error dialogs.
//
// A printer failure inside a printout is shown at once in a message that
// waits for a key; the rest of that printout is dropped (nothing counts as
// printed that was not).  The end of a printout reports a failure that
// only shows there (the spooler refusing the job, a PDF that cannot be
// written) the same way, and after success tells in a short notice where a
// PDF or text file went.
#pragma once

#include <string_view>

// One line of a printout (text + line end), checked.
void AUSDRUCK_ZEILE(std::string_view text);
// The page end of the printouts (CR, form feed, CR LF), checked.
void AUSDRUCK_SEITENENDE();
// Has the printout in progress failed (and been reported)?
bool AUSDRUCK_GESCHEITERT();
// Ends the printout in progress (AUSDRUCK_BEENDEN) and reports: true when
// it reached its target.
bool AUSDRUCK_ABSCHLIESSEN();
// After a successful printout to a PDF or text file: a short notice with
// its DOS path, until a key is pressed (left for the program) or two
// seconds have passed.  Nothing for lp and raw devices.
void AUSDRUCK_ZIEL_ZEIGEN();
// The printer message: a framed window with " DRUCKERFEHLER " and the
// reason, until a key is pressed.
void DRUCKERFEHLER_MELDEN();
// Writes the reason of the last printer failure from the cursor row of the
// current window, wrapped at its width into at most `zeilen` rows, when there
// is one (for the printer-error dialogs).  No line end after the last row.
void DRUCKERGRUND_SCHREIBEN(int zeilen = 3);

void AUSDRUCK_START();  // module state back to the start
