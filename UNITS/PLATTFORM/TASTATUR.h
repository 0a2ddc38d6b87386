// The keyboard: DOS key codes read from the console backend, and pasted
// text, which arrives as one event and never as keys.
#pragma once

#include <string>
#include <vector>

// DOS key codes: characters as code page 437 bytes; a key without a
// character is 0 followed by its scan code on the next read.
namespace TASTE {
constexpr unsigned char ENTER = 13, ESC = 27, RUECK = 8, CTRL_G = 7;
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                        F8 = 66, F9 = 67, F10 = 68, POS1 = 71, HOCH = 72, BILDHOCH = 73,
                        LINKS = 75, RECHTS = 77, ENDE = 79, RUNTER = 80, BILDRUNTER = 81,
                        EINFG = 82, ENTF = 83;
// Not a key: the scan code with which TEXTTASTE_LESEN announces pasted
// text (0, then EINGEFUEGT); the text is EINFUEGUNG_NEHMEN().
constexpr unsigned char EINGEFUEGT = 0xFF;
}  // namespace TASTE

// Pasted text as the programs take it: its lines in code page 437 (a line
// end is CR LF, CR or LF; a tab is a blank), never control characters.
struct EINFUEGUNG {
  std::vector<std::string> zeilen;  // at least one line, which may be empty
  // Something of the paste is not in the lines: a character without a code
  // page 437 code, a control character, broken UTF-8, or the bytes past the
  // most a paste keeps.
  bool ausgelassen = false;
};
// Pasted bytes as the terminal sent them (UTF-8; an 8-bit terminal: ISO-8859-1,
// or ISO-8859-15 with latin9) in lines.
EINFUEGUNG EINFUEGUNG_ZERLEGEN(const std::string& bytes, bool acht_bit = false, bool latin9 = false);

// Every key read ignores pasted text with one beep (a paste is no key for
// a menu, a list or a "press a key"), except TEXTTASTE_LESEN.
unsigned char TASTE_LESEN();  // blocks; flushes the screen first
bool TASTE_BEREIT();          // never consumes a key (drops a paste first in line)
// One whole key taken: an extended key with its scan code.  Returns the
// first code (0 for an extended key).
unsigned char TASTE_NEHMEN();
// Waits until a key is there and leaves it for the next read.
void AUF_TASTE_WARTEN();
// The key read of a place that takes text (a field, an editor): as
// TASTE_LESEN, but a paste comes as 0 followed by TASTE::EINGEFUEGT, in its
// place among the keys; its text is then EINFUEGUNG_NEHMEN().
unsigned char TEXTTASTE_LESEN();
// The paste just announced by TEXTTASTE_LESEN (empty when none was).
EINFUEGUNG EINFUEGUNG_NEHMEN();
// The paste just announced, where nothing takes it (the cursor on no
// field): ignored with one beep, as every other key read ignores a paste.
// A paste announced and neither taken nor ignored is ignored so at the
// next key read.
void EINFUEGUNG_IGNORIEREN();
