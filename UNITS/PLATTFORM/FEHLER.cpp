// The table of error codes and their texts.
#include "FEHLER.h"

#include <cerrno>

#include "TEXT.h"

namespace {

struct FEHLEREINTRAG {
  int code;
  int nummer;
  const char* text;
};

constexpr FEHLEREINTRAG FEHLERTABELLE[] = {
    {EAFEHLER::DATEI_NICHT_GEFUNDEN, 2, "Datei nicht gefunden"},
    {EAFEHLER::PFAD_NICHT_GEFUNDEN, 3, "Pfad nicht gefunden"},
    {EAFEHLER::ZUGRIFF_VERWEIGERT, 5, "Zugriff verweigert"},
    {EAFEHLER::LESEFEHLER, 100, "Lesefehler"},
    {EAFEHLER::SCHREIBFEHLER, 101, "Schreibfehler"},
    {EAFEHLER::LAUFWERK_VOLL, 101, "Laufwerk voll"},
    {EAFEHLER::NICHT_OFFEN, 103, "Datei nicht geöffnet"},
    {EAFEHLER::GERAETEFEHLER, 160, "Druckerfehler"},
    {EAFEHLER::GESPERRT, 5, "Datei gesperrt"},
    {EAFEHLER::KEINE_DATEI, 5, "Keine gewöhnliche Datei"},
};

const FEHLEREINTRAG* eintrag(int code) {
  for (const auto& e : FEHLERTABELLE)
    if (e.code == code) return &e;
  return nullptr;
}

}  // namespace

int FEHLERNUMMER(int code) {
  const FEHLEREINTRAG* e = eintrag(code);
  return e ? e->nummer : code;
}

std::string FEHLERTEXT(int code) {
  const FEHLEREINTRAG* e = eintrag(code);
  return e ? e->text : "Ein-/Ausgabefehler";
}

std::string FEHLERMELDUNG(int code, std::string_view datei) {
  std::string zeile =
      "Laufzeitfehler " + std::to_string(FEHLERNUMMER(code)) + " (" + FEHLERTEXT(code) + ")";
  if (!datei.empty()) {
    zeile += " in ";
    for (char c : datei) UTF8_ANHAENGEN(zeile, GLYPHE(static_cast<unsigned char>(c)));
  }
  return zeile;
}

int FEHLERCODE(int e, bool lesen) {
  switch (e) {
    case ENOENT:
      return EAFEHLER::DATEI_NICHT_GEFUNDEN;
    case ENOTDIR:
      return EAFEHLER::PFAD_NICHT_GEFUNDEN;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return EAFEHLER::ZUGRIFF_VERWEIGERT;
    default:
      return lesen ? EAFEHLER::LESEFEHLER : SCHREIBFEHLER_CODE(e);
  }
}

int SCHREIBFEHLER_CODE(int e) {
  return e == ENOSPC || e == EDQUOT ? EAFEHLER::LAUFWERK_VOLL : EAFEHLER::SCHREIBFEHLER;
}
