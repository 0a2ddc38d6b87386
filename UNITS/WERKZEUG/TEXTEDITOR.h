// The editing keys of the suite's text editors: the recipe's preparation
// text and the manual page editor.  Both edit a block of fixed-length lines
// in a window, one character cell per column; each keeps its own keys for
// help, paging, saving and leaving and hands every other key to
// EDITIERTASTE.
#pragma once

// The shape of one editor's text.  The cursor reaches columns 1 to BREITE
// and lines 1 to ZEILENZAHL; typing stops before column BREITE (a bell
// there).  Every line holds one column more than is shown, column
// BREITE + 1: it is never typed into and is what deletion pulls into
// column BREITE.
struct TEXTFORM {
  int BREITE;              // last cursor column
  int ZEILENZAHL;          // last cursor line
  int ENDE_BIS;            // End looks for the last non-blank in columns 1 .. ENDE_BIS
  bool RUECK_ZIEHT_NACH;   // Backspace: column BREITE takes column BREITE + 1 (else a blank)
  char* (*ZEILE)(int Y);   // line Y of the text, column 1 first
  void (*ZEIGE)(int X, int Y, char ZEICHEN);  // puts a character on screen and into the text
};

// Applies one key to the text, the cursor (X, Y) and the typing mode INS
// (set: overwrite, cleared: insert).  taste is the key read, scan the
// second code when taste is 0 (an extended key).  Handled: Enter, Ctrl+G,
// Backspace, characters 32 to 255, and Del, the arrows, Home, End and Ins;
// every change of a character goes through FORM.ZEIGE.  Returns false for
// any other key, which is left to the caller.
//
// Pasted text (the editor reads its keys with TEXTTASTE_LESEN: 0, then
// TASTE::EINGEFUEGT) goes in as lines: the first at the cursor, inserted
// or, in overwrite mode, over the characters there; every further line a
// new line below, pushing the lines under it down (inserted, the rest of
// the cursor's line follows the last pasted line).  A paste may fill a line
// up to column BREITE.  If it would push text past column BREITE or past
// the last line it is refused whole with a notice (HINWEIS), nothing
// changed.  The cursor then stands behind the pasted text; one beep if
// characters without a code page 437 code were left out.
bool EDITIERTASTE(const TEXTFORM& FORM, unsigned char taste, unsigned char scan, int& X, int& Y,
                  bool& INS);
