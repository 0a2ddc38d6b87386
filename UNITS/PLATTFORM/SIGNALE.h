// Signal handling of every program.  SIGINT, SIGTERM and SIGHUP end a
// program in order, through its closing path, however many of them come
// from whomever; they are passed on to the child program being waited for.
// SIGQUIT and the fatal signals put the terminal back through the restore
// hook the console backend registers and take their default action.  The
// hook also runs at exit().
#pragma once

#include <signal.h>

// Must be async-signal-safe and idempotent.
using WIEDERHERSTELLUNGSHAKEN = void (*)();

// Registers the restore hook (nullptr: none) and installs the handlers, the
// first time only.  An ending signal the program inherited as ignored
// (nohup, a waiting parent) stays ignored.
void SIGNALE_EINRICHTEN(WIEDERHERSTELLUNGSHAKEN haken);
// The child being waited for (0 = none).
void SIGNAL_KIND_SETZEN(int pid);

// The orderly end.  SIGINT, SIGTERM and SIGHUP do not end the program at
// once: they are noted (the first one counts), passed on to the child being
// waited for, and wake the descriptor ENDESIGNAL_FD, so that the program
// leaves through its closing path (BEENDEN.h).  Further ones change nothing.
// While a child runs, SIGINT from the terminal (Ctrl+C, sent by the kernel
// to the child as well) is the child's alone; SIGINT sent with kill() ends
// the suite, the child through SIGTERM.
//
// The closing path has a deadline: ENDE_FRIST_S seconds after the first
// end, KIND_FRIST_S when a child is running then (its own deadline and two
// seconds more).  When it runs out, a running child is killed, the terminal
// put back, and the program ends at once with 128 + the signal.  The
// deadline ends waiting, never a save: it does not run while a save is in
// progress (SPEICHERVORGANG), and one that falls due inside a save gives
// the program NACHFRIST_S seconds more once the save is done.  A child
// that is still working when the parent's deadline falls due (running, or
// in a disk wait: a slow drive) is waited for, as its own deadline never
// cuts a save either; a child that is stopped or sleeps is killed.  From the
// first end on, SIGTTOU, SIGTTIN, SIGPIPE and SIGTSTP are ignored: a
// terminal that is gone or taken by the shell makes a write fail, never
// stops or kills the program, and a program on its way out does not stop.
constexpr unsigned ENDE_FRIST_S = 10;
constexpr unsigned KIND_FRIST_S = ENDE_FRIST_S + 2;
constexpr unsigned NACHFRIST_S = 2;
int ENDESIGNAL();      // the noted signal, 0 = none
int ENDESIGNAL_FD();   // readable once one is noted (-1 before SIGNALE_EINRICHTEN)
// Notes an end as the handler does (async-signal-safe); the terminal uses
// it when it is gone without a signal.
void ENDE_ANFORDERN(int sig);

// A save in progress for the scope (the commit of a data file, a recovery
// file, a printout's file): the closing path's deadline stands still
// meanwhile (see above).  Scopes may nest.
class SPEICHERVORGANG {
public:
  SPEICHERVORGANG();
  ~SPEICHERVORGANG();
  SPEICHERVORGANG(const SPEICHERVORGANG&) = delete;
  SPEICHERVORGANG& operator=(const SPEICHERVORGANG&) = delete;
};

// SIGINT, SIGTERM and SIGHUP held back for the scope (the closing steps,
// a child being started and named): they are noted when it ends.
class ENDESIGNALE_GESPERRT {
public:
  ENDESIGNALE_GESPERRT();
  ~ENDESIGNALE_GESPERRT();
  ENDESIGNALE_GESPERRT(const ENDESIGNALE_GESPERRT&) = delete;
  ENDESIGNALE_GESPERRT& operator=(const ENDESIGNALE_GESPERRT&) = delete;

private:
  sigset_t alt_;
  bool aktiv_ = false;
};

// Stop and continue, for the top-level program (a child keeps the default
// actions: its parent owns the terminal).  On SIGTSTP the hook puts the
// terminal back (weiter = false), the process group stops; when it goes on,
// the hook takes the terminal again (weiter = true; kind_laeuft: a child
// owns the screen and repaints it), and a running child is continued and
// gets SIGWINCH, so that it repaints.  A program being ended when it goes
// on (a hang-up woke it) does not take the terminal again.  The hook must be
// async-signal-safe.
using ANHALTEHAKEN = void (*)(bool weiter, bool kind_laeuft);
void SIGNALE_ANHALTEN_EINRICHTEN(ANHALTEHAKEN haken);
// A child being waited for has stopped (waitpid with WUNTRACED): someone
// sent it a stop request alone.  The program stops with it, as the whole
// suite would on the suspend key, and continues it when it goes on itself.
// A program being ended, or one started with job control off, does not
// stop: it continues the child at once.  Nothing happens when the child
// was already continued meanwhile (the suspend key stopped the whole group,
// and the group goes on).
void MIT_DEM_KIND_ANHALTEN(int pid);
