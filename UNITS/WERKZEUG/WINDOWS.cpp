// Stacked text windows with save-under.
//
// Every level keeps a full copy of the screen as it was when the next level
// was opened; closing a window simply writes that copy back.  Level 1 is the
// whole screen with no window open.
#include "WINDOWS.h"

#include <memory>
#include <new>

#include "PLATTFORM.h"

int NR = 1;
unsigned char SCHATTENZAHL = 1;
unsigned char CURSORTOP = 6, CURSORBOT = 7;

namespace {

// SCR[1] .. SCR[NR] are allocated, the others are empty.  SCR[0] is unused
// so that the level numbers can be used as they are.
std::unique_ptr<BILDTYPE> SCR[MAX + 1];

// Bytes asked for before another level is taken: one level record and a
// little room for the allocator.
constexpr std::size_t EBENENBEDARF = 4013;

bool IM_BEREICH(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && x1 <= 79 && y1 >= 1 && y1 <= 24 && x2 >= 2 && x2 <= 80 && y2 >= 2 &&
         y2 <= 25;
}

// The program's handler of a coordinates fault (FENSTERFEHLER_BEHANDELN).
void (*FENSTERFEHLER)() = nullptr;

void KOORDINATENFEHLER() {
  SCHREIBEZEILE("ERROR in Fensterkoordinaten");
  if (FENSTERFEHLER) FENSTERFEHLER();
}

// Notice when no further level can be had.  The key that ends the wait is
// left for the caller.
void KEIN_SPEICHER() {
  unsigned char alt = ATTRIBUT();
  SETZE_ATTRIBUT(static_cast<unsigned char>(alt | 0x80));
  LOESCHE_FENSTER();
  PIEPS();
  SCHREIBEZEILE("Nicht genügend Heap"_cp);
  SCHREIBEZEILE("oder Maximum erreicht.Taste drücken."_cp);
  SETZE_ATTRIBUT(alt);
  AUF_TASTE_WARTEN();
}

// One shadow cell: the character the covered screen has there, in the
// shadow attribute.
void SCHATTENZELLE(const BILD& unten, int x, int y) {
  ZEIGE(x, y, 1, static_cast<char>(unten.Z[y - 1][x - 1].ZE));
}

void UMRAHMEN(int X1, int Y1, int X2, int Y2, std::string_view TITEL) {
  AUSGABEFENSTER(1, 1, 80, 25);
  if (!IM_BEREICH(X1, Y1, X2, Y2)) return;
  if (!(Y2 - Y1 > 2 && X2 - X1 > 2)) return KOORDINATENFEHLER();

  // Frame.
  ZEIGE(X1, Y1, 1, '\xC9');               // ╔
  ZEIGE(X1 + 1, Y1, X2 - X1 - 1, '\xCD');  // ═
  ZEIGE(X2, Y1, 1, '\xBB');               // ╗
  for (int y = Y1 + 1; y <= Y2 - 1; ++y) {
    ZEIGE(X1, y, 1, '\xBA');  // ║
    ZEIGE(X2, y, 1, '\xBA');
  }
  ZEIGE(X1, Y2, 1, '\xC8');               // ╚
  ZEIGE(X1 + 1, Y2, X2 - X1 - 1, '\xCD');  // ═
  ZEIGE(X2, Y2, 1, '\xBC');               // ╝

  // Shadow: two columns to the right, one row below, clipped at the screen
  // edge, showing what the window covers.
  const BILD& unten = SCR[NR - 1]->RAM;
  unsigned char alt = ATTRIBUT();
  SETZE_ATTRIBUT(SCHATTENZAHL);
  for (int y = Y1 + 1; y <= Y2 + 1 && y <= 25; ++y) {
    if (X2 < 80) SCHATTENZELLE(unten, X2 + 1, y);
    if (X2 < 79) SCHATTENZELLE(unten, X2 + 2, y);
  }
  if (Y2 < 25)
    for (int x = X1 + 1; x <= X2 + 1 && x < 80; ++x) {
      SCHATTENZELLE(unten, x, Y2 + 1);
      SCHATTENZELLE(unten, x + 1, Y2 + 1);
    }
  SETZE_ATTRIBUT(alt);

  // Title, centred on the top frame line and cut to fit.
  AUSGABEFENSTER(X1, Y1, X2, Y2);
  std::string titel(TITEL);
  int platz = X2 - X1 - 3;
  if (static_cast<int>(titel.size()) > platz) titel.resize(platz);
  if (!titel.empty()) {
    GEHEZU((X2 - X1) / 2 + 1 - static_cast<int>(titel.size()) / 2, 1);
    SCHREIBE(titel);
  }

  AUSGABEFENSTER(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
}

void NICHT_UMRAHMT(int X1, int Y1, int X2, int Y2) {
  if (!IM_BEREICH(X1, Y1, X2, Y2)) return;
  if (!(Y2 > Y1 && X2 > X1)) return KOORDINATENFEHLER();
  AUSGABEFENSTER(X1, Y1, X2, Y2);
}

// Stack not yet set up (a window requested before the program start ran
// INSTALL): set it up now from the current screen.
void BEREITSTELLEN() {
  if (!SCR[1]) INSTALL();
}

}  // namespace

void INSTALL() {
  CURSORTOP = 6;
  CURSORBOT = 7;
  SCHATTENZAHL = 1;
  for (auto& ebene : SCR) ebene.reset();
  NR = 1;
  SCR[1] = std::make_unique<BILDTYPE>();
  BILDTYPE& b = *SCR[1];
  b.X1 = 1;
  b.Y1 = 1;
  b.X2 = 80;
  b.Y2 = 25;
  b.TEXTFARBE = 1;
  b.HINTERGRUND = 0;
  b.GERAHMT = 0;
  b.POSX = static_cast<unsigned char>(SPALTE());
  b.POSY = static_cast<unsigned char>(ZEILE());
  BILD_LESEN(b.RAM);
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(INSTALL, SCHICHT::WERKZEUG);
}  // namespace

void FENSTERFEHLER_BEHANDELN(void (*behandlung)()) { FENSTERFEHLER = behandlung; }

void CURSOROFF() { CURSORFORM(0x20, 0); }

void CURSORON() { CURSORFORM(CURSORTOP, CURSORBOT); }

void ZEIGE(int x, int y, int z, char ch) {
  GEHEZU(x, y);
  if (z > 0) WIEDERHOLE_ZEICHEN(ch, z);
}

void FENSTERAUF(int xo, int yo, int xu, int yu, int umrahmt, std::string_view titel, int farbe_t,
                int farbe_h) {
  BEREITSTELLEN();
  if (NR >= MAX) return;
  std::unique_ptr<BILDTYPE> neu;
  if (SPEICHER_FREI(EBENENBEDARF)) neu.reset(new (std::nothrow) BILDTYPE());
  if (!neu) {
    KEIN_SPEICHER();
    return;
  }

  BILDTYPE& unten = *SCR[NR];
  unten.POSX = static_cast<unsigned char>(SPALTE());
  unten.POSY = static_cast<unsigned char>(ZEILE());
  BILD_LESEN(unten.RAM);

  ++NR;
  SCR[NR] = std::move(neu);
  TEXTFARBE(farbe_t);
  HINTERGRUNDFARBE(farbe_h);
  BILDTYPE& b = *SCR[NR];
  b.X1 = static_cast<unsigned char>(xo);
  b.Y1 = static_cast<unsigned char>(yo);
  b.X2 = static_cast<unsigned char>(xu);
  b.Y2 = static_cast<unsigned char>(yu);
  b.TEXTFARBE = static_cast<unsigned char>(farbe_t);
  b.HINTERGRUND = static_cast<unsigned char>(farbe_h);
  b.GERAHMT = umrahmt != 0 ? 1 : 0;

  if (umrahmt != 0)
    UMRAHMEN(xo, yo, xu, yu, titel);
  else
    NICHT_UMRAHMT(xo, yo, xu, yu);
}

void FENSTERZU() {
  if (NR <= 1) {
    INSTALL();
    return;
  }
  SCR[NR].reset();
  --NR;
  const BILDTYPE& b = *SCR[NR];
  BILD_SCHREIBEN(b.RAM);
  if (b.GERAHMT == 1)
    AUSGABEFENSTER(b.X1 + 1, b.Y1 + 1, b.X2 - 1, b.Y2 - 1);
  else
    AUSGABEFENSTER(b.X1, b.Y1, b.X2, b.Y2);
  TEXTFARBE(b.TEXTFARBE);
  HINTERGRUNDFARBE(b.HINTERGRUND);
  GEHEZU(b.POSX, b.POSY);
}

void ALLEFENSTERZU() {
  while (NR > 1) FENSTERZU();
}

const BILDTYPE* FENSTEREBENE(int k) {
  if (k < 1 || k > NR) return nullptr;
  return SCR[k].get();
}
