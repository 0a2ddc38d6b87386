// A terminal's own text picture of its screen, as tmux's capture-pane -e and
// xterm's print-immediate write it: rows of UTF-8 text with SGR sequences,
// cells of the line-drawing set between SO and SI as their letters.  Read
// into cells: the character shown (line drawing as its box character) and
// the SGR parameters in force.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PLATTFORM.h"

struct TEXTZELLE {
  char32_t zeichen;
  std::string sgr;
};

inline std::vector<std::vector<TEXTZELLE>> ZELLENTEXT_LESEN(std::string_view text) {
  std::vector<std::vector<TEXTZELLE>> zeilen(1);
  std::string sgr = "0";
  bool linien = false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B) {
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == '[') {
        std::size_t e = text.find_first_not_of("0123456789;", j + 1);
        if (e == std::string_view::npos) break;
        if (text[e] == 'm') sgr = std::string(text.substr(j + 1, e - j - 1));
        i = e + 1;
      } else {
        i = j + 2;  // ESC # 5, ESC ( B and the like
      }
      continue;
    }
    if (c == 0x0E || c == 0x0F) {
      linien = c == 0x0E;
      ++i;
      continue;
    }
    if (c == '\n') {
      zeilen.emplace_back();
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    UTF8_ZEICHEN z = UTF8_DEKODIEREN(text.substr(i));
    i += z.laenge ? z.laenge : 1;
    char32_t u = z.status == UTF8_STATUS::GANZ ? z.zeichen : U'?';
    if (linien) {
      // The VT100 line-drawing letters the programs use.
      switch (u) {
        case U'l': u = U'┌'; break;
        case U'k': u = U'┐'; break;
        case U'm': u = U'└'; break;
        case U'j': u = U'┘'; break;
        case U'q': u = U'─'; break;
        case U'x': u = U'│'; break;
        case U't': u = U'├'; break;
        case U'u': u = U'┤'; break;
        case U'w': u = U'┬'; break;
        case U'v': u = U'┴'; break;
        case U'n': u = U'┼'; break;
        case U'a': u = U'▒'; break;
        default: break;
      }
    }
    zeilen.back().push_back({u, sgr});
  }
  return zeilen;
}

// A row of cells as UTF-8 text, trailing blanks cut.
inline std::string ZELLENTEXT_ZEILE(const std::vector<TEXTZELLE>& zeile) {
  std::string t;
  for (const auto& z : zeile) UTF8_ANHAENGEN(t, z.zeichen);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
