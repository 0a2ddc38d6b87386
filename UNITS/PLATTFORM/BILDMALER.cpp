// The renderer of the real terminal (see TERMINAL.h): the difference between
// the picture last sent and the next one, as ECMA-48 sequences in the
// terminal's encoding.  For each changed cell it picks the shortest of the
// forms the terminal offers: cursor moves (CUP, CR, LF, BS, CUB/CUF/CUU/CUD,
// HPA/VPA, or writing an unchanged gap again), runs (REP directly after the
// ASCII character it repeats) and blank areas (ECH, EL, ED with
// background-colour erase).  Without colours the selection colours become
// reverse video; line drawing in the 8-bit modes goes through the
// alternate character set, enabled first where the terminal needs that.
#include <algorithm>
#include <string>

#include "TERMINAL.h"
#include "TEXT.h"

namespace {

// DOS colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void zahl(std::string& aus, int n) { aus += std::to_string(n); }

int stellen(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// "ESC [ n F" with n left out when it is 1.
std::string csi(int n, char f) {
  std::string s = "\x1b[";
  if (n != 1) zahl(s, n);
  s += f;
  return s;
}

// n steps as "ESC [ n F", or as n one-byte moves `einzeln` where shorter.
std::string schritte(int n, char f, char einzeln) {
  std::string s = csi(n, f);
  if (n < static_cast<int>(s.size())) s.assign(static_cast<std::size_t>(n), einzeln);
  return s;
}

void kuerzer(std::string& beste, std::string kandidat) {
  if (kandidat.size() < beste.size()) beste = std::move(kandidat);
}

// The VT100 line-drawing character standing for a box or block glyph
// (double lines drawn single), 0 if there is none.
char acs_zeichen(unsigned char c) {
  switch (c) {
    case 0xB3: case 0xBA: return 'x';
    case 0xC4: case 0xCD: return 'q';
    case 0xDA: case 0xC9: case 0xD6: case 0xD5: return 'l';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
    case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';
    case 0xB0: case 0xB1: case 0xB2: return 'a';
    case 0xDB: return '0';
    case 0x04: return '`';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0xF3: return 'y';
    case 0xF2: return 'z';
    case 0xE3: return '{';
    case 0x9C: return '}';
    case 0xF9: case 0xFA: case 0x07: return '~';
    default: return 0;
  }
}

// The nearest single ASCII character for a glyph outside ASCII.
char ascii_naeherung(char32_t u) {
  static constexpr struct {
    char32_t u;
    char a;
  } TABELLE[] = {
      {U'Ç', 'C'}, {U'ü', 'u'}, {U'é', 'e'}, {U'â', 'a'}, {U'ä', 'a'}, {U'à', 'a'}, {U'å', 'a'},
      {U'ç', 'c'}, {U'ê', 'e'}, {U'ë', 'e'}, {U'è', 'e'}, {U'ï', 'i'}, {U'î', 'i'}, {U'ì', 'i'},
      {U'Ä', 'A'}, {U'Å', 'A'}, {U'É', 'E'}, {U'æ', 'a'}, {U'Æ', 'A'}, {U'ô', 'o'}, {U'ö', 'o'},
      {U'ò', 'o'}, {U'û', 'u'}, {U'ù', 'u'}, {U'ÿ', 'y'}, {U'Ö', 'O'}, {U'Ü', 'U'}, {U'¢', 'c'},
      {U'£', 'L'}, {U'¥', 'Y'}, {U'₧', 'P'}, {U'ƒ', 'f'}, {U'á', 'a'}, {U'í', 'i'}, {U'ó', 'o'},
      {U'ú', 'u'}, {U'ñ', 'n'}, {U'Ñ', 'N'}, {U'ª', 'a'}, {U'º', 'o'}, {U'¿', '?'}, {U'⌐', '-'},
      {U'¬', '-'}, {U'½', '/'}, {U'¼', '/'}, {U'¡', '!'}, {U'«', '<'}, {U'»', '>'}, {U'α', 'a'},
      {U'ß', 's'}, {U'Γ', 'G'}, {U'π', 'p'}, {U'Σ', 'S'}, {U'σ', 's'}, {U'µ', 'u'}, {U'τ', 't'},
      {U'Φ', 'F'}, {U'Θ', 'O'}, {U'Ω', 'O'}, {U'δ', 'd'}, {U'∞', '8'}, {U'φ', 'f'}, {U'ε', 'e'},
      {U'∩', 'n'}, {U'≡', '='}, {U'±', '+'}, {U'≥', '>'}, {U'≤', '<'}, {U'⌠', '('}, {U'⌡', ')'},
      {U'÷', '/'}, {U'≈', '~'}, {U'°', 'o'}, {U'∙', '.'}, {U'·', '.'}, {U'√', 'v'}, {U'ⁿ', 'n'},
      {U'²', '2'}, {U'■', '#'}, {U'│', '|'}, {U'║', '|'}, {U'─', '-'}, {U'═', '='}, {U'░', '#'},
      {U'▒', '#'}, {U'▓', '#'}, {U'█', '#'}, {U'▄', '#'}, {U'▌', '#'}, {U'▐', '#'}, {U'▀', '#'},
      {U'☺', 'o'}, {U'☻', 'o'}, {U'♥', '*'}, {U'♦', '*'}, {U'♣', '*'}, {U'♠', '*'}, {U'•', '*'},
      {U'◘', '#'}, {U'○', 'o'}, {U'◙', '#'}, {U'♂', 'o'}, {U'♀', 'o'}, {U'♪', 'd'}, {U'♫', 'd'},
      {U'☼', '*'}, {U'►', '>'}, {U'◄', '<'}, {U'↕', '|'}, {U'‼', '!'}, {U'¶', 'P'}, {U'§', 'S'},
      {U'▬', '-'}, {U'↨', '|'}, {U'↑', '^'}, {U'↓', 'v'}, {U'→', '>'}, {U'←', '<'}, {U'∟', 'L'},
      {U'↔', '-'}, {U'▲', '^'}, {U'▼', 'v'}, {U'⌂', '^'}, {U'×', 'x'},
  };
  for (const auto& e : TABELLE)
    if (e.u == u) return e.a;
  // The remaining box pieces: corners, tees and crossings.
  if (u >= 0x2500 && u <= 0x257F) return '+';
  return '?';
}

// Whether the 8-bit set z has the character u as the byte of the same value.
bool als_byte(ZEICHENSATZ z, char32_t u) {
  if ((z != ZEICHENSATZ::LATIN1 && z != ZEICHENSATZ::LATIN9) || u < 0xA0 || u > 0xFF) return false;
  // Where ISO-8859-15 differs from ISO-8859-1, the byte is another character.
  return z != ZEICHENSATZ::LATIN9 || LATIN9_ZEICHEN(static_cast<unsigned char>(u)) == u;
}

}  // namespace

BILDMALER::BILDMALER(bool farben16) : BILDMALER([farben16] {
  MALFAEHIGKEITEN f;
  f.farben16 = farben16;
  return f;
}()) {}

BILDMALER::BILDMALER(const MALFAEHIGKEITEN& f) : f_(f) {
  // Erasing is only of use with background-colour erase.
  if (!f_.bce) f_.ech = f_.el = f_.ed = false;
  for (int c = 0; c < 256; ++c) {
    unsigned char b = static_cast<unsigned char>(c);
    char32_t u = GLYPHE(b);
    // Whatever the table says, no control character reaches the terminal.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) u = U' ';
    std::string& g = glyphen_[c];
    if (f_.zeichensatz == ZEICHENSATZ::UTF8 || u < 0x7F) {
      UTF8_ANHAENGEN(g, u);
      continue;
    }
    if (u == 0xA0) {
      g = " ";
      continue;
    }
    if (als_byte(f_.zeichensatz, u)) {
      g = std::string(1, static_cast<char>(u));
      continue;
    }
    char a = acs_zeichen(b);
    if (a && !f_.smacs.empty() && !f_.rmacs.empty()) {
      for (std::size_t i = 0; i + 1 < f_.acsc.size(); i += 2)
        if (f_.acsc[i] == a) {
          unsigned char t = static_cast<unsigned char>(f_.acsc[i + 1]);
          if (t >= 0x20 && t < 0x7F) {
            g = std::string(1, static_cast<char>(t));
            acs_[c] = true;
          }
          break;
        }
      if (acs_[c]) continue;
    }
    g = std::string(1, ascii_naeherung(u));
  }
}

std::string BILDMALER::text(std::string_view utf8) const {
  std::string aus;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(utf8.substr(i));
    char32_t u = U'?';  // one for each byte that is not part of a character
    if (z.status == UTF8_STATUS::GANZ) {
      u = z.zeichen;
      i += z.laenge;
    } else {
      ++i;
    }
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) u = U' ';
    if (f_.zeichensatz == ZEICHENSATZ::UTF8 || u < 0x7F) {
      UTF8_ANHAENGEN(aus, u);
      continue;
    }
    if (als_byte(f_.zeichensatz, u))
      aus += static_cast<char>(u);
    else
      aus += ascii_naeherung(u);
  }
  return aus;
}

