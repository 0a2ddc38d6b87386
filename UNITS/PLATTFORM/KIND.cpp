// Starting a sibling program with the screen hand-over: where programs are
// looked up, the argument vector, the image and the keys handed to the child
// and back, the child's error output.
#include "KIND.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HAKEN.h"
#include "LAUFWERK.h"
#include "PROGRAMMLAUF.h"
#include "RAII.h"
#include "SIGNALE.h"
#include "TERMINAL.h"
#include "TEXT.h"
#include "PRUEFSTELLEN.h"

extern char** environ;

namespace {

std::string& verzeichnis_speicher() {
  static std::string v;
  return v;
}

// "REZEPTPR.EXE" -> "rezeptpr"; ASCII letters only are folded.
std::string programmname(std::string_view name) {
  std::string n(name);
  for (auto& c : n)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".exe") == 0) n.resize(n.size() - 4);
  return n;
}

// Only a plain file name of the suite: no directory, no "..", nothing that
// could name a file outside the program directory.
bool name_erlaubt(const std::string& n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  if (n.find("..") != std::string::npos) return false;
  for (unsigned char c : n) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> worte(std::string_view zeile) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < zeile.size()) {
    while (i < zeile.size() && zeile[i] == ' ') ++i;
    std::size_t j = i;
    while (j < zeile.size() && zeile[j] != ' ') ++j;
    if (j > i) w.emplace_back(zeile.substr(i, j - i));
    i = j;
  }
  return w;
}

