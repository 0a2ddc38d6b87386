// The renderer of the real terminal: what it sends for a (previous, next)
// picture pair.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PLATTFORM.h"
#include "TERMINAL.h"

namespace {

constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

BILD leer(unsigned char attr = 0x07) {
  BILD b;
  for (auto& z : b.Z)
    for (auto& c : z) c = {' ', attr};
  return b;
}

// A small terminal that understands exactly what the renderer may send
// and fails on anything else: UTF-8 text, CR, LF, CSI H/C/J/m, CSI ?25h/l.
struct MODELL {
  struct Z {
    char32_t u = U' ';
    int fg = 7, bg = 0;
    bool fett = false, blink = false;
  };
  Z z[25][80];
  int x = 1, y = 1;
  bool wrap = false;  // the cursor waits after column 80
  bool sichtbar = true;
  int fg = 7, bg = 0;
  bool fett = false, blink = false;
  std::string fehler;

  void anwenden(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && fehler.empty()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1B) {
        if (i + 1 >= s.size() || s[i + 1] != '[') {
          fehler = "ESC without CSI at " + std::to_string(i);
          return;
        }
        std::size_t j = i + 2;
        bool privat = j < s.size() && s[j] == '?';
        if (privat) ++j;
        std::vector<int> p;
        int n = -1;
        while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
          if (s[j] == ';') {
            p.push_back(n);
            n = -1;
          } else {
            n = (n < 0 ? 0 : n * 10) + (s[j] - '0');
          }
          ++j;
        }
        p.push_back(n);
        if (j >= s.size()) {
          fehler = "cut CSI";
          return;
        }
        char f = s[j];
        i = j + 1;
        if (privat) {
          if (p.size() == 1 && p[0] == 25 && (f == 'h' || f == 'l'))
            sichtbar = f == 'h';
          else
            fehler = "unknown private mode";
          continue;
        }
        auto arg = [&](std::size_t k, int def) { return k < p.size() && p[k] >= 0 ? p[k] : def; };
        switch (f) {
          case 'H':
            y = arg(0, 1);
            x = arg(1, 1);
            wrap = false;
            break;
          case 'C':
            if (wrap) fehler = "CUF in pending wrap";
            x += arg(0, 1);
            break;
          case 'J':
            for (auto& r : z)
              for (auto& c : r) c = Z{};
            break;
          case 'm':
            for (std::size_t k = 0; k < p.size(); ++k) {
              int a = p[k] < 0 ? 0 : p[k];
              if (a == 0) {
                fg = 7; bg = 0; fett = false; blink = false;
              } else if (a == 1) fett = true;
              else if (a == 22) fett = false;
              else if (a == 5) blink = true;
              else if (a == 25) blink = false;
              else if (a >= 30 && a <= 37) fg = a - 30;
              else if (a >= 90 && a <= 97) fg = a - 90 + 8;
              else if (a >= 40 && a <= 47) bg = a - 40;
              else fehler = "unknown SGR " + std::to_string(a);
            }
            break;
          default:
            fehler = std::string("unknown CSI final ") + f;
        }
        if (x < 1 || x > 80 || y < 1 || y > 25) fehler = "cursor outside";
        continue;
      }
      if (c == '\r') {
        x = 1;
        wrap = false;
        ++i;
        continue;
      }
      if (c == '\n') {
        if (y >= 25) fehler = "LF would scroll";
        ++y;
        ++i;
        continue;
      }
      if (c < 0x20 || c == 0x7F) {
        fehler = "control byte " + std::to_string(c);
        return;
      }
      // One UTF-8 character.
      char32_t u;
      int len;
      if (c < 0x80) { u = c; len = 1; }
      else if ((c & 0xE0) == 0xC0) { u = c & 0x1F; len = 2; }
      else if ((c & 0xF0) == 0xE0) { u = c & 0x0F; len = 3; }
      else { u = c & 0x07; len = 4; }
      for (int k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      if ((u >= 0x80 && u < 0xA0)) fehler = "C1 control";
      i += static_cast<std::size_t>(len);
      if (wrap) {
        fehler = "text in pending wrap would wrap";
        return;
      }
      z[y - 1][x - 1] = Z{u, fg, bg, fett, blink};
      if (x < 80) ++x;
      else wrap = true;
    }
  }
};

// The cell the terminal should show for a buffer cell.
void erwartet(const ZELLE& c, bool farben16, MODELL::Z& e) {
  char32_t u = GLYPHE(c.ZE);
  e.u = u;
  int f = c.ATTRIBUT & 15;
  if (farben16) {
    e.fg = f < 8 ? ANSI[f] : 8 + ANSI[f - 8];
    e.fett = false;
  } else {
    e.fg = ANSI[f & 7];
    e.fett = f >= 8;
  }
  e.bg = ANSI[(c.ATTRIBUT >> 4) & 7];
  e.blink = (c.ATTRIBUT & 0x80) != 0;
}

