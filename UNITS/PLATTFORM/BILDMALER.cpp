// The renderer of the real terminal (see TERMINAL.h): the difference between
// the picture last sent and the next one, as ECMA-48 and UTF-8.
#include <string>

#include "TERMINAL.h"

namespace {

// DOS colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};


void zahl(std::string& aus, int n) { aus += std::to_string(n); }

bool gleich(const ZELLE& a, const ZELLE& b) { return a.ZE == b.ZE && a.ATTRIBUT == b.ATTRIBUT; }

}  // namespace

BILDMALER::BILDMALER(bool farben16) : farben16_(farben16) {
  for (int c = 0; c < 256; ++c) {
    char32_t u = GLYPHE(static_cast<unsigned char>(c));
    // Whatever the table says, no control character reaches the terminal.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) u = U' ';
    UTF8_ANHAENGEN(glyphen_[c], u);
  }
}

void BILDMALER::alles_neu() {
  alt_gueltig_ = false;
  zustand_unbekannt();
}

void BILDMALER::zustand_unbekannt() {
  attr_ = -1;
  term_x_ = term_y_ = -1;
  sichtbar_ = -1;
}

void BILDMALER::bekannt(const BILD& bild, bool /*cursor_sichtbar*/) {
  alt_ = bild;
  alt_gueltig_ = true;
  zustand_unbekannt();
}

std::string BILDMALER::sgr_voll(unsigned char a) const {
  int fg = a & 0x0F, bg = (a >> 4) & 0x07;
  std::string s = "\x1b[0";
  if (farben16_) {
    s += ';';
    zahl(s, fg < 8 ? 30 + ANSI[fg] : 90 + ANSI[fg - 8]);
  } else {
    if (fg >= 8) s += ";1";
    s += ';';
    zahl(s, 30 + ANSI[fg & 7]);
  }
  s += ';';
  zahl(s, 40 + ANSI[bg]);
  if (a & 0x80) s += ";5";
  s += 'm';
  return s;
}

void BILDMALER::sgr(std::string& aus, unsigned char a) {
  if (attr_ < 0) {
    aus += sgr_voll(a);
    attr_ = a;
    return;
  }
  unsigned char alt = static_cast<unsigned char>(attr_);
  int fg = a & 0x0F, bg = (a >> 4) & 0x07, alt_fg = alt & 0x0F, alt_bg = (alt >> 4) & 0x07;
  std::string teile;
  auto teil = [&](int n) {
    if (!teile.empty()) teile += ';';
    zahl(teile, n);
  };
  if (farben16_) {
    if (fg != alt_fg) teil(fg < 8 ? 30 + ANSI[fg] : 90 + ANSI[fg - 8]);
  } else {
    if ((fg & 8) != (alt_fg & 8)) teil(fg & 8 ? 1 : 22);
    if ((fg & 7) != (alt_fg & 7)) teil(30 + ANSI[fg & 7]);
  }
  if (bg != alt_bg) teil(40 + ANSI[bg]);
  if ((a & 0x80) != (alt & 0x80)) teil(a & 0x80 ? 5 : 25);
  if (!teile.empty()) {
    aus += "\x1b[";
    aus += teile;
    aus += 'm';
  }
  attr_ = a;
}

// Move the terminal's cursor to (x, y), 1-based, the cheapest way known.
void BILDMALER::gehe(std::string& aus, int x, int y) {
  if (term_y_ == y && term_x_ == x) return;
  if (term_y_ == y && term_x_ >= 1 && term_x_ <= SPALTEN && term_x_ < x) {
    // Forward on the same row: CUF.
    int n = x - term_x_;
    aus += "\x1b[";
    if (n > 1) zahl(aus, n);
    aus += 'C';
  } else if (x == 1 && term_y_ >= 1 && y == term_y_ + 1) {
    aus += "\r\n";  // also ends a pending wrap after column 80
  } else if (x == 1 && term_y_ == y && term_x_ >= 1) {
    aus += '\r';
  } else {
    aus += "\x1b[";
    if (y != 1 || x != 1) {
      zahl(aus, y);
      if (x != 1) {
        aus += ';';
        zahl(aus, x);
      }
    }
    aus += 'H';
  }
  term_x_ = x;
  term_y_ = y;
}

std::string BILDMALER::malen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) {
  std::string aus;
  for (int y = 0; y < ZEILEN; ++y) {
    for (int x = 0; x < SPALTEN; ++x) {
      const ZELLE& z = bild.Z[y][x];
      if (alt_gueltig_ && gleich(alt_.Z[y][x], z)) continue;
      // A short gap of unchanged cells in the current attribute is cheaper
      // to write again than to skip with a cursor movement.
      if (term_y_ == y + 1 && term_x_ >= 1 && term_x_ <= SPALTEN && term_x_ < x + 1 &&
          x + 1 - term_x_ <= 3) {
        std::size_t kosten = 0;
        bool geht = true;
        for (int g = term_x_ - 1; g < x && geht; ++g) {
          if (bild.Z[y][g].ATTRIBUT != attr_) geht = false;
          kosten += glyphen_[bild.Z[y][g].ZE].size();
        }
        int n = x + 1 - term_x_;
        std::size_t cuf = n > 1 ? 3 + std::to_string(n).size() : 3;
        if (geht && kosten <= cuf) {
          for (int g = term_x_ - 1; g < x; ++g) aus += glyphen_[bild.Z[y][g].ZE];
          term_x_ = x + 1;
        }
      }
      gehe(aus, x + 1, y + 1);
      if (attr_ != z.ATTRIBUT) sgr(aus, z.ATTRIBUT);
      aus += glyphen_[z.ZE];
      alt_.Z[y][x] = z;
      // After the last column the terminal waits to wrap: column 81 stands
      // for that state (only CR or CUP leave it predictably).
      term_x_ = x + 2;
    }
  }
  alt_gueltig_ = true;
  if (cursor_sichtbar && cursor_x >= 1 && cursor_x <= SPALTEN && cursor_y >= 1 && cursor_y <= ZEILEN)
    gehe(aus, cursor_x, cursor_y);
  int s = cursor_sichtbar ? 1 : 0;
  if (sichtbar_ != s) {
    aus += cursor_sichtbar ? "\x1b[?25h" : "\x1b[?25l";
    sichtbar_ = s;
  }
  return aus;
}
