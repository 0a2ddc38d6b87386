// One call that puts every module back into its start state, for the tests
// that run many programs' steps in one process: the platform's seams off
// and a fresh headless console (PLATTFORM_ZURUECKSETZEN), then the start
// routine each module registered itself (ZURUECKSETZEN_ANMELDEN,
// PROGRAMMLAUF.h).  Nothing is read from or written to the drive.
#pragma once

#include "TESTHAKEN.h"

// Returns the fresh headless console.
KOPFLOS& ALLES_ZURUECKSETZEN();
