// Saving a data file when the drive may be nearly full.
//
// Every save checks beforehand that the drive has room for the safe write
// it is about to make: the whole new file beside the old one, plus a
// margin.  A write that still runs out of space (ENOSPC, EDQUOT from write,
// fsync or rename) is treated the same way.  Either way the user is asked
// whether to discard the changes; saying no returns to the screen the user
// came from with the work kept, so that space can be freed and the save
// tried again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Below this many free bytes nothing is written at all.
constexpr int32_t MINDESTFREI_BYTES = 4096;

// True when the drive of the file dos_name has room for a safe write of
// laenge bytes (stores the free space in FREI).
bool PLATZ_FUER(std::string_view dos_name, std::size_t laenge);

// The space check and the safe write, without any question: 0, or
// EAFEHLER::LAUFWERK_VOLL when the room is missing (found beforehand or
// reported by the write), or the code of any other write error.
int MIT_PLATZ_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge);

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
};

// The space check, the safe write, and on missing space the question.  Any
// other write error ends the program with the run-time error report (the
// old file is intact).  While the program is being ended by a signal
// (BEENDEN.h) nothing is asked: a failed save goes to the recovery file,
// and the result is VERWORFEN.
// satzgroesse: a record file (product, recipe) that ends with an incomplete
// record is first kept as its .BAK copy (UNVOLLSTAENDIG.h); no room for the
// copy counts as no room for the save.
SPEICHERSTAND SPEICHERN(std::string_view dos_name, const void* daten, std::size_t laenge,
                        bool der = false, std::size_t satzgroesse = 0);
