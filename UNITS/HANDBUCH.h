// The manual file: fixed pages of 20 lines x 41 characters, stored back to
// back without a header.  Page n (as the user counts) is record n - 1; every
// operation here takes the record index.
//
// The file is opened and closed again for every single operation.  Writing,
// inserting and deleting pages write the whole file anew (temporary file,
// fsync, rename), so a crash at any moment leaves the old or the new manual.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "SPEICHERN.h"

constexpr int HB_ZEILEN = 20;   // lines per page
constexpr int HB_SPALTEN = 41;  // characters per line; column 41 is never shown

// One manual page: Z[line - 1][column - 1], code page 437, blanks where empty.
struct HILFTXT {
  char Z[HB_ZEILEN][HB_SPALTEN];
};
static_assert(sizeof(HILFTXT) == 820);

// The module's state; HANDBUCH_START, registered for the tests, puts it
// back to the start.
struct HANDBUCHZUSTAND {
  // The page buffer that the viewer shows and the editor changes.
  HILFTXT HILFETEXT;
  // The page count as last read by RT.
  int16_t SEITENANZAHL = 0;
};
namespace HB {
extern HANDBUCHZUSTAND Z;
}
// The free bytes of the manual's drive are kept in SP::FREI of module SP.

void SEITE_LEEREN(HILFTXT& seite);  // all 20 x 41 characters blank

// ------------------------------------------------ the manual file, headless --
// No screen, no pause; the results are the file's.
// The whole pages of the manual file dos_name (FEHLT() when not there).
// schreibbar: whether the file read may also be written (DATEI_SCHREIBBAR),
// for the page editor.
DATEIERGEBNIS HANDBUCH_LESEN(std::string_view dos_name, std::vector<HILFTXT>& seiten,
                             bool* schreibbar = nullptr);
// The pages as the whole new manual, by the commit of its write access (a
// manual that ends with an incomplete page is kept as its .BAK copy first,
// as every record file is).
DATEIERGEBNIS HANDBUCH_SPEICHERN(const SCHREIBZUGRIFF& zugriff, const std::vector<HILFTXT>& seiten);

// ------------------------------------------------- the interactive part ----

// Module start: page buffer blank, page count 0 (nothing is read).
void HANDBUCH_START();

// What the routines below cannot go on from, they tell the program's
// handler and return as failed: a manual that cannot be used (after the
// message and the path dialog: VERLASSEN with exit code 1), a page it does
// not hold or a save that failed otherwise than for room (FEHLER).  The
// program frame ends there.  nullptr: no handler.
void HANDBUCH_ENDE_BEHANDELN(void (*behandlung)(const ABLAUF&));

// Re-reads the page count and clears the page buffer.  A manual file that
// cannot be opened is told (message, path dialog) and ends the program
// through the handler.
void RT();
// Reads page SEITE (below the page count) into the page buffer.
void TXTLESEN(int SEITE);
// Writes the page buffer as page SEITE, or appends it when SEITE is at or
// beyond the page count; the whole manual is written anew (the safe write).
// Without room for it the user is asked whether to discard the page's
// changes: VERWORFEN or ZURUECK, and nothing is written.  A manual that
// cannot be opened for writing: the page goes to the recovery file, then
// the message and the path dialog, and the end through the handler.
// The three writes work on the manual file the write access was taken for.
SPEICHERSTAND SCHREIBEN(const SCHREIBZUGRIFF& zugriff, int SEITE);
// Inserts a blank page before page ZAHL and reads it into the page buffer.
bool SEITE_EINFUEGEN(const SCHREIBZUGRIFF& zugriff, int ZAHL);
// Deletes page ZAHL; at or beyond the end the user is told and nothing changes.
bool SEITE_LOESCHEN(const SCHREIBZUGRIFF& zugriff, int ZAHL);
// Measures the free space of the manual's drive into SP::FREI; below 4096 bytes
// the user is told and the result is false.
bool PLATZ_REICHT();
