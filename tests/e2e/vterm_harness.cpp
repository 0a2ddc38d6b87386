// End-to-end harness: see vterm_harness.h.
#include "vterm_harness.h"

#include "../programmhilfe.h"

#include <termios.h>

#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

using UHR = std::chrono::steady_clock;

int64_t ms_seit(UHR::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(UHR::now() - t).count();
}

// ANSI colour index -> DOS colour number (the mapping is its own inverse).
constexpr int DOS[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void utf8(std::string& aus, uint32_t u) {
  if (u < 0x80) {
    aus += static_cast<char>(u);
  } else if (u < 0x800) {
    aus += static_cast<char>(0xC0 | (u >> 6));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    aus += static_cast<char>(0xE0 | (u >> 12));
    aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    aus += static_cast<char>(0xF0 | (u >> 18));
    aus += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (u & 0x3F));
  }
}

int farbe(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;  // RGB: the programs never send it
  int i = c.indexed.idx;
  if (i < 8) return DOS[i];
  if (i < 16) return 8 + DOS[i - 8];
  return -2;
}

}  // namespace

struct PTY_RUECKRUF {
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<PTY_SITZUNG*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) s->cursor_sichtbar_ = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) s->alternativ_ = val->boolean != 0;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<PTY_SITZUNG*>(user)->pieptoene_;
    return 1;
  }
  static void ausgabe(const char* s, size_t len, void* user) {
    // Answers of the terminal (device attributes and the like) go back.
    auto* p = static_cast<PTY_SITZUNG*>(user);
    if (p->master_ >= 0) {
      ssize_t w = ::write(p->master_, s, len);
      (void)w;
    }
  }
};

namespace {
const VTermScreenCallbacks RUECKRUFE = {
    nullptr,                     // damage
    nullptr,                     // moverect
    nullptr,                     // movecursor
    PTY_RUECKRUF::settermprop,   // settermprop
    PTY_RUECKRUF::bell,          // bell
    nullptr,                     // resize
    nullptr,                     // sb_pushline
    nullptr,                     // sb_popline
};
}  // namespace

