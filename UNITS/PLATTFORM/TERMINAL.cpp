// The real terminal backend: raw
// mode, alternate screen for the top-level program, keypad-transmit mode,
// our own diffing renderer, the key decoder, the size check with its notice,
// and the restore on every way out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "SIGNALE.h"
#include "TASTENDEKODER.h"
#include "TERMINAL.h"

// <term.h> comes last: it defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace {

// ---------------------------------------------------------------- restore ----
// Everything the restore needs, as plain data: the signal handlers use it.

struct WIEDERHERSTELLUNG {
  int fd_ein = -1;
  int fd_aus = -1;
  struct termios original {};
  char text[512];  // bytes that put the terminal back (SGR 0, cursor, rmkx, rmcup)
  std::size_t laenge = 0;
};
WIEDERHERSTELLUNG W;
volatile sig_atomic_t terminal_aktiv = 0;  // our modes are in force
int winch_rohr[2] = {-1, -1};              // self-pipe for SIGWINCH

void alles_schreiben_roh(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd pf = {fd, POLLOUT, 0};
        if (::poll(&pf, 1, 1000) > 0) continue;
      }
      return;  // the terminal is gone: nothing more to do
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: write(), tcsetattr().
void roh_wiederherstellen() {
  if (!terminal_aktiv) return;
  terminal_aktiv = 0;
  int e = errno;
  alles_schreiben_roh(W.fd_aus, W.text, W.laenge);
  ::tcsetattr(W.fd_ein, TCSANOW, &W.original);
  errno = e;
}

void winch_signal(int) {
  int e = errno;
  if (winch_rohr[1] >= 0) {
    char c = 'w';
    ssize_t r = ::write(winch_rohr[1], &c, 1);
    (void)r;
  }
  errno = e;
}

// The size check reads SIGWINCH through the self-pipe; the ending signals
// restore the terminal through the signal module.
void signale_einrichten() {
  static bool eingerichtet = false;
  if (eingerichtet) return;
  eingerichtet = true;
  SIGNALE_EINRICHTEN(roh_wiederherstellen);

  struct sigaction sw {};
  sigemptyset(&sw.sa_mask);
  sw.sa_handler = winch_signal;
  sw.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sw, nullptr);
}

int64_t jetzt_ms() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// ---------------------------------------------------------------- terminfo ----

struct FAEHIGKEITEN {
  MALFAEHIGKEITEN mal;
  std::string smkx = "\x1b[?1h\x1b=", rmkx = "\x1b[?1l\x1b>";
  std::string smcup = "\x1b[?1049h", rmcup = "\x1b[?1049l";
};

std::string kette(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  // Padding ($<5>) means nothing to a terminal emulator.
  std::string t;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = std::strchr(p, '>');
      if (q) {
        p = q;
        continue;
      }
    }
    t += *p;
  }
  return t;
}

