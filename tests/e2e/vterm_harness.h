// End-to-end harness: a program on a pseudo-terminal, its output read back
// through libvterm as a person would see it.
//
//   TEMP_LAUFWERK c;                                   // a fresh drive C:
//   PTY_SITZUNG s({BIN_DIR "/hauptprg"}, {{"KOSTILO_LAUFWERK", c.pfad()}}, c.pfad());
//   ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
//   s.sende(PTY_TASTE::RUNTER);
//   s.warte_auf_ruhe();
//   EXPECT_EQ(s.zelle(10, 5).fg, 1);                   // DOS colour numbers
//   s.sende(PTY_TASTE::ESC);
//   EXPECT_EQ(s.warte_auf_ende(), 0);
//
// Coordinates are 1-based (column, row) like the suite's.  Colours come back
// as DOS colour numbers (0 black, 1 blue, 4 red, 14 yellow ...), -1 for the
// terminal's default colour.  Every wait has a timeout and returns false
// (or -1) when it runs out; nothing ever hangs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

// What real terminals (xterm, VTE) send for the keys.
namespace PTY_TASTE {
constexpr const char* ESC = "\x1b";  // sende() pauses after a lone Esc
constexpr const char* ENTER = "\r";
constexpr const char* RUECK = "\x7f";
constexpr const char* TAB = "\t";
constexpr const char* HOCH = "\x1b[A";
constexpr const char* RUNTER = "\x1b[B";
constexpr const char* RECHTS = "\x1b[C";
constexpr const char* LINKS = "\x1b[D";
// In keypad-transmit mode (which the programs switch on) xterm sends these:
constexpr const char* HOCH_APP = "\x1bOA";
constexpr const char* RUNTER_APP = "\x1bOB";
constexpr const char* POS1 = "\x1b[H";
constexpr const char* ENDE = "\x1b[F";
constexpr const char* EINFG = "\x1b[2~";
constexpr const char* ENTF = "\x1b[3~";
constexpr const char* BILDHOCH = "\x1b[5~";
constexpr const char* BILDRUNTER = "\x1b[6~";
constexpr const char* F1 = "\x1bOP";
constexpr const char* F2 = "\x1bOQ";
constexpr const char* F3 = "\x1bOR";
constexpr const char* F4 = "\x1bOS";
constexpr const char* F5 = "\x1b[15~";
constexpr const char* F6 = "\x1b[17~";
constexpr const char* F7 = "\x1b[18~";
constexpr const char* F8 = "\x1b[19~";
constexpr const char* F9 = "\x1b[20~";
constexpr const char* F10 = "\x1b[21~";
constexpr const char* CTRL_C = "\x03";
}  // namespace PTY_TASTE

struct PTY_ZELLE {
  std::string text;  // UTF-8 of the cell; " " for an empty one
  char32_t zeichen = U' ';
  int fg = -1, bg = -1;  // DOS colour numbers; -1 = the terminal's default
  bool fett = false, blinken = false;
};

// Environment for the program: the harness's own environment with these
// changes (std::nullopt removes a variable).  TERM is xterm-256color unless
// given; COLORTERM and KOSTILO_BILD_FD are removed unless given.  The
// caller's locale never reaches the program: LANG, LANGUAGE and LC_* are
// removed, and LC_ALL is C.UTF-8 unless these changes name a locale
// variable themselves.
using PTY_UMGEBUNG = std::map<std::string, std::optional<std::string>>;

struct PTY_OPTIONEN {
  int spalten = 80;
  int zeilen = 25;
  bool utf8 = true;  // false: an 8-bit terminal (ISO-8859-1, DEC line drawing)
};

class PTY_SITZUNG {
public:
  using OPTIONEN = PTY_OPTIONEN;