PTY_SITZUNG::PTY_SITZUNG(std::vector<std::string> argv, PTY_UMGEBUNG umgebung, std::string cwd,
                         OPTIONEN optionen)
    : spalten_(optionen.spalten), zeilen_(optionen.zeilen) {
  vt_ = vterm_new(zeilen_, spalten_);
  vterm_set_utf8(vt_, optionen.utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &RUECKRUFE, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, PTY_RUECKRUF::ausgabe, this);

  // Environment and arguments, prepared before the fork.
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const char* gleich = std::strchr(*e, '=');
    if (!gleich) continue;
    env[std::string(*e, static_cast<std::size_t>(gleich - *e))] = gleich + 1;
  }
  env.erase("KOSTILO_BILD_FD");
  env.erase("COLORTERM");
  env.erase("COLUMNS");
  env.erase("LINES");
  env["TERM"] = "xterm-256color";
  std::erase_if(env, [](const auto& e) { return IST_SPRACHVARIABLE(e.first); });
  if (std::none_of(umgebung.begin(), umgebung.end(),
                   [](const auto& e) { return IST_SPRACHVARIABLE(e.first); }))
    env["LC_ALL"] = "C.UTF-8";
  for (const auto& [k, v] : umgebung) {
    if (v)
      env[k] = *v;
    else
      env.erase(k);
  }
  std::vector<std::string> env_texte;
  for (const auto& [k, v] : env) env_texte.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  for (auto& t : env_texte) envp.push_back(t.data());
  envp.push_back(nullptr);
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(spalten_);
  ws.ws_row = static_cast<unsigned short>(zeilen_);
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ == 0) {
    // Child: default signal handling and an empty mask, as from a shell.
    sigset_t leer;
    sigemptyset(&leer);
    sigprocmask(SIG_SETMASK, &leer, nullptr);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH}) ::signal(sig, SIG_DFL);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) _exit(126);
    if (!args.empty() && args[0]) ::execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) {
    beendet_ = true;
    status_ = -1;
    eof_ = true;
    return;
  }
  int fl = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, fl | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PTY_SITZUNG::~PTY_SITZUNG() {
  if (pid_ > 0 && !beendet_) {
    ::kill(pid_, SIGKILL);
    int st;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  if (vt_) vterm_free(vt_);
}

void PTY_SITZUNG::lesen(int ms) {
  if (eof_ || master_ < 0) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  struct pollfd pf = {master_, POLLIN, 0};
  int r = ::poll(&pf, 1, ms);
  if (r <= 0) return;
  for (;;) {
    char puffer[8192];
    ssize_t n = ::read(master_, puffer, sizeof puffer);
    if (n > 0) {
      ausgabe_.append(puffer, static_cast<std::size_t>(n));
      vterm_input_write(vt_, puffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    eof_ = true;  // EIO: every slave descriptor is closed
    break;
  }
  vterm_screen_flush_damage(screen_);
}

void PTY_SITZUNG::pumpen(int ms) {
  auto start = UHR::now();
  for (;;) {
    int64_t rest = ms - ms_seit(start);
    if (rest <= 0) break;
    lesen(static_cast<int>(rest));
  }
}

bool PTY_SITZUNG::laeuft() {
  if (beendet_) return false;
  int st;
  pid_t r = ::waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    beendet_ = true;
    status_ = st;
    return false;
  }
  return true;
}

void PTY_SITZUNG::sende(std::string_view bytes) {
  if (master_ < 0) return;
  std::size_t i = 0;
  auto start = UHR::now();
  while (i < bytes.size() && ms_seit(start) < 5000) {
    ssize_t w = ::write(master_, bytes.data() + i, bytes.size() - i);
    if (w > 0) {
      i += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return;
    lesen(5);  // the program may be blocked writing to us
  }
  if (bytes == "\x1b") pumpen(100);
}

void PTY_SITZUNG::tippe(const std::vector<std::string>& tasten, int pause_ms) {
  for (const auto& t : tasten) {
    sende(t);
    pumpen(pause_ms);
  }
}

bool PTY_SITZUNG::warte_bis(const std::function<bool()>& bedingung, int ms) {
  auto start = UHR::now();
  for (;;) {
    if (bedingung()) {
      // The text may have come with the first part of a larger write: let
      // the rest of that picture arrive (the output pauses), then look again.
      auto ruhe_start = UHR::now();
      std::size_t vorher;
      do {
        vorher = ausgabe_.size();
        lesen(25);
      } while (ausgabe_.size() != vorher && ms_seit(ruhe_start) < 1000);
      if (bedingung()) return true;
    }
    int64_t rest = ms - ms_seit(start);
    if (rest <= 0) return false;
    if (eof_ && !laeuft()) {
      // Nothing more will come.
      lesen(0);
      return bedingung();
    }
    lesen(static_cast<int>(std::min<int64_t>(rest, 20)));
  }
}

bool PTY_SITZUNG::warte_auf_text(std::string_view utf8, int ms) {
  return warte_bis([&] { return enthaelt(utf8); }, ms);
}

bool PTY_SITZUNG::warte_auf_zeile(int y, std::string_view utf8, int ms) {
  return warte_bis([&] { return zeile(y).find(utf8) != std::string::npos; }, ms);
}

bool PTY_SITZUNG::warte_bis_weg(std::string_view utf8, int ms) {
  return warte_bis([&] { return !enthaelt(utf8); }, ms);
}

bool PTY_SITZUNG::warte_auf_ruhe(int still_ms, int ms) {
  auto start = UHR::now();
  std::size_t vorher = ausgabe_.size();
  auto letzte = UHR::now();
  while (ms_seit(start) < ms) {
    lesen(10);
    if (ausgabe_.size() != vorher) {
      vorher = ausgabe_.size();
      letzte = UHR::now();
    } else if (ms_seit(letzte) >= still_ms) {
      return true;
    }
  }
  return false;
}

int PTY_SITZUNG::warte_auf_ende(int ms) {
  auto start = UHR::now();
  while (laeuft()) {
    if (ms_seit(start) >= ms) return -1;
    lesen(10);
  }
  // Whatever the program wrote last (the restore) is still in the pty.
  for (int i = 0; i < 50 && !eof_; ++i) lesen(10);
  if (status_ < 0) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

PTY_ZELLE PTY_SITZUNG::zelle(int x, int y) const {
  PTY_ZELLE z;
  if (x < 1 || y < 1 || x > spalten_ || y > zeilen_) return z;
  VTermScreenCell c;
  std::memset(&c, 0, sizeof c);
  VTermPos pos{y - 1, x - 1};
  if (!vterm_screen_get_cell(screen_, pos, &c)) return z;
  z.zeichen = c.chars[0] ? c.chars[0] : U' ';
  z.text.clear();
  utf8(z.text, z.zeichen);
  // Combining characters (an erased cell has none).
  if (c.chars[0])
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) utf8(z.text, c.chars[i]);
  z.fett = c.attrs.bold;
  z.blinken = c.attrs.blink;
  z.fg = farbe(c.fg, true);
  z.bg = farbe(c.bg, false);
  // Eight-colour terminals show bright as bold.
  if (z.fett && z.fg >= 0 && z.fg < 8) z.fg += 8;
  return z;
}

std::string PTY_SITZUNG::zeile(int y) const {
  std::string s;
  for (int x = 1; x <= spalten_; ++x) s += zelle(x, y).text;
  return s;
}

std::string PTY_SITZUNG::zeile_getrimmt(int y) const {
  std::string s = zeile(y);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string PTY_SITZUNG::bildschirm() const {
  std::string s;
  for (int y = 1; y <= zeilen_; ++y) {
    s += zeile_getrimmt(y);
    s += '\n';
  }
  return s;
}

bool PTY_SITZUNG::enthaelt(std::string_view utf8) const {
  for (int y = 1; y <= zeilen_; ++y)
    if (zeile(y).find(utf8) != std::string::npos) return true;
  return false;
}

int PTY_SITZUNG::cursor_x() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col + 1;
}

int PTY_SITZUNG::cursor_y() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row + 1;
}

void PTY_SITZUNG::groesse(int spalten, int zeilen) {
  spalten_ = spalten;
  zeilen_ = zeilen;
  vterm_set_size(vt_, zeilen, spalten);
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(spalten);
  ws.ws_row = static_cast<unsigned short>(zeilen);
  if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

void PTY_SITZUNG::signal(int sig) {
  if (pid_ > 0 && !beendet_) ::kill(pid_, sig);
}

TEMP_LAUFWERK::TEMP_LAUFWERK() {
  std::string muster = (std::filesystem::temp_directory_path() / "kostilo-e2e-XXXXXX").string();
  if (::mkdtemp(muster.data())) pfad_ = muster;
}

TEMP_LAUFWERK::~TEMP_LAUFWERK() {
  if (pfad_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(pfad_, ec);
}

bool PTY_SITZUNG::gekocht() const {
  struct termios t {};
  if (::tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

bool PTY_SITZUNG::angehalten() const {
  std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
  std::string zeile;
  std::getline(f, zeile);
  std::size_t p = zeile.rfind(')');
  return p != std::string::npos && p + 2 < zeile.size() && zeile[p + 2] == 'T';
}

unsigned char PTY_SITZUNG::pen_attribut() const {
  VTermState* st = vterm_obtain_state(vt_);
  VTermValue v;
  int fg = 7, bg = 0, blink = 0, bold = 0;
  if (vterm_state_get_penattr(st, VTERM_ATTR_FOREGROUND, &v)) {
    int f = farbe(v.color, true);
    if (f >= 0) fg = f;
  }
  if (vterm_state_get_penattr(st, VTERM_ATTR_BACKGROUND, &v)) {
    int b = farbe(v.color, false);
    if (b >= 0) bg = b & 7;
  }
  if (vterm_state_get_penattr(st, VTERM_ATTR_BLINK, &v)) blink = v.boolean;
  if (vterm_state_get_penattr(st, VTERM_ATTR_BOLD, &v)) bold = v.boolean;
  if (bold && fg < 8) fg += 8;
  return static_cast<unsigned char>(fg | bg << 4 | (blink ? 0x80 : 0));
}
