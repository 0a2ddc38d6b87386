// The headless console of the tests and the reset of the platform's seams.
#include "TESTHAKEN.h"

#include <memory>

KOPFLOS& KOPFLOS_STARTEN() {
  auto neu = std::make_unique<KOPFLOS>();
  KOPFLOS& ref = *neu;
  KONSOLE_SETZEN(std::move(neu));
  return ref;
}

unsigned char KOPFLOS::taste() {
  if (tasten.empty() && leer) leer();
  if (tasten.empty()) PROGRAMM_ENDE(99);
  unsigned char c = tasten.front();
  tasten.pop_front();
  if (scan_folgt_) {
    scan_folgt_ = false;
    if (c == TASTE::EINGEFUEGT) angekuendigt_ = true;
  } else if (c == 0) {
    scan_folgt_ = true;
  }
  return c;
}

KOPFLOS& KOPFLOS::text(std::string_view utf8) {
  for (char c : CP437_AUS_UTF8(utf8)) tasten.push_back(static_cast<unsigned char>(c));
  return *this;
}

KOPFLOS& KOPFLOS::taste(unsigned char code) {
  tasten.push_back(code);
  return *this;
}

KOPFLOS& KOPFLOS::erweitert(unsigned char scan) {
  tasten.push_back(0);
  tasten.push_back(scan);
  return *this;
}

KOPFLOS& KOPFLOS::einfuegen(std::string_view bytes) {
  erweitert(TASTE::EINGEFUEGT);
  einfuegungen.emplace_back(bytes);
  return *this;
}

bool KOPFLOS::einfuegung_vorn() {
  return !scan_folgt_ && !angekuendigt_ && tasten.size() >= 2 && tasten[0] == 0 &&
         tasten[1] == TASTE::EINGEFUEGT && !einfuegungen.empty();
}

EINFUEGUNG KOPFLOS::einfuegung_nehmen() {
  // Not yet announced: the announcement goes with it.
  if (!angekuendigt_ && einfuegung_vorn()) tasten.erase(tasten.begin(), tasten.begin() + 2);
  angekuendigt_ = false;
  if (einfuegungen.empty()) return {};
  EINFUEGUNG e = EINFUEGUNG_ZERLEGEN(einfuegungen.front());
  einfuegungen.pop_front();
  return e;
}

KOPFLOS& PLATTFORM_ZURUECKSETZEN() {
  PARAMETER_SETZEN({});
  ENDE_WIRFT(false);
  STARTE_PROGRAMM_ABFANGEN(nullptr);
  PROGRAMMVERZEICHNIS_SETZEN("");
  FREIER_PLATZ_ERZWINGEN(-2);
  HEUTE_ERZWINGEN(nullptr);
  SPEICHER_KNAPP_ERZWINGEN(false);
  SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
  SYSTEMAUFRUF_STOEREN(0, 0);
  SPERREN_STOEREN(0);
  SYSTEMAUFRUF_BEOBACHTEN(nullptr);
  ENDE_ERZWINGEN(0);
  DRUCKER_ZURUECKSETZEN();
  return KOPFLOS_STARTEN();
}
