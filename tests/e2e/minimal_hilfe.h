// The minimal encoding of a screen change, as the byte budgets and the
// screen-output benchmark measure it: the renderer's own encoding of the
// picture before and after, with everything about the terminal known
// (cursor, colour) and, for M1, every optional sequence the renderer may
// use (ECH, EL, ED with background-colour erase, REP after ASCII, HPA/VPA).
#pragma once

#include <cstddef>

#include "PLATTFORM.h"
#include "TERMINAL.h"
#include "vterm_harness.h"

// What the terminal shows at one moment.
struct STAND {
  BILD bild{};
  int x = 1, y = 1;
  bool sichtbar = true;
  unsigned char attribut = 0x07;
};

inline STAND STAND_LESEN(const PTY_SITZUNG& s) {
  STAND st;
  for (int y = 1; y <= ZEILEN; ++y)
    for (int x = 1; x <= SPALTEN; ++x) {
      PTY_ZELLE z = s.zelle(x, y);
      int code = CP437_CODE(z.zeichen);
      if (code < 0) code = ' ';
      int fg = z.fg < 0 ? 7 : z.fg, bg = z.bg < 0 ? 0 : z.bg & 7;
      st.bild.Z[y - 1][x - 1] = {static_cast<unsigned char>(code),
                                 static_cast<unsigned char>(fg | bg << 4 | (z.blinken ? 0x80 : 0))};
    }
  st.x = s.cursor_x();
  st.y = s.cursor_y();
  st.sichtbar = s.cursor_sichtbar();
  st.attribut = s.pen_attribut();
  return st;
}

// Bytes of vorher -> nachher (vorher == nullptr: from an unknown screen,
// everything); m1: with the optional sequences (else M0: moves, colours and
// glyphs only).
inline std::size_t MINIMAL_BYTES(const STAND* vorher, const STAND& nachher, bool m1) {
  MALFAEHIGKEITEN f;
  f.bce = f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = m1;
  BILDMALER m(f);
  if (vorher) {
    m.bekannt(vorher->bild, vorher->x, vorher->y, vorher->sichtbar ? 1 : 0);
    m.attribut_bekannt(vorher->attribut);
  }
  return m.malen(nachher.bild, nachher.x, nachher.y, nachher.sichtbar).size();
}
