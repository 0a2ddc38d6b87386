// End-to-end tests of the real terminal: renderer, key decoder, screen
// hand-over to a child, size check, restore on every way out.  The program
// is tests/e2e/kind/testkind.cpp on a pseudo-terminal read back through
// libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "vterm_harness.h"

namespace {

const std::string TESTKIND = BIN_DIR "/testkind";

std::string utf8_von(unsigned char c) { return UTF8_AUS_CP437(std::string(1, static_cast<char>(c))); }

struct E2E : ::testing::Test {
  TEMP_LAUFWERK laufwerk;
  PTY_UMGEBUNG env() const { return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}; }
};

// The key log of "testkind TASTEN": the numbers after the title.
std::string protokoll(const PTY_SITZUNG& s) {
  std::string p;
  for (int y = 3; y <= 25; ++y) p += s.zeile_getrimmt(y);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

}  // namespace

TEST_F(E2E, HauptprogrammAlternativerSchirmUndZurueck) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  EXPECT_TRUE(s.alternativer_schirm());
  EXPECT_NE(s.zeile(1).find("Testkind: Hauptbild"), std::string::npos) << s.bildschirm();
  // Base picture: ▒ light grey on blue; title bar black on light grey.
  PTY_ZELLE basis = s.zelle(2, 3);
  EXPECT_EQ(basis.text, "\xe2\x96\x92");
  EXPECT_EQ(basis.fg, 7);
  EXPECT_EQ(basis.bg, 1);
  EXPECT_EQ(s.zelle(30, 1).fg, 0);
  EXPECT_EQ(s.zelle(30, 1).bg, 7);
  // The window (14..54, 6..13): double frame in yellow on red.
  EXPECT_EQ(s.zelle(14, 6).text, "\xe2\x95\x94");  // ╔
  EXPECT_EQ(s.zelle(14, 6).fg, 14);
  EXPECT_EQ(s.zelle(14, 6).bg, 4);
  EXPECT_NE(s.zeile(8).find("Taste drücken..."), std::string::npos) << s.bildschirm();
  EXPECT_FALSE(s.cursor_sichtbar());

  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_FALSE(s.alternativer_schirm()) << "primary screen back";
  EXPECT_TRUE(s.cursor_sichtbar()) << "cursor visible again";
  EXPECT_NE(s.ausgabe().find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(s.ausgabe().find("\x1b[?1049l"), std::string::npos);
  // xterm's "meta sends escape": saved and set at the start, the saved
  // state back at the end.
  EXPECT_NE(s.ausgabe().find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
  EXPECT_NE(s.ausgabe().find("\x1b[?1036r"), std::string::npos);
}

TEST_F(E2E, KindUebernimmtDasBildUndGibtEsZurueck) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::string vorher = s.bildschirm();

  s.bytes_nullen();
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  // The child's window lies over the parent's picture, which stays.
  EXPECT_TRUE(s.enthaelt("[ Testkind 1 ]")) << s.bildschirm();
  EXPECT_NE(s.zeile(1).find("Testkind: Hauptbild"), std::string::npos);
  // The parent's last change (its key line, mostly hidden by the child's
  // window) came with the child's frame: no frame of the parent before.
  EXPECT_EQ(s.zelle(16, 10).text + s.zelle(17, 10).text, "Ta") << s.bildschirm();
  EXPECT_EQ(s.ausgabe().find("Taste: 107"), std::string::npos)
      << "the parent sent a picture before the child started";
  // Neither switch nor clear, and no full repaint: only the child's window.
  EXPECT_EQ(s.ausgabe().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(s.ausgabe().find("\x1b[?1049"), std::string::npos);
  EXPECT_LT(s.bytes(), 2500u) << "child sent a full picture?";
  EXPECT_TRUE(s.alternativer_schirm());

  // A grandchild.
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 3 ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("[ Testkind 2 ]"));
  s.sende("x");
  ASSERT_TRUE(s.warte_bis_weg("[ Testkind 3 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();

  s.sende("x");  // ends the child at level 2
  ASSERT_TRUE(s.warte_bis_weg("[ Testkind 2 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.alternativer_schirm()) << "a child does not leave the alternate screen";
  EXPECT_FALSE(s.cursor_sichtbar()) << "the parent's cursor state is back";
  // The parent's picture is whole again: everything as before but the
  // two lines the parent wrote.
  std::string nachher = s.bildschirm();
  int unterschiede = 0;
  for (int y = 1; y <= 25; ++y) {
    std::size_t a = 0, b = 0;
    for (int k = 1; k < y; ++k) {
      a = vorher.find('\n', a) + 1;
      b = nachher.find('\n', b) + 1;
    }
    if (vorher.substr(a, vorher.find('\n', a) - a) != nachher.substr(b, nachher.find('\n', b) - b))
      ++unterschiede;
  }
  EXPECT_EQ(unterschiede, 2) << "before:\n" << vorher << "after:\n" << nachher;

  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_FALSE(s.alternativer_schirm());
}

TEST_F(E2E, StrgCImKindBeendetNurDasKind) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::CTRL_C);
  ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("[ Testkind 2 ]"));
  EXPECT_TRUE(s.laeuft());
  EXPECT_TRUE(s.alternativer_schirm());
  // Keys still work in the parent.
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(E2E, VorausGetippteTastenGehenAnsKind) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  // Both keys in one write: the parent reads both, uses 'k' and hands 'x'
  // to the child, which ends on it at once.
  s.sende("kx");
  ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("[ Testkind 2 ]")) << s.bildschirm();
  EXPECT_TRUE(s.laeuft());
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// A key typed just before the child starts, still incomplete when the
// parent hands over (a lone Esc in the same write as 'k'), reaches the child.
TEST_F(E2E, HalbeTasteGehtAnsKind) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("k\x1b");
  ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("[ Testkind 2 ]")) << s.bildschirm();
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// Keys the child read but did not use go back to the parent: "x" ends the
// child, the "q" after it ends the parent.
TEST_F(E2E, UngenutzteTastenDesKindesGehenZurueck) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("xq");
  EXPECT_EQ(s.warte_auf_ende(2000), 0) << "the second key was lost\n" << s.bildschirm();
}

