// The programs behind tmux and GNU screen, with the TERM values users set
// there: the picture the multiplexer shows (tmux's own capture of the pane,
// and what either draws on the outer terminal) is the picture the same
// program draws directly on a terminal that does exactly what the
// sequences say.  Frames stay whole and the selection bar stays visible,
// with and without colours, in UTF-8 and in ASCII with line drawing.  A
// program in a Latin-1 locale writes UTF-8 inside tmux (which reads a pane
// as UTF-8 only and converts for the terminal it runs on) and reads typed
// umlauts as tmux sends them, in UTF-8; a character set the user chose is
// obeyed there too.  Each test starts its own server (own socket or session
// directory) and ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../streng.h"
#include "../testnamen.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"
#include "zellentext.h"

namespace {

const std::string TESTKIND = BIN_DIR "/testkind";

// Standard output of a command (no shell input from the test's data: the
// names are the test's own).
std::string ausgabe_von(const std::string& befehl) {
  std::string text;
  if (std::FILE* f = ::popen(befehl.c_str(), "r")) {
    char puffer[4096];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0) text.append(puffer, n);
    ::pclose(f);
  }
  return text;
}

enum class MUX { TMUX, SCREEN };

// The program's character set: utf8 or ascii chosen (KOSTILO_ZEICHENSATZ),
// or latin1 from the locale alone (LANG=de_DE.ISO-8859-1, nothing chosen).
enum class AUSSEN {
  UTF8,    // the terminal tmux runs on speaks UTF-8 (tmux -u)
  LATIN1,  // the terminal and tmux's client are Latin-1
};
struct FALL {
  const char* name;
  MUX mux;
  const char* term;
  const char* zeichensatz;
  AUSSEN aussen = AUSSEN::UTF8;
  bool ohne_tmux_variable = false;  // TMUX taken out of the program's environment
};

// A de_DE.ISO-8859-1 locale of the tests' own, made with localedef into a
// temporary folder for LOCPATH (the machine needs none installed); empty
// when it cannot be made.
std::string latin1_locpath() {
  static std::unique_ptr<TEMP_LAUFWERK> ort;
  static std::string pfad;
  if (!ort) {
    ort = std::make_unique<TEMP_LAUFWERK>();
    std::string ziel = ort->pfad() + "/de_DE.ISO-8859-1";
    std::system(("localedef -i de_DE -f ISO-8859-1 " + ziel + " >/dev/null 2>&1").c_str());
    struct stat st;
    if (::stat((ziel + "/LC_CTYPE").c_str(), &st) == 0) pfad = ort->pfad();
  }
  return pfad;
}

// The environment part of the pane's command line for the program's
// character set (the names and paths are the test's own).
std::string zeichensatz_umgebung(const FALL& f, const std::string& locpath) {
  if (std::string(f.zeichensatz) != "latin1") return " KOSTILO_ZEICHENSATZ=" + std::string(f.zeichensatz);
  return std::string(" -u KOSTILO_ZEICHENSATZ -u LC_ALL -u LC_CTYPE") + (f.ohne_tmux_variable ? " -u TMUX" : "") +
         " LOCPATH=" + locpath + " LANG=de_DE.ISO-8859-1";
}

