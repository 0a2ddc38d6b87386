// The programs behind tmux and GNU screen, with the TERM values users set
// there: the picture the multiplexer shows (tmux's own capture of the pane,
// and what either draws on the outer terminal) is the picture the same
// program draws directly on a terminal that does exactly what the
// sequences say.  Frames stay whole and the selection bar stays visible,
// with and without colours, in UTF-8 and in ASCII with line drawing.  Each
// test starts its own server (own socket or session directory) and ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../streng.h"
#include "../testnamen.h"
#include "vterm_harness.h"
#include "zellentext.h"

namespace {

const std::string TESTKIND = BIN_DIR "/testkind";

std::optional<std::string> im_pfad(const std::string& name) {
  const char* p = std::getenv("PATH");
  std::stringstream s(p ? p : "/usr/bin:/bin");
  for (std::string d; std::getline(s, d, ':');) {
    std::string v = d + "/" + name;
    if (::access(v.c_str(), X_OK) == 0) return v;
  }
  return std::nullopt;
}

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

struct FALL {
  const char* name;
  MUX mux;
  const char* term;
  const char* zeichensatz;  // utf8, ascii
};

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
  std::optional<std::string> pfad = im_pfad(werkzeug);
  if (!pfad) SKIP_OHNE_WERKZEUG(werkzeug << " is not installed");
  const bool utf8 = std::string(f.zeichensatz) == "utf8";

  // The model: the program straight on the terminal.
  PTY_UMGEBUNG innen = {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                        {"KOSTILO_ZEICHENSATZ", f.zeichensatz},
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
  std::string befehl = "env TERM=" + std::string(f.term) + " KOSTILO_ZEICHENSATZ=" + f.zeichensatz +
                       " KOSTILO_LAUFWERK=" + laufwerk.pfad() + " " + TESTKIND + " MENUE";
  SERVER server{f.mux, "", name};
  std::vector<std::string> argv;
  PTY_UMGEBUNG aussen = {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"TMUX", std::nullopt},
                         {"STY", std::nullopt}};
  if (f.mux == MUX::TMUX) {
    std::string conf = laufwerk.pfad() + "/tmux.conf";
    std::ofstream(conf) << "set -g status off\nset -sg escape-time 0\n";
    server.ort = laufwerk.pfad() + "/tmux.sock";
    argv = {*pfad, "-u", "-S", server.ort, "-f", conf, "new-session", "-x", "80", "-y", "25", befehl};
  } else {
    server.ort = laufwerk.pfad() + "/.screen";
    ::mkdir(server.ort.c_str(), 0700);
    std::string rc = laufwerk.pfad() + "/screenrc";
    std::ofstream(rc) << "startup_message off\nhardstatus off\nmaptimeout 5\ndefutf8 on\n";
    aussen["SCREENDIR"] = server.ort;
    argv = {*pfad, "-U", "-c", rc, "-S", name, "/bin/sh", "-c", "exec " + befehl};
  }
  PTY_SITZUNG m(argv, aussen, laufwerk.pfad());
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
    EXPECT_EQ(unterschiede(modell[schritt], zeilen(m)), "") << "drawn on the outer terminal";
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

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Multiplexer,
    ::testing::Values(FALL{"tmux_xterm256_utf8", MUX::TMUX, "xterm-256color", "utf8"},
                      FALL{"tmux_tmux256_utf8", MUX::TMUX, "tmux-256color", "utf8"},
                      FALL{"tmux_screen_utf8", MUX::TMUX, "screen", "utf8"},
                      FALL{"tmux_vt100_utf8", MUX::TMUX, "vt100", "utf8"},
                      FALL{"tmux_xterm256_ascii", MUX::TMUX, "xterm-256color", "ascii"},
                      FALL{"tmux_tmux256_ascii", MUX::TMUX, "tmux-256color", "ascii"},
                      FALL{"tmux_screen_ascii", MUX::TMUX, "screen", "ascii"},
                      FALL{"tmux_vt100_ascii", MUX::TMUX, "vt100", "ascii"},
                      FALL{"tmux_screen256_ascii", MUX::TMUX, "screen-256color", "ascii"},
                      FALL{"tmux_linux_ascii", MUX::TMUX, "linux", "ascii"},
                      FALL{"screen_xterm256_utf8", MUX::SCREEN, "xterm-256color", "utf8"},
                      FALL{"screen_tmux256_utf8", MUX::SCREEN, "tmux-256color", "utf8"},
                      FALL{"screen_screen_utf8", MUX::SCREEN, "screen", "utf8"},
                      FALL{"screen_vt100_utf8", MUX::SCREEN, "vt100", "utf8"},
                      FALL{"screen_xterm256_ascii", MUX::SCREEN, "xterm-256color", "ascii"},
                      FALL{"screen_tmux256_ascii", MUX::SCREEN, "tmux-256color", "ascii"},
                      FALL{"screen_screen_ascii", MUX::SCREEN, "screen", "ascii"},
                      FALL{"screen_vt100_ascii", MUX::SCREEN, "vt100", "ascii"},
                      FALL{"screen_screen256_ascii", MUX::SCREEN, "screen-256color", "ascii"},
                      FALL{"screen_linux_ascii", MUX::SCREEN, "linux", "ascii"}),
    NACH_NAME{});

}  // namespace