FAEHIGKEITEN faehigkeiten_lesen(const char* term, int fd) {
  FAEHIGKEITEN f;
  const char* ct = std::getenv("COLORTERM");
  bool colorterm = ct && *ct;
  int fehler = 0;
  f.mal.farben16 = colorterm;
  if (!term || !*term || setupterm(const_cast<char*>(term), fd, &fehler) != OK) return f;
  int farben = tigetnum(const_cast<char*>("colors"));
  f.mal.farben16 = farben >= 16 || colorterm;
  // The optional sequences, each only in the ECMA-48 form the renderer
  // writes.
  f.mal.bce = tigetflag(const_cast<char*>("bce")) > 0;
  f.mal.ech = kette("ech") == "\x1b[%p1%dX";
  f.mal.el = kette("el") == "\x1b[K";
  f.mal.ed = kette("ed") == "\x1b[J";
  f.mal.rep = kette("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  f.mal.hpa = kette("hpa") == "\x1b[%i%p1%dG";
  f.mal.vpa = kette("vpa") == "\x1b[%i%p1%dd";
  f.mal.acsc = kette("acsc");
  f.mal.smacs = kette("smacs");
  f.mal.rmacs = kette("rmacs");
  f.smkx = kette("smkx");
  f.rmkx = kette("rmkx");
  std::string smcup = kette("smcup"), rmcup = kette("rmcup");
  if (smcup.empty() || rmcup.empty()) {
    // No alternate screen (the Linux console): the end clears instead.
    f.smcup.clear();
    f.rmcup.clear();
  } else {
    f.smcup = smcup;
    f.rmcup = rmcup;
  }
  TERMINAL* t = cur_term;
  set_curterm(nullptr);
  del_curterm(t);
  return f;
}

// ---------------------------------------------------------------- backend ----

// Short lines, each at its own row: a terminal that is too narrow must not
// wrap the notice itself.
constexpr const char* HINWEIS_ZEILE1 = "Das Terminal ist zu klein:";
constexpr const char* HINWEIS_ZEILE2 = "mindestens 80 \xc3\x97 25 Zeichen sind n\xc3\xb6tig";

class ECHTES_TERMINAL : public KONSOLE_BACKEND {
public:
  ECHTES_TERMINAL(int ein, int aus, bool eigenes_ein, bool eigenes_aus, const FAEHIGKEITEN& f,
                  const BILDUEBERGABE* uebergabe, bool als_kind)
      : ein_(ein), aus_(aus), eigenes_ein_(eigenes_ein), eigenes_aus_(eigenes_aus), f_(f),
        kind_(als_kind || uebergabe != nullptr), maler_(f.mal) {
    if (uebergabe) {
      maler_.bekannt(uebergabe->bild, uebergabe->sichtbar != 0);
      dekoder_.voranstellen(uebergabe->tasten);
    }
  }

  ~ECHTES_TERMINAL() override {
    wiederherstellen();
    if (eigenes_ein_) ::close(ein_);
    if (eigenes_aus_ && aus_ != ein_) ::close(aus_);
  }

  TASTENDEKODER& dekoder() { return dekoder_; }

  // Raw mode and the start sequences.
  bool einschalten() {
    struct termios t;
    if (::tcgetattr(ein_, &t) != 0) return false;
    W.fd_ein = ein_;
    W.fd_aus = aus_;
    W.original = t;
    std::string rueck = "\x1b[0m\x1b[?25h" + f_.rmkx;
    if (!kind_) rueck += f_.rmcup.empty() ? std::string("\x1b[H\x1b[2J") : f_.rmcup;
    if (rueck.size() > sizeof W.text) rueck.resize(sizeof W.text);
    std::memcpy(W.text, rueck.data(), rueck.size());
    W.laenge = rueck.size();

    roh_setzen();
    terminal_aktiv = 1;
    std::string start;
    // The renderer clears the screen with its first picture.
    if (!kind_) start += f_.smcup;
    start += f_.smkx;
    schreiben(start);
    groesse_pruefen(true);
    return true;
  }

  void zeigen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) override {
    letztes_ = bild;
    lx_ = cursor_x;
    ly_ = cursor_y;
    ls_ = cursor_sichtbar;
    hat_letztes_ = true;
    groesse_pruefen(false);
    ausgeben();
  }

  unsigned char taste() override {
    for (;;) {
      // The program is being ended: Esc for any wait left on its way out.
      if (ENDESIGNAL()) return TASTE::ESC;
      if (!zu_klein_ && dekoder_.bereit()) return dekoder_.holen();
      struct pollfd pf[3] = {{ein_, POLLIN, 0}, {winch_rohr[0], POLLIN, 0},
                             {ENDESIGNAL_FD(), POLLIN, 0}};
      int frist = dekoder_.frist_ms(jetzt_ms());
      int r = ::poll(pf, 3, frist);
      if (r < 0 && errno != EINTR) ende();
      if (r > 0 && (pf[1].revents & POLLIN)) {
        groesse_pruefen(false);
        if (hat_letztes_) ausgeben();
      }
      if (r > 0 && (pf[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) lesen();
      dekoder_.zeit(jetzt_ms());
    }
  }

  bool taste_bereit() override {
    if (ENDESIGNAL()) return true;
    if (groesse_pruefen(false) && hat_letztes_) ausgeben();
    struct pollfd pf = {ein_, POLLIN, 0};
    if (::poll(&pf, 1, 0) > 0 && (pf.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) lesen();
    dekoder_.zeit(jetzt_ms());
    return !zu_klein_ && dekoder_.bereit();
  }

  void warten(int ms) override {
    if (ms <= 0 || ENDESIGNAL()) return;
    struct timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR && !ENDESIGNAL()) {
    }
  }

  void pieps() override { schreiben("\a"); }

  void kind_vorher() override {
    // The terminal stays in raw mode (no echo of keys typed ahead into the
    // picture the child takes over); the child saves and restores that
    // state.  Pending bytes belong to no key of ours any more.
    dekoder_.leeren();
  }

  void kind_nachher() override {
    // The child has put back "its" original modes and left keypad mode.
    if (!terminal_aktiv) return;
    roh_setzen();
    schreiben(f_.smkx);
    maler_.alles_neu();
    groesse_pruefen(true);
    if (hat_letztes_) ausgeben();
  }

  void wiederherstellen() override { roh_wiederherstellen(); }

  // Keys read but not delivered: they go on to a child.
  std::string tasten_abgeben() {
    std::string t;
    while (dekoder_.bereit()) t += static_cast<char>(dekoder_.holen());
    return t;
  }

private:
  void roh_setzen() {
    struct termios t = W.original;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= ISIG;  // Ctrl+C ends the program (with the restore)
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // No job control and no core dump from the keyboard: a suspended
    // full-screen program would leave the terminal in raw mode.
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    ::tcsetattr(ein_, TCSANOW, &t);
  }

  [[noreturn]] void ende() {
    // The terminal is gone (hang-up): nothing can be shown or read.
    PROGRAMM_ENDE(1);
  }

  void lesen() {
    char puffer[512];
    ssize_t n = ::read(ein_, puffer, sizeof puffer);
    if (n > 0) {
      dekoder_.eingabe(std::string_view(puffer, static_cast<std::size_t>(n)), jetzt_ms());
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal is gone (a hang-up): the program leaves through its
    // closing path, as on SIGHUP.
    ENDE_ANFORDERN(SIGHUP);
  }

  void schreiben(const std::string& s) {
    if (!s.empty() && terminal_aktiv) alles_schreiben_roh(aus_, s.data(), s.size());
  }

  // Reads the size when a SIGWINCH came (or erzwingen).  True if the state
  // changed so that the screen must be shown anew.
  bool groesse_pruefen(bool erzwingen) {
    bool signal = false;
    char b[64];
    while (winch_rohr[0] >= 0 && ::read(winch_rohr[0], b, sizeof b) > 0) signal = true;
    if (!signal && !erzwingen) return false;
    struct winsize ws {};
    int spalten = SPALTEN, zeilen = ZEILEN;
    if (::ioctl(aus_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      spalten = ws.ws_col;
      zeilen = ws.ws_row;
    }
    bool geaendert = spalten != spalten_ || zeilen != zeilen_;
    if (!geaendert && !erzwingen) return false;
    bool erster = spalten_ == 0;
    spalten_ = spalten;
    zeilen_ = zeilen;
    zu_klein_ = spalten < SPALTEN || zeilen < ZEILEN;
    hinweis_gezeigt_ = false;
    // A resized terminal may have moved or reflowed what it showed: clear
    // it and send everything again (not at the very start of a child,
    // whose terminal shows the parent's picture).
    if (geaendert && !erster) loeschen_ = true;
    if (zu_klein_) loeschen_ = true;
    return true;
  }

  void ausgeben() {
    std::string aus;
    if (zu_klein_) {
      if (hinweis_gezeigt_) return;
      aus = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      aus += HINWEIS_ZEILE1;
      aus += "\x1b[2;1H";
      aus += HINWEIS_ZEILE2;
      aus += "\x1b[3;1H(jetzt " + std::to_string(spalten_) + " \xc3\x97 " +
             std::to_string(zeilen_) + ").";
      hinweis_gezeigt_ = true;
      maler_.alles_neu();
      schreiben(aus);
      return;
    }
    if (loeschen_) {
      maler_.alles_neu();  // the renderer clears and sends everything
      loeschen_ = false;
    }
    aus += maler_.malen(letztes_, lx_, ly_, ls_);
    schreiben(aus);
  }

  int ein_, aus_;
  bool eigenes_ein_, eigenes_aus_;
  FAEHIGKEITEN f_;
  bool kind_;
  BILDMALER maler_;
  TASTENDEKODER dekoder_;
  BILD letztes_{};
  int lx_ = 1, ly_ = 1;
  bool ls_ = true;
  bool hat_letztes_ = false;
  int spalten_ = 0, zeilen_ = 0;
  bool zu_klein_ = false;
  bool hinweis_gezeigt_ = false;
  bool loeschen_ = false;
};

}  // namespace

std::unique_ptr<KONSOLE_BACKEND> TERMINAL_OEFFNEN(const BILDUEBERGABE* uebergabe, bool als_kind) {
  int ein = -1, aus = -1;
  bool eigenes_ein = false, eigenes_aus = false;
  if (::isatty(0)) ein = 0;
  if (::isatty(1)) aus = 1;
  if (ein < 0 || aus < 0) {
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
      if (ein < 0) {
        ein = tty;
        eigenes_ein = true;
      }
      if (aus < 0) {
        aus = tty;
        eigenes_aus = true;
      }
      if (!eigenes_ein && !eigenes_aus) ::close(tty);
    }
  }
  if (ein < 0 || aus < 0) {
    if (eigenes_ein) ::close(ein);
    else if (eigenes_aus) ::close(aus);
    return nullptr;
  }
  if (winch_rohr[0] < 0 && ::pipe2(winch_rohr, O_CLOEXEC | O_NONBLOCK) != 0)
    winch_rohr[0] = winch_rohr[1] = -1;

  const char* term = std::getenv("TERM");
  FAEHIGKEITEN f = faehigkeiten_lesen(term, aus);
  auto t = std::make_unique<ECHTES_TERMINAL>(ein, aus, eigenes_ein, eigenes_aus, f, uebergabe, als_kind);
  if (term) t->dekoder().terminfo_laden(term);
  signale_einrichten();
  if (!t->einschalten()) return nullptr;
  return t;
}

std::string TERMINAL_TASTEN_ABGEBEN(KONSOLE_BACKEND& backend) {
  if (auto* t = dynamic_cast<ECHTES_TERMINAL*>(&backend)) return t->tasten_abgeben();
  return {};
}

std::string UEBERGABE_BYTES(const BILDUEBERGABE& u) {
  std::string b(reinterpret_cast<const char*>(&u.bild), BILDGROESSE);
  b += static_cast<char>(u.cursor_x);
  b += static_cast<char>(u.cursor_y);
  b += static_cast<char>(u.sichtbar);
  std::size_t n = std::min<std::size_t>(u.tasten.size(), 255);
  b += static_cast<char>(n);
  b.append(u.tasten, 0, n);
  return b;
}

bool UEBERGABE_LESEN(std::string_view b, BILDUEBERGABE& u) {
  if (b.size() < static_cast<std::size_t>(UEBERGABEGROESSE)) return false;
  std::memcpy(&u.bild, b.data(), BILDGROESSE);
  u.cursor_x = static_cast<unsigned char>(b[BILDGROESSE]);
  u.cursor_y = static_cast<unsigned char>(b[BILDGROESSE + 1]);
  u.sichtbar = static_cast<unsigned char>(b[BILDGROESSE + 2]);
  u.tasten.clear();
  if (b.size() > static_cast<std::size_t>(UEBERGABEGROESSE)) {
    std::size_t n = static_cast<unsigned char>(b[UEBERGABEGROESSE]);
    u.tasten = std::string(b.substr(UEBERGABEGROESSE + 1, n));
  }
  return true;
}

std::unique_ptr<KONSOLE_BACKEND> TERMINAL_OEFFNEN() {
  return TERMINAL_OEFFNEN(nullptr, std::getenv(BILD_FD_VARIABLE) != nullptr);
}
