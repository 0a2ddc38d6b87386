// The screen hand-over between a parent program and the child it starts.
//
// The parent writes one record into an inheritable memory file and names
// its descriptor in KOSTILO_BILD_FD: its screen buffer (the child draws over
// it), the keys it had read ahead and the bytes of a key not yet complete,
// and what the terminal really shows (the child's renderer diffs against
// that).  At its end the child writes its return record into the same file:
// what the terminal shows now and the keys it read but did not use, so that
// the parent sends only the difference and no typed key is lost.
#pragma once

#include <string>
#include <string_view>

#include "BILDSCHIRM.h"
#include "KONSOLE.h"

struct BILDUEBERGABE {
  // What the record says about the terminal's contents.
  enum ART : unsigned char {
    WIE_BILD = 0,   // the terminal shows `bild` (the parent flushed it)
    GEZEIGT = 1,    // the terminal shows `gezeigt`
    UNBEKANNT = 2,  // the terminal's contents are unknown: paint everything
    RUECKGABE = 3,  // a child's return record: the terminal shows `bild`
  };
  BILD bild{};
  unsigned char cursor_x = 1, cursor_y = 1, sichtbar = 1;
  std::string tasten;  // DOS key codes read ahead
  std::string roh;     // terminal bytes of a key not yet complete
  unsigned char art = WIE_BILD;
  BILD gezeigt{};
  // The terminal's cursor (0: unknown; column 81: waiting to wrap) and its
  // visibility (0 hidden, 1 shown, 2 unknown).
  unsigned char gezeigt_x = 0, gezeigt_y = 0, gezeigt_sichtbar = 2;
};

// Record layout: 4000 bytes of screen, cursor column, row, visible (1) or
// hidden (0); one byte n and n DOS key codes; then, optionally, one byte m
// and m raw terminal bytes, the kind byte (ART) and for GEZEIGT a second
// 4000-byte image with the terminal's cursor column, row and visibility.
constexpr int UEBERGABEGROESSE = BILDGROESSE + 3;  // without the keys
std::string UEBERGABE_BYTES(const BILDUEBERGABE& u);
// False if the bytes are too short to hold an image.
bool UEBERGABE_LESEN(std::string_view bytes, BILDUEBERGABE& u);

// How a child program ended, from its wait status (waitpid): GESCHEITERT
// when a signal ended it or it exited with status 2 (the run-time error
// report); every other exit is a normal end: 0, 1, and 128 + n after an
// orderly end on signal n.  For a failed child the parent shows the last
// line of its standard error, if it wrote one; it never looks for words in
// it.
enum class KINDENDE { NORMAL, GESCHEITERT };
KINDENDE KINDENDE_AUS(int status);

// The environment variable naming the inherited descriptor.
constexpr const char* BILD_FD_VARIABLE = "KOSTILO_BILD_FD";

// Child side, at the start: reads the record named by KOSTILO_BILD_FD and
// removes the variable (a grandchild gets its own).  als_kind: the variable
// was there (also when it names no usable descriptor).  The descriptor is
// kept (close-on-exec) for the return record.  False if no image came.
bool KIND_UEBERGABE_LESEN(BILDUEBERGABE& u, bool& als_kind);
// Child side, at the end: the return record (from the console backend) into
// the inherited file.  Does nothing for a top-level program.
void KIND_RUECKGABE_SCHREIBEN();

// The console backend for a program: the real terminal, taking over the
// parent's picture when one was handed in.  nullptr: no terminal.
std::unique_ptr<KONSOLE_BACKEND> KONSOLE_ERZEUGEN(const BILDUEBERGABE* uebergabe, bool als_kind);