// A memory file (a temporary file where memfd is missing), close-on-exec,
// holding these bytes.  Returns the descriptor or -1.
int speicherdatei(const char* name, const std::string& puffer) {
  int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) {
    char vorlage[] = "/tmp/kostilo-XXXXXX";
    fd = ::mkostemp(vorlage, O_CLOEXEC);
    if (fd < 0) return -1;
    ::unlink(vorlage);
  }
  if (!ALLES_SCHREIBEN(fd, puffer.data(), puffer.size())) {
    ::close(fd);
    return -1;
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// The whole file from its start (at most `hoechstens` bytes).
std::string alles_lesen(int fd, std::size_t hoechstens) {
  std::string s;
  char puffer[4096];
  while (s.size() < hoechstens) {
    ssize_t n = ::pread(fd, puffer, std::min(sizeof puffer, hoechstens - s.size()),
                        static_cast<off_t>(s.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    s.append(puffer, static_cast<std::size_t>(n));
  }
  return s;
}

// The child's end of the hand-over file (-1: we are no child of ours).
int rueckgabe_fd = -1;

// The parent's side: the hand-over for the child.  Returns the descriptor
// or -1.
int bild_ablegen() {
  BILDUEBERGABE u;
  u.bild = BILDSCHIRM();
  u.cursor_x = static_cast<unsigned char>(CURSOR_X_ABSOLUT());
  u.cursor_y = static_cast<unsigned char>(CURSOR_Y_ABSOLUT());
  u.sichtbar = CURSOR_SICHTBAR() ? 1 : 0;
  // Keys read ahead, an unfinished key and what the terminal shows.
  KONSOLE().kind_vorher(u);
  return speicherdatei("kostilo-bild", UEBERGABE_BYTES(u));
}

// What the notice of a failed child shows: the last line of its standard
// error, its report ("" when it wrote none: a child killed without a word
// leaves no notice, the parent just paints its screen again).
std::string fehlerbericht(const std::string& text) {
  std::size_t e = text.find_last_not_of("\r\n");
  if (e == std::string::npos) return {};
  std::size_t a = text.rfind('\n', e);
  a = a == std::string::npos ? 0 : a + 1;
  return text.substr(a, e + 1 - a);
}

// What the child wrote to its standard error goes on to ours.  On a
// terminal (ours, showing the picture) it waits until the program has put
// the terminal back at its end.
std::string& nachzureichen() {
  static std::string* s = new std::string;  // still there in the exit handlers
  return *s;
}

void fehler_nachreichen() {
  if (nachzureichen().empty()) return;
  KONSOLE().wiederherstellen();
  std::string s;
  s.swap(nachzureichen());
  ALLES_SCHREIBEN(2, s.data(), s.size());
}

void fehler_weitergeben(const std::string& text) {
  if (text.empty()) return;
  if (::isatty(2)) {
    static bool vorgemerkt = false;
    if (!vorgemerkt && std::atexit(fehler_nachreichen) == 0) vorgemerkt = true;
    nachzureichen() += text;
    return;
  }
  nachzureichen() += text;
  fehler_nachreichen();
}

}  // namespace

std::string PROGRAMMVERZEICHNIS() {
  if (auto& haken = PRUEFSTELLE().programmverzeichnis) return haken();
  auto& v = verzeichnis_speicher();
  if (v.empty()) {
    char puffer[PATH_MAX];
    if (::realpath("/proc/self/exe", puffer)) {
      std::string p = puffer;
      std::size_t s = p.rfind('/');
      v = s == std::string::npos || s == 0 ? std::string("/") : p.substr(0, s);
    }
  }
  return v;
}

namespace {

// Our environment for the child, without an inherited KOSTILO_BILD_FD and
// with eintrag (the variable naming the hand-over) added.  Without an image
// the variable still tells the child that it is one (no alternate screen,
// no clear): it names no descriptor then.
std::vector<char*> kindumgebung(std::string& eintrag) {
  std::vector<char*> envp;
  std::size_t vlaenge = std::strlen(BILD_FD_VARIABLE);
  for (char** e = environ; e && *e; ++e)
    if (!(std::strncmp(*e, BILD_FD_VARIABLE, vlaenge) == 0 && (*e)[vlaenge] == '='))
      envp.push_back(*e);
  envp.push_back(eintrag.data());
  envp.push_back(nullptr);
  return envp;
}

// Runs the child with its standard error on fehler_fd (-1: ours) and waits
// for it.  The result of posix_spawn (0: it ran, and status is its wait
// status).
int kind_laufen_lassen(const std::string& pfad, std::vector<char*>& argv, std::vector<char*>& envp,
                       int fehler_fd, int& status) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t standard, leer;
  sigemptyset(&standard);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE}) sigaddset(&standard, sig);
  sigemptyset(&leer);
  posix_spawnattr_setsigdefault(&attr, &standard);
  posix_spawnattr_setsigmask(&attr, &leer);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  posix_spawn_file_actions_t aktionen;
  posix_spawn_file_actions_init(&aktionen);
  if (fehler_fd >= 0) posix_spawn_file_actions_adddup2(&aktionen, fehler_fd, 2);
  int r;
  {
    // While the child runs, Ctrl+C is the child's: it ends the child, and
    // we take the terminal back (the signal module tells it from an
    // interrupt sent to us).  The child gets the default actions.
    SIGNAL_WAECHTER ohne_quit(SIGQUIT, SIG_IGN);
    pid_t pid = -1;
    {
      // An ending signal from here on reaches the child: held back until
      // the child is known, and none has come before.
      ENDESIGNALE_GESPERRT gesperrt;
      auto& haken = HAKEN();
      if (haken.ende_faellig && haken.ende_faellig())
        r = ECANCELED;
      else
        r = ::posix_spawn(&pid, pfad.c_str(), &aktionen, &attr, argv.data(), envp.data());
      if (r == 0) SIGNAL_KIND_SETZEN(pid);
    }
    if (r == 0) {
      // A child stopped alone (a stop request sent to it only) takes the
      // suite with it, instead of leaving it waiting for ever.
      for (;;) {
        pid_t w = ::waitpid(pid, &status, WUNTRACED);
        if (w < 0 && errno == EINTR) continue;
        if (w == pid && WIFSTOPPED(status)) {
          MIT_DEM_KIND_ANHALTEN(pid);
          continue;
        }
        break;
      }
      SIGNAL_KIND_SETZEN(0);
    }
  }
  posix_spawn_file_actions_destroy(&aktionen);
  posix_spawnattr_destroy(&attr);
  return r;
}

// The child's standard error goes on to ours; a child that failed is shown
// in the notice with its report (unless the program is being ended by a
// signal, which was passed on to the child).
void kindfehler_melden(const std::string& programm, DESKRIPTOR& fehler, bool gelaufen, int status) {
  std::string text = alles_lesen(fehler.fd(), 64 * 1024);
  fehler.schliessen();
  fehler_weitergeben(text);
  std::string bericht = fehlerbericht(text);
  auto& haken = HAKEN();
  bool ende = haken.ende_faellig && haken.ende_faellig();
  if (!gelaufen || KINDENDE_AUS(status) != KINDENDE::GESCHEITERT || bericht.empty() || ende ||
      !haken.kind_fehler_zeigen)
    return;
  std::string n = programm;
  for (auto& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  haken.kind_fehler_zeigen(n, bericht);
}

}  // namespace

