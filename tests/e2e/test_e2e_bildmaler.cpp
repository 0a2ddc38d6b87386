// The renderer's output read by libvterm, a real terminal emulator: with
// every optional sequence (cursor moves, erasures with background-colour
// erase, REP) the emulator shows the picture cell for cell.  This holds the
// renderer's own reference model (test_renderer.cpp) to what a terminal does.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "PLATTFORM.h"
#include "TERMINAL.h"

namespace {

// Swaps bits 0 and 2 of a colour number, since the attribute byte has blue as 1 and red as 4 while
// the terminal has red as 1 and blue as 4: 1 becomes 4, 6 becomes 3, and 2, 5 and 7 stay.
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Owns the terminal. The screen pointer belongs to vt and goes with it in vterm_free, so a copy
// would free the same terminal twice. vt is set by its member initialiser, before the constructor
// body uses it.
struct EMULATOR {
  VTerm* vt = vterm_new(25, 80);
  VTermScreen* schirm = nullptr;
  EMULATOR() {
    vterm_set_utf8(vt, 1);
    schirm = vterm_obtain_screen(vt);
    vterm_screen_reset(schirm, 1);
  }
  ~EMULATOR() { vterm_free(vt); }
  EMULATOR(const EMULATOR&) = delete;
  EMULATOR& operator=(const EMULATOR&) = delete;
  void schreiben(const std::string& s) { vterm_input_write(vt, s.data(), s.size()); }
};

// A colour that is not a palette index gives -1, which matches no expected value, as those lie
// between 0 and 15.
int ansi_index(const VTermColor& c) {
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
  return c.indexed.idx;
}

// The ASSERTs leave this function at the first wrong cell, so one call reports at most one.
void vergleichen(const EMULATOR& e, const BILD& b, const std::string& wo) {
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      VTermScreenCell c{};
      ASSERT_TRUE(vterm_screen_get_cell(e.schirm, VTermPos{y, x}, &c));
      const ZELLE& z = b.Z[y][x];
      char32_t u = GLYPHE(z.ZE);
      // Control codes are expected as blanks.
      if (u < 0x20 || (u >= 0x7F && u < 0xA0)) u = U' ';
      // libvterm gives 0 for a cell that holds no character, so an erased cell and a written space
      // count as equal.
      char32_t hat = c.chars[0] ? c.chars[0] : U' ';
      int f = z.ATTRIBUT & 15;
      // Attribute 0x1E has foreground 14, giving 8 + ANSI[6] = 11, and background 1, giving 4.
      int fg = f < 8 ? ANSI[f] : 8 + ANSI[f - 8];
      int bg = ANSI[(z.ATTRIBUT >> 4) & 7];
      bool blank = u == U' ';
      // A blank shows neither foreground nor blinking, so the renderer may leave them different
      // there. The background must match even then, which is what tests erasing in colour.
      ASSERT_TRUE(hat == u && (blank || ansi_index(c.fg) == fg) && ansi_index(c.bg) == bg &&
                  (blank || (c.attrs.blink != 0) == ((z.ATTRIBUT & 0x80) != 0)))
          << wo << " at " << x + 1 << "," << y + 1 << ": got U+" << std::hex << (int)hat
          << " fg " << std::dec << ansi_index(c.fg) << " bg " << ansi_index(c.bg) << ", want U+"
          << std::hex << (int)u << " fg " << std::dec << fg << " bg " << bg;
    }
}

}  // namespace

TEST(BildmalerVterm, ZufaelligeFolgenMitAllenFolgen) {
  MALFAEHIGKEITEN f;
  f.bce = f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = true;
  // The fixed seed makes a failing round repeatable.
  std::mt19937 zufall(1234);
  // Renderer and emulator live through all rounds, so each output must be right on top of the
  // screen the earlier ones left.
  BILDMALER m(f);
  EMULATOR e;
  BILD b;
  for (auto& r : b.Z)
    for (auto& c : r) c = {' ', 0x07};
  for (int runde = 0; runde < 300; ++runde) {
    // Every tenth round changes much of the picture with 2000 runs. The others make 0 to 59, so a
    // round may move only the cursor.
    int n = runde % 10 == 0 ? 2000 : static_cast<int>(zufall() % 60);
    for (int k = 0; k < n; ++k) {
      int x = static_cast<int>(zufall() % 80), y = static_cast<int>(zufall() % 25);
      unsigned char a = static_cast<unsigned char>(zufall() % 4 == 0 ? zufall() % 256 : 0x17);
      // 0 gives a run of blanks and 1 a run of one character, both up to 80 cells long, which suit
      // erasures and REP; 2 and 3 give up to 8 mixed characters.
      int art = static_cast<int>(zufall() % 4);
      unsigned char zeichen = static_cast<unsigned char>(art == 0 ? ' ' : zufall() % 256);
      int lauf = static_cast<int>(zufall() % (art <= 1 ? 80 : 8)) + 1;
      // A run is cut at the right edge: from x = 75 a run of 10 fills only 75 to 79.
      for (int l = 0; l < lauf && x + l < 80; ++l)
        b.Z[y][x + l] = {art <= 1 ? zeichen : static_cast<unsigned char>(zufall() % 256), a};
    }
    if (runde == 77) m.alles_neu();
    int cx = static_cast<int>(zufall() % 80) + 1, cy = static_cast<int>(zufall() % 25) + 1;
    e.schreiben(m.malen(b, cx, cy, true));
    std::string wo = "round " + std::to_string(runde);
    vergleichen(e, b, wo);
    VTermPos p;
    // libvterm counts from 0, malen from 1.
    vterm_state_get_cursorpos(vterm_obtain_state(e.vt), &p);
    ASSERT_EQ(p.col + 1, cx) << wo;
    ASSERT_EQ(p.row + 1, cy) << wo;
  }
}