void vergleichen(const MODELL& m, const BILD& b, bool farben16, const std::string& wo) {
  ASSERT_EQ(m.fehler, "") << wo;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      MODELL::Z e;
      erwartet(b.Z[y][x], farben16, e);
      const auto& z = m.z[y][x];
      ASSERT_TRUE(z.u == e.u && z.fg == e.fg && z.bg == e.bg && z.fett == e.fett &&
                  z.blink == e.blink)
          << wo << " at " << x + 1 << "," << y + 1 << ": got U+" << std::hex << (int)z.u
          << " fg " << std::dec << z.fg << " bg " << z.bg << ", want U+" << std::hex << (int)e.u
          << " fg " << std::dec << e.fg << " bg " << e.bg;
    }
}

std::size_t zaehle(const std::string& s, const std::string& teil) {
  std::size_t n = 0;
  for (std::size_t p = s.find(teil); p != std::string::npos; p = s.find(teil, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(Renderer, ErstesBildSendetAlles) {
  BILDMALER m;
  std::string s = m.malen(leer(), 1, 1, false);
  EXPECT_EQ(s.rfind("\x1b[H", 0), 0u) << "starts with home";
  EXPECT_EQ(zaehle(s, " "), 2000u);
  EXPECT_EQ(zaehle(s, "\x1b[0;37;40m"), 1u) << "one SGR for one attribute";
  EXPECT_NE(s.find("\x1b[?25l"), std::string::npos);
  MODELL t;
  t.anwenden(s);
  vergleichen(t, leer(), true, "blank");
}

TEST(Renderer, NurGeaenderteZellen) {
  BILDMALER m;
  BILD b = leer(0x10);
  m.malen(b, 1, 1, false);
  EXPECT_EQ(m.malen(b, 1, 1, false), "") << "nothing changed, nothing sent";

  b.Z[4][9] = {'X', 0x10};
  EXPECT_EQ(m.malen(b, 1, 1, false), "\x1b[5;10HX");

  // Two cells with one unchanged cell between: the gap is written again
  // (one byte) instead of a cursor movement.
  b.Z[4][9] = {'A', 0x10};
  b.Z[4][11] = {'B', 0x10};
  EXPECT_EQ(m.malen(b, 1, 1, false), "\x1b[5;10HA B");

  // Farther apart on the same row: CUF.
  b.Z[4][9] = {'C', 0x10};
  b.Z[4][20] = {'D', 0x10};
  EXPECT_EQ(m.malen(b, 1, 1, false), "\x1b[5;10HC\x1b[10CD");

  // A new attribute only where it changes.
  b.Z[6][0] = {'E', 0x1E};
  b.Z[6][1] = {'F', 0x1E};
  b.Z[6][2] = {'G', 0x10};
  EXPECT_EQ(m.malen(b, 1, 1, false), "\x1b[7H\x1b[93mEF\x1b[30mG");
}

TEST(Renderer, CursorNurBeiAenderung) {
  BILDMALER m;
  BILD b = leer();
  std::string s = m.malen(b, 5, 3, true);
  EXPECT_EQ(zaehle(s, "\x1b[?25h"), 1u);
  EXPECT_EQ(s.substr(s.size() - 12), "\x1b[3;5H\x1b[?25h");
  EXPECT_EQ(m.malen(b, 5, 3, true), "");
  EXPECT_EQ(m.malen(b, 6, 3, true), "\x1b[C");
  EXPECT_EQ(m.malen(b, 6, 3, false), "\x1b[?25l");
  EXPECT_EQ(m.malen(b, 70, 20, false), "") << "a hidden cursor is not moved";
  EXPECT_EQ(m.malen(b, 70, 20, true), "\x1b[20;70H\x1b[?25h");
  // After writing a cell the cursor goes back where it belongs.
  b.Z[0][0] = {'x', 7};
  EXPECT_EQ(m.malen(b, 70, 20, true), "\x1b[Hx\x1b[20;70H");
}

TEST(Renderer, Farbzuordnung) {
  BILDMALER m16(true), m8(false);
  // DOS 1 blue = ANSI 4, DOS 4 red = ANSI 1, 3 cyan = ANSI 6, 6 brown = ANSI 3.
  EXPECT_EQ(m16.sgr_voll(0x01), "\x1b[0;34;40m");
  EXPECT_EQ(m16.sgr_voll(0x04), "\x1b[0;31;40m");
  EXPECT_EQ(m16.sgr_voll(0x03), "\x1b[0;36;40m");
  EXPECT_EQ(m16.sgr_voll(0x06), "\x1b[0;33;40m");
  EXPECT_EQ(m16.sgr_voll(0x10), "\x1b[0;30;44m") << "black on blue";
  EXPECT_EQ(m16.sgr_voll(0x01), "\x1b[0;34;40m") << "blue on black";
  EXPECT_EQ(m16.sgr_voll(0x4E), "\x1b[0;93;41m") << "yellow on red";
  EXPECT_EQ(m16.sgr_voll(0x0F), "\x1b[0;97;40m");
  EXPECT_EQ(m16.sgr_voll(0x08), "\x1b[0;90;40m");
  EXPECT_EQ(m16.sgr_voll(0x9C), "\x1b[0;91;44;5m") << "blink";
  EXPECT_EQ(m8.sgr_voll(0x4E), "\x1b[0;1;33;41m") << "bright as bold";
  EXPECT_EQ(m8.sgr_voll(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(m8.sgr_voll(0x63), "\x1b[0;36;43m");
}

TEST(Renderer, Glyphentabelle) {
  BILDMALER m;
  EXPECT_EQ(m.glyphe(0x01), "\xe2\x98\xba");  // ☺
  EXPECT_EQ(m.glyphe(0x1B), "\xe2\x86\x90");  // ←
  EXPECT_EQ(m.glyphe(0x18), "\xe2\x86\x91");  // ↑
  EXPECT_EQ(m.glyphe(0x07), "\xe2\x80\xa2");  // •
  EXPECT_EQ(m.glyphe(0x0D), "\xe2\x99\xaa");  // ♪
  EXPECT_EQ(m.glyphe(0x7F), "\xe2\x8c\x82");  // ⌂
  EXPECT_EQ(m.glyphe(0x00), " ");
  EXPECT_EQ(m.glyphe(0xFF), " ");
  EXPECT_EQ(m.glyphe(0xC9), "\xe2\x95\x94");  // ╔
  EXPECT_EQ(m.glyphe(0xCD), "\xe2\x95\x90");  // ═
  EXPECT_EQ(m.glyphe(0xB0), "\xe2\x96\x91");  // ░
  EXPECT_EQ(m.glyphe(0x84), "\xc3\xa4");      // ä
  EXPECT_EQ(m.glyphe(0xE1), "\xc3\x9f");      // ß
  EXPECT_EQ(m.glyphe('A'), "A");
}

TEST(Renderer, KeinSteuerzeichenAusDenDaten) {
  // Every byte value in every cell: the output holds no control byte of
  // data (ESC only as the start of our own CSI sequences).
  BILDMALER m;
  BILD b = leer();
  for (int i = 0; i < 2000; ++i) b.Z[i / 80][i % 80] = {static_cast<unsigned char>(i & 0xFF), 0x07};
  std::string s = m.malen(b, 1, 1, false);
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      ASSERT_LT(i + 1, s.size());
      EXPECT_EQ(s[i + 1], '[') << "raw ESC at " << i;
    } else if (c < 0x20) {
      EXPECT_TRUE(c == '\r' || c == '\n') << "control byte " << int(c) << " at " << i;
    } else {
      EXPECT_NE(c, 0x7F);
    }
  }
  MODELL t;
  t.anwenden(s);
  vergleichen(t, b, true, "all bytes");
}

TEST(Renderer, AllesNeuUndBekannt) {
  BILDMALER m;
  BILD b = leer();
  b.Z[0][0] = {'Q', 0x1F};
  m.malen(b, 1, 1, false);
  m.alles_neu();
  std::string s = m.malen(b, 1, 1, false);
  EXPECT_GE(s.size(), 2000u) << "full repaint";

  // A child starts from the picture its parent handed over: only its own
  // changes go out.
  BILDMALER kind;
  kind.bekannt(b, false);
  BILD c = b;
  c.Z[10][10] = {'K', 0x1F};
  std::string k = kind.malen(c, 1, 1, false);
  EXPECT_LT(k.size(), 40u);
  EXPECT_NE(k.find("\x1b[11;11H"), std::string::npos);
  EXPECT_NE(k.find("\x1b[0;97;44m"), std::string::npos) << "attribute unknown: sent in full";
}

TEST(Renderer, ZufaelligeFolgenErgebenDasBild) {
  for (bool farben16 : {true, false}) {
    std::mt19937 zufall(farben16 ? 42 : 4711);
    BILDMALER m(farben16);
    MODELL t;
    BILD b = leer();
    for (int runde = 0; runde < 200; ++runde) {
      int n = runde % 10 == 0 ? 2000 : static_cast<int>(zufall() % 60);
      for (int k = 0; k < n; ++k) {
        int x = static_cast<int>(zufall() % 80), y = static_cast<int>(zufall() % 25);
        // Runs of the same attribute, as the programs write them.
        unsigned char a = static_cast<unsigned char>(zufall() % 4 == 0 ? zufall() % 256 : 0x17);
        int lauf = static_cast<int>(zufall() % 8) + 1;
        for (int l = 0; l < lauf && x + l < 80; ++l)
          b.Z[y][x + l] = {static_cast<unsigned char>(zufall() % 256), a};
      }
      if (runde == 77) {
        m.alles_neu();
      }
      int cx = static_cast<int>(zufall() % 80) + 1, cy = static_cast<int>(zufall() % 25) + 1;
      bool sichtbar = zufall() % 2 == 0;
      t.anwenden(m.malen(b, cx, cy, sichtbar));
      vergleichen(t, b, farben16, "round " + std::to_string(runde));
      EXPECT_EQ(t.sichtbar, sichtbar);
      if (sichtbar) {
        EXPECT_EQ(t.x, cx);
        EXPECT_EQ(t.y, cy);
        EXPECT_FALSE(t.wrap);
      }
    }
  }
}
