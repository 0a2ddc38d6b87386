// One call that puts every module back into its start state, for the tests
// that run many programs' steps in one process: the platform's seams off
// and a fresh headless console (PLATTFORM_ZURUECKSETZEN), then each
// module's start routine.  Nothing is read from or written to the drive.
#pragma once

#include "TESTHAKEN.h"

// Returns the fresh headless console.
KOPFLOS& ALLES_ZURUECKSETZEN();

// A program built into its tests registers its own start routine here, so
// that ALLES_ZURUECKSETZEN puts the program's state back too (the library's
// modules are called directly; nullptr registers nothing).  Returns true,
// for use in an initialiser.
bool ZURUECKSETZEN_ANMELDEN(void (*start)());
