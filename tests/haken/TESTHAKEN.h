// The test seams of the platform layer: the headless console, and what the
// hooks of the platform (PRUEFSTELLEN.h) do in the tests: force a value,
// make a call fail or end the process, record what a program would do.
// They live in the test library; no program links it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PLATTFORM.h"
#include "PRUEFSTELLEN.h"

// ----------------------------------------------------- headless console ----

class KOPFLOS : public KONSOLE_BACKEND {
public:
  std::deque<unsigned char> tasten;      // script of DOS key codes
  // The pastes of the script, as a terminal sends their bytes; each has its
  // announcement (0, TASTE::EINGEFUEGT) in its place among the keys.
  std::deque<std::string> einfuegungen;
  std::vector<int> wartezeiten;          // recorded delays
  int pieptoene = 0;
  int anzeigen = 0;                      // how often the screen was shown
  // Called when the script runs dry; the default ends the program with
  // exit code 99 so that a test never hangs.
  std::function<void()> leer;

  void zeigen(const BILD&, int, int, bool) override { ++anzeigen; }
  unsigned char taste() override;
  bool taste_bereit() override { return !tasten.empty(); }
  bool einfuegung_vorn() override;
  EINFUEGUNG einfuegung_nehmen() override;
  void warten(int ms) override { wartezeiten.push_back(ms); }
  void pieps() override { ++pieptoene; }

  // Script helpers: plain text (UTF-8 in, CP437 out) and extended keys.
  KOPFLOS& text(std::string_view utf8);
  KOPFLOS& taste(unsigned char code);
  KOPFLOS& erweitert(unsigned char scan);  // 0, scan
  // A paste of these bytes (UTF-8, line ends and all) after the keys so far.
  KOPFLOS& einfuegen(std::string_view bytes);

private:
  bool scan_folgt_ = false;    // the last code was the 0 of an extended key
  bool angekuendigt_ = false;  // a paste's announcement was read
};

// Install a fresh headless console and return it.
KOPFLOS& KOPFLOS_STARTEN();

// --------------------------------------------------- program start, end ----

// PARAMETER_SETZEN (PRUEFSTELLEN.h) sets the command line.

// With ENDE_WIRFT(true) PROGRAMM_ENDE throws PROGRAMMENDE instead of ending
// the process (and the run-time error report leaves the console alone).
struct PROGRAMMENDE {
  int code;
};
void ENDE_WIRFT(bool ja);

// Record launches instead of running them.  The hook receives the program
// name (lower case, without ".EXE") and the command line; nullptr ends it.
void STARTE_PROGRAMM_ABFANGEN(std::function<void(const std::string&, const std::string&)> haken);
// The folder programs are started from ("" = that of /proc/self/exe).
void PROGRAMMVERZEICHNIS_SETZEN(const std::string& host_dir);

// ------------------------------------------------------- disk and clock ----

// Free space as FREIER_PLATZ reports it; -2 (or less) means "not forced".
void FREIER_PLATZ_ERZWINGEN(int64_t wert);
int64_t FREIER_PLATZ_ERZWUNGEN();  // the value forced now
void HEUTE_ERZWINGEN(const DATUMSANGABE* d);  // nullptr = real date
void SPEICHER_KNAPP_ERZWINGEN(bool knapp);    // SPEICHER_FREI says no
// Make the next safe write fail after writing n bytes of the temporary file
// (a crash or a full disk: reported as LAUFWERK_VOLL); -1 switches it off.
void SICHER_SCHREIBEN_ABBRECHEN_NACH(long bytes);
// The n-th (from 1) write-related system call of a data file from now on
// (write, fsync, rename, ftruncate) fails with errno art, or, for
// art = -SIGKILL, the process is killed right there (a crash at that call).
// n = 0 switches it off.  SYSTEMAUFRUFE() counts the calls made since.
void SYSTEMAUFRUF_STOEREN(long n, int art);
// The n-th (from 1) write-related system call of a data file from now on
// first waits ms milliseconds, however often a signal interrupts the wait
// (a slow drive), then runs; n = 0 switches it off.
void SYSTEMAUFRUF_VERZOEGERN(long n, int ms);
// Every flock of a lock file from now on fails with errno art (a file
// system without locks); 0 switches it off.
void SPERREN_STOEREN(int art);
long SYSTEMAUFRUFE();
// Told of every file a write puts in place, as soon as it is there: art
// "rename" (a safe write's temporary file renamed over its target) or
// "anlegen" (a missing file created), with the target's host path.
// nullptr ends it.
void SYSTEMAUFRUF_BEOBACHTEN(std::function<void(std::string_view art, const std::string& pfad)> haken);
// An orderly end as if signal sig had arrived (0 = none): the next key
// read or wait runs the closing steps (BEENDEN.h).
void ENDE_ERZWINGEN(int sig);

// -------------------------------------------------------------- printer ----

// Collect the printer bytes in memory (nullptr = the real setting); a fault
// flag makes every write fail.
void DRUCKER_TESTPUFFER(std::string* puffer);
void DRUCKER_STOERUNG(bool gestoert);
// The fault after n more writes that succeed (a printer failing in the
// middle of a printout).
void DRUCKER_STOERUNG_NACH(int schreibvorgaenge);
// DRUCKSCHRIFT_SETZEN and DRUCKER_EINSTELLEN: PRUEFSTELLEN.h.
// All of the printer back to the start: an open printout dropped, no test
// buffer or fault, the user's setting, the standard font.
void DRUCKER_ZURUECKSETZEN();

// ------------------------------------------------------------ reset all ----

// Every seam of the platform layer switched off, the command line empty,
// ENDE_WIRFT(false), the printer closed and a fresh headless console
// installed (returned).  The modules above add their own state:
// ALLES_ZURUECKSETZEN (ZURUECKSETZEN.h).
KOPFLOS& PLATTFORM_ZURUECKSETZEN();
