// Bytes per screen change on the paths a user walks most, side by side:
//
//   project  what the programs send (on a pseudo-terminal, xterm-256color)
//   M0       the change encoded with cursor moves, colour changes and glyphs
//            only, from the terminal state before it (cursor, colour known)
//   M1       the same with erase and repeat (ECH, EL, ED, REP with
//            background-colour erase) and HPA/VPA
//   ncurses  ncurses drawing the same two screens (its own optimiser, the
//            same terminfo entry)
//
// M0 and M1 are the renderer's own encodings of the picture before and
// after, with everything about the terminal known: the limit a program can
// reach for that change (REP only after ASCII characters, as the renderer
// sends it: the portable minimum).  Run: bench/bildwechsel.sh (or bin/bildwechsel_messen).
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "TERMINAL.h"
#include "minimal_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::size_t minimal(const STAND* vorher, const STAND& nachher, bool m1) {
  return MINIMAL_BYTES(vorher, nachher, m1);
}

// ncurses drawing vorher, then nachher; the bytes of the second refresh
// (vorher == nullptr: a full repaint of nachher, clearok).
std::size_t ncurses(const STAND* vorher, const STAND& nachher) {
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
  std::FILE* aus = std::tmpfile();
  std::FILE* ein = std::fopen("/dev/null", "r");
  SCREEN* sc = newterm(const_cast<char*>("xterm-256color"), aus, ein);
  set_term(sc);
  start_color();
  curs_set(1);
  auto zeichnen = [](const STAND& st) {
    for (int y = 0; y < ZEILEN; ++y)
      for (int x = 0; x < SPALTEN; ++x) {
        const ZELLE& z = st.bild.Z[y][x];
        int fg = z.ATTRIBUT & 15, bg = (z.ATTRIBUT >> 4) & 7;
        short paar = static_cast<short>(1 + fg + 16 * bg);
        init_pair(paar, static_cast<short>(fg < 8 ? ANSI[fg] : 8 + ANSI[fg - 8]),
                  static_cast<short>(ANSI[bg]));
        char32_t u = GLYPHE(z.ZE);
        if (u < 0x20) u = U' ';
        wchar_t w[2] = {static_cast<wchar_t>(u), 0};
        cchar_t c;
        setcchar(&c, w, (z.ATTRIBUT & 0x80) ? A_BLINK : A_NORMAL, paar, nullptr);
        mvadd_wch(y, x, &c);
      }
    move(st.y - 1, st.x - 1);
    curs_set(st.sichtbar ? 1 : 0);
  };
  if (vorher) {
    zeichnen(*vorher);
    refresh();
  } else {
    zeichnen(nachher);
    refresh();
    clearok(curscr, TRUE);
  }
  std::fflush(aus);
  long a = std::ftell(aus);
  if (vorher) zeichnen(nachher);
  refresh();
  std::fflush(aus);
  long b = std::ftell(aus);
  endwin();
  delscreen(sc);
  std::fclose(aus);
  std::fclose(ein);
  return static_cast<std::size_t>(b - a);
}

struct ZEILE {
  std::string pfad;
  std::size_t projekt = 0, m0 = 0, m1 = 0, nc = 0;
  bool gut = false;
};

std::vector<ZEILE> ergebnisse;

