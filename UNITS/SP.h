// The data paths of the suite and the path file "PFAD.SPA".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
extern int32_t FREI;

// Module start: no paths known, FREI 0 (nothing is read).
void SP_START();
void GETSPEICHERPFAD();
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

