// The orderly end: registered closing steps, recovery files.
#include "BEENDEN.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "PLATTFORM.h"
#include "SIGNALE.h"
#include "TESTHAKEN.h"

namespace {

struct SCHRITT {
  long nummer;
  std::function<void()> tun;
};

std::vector<SCHRITT>& schritte() {
  static std::vector<SCHRITT> s;
  return s;
}
long naechste_nummer = 0;
int erzwungen = 0;        // tests
bool laeuft = false;      // the closing steps are under way
std::vector<std::string>& notizen() {
  static std::vector<std::string> n;
  return n;
}

int signal_jetzt() { return erzwungen ? erzwungen : ENDESIGNAL(); }

bool vorhanden(const std::string& pfad) {
  struct stat st;
  return ::lstat(pfad.c_str(), &st) == 0;
}

// ".../ZUTATEN.LST" -> ".../ZUTATEN.RET", or the first of ZUTATEN_2.RET,
// ZUTATEN_3.RET ... that is free, so that an earlier recovery file is kept.
std::string freier_name(const std::string& ordner, const std::string& datei) {
  std::size_t punkt = datei.rfind('.');
  std::string stamm = punkt == std::string::npos || punkt == 0 ? datei : datei.substr(0, punkt);
  std::string kopf = (ordner == "/" ? std::string() : ordner) + "/";
  std::string name = kopf + stamm + ".RET";
  for (int n = 2; vorhanden(name) && n < 1000; ++n)
    name = kopf + stamm + "_" + std::to_string(n) + ".RET";
  return name;
}

}  // namespace

ENDESICHERUNG::ENDESICHERUNG(std::function<void()> schritt) : nummer_(++naechste_nummer) {
  schritte().push_back({nummer_, std::move(schritt)});
}

ENDESICHERUNG::~ENDESICHERUNG() {
  auto& s = schritte();
  for (auto i = s.begin(); i != s.end(); ++i)
    if (i->nummer == nummer_) {
      s.erase(i);
      break;
    }
}

bool ENDE_ANGEFORDERT() { return signal_jetzt() != 0; }

void ENDE_PRUEFEN() {
  int sig = signal_jetzt();
  if (sig == 0 || laeuft) return;
  laeuft = true;
  // A copy: a step ends its own registration (and others) as it closes.
  std::vector<SCHRITT> kopie = schritte();
  for (auto i = kopie.rbegin(); i != kopie.rend(); ++i) {
    bool noch_da = false;
    for (const auto& s : schritte()) noch_da |= s.nummer == i->nummer;
    if (noch_da) i->tun();
  }
  KONSOLE().wiederherstellen();
  for (const auto& n : notizen()) std::fprintf(stderr, "%s\n", n.c_str());
  notizen().clear();
  std::fflush(stderr);
  laeuft = false;
  erzwungen = 0;
  PROGRAMM_ENDE(128 + sig);
}

int RETTUNGSDATEI_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge) {
  std::string host = HOSTPFAD(dos_name);
  std::string ziel;
  int fehler = host.empty() ? HOSTPFAD_FEHLER() : EAFEHLER::SCHREIBFEHLER;
  if (!host.empty()) {
    std::size_t schnitt = host.rfind('/');
    ziel = freier_name(schnitt == 0 ? "/" : host.substr(0, schnitt), host.substr(schnitt + 1));
    fehler = HOSTDATEI_SICHER_SCHREIBEN(ziel, daten, laenge);
  }
  if (fehler != 0) {
    // The drive cannot take it: the temporary folder may.
    const char* t = std::getenv("TMPDIR");
    std::string ordner = t && *t == '/' ? t : "/tmp";
    std::string name = UTF8_AUS_CP437(dos_name.substr(dos_name.find_last_of("\\:") + 1));
    if (name.empty() || name.find('/') != std::string::npos) name = "KOSTILO.LST";
    std::string ausweich = freier_name(ordner, name);
    if (HOSTDATEI_SICHER_SCHREIBEN(ausweich, daten, laenge) == 0) {
      ziel = ausweich;
      fehler = 0;
    }
  }
  std::string name;
  for (char c : dos_name) UTF8_ANHAENGEN(name, GLYPHE(static_cast<unsigned char>(c)));
  if (fehler == 0)
    notizen().push_back(name + " konnte nicht gespeichert werden; gesichert in " +
                        UTF8_OHNE_STEUERZEICHEN(ziel));
  else
    notizen().push_back(name + " konnte nicht gespeichert werden; auch die Sicherung schlug fehl (" +
                        FEHLERMELDUNG(fehler, {}) + ")");
  return fehler;
}

void ENDE_ERZWINGEN(int sig) {
  erzwungen = sig;
  if (sig == 0) {
    laeuft = false;
    notizen().clear();
  }
}