void BILDMALER::alles_neu() {
  alt_gueltig_ = false;
  zustand_unbekannt();
}

void BILDMALER::zustand_unbekannt() {
  attr_ = -1;
  term_x_ = term_y_ = -1;
  sichtbar_ = -1;
  acs_an_ = -1;
  acs_bereit_ = false;
}

void BILDMALER::bekannt(const BILD& bild, int cursor_x, int cursor_y, int cursor_sichtbar) {
  alt_ = bild;
  alt_gueltig_ = true;
  zustand_unbekannt();
  if (cursor_x >= 1 && cursor_x <= SPALTEN + 1 && cursor_y >= 1 && cursor_y <= ZEILEN) {
    term_x_ = cursor_x;
    term_y_ = cursor_y;
  }
  if (cursor_sichtbar == 0 || cursor_sichtbar == 1) sichtbar_ = cursor_sichtbar;
}

// Coloured text on black is what the programs use for selection bars, key
// hints and shadows (the inverse colours); without colours it is reverse
// video, and everything else is plain.
unsigned char BILDMALER::anzeige(unsigned char a) const {
  if (!f_.farblos) return a;
  int fg = a & 0x07, bg = (a >> 4) & 0x07;
  bool umgekehrt = f_.umkehr && bg == 0 && fg != 0 && fg != 7;
  return static_cast<unsigned char>((umgekehrt ? 0x70 : 0x07) | (a & 0x80));
}

