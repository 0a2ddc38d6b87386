// The frame of every program's main source.  KOSTILO_PROGRAMM(LAUF, START)
// at the end of the file gives the program its main(): the platform
// started, LAUF run, the program ended with LAUF's exit code.  Compiled
// into the program's own tests (KOSTILO_KEIN_MAIN) it gives no main() and
// registers START, the routine that puts the program's state back to its
// start, with the one reset of the tests instead (nullptr: no state;
// ZURUECKSETZEN_ANMELDEN, PROGRAMMLAUF.h).
#pragma once

#include "PLATTFORM.h"

#ifndef KOSTILO_KEIN_MAIN
#define KOSTILO_PROGRAMM(LAUF, START) \
  int main(int argc, char** argv) {   \
    PROGRAMM_START(argc, argv);       \
    PROGRAMM_ENDE(LAUF());            \
  }
#else
#define KOSTILO_PROGRAMM(LAUF, START)                                     \
  namespace {                                                             \
  [[maybe_unused]] const bool PROGRAMM_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(START); \
  }
#endif
