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
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <langinfo.h>
#include <locale.h>

#include "EINSTELLUNGEN.h"
#include "HAKEN.h"
#include "SIGNALE.h"
#include "TASTATUR.h"
#include "TASTENDEKODER.h"
#include "TERMINAL.h"
#include "TEXT.h"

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
  struct termios roh {};
  char text[512];  // bytes that put the terminal back (SGR 0, cursor, rmkx, rmcup)
  std::size_t laenge = 0;
  char start[256];  // bytes that take it again (smcup, smkx, meta)
  std::size_t startlaenge = 0;
};
WIEDERHERSTELLUNG W;
volatile sig_atomic_t terminal_aktiv = 0;  // our modes are in force
volatile sig_atomic_t angehalten = 0;      // put back for a stop
volatile sig_atomic_t neu_malen = 0;       // the screen's contents are lost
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

void wecken() {
  if (winch_rohr[1] >= 0) {
    char c = 'w';
    ssize_t r = ::write(winch_rohr[1], &c, 1);
    (void)r;
  }
}

// Stop and continue (async-signal-safe): the shell's modes for the stop,
// ours again after it; the picture is painted anew by whoever owns the
// screen (we, or the child that the signal module wakes).
void anhalten_weiter(bool weiter, bool kind_laeuft) {
  int e = errno;
  if (!weiter) {
    if (terminal_aktiv) {
      roh_wiederherstellen();
      angehalten = 1;
    }
  } else if (angehalten) {
    angehalten = 0;
    ::tcsetattr(W.fd_ein, TCSANOW, &W.roh);
    alles_schreiben_roh(W.fd_aus, W.start, W.startlaenge);
    terminal_aktiv = 1;
    if (!kind_laeuft) {
      neu_malen = 1;
      wecken();
    }
  }
  errno = e;
}

void winch_signal(int) {
  int e = errno;
  wecken();
  errno = e;
}

// The size check reads SIGWINCH through the self-pipe; the ending signals
// restore the terminal through the signal module, stop and continue too
// (the top-level program only).
void signale_einrichten(bool kind) {
  static bool eingerichtet = false;
  if (eingerichtet) return;
  eingerichtet = true;
  SIGNALE_EINRICHTEN(roh_wiederherstellen);
  if (!kind) SIGNALE_ANHALTEN_EINRICHTEN(anhalten_weiter);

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
  bool eintrag = false;      // terminfo knows the terminal
  bool adressierbar = true;  // it has cursor addressing (not so: dumb)
  std::string smkx = "\x1b[?1h\x1b=", rmkx = "\x1b[?1l\x1b>";
  std::string smcup = "\x1b[?1049h", rmcup = "\x1b[?1049l";
  std::vector<std::pair<std::string, int>> tasten;  // key strings for the decoder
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
  f.eintrag = true;
  f.adressierbar = !kette("cup").empty();
  int farben = tigetnum(const_cast<char*>("colors"));
  f.mal.farben16 = farben >= 16 || colorterm;
  f.mal.farblos = farben < 8;
  f.mal.umkehr = !kette("rev").empty() || !kette("smso").empty();
  // The optional sequences, each only in the ECMA-48 form the renderer
  // writes.
  f.mal.bce = tigetflag(const_cast<char*>("bce")) > 0;
  f.mal.ech = kette("ech") == "\x1b[%p1%dX";
  f.mal.el = kette("el") == "\x1b[K";
  f.mal.ed = kette("ed") == "\x1b[J";
  // GNU screen (STY) drops REP whatever TERM claims.
  f.mal.rep = kette("rep") == "%p1%c\x1b[%p2%{1}%-%db" && !std::getenv("STY");
  f.mal.hpa = kette("hpa") == "\x1b[%i%p1%dG";
  f.mal.vpa = kette("vpa") == "\x1b[%i%p1%dd";
  f.mal.acsc = kette("acsc");
  f.mal.enacs = kette("enacs");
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
  // The key strings from the same entry: terminfo is read once.
  f.tasten = TASTENDEKODER::TERMINFO_TASTEN();
  TERMINAL* t = cur_term;
  set_curterm(nullptr);
  del_curterm(t);
  return f;
}

// ---------------------------------------------------------------- backend ----


