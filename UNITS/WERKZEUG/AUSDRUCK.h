// The printouts' side of the printer: one checked line routine for the
// printouts, the end of a printout with its report, the printer-error
// dialog, and the wait for the print spooler.
//
// A printer failure inside a printout (a raw device that stops) is shown at
// once in a message that waits for a key; the rest of that printout is
// dropped (nothing counts as printed that was not); a printout of typed
// input takes the dialog below instead (AUSDRUCK_MIT_WIEDERHOLUNG).  A
// failure that only shows at the end of a printout (the spooler refusing
// the job, a PDF or text file that cannot be written, a spooler that does
// not answer) brings the printer-error dialog: Enter sends the whole
// printout again, any other key goes back to the screen the printout
// started from, whose input is kept.  After success a notice tells where
// the printout went.
#pragma once

#include <string_view>

// One line of a printout (text + line end), checked.
void AUSDRUCK_ZEILE(std::string_view text);
// The page end of the printouts (CR, form feed, CR LF), checked.
void AUSDRUCK_SEITENENDE();
// Has the printout in progress failed (and been reported)?
bool AUSDRUCK_GESCHEITERT();
// The printout in progress takes the printer-error dialog of its end also
// for a failure inside it (a printout of typed input, which lives nowhere
// else): the failure is only noted there, the rest of the printout is
// dropped, and AUSDRUCK_ABSCHLIESSEN asks.  Holds until that end.
void AUSDRUCK_MIT_WIEDERHOLUNG();

enum class AUSDRUCKENDE {
  GEDRUCKT,        // reached its target; the notice said where
  NOCHMAL,         // failed at its end, and the user wants it sent again
  ZURUECK,         // failed at its end, and the user goes back
  GESCHEITERT,     // failed inside, and was reported there (not with
                   // AUSDRUCK_MIT_WIEDERHOLUNG: then NOCHMAL or ZURUECK)
};
// Ends the printout in progress (AUSDRUCK_BEENDEN) and reports.  The
// printing routine runs again from its printer test on NOCHMAL:
//   do { ... lines ... } while (AUSDRUCK_ABSCHLIESSEN() == AUSDRUCKENDE::NOCHMAL);
AUSDRUCKENDE AUSDRUCK_ABSCHLIESSEN();
// After a successful printout: the notice with the host path of the PDF or
// text file, or the queue and job of a CUPS job, until a key is pressed.
// Nothing for a raw device.
void AUSDRUCK_ZIEL_ZEIGEN();
// The printer message in the notice window: " DRUCKERFEHLER ", the reason
// and that the printout did not (fully) happen, until a key is pressed.
void DRUCKERFEHLER_MELDEN();
// The printer-error dialog of the printouts, window (10,10)-(70,20) (longer
// when the reason needs it): " DRUCKERFEHLER ", " Bitte überprüfen Sie Ihren
// Drucker und <taetigkeit> dann" / " die Eingabetaste. " Esc " beendet
// diesen Programmteil", the reason and where the printer is set.  True
// for Enter; Esc gives false.  With jede_taste any other key gives false
// too (the question at the end of a printout).
bool DRUCKERFEHLER_DIALOG(std::string_view taetigkeit = "betätigen", bool jede_taste = false);
// Writes the reason of the last printer failure from the cursor row of the
// current window, wrapped at word boundaries inside it (each row indented
// by one blank) into at most `zeilen` rows, when there is one (for the
// printer-error dialogs).  No line end after the last row.
void DRUCKERGRUND_SCHREIBEN(int zeilen = 3);

void AUSDRUCK_START();  // module state back to the start
