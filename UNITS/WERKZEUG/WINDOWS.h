// Stacked text windows with save-under, double frame, centred title and
// shadow.  One implementation for every program of the suite.
#pragma once

#include <string>
#include <string_view>

#include "PLATTFORM.h"

constexpr int MAX = 164;  // stack levels

struct BILDTYPE {
  BILD RAM;               // screen taken when the next level was opened
  unsigned char X1, Y1, X2, Y2;
  unsigned char TEXTFARBE, HINTERGRUND;
  unsigned char POSX, POSY;
  unsigned char GERAHMT;
};

extern int NR;                    // current level, 1 = base
extern unsigned char SCHATTENZAHL;
extern unsigned char CURSORTOP, CURSORBOT;

void INSTALL();
void CURSOROFF();
void CURSORON();
void ZEIGE(int x, int y, int z, char ch);
void FENSTERAUF(int xo, int yo, int xu, int yu, int umrahmt, std::string_view titel, int farbe_t,
                int farbe_h);
void FENSTERZU();
// Coordinates that leave no room inside the window (a fault of the calling
// code, not of the user): "ERROR in Fensterkoordinaten" is written, the
// level stays open without a frame (so that FENSTERZU still pairs with it)
// and the program's handler is told; the program frame ends the program
// there with exit code 1.  nullptr: no handler.
void FENSTERFEHLER_BEHANDELN(void (*behandlung)());
void ALLEFENSTERZU();
// Level record k (1..NR), for tests.
const BILDTYPE* FENSTEREBENE(int k);