// REP repeats the character just written, in the same cells the model fills.
TEST(BildmalerVterm, RepWieImModell) {
  EMULATOR e;
  // One A plus six repeats fill columns 5 to 11 and leave the cursor on 12.
  e.schreiben("\x1b[3;5H\x1b[0;33;44mA\x1b[6b");
  for (int x = 5; x <= 11; ++x) {
    VTermScreenCell c{};
    vterm_screen_get_cell(e.schirm, VTermPos{2, x - 1}, &c);
    EXPECT_EQ(c.chars[0], U'A') << x;
    EXPECT_EQ(ansi_index(c.bg), 4) << x;
  }
  VTermScreenCell c{};
  vterm_screen_get_cell(e.schirm, VTermPos{2, 11}, &c);
  EXPECT_EQ(c.chars[0], 0u) << "seven cells, not eight";
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(e.vt), &p);
  EXPECT_EQ(p.col + 1, 12);
}

// The same in the ASCII mode on an 8-bit terminal: the line-drawing set
// switched on and off between the cells, also around gaps and REP.
TEST(BildmalerVterm, AchtBitMitLinienzeichen) {
  MALFAEHIGKEITEN f;
  f.bce = f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = true;
  f.zeichensatz = ZEICHENSATZ::ASCII;
  // Pairs of a line-drawing name and the byte to send for it, here the same character twice.
  f.acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  f.smacs = "\x1b(0";
  f.rmacs = "\x1b(B";
  // What libvterm shows for the DEC line-drawing characters the renderer uses.
  auto dec = [](char c) -> char32_t {
    switch (c) {
      case 'j': return U'┘'; case 'k': return U'┐'; case 'l': return U'┌'; case 'm': return U'└';
      case 'n': return U'┼'; case 'q': return U'─'; case 't': return U'├'; case 'u': return U'┤';
      case 'v': return U'┴'; case 'w': return U'┬'; case 'x': return U'│'; case 'a': return U'▒';
      case '`': return U'◆'; case 'f': return U'°'; case 'g': return U'±'; case 'y': return U'≤';
      case 'z': return U'≥'; case '{': return U'π'; case '}': return U'£'; case '~': return U'·';
      case '0': return U'█';
      // 0 never equals what the screen shows, because empty cells are read as blanks, so an
      // unlisted character fails the test.
      default: return 0;
    }
  };
  std::mt19937 zufall(99);
  BILDMALER m(f);
  EMULATOR e;
  // Undoes the constructor's UTF-8 setting before the first output, so each byte is read as one
  // character.
  vterm_set_utf8(e.vt, 0);
  BILD b;
  for (auto& r : b.Z)
    for (auto& c : r) c = {' ', 0x07};
  const unsigned char linien[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xB3, 0xC4, 0xB1, 0xDB, 0xC5};
  for (int runde = 0; runde < 150; ++runde) {
    int n = runde % 10 == 0 ? 2000 : static_cast<int>(zufall() % 60);
    for (int k = 0; k < n; ++k) {
      int x = static_cast<int>(zufall() % 80), y = static_cast<int>(zufall() % 25);
      unsigned char a = static_cast<unsigned char>(zufall() % 3 == 0 ? 0x1E : 0x17);
      int lauf = static_cast<int>(zufall() % 12) + 1;
      bool linie = zufall() % 2 == 0;
      // The plain characters run from 0x20 to 0x7E.
      unsigned char z = linie ? linien[zufall() % sizeof linien]
                              : static_cast<unsigned char>(0x20 + zufall() % 0x5F);
      for (int l = 0; l < lauf && x + l < 80; ++l) b.Z[y][x + l] = {z, a};
    }
    e.schreiben(m.malen(b, 1, 1, false));
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) {
        VTermScreenCell c{};
        vterm_screen_get_cell(e.schirm, VTermPos{y, x}, &c);
        unsigned char cp = b.Z[y][x].ZE;
        std::string g = m.glyphe(cp);
        // The expectation uses the renderer's own choice of byte and set, so the test shows
        // whether the terminal was in the right set when that byte arrived. Colours are not
        // compared here.
        char32_t soll = m.acs(cp) ? dec(g[0]) : static_cast<unsigned char>(g[0]);
        char32_t hat = c.chars[0] ? c.chars[0] : U' ';
        ASSERT_EQ(static_cast<uint32_t>(hat), static_cast<uint32_t>(soll))
            << "round " << runde << " at " << x + 1 << "," << y + 1 << " code " << int(cp);
      }
  }
}
