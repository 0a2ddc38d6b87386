// The points where the platform layer can be steered from outside: hooks
// that are empty in every program, so that each unit takes its ordinary
// path.  Only the test library fills them (TESTHAKEN.h); what a hook does
// (fail a call, end the process, collect printer bytes) lives there, not
// here.  This header is not visible to the layers above the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LAUFWERK.h"

struct PRUEFSTELLEN {
  // Files (DATEI.cpp).  Before each write-related system call of a data
  // file (write, fsync, rename, ftruncate): 0 lets it run, anything else is
  // the errno it fails with.
  std::function<int()> systemaufruf;
  // Told of every file a write puts in place, as soon as it is there: art
  // "rename" (a safe write's temporary file renamed over its target) or
  // "anlegen" (a missing file created), with the target's host path.
  std::function<void(std::string_view art, const std::string& pfad)> abgelegt;
  // Before the safe write fills its temporary file: how many of the bytes
  // are written before the write counts as cut short (a crash or a full
  // disk); a negative answer lets it run whole.
  std::function<long(std::size_t laenge)> sicher_schreiben_bis;
  // Locks (SPERRE.cpp).  Before each flock of a lock file: 0 lets it run,
  // anything else is the errno it fails with.
  std::function<int()> sperren;
  // The free space FREIER_PLATZ reports instead of the drive's.
  std::function<int64_t()> freier_platz;

  // Program life (PROGRAMMLAUF.cpp).  Called first by PROGRAMM_ENDE; a hook
  // that returns (instead of throwing) lets the program end as usual.
  // While it is set the run-time error report leaves the console alone.
  std::function<void(int code)> programm_ende;
  std::function<DATUMSANGABE()> heute;
  // True: SPEICHER_FREI says no.
  std::function<bool()> speicher_knapp;
  // The signal an orderly end is due for, asked before the real one (0 =
  // none).
  std::function<int()> endesignal;

  // Child programs (KIND.cpp).  Takes a launch instead of running it
  // (program name in lower case, command line).
  std::function<void(const std::string&, const std::string&)> programmstart;
  // The folder programs are started from, instead of that of /proc/self/exe.
  std::function<std::string()> programmverzeichnis;

  // The printer (DRUCKER.cpp).  Stands in for the target: takes the bytes
  // of one write (text, then the printer's own control bytes), answers 0
  // or an error code; drucker_ende answers for the end of a printout.
  std::function<int(std::string_view text, std::string_view eigene)> drucker;
  std::function<int()> drucker_ende;
  // With a real target: true makes every write fail ("Der Drucker ist
  // gestört.").
  std::function<bool()> drucker_gestoert;
};

PRUEFSTELLEN& PRUEFSTELLE();

// Settings of the platform that only the tests choose.
// Choose a printer setting as KOSTILO_DRUCKER would (closes what is open);
// an empty setting goes back to the user's.
void DRUCKER_EINSTELLEN(std::string_view einstellung, std::string_view papier = "A4");
// Another font file for the PDF pages ("" = the standard path).
void DRUCKSCHRIFT_SETZEN(const std::string& host_pfad);
// The printer's result of the last write back to 0.
void DRUCKER_FEHLER_LOESCHEN();
// The orderly end back to its start: no closing step under way, no notes.
void BEENDEN_ZURUECKSETZEN();
// The command line PARAMETER() reports.
void PARAMETER_SETZEN(const std::vector<std::string>& worte);
