// Program start and end for every program: command line, the screen image
// a parent hands over, the real terminal, the drive; the program end and the
// run-time error report; the date and the memory check of the machine the
// program runs on.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "KIND.h"
#include "TESTHAKEN.h"

namespace {

bool heute_erzwungen = false;
DATUMSANGABE erzwungenes_datum{};
bool speicher_knapp = false;

std::vector<std::string>& worte() {
  static std::vector<std::string> w;
  return w;
}

bool ende_wirft = false;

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

void ENDE_WIRFT(bool ja) { ende_wirft = ja; }

void PROGRAMM_ENDE(int code) {
  if (ende_wirft) throw PROGRAMMENDE{code};
  DRUCKER_SCHLIESSEN();
  KIND_RUECKGABE_SCHREIBEN();
  KONSOLE().wiederherstellen();
  std::fflush(nullptr);
  std::exit(code);
}

void LAUFZEITFEHLER(int code, std::string_view datei) {
  if (!ende_wirft) {
    KIND_RUECKGABE_SCHREIBEN();
    KONSOLE().wiederherstellen();
  }
  std::fprintf(stderr, "%s\n", FEHLERMELDUNG(code, datei).c_str());
  PROGRAMM_ENDE(2);
}

// ------------------------------------------------------- date, memory ----

DATUMSANGABE HEUTE() {
  if (heute_erzwungen) return erzwungenes_datum;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

void HEUTE_ERZWINGEN(const DATUMSANGABE* d) {
  heute_erzwungen = d != nullptr;
  if (d) erzwungenes_datum = *d;
}

bool SPEICHER_FREI(std::size_t bytes) {
  if (speicher_knapp) return false;
  void* p = std::malloc(bytes);
  if (!p) return false;
  std::free(p);
  return true;
}

void SPEICHER_KNAPP_ERZWINGEN(bool knapp) { speicher_knapp = knapp; }
