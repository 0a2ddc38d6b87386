// The renderer of the real terminal: what it sends for a (previous, next)
// picture pair.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "PLATTFORM.h"
#include "TERMINAL.h"

namespace {

// Feeds what BILDMALER sends for a picture into MODELL, a strict terminal of 25 rows and 80
// columns, and compares the model's cells with the picture; other tests pin the exact bytes. A
// BILDMALER sends only differences from what it sent before, so painter and model must see the
// same frames in the same order. The last tests cover 8-bit glyphs, text recoding, wrapping of the
// size notice and the choice of character set. This table turns a DOS colour into its ANSI number
// by swapping the red and blue bits: 1 becomes 4, 6 becomes 3.
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

BILD leer(unsigned char attr = 0x07) {
  BILD b;
  for (auto& z : b.Z)
    for (auto& c : z) c = {' ', attr};
  return b;
}

// A small terminal that understands exactly what the renderer may send
// and fails on anything else: UTF-8 text, CR, LF, BS, CSI H/A/B/C/D/G/d,
// the erasures CSI X/K/J (with background-colour erase), REP (CSI b) and
// CSI ?25h/l.  Where terminals differ (a move out of the pending wrap after
// column 80, REP not directly after a character or reaching the last
// column) it fails too.
struct MODELL {
  struct Z {
    char32_t u = U' ';
    int fg = 7, bg = 0;
    bool fett = false, blink = false, umkehr = false;
  };
  Z z[25][80];
  int x = 1, y = 1;
  bool wrap = false;  // the cursor waits after column 80
  bool sichtbar = true;
  int fg = 7, bg = 0;
  bool fett = false, blink = false, umkehr = false;
  // Empty while the output is acceptable; once it is set, anwenden reads no further unit.
  std::string fehler;
  bool hat_letztes = false;  // the last thing written was a character
  char32_t letztes = U' ';

