// Hooks of the lower platform units.  Files, the printer, the console's
// waits and the child launch call them where something of a unit above
// them is due; the console and the program life (PROGRAMMLAUF.cpp) fill
// them once, when they are linked in.  An empty hook does nothing, so a
// tool without a console writes its files all the same.
#pragma once

#include <string>

struct PLATTFORMHAKEN {
  // Before an operation that may block (a save, a printer write): the
  // console shows the picture.
  void (*vor_blockieren)() = nullptr;
  // Whether an orderly end is due, and its closing steps run (BEENDEN.h):
  // before and after every wait, after a child program.
  bool (*ende_faellig)() = nullptr;
  void (*ende_pruefen)() = nullptr;
  // A child program ended with a run-time error report: the notice over
  // the screen until a key.
  void (*kind_fehler_zeigen)(const std::string& programm, const std::string& bericht) = nullptr;
  // The program ends now with the code (PROGRAMM_ENDE: the printer
  // closed, the hand-over to a parent written, the terminal restored).
  void (*programm_ende)(int code) = nullptr;
  // An external command (the print spooler's client) has been running for
  // `millisekunden`; called about every 50 ms while it runs, and once with
  // -1 when the wait is over.  True gives the wait up (Esc, or an end is
  // due): the command is ended.  The toolkit shows what is awaited.
  bool (*auf_dienst_warten)(int millisekunden) = nullptr;
};

PLATTFORMHAKEN& HAKEN();

// The hooks, each where it is called.
void VOR_BLOCKIEREN();
// The terminal is gone: the program ends at once through programm_ende
// (without it, with exit()).
[[noreturn]] void PROGRAMM_JETZT_BEENDEN(int code);
