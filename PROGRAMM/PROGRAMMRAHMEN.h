// The frame of every program's main source.  KOSTILO_PROGRAMM(LAUF, START)
// at the end of the file gives the program its main(): the platform
// started, LAUF run, the program ended with LAUF's exit code.  Compiled
// into the program's own tests (KOSTILO_KEIN_MAIN) it gives no main() and
// registers START, the routine that puts the program's state back to its
// start, with the one reset of the tests instead (nullptr: no state;
// ZURUECKSETZEN_ANMELDEN, PROGRAMMLAUF.h).
//
// The routines below the programs never end the process: they report (a
// store's DATEIERGEBNIS, a save's SPEICHERUNG, a dialog's ABLAUF), and the
// program decides here to end on what they report.
#pragma once

#include "HANDBUCH.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "SPEICHERN.h"
#include "WINDOWS.h"

// The user left (the program ends with its exit code) or a file error
// (the run-time error report, "Laufzeitfehler 100 (Lesefehler) in
// ZUTATEN.LST", exit code 2).
inline void ENDE_BEI(const ABLAUF& a) {
  if (a.WIE == ABLAUF::VERLASSEN) PROGRAMM_ENDE(a.ENDECODE);
  if (a.WIE == ABLAUF::FEHLER) LAUFZEITFEHLER(a.ERGEBNIS.CODE, a.ERGEBNIS.DATEI);
}

// What a file error means for the program, as the ABLAUF a program's step
// hands up to its run routine: go on, or end with the run-time error.
inline ABLAUF ABLAUF_BEI_FEHLER(const DATEIERGEBNIS& e) {
  return e.GELUNGEN() ? ABLAUF{} : ABLAUF::FEHLER_IN(e);
}
// A save that failed otherwise than for want of room (its work is in the
// recovery file) is a file error the same way.
inline ABLAUF ABLAUF_BEI_FEHLER(const SPEICHERUNG& s) {
  return s == SPEICHERSTAND::FEHLER ? ABLAUF_BEI_FEHLER(s.ERGEBNIS) : ABLAUF{};
}
// A file error ends the program with the run-time error report.
inline void ENDE_BEI_FEHLER(const DATEIERGEBNIS& e) { ENDE_BEI(ABLAUF_BEI_FEHLER(e)); }
inline void ENDE_BEI_FEHLER(const SPEICHERUNG& s) { ENDE_BEI(ABLAUF_BEI_FEHLER(s)); }

// The paths at a program's start: the path file read; a missing or damaged
// one (set aside as PFAD.BAK) replaced by the defaults, and then the path
// dialog, as on a first start.
inline void SPEICHERPFADE_HOLEN() {
  const PFADERGEBNIS p = GETSPEICHERPFAD();
  ENDE_BEI_FEHLER(p.ERGEBNIS);
  if (p.STAND != PFADSTAND::DA) ENDE_BEI_FEHLER(SETSPEICHERPFAD());
}

// What the frame decides for what the modules report through handlers:
// window coordinates without room end the program with exit code 1 (after
// the window manager's "ERROR in Fensterkoordinaten"); the manual's
// routines end it on their ABLAUF.
inline void RAHMEN_EINRICHTEN() {
  FENSTERFEHLER_BEHANDELN([] { PROGRAMM_ENDE(1); });
  HANDBUCH_ENDE_BEHANDELN([](const ABLAUF& a) { ENDE_BEI(a); });
}

#ifndef KOSTILO_KEIN_MAIN
#define KOSTILO_PROGRAMM(LAUF, START) \
  int main(int argc, char** argv) {   \
    PROGRAMM_START(argc, argv);       \
    RAHMEN_EINRICHTEN();              \
    PROGRAMM_ENDE(LAUF());            \
  }
#else
#define KOSTILO_PROGRAMM(LAUF, START)                                     \
  namespace {                                                             \
  [[maybe_unused]] const bool PROGRAMM_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(START); \
  [[maybe_unused]] const bool RAHMEN_EINGERICHTET = (RAHMEN_EINRICHTEN(), true); \
  }
#endif
