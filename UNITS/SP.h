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
// BESCHAEDIGT, fehler holds the code and the file.  No screen, no pause.
PFADSTAND PFADDATEI_LESEN(SPP& pfade, DATEIERGEBNIS& fehler);
// Writes the paths as the whole new path file (the commit of its write
// access, taken for SPF).
DATEIERGEBNIS PFADDATEI_SCHREIBEN(const SCHREIBZUGRIFF& zugriff, const SPP& pfade);

// ------------------------------------------------- the interactive part ----
// Module start: no paths known, SP::FREI 0 (nothing is read).
void SP_START();
// Reads the path file into SPEICHERPFAD and reports what it found.  For a
// missing file (a first run) the defaults of the current directory are
// written and the path dialog opens; a damaged file is never replaced by
// them: it ends the program with the run-time error report.
PFADSTAND GETSPEICHERPFAD();
void SETSPEICHERPFAD();
int32_t DISKFREI(char a, char b);
// DISKFREI for the drive of a path (its first two characters).
int32_t LAUFWERK_FREI(const std::string& pfad);
// The default paths of a first run in the given directory (e.g. "C:\\"):
// the product and recipe files in it, the manual in \\KOSTDAT\\LST.
SPP SPP_VORGABEN(const std::string& verzeichnis);
// Record <-> bytes, for tests and for writing the file.
SPP_DATEI SPP_KODIEREN(const SPP& p);
SPP SPP_DEKODIEREN(const SPP_DATEI& d);

