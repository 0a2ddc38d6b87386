// The life of every program in one unit: its start (command line, the
// screen image a parent hands over, the real terminal, the drive), its
// orderly end after a signal with the registered closing steps and the
// recovery files (BEENDEN.h), the program end and the run-time error
// report; the date and the memory check of the machine the program runs on.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BEENDEN.h"
#include "DRUCKER.h"
#include "FEHLER.h"
#include "KIND.h"
#include "KONSOLE.h"
#include "LAUFWERK.h"
#include "PROGRAMMLAUF.h"
#include "PRUEFSTELLEN.h"
#include "SIGNALE.h"
#include "TEXT.h"

namespace {

std::vector<std::string>& worte() {
  static std::vector<std::string> w;
  return w;
}

// A program started outside the drive changes into the drive's root first.
void laufwerk_einrichten() {
  std::string wurzel = LAUFWERK_WURZEL();
  struct stat st;
  if (::stat(wurzel.c_str(), &st) != 0) {
    // kostilo creates the drive; a program started by hand does the same
    // (mkdir -p), so that it has somewhere to keep its files.
    std::string teil;
    for (std::size_t i = 1; i <= wurzel.size(); ++i) {
      if (i == wurzel.size() || wurzel[i] == '/') {
        teil = wurzel.substr(0, i);
        ::mkdir(teil.c_str(), 0755);
      }
    }
  }
  char cwd[PATH_MAX];
  std::string hier;
  if (::getcwd(cwd, sizeof cwd)) {
    char echt[PATH_MAX];
    hier = ::realpath(cwd, echt) ? echt : cwd;
  }
  // LAUFWERK_SETZEN normalises the root (realpath) and changes into it.
  LAUFWERK_SETZEN(wurzel);
  std::string w = LAUFWERK_WURZEL();
  if (!hier.empty() && HOSTPFAD_LIEGT_IN(hier, w)) {
    if (::chdir(hier.c_str()) != 0) {
      // Stays at the root.
    }
  }
}

}  // namespace

void PROGRAMM_START(int argc, char** argv) {
  std::vector<std::string> w;
  for (int i = 1; i < argc; ++i) w.push_back(CP437_AUS_UTF8(argv[i] ? argv[i] : ""));
  PARAMETER_SETZEN(w);

  BILDUEBERGABE u{};
  bool als_kind = false;
  bool bild_da = KIND_UEBERGABE_LESEN(u, als_kind);

  auto terminal = KONSOLE_ERZEUGEN(bild_da ? &u : nullptr, als_kind);
  if (!terminal) {
    std::fprintf(stderr,
                 "%s: kein Terminal gefunden. Das Programm braucht ein Terminal mit mindestens "
                 "80 \xc3\x97 25 Zeichen.\n",
                 UTF8_OHNE_STEUERZEICHEN(argc > 0 && argv[0] ? argv[0] : "kostilo").c_str());
    std::exit(1);
  }
  laufwerk_einrichten();
  KONSOLE_SETZEN(std::move(terminal));
  if (bild_da) {
    BILD_SCHREIBEN(u.bild);
    AUSGABEFENSTER(1, 1, SPALTEN, ZEILEN);
    GEHEZU(u.cursor_x, u.cursor_y);
    if (u.sichtbar)
      CURSORFORM(6, 7);
    else
      CURSORFORM(0x20, 0);
  }
}

// ------------------------------------------------------- command line ----

int PARAMETERZAHL() { return static_cast<int>(worte().size()); }

std::string PARAMETER(int i) {
  if (i < 1 || i > PARAMETERZAHL()) return {};
  return worte()[i - 1];
}

void PARAMETER_SETZEN(const std::vector<std::string>& w) { worte() = w; }

// --------------------------------------------------------- program end ----

void PROGRAMM_ENDE(int code) {
  if (auto& haken = PRUEFSTELLE().programm_ende) haken(code);
  DRUCKER_SCHLIESSEN();
  KIND_RUECKGABE_SCHREIBEN();
  if (KONSOLE_DA()) KONSOLE().wiederherstellen();
  std::fflush(nullptr);
  std::exit(code);
}

void LAUFZEITFEHLER(int code, std::string_view datei) {
  if (!PRUEFSTELLE().programm_ende) {
    KIND_RUECKGABE_SCHREIBEN();
    if (KONSOLE_DA()) KONSOLE().wiederherstellen();
  }
  std::fprintf(stderr, "%s\n", FEHLERMELDUNG(code, datei).c_str());
  PROGRAMM_ENDE(2);
}

// ------------------------------------------------------- date, memory ----

DATUMSANGABE HEUTE() {
  if (auto& haken = PRUEFSTELLE().heute) return haken();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

bool SPEICHER_FREI(std::size_t bytes) {
  if (PRUEFSTELLE().speicher_knapp && PRUEFSTELLE().speicher_knapp()) return false;
  void* p = std::malloc(bytes);
  if (!p) return false;
  std::free(p);
  return true;
}

// -------------------------------------------------------- orderly end ----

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
bool laeuft = false;      // the closing steps are under way
std::vector<std::string>& notizen() {
  static std::vector<std::string> n;
  return n;
}

int signal_jetzt() {
  if (auto& haken = PRUEFSTELLE().endesignal)
    if (int sig = haken()) return sig;
  return ENDESIGNAL();
}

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

// Every wait for a key or for time is where a program being ended by a
// signal leaves through its closing path: the console asks here.
namespace {
const bool WARTEN_ANGEMELDET = (VOR_DEM_WARTEN_SETZEN(ENDE_PRUEFEN), true);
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
  if (KONSOLE_DA()) KONSOLE().wiederherstellen();
  for (const auto& n : notizen()) std::fprintf(stderr, "%s\n", n.c_str());
  notizen().clear();
  std::fflush(stderr);
  laeuft = false;
  // An end forced from outside is used up; a real signal ends the process.
  PRUEFSTELLE().endesignal = nullptr;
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

void BEENDEN_ZURUECKSETZEN() {
  laeuft = false;
  notizen().clear();
}

// ------------------------------------------------------------- hooks ----

PRUEFSTELLEN& PRUEFSTELLE() {
  static PRUEFSTELLEN p;
  return p;
}
