// The lock message of the interactive programs.
#include "SPERRMELDUNG.h"

#include <string>

#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

constexpr std::size_t NAMENBREITE = 48;  // what fits beside " Die Datei "

// The message window: the file's name, then why the program waits (grund
// empty: another program has the file) or why the file cannot be locked at
// all, wrapped at blanks.
void melden(std::string_view dos_name, bool offen, std::string_view grund = {}) {
  if (!offen) {
    FENSTERZU();
    return;
  }
  FENSTERAUF(10, 10, 70, 17, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBE(" Die Datei ");
  // The name is data: shown as glyphs, its tail when it is long.
  if (dos_name.size() > NAMENBREITE) {
    SCHREIBE("...");
    SCHREIBE_ROH(dos_name.substr(dos_name.size() - (NAMENBREITE - 3)));
  } else {
    SCHREIBE_ROH(dos_name);
  }
  SCHREIBEZEILE();
  if (grund.empty()) {
    SCHREIBEZEILE(std::string(" ") + WIRD_BENUTZT);
  } else {
    // Two lines at most inside the frame; the reason names a file (data):
    // glyphs only.
    constexpr std::size_t BREITE = 56;
    for (int zeile = 0; zeile < 2 && !grund.empty(); ++zeile) {
      std::size_t n = grund.size();
      if (n > BREITE) {
        n = grund.rfind(' ', BREITE);
        if (n == std::string_view::npos || n == 0) n = BREITE;
      }
      SCHREIBE(" ");
      SCHREIBE_ROH(grund.substr(0, n));
      SCHREIBEZEILE();
      grund.remove_prefix(n);
      while (!grund.empty() && grund.front() == ' ') grund.remove_prefix(1);
    }
  }
  SCHREIBEZEILE();
  SCHREIBE(" Esc = Abbruch");
}

}  // namespace

bool DATEI_SPERREN(std::string_view dos_name, SCHREIBZUGRIFF& zugriff) {
  std::string name(dos_name);
  SPERRSTAND stand = zugriff.ABWARTEN(name, [&](bool offen) { melden(name, offen); });
  if (stand == SPERRSTAND::UNMOEGLICH) {
    // Waiting would change nothing: the reason until Esc (not while the
    // program is being ended: nobody may be there to read it).
    melden(name, true, zugriff.SPERRE().GRUND());
    while (!ENDE_ANGEFORDERT() && TASTE_NEHMEN() != TASTE::ESC) {
    }
    melden(name, false);
  }
  return stand == SPERRSTAND::GENOMMEN;
}

ABLAUF DATEI_SPERREN_ODER_ENDE(std::string_view dos_name, SCHREIBZUGRIFF& zugriff) {
  if (DATEI_SPERREN(dos_name, zugriff)) return {};
  ALLEFENSTERZU();
  return ABLAUF::VERLASSEN_MIT(1);
}
