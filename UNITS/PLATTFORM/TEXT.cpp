// Code page 437: the glyph table and the conversions at the edges of the
// programs (terminal, keyboard, host file names, printer).
#include <algorithm>
#include <array>

#include "TEXT.h"

namespace {

// The Unicode character shown for each code page 437 byte.  The control
// range shows its pictures; 0x00 and 0xFF are blanks.
constexpr std::array<char32_t, 256> GLYPHEN = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

}  // namespace

void UTF8_ANHAENGEN(std::string& aus, char32_t u) {
  if (u < 0x80) {
    aus += static_cast<char>(u);
  } else if (u < 0x800) {
    aus += static_cast<char>(0xC0 | (u >> 6));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    aus += static_cast<char>(0xE0 | (u >> 12));
    aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    aus += static_cast<char>(0xF0 | (u >> 18));
    aus += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  }
}

char32_t GLYPHE(unsigned char c) { return GLYPHEN[c]; }

char32_t LATIN9_ZEICHEN(unsigned char byte) {
  // The eight places where ISO-8859-15 differs from ISO-8859-1.
  switch (byte) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return byte;
  }
}

int CP437_CODE(char32_t u) {
  // Plain ASCII maps to itself (control codes included: they are data in
  // the programs, and only the terminal output replaces them by glyphs).
  if (u < 0x80) return static_cast<int>(u);
  if (u == U'\u00A0') return 255;
  for (int i = 128; i < 256; ++i)
    if (GLYPHEN[i] == u) return i;
  for (int i = 1; i < 32; ++i)
    if (GLYPHEN[i] == u) return i;
  if (u == U'\u2302') return 127;
  // Common alternative forms.
  if (u == U'\u03B2') return 225;  // beta for sharp s
  if (u == U'\u2205') return 237;
  return -1;
}

UTF8_ZEICHEN UTF8_DEKODIEREN(std::string_view s) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return {UTF8_STATUS::GANZ, b, 1};
  // The lead byte gives the length and the range of the second byte; the
  // narrowed ranges after E0, ED, F0 and F4 keep out overlong forms,
  // surrogates and code points past U+10FFFF.  C0, C1 and F5..FF lead
  // nothing, 80..BF only continue.
  std::size_t laenge;
  char32_t u;
  unsigned char min2 = 0x80, max2 = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    laenge = 2;
    u = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    laenge = 3;
    u = b & 0x0F;
    if (b == 0xE0) min2 = 0xA0;
    if (b == 0xED) max2 = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    laenge = 4;
    u = b & 0x07;
    if (b == 0xF0) min2 = 0x90;
    if (b == 0xF4) max2 = 0x8F;
  } else {
    return {UTF8_STATUS::UNGUELTIG, 0, 1};
  }
  for (std::size_t k = 1; k < laenge; ++k) {
    if (k >= s.size()) return {UTF8_STATUS::UNVOLLSTAENDIG, 0, k};
    const unsigned char f = static_cast<unsigned char>(s[k]);
    const unsigned char von = k == 1 ? min2 : 0x80, bis = k == 1 ? max2 : 0xBF;
    if (f < von || f > bis) return {UTF8_STATUS::UNGUELTIG, 0, k};
    u = (u << 6) | (f & 0x3F);
  }
  return {UTF8_STATUS::GANZ, u, laenge};
}

std::string CP437_AUS_UTF8(std::string_view s, bool* vollstaendig) {
  std::string aus;
  aus.reserve(s.size());
  bool ganz = true;
  for (std::size_t i = 0; i < s.size();) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(s.substr(i));
    int c = -1;
    if (z.status == UTF8_STATUS::GANZ) {
      c = CP437_CODE(z.zeichen);
      i += z.laenge;
    } else {
      ++i;  // one '?' for each byte that is not part of a character
    }
    if (c < 0) {
      ganz = false;
      aus += '?';
    } else {
      aus += static_cast<char>(c);
    }
  }
  if (vollstaendig) *vollstaendig = ganz;
  return aus;
}

std::string UTF8_AUS_CP437(std::string_view s) {
  std::string aus;
  aus.reserve(s.size() * 2);
  for (char c : s) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x7F && b >= 0x20) {
      aus += c;
    } else if (b == '\r' || b == '\n' || b == '\f' || b == '\t') {
      aus += c;  // line structure survives the conversion
    } else {
      UTF8_ANHAENGEN(aus, GLYPHEN[b]);
    }
  }
  return aus;
}

std::string UTF8_OHNE_STEUERZEICHEN(std::string_view s) {
  std::string aus;
  aus.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const UTF8_ZEICHEN z = UTF8_DEKODIEREN(s.substr(i));
    const char32_t u = z.zeichen;
    if (z.status == UTF8_STATUS::GANZ && !(u < 0x20 || (u >= 0x7F && u < 0xA0))) {
      aus.append(s.substr(i, z.laenge));
      i += z.laenge;
    } else {
      aus += '?';
      ++i;
    }
  }
  return aus;
}

std::string operator""_cp(const char* s, std::size_t n) {
  return CP437_AUS_UTF8(std::string_view(s, n));
}

SET_OF_CHAR ZEICHENMENGE(std::string_view einzelne) {
  SET_OF_CHAR m;
  for (char c : einzelne) m.set(static_cast<unsigned char>(c));
  return m;
}

