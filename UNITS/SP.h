// The data paths of the suite and the path file "PFAD.SPA".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SCHREIBZUGRIFF.h"

// PATHSTR on disk: one length byte and 79 characters.
struct PATHSTR_DATEI {
  unsigned char LAENGE;
  char ZEICHEN[79];
};
struct SPP_DATEI {
  PATHSTR_DATEI ZUTATENPFAD, REZEPTPFAD, HANDBUCHPFAD;
};
static_assert(sizeof(SPP_DATEI) == 240);

struct SPP {
  std::string ZUTATENPFAD;   // at most 79 characters, code page 437
  std::string REZEPTPFAD;
  std::string HANDBUCHPFAD;
};

extern const char* const SPF;  // "PFAD.SPA"
extern SPP SPEICHERPFAD;
extern std::string ALTERPFAD;
// The free space last measured (PLATZ_REICHT: the manual's drive),
// in the module's namespace.
namespace SP {
extern int32_t FREI;
}

// ------------------------------------------- the path file, headless ----
// What the path file of the current directory is like.
enum class PFADSTAND {
  DA,           // read
  FEHLT,        // not there (a first run in this directory)
  BESCHAEDIGT,  // there, but it cannot be opened or read, or its record is short
};
// Reads PFAD.SPA of the current directory into pfade (DA only); for
// BESCHAEDIGT, fehler holds the code and the file.  The file is missing
// only when its folder holds no entry of that name: one that cannot be
// read as its three records (too short, a folder, a dangling link, a link
// out of the drive) is damaged.  No screen, no pause, nothing changed.
PFADSTAND PFADDATEI_LESEN(SPP& pfade, DATEIERGEBNIS& fehler);
// Writes the paths as the whole new path file (the commit of its write
// access, taken for SPF).
DATEIERGEBNIS PFADDATEI_SCHREIBEN(const SCHREIBZUGRIFF& zugriff, const SPP& pfade);

// ------------------------------------------------- the interactive part ----
// Module start: no paths known, SP::FREI 0 (nothing is read).
void SP_START();
// What GETSPEICHERPFAD found, and the result of what it wrote (not
// GELUNGEN: the path file could not be set aside or written; the program
// ends with the run-time error for it).
struct PFADERGEBNIS {
  PFADSTAND STAND = PFADSTAND::DA;
  DATEIERGEBNIS ERGEBNIS;
};
enum class PFADLESEN { EINRICHTEN, NUR_LESEN };
// Reads the path file into SPEICHERPFAD and reports what it found; no
// screen, and it never ends the program.  For a missing or damaged file
// the paths are the defaults of the current directory.  EINRICHTEN (a
// program's start) then does what a first run does under the path file's
// lock: a damaged file is set aside as PFAD.BAK (PFAD_2.BAK ... when that
// name is taken; BEISEITE_LEGEN) and the defaults are written.  Waiting
// for the lock, Esc leaves the file as it is for this run.  The program
// opens the path dialog for both (SETSPEICHERPFAD).  NUR_LESEN changes
// nothing.
PFADERGEBNIS GETSPEICHERPFAD(PFADLESEN wie = PFADLESEN::EINRICHTEN);
// The path dialog.  Returns the result of its last save: an error other
// than too little space (the program ends with the run-time error for it;
// what was typed went to the recovery file first), else ok.
DATEIERGEBNIS SETSPEICHERPFAD();
int32_t DISKFREI(char a, char b);
// DISKFREI for the drive of a path (its first two characters).
int32_t LAUFWERK_FREI(const std::string& pfad);
// The default paths of a first run in the given directory (e.g. "C:\\"):
// the product and recipe files in it, the manual in \\KOSTDAT\\LST.
SPP SPP_VORGABEN(const std::string& verzeichnis);
// Record <-> bytes, for tests and for writing the file.
SPP_DATEI SPP_KODIEREN(const SPP& p);
SPP SPP_DEKODIEREN(const SPP_DATEI& d);