// xterm's "meta sends escape": saved, set, and the saved state restored, so
// that Alt+key arrives as Esc + key and a user's own setting survives.
constexpr const char* META_SICHERN_SETZEN = "\x1b[?1036s\x1b[?1036h";
constexpr const char* META_ZURUECK = "\x1b[?1036r";
constexpr const char* META_SETZEN = "\x1b[?1036h";
// Bracketed paste: pasted text comes between CSI 200~ and CSI 201~, so
// that it is never taken for keys.
constexpr const char* EINFUEGEN_AN = "\x1b[?2004h";
constexpr const char* EINFUEGEN_AUS = "\x1b[?2004l";

class ECHTES_TERMINAL final : public KONSOLE_BACKEND {
public:
  ECHTES_TERMINAL(int ein, int aus, bool eigenes_ein, bool eigenes_aus, const FAEHIGKEITEN& f,
                  const BILDUEBERGABE* uebergabe, bool als_kind)
      : ein_(ein), aus_(aus), eigenes_ein_(eigenes_ein), eigenes_aus_(eigenes_aus), f_(f),
        kind_(als_kind || uebergabe != nullptr), maler_(f.mal) {
    // An unknown terminal gets xterm's sequences; the top-level program
    // says so once (a child's parent has said it already).
    unbekannt_ = !f.eintrag && !kind_;
    if (uebergabe) {
      if (uebergabe->art == BILDUEBERGABE::GEZEIGT)
        maler_.bekannt(uebergabe->gezeigt, uebergabe->gezeigt_x, uebergabe->gezeigt_y,
                       uebergabe->gezeigt_sichtbar);
      else if (uebergabe->art != BILDUEBERGABE::UNBEKANNT)
        maler_.bekannt(uebergabe->bild);
      dekoder_.voranstellen(uebergabe->tasten);
      if (!uebergabe->roh.empty()) dekoder_.eingabe(uebergabe->roh, jetzt_ms());
    }
  }

  ~ECHTES_TERMINAL() override {
    wiederherstellen();
    if (eigenes_ein_) ::close(ein_);
    if (eigenes_aus_ && aus_ != ein_) ::close(aus_);
  }

  TASTENDEKODER& dekoder() { return dekoder_; }

  // The output encoding (before the first picture); fragen: ask the
  // terminal when it is switched on.
  void zeichensatz_setzen(ZEICHENSATZ z, bool fragen = false) {
    fragen_ = fragen;
    f_.mal.zeichensatz = z;
    BILDMALER neu(f_.mal);
    if (maler_.gezeigt_gueltig()) neu.bekannt(maler_.gezeigt(), maler_.cursor_x(), maler_.cursor_y(), maler_.sichtbar());
    maler_ = neu;
    dekoder_.acht_bit(z != ZEICHENSATZ::UTF8, z == ZEICHENSATZ::LATIN9);
    // Children take the same decision without asking again.
    const char* namen[] = {"utf8", "latin1", "latin9", "ascii"};
    ::setenv("KOSTILO_ZEICHENSATZ", namen[static_cast<int>(z)], 1);
    if (terminal_aktiv) rueck_setzen();
  }

  // The bytes that put the terminal back, for the restore (also from a
  // signal handler): colours, cursor, keypad, meta, the line-drawing set,
  // the screen.
  void rueck_setzen() {
    std::string rueck = "\x1b[0m\x1b[?25h" + f_.rmkx + META_ZURUECK + EINFUEGEN_AUS;
    if (f_.mal.zeichensatz != ZEICHENSATZ::UTF8) rueck += f_.mal.rmacs;
    rueck += f_.rmcup.empty() ? std::string("\x1b[H\x1b[2J") : f_.rmcup;
    if (rueck.size() > sizeof W.text) rueck.resize(sizeof W.text);
    // Not read by a handler while half written.
    // (The fences keep the compiler from moving the copy across the flag.)
    sig_atomic_t war = terminal_aktiv;
    terminal_aktiv = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(W.text, rueck.data(), rueck.size());
    W.laenge = rueck.size();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal_aktiv = war;
  }