namespace {

// The child processes of a process.
std::vector<pid_t> kinder(pid_t pid) {
  std::vector<pid_t> k;
  std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t p; f >> p;) k.push_back(p);
  return k;
}

// Rows that differ between two screens (as bildschirm() gives them).
int unterschiedliche_zeilen(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string za, zb;
  int n = 0;
  while (true) {
    bool ga = static_cast<bool>(std::getline(x, za)), gb = static_cast<bool>(std::getline(y, zb));
    if (!ga && !gb) break;
    if (!ga) za.clear();
    if (!gb) zb.clear();
    if (za != zb) ++n;
  }
  return n;
}

}  // namespace

// Back from a child the parent sends only what differs from the child's
// last picture; a killed child hands nothing back and the parent repaints
// everything.  Either way the screen is the parent's again, cell for cell.
TEST_F(E2E, RueckkehrVomKindNurDerUnterschied) {
  for (bool toeten : {false, true}) {
    SCOPED_TRACE(toeten ? "killed child" : "child ends");
    PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    std::string vorher = s.bildschirm();
    s.sende("k");
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.bytes_nullen();
    if (toeten) {
      auto k = kinder(s.pid());
      ASSERT_EQ(k.size(), 1u);
      ::kill(k[0], SIGKILL);
    } else {
      s.sende("x");
    }
    ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_FALSE(s.enthaelt("[ Testkind 2 ]")) << s.bildschirm();
    // The parent wrote its key line and "Kind beendet".
    EXPECT_EQ(unterschiedliche_zeilen(vorher, s.bildschirm()), 2)
        << "before:\n" << vorher << "\nafter:\n" << s.bildschirm();
    if (toeten) {
      EXPECT_NE(s.ausgabe().find("\x1b[2J"), std::string::npos) << "full repaint";
    } else {
      EXPECT_EQ(s.ausgabe().find("\x1b[2J"), std::string::npos) << "no full repaint";
      // Only the top-level program restores the terminal's modes.
      EXPECT_EQ(s.ausgabe().find("\x1b[?1l"), std::string::npos) << "keypad mode left";
      EXPECT_EQ(s.ausgabe().find("\x1b[?1036r"), std::string::npos);
      // (Box and shade characters are written out: no REP after them.)
      EXPECT_LT(s.bytes(), 920u) << "the child's window (41 x 8) and two lines";
    }
    s.sende("x");
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
}

// A child that ends with a run-time error: its report stays on the screen
// in a notice until a key is pressed, then the parent's picture is back.
TEST_F(E2E, LaufzeitfehlerDesKindesBleibtSichtbar) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("f");
  ASSERT_TRUE(s.warte_auf_text("Das Programm TESTKIND wurde mit einem Fehler beendet:"))
      << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Laufzeitfehler")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("TEST.DAT")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("Kind mit Fehler")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("mit einem Fehler beendet")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("[ Testkind 1 ]"));
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0) << s.ausgabe();
  // The report also reaches our standard error (here the terminal), after
  // the terminal is put back.
  std::string a = s.ausgabe();
  std::size_t ende = a.rfind("\x1b[?1049l");
  ASSERT_NE(ende, std::string::npos);
  EXPECT_NE(a.find("Laufzeitfehler 100", ende), std::string::npos) << a.substr(ende);
}

