// The notice window of every program.
#include "HINWEIS.h"

#include <algorithm>
#include <cstdio>

#include "HAKEN.h"
#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

// The notice's frame: columns 6 to 75, the text one blank in from the
// frame; at most 25 rows.
constexpr int LINKS = 6, RECHTS = 75, BREITE = RECHTS - LINKS - 3, HOECHSTENS = 20;

bool trenner(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<std::string> UMBRECHEN(std::string_view text, int breite) {
  std::vector<std::string> zeilen;
  if (breite < 1) breite = 1;
  const std::size_t b = static_cast<std::size_t>(breite);
  std::size_t anfang = 0;
  while (anfang <= text.size()) {
    std::size_t ende = text.find('\n', anfang);
    if (ende == std::string_view::npos) ende = text.size();
    std::string_view absatz = text.substr(anfang, ende - anfang);
    std::string zeile;
    std::size_t i = 0;
    bool leer = true;
    while (i < absatz.size()) {
      while (i < absatz.size() && absatz[i] == ' ') ++i;
      if (i >= absatz.size()) break;
      std::size_t j = absatz.find(' ', i);
      if (j == std::string_view::npos) j = absatz.size();
      std::string_view wort = absatz.substr(i, j - i);
      i = j;
      if (!zeile.empty() && zeile.size() + 1 + wort.size() <= b) {
        zeile += ' ';
        zeile += wort;
        continue;
      }
      if (!zeile.empty()) zeilen.push_back(zeile);
      zeile.clear();
      leer = false;
      // A word wider than a line: broken after a path separator that fits.
      while (wort.size() > b) {
        std::size_t teil = b;
        for (std::size_t k = b; k > b / 2; --k)
          if (trenner(wort[k - 1])) {
            teil = k;
            break;
          }
        zeilen.emplace_back(wort.substr(0, teil));
        wort.remove_prefix(teil);
      }
      zeile = std::string(wort);
    }
    if (!zeile.empty() || leer) zeilen.push_back(zeile);
    anfang = ende + 1;
  }
  return zeilen;
}

void HINWEIS(std::string_view text) {
  // On the closing path after a signal no notice waits for a key.
  const auto ende_faellig = HAKEN().ende_faellig;
  if (ende_faellig && ende_faellig()) {
    const std::string utf8 = UTF8_OHNE_STEUERZEICHEN(UTF8_AUS_CP437(text));
    std::fprintf(stderr, "%s\n", utf8.c_str());
    return;
  }
  std::vector<std::string> zeilen = UMBRECHEN(text, BREITE);
  if (static_cast<int>(zeilen.size()) > HOECHSTENS) {
    // More than a screen holds: the last row ends with " ..." after its
    // last whole word.
    zeilen.resize(HOECHSTENS);
    std::string& letzte = zeilen.back();
    while (letzte.size() + 4 > static_cast<std::size_t>(BREITE)) {
      const std::size_t blank = letzte.rfind(' ');
      letzte.resize(blank == std::string::npos ? static_cast<std::size_t>(BREITE - 4) : blank);
    }
    letzte += " ...";
  }
  const int hoehe = static_cast<int>(zeilen.size()) + 5;  // frame, empty row, key row, frame
  const int oben = std::max(1, (25 - hoehe) / 2 + 1);
  FENSTERAUF(LINKS, oben, RECHTS, oben + hoehe - 1, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  for (const std::string& z : zeilen) {
    GEHEZU(1, ZEILE() + 1);
    SCHREIBE_ROH(" " + z);  // paths and other programs' words: glyphs only
  }
  GEHEZU(1, ZEILE() + 2);
  SCHREIBE(" Taste drücken..."_cp);
  TASTE_NEHMEN();
  FENSTERZU();
}
