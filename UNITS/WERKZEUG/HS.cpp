// Starting the manual viewer on the page of the current screen.
#include "HS.h"

#include <string>

#include "PLATTFORM.h"

void HANDBUCH_STARTEN(std::string_view modus, std::string_view seite) {
  std::string kommandozeile(modus);
  kommandozeile += seite;
  STARTE_PROGRAMM("HBANSEHN.EXE", kommandozeile);
}

void HANDBUCH_ZEIGEN(std::string_view seite) { HANDBUCH_STARTEN("Z", seite); }