// SIGTSTP from outside: the shell's screen and modes while stopped; after
// SIGCONT raw mode, the alternate screen and the picture again, painted by
// the program that owns the screen (the child, when one runs).
TEST_F(E2E, AnhaltenUndWeiter) {
  for (bool mit_kind : {false, true}) {
    SCOPED_TRACE(mit_kind ? "with a child" : "top-level only");
    PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
    std::string titel = "[ Testkind 1 ]";
    if (mit_kind) {
      s.sende("k");
      titel = "[ Testkind 2 ]";
      ASSERT_TRUE(s.warte_auf_text(titel)) << s.bildschirm();
    }
    ASSERT_TRUE(s.warte_auf_ruhe());
    std::string vorher = s.bildschirm();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.warte_bis([&] { return s.angehalten(); }));
    s.pumpen(50);
    EXPECT_FALSE(s.alternativer_schirm());
    EXPECT_TRUE(s.cursor_sichtbar());
    EXPECT_TRUE(s.gekocht()) << "the shell gets its modes back";

    s.bytes_nullen();
    s.signal(SIGCONT);
    ASSERT_TRUE(s.warte_bis([&] { return s.alternativer_schirm() && s.enthaelt(titel); }))
        << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_FALSE(s.gekocht());
    EXPECT_EQ(s.bildschirm(), vorher);
    // Meta-sends-escape set again but not saved again: the end restores
    // the user's own setting from the start.
    EXPECT_NE(s.ausgabe().find("\x1b[?1036h"), std::string::npos);
    EXPECT_EQ(s.ausgabe().find("\x1b[?1036s"), std::string::npos);
    // Keys work (no echo, no line buffering).
    s.sende("x");
    if (mit_kind) {
      ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
      s.sende("x");
    }
    EXPECT_EQ(s.warte_auf_ende(), 0);
    EXPECT_TRUE(s.gekocht());
  }
}

TEST_F(E2E, SigtermWaehrendEinKindLaeuftBeendetBeide) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGTERM);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGTERM);
  EXPECT_TRUE(s.warte_bis([&] { return s.geschlossen(); })) << "the child is gone too";
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_TRUE(s.cursor_sichtbar());
}

