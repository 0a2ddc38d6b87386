// A part of the headless screen as text, for tests that pin a whole screen
// byte for byte: one line per row, its glyphs (UTF-8), a bar, and its
// colour attributes as runs ("1f*12 01*40": attribute in hex, cells).
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "testhilfe.h"

inline std::string BILDAUSZUG(int x1, int y1, int x2, int y2) {
  std::string s;
  for (int y = y1; y <= y2; ++y) {
    s += ZEILE_TEXT(y, x1, x2) + "|";
    for (int x = x1; x <= x2;) {
      const unsigned char a = ATTR(x, y);
      int n = 0;
      while (x <= x2 && ATTR(x, y) == a) ++x, ++n;
      char lauf[16];
      std::snprintf(lauf, sizeof lauf, " %02x*%d", a, n);
      s += lauf;
    }
    s += "\n";
  }
  return s;
}

// A screen pinned in tests/bilder (BILDAUSZUG's form); "" when it is missing.
inline std::string REFERENZBILD(const std::string& name) {
  std::ifstream in(std::string(BILDREFERENZEN) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