bool BILDMALER::gleich(const ZELLE& a, const ZELLE& b) const {
  return a.ZE == b.ZE && (a.ATTRIBUT == b.ATTRIBUT || anzeige(a.ATTRIBUT) == anzeige(b.ATTRIBUT));
}

std::string BILDMALER::sgr_voll(unsigned char a) const {
  std::string s = "\x1b[0";
  if (f_.farblos) {
    // Only what a terminal without colours has: reverse video and blink.
    unsigned char m = anzeige(a);
    if (m & 0x70) s += ";7";
    if (m & 0x80) s += ";5";
    s += 'm';
    return s;
  }
  int fg = a & 0x0F, bg = (a >> 4) & 0x07;
  if (f_.farben16) {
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
  if (attr_ == a) return;
  if (attr_ < 0) {
    aus += sgr_voll(a);
    attr_ = a;
    return;
  }
  unsigned char alt = static_cast<unsigned char>(attr_);
  attr_ = a;
  if (f_.farblos) {
    // The terminals of this kind know SGR 0, 5 and 7 only: what is added
    // is added, anything taken away starts from 0.
    unsigned char m = anzeige(a), m_alt = anzeige(alt);
    bool umgekehrt = (m & 0x70) != 0, blinkt = (m & 0x80) != 0;
    bool war_umgekehrt = (m_alt & 0x70) != 0, blinkte = (m_alt & 0x80) != 0;
    if ((war_umgekehrt && !umgekehrt) || (blinkte && !blinkt)) {
      aus += sgr_voll(a);
    } else if (umgekehrt != war_umgekehrt || blinkt != blinkte) {
      aus += umgekehrt != war_umgekehrt ? (blinkt != blinkte ? "\x1b[7;5m" : "\x1b[7m") : "\x1b[5m";
    }
    return;
  }
  int fg = a & 0x0F, bg = (a >> 4) & 0x07, alt_fg = alt & 0x0F, alt_bg = (alt >> 4) & 0x07;
  std::string teile;
  auto teil = [&](int n) {
    if (!teile.empty()) teile += ';';
    zahl(teile, n);
  };
  if (f_.farben16) {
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
}

// A blank the terminal's erase produces: a blank glyph in an attribute
// without blink (erased cells do not blink) and, where bright is shown as
// bold, without bright; without colours only a plain one.
bool BILDMALER::loeschbar(const ZELLE& z) const {
  if (glyphen_[z.ZE] != " " || (z.ATTRIBUT & 0x80)) return false;
  if (f_.farblos) return anzeige(z.ATTRIBUT) == 0x07;
  return f_.farben16 || (z.ATTRIBUT & 0x08) == 0;
}

// The shortest bytes that take the terminal's cursor from where it is to
// (x, y), 1-based.  Only moves whose result is certain: from the pending
// wrap after column 80 only CR and CUP.
std::string BILDMALER::bewegung(int x, int y) const {
  std::string beste = "\x1b[";
  if (y != 1 || x != 1) {
    zahl(beste, y);
    if (x != 1) {
      beste += ';';
      zahl(beste, x);
    }
  }
  beste += 'H';
  if (term_x_ < 1 || term_y_ < 1) return beste;

  auto waagrecht = [&](int von, int nach) {
    std::string b;
    if (nach == von) return b;
    if (nach < von) {
      b = schritte(von - nach, 'D', '\b');
      kuerzer(b, nach > 1 ? "\r" + csi(nach - 1, 'C') : "\r");
    } else {
      b = csi(nach - von, 'C');
    }
    if (f_.hpa) kuerzer(b, csi(nach, 'G'));
    return b;
  };
  auto senkrecht = [&](int von, int nach) {
    std::string b;
    if (nach == von) return b;
    b = nach > von ? schritte(nach - von, 'B', '\n') : csi(von - nach, 'A');
    if (f_.vpa) kuerzer(b, csi(nach, 'd'));
    return b;
  };
  std::string runter = senkrecht(term_y_, y);
  if (term_x_ <= SPALTEN) kuerzer(beste, runter + waagrecht(term_x_, x));
  // CR first: column 1 (also out of the pending wrap), then down and right.
  kuerzer(beste, "\r" + runter + (x > 1 ? csi(x - 1, 'C') : std::string()));
  if (f_.hpa && x > 1) kuerzer(beste, "\r" + runter + csi(x, 'G'));
  return beste;
}

void BILDMALER::gehe(std::string& aus, int x, int y) {
  if (term_y_ == y && term_x_ == x) return;
  aus += bewegung(x, y);
  term_x_ = x;
  term_y_ = y;
}

// Whether writing c now needs a switch of the character set.  Plain ASCII
// below 0x5F looks the same in both sets; anything else needs the right one.
bool BILDMALER::umschalten(unsigned char c) const {
  if (f_.zeichensatz == ZEICHENSATZ::UTF8) return false;
  if (acs_[c]) return acs_an_ != 1;
  return acs_an_ != 0 && static_cast<unsigned char>(glyphen_[c][0]) >= 0x5F;
}

// One glyph at the cursor, in the attribute already set.  Before the first
// switch to line drawing the terminal's enacs (where it has one) makes the
// set available.
void BILDMALER::zeichen(std::string& aus, unsigned char c) {
  if (umschalten(c)) {
    if (acs_[c] && !acs_bereit_) {
      aus += f_.enacs;
      acs_bereit_ = true;
    }
    aus += acs_[c] ? f_.smacs : f_.rmacs;
    acs_an_ = acs_[c] ? 1 : 0;
  }
  aus += glyphen_[c];
}

bool BILDMALER::geaendert(const BILD& bild, int y, int x) const {
  return alles_ || !gleich(alt_.Z[y][x], bild.Z[y][x]);
}

// REP repeats what terminals agree on only after a plain ASCII character
// (not after a multi-byte one, nor one of the line-drawing set).
bool BILDMALER::wiederholbar(unsigned char c) const {
  const std::string& g = glyphen_[c];
  return f_.rep && !acs_[c] && g.size() == 1 && static_cast<unsigned char>(g[0]) >= 0x20 &&
         static_cast<unsigned char>(g[0]) < 0x7F;
}

// The terminal's contents are unknown: clear first.  With background-colour
// erase the clear paints the most common blank attribute, and only the
// other cells are sent; otherwise every cell follows.
void BILDMALER::erst_loeschen(std::string& aus, const BILD& bild) {
  if (f_.ed) {
    int zaehler[256] = {};
    for (const auto& zeile : bild.Z)
      for (const auto& z : zeile)
        if (loeschbar(z)) ++zaehler[z.ATTRIBUT];
    int beste = 0;
    for (int a = 1; a < 256; ++a)
      if (zaehler[a] > zaehler[beste]) beste = a;
    if (zaehler[beste] == 0) beste = 0x07;
    attr_ = -1;
    sgr(aus, static_cast<unsigned char>(beste));
    aus += "\x1b[H\x1b[2J";
    for (auto& zeile : alt_.Z)
      for (auto& z : zeile) z = {' ', static_cast<unsigned char>(beste)};
    alt_gueltig_ = true;
  } else {
    aus += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
  }
  term_x_ = term_y_ = 1;
}

// A short gap of unchanged cells before x in the current attribute is
// cheaper to write again than to skip with a cursor movement.
void BILDMALER::luecke_schreiben(std::string& aus, const BILD& bild, int y, int x) {
  if (term_y_ != y + 1 || term_x_ < 1 || term_x_ >= x + 1 || attr_ < 0) return;
  std::size_t kosten = 0;
  for (int g = term_x_ - 1; g < x; ++g) {
    const ZELLE& l = bild.Z[y][g];
    if (anzeige(l.ATTRIBUT) != anzeige(static_cast<unsigned char>(attr_)) || umschalten(l.ZE)) return;
    kosten += glyphen_[l.ZE].size();
  }
  if (kosten > bewegung(x + 1, y + 1).size()) return;
  for (int g = term_x_ - 1; g < x; ++g) {
    aus += glyphen_[bild.Z[y][g].ZE];
    alt_.Z[y][g] = bild.Z[y][g];
  }
  term_x_ = x + 1;
}

// A blank area from x (cell x is a changed, erasable blank): ED for the rest
// of the screen, EL for the rest of the row, ECH for a run, where shorter
// than writing the cells.  NICHTS: the cells are to be written one by one.
BILDMALER::SCHRITT BILDMALER::leerflaeche(std::string& aus, const BILD& bild, int y, int& x) {
  const ZELLE& z = bild.Z[y][x];
  int lauf = 0;  // blanks of this attribute from x
  while (x + lauf < SPALTEN && gleich(bild.Z[y][x + lauf], z)) ++lauf;
  bool zeilenrest = x + lauf == SPALTEN;
  int letzte_geaendert = x;  // within the run
  for (int g = x; g < x + lauf; ++g)
    if (geaendert(bild, y, g)) letzte_geaendert = g;
  int noetig = letzte_geaendert - x + 1;
  if (zeilenrest && f_.ed) {
    bool schirmrest = true;
    bool spaeter_geaendert = false;
    for (int yy = y + 1; yy < ZEILEN && schirmrest; ++yy)
      for (int xx = 0; xx < SPALTEN; ++xx) {
        if (!gleich(bild.Z[yy][xx], z)) {
          schirmrest = false;
          break;
        }
        if (geaendert(bild, yy, xx)) spaeter_geaendert = true;
      }
    if (schirmrest && spaeter_geaendert) {
      gehe(aus, x + 1, y + 1);
      sgr(aus, z.ATTRIBUT);
      aus += "\x1b[J";
      for (int yy = y; yy < ZEILEN; ++yy)
        for (int xx = yy == y ? x : 0; xx < SPALTEN; ++xx) alt_.Z[yy][xx] = z;
      return SCHRITT::SCHIRM_FERTIG;
    }
  }
  // Writing the blanks costs one byte each (or a blank and REP).
  int schreiben = noetig;
  if (wiederholbar(z.ZE) && noetig > 1 && x + noetig < SPALTEN)
    schreiben = std::min(schreiben, 3 + stellen(noetig - 1) + 1);
  // After ECH the cursor stays: the next change in this row needs a move.
  int naechste = -1;
  for (int g = x + noetig; g < SPALTEN; ++g)
    if (geaendert(bild, y, g)) {
      naechste = g;
      break;
    }
  if (zeilenrest && f_.el && (naechste < 0 || naechste >= x + lauf) && schreiben > 3) {
    gehe(aus, x + 1, y + 1);
    sgr(aus, z.ATTRIBUT);
    aus += "\x1b[K";
    for (int g = x; g < SPALTEN; ++g) alt_.Z[y][g] = z;
    return SCHRITT::ZEILE_FERTIG;
  }
  if (f_.ech) {
    int ech = static_cast<int>(csi(noetig, 'X').size());
    int extra = 0;
    if (naechste >= 0) {
      int danach = naechste == x + noetig ? 0 : static_cast<int>(csi(naechste - x - noetig, 'C').size());
      extra = static_cast<int>(csi(naechste - x, 'C').size()) - danach;
    }
    if (ech + extra < schreiben) {
      gehe(aus, x + 1, y + 1);
      sgr(aus, z.ATTRIBUT);
      aus += csi(noetig, 'X');
      for (int g = x; g < x + noetig; ++g) alt_.Z[y][g] = z;
      x += noetig;
      return SCHRITT::WEITER;
    }
  }
  return SCHRITT::NICHTS;
}

// After the cell before x was written: the same cell again as REP, directly
// after the character, and only so far that the cursor stays left of the
// last column (terminals differ there: some take the cursor into the
// pending wrap).
void BILDMALER::wiederholen(std::string& aus, const BILD& bild, int y, int& x) {
  const ZELLE& z = bild.Z[y][x - 1];
  if (!wiederholbar(z.ZE)) return;
  int lauf = 0;
  while (x + lauf < SPALTEN - 2 && gleich(bild.Z[y][x + lauf], z)) ++lauf;
  int noetig = 0;
  for (int g = 0; g < lauf; ++g)
    if (geaendert(bild, y, x + g)) noetig = g + 1;
  if (noetig == 0 || 3 + stellen(noetig) >= noetig) return;
  aus += "\x1b[";
  zahl(aus, noetig);
  aus += 'b';
  for (int g = x; g < x + noetig; ++g) alt_.Z[y][g] = z;
  x += noetig;
  term_x_ = x + 1;
}

std::string BILDMALER::malen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) {
  std::string aus;
  if (!alt_gueltig_) erst_loeschen(aus, bild);
  alles_ = !alt_gueltig_;

  for (int y = 0; y < ZEILEN; ++y) {
    int x = 0;
    while (x < SPALTEN) {
      if (!geaendert(bild, y, x)) {
        ++x;
        continue;
      }
      luecke_schreiben(aus, bild, y, x);
      const ZELLE& z = bild.Z[y][x];
      if (f_.bce && loeschbar(z)) {
        SCHRITT s = leerflaeche(aus, bild, y, x);
        if (s == SCHRITT::SCHIRM_FERTIG) y = ZEILEN;
        if (s == SCHRITT::SCHIRM_FERTIG || s == SCHRITT::ZEILE_FERTIG) break;
        if (s == SCHRITT::WEITER) continue;
      }
      gehe(aus, x + 1, y + 1);
      sgr(aus, z.ATTRIBUT);
      zeichen(aus, z.ZE);
      alt_.Z[y][x] = z;
      // After the last column the terminal waits to wrap: column 81 stands
      // for that state (only CR or CUP leave it predictably).
      term_x_ = x + 2;
      ++x;
      wiederholen(aus, bild, y, x);
    }
  }
  alt_gueltig_ = true;
  alles_ = false;
  if (cursor_sichtbar && cursor_x >= 1 && cursor_x <= SPALTEN && cursor_y >= 1 && cursor_y <= ZEILEN)
    gehe(aus, cursor_x, cursor_y);
  int s = cursor_sichtbar ? 1 : 0;
  if (sichtbar_ != s) {
    aus += cursor_sichtbar ? "\x1b[?25h" : "\x1b[?25l";
    sichtbar_ = s;
  }
  return aus;
}