SET_OF_CHAR ZEICHENBEREICH(unsigned char von, unsigned char bis) {
  SET_OF_CHAR m;
  for (int c = von; c <= bis; ++c) m.set(c);
  return m;
}

std::string RECHTSBUENDIG(std::string_view text, int breite) {
  std::string s;
  if (static_cast<int>(text.size()) < breite) s.assign(breite - text.size(), ' ');
  s += text;
  return s;
}

std::string RECHTSBUENDIG(long zahl, int breite) { return RECHTSBUENDIG(std::to_string(zahl), breite); }

std::string_view GETRIMMT(std::string_view text, std::string_view rand) {
  const auto anfang = text.find_first_not_of(rand);
  if (anfang == std::string_view::npos) return {};
  return text.substr(anfang, text.find_last_not_of(rand) - anfang + 1);
}

std::string AUFGEFUELLT(std::string_view text, int breite) {
  std::string s(text);
  if (static_cast<int>(s.size()) < breite) s.append(breite - s.size(), ' ');
  return s;
}

namespace {

bool IST_FORTSETZUNG(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters of a word: its bytes, or the bytes that are no UTF-8
// continuation byte.
std::size_t ZEICHENZAHL(std::string_view wort, UMBRUCHREGEL::ZEICHEN art) {
  if (art == UMBRUCHREGEL::ZEICHEN::BYTE) return wort.size();
  std::size_t n = 0;
  for (char c : wort)
    if (!IST_FORTSETZUNG(c)) ++n;
  return n;
}

// The bytes of the first n characters of a word; a UTF-8 sequence is never
// split.
std::size_t BYTES_DER_ZEICHEN(std::string_view wort, std::size_t n, UMBRUCHREGEL::ZEICHEN art) {
  if (art == UMBRUCHREGEL::ZEICHEN::BYTE) return std::min(n, wort.size());
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < wort.size(); ++k) {
    ++i;
    while (i < wort.size() && IST_FORTSETZUNG(wort[i])) ++i;
  }
  return i;
}

bool PFADTRENNER(char c) { return c == '/' || c == '\\'; }

// The characters of a word too long for a line that go on the line: the
// width, or with NACH_TRENNER up to the last path separator in the second
// half of the line.
std::size_t SCHNITT(std::string_view wort, std::size_t breite, const UMBRUCHREGEL& regel) {
  if (regel.langes_wort == UMBRUCHREGEL::LANGES_WORT::NACH_TRENNER)
    for (std::size_t k = breite; k > breite / 2; --k)
      if (PFADTRENNER(wort[BYTES_DER_ZEICHEN(wort, k, regel.zeichen) - 1])) return k;
  return breite;
}

// One line of the text (or the whole text when '\n' does not end lines).
void ABSATZ_UMBRECHEN(std::string_view absatz, std::size_t breite, const UMBRUCHREGEL& regel,
                      std::vector<std::string>& zeilen) {
  std::string zeile;
  std::size_t laenge = 0;  // characters of zeile
  bool wort_gesehen = false;
  std::size_t i = 0;
  for (;;) {
    while (i < absatz.size() && absatz[i] == ' ') ++i;
    if (i >= absatz.size()) break;
    std::size_t ende = absatz.find(' ', i);
    if (ende == std::string_view::npos) ende = absatz.size();
    std::string_view wort = absatz.substr(i, ende - i);
    i = ende;
    wort_gesehen = true;
    std::size_t n = ZEICHENZAHL(wort, regel.zeichen);
    if (!zeile.empty() && laenge + 1 + n <= breite) {
      zeile += ' ';
      zeile += wort;
      laenge += 1 + n;
      continue;
    }
    if (!zeile.empty()) zeilen.push_back(std::move(zeile));
    while (n > breite) {
      if (regel.langes_wort == UMBRUCHREGEL::LANGES_WORT::ABSCHNEIDEN) {
        wort = wort.substr(0, BYTES_DER_ZEICHEN(wort, breite, regel.zeichen));
        n = breite;
        break;
      }
      const std::size_t teil = BYTES_DER_ZEICHEN(wort, SCHNITT(wort, breite, regel), regel.zeichen);
      zeilen.emplace_back(wort.substr(0, teil));
      wort.remove_prefix(teil);
      n = ZEICHENZAHL(wort, regel.zeichen);
    }
    zeile.assign(wort);
    laenge = n;
  }
  if (!zeile.empty())
    zeilen.push_back(std::move(zeile));
  else if (!wort_gesehen && regel.leere_zeilen)
    zeilen.emplace_back();
}

}  // namespace

std::vector<std::string> WORTUMBRUCH(std::string_view text, int breite, const UMBRUCHREGEL& regel) {
  const std::size_t b = breite < 1 ? 1 : static_cast<std::size_t>(breite);
  std::vector<std::string> zeilen;
  if (!regel.zeilenende) {
    ABSATZ_UMBRECHEN(text, b, regel, zeilen);
    return zeilen;
  }
  for (std::size_t anfang = 0; anfang <= text.size();) {
    std::size_t ende = text.find('\n', anfang);
    if (ende == std::string_view::npos) ende = text.size();
    ABSATZ_UMBRECHEN(text.substr(anfang, ende - anfang), b, regel, zeilen);
    anfang = ende + 1;
  }
  return zeilen;
}
