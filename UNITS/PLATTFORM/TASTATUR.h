// The keyboard: DOS key codes read from the console backend.
#pragma once

// DOS key codes: characters as code page 437 bytes; a key without a
// character is 0 followed by its scan code on the next read.
namespace TASTE {
constexpr unsigned char ENTER = 13, ESC = 27, RUECK = 8, CTRL_G = 7;
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                        F8 = 66, F9 = 67, F10 = 68, POS1 = 71, HOCH = 72, BILDHOCH = 73,
                        LINKS = 75, RECHTS = 77, ENDE = 79, RUNTER = 80, BILDRUNTER = 81,
                        EINFG = 82, ENTF = 83;
}
unsigned char TASTE_LESEN();  // blocks; flushes the screen first
bool TASTE_BEREIT();          // never consumes
// One whole key taken: an extended key with its scan code.  Returns the
// first code (0 for an extended key).
unsigned char TASTE_NEHMEN();
// Waits until a key is there and leaves it for the next read.
void AUF_TASTE_WARTEN();