  Z leer_zelle() const { return Z{U' ', fg, bg, false, false}; }
  void schreiben(char32_t u) {
    if (wrap) {
      fehler = "text in pending wrap would wrap";
      return;
    }
    z[y - 1][x - 1] = Z{u, fg, bg, fett, blink, umkehr};
    if (x < 80) ++x;
    else wrap = true;
  }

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
        bool nach_zeichen = hat_letztes;
        hat_letztes = false;
        if (privat) {
          if (p.size() == 1 && p[0] == 25 && (f == 'h' || f == 'l'))
            sichtbar = f == 'h';
          else
            fehler = "unknown private mode";
          continue;
        }
        auto arg = [&](std::size_t k, int def) { return k < p.size() && p[k] >= 0 ? p[k] : def; };
        auto nicht_im_wrap = [&](const char* was) {
          if (wrap) fehler = std::string(was) + " in pending wrap";
        };
        switch (f) {
          case 'H':
            y = arg(0, 1);
            x = arg(1, 1);
            wrap = false;
            break;
          case 'A': nicht_im_wrap("CUU"); y -= arg(0, 1); break;
          case 'B': nicht_im_wrap("CUD"); y += arg(0, 1); break;
          case 'C': nicht_im_wrap("CUF"); x += arg(0, 1); break;
          case 'D': nicht_im_wrap("CUB"); x -= arg(0, 1); break;
          case 'G': x = arg(0, 1); wrap = false; break;
          case 'd': nicht_im_wrap("VPA"); y = arg(0, 1); break;
          case 'X':
            nicht_im_wrap("ECH");
            for (int k = 0; k < arg(0, 1) && x - 1 + k < 80; ++k) z[y - 1][x - 1 + k] = leer_zelle();
            break;
          case 'K':
            nicht_im_wrap("EL");
            if (arg(0, 0) != 0) fehler = "EL with a parameter";
            for (int k = x - 1; k < 80; ++k) z[y - 1][k] = leer_zelle();
            break;
          case 'J':
            if (arg(0, 0) == 2) {
              for (auto& r : z)
                for (auto& c : r) c = leer_zelle();
            } else if (arg(0, 0) == 0) {
              nicht_im_wrap("ED");
              for (int k = x - 1; k < 80; ++k) z[y - 1][k] = leer_zelle();
              for (int r = y; r < 25; ++r)
                for (auto& c : z[r]) c = leer_zelle();
            } else {
              fehler = "ED with a parameter";
            }
            break;
          case 'b': {
            if (!nach_zeichen) {
              fehler = "REP not directly after a character";
              break;
            }
            if (letztes >= 0x80) {
              fehler = "REP after a non-ASCII character";
              break;
            }
            int n = arg(0, 1);
            if (x + n > 79) {
              fehler = "REP taking the cursor to the last column";
              break;
            }
            for (int k = 0; k < n; ++k) schreiben(letztes);
            break;
          }
          case 'm':
            for (std::size_t k = 0; k < p.size(); ++k) {
              int a = p[k] < 0 ? 0 : p[k];
              if (a == 0) {
                fg = 7; bg = 0; fett = false; blink = false; umkehr = false;
              } else if (a == 1) fett = true;
              else if (a == 7) umkehr = true;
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
      if (c == '\r' || c == '\n' || c == '\b') hat_letztes = false;
      if (c == '\r') {
        x = 1;
        wrap = false;
        ++i;
        continue;
      }
      if (c == '\n') {
        if (y >= 25) fehler = "LF would scroll";
        if (wrap) fehler = "LF in pending wrap";
        ++y;
        ++i;
        continue;
      }
      if (c == '\b') {
        if (wrap) fehler = "BS in pending wrap";
        if (x <= 1) fehler = "BS in column 1";
        --x;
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
      schreiben(u);
      letztes = u;
      hat_letztes = true;
    }
  }
};

// The cell the terminal should show for a buffer cell.
void erwartet(const ZELLE& c, bool farben16, MODELL::Z& e, bool farblos = false) {
  char32_t u = GLYPHE(c.ZE);
  e.u = u;
  if (farblos) {
    // Coloured text on black is reverse video, the rest plain.
    int f = c.ATTRIBUT & 7, h = (c.ATTRIBUT >> 4) & 7;
    e.umkehr = h == 0 && f != 0 && f != 7;
    e.blink = (c.ATTRIBUT & 0x80) != 0;
    return;
  }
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

void vergleichen(const MODELL& m, const BILD& b, bool farben16, const std::string& wo,
                 bool farblos = false) {
  ASSERT_EQ(m.fehler, "") << wo;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      MODELL::Z e;
      erwartet(b.Z[y][x], farben16, e, farblos);
      const auto& z = m.z[y][x];
      ASSERT_TRUE(z.u == e.u && z.fg == e.fg && z.bg == e.bg && z.fett == e.fett &&
                  z.blink == e.blink && z.umkehr == e.umkehr)
          << wo << " at " << x + 1 << "," << y + 1 << ": got U+" << std::hex << (int)z.u
          << " fg " << std::dec << z.fg << " bg " << z.bg << ", want U+" << std::hex << (int)e.u
          << " fg " << std::dec << e.fg << " bg " << e.bg << (e.umkehr ? " reverse" : "");
    }
}

std::size_t zaehle(const std::string& s, const std::string& teil) {
  std::size_t n = 0;
  // Steps on by one and not by the length of teil, so overlapping hits would count too.
  for (std::size_t p = s.find(teil); p != std::string::npos; p = s.find(teil, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(Renderer, ErstesBildSendetAlles) {
  BILDMALER m;
  std::string s = m.malen(leer(), 1, 1, false);
  EXPECT_EQ(s.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "starts by clearing";
  // Without background-colour erase the clear does not count as painting, so each of the 2000
  // cells goes out as a blank.
  EXPECT_EQ(zaehle(s, " "), 2000u);
  EXPECT_EQ(zaehle(s, "\x1b[0;37;40m"), 1u) << "one SGR for one attribute";
  EXPECT_NE(s.find("\x1b[?25l"), std::string::npos);
  MODELL t;
  t.anwenden(s);
  vergleichen(t, leer(), true, "blank");

  // With background-colour erase the clear paints the commonest blank and
  // only the rest is sent.
  MALFAEHIGKEITEN f;
  f.bce = f.ed = true;
  BILDMALER mb(f);
  BILD b = leer(0x17);
  // Row 4, column 4, hence the CUP 4;4. The background stays blue, so a lone 93 (DOS 14, yellow)
  // is enough to get from 0x17 to 0x1E.
  b.Z[3][3] = {'A', 0x1E};
  s = mb.malen(b, 1, 1, false);
  EXPECT_EQ(s, "\x1b[0;37;44m\x1b[H\x1b[2J\x1b[4;4H\x1b[93mA\x1b[?25l");
  MODELL tb;
  tb.anwenden(s);
  vergleichen(tb, b, true, "bce");
}

namespace {

enum ART { SCHLICHT, ALLE, OHNE_BCE };

// farben16 keeps its default in each variant. OHNE_BCE still offers ECH, EL and ED, so its case
// shows that the renderer leaves them alone when they would not paint the background.
MALFAEHIGKEITEN faehigkeiten(ART art) {
  MALFAEHIGKEITEN f;
  if (art == SCHLICHT) return f;
  f.bce = art == ALLE;
  f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = true;
  return f;
}

// One screen change on a blank blue screen (attribute 0x10, the cursor shown
// at `von` before): the cells written, and the exact bytes expected.  The
// cursor is then shown where the change ends, so no last move is needed.
struct AENDERUNG {
  const char* name;
  ART art;
  int von_x, von_y;
  int x, y;
  std::string text;     // written from (x, y), all in `attribut`
  unsigned char attribut;
  int nach_x, nach_y;   // cursor afterwards
  std::string erwartet;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the bytes of the struct. It has to stay in the namespace of AENDERUNG.
void PrintTo(const AENDERUNG& a, std::ostream* os) { *os << a.name; }

class RendererAenderung : public ::testing::TestWithParam<AENDERUNG> {};

// Two frames on one painter: the first brings painter and model to a known screen, the second
// holds the change, and only the bytes of the second are compared. The model then checks that
// those bytes really give the picture and the cursor, so a wrong table entry is noticed as well.
TEST_P(RendererAenderung, Bytes) {
  const AENDERUNG& a = GetParam();
  BILDMALER m(faehigkeiten(a.art));
  MODELL t;
  BILD b = leer(0x10);
  // Row 12 holds text, so erasing it is a real change.
  for (int x = 0; x < 80; ++x) b.Z[11][x] = {'=', 0x10};
  t.anwenden(m.malen(b, a.von_x, a.von_y, true));
  // Nothing is clipped here, so x - 1 plus the text length must not exceed 80; 20 characters from
  // column 61 just fit.
  for (std::size_t i = 0; i < a.text.size(); ++i)
    b.Z[a.y - 1][a.x - 1 + static_cast<int>(i)] = {static_cast<unsigned char>(a.text[i]), a.attribut};
  std::string s = m.malen(b, a.nach_x, a.nach_y, true);
  EXPECT_EQ(s, a.erwartet);
  t.anwenden(s);
  vergleichen(t, b, true, a.name);
  EXPECT_EQ(t.x, a.nach_x);
  EXPECT_EQ(t.y, a.nach_y);
}

const std::string BLANK79(79, ' ');

INSTANTIATE_TEST_SUITE_P(
    Tabelle, RendererAenderung,
    ::testing::Values(
        // Cursor moves: the shortest that is certain.
        AENDERUNG{"Blank_davor_neu_statt_CUF", SCHLICHT, 10, 5, 11, 5, "X", 0x10, 12, 5, " X"},
        AENDERUNG{"Tippen_im_Feld", ALLE, 10, 5, 10, 5, "a", 0x10, 11, 5, "a"},
        AENDERUNG{"Ruecktaste_im_Feld", ALLE, 11, 12, 10, 12, " ", 0x10, 10, 12, "\b \b"},
        AENDERUNG{"Zwei_zurueck_mit_BS", SCHLICHT, 12, 5, 10, 5, "X", 0x10, 11, 5, "\b\bX"},
        AENDERUNG{"Weit_zurueck_mit_CUB", SCHLICHT, 40, 5, 30, 5, "X", 0x10, 31, 5, "\x1b[10DX"},
        AENDERUNG{"Zeilenanfang_mit_CR", SCHLICHT, 40, 5, 1, 5, "X", 0x10, 2, 5, "\rX"},
        AENDERUNG{"Naechste_Zeile_mit_LF", SCHLICHT, 40, 5, 40, 6, "X", 0x10, 41, 6, "\nX"},
        AENDERUNG{"Zeile_darunter_links_mit_LF_CR", SCHLICHT, 40, 5, 1, 6, "X", 0x10, 2, 6, "\n\rX"},
        AENDERUNG{"Hoch_mit_CUU", SCHLICHT, 40, 9, 40, 5, "X", 0x10, 41, 5, "\x1b[4AX"},
        AENDERUNG{"Weit_weg_mit_CUP", SCHLICHT, 70, 20, 10, 5, "X", 0x10, 11, 5, "\x1b[5;10HX"},
        AENDERUNG{"Spalte_mit_HPA", ALLE, 70, 5, 5, 5, "X", 0x10, 6, 5, "\x1b[5GX"},
        AENDERUNG{"Zeile_mit_VPA", ALLE, 5, 20, 5, 3, "X", 0x10, 6, 3, "\x1b[3dX"},
        AENDERUNG{"Kurze_Luecke_neu_geschrieben", SCHLICHT, 10, 5, 10, 5, "A B", 0x10, 13, 5,
                  "A B"},
        AENDERUNG{"Farbe_nur_wo_sie_wechselt", SCHLICHT, 1, 7, 1, 7, "EF", 0x1E, 3, 7,
                  "\x1b[93mEF"},
        // Erase and repeat: only with background-colour erase for the erasures.
        AENDERUNG{"Zeile_loeschen_mit_EL", ALLE, 1, 12, 1, 12, std::string(80, ' '), 0x10, 1, 12,
                  "\x1b[K"},
        AENDERUNG{"Zeile_loeschen_ohne_bce", OHNE_BCE, 1, 12, 1, 12, std::string(80, ' '), 0x10,
                  1, 12, " \x1b[77b  \r"},
        AENDERUNG{"Zeile_loeschen_schlicht", SCHLICHT, 1, 12, 1, 12, std::string(80, ' '), 0x10, 1,
                  12, std::string(80, ' ') + "\r"},
        AENDERUNG{"Teil_loeschen_mit_ECH", ALLE, 1, 12, 1, 12, std::string(30, ' '), 0x10, 1, 12,
                  "\x1b[30X"},
        AENDERUNG{"Wiederholen_mit_REP", ALLE, 1, 3, 1, 3, std::string(20, '-'), 0x10, 21, 3,
                  "-\x1b[19b"},
        AENDERUNG{"REP_nie_bis_zur_letzten_Spalte", ALLE, 61, 3, 61, 3, std::string(20, '-'),
                  0x10, 1, 4, "-\x1b[17b--\r\n"},
        // Multi-byte characters are never repeated with REP (tmux, GNU screen
        // and several xterm look-alikes show them once): written out.
        AENDERUNG{"Kein_REP_nach_Doppellinie", ALLE, 1, 3, 1, 3, std::string(20, '\xCD'), 0x10,
                  21, 3, [] {
                    std::string s;
                    for (int i = 0; i < 20; ++i) s += "\xe2\x95\x90";
                    return s;
                  }()},
        AENDERUNG{"Kein_REP_nach_Umlaut", ALLE, 1, 3, 1, 3, std::string(8, '\x84'), 0x10, 9, 3,
                  [] {
                    std::string s;
                    for (int i = 0; i < 8; ++i) s += "\xc3\xa4";
                    return s;
                  }()}),
    [](const ::testing::TestParamInfo<AENDERUNG>& i) { return std::string(i.param.name); });

}  // namespace

TEST(Renderer, CursorNurBeiAenderung) {
  BILDMALER m;
  BILD b = leer();
  std::string s = m.malen(b, 5, 3, true);
  EXPECT_EQ(zaehle(s, "\x1b[?25h"), 1u);
  // Both sequences are six bytes long. The cursor is moved first and shown afterwards, so it does
  // not appear in a wrong place.
  EXPECT_EQ(s.substr(s.size() - 12), "\x1b[3;5H\x1b[?25h");
  EXPECT_EQ(m.malen(b, 5, 3, true), "");
  EXPECT_EQ(m.malen(b, 6, 3, true), "\x1b[C");
  EXPECT_EQ(m.malen(b, 6, 3, false), "\x1b[?25l");
  EXPECT_EQ(m.malen(b, 70, 20, false), "") << "a hidden cursor is not moved";
  // The move that was held back while the cursor was hidden is made now, before it is shown.
  EXPECT_EQ(m.malen(b, 70, 20, true), "\x1b[20;70H\x1b[?25h");
  // After writing a cell the cursor goes back where it belongs.
  b.Z[0][0] = {'x', 7};
  // The cell is reached with CUP without parameters, and no SGR is needed since attribute 7 is
  // still set.
  EXPECT_EQ(m.malen(b, 70, 20, true), "\x1b[Hx\x1b[20;70H");
}

TEST(Renderer, Farbzuordnung) {
  // m16 sends bright colours as 90 to 97, m8 as bold with 30 to 37. sgr_voll begins with 0, so its
  // result holds whatever was set before.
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
  // Foreground 3 becomes 36 and background 6 becomes 43; there is no bold, as 3 is below 8.
  EXPECT_EQ(m8.sgr_voll(0x63), "\x1b[0;36;43m");
}

// Code page 437 has pictures for the bytes below 0x20, and these must come out as such and not as
// controls. 0x00 and 0xFF become blanks.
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
  // 2000 cells make seven rounds of 256 and 208 more, so each byte value occurs at least seven
  // times.
  for (int i = 0; i < 2000; ++i) b.Z[i / 80][i % 80] = {static_cast<unsigned char>(i & 0xFF), 0x07};
  std::string s = m.malen(b, 1, 1, false);
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      ASSERT_LT(i + 1, s.size());
      EXPECT_EQ(s[i + 1], '[') << "raw ESC at " << i;
    } else if (c < 0x20) {
      // These two are the renderer's own cursor moves.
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
  // The picture has not changed, so without alles_neu nothing would be sent; now each of the 2000
  // cells costs at least one byte.
  EXPECT_GE(s.size(), 2000u) << "full repaint";

  // A child starts from the picture its parent handed over: only its own
  // changes go out.
  BILDMALER kind;
  kind.bekannt(b, false);
  BILD c = b;
  // Row 11, column 11; 0x1F needs 97 on 44. Forty bytes leave room for one move, a full SGR, the
  // letter and hiding the cursor, but not for a repaint.
  c.Z[10][10] = {'K', 0x1F};
  std::string k = kind.malen(c, 1, 1, false);
  EXPECT_LT(k.size(), 40u);
  EXPECT_NE(k.find("\x1b[11;11H"), std::string::npos);
  EXPECT_NE(k.find("\x1b[0;97;44m"), std::string::npos) << "attribute unknown: sent in full";
}

// Random changes, as the programs make them, on terminals with and without
// the optional sequences: the model shows the picture after every frame.
TEST(Renderer, ZufaelligeFolgenErgebenDasBild) {
  for (bool alle : {false, true})
    for (int farben : {16, 8, 0}) {
      const bool farben16 = farben == 16, farblos = farben == 0;
      MALFAEHIGKEITEN f;
      f.farben16 = farben16;
      f.farblos = f.umkehr = farblos;
      f.bce = f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = alle;
      std::mt19937 zufall(farben16 ? 42 : farblos ? 815 : 4711);
      BILDMALER m(f);
      MODELL t;
      BILD b = leer();
      for (int runde = 0; runde < 300; ++runde) {
        std::string wo = std::string(alle ? "all sequences" : "plain") + ", " +
                         std::to_string(farben) + " colours, round " +
                         std::to_string(runde);
        int n = runde % 10 == 0 ? 2000 : static_cast<int>(zufall() % 60);
        for (int k = 0; k < n; ++k) {
          int x = static_cast<int>(zufall() % 80), y = static_cast<int>(zufall() % 25);
          // Runs of the same attribute, as the programs write them, and
          // blank areas and repeated characters.
          unsigned char a = static_cast<unsigned char>(zufall() % 4 == 0 ? zufall() % 256 : 0x17);
          int art = static_cast<int>(zufall() % 4);
          unsigned char zeichen = static_cast<unsigned char>(art == 0 ? ' ' : zufall() % 256);
          int lauf = static_cast<int>(zufall() % (art <= 1 ? 80 : 8)) + 1;
          for (int l = 0; l < lauf && x + l < 80; ++l)
            b.Z[y][x + l] = {art <= 1 ? zeichen : static_cast<unsigned char>(zufall() % 256), a};
        }
        if (runde % 37 == 5) {
          // A screen that is blank from some place on.
          int ab = static_cast<int>(zufall() % 2000);
          unsigned char a = static_cast<unsigned char>(zufall() % 2 ? 0x17 : 0x07);
          for (int i = ab; i < 2000; ++i) b.Z[i / 80][i % 80] = {' ', a};
        }
        if (runde == 77 || runde == 201) m.alles_neu();
        int cx = static_cast<int>(zufall() % 80) + 1, cy = static_cast<int>(zufall() % 25) + 1;
        bool sichtbar = zufall() % 2 == 0;
        t.anwenden(m.malen(b, cx, cy, sichtbar));
        vergleichen(t, b, farben16, wo, farblos);
        ASSERT_EQ(t.sichtbar, sichtbar) << wo;
        if (sichtbar) {
          ASSERT_EQ(t.x, cx) << wo;
          ASSERT_EQ(t.y, cy) << wo;
          ASSERT_FALSE(t.wrap) << wo;
        }
      }
    }
}

// The 8-bit encodings: what exists in ISO-8859-1 as that byte, boxes through
// the alternate character set (double lines single), the rest as ASCII;
// every glyph is one byte, so one cell.
TEST(Renderer, AchtBitGlyphen) {
  MALFAEHIGKEITEN f;
  // The terminfo form: pairs of a VT100 line-drawing letter and the byte the terminal wants for
  // it, here the same letter each time.
  f.acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // smacs selects the line-drawing set and rmacs goes back to ASCII; in between, l is a corner and
  // q a horizontal line.
  f.smacs = "\x1b(0";
  f.rmacs = "\x1b(B";
  // acs tells which set the byte belongs to: "x" is a vertical line with true and the plain letter
  // with false. glyphe returns the bare byte, without the switch.
  struct FALL {
    ZEICHENSATZ satz;
    unsigned char cp437;
    std::string bytes;
    bool acs;
  } const faelle[] = {
      {ZEICHENSATZ::LATIN1, 0x84, "\xe4", false},  // ä
      {ZEICHENSATZ::LATIN1, 0xE1, "\xdf", false},  // ß
      {ZEICHENSATZ::LATIN1, 0xC9, "l", true},      // ╔ as ┌
      {ZEICHENSATZ::LATIN1, 0xCD, "q", true},      // ═ as ─
      {ZEICHENSATZ::LATIN1, 0xB1, "a", true},      // ▒
      {ZEICHENSATZ::LATIN1, 0x01, "o", false},     // ☺
      {ZEICHENSATZ::LATIN9, 0x84, "\xe4", false},
      {ZEICHENSATZ::ASCII, 0x84, "a", false},
      {ZEICHENSATZ::ASCII, 0x99, "O", false},
      {ZEICHENSATZ::ASCII, 0xE1, "s", false},
      {ZEICHENSATZ::ASCII, 0xBA, "x", true},       // ║ as │
      {ZEICHENSATZ::ASCII, 'A', "A", false},
  };
  for (const auto& fall : faelle) {
    MALFAEHIGKEITEN g = f;
    g.zeichensatz = fall.satz;
    BILDMALER m(g);
    EXPECT_EQ(m.glyphe(fall.cp437), fall.bytes) << int(fall.cp437);
    EXPECT_EQ(m.acs(fall.cp437), fall.acs) << int(fall.cp437);
  }
  // Without line drawing the boxes are ASCII too.
  MALFAEHIGKEITEN ohne;
  ohne.zeichensatz = ZEICHENSATZ::ASCII;
  BILDMALER m(ohne);
  EXPECT_EQ(m.glyphe(0xC9), "+");
  EXPECT_EQ(m.glyphe(0xCD), "=");
  EXPECT_EQ(m.glyphe(0xB3), "|");

  // A whole picture in ASCII: nothing above 127, the set switched only at
  // the boundaries of line drawing.
  MALFAEHIGKEITEN a = f;
  a.zeichensatz = ZEICHENSATZ::ASCII;
  BILDMALER ma(a);
  BILD b = leer();
  for (int i = 0; i < 2000; ++i) b.Z[i / 80][i % 80] = {static_cast<unsigned char>(i & 0xFF), 0x07};
  std::string s = ma.malen(b, 1, 1, false);
  for (unsigned char c : s) ASSERT_LT(c, 0x80);
  BILD rahmen = leer();
  // Lines fill row 1 and the other 24 rows stay blank, so the set has to change once, in front of
  // the row.
  for (int x = 0; x < 80; ++x) rahmen.Z[0][x] = {0xCD, 0x07};
  BILDMALER mr(a);
  s = mr.malen(rahmen, 1, 1, false);
  EXPECT_EQ(zaehle(s, "\x1b(0"), 1u) << "one switch for a row of lines";
  EXPECT_EQ(s.find("\x1b(B"), std::string::npos) << "blanks look the same in both sets";
}

TEST(Renderer, TextInDerAusgabekodierung) {
  MALFAEHIGKEITEN f;
  f.zeichensatz = ZEICHENSATZ::ASCII;
  // 0xC3 0x97 is the multiplication sign and 0xC3 0xB6 is ö. ASCII gets x and o, Latin-1 the
  // single bytes 0xD7 and 0xF6, so each still takes one cell.
  EXPECT_EQ(BILDMALER(f).text("80 \xc3\x97 25 n\xc3\xb6tig"), "80 x 25 notig");
  f.zeichensatz = ZEICHENSATZ::LATIN1;
  EXPECT_EQ(BILDMALER(f).text("80 \xc3\x97 25 n\xc3\xb6tig"), "80 \xd7 25 n\xf6tig");
  f.zeichensatz = ZEICHENSATZ::UTF8;
  // ESC becomes a blank, so a message cannot begin a control sequence.
  EXPECT_EQ(BILDMALER(f).text("n\xc3\xb6tig\x1b"), "n\xc3\xb6tig ") << "controls as blanks";
}

TEST(Terminal, HinweisUmbrechen) {
  // The no-break spaces (0xC2 0xA0) hold "80 x 25" together as one word and come out as plain
  // blanks. The literal is split before 25 because the hex escape would otherwise take in the
  // digits.
  const std::string t = "Das Terminal ist zu klein:\nmindestens 80\xc2\xa0x\xc2\xa0" "25 Zeichen";
  struct FALL {
    int breite;
    std::vector<std::string> zeilen;
  } const faelle[] = {
      {80, {"Das Terminal ist zu klein:", "mindestens 80 x 25 Zeichen"}},
      {20, {"Das Terminal ist zu", "klein:", "mindestens 80 x 25", "Zeichen"}},
      {8, {"Das", "Terminal", "ist zu", "klein:", "mindeste", "80 x 25", "Zeichen"}},
      {1, {"D", "T", "i", "z", "k", "m", "8", "Z"}},
  };
  // At width 20 "klein:" would bring the line to 26 columns, so it moves down. At width 8 a word
  // that is too long is cut and its rest dropped: "mindestens" leaves "mindeste". At width 1 each
  // word keeps its first character.
  for (const auto& f : faelle) EXPECT_EQ(HINWEIS_UMBRECHEN(t, f.breite), f.zeilen) << f.breite;
}

TEST(Terminal, ZeichensatzAusDerAntwort) {
  // The reply is a cursor position report, ESC [ row ; column R. Column 2 gives UTF8 and column 3
  // ASCII, whatever the row.
  struct FALL {
    std::string bytes;
    ZEICHENSATZ satz;
    std::string rest;
  } const faelle[] = {
      {"\x1b[1;2R", ZEICHENSATZ::UTF8, ""},
      {"\x1b[12;3R", ZEICHENSATZ::ASCII, ""},
      {"a\x1b[5;3Rb", ZEICHENSATZ::ASCII, "ab"},  // keys typed meanwhile stay
      {"\x1b[A", ZEICHENSATZ::UTF8, "\x1b[A"},    // no reply: UTF-8
      {"", ZEICHENSATZ::UTF8, ""},
  };
  for (const auto& f : faelle) {
    // A copy, since the function takes the reply out of the buffer it is given and leaves the
    // other bytes in their order.
    std::string b = f.bytes;
    EXPECT_EQ(ZEICHENSATZ_AUS_ANTWORT(b), f.satz) << f.bytes;
    EXPECT_EQ(b, f.rest);
  }
}

TEST(Terminal, ZeichensatzEinstellungGehtVor) {
  struct FALL {
    const char* wert;
    ZEICHENSATZ satz;
  } const faelle[] = {
      {"utf8", ZEICHENSATZ::UTF8}, {"latin1", ZEICHENSATZ::LATIN1}, {"ASCII", ZEICHENSATZ::ASCII}};
  for (const auto& f : faelle) {
    ::setenv("KOSTILO_ZEICHENSATZ", f.wert, 1);
    bool kein_urteil = true;
    EXPECT_EQ(ZEICHENSATZ_BESTIMMEN(kein_urteil), f.satz) << f.wert;
    EXPECT_FALSE(kein_urteil);
  }
  // The C locale says nothing about the terminal.
  ::unsetenv("KOSTILO_ZEICHENSATZ");
  const char* lc_all = std::getenv("LC_ALL");
  std::string alt_all = lc_all ? lc_all : "";
  const char* tmux = std::getenv("TMUX");
  std::string alt_tmux = tmux ? tmux : "";
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("TMUX");
  bool kein_urteil = false;
  EXPECT_EQ(ZEICHENSATZ_BESTIMMEN(kein_urteil), ZEICHENSATZ::UTF8);
  EXPECT_TRUE(kein_urteil);
  // Inside tmux: UTF-8 without asking, unless a set is chosen.
  ::setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
  EXPECT_EQ(ZEICHENSATZ_BESTIMMEN(kein_urteil), ZEICHENSATZ::UTF8);
  EXPECT_FALSE(kein_urteil);
  ::setenv("KOSTILO_ZEICHENSATZ", "latin1", 1);
  EXPECT_EQ(ZEICHENSATZ_BESTIMMEN(kein_urteil), ZEICHENSATZ::LATIN1);
  ::unsetenv("KOSTILO_ZEICHENSATZ");
  if (lc_all) ::setenv("LC_ALL", alt_all.c_str(), 1);
  else ::unsetenv("LC_ALL");
  if (tmux) ::setenv("TMUX", alt_tmux.c_str(), 1);
  else ::unsetenv("TMUX");
}

TEST(Terminal, TmuxAusDerAntwort) {
  struct FALL {
    std::string bytes;
    bool tmux;
    std::string rest;
  } const faelle[] = {
      {"\x1bP>|tmux 3.3a\x1b\\\x1b[1;1R", true, "\x1b[1;1R"},
      {"\x1bP>|XTerm(379)\x1b\\\x1b[1;1R", false, "\x1b[1;1R"},
      {"a\x1bP>|tmux 3.4\x1b\\b", true, "ab"},  // keys typed meanwhile stay
      {"\x1bP>|tmuxx\x1b\\", false, ""},
      {"\x1b[1;1R", false, "\x1b[1;1R"},        // no version report
      {"\x1bP>|tmux 3.3a", false, "\x1bP>|tmux 3.3a"},  // not complete
      {"", false, ""},
  };
  for (const auto& f : faelle) {
    std::string b = f.bytes;
    EXPECT_EQ(TMUX_AUS_ANTWORT(b), f.tmux) << f.bytes;
    EXPECT_EQ(b, f.rest) << f.bytes;
  }
}

namespace {

// A menu as the programs draw it: a blue window (black on blue), a frame,
// the selected line in the inverse colours (blue on black) and the shadow.
BILD menue() {
  BILD b = leer(0x07);
  for (int y = 4; y <= 12; ++y)
    for (int x = 16; x <= 62; ++x) b.Z[y][x] = {' ', 0x10};
  for (int x = 16; x <= 62; ++x) b.Z[4][x] = b.Z[12][x] = {0xCD, 0x10};
  for (int x = 20; x < 40; ++x) b.Z[6][x] = {static_cast<unsigned char>('A' + x % 26), 0x01};
  for (int y = 5; y <= 13; ++y) b.Z[y][63] = b.Z[y][64] = {' ', 0x01};
  return b;
}

}  // namespace

// Fewer than 8 colours: no colour codes at all, the selection bar and the
// shadow as reverse video, the window as plain text.
TEST(Renderer, OhneFarbenUmkehrStattFarben) {
  MALFAEHIGKEITEN f;
  f.farblos = f.umkehr = true;
  BILDMALER m(f);
  BILD b = menue();
  std::string s = m.malen(b, 1, 1, false);
  for (std::size_t p = s.find("\x1b["); p != std::string::npos; p = s.find("\x1b[", p + 1)) {
    std::size_t e = s.find_first_of("mHJKXbGdABCD?", p + 2);
    ASSERT_NE(e, std::string::npos);
    if (s[e] != 'm') continue;
    std::string sgr = s.substr(p + 2, e - p - 2);
    for (std::size_t i = 0; i < sgr.size();) {
      std::size_t j = sgr.find(';', i);
      std::string teil = sgr.substr(i, j == std::string::npos ? std::string::npos : j - i);
      EXPECT_TRUE(teil.empty() || teil == "0" || teil == "5" || teil == "7") << "SGR " << sgr;
      if (j == std::string::npos) break;
      i = j + 1;
    }
  }
  MODELL t;
  t.anwenden(s);
  vergleichen(t, b, true, "menu without colours", true);
  EXPECT_TRUE(t.z[6][25].umkehr) << "the selection bar";
  EXPECT_TRUE(t.z[8][63].umkehr) << "the shadow";
  EXPECT_FALSE(t.z[8][30].umkehr) << "the window";

  // The bar moves down: the old line plain, the new one reversed, and the
  // window's blanks, which look alike, are not sent again.
  BILD c = b;
  for (int x = 20; x < 40; ++x) {
    c.Z[6][x].ATTRIBUT = 0x10;
    c.Z[7][x] = {static_cast<unsigned char>('a' + x % 26), 0x01};
  }
  s = m.malen(c, 1, 1, false);
  EXPECT_LT(s.size(), 60u);
  t.anwenden(s);
  vergleichen(t, c, true, "bar moved", true);

  // Without reverse video either: everything plain, still no colours.
  MALFAEHIGKEITEN ohne;
  ohne.farblos = true;
  EXPECT_EQ(BILDMALER(ohne).sgr_voll(0x01), "\x1b[0m");
  EXPECT_EQ(BILDMALER(f).sgr_voll(0x81), "\x1b[0;7;5m");
  EXPECT_EQ(BILDMALER(f).sgr_voll(0x4F), "\x1b[0m") << "white on red is plain";
}

// Terminals that switch to line drawing with SO need the set enabled first
// (enacs): once before the first switch, again after the state was lost.
TEST(Renderer, EnacsVorDemErstenUmschalten) {
  MALFAEHIGKEITEN f;
  f.zeichensatz = ZEICHENSATZ::ASCII;
  f.acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  f.enacs = "\x1b(B\x1b)0";
  f.smacs = "\x0e";
  f.rmacs = "\x0f";
  f.rep = true;
  BILDMALER m(f);
  BILD b = menue();
  std::string s = m.malen(b, 1, 1, false);
  ASSERT_EQ(zaehle(s, f.enacs), 1u);
  EXPECT_LT(s.find(f.enacs), s.find('\x0e'));
  EXPECT_FALSE(std::regex_search(s, std::regex("q\x1b\\[[0-9]*b")))
      << "no REP after a line-drawing character";

  BILD c = b;
  c.Z[12][30] = {0xCB, 0x10};
  s = m.malen(c, 1, 1, false);
  EXPECT_EQ(zaehle(s, f.enacs), 0u) << "sent once";
  EXPECT_NE(s.find('w'), std::string::npos);

  m.alles_neu();
  s = m.malen(c, 1, 1, false);
  EXPECT_EQ(zaehle(s, f.enacs), 1u) << "after the terminal's state was lost";

  // An entry without enacs sends none.
  f.enacs.clear();
  BILDMALER ohne(f);
  s = ohne.malen(b, 1, 1, false);
  EXPECT_EQ(s.find("\x1b)0"), std::string::npos);
  EXPECT_NE(s.find('\x0e'), std::string::npos);
}
