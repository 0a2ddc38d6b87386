// Starting a sibling program with the screen hand-over: where programs are
// looked up, the argument vector, the image and the keys handed to the child.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BEENDEN.h"
#include "SIGNALE.h"
#include "TERMINAL.h"
#include "TESTHAKEN.h"

extern char** environ;

namespace {

std::string& verzeichnis_speicher() {
  static std::string v;
  return v;
}

std::function<void(const std::string&, const std::string&)>& haken() {
  static std::function<void(const std::string&, const std::string&)> h;
  return h;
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

// The screen image (and keys typed ahead) in an inheritable memory file (a
// temporary file where memfd is missing).  Returns the descriptor or -1.
int bild_ablegen() {
  BILDUEBERGABE u;
  u.bild = BILDSCHIRM();
  u.cursor_x = static_cast<unsigned char>(CURSOR_X_ABSOLUT());
  u.cursor_y = static_cast<unsigned char>(CURSOR_Y_ABSOLUT());
  u.sichtbar = CURSOR_SICHTBAR() ? 1 : 0;
  u.tasten = TERMINAL_TASTEN_ABGEBEN(KONSOLE());
  std::string puffer = UEBERGABE_BYTES(u);

  int fd = ::memfd_create("kostilo-bild", 0);
  if (fd < 0) {
    char name[] = "/tmp/kostilo-bild-XXXXXX";
    fd = ::mkstemp(name);
    if (fd < 0) return -1;
    ::unlink(name);
  }
  std::size_t geschrieben = 0;
  while (geschrieben < puffer.size()) {
    ssize_t w = ::write(fd, puffer.data() + geschrieben, puffer.size() - geschrieben);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ::close(fd);
      return -1;
    }
    geschrieben += static_cast<std::size_t>(w);
  }
  ::lseek(fd, 0, SEEK_SET);
  // Inherited by the child.
  int fl = ::fcntl(fd, F_GETFD);
  if (fl >= 0) ::fcntl(fd, F_SETFD, fl & ~FD_CLOEXEC);
  return fd;
}

}  // namespace

std::string PROGRAMMVERZEICHNIS() {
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

void PROGRAMMVERZEICHNIS_SETZEN(const std::string& host_dir) { verzeichnis_speicher() = host_dir; }

void STARTE_PROGRAMM_ABFANGEN(std::function<void(const std::string&, const std::string&)> h) {
  haken() = std::move(h);
}

void STARTE_PROGRAMM(std::string_view name, std::string_view kommandozeile) {
  std::string programm = programmname(name);
  if (haken()) {
    haken()(programm, std::string(kommandozeile));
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

  // Our picture first, then the image for the child.
  KONSOLE().zeigen(BILDSCHIRM(), CURSOR_X_ABSOLUT(), CURSOR_Y_ABSOLUT(), CURSOR_SICHTBAR());
  int bild_fd = bild_ablegen();

  std::string fd_eintrag = std::string(BILD_FD_VARIABLE) + "=" + std::to_string(bild_fd);
  std::vector<char*> envp;
  std::size_t vlaenge = std::strlen(BILD_FD_VARIABLE);
  for (char** e = environ; e && *e; ++e)
    if (!(std::strncmp(*e, BILD_FD_VARIABLE, vlaenge) == 0 && (*e)[vlaenge] == '='))
      envp.push_back(*e);
  // Without an image the variable still tells the child that it is one
  // (no alternate screen, no clear): it names no descriptor then.
  envp.push_back(fd_eintrag.data());
  envp.push_back(nullptr);

  // While the child runs, Ctrl+C is the child's: it ends the child, and we
  // take the terminal back.  The child gets the default actions.
  struct sigaction ignorieren {}, alt_int {}, alt_quit {};
  sigemptyset(&ignorieren.sa_mask);
  ignorieren.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignorieren, &alt_int);
  ::sigaction(SIGQUIT, &ignorieren, &alt_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t standard, leer;
  sigemptyset(&standard);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE}) sigaddset(&standard, sig);
  sigemptyset(&leer);
  posix_spawnattr_setsigdefault(&attr, &standard);
  posix_spawnattr_setsigmask(&attr, &leer);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  KONSOLE().kind_vorher();
  pid_t pid = -1;
  int r = ::posix_spawn(&pid, pfad.c_str(), nullptr, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (r == 0) {
    SIGNAL_KIND_SETZEN(pid);
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SIGNAL_KIND_SETZEN(0);
  }
  if (bild_fd >= 0) ::close(bild_fd);
  ::sigaction(SIGINT, &alt_int, nullptr);
  ::sigaction(SIGQUIT, &alt_quit, nullptr);
  KONSOLE().kind_nachher();
  // Ended by a signal while the child ran (it was passed on): no notice,
  // the program ends too.
  ENDE_PRUEFEN();
}