  // Raw mode and the start sequences (the top-level program only).
  bool einschalten() {
    struct termios t;
    if (::tcgetattr(ein_, &t) != 0) return false;
    aktiv_ = true;
    if (kind_) {
      // The parent's modes are in force; it restores them after us.
      groesse_pruefen(true);
      return true;
    }
    W.fd_ein = ein_;
    W.fd_aus = aus_;
    W.original = t;
    rueck_setzen();
    // After a stop the modes are set again, the user's meta setting is not
    // saved a second time (the restore at the end brings back the first).
    // Ready before a stop can come.
    std::string weiter = f_.smcup + f_.smkx + META_SETZEN + EINFUEGEN_AN;
    if (weiter.size() <= sizeof W.start) {
      std::memcpy(W.start, weiter.data(), weiter.size());
      W.startlaenge = weiter.size();
    }

    roh_setzen();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal_aktiv = 1;
    // The renderer clears the screen with its first picture.
    schreiben(f_.smcup + f_.smkx + META_SICHERN_SETZEN + EINFUEGEN_AN);
    if (fragen_) zeichensatz_erfragen();
    groesse_pruefen(true);
    return true;
  }

  // The locale left a question (see ZEICHENSATZ_BESTIMMEN), asked on the
  // alternate screen, which the first picture clears.  Every terminal
  // answers the cursor-position request that ends each question, so the
  // wait is short where the terminal answers at all.
  void zeichensatz_erfragen() {
    if (f_.mal.zeichensatz == ZEICHENSATZ::UTF8) {
      // The C locale: how wide is one two-byte UTF-8 character?
      std::string gelesen = antwort_lesen("\r\xc3\xa4\x1b[6n");
      zeichensatz_setzen(ZEICHENSATZ_AUS_ANTWORT(gelesen));
      if (!gelesen.empty()) dekoder_.eingabe(gelesen, jetzt_ms());
      return;
    }
    // An 8-bit locale under a multiplexer's TERM: is it tmux (its version
    // report)?  tmux reads a pane as UTF-8 only and converts for the
    // terminal it runs on itself.
    std::string gelesen = antwort_lesen("\x1b[>0q\x1b[6n");
    bool tmux = TMUX_AUS_ANTWORT(gelesen);
    ZEICHENSATZ_AUS_ANTWORT(gelesen);  // only takes the position report out
    if (tmux) zeichensatz_setzen(ZEICHENSATZ::UTF8);
    if (!gelesen.empty()) dekoder_.eingabe(gelesen, jetzt_ms());
  }