void STARTE_PROGRAMM(std::string_view name, std::string_view kommandozeile) {
  std::string programm = programmname(name);
  if (auto& haken = PRUEFSTELLE().programmstart) {
    haken(programm, std::string(kommandozeile));
    return;
  }
  if (!name_erlaubt(programm)) return;
  std::string verzeichnis = PROGRAMMVERZEICHNIS();
  if (verzeichnis.empty()) return;
  std::string pfad = verzeichnis + "/" + programm;
  struct stat st;
  if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(pfad.c_str(), X_OK) != 0)
    return;  // a child that cannot be started is passed over

  // Argument vector: the program name, then the words, as UTF-8.
  std::vector<std::string> args{programm};
  for (auto& w : worte(kommandozeile)) args.push_back(UTF8_AUS_CP437(w));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The picture goes over unflushed: the child's first frame is the only
  // one, drawn against what the terminal really shows.
  DESKRIPTOR bild(bild_ablegen());
  int bild_fd = bild.fd();
  if (bild) {
    int fl = ::fcntl(bild_fd, F_GETFD);
    if (fl >= 0) ::fcntl(bild_fd, F_SETFD, fl & ~FD_CLOEXEC);
  } else {
    // Without the hand-over the child paints on what we sent.
    KONSOLE().zeigen(BILDSCHIRM(), CURSOR_X_ABSOLUT(), CURSOR_Y_ABSOLUT(), CURSOR_SICHTBAR());
  }
  // The child's standard error: a memory file (a pipe could fill up and
  // block the child while we wait for it), read when it has ended.
  DESKRIPTOR fehler(speicherdatei("kostilo-fehler", {}));

  std::string fd_eintrag = std::string(BILD_FD_VARIABLE) + "=" + std::to_string(bild_fd);
  std::vector<char*> envp = kindumgebung(fd_eintrag);
  int status = 0;
  int r = kind_laufen_lassen(pfad, argv, envp, fehler ? fehler.fd() : -1, status);

  // The child's return record: what the terminal shows, keys not used.
  BILDUEBERGABE rueck;
  bool zurueck = false;
  if (bild) {
    zurueck = r == 0 &&
              UEBERGABE_LESEN(alles_lesen(bild.fd(), 2 * BILDGROESSE + 1024), rueck) &&
              rueck.art == BILDUEBERGABE::RUECKGABE;
    bild.schliessen();
  }
  KONSOLE().kind_nachher(zurueck ? &rueck : nullptr);
  ARBEIT_BEGINNT();

  if (fehler) kindfehler_melden(programm, fehler, r == 0, status);
  // The program ends too, through its own closing path.
  if (auto pruefen = HAKEN().ende_pruefen) pruefen();
}

KINDENDE KINDENDE_AUS(int status) {
  if (WIFSIGNALED(status)) return KINDENDE::GESCHEITERT;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return KINDENDE::GESCHEITERT;
  return KINDENDE::NORMAL;
}

std::string UEBERGABE_BYTES(const BILDUEBERGABE& u) {
  std::string b(reinterpret_cast<const char*>(&u.bild), BILDGROESSE);
  b += static_cast<char>(u.cursor_x);
  b += static_cast<char>(u.cursor_y);
  b += static_cast<char>(u.sichtbar);
  std::size_t n = std::min<std::size_t>(u.tasten.size(), 255);
  b += static_cast<char>(n);
  b.append(u.tasten, 0, n);
  if (u.roh.empty() && u.art == BILDUEBERGABE::WIE_BILD) return b;
  std::size_t m = std::min<std::size_t>(u.roh.size(), 255);
  b += static_cast<char>(m);
  b.append(u.roh, 0, m);
  b += static_cast<char>(u.art);
  if (u.art == BILDUEBERGABE::GEZEIGT) b.append(reinterpret_cast<const char*>(&u.gezeigt), BILDGROESSE);
  if (u.art == BILDUEBERGABE::GEZEIGT || u.art == BILDUEBERGABE::RUECKGABE) {
    b += static_cast<char>(u.gezeigt_x);
    b += static_cast<char>(u.gezeigt_y);
    b += static_cast<char>(u.gezeigt_sichtbar);
  }
  return b;
}

