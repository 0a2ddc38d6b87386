// The console backend: what shows the screen buffer and supplies keys (the
// real terminal, or a stand-in of the tests).
#pragma once

#include <memory>

#include "BILDSCHIRM.h"
#include "TASTATUR.h"

// What a console backend must provide.  The screen buffer itself lives in
// the platform layer; the backend only shows it and supplies keys.
struct BILDUEBERGABE;  // KIND.h

class KONSOLE_BACKEND {
public:
  virtual ~KONSOLE_BACKEND() = default;
  // Show the buffer (called before every wait).  cursor_x/y are absolute.
  virtual void zeigen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) = 0;
  // One DOS key code (0 and scan code arrive as two calls).  Blocks.  A
  // paste is announced in its place among the keys as 0 followed by
  // TASTE::EINGEFUEGT; its text is then einfuegung_nehmen().
  virtual unsigned char taste() = 0;
  // A key or a paste is there.
  virtual bool taste_bereit() = 0;
  // The next input is a paste (not yet announced by taste()).
  virtual bool einfuegung_vorn() { return false; }
  // The paste announced by taste() or, without that, the one einfuegung_vorn()
  // reports: taken out.
  virtual EINFUEGUNG einfuegung_nehmen() { return {}; }
  virtual void warten(int millisekunden) = 0;
  virtual void pieps() = 0;
  // Around a child program.  Before: the backend adds to the hand-over what
  // the child takes over besides the buffer (keys read ahead, the bytes of
  // an unfinished key, what the terminal really shows).  After: the child's
  // return record, nullptr if none came back (the terminal's contents are
  // unknown then).
  virtual void kind_vorher(BILDUEBERGABE& uebergabe) { (void)uebergabe; }
  virtual void kind_nachher(const BILDUEBERGABE* rueckgabe) { (void)rueckgabe; }
  // At the end of a child program: what the terminal shows and the keys not
  // used.  False if the backend does not know.
  virtual bool rueckgabe(BILDUEBERGABE& r) {
    (void)r;
    return false;
  }
  // Show the picture now if it changed (before an operation that may block,
  // or during long output).
  virtual void zwischendurch_zeigen(const BILD& bild, int cursor_x, int cursor_y,
                                    bool cursor_sichtbar) {
    zeigen(bild, cursor_x, cursor_y, cursor_sichtbar);
  }
  // Restore the terminal for good (exit, fatal error).  Must be idempotent.
  virtual void wiederherstellen() {}
};

// Install a backend (the platform layer owns it).  Resets the screen buffer
// to blanks in light grey on black unless a start image is handed over.
void KONSOLE_SETZEN(std::unique_ptr<KONSOLE_BACKEND> backend);
// The backend in use.  There is none before a program's start has set one
// (PROGRAMM_START); asking for it then is a fault of the program, which
// ends with a report.
KONSOLE_BACKEND& KONSOLE();
// Whether a backend is set (the restore at the end asks first).
bool KONSOLE_DA();
