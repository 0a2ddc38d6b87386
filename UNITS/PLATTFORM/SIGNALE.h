// Signal handling of every program.  Ending signals (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) and the fatal ones put the terminal back through the
// restore hook the console backend registers; SIGTERM and SIGHUP are passed
// on to the child program being waited for; then the signal takes its
// default action.  The hook also runs at exit().
#pragma once

// Must be async-signal-safe and idempotent.
using WIEDERHERSTELLUNGSHAKEN = void (*)();

// Registers the restore hook (nullptr: none) and installs the handlers, the
// first time only.  An ending signal the program inherited as ignored
// (nohup, a waiting parent) stays ignored.
void SIGNALE_EINRICHTEN(WIEDERHERSTELLUNGSHAKEN haken);
// The child being waited for (0 = none).
void SIGNAL_KIND_SETZEN(int pid);

// The orderly end.  SIGINT, SIGTERM and SIGHUP do not end the program at
// once: they are noted, passed on to the child being waited for (SIGTERM,
// SIGHUP), and wake the descriptor ENDESIGNAL_FD, so that the program leaves
// through its closing path (BEENDEN.h).  A second signal of the same kind
// takes its default action.
int ENDESIGNAL();      // the noted signal, 0 = none
int ENDESIGNAL_FD();   // readable once one is noted (-1 before SIGNALE_EINRICHTEN)
// Notes an end as the handler does (async-signal-safe); the terminal uses
// it when it is gone without a signal.
void ENDE_ANFORDERN(int sig);
// Stop and continue, for the top-level program (a child keeps the default
// actions: its parent owns the terminal).  On SIGTSTP the hook puts the
// terminal back (weiter = false), the process group stops; when it goes on,
// the hook takes the terminal again (weiter = true; kind_laeuft: a child
// owns the screen and repaints it), and a running child is continued and
// gets SIGWINCH, so that it repaints.  The hook must be async-signal-safe.
using ANHALTEHAKEN = void (*)(bool weiter, bool kind_laeuft);
void SIGNALE_ANHALTEN_EINRICHTEN(ANHALTEHAKEN haken);
