// Saving a data file when the drive may be nearly full: the policy of the
// interactive programs over the commit of a write access.
//
// The commit (SCHREIBZUGRIFF.h) checks beforehand that the drive has room
// for the safe write it is about to make: the whole new file beside the old
// one, and a .BAK copy when one is due, plus a margin.  A write that still
// runs out of space (ENOSPC, EDQUOT from write, fsync or rename) is treated
// the same way.  Either way the user is asked
// whether to discard the changes; saying no returns to the screen the user
// came from with the work kept, so that space can be freed and the save
// tried again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SCHREIBZUGRIFF.h"

// The words of every free-space message, after "Die" or "Der".
constexpr const char* PLATZ_REICHT_NICHT = "Speicherplatz des Laufwerkes reicht nicht aus";

// The free-space message in the window (10,10)-(70,19), which is left
// open: an empty line, "  Die Speicherplatz des Laufwerkes reicht nicht
// aus," (with der = true "  Der Speicherplatz ..."), "  um die
// Änderungen/Ergänzungen zu speichern." and letzte without a line end.
// leeren: the window is cleared first.
void PLATZMELDUNG_ZEIGEN(bool der, bool leeren, std::string_view letzte);

// The free-space question ("Die Speicherplatz ..." or, with der = true, "Der
// Speicherplatz ..."), ending with "Änderungen verwerfen? (J/N)".  True for
// J (discard), false for N or Esc (keep the work).
bool AENDERUNGEN_VERWERFEN(bool der);

enum class SPEICHERSTAND {
  GESPEICHERT,  // written
  VERWORFEN,    // no space, the user discarded the changes
  ZURUECK,      // no space, the user keeps the work and goes back
  FEHLER,       // another write error: the work is in the recovery file,
                // and the program ends with the run-time error of the result
};

// A save with the policy applied: its state, and the store's result it
// came from (for FEHLER the error the program ends with).  It compares
// equal to its state.
struct SPEICHERUNG {
  SPEICHERSTAND STAND = SPEICHERSTAND::GESPEICHERT;
  DATEIERGEBNIS ERGEBNIS;
  bool operator==(SPEICHERSTAND s) const { return STAND == s; }
  // The work has left the screen (saved, discarded, or for FEHLER in the
  // recovery file): false only for ZURUECK.
  explicit operator bool() const { return STAND != SPEICHERSTAND::ZURUECK; }
};

// The commit of the write access (the space check, the .BAK copy of a
// record file that ends with an incomplete record, the safe write), and on
// missing space the question.  Any other write error is FEHLER (the old
// file is intact): what was to be saved has gone to the recovery file
// (BEENDEN.h), whose place is said before the run-time error report with
// which the program then ends.  While the program is
// being ended by a signal (BEENDEN.h) nothing is asked: a failed save goes
// to the recovery file, and the result is VERWORFEN.
// satzgroesse: the record size of a record file (product, recipe), 0 for
// other files.
SPEICHERUNG SPEICHERN(const SCHREIBZUGRIFF& zugriff, const void* daten, std::size_t laenge,
                      bool der = false, std::size_t satzgroesse = 0);
// The same policy over the result of a store's save that has been made:
// daten and laenge are what it was to write (for the recovery file of
// dos_name).
SPEICHERUNG SPEICHERFOLGE(const DATEIERGEBNIS& ergebnis, std::string_view dos_name,
                          const void* daten, std::size_t laenge, bool der = false);