TEST_F(E2E, TastenWieDieTerminalsSieSenden) {
  PTY_SITZUNG s({TESTKIND, "TASTEN"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  struct {
    std::string bytes;
    std::string codes;
  } const faelle[] = {
      {PTY_TASTE::RUNTER, "0 80"},   {PTY_TASTE::HOCH_APP, "0 72"}, {PTY_TASTE::F1, "0 59"},
      {PTY_TASTE::F5, "0 63"},       {PTY_TASTE::F10, "0 68"},      {"\x1b[[A", "0 59"},
      {"\x1b[11~", "0 59"},          {"\x1b[1~", "0 71"},           {"\x1b[4~", "0 79"},
      {"\x1b[8~", "0 79"},           {PTY_TASTE::ENTF, "0 83"},     {PTY_TASTE::BILDRUNTER, "0 81"},
      {"\x1b[1;5C", "0 77"},         {"\x1b" "1", "0 59"},          {"\x1b" "0", "0 68"},
      {"\xc3\xa4", "132"},           {"\xc3\x9f", "225"},           {"\r\n", "13"},
      {"\r", "13"},                  {PTY_TASTE::RUECK, "8"},       {"\x07", "7"},
      {"\x1b[99~", ""},              {"\xe2\x82\xac", ""},          {"A", "65"},
      {PTY_TASTE::ESC, "27"},
  };
  std::string erwartet;
  for (const auto& f : faelle) {
    s.sende(f.bytes);
    if (!f.codes.empty()) erwartet += (erwartet.empty() ? "" : " ") + f.codes;
    ASSERT_TRUE(s.warte_bis([&] { return protokoll(s) == erwartet; }, 3000))
        << "after " << f.codes << ": " << protokoll(s);
  }
  // A sequence in two writes (the program may read it in two pieces; the
  // unit tests cover the timing exactly).
  s.sende("\x1b[");
  s.sende("B");
  erwartet += " 0 80";
  EXPECT_TRUE(s.warte_bis([&] { return protokoll(s) == erwartet; }, 3000)) << protokoll(s);
  // Esc and Down at once: Esc, then Down.
  s.sende("\x1b\x1b[B");
  erwartet += " 27 0 80";
  EXPECT_TRUE(s.warte_bis([&] { return protokoll(s) == erwartet; }, 3000)) << protokoll(s);
  // Esc and a letter at once (typed quickly, pasted): Esc, then the letter.
  s.sende("\x1b" "e");
  erwartet += " 27 101";
  EXPECT_TRUE(s.warte_bis([&] { return protokoll(s) == erwartet; }, 3000)) << protokoll(s);

  s.sende("q");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(E2E, TasteBereitNimmtNichts) {
  PTY_SITZUNG s({TESTKIND, "TASTEN", "BEREIT"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
  s.sende("a");
  s.sende(PTY_TASTE::RUNTER);
  s.sende(PTY_TASTE::ESC);
  s.sende("\xc3\xb6");
  ASSERT_TRUE(s.warte_bis([&] { return protokoll(s) == "97 0 80 27 148"; })) << protokoll(s);
  EXPECT_FALSE(s.enthaelt("VERLOREN"));
  s.sende("q");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

namespace {
void glyphen_pruefen(PTY_SITZUNG& s, const char* term) {
  ASSERT_TRUE(s.warte_auf_text("Taste = Ende")) << term << "\n" << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  for (int c = 0; c < 256; ++c) {
    char32_t u = GLYPHE(static_cast<unsigned char>(c));
    PTY_ZELLE z = s.zelle(c % 64 + 1, c / 64 + 1);
    EXPECT_EQ(z.zeichen, u == U'\u00A0' ? U' ' : u) << term << ": byte " << c;
    if (c == 0 || c == 255) {
      EXPECT_EQ(z.text, " ") << term;
    }
  }
  EXPECT_EQ(s.zelle(1, 4).text, utf8_von(192)) << term;  // └
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      PTY_ZELLE z = s.zelle(fg + 1, bg + 6);
      EXPECT_EQ(z.text, "X");
      EXPECT_EQ(z.fg, fg) << term << ": colour " << fg << " on " << bg;
      EXPECT_EQ(z.bg, bg) << term << ": colour " << fg << " on " << bg;
      EXPECT_FALSE(z.blinken);
    }
  PTY_ZELLE b = s.zelle(1, 15);
  EXPECT_TRUE(b.blinken) << term;
  EXPECT_EQ(b.fg, 14) << term;
  EXPECT_EQ(b.bg, 4) << term;
  EXPECT_FALSE(s.cursor_sichtbar());
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}
}  // namespace

TEST_F(E2E, GlyphenUndFarben16) {
  PTY_SITZUNG s({TESTKIND, "GLYPHEN"}, env(), laufwerk.pfad());
  glyphen_pruefen(s, "xterm-256color");
  // Bright colours as SGR 90-97, never as bold.
  EXPECT_NE(s.ausgabe().find("\x1b[9"), std::string::npos);
}

TEST_F(E2E, GlyphenUndFarben8AlsFett) {
  auto e = env();
  e["TERM"] = "linux";  // eight colours: bright is bold
  PTY_SITZUNG s({TESTKIND, "GLYPHEN"}, e, laufwerk.pfad());
  glyphen_pruefen(s, "linux");
}

TEST_F(E2E, ZuKleinesTerminalZeigtHinweisUndVerwirftTasten) {
  PTY_SITZUNG s({TESTKIND, "TASTEN"}, env(), laufwerk.pfad(), 70, 20);
  ASSERT_TRUE(s.warte_auf_text("zu klein")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("80 × 25")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("Tastenprotokoll"));
  s.sende(PTY_TASTE::RUNTER);
  s.sende("a");
  s.pumpen(200);
  EXPECT_TRUE(s.laeuft());
  EXPECT_FALSE(s.enthaelt("Tastenprotokoll"));
  // A paste meanwhile is dropped as well, with its one beep, and never
  // comes later.
  const int piepen = s.pieptoene();
  s.sende("\x1b[200~xyz\x1b[201~");
  ASSERT_TRUE(s.warte_bis([&] { return s.pieptoene() == piepen + 1; })) << s.bildschirm();

  s.groesse(79, 30);  // still too narrow
  s.pumpen(200);
  ASSERT_TRUE(s.warte_auf_text("jetzt 79 × 30")) << s.bildschirm();

  s.groesse(100, 30);
  ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("zu klein")) << s.bildschirm();
  // The keys typed blind meanwhile were dropped; the next one counts.
  s.pumpen(200);
  EXPECT_EQ(s.zeile_getrimmt(3), "") << s.bildschirm();
  EXPECT_EQ(s.pieptoene(), piepen + 1) << "the dropped paste gave no second beep";
  s.sende("a");
  EXPECT_TRUE(s.warte_bis([&] { return s.zeile_getrimmt(3) == "97"; })) << s.bildschirm();
  // Top left, and nothing beyond the 80 x 25 cells.
  EXPECT_EQ(s.zeile_getrimmt(1), "Tastenprotokoll (q = Ende)");
  for (int y = 1; y <= 30; ++y)
    for (int x = (y <= 25 ? 81 : 1); x <= 100; ++x)
      ASSERT_EQ(s.zelle(x, y).text, " ") << x << "," << y << "\n" << s.bildschirm();

  // Smaller again, then back to exactly 80 x 25.
  s.groesse(60, 25);
  ASSERT_TRUE(s.warte_auf_text("zu klein")) << s.bildschirm();
  s.sende("e");
  s.pumpen(100);
  s.groesse(80, 25);
  ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
  s.pumpen(100);
  EXPECT_EQ(s.zeile_getrimmt(3), "97");
  s.sende("q");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(E2E, HinweisPasstInEinZuSchmalesTerminal) {
  // One column short of 80: the notice must fit, not wrap into the next row.
  PTY_SITZUNG s({TESTKIND, "TASTEN"}, env(), laufwerk.pfad(), 79, 25);
  ASSERT_TRUE(s.warte_auf_text("jetzt 79 × 25")) << s.bildschirm();
  EXPECT_EQ(s.zeile_getrimmt(1), "Das Terminal ist zu klein:") << s.bildschirm();
  EXPECT_EQ(s.zeile_getrimmt(2), "mindestens 80 × 25 Zeichen sind nötig") << s.bildschirm();
  EXPECT_EQ(s.zeile_getrimmt(3), "(jetzt 79 × 25).") << s.bildschirm();
  EXPECT_EQ(s.zeile_getrimmt(4), "") << s.bildschirm();
  EXPECT_FALSE(s.cursor_sichtbar());
  s.groesse(80, 25);
  ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("zu klein")) << s.bildschirm();
  s.sende("q");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(E2E, SignaleStellenDasTerminalWiederHer) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
    ASSERT_TRUE(s.alternativer_schirm());
    s.signal(sig);
    EXPECT_EQ(s.warte_auf_ende(), 128 + sig) << "signal " << sig;
    EXPECT_FALSE(s.alternativer_schirm()) << "signal " << sig;
    EXPECT_TRUE(s.cursor_sichtbar()) << "signal " << sig;
  }
}

TEST_F(E2E, StrgCBeendetMitWiederherstellung) {
  PTY_SITZUNG s({TESTKIND}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  s.sende(PTY_TASTE::CTRL_C);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGINT);
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_TRUE(s.cursor_sichtbar());
}

TEST_F(E2E, AbsturzStelltDasTerminalWiederHer) {
  PTY_SITZUNG s({TESTKIND, "ABSTURZ"}, env(), laufwerk.pfad());
  int code = s.warte_auf_ende();
  EXPECT_EQ(code, 128 + SIGSEGV);
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_TRUE(s.cursor_sichtbar());
  // Raw mode is gone too: the terminal echoes again (nobody reads, but
  // the line discipline of the pty has been put back).
}

TEST_F(E2E, LaufzeitfehlerNachWiederherstellung) {
  PTY_SITZUNG s({TESTKIND, "FEHLER"}, env(), laufwerk.pfad());
  EXPECT_EQ(s.warte_auf_ende(), 2);
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_TRUE(s.cursor_sichtbar());
  EXPECT_TRUE(s.enthaelt("Laufzeitfehler 100 (Lesefehler) in TEST.DAT")) << s.bildschirm();
}

TEST_F(E2E, Pieps) {
  PTY_SITZUNG s({TESTKIND, "PIEPS"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Testkind: Hauptbild")) << s.bildschirm();
  EXPECT_TRUE(s.warte_bis([&] { return s.pieptoene() >= 1; }));
  s.sende("x");
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(E2E, StartAusserhalbDesLaufwerksWechseltInDieWurzel) {
  {
    PTY_SITZUNG s({TESTKIND}, env(), "/");
    ASSERT_TRUE(s.warte_auf_text("Verzeichnis: C:\\")) << s.bildschirm();
    EXPECT_EQ(s.zeile(25).rfind(" Verzeichnis: C:\\\xe2\x96\x92", 0), 0u) << s.zeile(25);
    s.sende("x");
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
  {
    std::string koch = laufwerk.pfad() + "/KOCH";
    ASSERT_EQ(::mkdir(koch.c_str(), 0755), 0);
    PTY_SITZUNG s({TESTKIND}, env(), koch);
    ASSERT_TRUE(s.warte_auf_text("Verzeichnis: C:\\KOCH")) << s.bildschirm();
    s.sende("x");
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
}

TEST_F(E2E, OhneTerminalDeutscheMeldung) {
  int rohr[2];
  ASSERT_EQ(::pipe(rohr), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();  // no controlling terminal: /dev/tty cannot be opened
    ::dup2(rohr[1], 1);
    ::dup2(rohr[1], 2);
    int nichts = ::open("/dev/null", O_RDONLY);
    ::dup2(nichts, 0);
    ::setenv("KOSTILO_LAUFWERK", laufwerk.pfad().c_str(), 1);
    ::execl(TESTKIND.c_str(), "testkind", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(rohr[1]);
  std::string text;
  char puffer[512];
  ssize_t n;
  while ((n = ::read(rohr[0], puffer, sizeof puffer)) > 0) text.append(puffer, n);
  ::close(rohr[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("kein Terminal"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x1b"), std::string::npos) << "no escape sequences into a pipe";
}

TEST_F(E2E, MenueschrittSendetWenigeBytes) {
  PTY_SITZUNG s({TESTKIND, "MENUE"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Menüpunkt 10")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::size_t voll = s.bytes();
  s.bytes_nullen();
  s.sende(PTY_TASTE::RUNTER);
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::size_t schritt = s.bytes();
  // Line 2 is now the bar: blue on black.
  EXPECT_EQ(s.zelle(23, 7).fg, 1);
  EXPECT_EQ(s.zelle(23, 7).bg, 0);
  EXPECT_EQ(s.zelle(23, 6).fg, 0);
  EXPECT_EQ(s.zelle(23, 6).bg, 1);
  std::printf("[ Bytes ] start picture %zu, one Down %zu\n", voll, schritt);
  EXPECT_GT(schritt, 0u);
  EXPECT_LT(schritt, 300u);
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// A TERM that terminfo does not know (or none): xterm's sequences, and the
// top-level program says so once; the key that ends the notice does nothing
// else, and a child says nothing.
TEST_F(E2E, UnbekanntesTerminalSagtEsEinmal) {
  struct FALL {
    std::optional<std::string> term;
    const char* text;
  } const faelle[] = {{"kostilo-gibt-es-nicht", "„kostilo-gibt-es-nicht“ ist unbekannt"},
                      {std::nullopt, "TERM ist nicht gesetzt"}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    auto e = env();
    e["TERM"] = f.term;
    {
      PTY_SITZUNG s({TESTKIND, "TASTEN"}, e, laufwerk.pfad());
      ASSERT_TRUE(s.warte_auf_text(f.text)) << s.bildschirm();
      EXPECT_TRUE(s.enthaelt("Steuerfolgen von xterm")) << s.bildschirm();
      EXPECT_FALSE(s.enthaelt("Tastenprotokoll"));
      s.sende("a");
      ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
      EXPECT_FALSE(s.enthaelt("unbekannt")) << s.bildschirm();
      s.pumpen(100);
      EXPECT_EQ(s.zeile_getrimmt(3), "") << "the key that ended the notice";
      s.sende("b");
      EXPECT_TRUE(s.warte_bis([&] { return s.zeile_getrimmt(3) == "98"; })) << s.bildschirm();
      s.sende("q");
      EXPECT_EQ(s.warte_auf_ende(), 0);
    }
    PTY_SITZUNG s({TESTKIND}, e, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text(f.text)) << s.bildschirm();
    s.sende(" ");
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
    s.sende("k");
    ASSERT_TRUE(s.warte_auf_text("[ Testkind 2 ]")) << s.bildschirm();
    EXPECT_FALSE(s.enthaelt("unbekannt")) << s.bildschirm();
    s.sende("x");
    ASSERT_TRUE(s.warte_auf_text("Kind beendet")) << s.bildschirm();
    s.sende("x");
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
}

// A terminal without cursor addressing cannot show the screen: a clear
// message on standard error, exit code 2, no sequence sent.  The commands
// of kostilo that need no screen run as before.
TEST_F(E2E, DummesTerminalEndetMitMeldung) {
  auto e = env();
  e["TERM"] = "dumb";
  {
    PTY_SITZUNG s({TESTKIND}, e, laufwerk.pfad());
    EXPECT_EQ(s.warte_auf_ende(), 2);
    s.pumpen(50);
    EXPECT_NE(s.ausgabe().find("kann den Cursor nicht setzen"), std::string::npos) << s.ausgabe();
    EXPECT_EQ(s.ausgabe().find("\x1b"), std::string::npos) << "no escape sequences";
  }
  {
    PTY_SITZUNG s({BIN_DIR "/kostilo"}, e, laufwerk.pfad());
    EXPECT_EQ(s.warte_auf_ende(), 2);
  }
  for (const char* wort : {"--help", "--version"}) {
    PTY_SITZUNG s({BIN_DIR "/kostilo", wort}, e, laufwerk.pfad());
    EXPECT_EQ(s.warte_auf_ende(), 0) << wort;
    EXPECT_EQ(s.ausgabe().find("kann den Cursor nicht setzen"), std::string::npos) << wort;
  }
}

// Bracketed paste is on while the program runs and off on every way out; a
// paste is never taken as keys: with no field to take it, one beep.
TEST_F(E2E, EinfuegenIstKeinTippen) {
  for (int ende : {0, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(ende);
    PTY_SITZUNG s({TESTKIND, "TASTEN"}, env(), laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("Tastenprotokoll")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_NE(s.ausgabe().find("\x1b[?2004h"), std::string::npos);
    int piepen = s.pieptoene();
    s.sende("\x1b[200~Apfel\r\x1b[Bq\r\x1b[201~");
    s.pumpen(200);
    EXPECT_EQ(s.zeile_getrimmt(3), "") << "no key from the paste";
    EXPECT_EQ(s.pieptoene(), piepen + 1);
    s.sende("a");
    EXPECT_TRUE(s.warte_bis([&] { return s.zeile_getrimmt(3) == "97"; })) << s.bildschirm();
    s.bytes_nullen();
    if (ende) {
      s.signal(ende);
    } else {
      s.sende("q");
    }
    s.warte_auf_ende();
    EXPECT_NE(s.ausgabe().find("\x1b[?2004l"), std::string::npos) << "paste mode off again";
  }
}
