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

}  // namespace

std::vector<std::string> UMBRECHEN(std::string_view text, int breite) {
  return WORTUMBRUCH(text, breite,
                     {.leere_zeilen = true, .langes_wort = UMBRUCHREGEL::LANGES_WORT::NACH_TRENNER});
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
