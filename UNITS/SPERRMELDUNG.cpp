// The lock message of the interactive programs.
#include "SPERRMELDUNG.h"

#include <string>

#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

constexpr std::size_t NAMENBREITE = 48;  // what fits beside " Die Datei "

void melden(std::string_view dos_name, bool offen) {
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
  SCHREIBEZEILE(std::string(" ") + WIRD_BENUTZT);
  SCHREIBEZEILE();
  SCHREIBE(" Esc = Abbruch");
}

}  // namespace

bool DATEI_SPERREN(std::string_view dos_name, SCHREIBZUGRIFF& zugriff) {
  std::string name(dos_name);
  return zugriff.ABWARTEN(name, [&](bool offen) { melden(name, offen); });
}

ABLAUF DATEI_SPERREN_ODER_ENDE(std::string_view dos_name, SCHREIBZUGRIFF& zugriff) {
  if (DATEI_SPERREN(dos_name, zugriff)) return {};
  ALLEFENSTERZU();
  return ABLAUF::VERLASSEN_MIT(1);
}
