// The error codes of file and printer operations and their texts, in one
// table.  A code is what an operation reports (0 = success); its number is
// what the run-time error report shows.  Two codes share the number 101:
// a write that failed because the drive is full, and any other write
// failure, so that the report and the programs can tell them apart.
#pragma once

#include <string>
#include <string_view>

namespace EAFEHLER {
constexpr int DATEI_NICHT_GEFUNDEN = 2, PFAD_NICHT_GEFUNDEN = 3, ZUGRIFF_VERWEIGERT = 5,
              LESEFEHLER = 100, SCHREIBFEHLER = 101, NICHT_OFFEN = 103,
              GERAETEFEHLER = 160,    // the printer did not take the bytes
              LAUFWERK_VOLL = 1101,   // number 101: no space left (ENOSPC, EDQUOT)
              GESPERRT = 1005,        // number 5: a write without the file's lock
              KEINE_DATEI = 1105;     // number 5: a FIFO, socket or device in a file's place
}

// The number the report shows for a code (101 for LAUFWERK_VOLL).
int FEHLERNUMMER(int code);
// The text of a code, UTF-8 ("Lesefehler"); unknown codes give
// "Ein-/Ausgabefehler".
std::string FEHLERTEXT(int code);
// "Laufzeitfehler 101 (Laufwerk voll)", then " in " and the file name when
// one is given; the name is data and every byte of it appears as its glyph,
// so that no control character reaches the terminal.
std::string FEHLERMELDUNG(int code, std::string_view datei);

// The code for a failed system call (errno e): opening or reading
// (lesen = true) or creating or writing a file.
int FEHLERCODE(int e, bool lesen);
// The code for a failed write of an open file: LAUFWERK_VOLL or SCHREIBFEHLER.
int SCHREIBFEHLER_CODE(int e);

// The result of a file operation of the stores: ok (CODE 0, GELUNGEN()), or the error
// code with the file it concerns, as its DOS name and its host path (either
// may be empty when the name leads to no file).  SICHERUNG: a save kept the
// old file as its .BAK copy first (DATEI is then still the data file), under
// the DOS name SICHERUNGSDATEI.
// ZU_WENIG_PLATZ: LAUFWERK_VOLL found by counting the room before writing,
// not reported by the write itself.
struct DATEIERGEBNIS {
  int CODE = 0;
  std::string DATEI;
  std::string HOSTPFAD;
  bool SICHERUNG = false;
  std::string SICHERUNGSDATEI;
  bool ZU_WENIG_PLATZ = false;  // the room was counted beforehand: nothing was written
  bool GELUNGEN() const { return CODE == 0; }
  // The file (or a folder on its path) is not there.
  bool FEHLT() const {
    return CODE == EAFEHLER::DATEI_NICHT_GEFUNDEN || CODE == EAFEHLER::PFAD_NICHT_GEFUNDEN;
  }
};

// What a routine below the programs reports where the program may have to
// end: go on (WEITER), the user left (VERLASSEN: the program ends with
// ENDECODE, its windows closed), or a file error (FEHLER: the program
// ends with the run-time error report of ERGEBNIS).  Only a program
// decides to end on it.
struct ABLAUF {
  enum ART { WEITER, VERLASSEN, FEHLER };
  ART WIE = WEITER;
  int ENDECODE = 0;
  DATEIERGEBNIS ERGEBNIS;
  bool GEHT_WEITER() const { return WIE == WEITER; }
  static ABLAUF VERLASSEN_MIT(int code) { return {VERLASSEN, code, {}}; }
  static ABLAUF FEHLER_IN(const DATEIERGEBNIS& e) { return {FEHLER, 2, e}; }
  // A file error of a code and a file's DOS name.
  static ABLAUF FEHLER_IN(int code, std::string_view datei) {
    DATEIERGEBNIS e;
    e.CODE = code;
    e.DATEI = datei;
    return FEHLER_IN(e);
  }
};
