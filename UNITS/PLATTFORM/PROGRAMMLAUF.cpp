// The life of every program in one unit: its start (command line, the
// screen image a parent hands over, the real terminal, the drive), its
// orderly end after a signal with the registered closing steps and the
// recovery files (BEENDEN.h), the program end and the run-time error
// report; the date and the memory check of the machine the program runs on.
#include <limits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "BILDSCHIRM.h"
#include "DATEI.h"
#include "DRUCKER.h"
#include "FEHLER.h"
#include "HAKEN.h"
#include "KIND.h"
#include "KONSOLE.h"
#include "LAUFWERK.h"
#include "PROGRAMMLAUF.h"
#include "PRUEFSTELLEN.h"
#include "SIGNALE.h"
#include "TASTATUR.h"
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
  // A child whose parent is gone without waiting for it (killed outright)
  // ends through its closing path as on a hang-up: it never runs on alone.
  if (als_kind) ::prctl(PR_SET_PDEATHSIG, SIGHUP);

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

namespace {
[[noreturn]] void programm_beenden(int code);
}  // namespace

void PROGRAMM_ENDE(int code) {
  // An end is due: the closing steps first (they end the program).
  ENDE_PRUEFEN();
  programm_beenden(code);
}

namespace {

[[noreturn]] void programm_beenden(int code) {
  if (auto& haken = PRUEFSTELLE().programm_ende) haken(code);
  DRUCKER_SCHLIESSEN();
  KIND_RUECKGABE_SCHREIBEN();
  if (KONSOLE_DA()) KONSOLE().wiederherstellen();
  std::fflush(nullptr);
  std::exit(code);
}

std::vector<std::string>& notizen();

}  // namespace