  // Sends `frage` and reads until a cursor-position report is complete, at
  // most 200 ms; everything read (keys typed meanwhile too).
  std::string antwort_lesen(const std::string& frage) {
    schreiben(frage);
    std::string gelesen;
    int64_t ende = jetzt_ms() + 200;
    for (;;) {
      std::string probe = gelesen;
      if (ZEICHENSATZ_AUS_ANTWORT(probe) != ZEICHENSATZ::UTF8 || probe.size() != gelesen.size()) break;
      int rest = static_cast<int>(ende - jetzt_ms());
      if (rest <= 0) break;
      struct pollfd pf = {ein_, POLLIN, 0};
      if (::poll(&pf, 1, rest) <= 0) continue;
      char puffer[256];
      ssize_t n = ::read(ein_, puffer, sizeof puffer);
      if (n > 0) gelesen.append(puffer, static_cast<std::size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    return gelesen;
  }

  void zeigen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) override {
    merken(bild, cursor_x, cursor_y, cursor_sichtbar);
    groesse_pruefen(false);
    // Keys already waiting are handled first: a burst of keys gives one
    // frame, drawn when the program would wait.
    if (eingabe_wartet()) {
      zu_zeigen_ = true;
      return;
    }
    ausgeben();
  }

  void zwischendurch_zeigen(const BILD& bild, int cursor_x, int cursor_y,
                            bool cursor_sichtbar) override {
    merken(bild, cursor_x, cursor_y, cursor_sichtbar);
    groesse_pruefen(false);
    ausgeben();
  }

  unsigned char taste() override {
    for (;;) {
      // The program is being ended: Esc for any wait left on its way out.
      if (ENDESIGNAL()) return TASTE::ESC;
      if (angekuendigt_) {
        // The second code of a paste's announcement.
        angekuendigt_ = false;
        return TASTE::EINGEFUEGT;
      }
      if (einfuegung_vorn()) {
        // A paste in its place among the keys: 0, then EINGEFUEGT.
        angekuendigt_ = true;
        return 0;
      }
      if (!hinweis_steht() && dekoder_.bereit()) {
        unsigned char c = dekoder_.holen();
        if (scan_folgt_) {
          scan_folgt_ = false;
          return c;
        }
        if (c == 0) {
          scan_folgt_ = true;
          return c;
        }
        if (c != STRG_L) return c;
        neu_zeichnen();
        continue;
      }
      if (zu_zeigen_) ausgeben();
      struct pollfd pf[3] = {{ein_, POLLIN, 0}, {winch_rohr[0], POLLIN, 0},
                             {ENDESIGNAL_FD(), POLLIN, 0}};
      int frist = dekoder_.frist_ms(jetzt_ms());
      int r = ::poll(pf, 3, frist);
      if (r < 0 && errno != EINTR) ende();
      if (r > 0 && (pf[1].revents & POLLIN)) {
        groesse_pruefen(false);
        if (hat_letztes_) ausgeben();
      }
      std::size_t vorher = dekoder_.anzahl(), vorher_eingefuegt = dekoder_.einfuegungen();
      if (r > 0 && (pf[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) lesen();
      dekoder_.zeit(jetzt_ms());
      nach_dem_lesen(vorher, vorher_eingefuegt);
    }
  }

  bool taste_bereit() override {
    if (ENDESIGNAL()) return true;
    if (angekuendigt_) return true;
    if (groesse_pruefen(false) && hat_letztes_) ausgeben();
    struct pollfd pf = {ein_, POLLIN, 0};
    std::size_t vorher = dekoder_.anzahl(), vorher_eingefuegt = dekoder_.einfuegungen();
    if (::poll(&pf, 1, 0) > 0 && (pf.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) lesen();
    dekoder_.zeit(jetzt_ms());
    nach_dem_lesen(vorher, vorher_eingefuegt);
    // Ctrl+L is ours: it repaints and is no key of the program's.
    while (!scan_folgt_ && !dekoder_.einfuegung_vorn() && dekoder_.bereit() &&
           dekoder_.naechster() == STRG_L) {
      dekoder_.holen();
      neu_zeichnen();
    }
    bool bereit = !hinweis_steht() && (dekoder_.bereit() || dekoder_.einfuegung_vorn());
    if (!bereit && zu_zeigen_) ausgeben();
    return bereit;
  }

  bool einfuegung_vorn() override {
    return !hinweis_steht() && !scan_folgt_ && !angekuendigt_ && dekoder_.einfuegung_vorn();
  }

  EINFUEGUNG einfuegung_nehmen() override {
    angekuendigt_ = false;
    return dekoder_.einfuegung_zerlegt_nehmen();
  }

  void warten(int ms) override {
    if (zu_zeigen_) ausgeben();
    if (ms <= 0 || ENDESIGNAL()) return;
    struct timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR && !ENDESIGNAL()) {
    }
  }

  void pieps() override { schreiben("\a"); }

  void kind_vorher(BILDUEBERGABE& u) override {
    // The terminal stays in raw mode (no echo of keys typed ahead into the
    // picture the child takes over).  Keys read ahead and the bytes of an
    // unfinished key go on to the child, with what the terminal shows.
    u.tasten = dekoder_.codes_nehmen();
    u.roh = dekoder_.ausstehende_nehmen();
    pastes_verwerfen();
    if (maler_.gezeigt_gueltig() && !zu_klein_ && !loeschen_) {
      u.art = BILDUEBERGABE::GEZEIGT;
      u.gezeigt = maler_.gezeigt();
      gezeigt_cursor(u);
    } else {
      u.art = BILDUEBERGABE::UNBEKANNT;
    }
  }

  void kind_nachher(const BILDUEBERGABE* r) override {
    if (!aktiv_) return;
    // Our modes again, should the child have changed them (no bytes).
    if (!kind_ && terminal_aktiv) roh_setzen();
    if (r) {
      // The child's last picture: from here on only the difference.
      maler_.bekannt(r->bild, r->gezeigt_x, r->gezeigt_y, r->gezeigt_sichtbar);
      dekoder_.voranstellen(r->tasten);
      if (!r->roh.empty()) dekoder_.eingabe(r->roh, jetzt_ms());
    } else {
      maler_.alles_neu();
    }
    groesse_pruefen(true);
  }

  bool rueckgabe(BILDUEBERGABE& r) override {
    if (!maler_.gezeigt_gueltig() || zu_klein_) return false;
    r.bild = maler_.gezeigt();
    gezeigt_cursor(r);
    r.cursor_x = r.gezeigt_x;
    r.cursor_y = r.gezeigt_y;
    r.sichtbar = r.gezeigt_sichtbar == 1 ? 1 : 0;
    r.tasten = dekoder_.codes_nehmen();
    r.roh = dekoder_.ausstehende_nehmen();
    pastes_verwerfen();
    return true;
  }

  void wiederherstellen() override { roh_wiederherstellen(); }

private:
  static constexpr unsigned char STRG_L = 0x0C;

  // A notice of the terminal's own stands instead of the picture: the
  // terminal is too small, or (once, at the start) it is unknown.
  bool hinweis_steht() const { return zu_klein_ || unbekannt_; }

  // After bytes were decoded (the queue held `vorher` codes and
  // `vorher_eingefuegt` pastes before).  Keys and pastes that came while a
  // notice stood: nobody saw what they would act on, so they are dropped
  // (a paste with its beep, as every paste nobody takes); a key ends the
  // notice about an unknown terminal.
  void nach_dem_lesen(std::size_t vorher, std::size_t vorher_eingefuegt) {
    if (!hinweis_steht()) return;
    bool taste = dekoder_.anzahl() > vorher;
    for (std::size_t n = dekoder_.verwerfen_ab(vorher, vorher_eingefuegt); n > 0; --n) pieps();
    if (!taste || zu_klein_) return;
    unbekannt_ = false;
    loeschen_ = true;
    hinweis_gezeigt_ = false;
    if (hat_letztes_) ausgeben();
  }

  // Finished pastes that nobody took when the keys are handed on (to a
  // child, back to the parent): the record has no room for them, so they
  // are ignored with their beep.
  void pastes_verwerfen() {
    angekuendigt_ = false;
    for (std::size_t n = dekoder_.einfuegungen_verwerfen(); n > 0; --n) pieps();
  }

  // The terminal's cursor as the renderer knows it (0: unknown position,
  // visibility 2: unknown).
  void gezeigt_cursor(BILDUEBERGABE& u) const {
    u.gezeigt_x = static_cast<unsigned char>(std::max(0, maler_.cursor_x()));
    u.gezeigt_y = static_cast<unsigned char>(std::max(0, maler_.cursor_y()));
    u.gezeigt_sichtbar = static_cast<unsigned char>(maler_.sichtbar() < 0 ? 2 : maler_.sichtbar());
  }

  void merken(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) {
    letztes_ = bild;
    lx_ = cursor_x;
    ly_ = cursor_y;
    ls_ = cursor_sichtbar;
    hat_letztes_ = true;
  }

  // A key decoded or bytes to read.
  bool eingabe_wartet() {
    if (dekoder_.bereit()) return true;
    struct pollfd pf = {ein_, POLLIN, 0};
    return ::poll(&pf, 1, 0) > 0 && (pf.revents & POLLIN);
  }

  // Ctrl+L: the whole screen anew (the terminal's contents may be spoiled
  // by another program's output).
  void neu_zeichnen() {
    loeschen_ = true;
    hinweis_gezeigt_ = false;
    if (hat_letztes_ || zu_klein_) ausgeben();
  }

  void roh_setzen() {
    struct termios t = W.original;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= ISIG;  // Ctrl+C ends the program (with the restore)
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // The suspend key (Ctrl+Z) stops the suite as any terminal program:
    // the stop hook puts the terminal back first.  No hard stop from the
    // keyboard: SIGQUIT would end without saving.  No delayed suspend
    // either (it would stop the program when it reads).
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    W.roh = t;
    ::tcsetattr(ein_, TCSANOW, &t);
  }

  [[noreturn]] void ende() {
    // The terminal is gone (hang-up): nothing can be shown or read.
    PROGRAMM_JETZT_BEENDEN(1);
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
    // A top-level program writes only while its modes are in force (not
    // after the restore); a child whenever it runs.
    bool darf = kind_ ? aktiv_ : terminal_aktiv != 0;
    if (!s.empty() && darf) alles_schreiben_roh(aus_, s.data(), s.size());
  }

  // Reads the size when a SIGWINCH came (or erzwingen).  True if the state
  // changed so that the screen must be shown anew.
  bool groesse_pruefen(bool erzwingen) {
    bool signal = false;
    char b[64];
    while (winch_rohr[0] >= 0 && ::read(winch_rohr[0], b, sizeof b) > 0) signal = true;
    if (!signal && !erzwingen) return false;
    // After a stop (ours) or on SIGWINCH from a parent that was stopped
    // (a child's) the terminal's contents are lost: everything anew.
    bool neu = false;
    if (neu_malen || (signal && kind_)) {
      neu_malen = 0;
      loeschen_ = neu = true;
    }
    struct winsize ws {};
    int spalten = SPALTEN, zeilen = ZEILEN;
    if (::ioctl(aus_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      spalten = ws.ws_col;
      zeilen = ws.ws_row;
    }
    bool geaendert = spalten != spalten_ || zeilen != zeilen_;
    if (!geaendert && !erzwingen) return neu;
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
    zu_zeigen_ = false;
    std::string aus;
    if (hinweis_steht()) {
      if (hinweis_gezeigt_) return;
      aus = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      if (maler_.acs_moeglich()) aus += f_.mal.rmacs;
      int zeile = 1;
      for (const auto& z : HINWEIS_UMBRECHEN(zu_klein_ ? hinweis_text() : unbekannt_text(), spalten_)) {
        if (zeile > zeilen_) break;
        if (zeile > 1) aus += "\x1b[" + std::to_string(zeile) + "H";
        aus += maler_.text(z);
        ++zeile;
      }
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

  std::string hinweis_text() const {
    // One paragraph per line where the width allows; "80 × 25" and the
    // size in brackets are never broken (non-breaking spaces).
    return "Das Terminal ist zu klein:\nmindestens 80\xc2\xa0\xc3\x97\xc2\xa0"
           "25 Zeichen sind n\xc3\xb6tig\n(jetzt\xc2\xa0" +
           std::to_string(spalten_) + "\xc2\xa0\xc3\x97\xc2\xa0" + std::to_string(zeilen_) + ").";
  }

  std::string unbekannt_text() const {
    const char* term = std::getenv("TERM");
    std::string name = term && *term ? UTF8_OHNE_STEUERZEICHEN(term) : std::string();
    return (name.empty() ? std::string("TERM ist nicht gesetzt.")
                         : "Der Terminaltyp \xe2\x80\x9e" + name + "\xe2\x80\x9c ist unbekannt.") +
           "\nKOSTILO verwendet die Steuerfolgen von xterm.\n\nWeiter mit einer Taste ...";
  }

  int ein_, aus_;
  bool eigenes_ein_, eigenes_aus_;
  FAEHIGKEITEN f_;
  bool kind_;
  bool aktiv_ = false;
  bool fragen_ = false;
  BILDMALER maler_;
  TASTENDEKODER dekoder_;
  BILD letztes_{};
  int lx_ = 1, ly_ = 1;
  bool ls_ = true;
  bool hat_letztes_ = false;
  bool zu_zeigen_ = false;  // a picture waits for the keys ahead of it
  bool scan_folgt_ = false;  // the next code is the scan code of an extended key
  bool angekuendigt_ = false;  // a paste's 0 was returned: EINGEFUEGT follows
  int spalten_ = 0, zeilen_ = 0;
  bool zu_klein_ = false;
  bool unbekannt_ = false;  // the notice about an unknown terminal is due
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
  if (!f.adressierbar) {
    // A terminal that cannot place the cursor (TERM=dumb, a printing
    // terminal) cannot show a screen: end before anything is sent.
    std::fprintf(stderr,
                 "Das Terminal \xe2\x80\x9e%s\xe2\x80\x9c kann den Cursor nicht setzen; KOSTILO "
                 "braucht ein Vollbild-Terminal (zum Beispiel TERM=xterm-256color).\n",
                 UTF8_OHNE_STEUERZEICHEN(term ? term : "").c_str());
    if (eigenes_ein) ::close(ein);
    else if (eigenes_aus) ::close(aus);
    std::exit(2);
  }
  auto t = std::make_unique<ECHTES_TERMINAL>(ein, aus, eigenes_ein, eigenes_aus, f, uebergabe, als_kind);
  for (const auto& [bytes, taste] : f.tasten) t->dekoder().sequenz(bytes, taste);
  bool kind = als_kind || uebergabe != nullptr;
  bool kein_urteil = false;
  ZEICHENSATZ z = ZEICHENSATZ_BESTIMMEN(kein_urteil);
  // Only the top-level program asks the terminal; a child is told.
  t->zeichensatz_setzen(z, kein_urteil && !kind);
  signale_einrichten(kind);
  if (!t->einschalten()) return nullptr;
  return t;
}

std::vector<std::string> HINWEIS_UMBRECHEN(std::string_view utf8, int breite) {
  std::vector<std::string> zeilen = WORTUMBRUCH(
      utf8, breite,
      {.zeichen = UMBRUCHREGEL::ZEICHEN::UTF8, .langes_wort = UMBRUCHREGEL::LANGES_WORT::ABSCHNEIDEN});
  // Non-breaking spaces join words and are blanks on the screen.
  const std::string_view NBSP = "\xc2\xa0";
  for (std::string& zeile : zeilen)
    for (std::size_t p; (p = zeile.find(NBSP)) != std::string::npos;) zeile.replace(p, 2, " ");
  return zeilen;
}

ZEICHENSATZ ZEICHENSATZ_BESTIMMEN(bool& kein_urteil) {
  kein_urteil = false;
  std::string wahl = EINSTELLUNG("KOSTILO_ZEICHENSATZ", "zeichensatz", "");
  for (auto& c : wahl)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (wahl == "utf8" || wahl == "utf-8") return ZEICHENSATZ::UTF8;
  if (wahl == "latin1") return ZEICHENSATZ::LATIN1;
  if (wahl == "latin9") return ZEICHENSATZ::LATIN9;
  if (wahl == "ascii") return ZEICHENSATZ::ASCII;
  // tmux reads what a pane writes as UTF-8 only (an 8-bit byte is dropped
  // and the rest of the row moves), sends typed characters to the pane as
  // UTF-8, and converts for the terminal it runs on itself: UTF-8,
  // whatever the locale says.
  if (const char* tmux = std::getenv("TMUX"); tmux && *tmux) return ZEICHENSATZ::UTF8;
  // The locale's character set, LC_CTYPE only (LC_NUMERIC would give
  // strtod and printf a decimal comma); the program's own locale stays.
  std::string alt;
  if (const char* a = ::setlocale(LC_CTYPE, nullptr)) alt = a;
  std::string satz;
  if (::setlocale(LC_CTYPE, "")) {
    if (const char* c = ::nl_langinfo(CODESET)) satz = c;
  }
  ::setlocale(LC_CTYPE, alt.empty() ? "C" : alt.c_str());
  for (auto& c : satz)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (satz == "UTF-8" || satz == "UTF8") return ZEICHENSATZ::UTF8;
  if (satz.empty() || satz == "ANSI_X3.4-1968" || satz == "ASCII" || satz == "US-ASCII") {
    kein_urteil = true;  // C/POSIX: ask the terminal
    return ZEICHENSATZ::UTF8;
  }
  ZEICHENSATZ z = satz == "ISO-8859-1"    ? ZEICHENSATZ::LATIN1
                  : satz == "ISO-8859-15" ? ZEICHENSATZ::LATIN9
                                          : ZEICHENSATZ::ASCII;
  // tmux without its variable (after sudo or su, through ssh from inside
  // it) sets a TERM of its own or of GNU screen: ask whether it is tmux.
  // Not in GNU screen itself (STY), which does read 8-bit panes.
  const char* term = std::getenv("TERM");
  const char* sty = std::getenv("STY");
  std::string_view t = term ? term : "";
  if ((!sty || !*sty) && (t.starts_with("tmux") || t.starts_with("screen"))) kein_urteil = true;
  return z;
}

bool TMUX_AUS_ANTWORT(std::string& b) {
  // DCS > | name version ST
  bool tmux = false;
  for (std::size_t p; (p = b.find("\x1bP>|")) != std::string::npos;) {
    std::size_t e = b.find("\x1b\\", p + 4);
    if (e == std::string::npos) break;
    tmux = tmux || b.compare(p + 4, 5, "tmux ") == 0;
    b.erase(p, e + 2 - p);
  }
  return tmux;
}

ZEICHENSATZ ZEICHENSATZ_AUS_ANTWORT(std::string& b) {
  // ESC [ row ; column R
  for (std::size_t p = b.find("\x1b["); p != std::string::npos; p = b.find("\x1b[", p + 1)) {
    std::size_t i = p + 2, z = i;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') ++i;
    if (i == z || i >= b.size() || b[i] != ';') continue;
    std::size_t s = ++i;
    int spalte = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && spalte < 1000) spalte = spalte * 10 + (b[i++] - '0');
    if (i == s || i >= b.size() || b[i] != 'R') continue;
    b.erase(p, i + 1 - p);
    return spalte == 3 ? ZEICHENSATZ::ASCII : ZEICHENSATZ::UTF8;
  }
  return ZEICHENSATZ::UTF8;
}