  // argv[0] is the program's path.  cwd empty: the harness's directory.
  PTY_SITZUNG(std::vector<std::string> argv, PTY_UMGEBUNG umgebung = {}, std::string cwd = {},
              OPTIONEN optionen = {});
  PTY_SITZUNG(std::vector<std::string> argv, PTY_UMGEBUNG umgebung, std::string cwd, int spalten,
              int zeilen)
      : PTY_SITZUNG(std::move(argv), std::move(umgebung), std::move(cwd), OPTIONEN{spalten, zeilen}) {}
  ~PTY_SITZUNG();  // a program still running is killed
  PTY_SITZUNG(const PTY_SITZUNG&) = delete;
  PTY_SITZUNG& operator=(const PTY_SITZUNG&) = delete;

  // ---- input
  // Bytes as the terminal sends them for keys.  A lone ESC is followed by a
  // pause (longer than the programs' Esc wait), so that it counts as Esc.
  void sende(std::string_view bytes);
  // Several keys one after the other, each in its own write, with a short
  // pause between them (as typed).
  void tippe(const std::vector<std::string>& tasten, int pause_ms = 20);

  // ---- waiting (each reads the program's output meanwhile).  When the
  // condition holds, the wait goes on until the output pauses (25 ms), so
  // that the picture it belongs to is complete, and then checks again.
  bool warte_auf_text(std::string_view utf8, int ms = 5000);        // anywhere on screen
  bool warte_auf_zeile(int y, std::string_view utf8, int ms = 5000);  // within row y
  bool warte_bis_weg(std::string_view utf8, int ms = 5000);          // text gone from screen
  bool warte_bis(const std::function<bool()>& bedingung, int ms = 5000);
  // No output for still_ms (the program waits for a key).
  bool warte_auf_ruhe(int still_ms = 150, int ms = 5000);
  // Exit code; 128 + signal number if a signal ended it; -1 on timeout.
  int warte_auf_ende(int ms = 10000);
  // Read output for this long.
  void pumpen(int ms);
  bool laeuft();

  // ---- the screen as libvterm shows it
  std::string zeile(int y) const;  // 1-based, UTF-8, every column (trailing blanks kept)
  std::string zeile_getrimmt(int y) const;
  std::string bildschirm() const;  // all rows, '\n' between them, trailing blanks cut
  bool enthaelt(std::string_view utf8) const;
  PTY_ZELLE zelle(int x, int y) const;
  int cursor_x() const;
  int cursor_y() const;
  bool cursor_sichtbar() const { return cursor_sichtbar_; }
  // The terminal's pen as a DOS attribute (foreground, background, blink;
  // default colours as light grey on black).
  unsigned char pen_attribut() const;
  bool alternativer_schirm() const { return alternativ_; }
  int pieptoene() const { return pieptoene_; }
  int spalten() const { return spalten_; }
  int zeilen() const { return zeilen_; }

  // ---- the terminal
  void groesse(int spalten, int zeilen);  // resize the pty (SIGWINCH) and the screen
  void signal(int sig);
  pid_t pid() const { return pid_; }
  // The terminal's line discipline is in cooked mode (canonical input with
  // echo), as a shell expects it.
  bool gekocht() const;
  // The program is stopped (job control).
  bool angehalten() const;
  // Every process holding the terminal has closed it (the program and any
  // child it started are gone).
  bool geschlossen() const { return eof_; }

  // ---- what the program sent
  std::size_t bytes() const { return ausgabe_.size(); }
  const std::string& ausgabe() const { return ausgabe_; }
  void bytes_nullen() { ausgabe_.clear(); }

private:
  void lesen(int ms);  // one poll + read round
  friend struct PTY_RUECKRUF;  // the libvterm callbacks

  pid_t pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool beendet_ = false;
  int status_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int spalten_, zeilen_;
  bool cursor_sichtbar_ = true;
  bool alternativ_ = false;
  int pieptoene_ = 0;
  std::string ausgabe_;
};

// A fresh temporary directory for drive C:, removed with everything in it.
class TEMP_LAUFWERK {
public:
  TEMP_LAUFWERK();
  ~TEMP_LAUFWERK();
  const std::string& pfad() const { return pfad_; }
  TEMP_LAUFWERK(const TEMP_LAUFWERK&) = delete;
  TEMP_LAUFWERK& operator=(const TEMP_LAUFWERK&) = delete;

private:
  std::string pfad_;
};