bool UEBERGABE_LESEN(std::string_view b, BILDUEBERGABE& u) {
  if (b.size() < static_cast<std::size_t>(UEBERGABEGROESSE)) return false;
  u = BILDUEBERGABE{};
  std::memcpy(&u.bild, b.data(), BILDGROESSE);
  u.cursor_x = static_cast<unsigned char>(b[BILDGROESSE]);
  u.cursor_y = static_cast<unsigned char>(b[BILDGROESSE + 1]);
  u.sichtbar = static_cast<unsigned char>(b[BILDGROESSE + 2]);
  std::size_t p = UEBERGABEGROESSE;
  auto teil = [&](std::string& ziel) {
    if (p >= b.size()) return false;
    std::size_t n = static_cast<unsigned char>(b[p++]);
    if (b.size() - p < n) return false;
    ziel = std::string(b.substr(p, n));
    p += n;
    return true;
  };
  if (!teil(u.tasten)) return true;
  if (!teil(u.roh) || p >= b.size()) return true;
  unsigned char art = static_cast<unsigned char>(b[p++]);
  if (art == BILDUEBERGABE::GEZEIGT) {
    if (b.size() - p < static_cast<std::size_t>(BILDGROESSE) + 3) return true;
    std::memcpy(&u.gezeigt, b.data() + p, BILDGROESSE);
    p += BILDGROESSE;
  } else if (art == BILDUEBERGABE::RUECKGABE) {
    if (b.size() - p < 3) return true;
  } else if (art != BILDUEBERGABE::UNBEKANNT) {
    return true;
  }
  if (art != BILDUEBERGABE::UNBEKANNT) {
    u.gezeigt_x = static_cast<unsigned char>(b[p]);
    u.gezeigt_y = static_cast<unsigned char>(b[p + 1]);
    u.gezeigt_sichtbar = static_cast<unsigned char>(b[p + 2]);
  }
  u.art = art;
  return true;
}

bool KIND_UEBERGABE_LESEN(BILDUEBERGABE& u, bool& als_kind) {
  als_kind = false;
  const char* v = std::getenv(BILD_FD_VARIABLE);
  if (!v) return false;
  als_kind = true;
  char* ende = nullptr;
  errno = 0;
  long fd = std::strtol(v, &ende, 10);
  bool gut = false;
  struct stat st;
  // Only a file descriptor above the standard three that holds a file: a
  // stray variable must not make us close stdin.
  if (errno == 0 && ende != v && *ende == '\0' && fd >= 3 && fd <= INT_MAX &&
      ::fstat(static_cast<int>(fd), &st) == 0 && S_ISREG(st.st_mode)) {
    int d = static_cast<int>(fd);
    gut = UEBERGABE_LESEN(alles_lesen(d, 2 * BILDGROESSE + 1024), u);
    // Emptied at once: a child that dies from here on hands nothing back,
    // and the parent repaints everything.
    if (::ftruncate(d, 0) == 0) {
      int fl = ::fcntl(d, F_GETFD);
      if (fl >= 0) ::fcntl(d, F_SETFD, fl | FD_CLOEXEC);
      rueckgabe_fd = d;
    } else {
      ::close(d);
    }
  }
  ::unsetenv(BILD_FD_VARIABLE);
  return gut;
}

void KIND_RUECKGABE_SCHREIBEN() {
  if (rueckgabe_fd < 0) return;
  int fd = rueckgabe_fd;
  rueckgabe_fd = -1;
  BILDUEBERGABE r;
  if (KONSOLE().rueckgabe(r)) {
    r.art = BILDUEBERGABE::RUECKGABE;
    std::string b = UEBERGABE_BYTES(r);
    // One write: the parent finds the whole record or none.
    ssize_t w;
    do w = ::pwrite(fd, b.data(), b.size(), 0);
    while (w < 0 && errno == EINTR);
  }
  ::close(fd);
}

std::unique_ptr<KONSOLE_BACKEND> KONSOLE_ERZEUGEN(const BILDUEBERGABE* uebergabe, bool als_kind) {
  return TERMINAL_OEFFNEN(uebergabe, als_kind);
}