// One step: the keys, then waiting until the program is quiet (and for the
// text, if given); project bytes and the encodings of the same change.
void schritt(PTY_SITZUNG& s, const std::string& name, const std::string& tasten,
             const std::string& warte_text = {}, bool voll = false) {
  ZEILE z;
  z.pfad = name;
  s.warte_auf_ruhe(300);
  STAND vorher = STAND_LESEN(s);
  s.bytes_nullen();
  s.sende(tasten);
  bool gut = warte_text.empty() || s.warte_auf_text(warte_text, 5000);
  gut = s.warte_auf_ruhe(400) && gut;
  STAND nachher = STAND_LESEN(s);
  z.projekt = s.bytes();
  z.m0 = minimal(voll ? nullptr : &vorher, nachher, false);
  z.m1 = minimal(voll ? nullptr : &vorher, nachher, true);
  z.nc = ncurses(voll ? nullptr : &vorher, nachher);
  z.gut = gut;
  if (std::getenv("BILDWECHSEL_ZEIGEN")) {
    std::string t;
    for (unsigned char ch : s.ausgabe()) t += ch == 0x1B ? std::string("\\e") : ch < 0x20 ? "^" + std::string(1, static_cast<char>(ch + 64)) : std::string(1, static_cast<char>(ch));
    MALFAEHIGKEITEN f;
    f.bce = f.ech = f.el = f.ed = f.rep = f.hpa = f.vpa = true;
    BILDMALER m(f);
    m.bekannt(vorher.bild, vorher.x, vorher.y, vorher.sichtbar ? 1 : 0);
    m.attribut_bekannt(vorher.attribut);
    std::string m1;
    for (unsigned char ch : m.malen(nachher.bild, nachher.x, nachher.y, nachher.sichtbar)) m1 += ch == 0x1B ? std::string("\\e") : ch < 0x20 ? "^" + std::string(1, static_cast<char>(ch + 64)) : std::string(1, static_cast<char>(ch));
    std::fprintf(stderr, "== %s\n%s\nproject: %s\nM1:      %s\n", name.c_str(), s.bildschirm().c_str(), t.c_str(), m1.c_str());
  }
  if (!gut) std::fprintf(stderr, "%s: the step did not complete\n%s\n", name.c_str(), s.bildschirm().c_str());
  ergebnisse.push_back(z);
}


}  // namespace

int main() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  TEMP_LAUFWERK c;
  PTY_UMGEBUNG env = {{"KOSTILO_LAUFWERK", c.pfad()}, {"KOSTILO_ZEICHENSATZ", "utf8"}};
  // kostilo sets up the drive (the manual for F1) and starts the menu.
  PTY_SITZUNG s({BIN_DIR "/kostilo"}, env, c.pfad());
  // A first start may ask for the paths before the menu.
  s.warte_bis([&] { return s.enthaelt("Suchpfad eingeben") || s.enthaelt("[  Hauptmenü  ]"); }, 10000);
  if (s.enthaelt("Suchpfad eingeben")) s.sende(PTY_TASTE::ESC);
  if (!s.warte_auf_text("[  Hauptmenü  ]", 5000)) {
    std::fprintf(stderr, "no main menu\n%s\n", s.bildschirm().c_str());
    return 1;
  }

  schritt(s, "main menu Down", PTY_TASTE::RUNTER);
  schritt(s, "main menu Up", PTY_TASTE::HOCH);
  schritt(s, "F1 help open", PTY_TASTE::F1, "[ Handbuch Seite");
  schritt(s, "F1 help close", PTY_TASTE::ESC);
  schritt(s, "start a child (Z)", "z");
  schritt(s, "back from the child", PTY_TASTE::ESC, "[  Hauptmenü  ]");
  schritt(s, "open the path dialog (A)", "a", "Suchpfad eingeben");
  schritt(s, "open its first field", PTY_TASTE::ENTER);
  schritt(s, "type one character", "x");
  schritt(s, "Backspace in a field", PTY_TASTE::RUECK);
  schritt(s, "leave the field", PTY_TASTE::ESC);
  schritt(s, "close the path dialog", PTY_TASTE::ESC, "[  Hauptmenü  ]");
  // Eight Downs bring the bar of the eight-line menu back where it was;
  // seven end one line above.
  for (int n : {7, 8}) {
    std::string tasten;
    for (int i = 0; i < n; ++i) tasten += PTY_TASTE::RUNTER;
    schritt(s, std::to_string(n) + " Downs typed at once", tasten);
  }
  schritt(s, "full repaint (Ctrl+L)", "\x0c", "", true);
  s.sende(PTY_TASTE::ESC);
  s.warte_auf_ende(5000);

  std::printf("| %-26s | %7s | %5s | %5s | %8s | %7s |\n", "path", "project", "M0", "M1",
              "proj/M1", "ncurses");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(28, '-').c_str(), std::string(9, '-').c_str(),
              std::string(7, '-').c_str(), std::string(7, '-').c_str(), std::string(10, '-').c_str(),
              std::string(9, '-').c_str());
  bool alle = true;
  for (const auto& z : ergebnisse) {
    std::printf("| %-26s | %7zu | %5zu | %5zu | %8.2f | %7zu |%s\n", z.pfad.c_str(), z.projekt, z.m0,
                z.m1, z.m1 ? static_cast<double>(z.projekt) / static_cast<double>(z.m1) : 0.0, z.nc,
                z.gut ? "" : "  (incomplete)");
    alle &= z.gut;
  }
  return alle ? 0 : 1;
}