// A UTF-8 picture as drawn with a Latin-1 terminal's line drawing: double
// lines become single ones.  hinter_tmux: as tmux shows it there, every
// other character outside ASCII as '_', shades and umlauts too (the
// program's own Latin-1 picture keeps them, the menu has no others).
std::string als_latin1(const std::string& zeile, bool hinter_tmux) {
  static const std::pair<std::string_view, std::string_view> LINIEN[] = {
      {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"},
      {"╠", "├"}, {"╣", "┤"}, {"╦", "┬"}, {"╩", "┴"}, {"╬", "┼"}};
  std::string t;
  for (std::size_t i = 0; i < zeile.size();) {
    unsigned char c = static_cast<unsigned char>(zeile[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::string_view z(zeile.data() + i, std::min(n, zeile.size() - i));
    i += n;
    if (n == 1) {
      t += z;
      continue;
    }
    auto l = std::find_if(std::begin(LINIEN), std::end(LINIEN), [&](const auto& p) { return p.first == z; });
    if (l != std::end(LINIEN)) t += l->second;
    else if (z.starts_with("\xe2\x94") || !hinter_tmux) t += z;  // single lines
    else t += '_';
  }
  return t;
}

// Who started the server ends it, whatever the test's outcome: asked to
// quit, and its process ended if it is still there.  tmux's socket and
// screen's session directory lie in the test's drive, removed with it.
struct SERVER {
  MUX mux;
  std::string ort, name;  // tmux: socket path; screen: SCREENDIR
  pid_t pid = -1;
  std::string befehl(const std::string& was) const {
    return mux == MUX::TMUX ? "tmux -S " + ort + " " + was
                            : "SCREENDIR=" + ort + " screen -S " + name + " " + was;
  }
  void pid_merken() {
    std::string t = mux == MUX::TMUX ? ausgabe_von(befehl("display-message -p '#{pid}' 2>/dev/null"))
                                     : ausgabe_von("SCREENDIR=" + ort + " screen -ls 2>/dev/null");
    if (mux == MUX::SCREEN) {
      std::size_t p = t.find("." + name);
      std::size_t a = p == std::string::npos ? p : t.find_last_not_of("0123456789", p - 1);
      t = p == std::string::npos ? "" : t.substr(a + 1, p - a - 1);
    }
    pid = std::atoi(t.c_str());
    if (pid <= 1) pid = -1;
  }
  ~SERVER() {
    std::system((befehl(mux == MUX::TMUX ? "kill-server" : "-X quit") + " >/dev/null 2>&1").c_str());
    for (int i = 0; i < 50 && pid > 0 && ::kill(pid, 0) == 0; ++i) ::usleep(20000);
    if (pid > 0 && ::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
  }
};

// tmux's command line for a new server on the test's own socket (in the
// folder `ort`) running `befehl` in an 80x25 pane; utf8_aussen: the
// terminal it runs on speaks UTF-8 (-u).
std::vector<std::string> tmux_argv(const std::string& tmux, SERVER& server, const std::string& ort,
                                   const std::string& befehl, bool utf8_aussen) {
  std::string conf = ort + "/tmux.conf";
  std::ofstream(conf) << "set -g status off\nset -sg escape-time 0\n";
  server.ort = ort + "/tmux.sock";
  std::vector<std::string> argv = {tmux, "-S", server.ort, "-f", conf, "new-session", "-x", "80", "-y", "25", befehl};
  if (utf8_aussen) argv.insert(argv.begin() + 1, "-u");
  return argv;
}

// The effective colours of a cell (reverse video swapped, default colours
// as light grey on black): a selection is visible when these differ.
std::pair<int, int> wirkung(const PTY_ZELLE& z) {
  int fg = z.fg < 0 ? 7 : z.fg, bg = z.bg < 0 ? 0 : z.bg;
  return z.umgekehrt ? std::make_pair(bg, fg) : std::make_pair(fg, bg);
}

// The bar of testkind's menu is on item `zeile` (rows 6..15, text from
// column 22): visible against the item below or above it.
bool auswahl_sichtbar(const PTY_SITZUNG& s, int zeile) {
  int andere = zeile == 6 ? 7 : 6;
  return wirkung(s.zelle(25, zeile)) != wirkung(s.zelle(25, andere));
}

std::vector<std::string> zeilen(const PTY_SITZUNG& s) {
  std::vector<std::string> z;
  for (int y = 1; y <= 25; ++y) z.push_back(s.zeile_getrimmt(y));
  return z;
}

std::string unterschiede(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string t;
  for (std::size_t y = 0; y < a.size() && y < b.size(); ++y)
    if (a[y] != b[y]) t += "row " + std::to_string(y + 1) + ":\n  want '" + a[y] + "'\n  got  '" + b[y] + "'\n";
  return t;
}

class Multiplexer : public ::testing::TestWithParam<FALL> {
protected:
  TEMP_LAUFWERK laufwerk;
};

TEST_P(Multiplexer, BildWieOhneMultiplexer) {
  const FALL& f = GetParam();
  const char* werkzeug = f.mux == MUX::TMUX ? "tmux" : "screen";
  std::optional<std::string> pfad = IM_PFAD(werkzeug);
  if (!pfad) SKIP_OHNE_WERKZEUG(werkzeug << " is not installed");
  // The model of a Latin-1 locale is the UTF-8 picture: behind tmux the
  // program writes UTF-8; GNU screen, its window set to ISO-8859-1, shows
  // the Latin-1 one, which is that with single lines (see als_latin1).
  const bool latin1 = std::string(f.zeichensatz) == "latin1";
  const bool utf8 = std::string(f.zeichensatz) == "utf8" || latin1;
  std::string locpath;
  if ((latin1 || f.aussen == AUSSEN::LATIN1) && (locpath = latin1_locpath()).empty())
    SKIP_OHNE_WERKZEUG("localedef de_DE.ISO-8859-1 (Debian packages libc-bin, locales)");

  // The model: the program straight on the terminal.
  PTY_UMGEBUNG innen = {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                        {"KOSTILO_ZEICHENSATZ", utf8 ? "utf8" : f.zeichensatz},
                        {"TERM", f.term}};
  PTY_OPTIONEN direkt_opt;
  direkt_opt.utf8 = utf8;
  std::vector<std::string> modell[2];
  bool modell_sichtbar[2];
  {
    PTY_SITZUNG d({TESTKIND, "MENUE"}, innen, laufwerk.pfad(), direkt_opt);
    ASSERT_TRUE(d.warte_auf_text("punkt 10")) << d.bildschirm();
    ASSERT_TRUE(d.warte_auf_ruhe());
    modell[0] = zeilen(d);
    modell_sichtbar[0] = auswahl_sichtbar(d, 6);
    if (std::string(f.term) == "vt100") {
      // No colours in the entry: the bar is reverse video, the window plain,
      // and no colour is sent at all.
      EXPECT_TRUE(d.zelle(25, 6).umgekehrt);
      EXPECT_FALSE(d.zelle(25, 7).umgekehrt);
      EXPECT_EQ(d.zelle(25, 7).bg, -1);
      const std::string& b = d.ausgabe();
      std::regex sgr("\x1b\\[([0-9;]*)m");
      for (auto i = std::sregex_iterator(b.begin(), b.end(), sgr); i != std::sregex_iterator(); ++i) {
        std::stringstream teile((*i)[1].str());
        for (std::string t; std::getline(teile, t, ';');)
          EXPECT_TRUE(t.empty() || t == "0" || t == "5" || t == "7") << "SGR " << (*i)[1].str();
      }
    }
    d.sende(PTY_TASTE::RUNTER);
    ASSERT_TRUE(d.warte_auf_ruhe());
    modell[1] = zeilen(d);
    modell_sichtbar[1] = auswahl_sichtbar(d, 7);
    d.sende(PTY_TASTE::ESC);
    EXPECT_EQ(d.warte_auf_ende(), 0);
  }
  // The model itself has whole frames and a visible bar.
  EXPECT_NE(modell[0][4].find(utf8 ? "╔═══════════════[ Menü ]═" : "┌───────────────[ Menu ]─"),
            std::string::npos)
      << modell[0][4];
  EXPECT_TRUE(modell_sichtbar[0] && modell_sichtbar[1]);

  // The same behind the multiplexer, on an outer UTF-8 terminal.
  std::string name = "kostilo-" + TESTNAME(f.name);
  std::string befehl = "env" + zeichensatz_umgebung(f, locpath) + " TERM=" + std::string(f.term) +
                       " KOSTILO_LAUFWERK=" + laufwerk.pfad() + " " + TESTKIND + " MENUE";
  SERVER server{f.mux, "", name};
  std::vector<std::string> argv;
  PTY_UMGEBUNG aussen = {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"TMUX", std::nullopt},
                         {"STY", std::nullopt}};
  if (f.mux == MUX::TMUX) {
    argv = tmux_argv(*pfad, server, laufwerk.pfad(), befehl, f.aussen == AUSSEN::UTF8);
  } else {
    server.ort = laufwerk.pfad() + "/.screen";
    ::mkdir(server.ort.c_str(), 0700);
    std::string rc = laufwerk.pfad() + "/screenrc";
    std::ofstream(rc) << "startup_message off\nhardstatus off\nmaptimeout 5\ndefutf8 on\n"
                      << (latin1 ? "defencoding iso8859-1\n" : "");
    aussen["SCREENDIR"] = server.ort;
    argv = {*pfad, "-U", "-c", rc, "-S", name, "/bin/sh", "-c", "exec " + befehl};
  }
  PTY_OPTIONEN aussen_opt;
  if (f.aussen == AUSSEN::LATIN1) {
    aussen_opt.utf8 = false;
    aussen["LOCPATH"] = locpath;
    aussen["LANG"] = "de_DE.ISO-8859-1";
    aussen["LC_ALL"] = std::nullopt;
    aussen["LC_CTYPE"] = std::nullopt;
  }
  PTY_SITZUNG m(argv, aussen, laufwerk.pfad(), aussen_opt);
  ASSERT_TRUE(m.warte_auf_text("punkt 10", 10000)) << m.bildschirm();
  server.pid_merken();
  EXPECT_GT(server.pid, 0) << "the server's process";
  ASSERT_TRUE(m.warte_auf_ruhe(300));
  for (int schritt = 0; schritt < 2; ++schritt) {
    SCOPED_TRACE(schritt == 0 ? "first picture" : "after Down");
    if (schritt == 1) {
      m.sende(PTY_TASTE::RUNTER);
      ASSERT_TRUE(m.warte_auf_ruhe(300));
    }
    std::vector<std::string> erwartet = modell[schritt];
    if ((f.aussen == AUSSEN::LATIN1 && utf8) || (latin1 && f.mux == MUX::SCREEN))
      for (std::string& z : erwartet) z = als_latin1(z, f.mux == MUX::TMUX);
    EXPECT_EQ(unterschiede(erwartet, zeilen(m)), "") << "drawn on the outer terminal";
    EXPECT_TRUE(auswahl_sichtbar(m, 6 + schritt)) << "selection bar";
    if (f.mux == MUX::TMUX) {
      // tmux's own picture of the pane (line drawing between SO and SI).
      std::vector<std::string> gefangen;
      for (const auto& z : ZELLENTEXT_LESEN(ausgabe_von(server.befehl("capture-pane -p -e"))))
        gefangen.push_back(ZELLENTEXT_ZEILE(z));
      gefangen.resize(25);
      EXPECT_EQ(unterschiede(modell[schritt], gefangen), "") << "capture-pane";
    }
  }
  m.sende(PTY_TASTE::ESC);
  m.pumpen(300);
}

// Behind tmux, in a Latin-1 locale: an umlaut typed on the terminal (tmux
// passes it on in UTF-8) is read as that umlaut, CP437 132 for "ä"; with
// Latin-1 chosen by the user the program writes Latin-1 there as well (its
// frames with the terminal's line drawing, not the UTF-8 double lines).
TEST(MultiplexerTmux, Latin1UmgebungTastenUndGewaehlterZeichensatz) {
  std::optional<std::string> tmux = IM_PFAD("tmux");
  if (!tmux) SKIP_OHNE_WERKZEUG("tmux is not installed");
  std::string locpath = latin1_locpath();
  if (locpath.empty()) SKIP_OHNE_WERKZEUG("localedef de_DE.ISO-8859-1 (Debian packages libc-bin, locales)");
  TEMP_LAUFWERK laufwerk;
  PTY_UMGEBUNG aussen = {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"TMUX", std::nullopt}, {"STY", std::nullopt}};
  const std::string locale = " -u KOSTILO_ZEICHENSATZ -u LC_ALL -u LC_CTYPE LOCPATH=" + locpath +
                             " LANG=de_DE.ISO-8859-1 TERM=tmux-256color KOSTILO_LAUFWERK=" + laufwerk.pfad();
  {
    SCOPED_TRACE("keys");
    SERVER server{MUX::TMUX, "", ""};
    PTY_SITZUNG m(tmux_argv(*tmux, server, laufwerk.pfad(), "env" + locale + " " + TESTKIND + " TASTEN", true),
                  aussen, laufwerk.pfad());
    ASSERT_TRUE(m.warte_auf_text("Tastenprotokoll", 10000)) << m.bildschirm();
    server.pid_merken();
    ASSERT_TRUE(m.warte_auf_ruhe(300));
    m.sende("\xc3\xa4\xc3\x9f");  // ä ß
    EXPECT_TRUE(m.warte_auf_text("132 225 ")) << m.bildschirm();
    EXPECT_FALSE(m.enthaelt("195")) << m.bildschirm();
    m.sende("q");
    m.pumpen(300);
  }
  {
    SCOPED_TRACE("latin1 chosen");
    SERVER server{MUX::TMUX, "", ""};
    std::string befehl = "env" + locale + " KOSTILO_ZEICHENSATZ=latin1 " + TESTKIND + " MENUE";
    PTY_SITZUNG m(tmux_argv(*tmux, server, laufwerk.pfad(), befehl, true), aussen, laufwerk.pfad());
    ASSERT_TRUE(m.warte_auf_text("punkt 10", 10000)) << m.bildschirm();
    server.pid_merken();
    ASSERT_TRUE(m.warte_auf_ruhe(300));
    std::vector<std::string> gefangen;
    for (const auto& z : ZELLENTEXT_LESEN(ausgabe_von(server.befehl("capture-pane -p -e"))))
      gefangen.push_back(ZELLENTEXT_ZEILE(z));
    gefangen.resize(25);
    EXPECT_NE(gefangen[4].find("┌───────────────[ Men"), std::string::npos) << gefangen[4];
    EXPECT_EQ(gefangen[4].find("═"), std::string::npos) << gefangen[4];
    m.sende(PTY_TASTE::ESC);
    m.pumpen(300);
  }
  {
    // A screen TERM outside any multiplexer: asked, no tmux answers, the
    // locale's Latin-1 stays (line drawing, not UTF-8 double lines).
    SCOPED_TRACE("asked, not tmux");
    PTY_OPTIONEN latin1_terminal;
    latin1_terminal.utf8 = false;
    PTY_SITZUNG d({TESTKIND, "MENUE"},
                  {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_ZEICHENSATZ", std::nullopt},
                   {"TMUX", std::nullopt}, {"STY", std::nullopt}, {"LC_ALL", std::nullopt},
                   {"LC_CTYPE", std::nullopt}, {"LOCPATH", locpath}, {"LANG", "de_DE.ISO-8859-1"},
                   {"TERM", "screen"}},
                  laufwerk.pfad(), latin1_terminal);
    ASSERT_TRUE(d.warte_auf_text("punkt 10")) << d.bildschirm();
    ASSERT_TRUE(d.warte_auf_ruhe());
    EXPECT_NE(d.ausgabe().find("\x1b[>0q"), std::string::npos);
    EXPECT_NE(d.zeile_getrimmt(5).find("┌───────────────[ Men"), std::string::npos) << d.bildschirm();
    d.sende(PTY_TASTE::ESC);
    EXPECT_EQ(d.warte_auf_ende(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Multiplexer,
    ::testing::Values(FALL{"tmux_xterm256_utf8", MUX::TMUX, "xterm-256color", "utf8"},
                      FALL{"tmux_tmux256_utf8", MUX::TMUX, "tmux-256color", "utf8"},
                      FALL{"tmux_screen_utf8", MUX::TMUX, "screen", "utf8"},
                      FALL{"tmux_vt100_utf8", MUX::TMUX, "vt100", "utf8"},
                      FALL{"tmux_screen256_utf8", MUX::TMUX, "screen-256color", "utf8"},
                      FALL{"tmux_linux_utf8", MUX::TMUX, "linux", "utf8"},
                      FALL{"tmux_xterm256_ascii", MUX::TMUX, "xterm-256color", "ascii"},
                      FALL{"tmux_tmux256_ascii", MUX::TMUX, "tmux-256color", "ascii"},
                      FALL{"tmux_screen_ascii", MUX::TMUX, "screen", "ascii"},
                      FALL{"tmux_vt100_ascii", MUX::TMUX, "vt100", "ascii"},
                      FALL{"tmux_screen256_ascii", MUX::TMUX, "screen-256color", "ascii"},
                      FALL{"tmux_linux_ascii", MUX::TMUX, "linux", "ascii"},
                      FALL{"tmux_xterm256_latin1", MUX::TMUX, "xterm-256color", "latin1"},
                      FALL{"tmux_tmux256_latin1", MUX::TMUX, "tmux-256color", "latin1"},
                      FALL{"tmux_screen_latin1", MUX::TMUX, "screen", "latin1"},
                      FALL{"tmux_vt100_latin1", MUX::TMUX, "vt100", "latin1"},
                      FALL{"tmux_screen256_latin1", MUX::TMUX, "screen-256color", "latin1"},
                      FALL{"tmux_linux_latin1", MUX::TMUX, "linux", "latin1"},
                      // tmux's variable lost (sudo, ssh): tmux says who it is.
                      FALL{"tmux_tmux256_latin1_ohne_variable", MUX::TMUX, "tmux-256color", "latin1",
                           AUSSEN::UTF8, true},
                      FALL{"tmux_screen_latin1_ohne_variable", MUX::TMUX, "screen", "latin1", AUSSEN::UTF8, true},
                      // All Latin-1: tmux shows umlauts as '_' (frames and bar stay right).
                      FALL{"tmux_xterm256_latin1_aussen_latin1", MUX::TMUX, "xterm-256color", "latin1",
                           AUSSEN::LATIN1},
                      FALL{"tmux_vt100_latin1_aussen_latin1", MUX::TMUX, "vt100", "latin1", AUSSEN::LATIN1},
                      // ... where ASCII, chosen, shows the whole picture.
                      FALL{"tmux_xterm256_ascii_aussen_latin1", MUX::TMUX, "xterm-256color", "ascii",
                           AUSSEN::LATIN1},
                      FALL{"screen_xterm256_utf8", MUX::SCREEN, "xterm-256color", "utf8"},
                      FALL{"screen_tmux256_utf8", MUX::SCREEN, "tmux-256color", "utf8"},
                      FALL{"screen_screen_utf8", MUX::SCREEN, "screen", "utf8"},
                      FALL{"screen_vt100_utf8", MUX::SCREEN, "vt100", "utf8"},
                      FALL{"screen_screen256_utf8", MUX::SCREEN, "screen-256color", "utf8"},
                      FALL{"screen_linux_utf8", MUX::SCREEN, "linux", "utf8"},
                      FALL{"screen_xterm256_ascii", MUX::SCREEN, "xterm-256color", "ascii"},
                      FALL{"screen_tmux256_ascii", MUX::SCREEN, "tmux-256color", "ascii"},
                      FALL{"screen_screen_ascii", MUX::SCREEN, "screen", "ascii"},
                      FALL{"screen_vt100_ascii", MUX::SCREEN, "vt100", "ascii"},
                      FALL{"screen_screen256_ascii", MUX::SCREEN, "screen-256color", "ascii"},
                      FALL{"screen_linux_ascii", MUX::SCREEN, "linux", "ascii"},
                      FALL{"screen_xterm256_latin1", MUX::SCREEN, "xterm-256color", "latin1"},
                      FALL{"screen_tmux256_latin1", MUX::SCREEN, "tmux-256color", "latin1"},
                      FALL{"screen_screen_latin1", MUX::SCREEN, "screen", "latin1"},
                      FALL{"screen_vt100_latin1", MUX::SCREEN, "vt100", "latin1"},
                      FALL{"screen_screen256_latin1", MUX::SCREEN, "screen-256color", "latin1"},
                      FALL{"screen_linux_latin1", MUX::SCREEN, "linux", "latin1"}),
    NACH_NAME{});

}  // namespace
