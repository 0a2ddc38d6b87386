// How many bytes the renderer sends: the start picture, one Down in a menu,
// and a full repaint (forced by a resize).  Runs the programs on a
// pseudo-terminal through the end-to-end harness.
//
//   bytes_messen            testkind's menu and, if built, the main menu
//   bytes_messen PROGRAMM [WARTETEXT]
//
// Prints one line per program; exit code 0 if every measurement ran.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

struct MESSUNG {
  std::size_t start = 0, runter = 0, neu = 0;
  bool gut = false;
};

MESSUNG messen(const std::vector<std::string>& argv, const std::string& warte_text,
               const std::string& laufwerk) {
  MESSUNG m;
  PTY_SITZUNG s(argv, {{"KOSTILO_LAUFWERK", laufwerk}}, laufwerk);
  if (!s.warte_auf_text(warte_text, 10000) || !s.warte_auf_ruhe(200)) {
    std::fprintf(stderr, "%s: \"%s\" did not appear\n%s", argv[0].c_str(), warte_text.c_str(),
                 s.bildschirm().c_str());
    return m;
  }
  m.start = s.bytes();

  s.bytes_nullen();
  s.sende(PTY_TASTE::RUNTER);
  s.warte_auf_ruhe(200);
  m.runter = s.bytes();
  if (std::getenv("BYTES_ZEIGEN")) {
    // The bytes of the Down step, control bytes made visible.
    std::string t;
    for (unsigned char c : s.ausgabe()) t += c == 0x1B ? std::string("\\e") : std::string(1, static_cast<char>(c));
    std::fprintf(stderr, "%s Down: %s\n", argv[0].c_str(), t.c_str());
  }

  // A resize makes the program clear the terminal and send every cell.
  s.bytes_nullen();
  s.groesse(81, 25);
  s.warte_auf_ruhe(200);
  m.neu = s.bytes();
  m.gut = m.start > 0 && m.runter > 0 && m.neu > 0;
  return m;
}

void zeigen(const char* name, const MESSUNG& m) {
  std::printf("%-10s start picture %6zu bytes   one Down %5zu bytes   full repaint %6zu bytes\n",
              name, m.start, m.runter, m.neu);
}

// A path file with three paths, as the main menu expects it.
void pfaddatei(const fs::path& p) {
  std::string d(240, '\0');
  const std::string pfade[] = {"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"};
  for (int i = 0; i < 3; ++i) {
    d[i * 80] = static_cast<char>(pfade[i].size());
    d.replace(i * 80 + 1, pfade[i].size(), pfade[i]);
  }
  std::ofstream(p, std::ios::binary) << d;
}

}  // namespace

int main(int argc, char** argv) {
  bool alle_gut = true;
  if (argc >= 2) {
    TEMP_LAUFWERK c;
    MESSUNG m = messen({argv[1]}, argc >= 3 ? argv[2] : "", c.pfad());
    zeigen(fs::path(argv[1]).filename().c_str(), m);
    return m.gut ? 0 : 1;
  }
  {
    TEMP_LAUFWERK c;
    MESSUNG m = messen({BIN_DIR "/testkind", "MENUE"}, "Menüpunkt 10", c.pfad());
    zeigen("testkind", m);
    alle_gut &= m.gut;
  }
  if (fs::exists(BIN_DIR "/hauptprg")) {
    TEMP_LAUFWERK c;
    pfaddatei(fs::path(c.pfad()) / "PFAD.SPA");
    MESSUNG m = messen({BIN_DIR "/hauptprg"}, "Hauptmenü", c.pfad());
    zeigen("hauptprg", m);
    alle_gut &= m.gut;
  }
  return alle_gut ? 0 : 1;
}
