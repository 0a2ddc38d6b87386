// The screen: our own 80 x 25 buffer of (character, attribute) cells and the
// console operations on it.  A backend (KONSOLE.h) is told to show the
// buffer whenever the program is about to wait.
#pragma once

#include <string_view>

constexpr int SPALTEN = 80;
constexpr int ZEILEN = 25;
constexpr int BILDGROESSE = SPALTEN * ZEILEN * 2;  // 4000 bytes

struct ZELLE {
  unsigned char ZE;        // character, code page 437
  unsigned char ATTRIBUT;  // fg + 16*bg (+128 blink)
};

// The whole visible screen: row 1 first, character then attribute per cell.
struct BILD {
  ZELLE Z[ZEILEN][SPALTEN];
};
static_assert(sizeof(BILD) == BILDGROESSE);

// Console operations.  Coordinates are 1-based and relative to the current
// output window unless said otherwise.
void AUSGABEFENSTER(int x1, int y1, int x2, int y2);  // absolute; ignored if empty/outside
void GEHEZU(int x, int y);                              // ignored outside the window
int SPALTE();                                           // cursor column in the window
int ZEILE();                                            // cursor row in the window
void SCHREIBE(std::string_view text);                   // controls 7, 8, 10, 13 act
void SCHREIBE(char zeichen);
// Data as it stands: every byte, controls included, is shown as its glyph.
void SCHREIBE_ROH(std::string_view text);
void SCHREIBE_BREIT(std::string_view text, int breite); // right-aligned, blank-filled
void SCHREIBE_ZAHL(long wert, int breite = 0);
void SCHREIBEZEILE(std::string_view text = {});         // text + CR LF
void LOESCHE_FENSTER();
void LOESCHE_ZEILENREST();
void TEXTFARBE(int farbe);        // 0..15, 16 and more also set blink
void HINTERGRUNDFARBE(int farbe); // 0..7
void NORMALFARBE();               // attribute in force at program start
unsigned char ATTRIBUT();
void SETZE_ATTRIBUT(unsigned char a);
void BILD_LESEN(BILD& bild);
void BILD_SCHREIBEN(const BILD& bild);
void WIEDERHOLE_ZEICHEN(char zeichen, int anzahl);  // cursor does not move
void CURSORFORM(int start, int ende);               // 0x20 in start hides
bool CURSOR_SICHTBAR();
void RANDFARBE(int farbe);                          // no terminal equivalent
void WARTE(int millisekunden);
void PIEPS();                                       // bell
// Absolute cursor position on the screen (1-based).
int CURSOR_X_ABSOLUT();
int CURSOR_Y_ABSOLUT();
// Output window, absolute.
void AKTUELLES_FENSTER(int& x1, int& y1, int& x2, int& y2);
// Read access to the buffer, for tests and for the renderer.
const BILD& BILDSCHIRM();

// Show the picture now, even with keys waiting: before an operation that
// may block (a printer write, a save); long output calls it by itself every
// 50 ms.  Sends nothing when the picture has not changed.
void BILD_ZEIGEN_VOR_BLOCKIEREN();
// The program works again after waiting (for a key, a child): the 50 ms of
// long output count from here.
void ARBEIT_BEGINNT();