void LAUFZEITFEHLER(int code, std::string_view datei) {
  if (!PRUEFSTELLE().programm_ende) {
    KIND_RUECKGABE_SCHREIBEN();
    if (KONSOLE_DA()) KONSOLE().wiederherstellen();
  }
  // Where work was kept (a recovery file) comes first: the report stays the
  // last line.
  for (const auto& n : notizen()) std::fprintf(stderr, "%s\n", n.c_str());
  notizen().clear();
  std::fprintf(stderr, "%s\n", FEHLERMELDUNG(code, datei).c_str());
  // The report ends the program as it is: closing steps could meet the
  // same error again.
  programm_beenden(2);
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

// The closing steps and the notes live as long as the process: an
// ENDESICHERUNG held by a module's static state is destroyed by exit()
// after every function-local static made later, so these are never
// destroyed at all.
std::vector<SCHRITT>& schritte() {
  static auto* s = new std::vector<SCHRITT>;
  return *s;
}
long naechste_nummer = 0;
bool laeuft = false;      // the closing steps are under way
bool feld_wartet = false;  // a field's key wait: its text is taken first
std::vector<std::string>& notizen() {
  static auto* n = new std::vector<std::string>;
  return *n;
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
// ZUTATEN_3.RET ... that is free (FREIER_NAME), so that an earlier
// recovery file is kept.
std::string freier_name(const std::string& ordner, const std::string& datei) {
  std::size_t punkt = datei.rfind('.');
  std::string stamm = punkt == std::string::npos || punkt == 0 ? datei : datei.substr(0, punkt);
  std::string kopf = (ordner == "/" ? std::string() : ordner) + "/";
  return FREIER_NAME(kopf + stamm, ".RET", vorhanden);
}

// $XDG_STATE_HOME/kostilo (~/.local/state/kostilo), made for the user
// alone where it is missing; "" when there is none.
std::string privater_ordner() {
  std::string basis = XDG_ORDNER("XDG_STATE_HOME", ".local/state");
  if (basis.empty()) return {};
  std::string ordner = basis + "/kostilo";
  for (std::size_t i = 1; i <= ordner.size(); ++i)
    if (i == ordner.size() || ordner[i] == '/') ::mkdir(ordner.substr(0, i).c_str(), 0700);
  struct stat st;
  if (::lstat(ordner.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return ordner;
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

bool IM_FELD(const std::function<void()>& was) {
  // An end due before is no end that came while the field was open: its
  // closing steps run at the first wait, as anywhere.
  if (ENDE_ANGEFORDERT()) {
    was();
    return false;
  }
  struct AUFSCHUB {
    bool vorher = feld_wartet;
    AUFSCHUB() { feld_wartet = true; }
    ~AUFSCHUB() { feld_wartet = vorher; }
  };
  {
    AUFSCHUB a;
    was();
  }
  return ENDE_ANGEFORDERT();
}

unsigned char FELDTASTE_LESEN(bool& ende) {
  unsigned char taste = 0;
  // A field takes text: a paste comes to it (TEXTTASTE_LESEN).
  ende = IM_FELD([&] { taste = TEXTTASTE_LESEN(); });
  return ende ? TASTE::ENTER : taste;
}

void ENDE_PRUEFEN() {
  int sig = signal_jetzt();
  if (sig == 0 || laeuft || feld_wartet) return;
  laeuft = true;
  // Further ending signals wait until the program has ended (they change
  // nothing, but must not interrupt a write half-way).
  ENDESIGNALE_GESPERRT gesperrt;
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
  programm_beenden(128 + sig);
}

int RETTUNGSDATEI_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge) {
  int fehler = 0;
  std::string host = HOSTPFAD(dos_name, &fehler);
  std::string ziel;
  if (!host.empty()) {
    std::size_t schnitt = host.rfind('/');
    ziel = freier_name(schnitt == 0 ? "/" : host.substr(0, schnitt), host.substr(schnitt + 1));
    fehler = HOSTDATEI_SICHER_SCHREIBEN(ziel, daten, laenge, true);
  }
  if (fehler != 0) {
    // The drive cannot take it: the user's own state folder may, never a
    // folder others can read.
    std::string ordner = privater_ordner();
    std::string name = UTF8_AUS_CP437(dos_name.substr(dos_name.find_last_of("\\:") + 1));
    if (name.empty() || name.find('/') != std::string::npos) name = "KOSTILO.LST";
    if (!ordner.empty()) {
      std::string ausweich = freier_name(ordner, name);
      if (HOSTDATEI_SICHER_SCHREIBEN(ausweich, daten, laenge, true) == 0) {
        ziel = ausweich;
        fehler = 0;
      }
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
  feld_wartet = false;
  notizen().clear();
}

// ---------------------------------------------- module start routines ----

namespace {

struct ANGEMELDETER_START {
  void (*start)();
  SCHICHT schicht;
};

std::vector<ANGEMELDETER_START>& angemeldete() {
  static std::vector<ANGEMELDETER_START> liste;
  return liste;
}

}  // namespace

bool ZURUECKSETZEN_ANMELDEN(void (*start)(), SCHICHT schicht) {
  if (start) angemeldete().push_back({start, schicht});
  return true;
}

void MODULE_ZURUECKSETZEN() {
  // A copy: a start routine may register nothing new, but stays safe if it does.
  std::vector<ANGEMELDETER_START> liste = angemeldete();
  std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
    return static_cast<int>(a.schicht) < static_cast<int>(b.schicht);
  });
  for (const auto& a : liste) a.start();
}

// ------------------------------------------------------------- hooks ----

namespace {

// The notice over our own screen until a key is pressed; then our picture
// is back as it was.
void fehler_zeigen(const std::string& programm, const std::string& bericht) {
  BILD vorher = BILDSCHIRM();
  int cx = CURSOR_X_ABSOLUT(), cy = CURSOR_Y_ABSOLUT();
  bool sichtbar = CURSOR_SICHTBAR();
  std::string zeile1 = CP437_AUS_UTF8("Das Programm " + programm + " wurde mit einem Fehler beendet:");
  std::string zeile2 = CP437_AUS_UTF8(bericht);
  if (zeile2.size() > 74) zeile2.resize(74);
  std::string zeile3 = CP437_AUS_UTF8("Weiter mit einer Taste...");
  int breite = static_cast<int>(std::max({zeile1.size(), zeile2.size(), zeile3.size()})) + 4;
  int x1 = (SPALTEN - breite) / 2 + 1, y1 = 9, x2 = x1 + breite - 1, y2 = y1 + 6;
  BILD b = vorher;
  const unsigned char attr = 0x4F;  // white on red
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      unsigned char c = ' ';
      bool oben = y == y1, unten = y == y2, links = x == x1, rechts = x == x2;
      if ((oben || unten) && !(links || rechts)) c = 0xC4;
      else if ((links || rechts) && !(oben || unten)) c = 0xB3;
      else if (oben && links) c = 0xDA;
      else if (oben && rechts) c = 0xBF;
      else if (unten && links) c = 0xC0;
      else if (unten && rechts) c = 0xD9;
      b.Z[y - 1][x - 1] = {c, attr};
    }
  auto text = [&](int y, const std::string& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
      b.Z[y - 1][x1 + 1 + static_cast<int>(i)] = {static_cast<unsigned char>(t[i]), attr};
  };
  text(y1 + 1, zeile1);
  text(y1 + 3, zeile2);
  text(y1 + 5, zeile3);
  BILD_SCHREIBEN(b);
  CURSORFORM(0x20, 0);
  TASTE_NEHMEN();
  BILD_SCHREIBEN(vorher);
  GEHEZU(cx, cy);
  if (sichtbar)
    CURSORFORM(6, 7);
  else
    CURSORFORM(0x20, 0);
}

// Every wait for a key or for time, and the return from a child, is where a
// program being ended by a signal leaves through its closing path; a
// child's run-time error is shown over our screen.
const bool HAKEN_ANGEMELDET = [] {
  auto& h = HAKEN();
  h.ende_faellig = ENDE_ANGEFORDERT;
  h.ende_pruefen = ENDE_PRUEFEN;
  h.kind_fehler_zeigen = fehler_zeigen;
  h.programm_ende = PROGRAMM_ENDE;
  return true;
}();

}  // namespace
