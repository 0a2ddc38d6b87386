// Hang-up, SIGTERM and Ctrl+C (SIGINT) while work is open, on the
// pseudo-terminal: the program leaves through its closing path, the work is
// in the file afterwards, and the terminal is put back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../testnamen.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;
constexpr std::size_t PRODUKT = 61, REZEPT = 3726, SEITE = 820;

struct SignalE2E : ::testing::TestWithParam<int> {
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}};
  }
  void SetUp() override { STANDARD_PFADDATEI_ANLEGEN(c()); }
  // Sends the signal, waits for the end: exit 128 + signal, and the
  // terminal back on its normal screen.
  void beenden(PTY_SITZUNG& s) {
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.signal(GetParam());
    EXPECT_EQ(s.warte_auf_ende(), 128 + GetParam()) << s.bildschirm();
    EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  }
};

// The product program from its title: KIWI with 61 kcal typed in and not
// yet saved.  datei_da: the product file exists (no notice about it first).
void kiwi_eintippen(PTY_SITZUNG& s, bool datei_da) {
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  if (datei_da) {
    ASSERT_TRUE(s.warte_auf_ruhe());
  } else {
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("Die Datei mit den Zutaten wurde nicht gefunden.")) << s.bildschirm();
  }
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({PTY_TASTE::RECHTS, "k", "i", "w", "i", PTY_TASTE::ENTER, "6", "1", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text(" 61< pro 100 g")) << s.bildschirm();
}

std::string signalname(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case SIGHUP: return "SIGHUP";
    case SIGTERM: return "SIGTERM";
    default: return "SIGINT";
  }
}

TEST_P(SignalE2E, ProduktEingabe) {
  PTY_SITZUNG s({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, false));
  beenden(s);
  std::string datei = DATEI_INHALT(c() / "ZUTATEN.LST");
  ASSERT_EQ(datei.size(), PRODUKT);
  EXPECT_EQ(datei.substr(0, 5), std::string("\x04KIWI"));
}

TEST_P(SignalE2E, RezeptEingabe) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  DATEI_ANLEGEN(c() / "REZEPTE.LST", "");
  PTY_SITZUNG s({BIN + "/rezeptpr", "REZEPTE_EINGEBEN"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"s", "u", "p", "p", "e", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"2", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::F2);
  ASSERT_TRUE(s.warte_auf_text("Zubereitung ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"H", "a", "l", "l", "o"});
  beenden(s);
  std::string datei = DATEI_INHALT(c() / "REZEPTE.LST");
  ASSERT_EQ(datei.size(), REZEPT);
  EXPECT_NE(datei.find("SUPPE"), std::string::npos);
  EXPECT_NE(datei.find("Hallo"), std::string::npos);
}

TEST_P(SignalE2E, Seitenbearbeitung) {
  fs::path handbuch = c() / "KOSTDAT" / "LST" / "HANDBUCH.LST";
  fs::create_directories(handbuch.parent_path());
  DATEI_ANLEGEN(handbuch, std::string(3 * SEITE, ' '));
  PTY_SITZUNG s({BIN + "/hbansehn", "V", "2"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite    2 Verändern ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"N", "e", "u"});
  beenden(s);
  std::string datei = DATEI_INHALT(handbuch);
  ASSERT_EQ(datei.size(), 3 * SEITE);
  EXPECT_EQ(datei.substr(SEITE, 3), "Neu");
}

INSTANTIATE_TEST_SUITE_P(Signale, SignalE2E, ::testing::Values(SIGHUP, SIGTERM, SIGINT), signalname);

// The main menu with the product program running as its child: the signal
// reaches the parent, which passes it on, waits for the child (which saves)
// and ends without a notice.
TEST(SignalE2EKind, ElternprogrammReichtDasSignalWeiter) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  PTY_SITZUNG s({BIN + "/hauptprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("z");
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, false));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGTERM);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGTERM) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
}

// A stop request after the end (SIGTERM, then SIGTSTP to the program):
// a program on its way out does not stop; it saves and ends.
TEST(SignalE2ETaste, NachDemEndeHaeltNichtsMehrAn) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  PTY_SITZUNG s({BIN + "/zutatprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, true));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGTERM);
  s.signal(SIGTSTP);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGTERM) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
}

// Ctrl+C typed on the terminal: the kernel sends SIGINT, the product is
// saved as on leaving.
TEST(SignalE2ETaste, StrgCSpeichertDieProdukte) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  PTY_SITZUNG s({BIN + "/zutatprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, true));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::CTRL_C);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGINT) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Closing the terminal window never loses work.  A user's shell (bash or
// dash, interactive, with job control) on the pseudo-terminal; the program
// is typed at its prompt, alone or as the child of the main menu that
// `kostilo` starts.  Each case does one piece of work and ends it one way;
// afterwards the work is in its data file (or in the recovery file where
// the normal path would have asked), the other files are as they were, no
// process of the session is left, and a terminal that still exists is back
// on its normal screen.

namespace {

enum class ARBEIT { PRODUKT, REZEPT, SEITE, PFAD, EINKAUF };
enum class MODUS { ALLEIN, IM_MENUE };
enum class WEG { FENSTER_ZU, HUP_GRUPPE, TERM_GRUPPE, ZWEI_HUP, HALB_GETIPPT, TSTP_DANN_HUP,
                 INT_MIT_KILL, STRG_C };
enum class SHELL { BASH, DASH };

struct FENSTERFALL {
  ARBEIT arbeit;
  MODUS modus;
  WEG weg;
  SHELL shell;
  std::string name;
};

const char* const ARBEITSNAME[] = {"Produkt", "Rezept", "Seite", "Pfad", "Einkauf"};
const char* const WEGNAME[] = {"FensterZu", "HupGruppe", "TermGruppe", "ZweiHup",
                               "HalbGetipptFensterZu", "TstpDannHup", "IntMitKill", "StrgC"};

std::vector<FENSTERFALL> FENSTERFAELLE() {
  std::vector<FENSTERFALL> f;
  for (SHELL sh : {SHELL::BASH, SHELL::DASH})
    for (int a = 0; a < 5; ++a)
      for (MODUS m : {MODUS::ALLEIN, MODUS::IM_MENUE})
        for (int w = 0; w < 8; ++w)
          f.push_back({static_cast<ARBEIT>(a), m, static_cast<WEG>(w), sh,
                       std::string(sh == SHELL::BASH ? "bash_" : "dash_") + ARBEITSNAME[a] +
                           (m == MODUS::ALLEIN ? "_allein_" : "_imMenue_") + WEGNAME[w]});
  return f;
}

// The processes of a session (the shell's, on its terminal).
std::vector<pid_t> SITZUNGSPROZESSE(pid_t sitzung) {
  std::vector<pid_t> p;
  DIR* d = ::opendir("/proc");
  if (!d) return p;
  while (dirent* e = ::readdir(d)) {
    char* ende = nullptr;
    long pid = std::strtol(e->d_name, &ende, 10);
    if (pid <= 0 || *ende) continue;
    std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
    std::string zeile;
    std::getline(f, zeile);
    std::size_t k = zeile.rfind(')');
    if (k == std::string::npos) continue;
    // After the name: state, ppid, pgrp, session.
    std::istringstream rest(zeile.substr(k + 2));
    std::string zustand;
    long ppid = 0, gruppe = 0, sid = 0;
    rest >> zustand >> ppid >> gruppe >> sid;
    if (sid == sitzung && zustand != "Z") p.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(d);
  return p;
}

bool ANGEHALTEN(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string zeile;
  std::getline(f, zeile);
  std::size_t k = zeile.rfind(')');
  return k != std::string::npos && k + 2 < zeile.size() && zeile[k + 2] == 'T';
}

// The lock file is free again (no process, no child, keeps it).
bool SPERRE_FREI(const fs::path& datei) {
  fs::path sperre = datei.parent_path() / ("." + datei.filename().string() + ".sperre");
  int fd = ::open(sperre.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // never taken
  bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return frei;
}

class FensterE2E : public ::testing::TestWithParam<FENSTERFALL> {
protected:
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  fs::path handbuch() const { return c() / "KOSTDAT" / "LST" / "HANDBUCH.LST"; }
  std::map<std::string, std::string> vorher;
  pid_t sitzung = -1;

  void SetUp() override {
    const auto& f = GetParam();
    if (!fs::exists(f.shell == SHELL::BASH ? "/bin/bash" : "/bin/dash"))
      SKIP_OHNE_WERKZEUG("the shell is missing (apt-get install bash dash)");
    // Every data file exists, so that no first-run notice comes between.
    // The path dialog alone is the first run of a program on a new drive.
    if (!(f.arbeit == ARBEIT::PFAD && f.modus == MODUS::ALLEIN)) STANDARD_PFADDATEI_ANLEGEN(c());
    DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
    DATEI_ANLEGEN(c() / "REZEPTE.LST", "");
    fs::create_directories(handbuch().parent_path());
    DATEI_ANLEGEN(handbuch(), std::string(3 * SEITE, ' '));
    for (const char* n : {"ZUTATEN.LST", "REZEPTE.LST", "PFAD.SPA"})
      if (fs::exists(c() / n)) vorher[n] = DATEI_INHALT(c() / n);
    vorher["HANDBUCH.LST"] = DATEI_INHALT(handbuch());
  }

  void TearDown() override {
    // Nothing of the session may outlive the test, whatever went wrong.
    if (sitzung > 0)
      for (pid_t p : SITZUNGSPROZESSE(sitzung)) ::kill(p, SIGKILL);
  }

  std::vector<std::string> shell() const {
    if (GetParam().shell == SHELL::BASH) return {"/bin/bash", "--norc", "--noprofile", "-i"};
    return {"/bin/dash", "-i"};
  }
  PTY_UMGEBUNG env() const {
    const char* pfad = std::getenv("PATH");
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
            {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"},
            {"PATH", BIN + ":" + (pfad ? pfad : "/usr/bin:/bin")},
            {"PS1", "BEREIT$ "},
            {"ENV", std::nullopt},
            {"HOME", laufwerk.pfad()}};
  }

  // Processes of the session other than the shell.
  std::vector<pid_t> job() const {
    std::vector<pid_t> p;
    for (pid_t q : SITZUNGSPROZESSE(sitzung))
      if (q != sitzung) p.push_back(q);
    return p;
  }
  bool warte_bis_job_weg(PTY_SITZUNG& s, int ms = 20000) {
    auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < bis) {
      if (job().empty()) return true;
      s.pumpen(20);
    }
    return job().empty();
  }
  bool warte_bis_alles_weg(PTY_SITZUNG& s, int ms = 20000) {
    auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < bis) {
      if (SITZUNGSPROZESSE(sitzung).empty()) return true;
      s.pumpen(20);
    }
    return SITZUNGSPROZESSE(sitzung).empty();
  }

  // The program at the prompt and the way to the work.
  void starten(PTY_SITZUNG& s) {
    const auto& f = GetParam();
    sitzung = s.pid();
    ASSERT_TRUE(s.warte_auf_text("BEREIT$", 10000)) << s.bildschirm();
    if (f.modus == MODUS::IM_MENUE) {
      s.sende("kostilo\r");
      ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 10000)) << s.bildschirm();
      ASSERT_TRUE(s.warte_auf_ruhe());
      switch (f.arbeit) {
        case ARBEIT::PRODUKT: s.sende("z"); break;
        case ARBEIT::REZEPT:
          s.sende("r");
          ASSERT_TRUE(s.warte_auf_text("REZEPTE  EINGEBEN")) << s.bildschirm();
          ASSERT_TRUE(s.warte_auf_ruhe());
          s.sende(PTY_TASTE::ENTER);
          break;
        case ARBEIT::SEITE:
          s.sende("h");
          ASSERT_TRUE(s.warte_auf_text("[  Handbuch ansehen  ]")) << s.bildschirm();
          ASSERT_TRUE(s.warte_auf_ruhe());
          s.tippe(std::vector<std::string>(14, PTY_TASTE::RUNTER));
          s.sende(PTY_TASTE::ENTER);
          ASSERT_TRUE(s.warte_auf_text("Welche Seite im Handbuch")) << s.bildschirm();
          ASSERT_TRUE(s.warte_auf_ruhe());
          s.tippe({"2", PTY_TASTE::ENTER});
          break;
        case ARBEIT::PFAD: s.sende("a"); break;
        case ARBEIT::EINKAUF:
          s.sende("p");
          ASSERT_TRUE(s.warte_auf_text("MANUELL")) << s.bildschirm();
          ASSERT_TRUE(s.warte_auf_ruhe());
          s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
          break;
      }
    } else {
      switch (f.arbeit) {
        case ARBEIT::PRODUKT: s.sende("zutatprg\r"); break;
        case ARBEIT::REZEPT: s.sende("rezeptpr REZEPTE_EINGEBEN\r"); break;
        case ARBEIT::SEITE: s.sende("hbansehn V 2\r"); break;
        case ARBEIT::PFAD: s.sende("zutatprg\r"); break;
        case ARBEIT::EINKAUF: s.sende("einkaufm\r"); break;
      }
    }
  }

  // The work; halb: the last field is typed, not confirmed.
  void arbeiten(PTY_SITZUNG& s, bool halb) {
    switch (GetParam().arbeit) {
      case ARBEIT::PRODUKT:
        ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]", 10000)) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.sende(PTY_TASTE::ENTER);
        ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :")) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({PTY_TASTE::RECHTS, "k", "i", "w", "i"});
        if (!halb) {
          s.tippe({PTY_TASTE::ENTER, "6", "1", PTY_TASTE::ENTER});
          ASSERT_TRUE(s.warte_auf_text(" 61< pro 100 g")) << s.bildschirm();
        } else {
          ASSERT_TRUE(s.warte_auf_text("KIWI")) << s.bildschirm();
        }
        break;
      case ARBEIT::REZEPT:
        ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein", 10000))
            << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({"s", "u", "p", "p", "e"});
        ASSERT_TRUE(s.warte_auf_text("SUPPE")) << s.bildschirm();
        if (halb) break;
        s.sende(PTY_TASTE::ENTER);
        ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({"2", PTY_TASTE::ENTER});
        ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]")) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.sende(PTY_TASTE::F2);
        ASSERT_TRUE(s.warte_auf_text("Zubereitung ]")) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({"H", "a", "l", "l", "o"});
        ASSERT_TRUE(s.warte_auf_text("Hallo")) << s.bildschirm();
        break;
      case ARBEIT::SEITE:
        // The page editor writes into the page as typed: nothing to confirm.
        ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite    2 Verändern ]", 10000)) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({"N", "e", "u"});
        ASSERT_TRUE(s.warte_auf_text("Neu")) << s.bildschirm();
        break;
      case ARBEIT::PFAD: {
        ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]", 10000)) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.sende(PTY_TASTE::ENTER);
        ASSERT_TRUE(s.warte_auf_text("C:\\ZUTATEN.LST")) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        std::vector<std::string> tasten(11, PTY_TASTE::RUECK);
        for (const char* t : {"N", "E", "U", ".", "L", "S", "T"}) tasten.push_back(t);
        s.tippe(tasten);
        ASSERT_TRUE(s.warte_auf_text("C:\\NEU.LST")) << s.bildschirm();
        if (halb) break;
        s.sende(PTY_TASTE::ENTER);
        ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
        break;
      }
      case ARBEIT::EINKAUF:
        ASSERT_TRUE(s.warte_auf_text("Gramm", 10000)) << s.bildschirm();
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.sende(PTY_TASTE::ENTER);
        ASSERT_TRUE(s.warte_auf_ruhe());
        s.tippe({"k", "i", "w", "i"});
        ASSERT_TRUE(s.warte_auf_text("KIWI")) << s.bildschirm();
        // Confirmed, the name goes to the product search (with no product
        // in the table, its question waits).
        if (!halb) s.sende(PTY_TASTE::ENTER);
        break;
    }
    ASSERT_TRUE(s.warte_auf_ruhe());
  }

  // The process the shell started for the job (its group leader).
  pid_t jobfuehrer(PTY_SITZUNG& s) {
    pid_t g = s.vordergrund();
    EXPECT_GT(g, 0);
    EXPECT_NE(g, sitzung) << "the program runs in the foreground";
    return g;
  }

  // Ends the work the case's way; true if the terminal still exists.
  bool beenden(PTY_SITZUNG& s) {
    const auto& f = GetParam();
    switch (f.weg) {
      case WEG::FENSTER_ZU:
      case WEG::HALB_GETIPPT:
        s.schliessen();
        return false;
      case WEG::HUP_GRUPPE: ::kill(-jobfuehrer(s), SIGHUP); return true;
      case WEG::TERM_GRUPPE: ::kill(-jobfuehrer(s), SIGTERM); return true;
      case WEG::ZWEI_HUP: {
        pid_t p = jobfuehrer(s);
        ::kill(p, SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(p, SIGHUP);
        return true;
      }
      case WEG::TSTP_DANN_HUP: {
        pid_t g = jobfuehrer(s);
        ::kill(-g, SIGTSTP);
        EXPECT_TRUE(s.warte_bis([&] { return ANGEHALTEN(g); }, 10000)) << "the job stops";
        s.warte_auf_ruhe();
        s.schliessen();
        return false;
      }
      case WEG::INT_MIT_KILL: ::kill(jobfuehrer(s), SIGINT); return true;
      case WEG::STRG_C:
        s.sende(PTY_TASTE::CTRL_C);
        if (f.modus == MODUS::IM_MENUE && f.arbeit != ARBEIT::PFAD) {
          // Only the child ends; the main menu is back and is left with
          // its own key.
          EXPECT_TRUE(s.warte_auf_text("Hauptmenü", 15000)) << s.bildschirm();
          EXPECT_TRUE(s.warte_auf_ruhe());
          EXPECT_EQ(job().size(), 1u) << "the main menu alone";
          s.sende("e");
        }
        return true;
    }
    return true;
  }

  // The work where it belongs, the rest untouched.
  void pruefen() {
    const auto& f = GetParam();
    std::map<std::string, fs::path> orte = {{"ZUTATEN.LST", c() / "ZUTATEN.LST"},
                                            {"REZEPTE.LST", c() / "REZEPTE.LST"},
                                            {"PFAD.SPA", c() / "PFAD.SPA"},
                                            {"HANDBUCH.LST", handbuch()}};
    std::string ziel;  // the data file that takes the work ("" = a recovery file)
    std::string rettung;
    bool halb = f.weg == WEG::HALB_GETIPPT;
    switch (f.arbeit) {
      case ARBEIT::PRODUKT: {
        ziel = "ZUTATEN.LST";
        std::string d = DATEI_INHALT(c() / ziel);
        ASSERT_EQ(d.size(), PRODUKT) << "saved";
        EXPECT_EQ(d.substr(0, 5), std::string("\x04KIWI"));
        if (!halb) {
          EXPECT_NE(d.find("61"), std::string::npos);
        }
        break;
      }
      case ARBEIT::REZEPT:
        if (halb) {
          // A recipe whose entry stopped at its name: never into the file.
          rettung = "REZEPTE.RET";
        } else {
          ziel = "REZEPTE.LST";
          std::string d = DATEI_INHALT(c() / ziel);
          ASSERT_EQ(d.size(), REZEPT) << "saved";
          EXPECT_NE(d.find("SUPPE"), std::string::npos);
          EXPECT_NE(d.find("Hallo"), std::string::npos);
        }
        break;
      case ARBEIT::SEITE: {
        ziel = "HANDBUCH.LST";
        std::string d = DATEI_INHALT(handbuch());
        ASSERT_EQ(d.size(), 3 * SEITE);
        EXPECT_EQ(d.substr(SEITE, 3), "Neu") << "saved";
        break;
      }
      case ARBEIT::PFAD: {
        ziel = "PFAD.SPA";
        std::string d = DATEI_INHALT(c() / ziel);
        ASSERT_EQ(d.size(), 240u);
        EXPECT_EQ(d.substr(0, 11), std::string("\x0a") + "C:\\NEU.LST") << "saved";
        break;
      }
      case ARBEIT::EINKAUF:
        rettung = "EINKAUF.RET";
        break;
    }
    if (!rettung.empty()) {
      ASSERT_TRUE(fs::exists(c() / rettung)) << rettung;
      std::string d = DATEI_INHALT(c() / rettung);
      if (f.arbeit == ARBEIT::REZEPT) {
        EXPECT_EQ(d.size(), REZEPT);
        EXPECT_NE(d.find("SUPPE"), std::string::npos);
      } else {
        EXPECT_NE(d.find("Gramm  KIWI"), std::string::npos) << d;
        EXPECT_NE(d.find("Einkaufszettel vom"), std::string::npos) << d;
      }
    }
    for (const auto& [name, inhalt] : vorher) {
      if (name != ziel) {
        EXPECT_EQ(DATEI_INHALT(orte[name]), inhalt) << name << " unchanged";
      }
    }
    // No other recovery file: everything else was saved.
    for (const auto& e : fs::directory_iterator(c())) {
      if (e.path().extension() == ".RET") {
        EXPECT_EQ(e.path().filename().string(), rettung) << "unexpected recovery file";
      }
    }
    for (const auto& [name, ort] : orte) EXPECT_TRUE(SPERRE_FREI(ort)) << name << " still locked";
  }
};

TEST_P(FensterE2E, NichtsGehtVerloren) {
  const auto& f = GetParam();
  PTY_SITZUNG s(shell(), env(), laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(starten(s));
  ASSERT_NO_FATAL_FAILURE(arbeiten(s, f.weg == WEG::HALB_GETIPPT));
  bool terminal_da = beenden(s);
  if (terminal_da) {
    EXPECT_TRUE(warte_bis_job_weg(s)) << "the program ends";
    ASSERT_TRUE(s.warte_auf_text("BEREIT$")) << s.bildschirm();
    EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
    EXPECT_TRUE(s.cursor_sichtbar());
    s.sende("exit\r");
  }
  EXPECT_TRUE(warte_bis_alles_weg(s)) << "no process of the session is left";
  pruefen();
}

INSTANTIATE_TEST_SUITE_P(Matrix, FensterE2E, ::testing::ValuesIn(FENSTERFAELLE()), NACH_NAME{});

// Ctrl+Z stops the suite as any terminal program, at a real shell with job
// control: the shell's screen and modes while stopped, the picture again
// after `fg`, from the main menu and from inside a child.  A stop request
// sent to the child alone takes the suite with it.  Ctrl+\ does nothing.
enum class STOPP { STRG_Z, TSTP_AN_DAS_KIND };
struct ANHALTEFALL {
  bool im_kind;
  STOPP stopp;
  std::string name;
};

class AnhaltenE2E : public ::testing::TestWithParam<ANHALTEFALL> {
protected:
  TEMP_LAUFWERK laufwerk;
  pid_t sitzung = -1;

  void SetUp() override {
    if (!fs::exists("/bin/bash")) SKIP_OHNE_WERKZEUG("bash is missing (apt-get install bash)");
    STANDARD_PFADDATEI_ANLEGEN(laufwerk.pfad());
    DATEI_ANLEGEN(fs::path(laufwerk.pfad()) / "ZUTATEN.LST", "");
    DATEI_ANLEGEN(fs::path(laufwerk.pfad()) / "REZEPTE.LST", "");
  }
  void TearDown() override {
    if (sitzung > 0)
      for (pid_t p : SITZUNGSPROZESSE(sitzung)) ::kill(p, SIGKILL);
  }
  PTY_UMGEBUNG env() const {
    const char* pfad = std::getenv("PATH");
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
            {"PATH", BIN + ":" + (pfad ? pfad : "/usr/bin:/bin")},
            {"PS1", "BEREIT$ "},
            {"HOME", laufwerk.pfad()}};
  }
  std::vector<pid_t> job() const {
    std::vector<pid_t> p;
    for (pid_t q : SITZUNGSPROZESSE(sitzung))
      if (q != sitzung) p.push_back(q);
    return p;
  }
  bool alle_angehalten() const {
    auto j = job();
    return !j.empty() && std::all_of(j.begin(), j.end(), ANGEHALTEN);
  }
};

std::vector<ANHALTEFALL> ANHALTEFAELLE() {
  return {{false, STOPP::STRG_Z, "Hauptmenue_StrgZ"},
          {true, STOPP::STRG_Z, "Kind_StrgZ"},
          {true, STOPP::TSTP_AN_DAS_KIND, "Kind_TstpNurAnDasKind"}};
}

TEST_P(AnhaltenE2E, FgZeichnetNeu) {
  const auto& f = GetParam();
  PTY_SITZUNG s({"/bin/bash", "--norc", "--noprofile", "-i"}, env(), laufwerk.pfad());
  sitzung = s.pid();
  ASSERT_TRUE(s.warte_auf_text("BEREIT$", 10000)) << s.bildschirm();
  s.sende("kostilo\r");
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 10000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::string titel = "Hauptmenü";
  if (f.im_kind) {
    s.sende("z");
    titel = "[  ZUTATEN  ]";
    ASSERT_TRUE(s.warte_auf_text(titel, 10000)) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
  }
  std::string vorher = s.bildschirm();
  std::size_t prozesse = job().size();
  ASSERT_EQ(prozesse, f.im_kind ? 2u : 1u);

  // Ctrl+\ stays without effect: nothing stops, nothing ends.
  s.sende("\x1c");
  s.pumpen(200);
  EXPECT_EQ(job().size(), prozesse);
  EXPECT_FALSE(alle_angehalten());
  EXPECT_EQ(s.bildschirm(), vorher);

  pid_t fuehrer = s.vordergrund();
  ASSERT_GT(fuehrer, 0);
  ASSERT_NE(fuehrer, sitzung);
  if (f.stopp == STOPP::STRG_Z) {
    s.sende("\x1a");
  } else {
    pid_t kind = -1;
    for (pid_t p : job())
      if (p != fuehrer) kind = p;
    ASSERT_GT(kind, 0);
    ::kill(kind, SIGTSTP);
  }
  ASSERT_TRUE(s.warte_bis([&] { return alle_angehalten(); }, 10000)) << "the whole suite stops";
  ASSERT_TRUE(s.warte_bis([&] { return !s.alternativer_schirm() && s.enthaelt("BEREIT$"); }, 10000))
      << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.cursor_sichtbar());
  // (readline keeps its own modes at the prompt: not the cooked mode)
  EXPECT_EQ(s.vordergrund(), sitzung) << "the shell has the terminal";

  s.sende("fg\r");
  ASSERT_TRUE(s.warte_bis([&] { return s.alternativer_schirm() && s.enthaelt(titel); }, 10000))
      << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.bildschirm(), vorher) << "repainted";
  EXPECT_FALSE(s.gekocht());
  EXPECT_FALSE(alle_angehalten());
  EXPECT_EQ(job().size(), prozesse);

  // The suite ends as usual, and the shell is back.
  ::kill(-fuehrer, SIGTERM);
  auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!job().empty() && std::chrono::steady_clock::now() < bis) s.pumpen(20);
  EXPECT_TRUE(job().empty());
  EXPECT_TRUE(s.warte_bis([&] { return !s.alternativer_schirm(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Shell, AnhaltenE2E, ::testing::ValuesIn(ANHALTEFAELLE()), NACH_NAME{});

}  // namespace

namespace {

// The child processes of a process.
std::vector<pid_t> KINDER(pid_t pid) {
  std::vector<pid_t> k;
  std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  long p;
  while (f >> p) k.push_back(static_cast<pid_t>(p));
  return k;
}

bool LEBT(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string zeile;
  std::getline(f, zeile);
  std::size_t k = zeile.rfind(')');
  return k != std::string::npos && k + 2 < zeile.size() && zeile[k + 2] != 'Z';
}

// Waits for a process that is not ours to end (it may have closed the
// terminal already and still be on its way out).
bool WEG(pid_t pid, int ms) {
  auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (LEBT(pid) && std::chrono::steady_clock::now() < bis)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !LEBT(pid);
}

// A closing path that does not finish (a hung file system): after its
// deadline the program puts the terminal back and ends with 128 + the
// signal; further signals meanwhile change nothing.
TEST(SignalE2EFrist, HaengenderSchlussEndetNachDerFrist) {
  TEMP_LAUFWERK laufwerk;
  PTY_SITZUNG s({BIN + "/testkind", "HAENGT"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Testkind: Hauptbild")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGTERM);
  s.pumpen(200);
  s.signal(SIGHUP);
  s.signal(SIGINT);
  EXPECT_EQ(s.warte_auf_ende(30000), 128 + SIGTERM);
  EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  EXPECT_TRUE(s.gekocht());
}

// The parent waits for its child's closing path, but not for ever: a child
// that cannot finish it (here: stopped) is killed, and the parent ends with
// its terminal restored.  No child is left without its parent.
TEST(SignalE2EFrist, ElternprogrammBeendetEinKindDasNichtFertigWird) {
  TEMP_LAUFWERK laufwerk;
  PTY_SITZUNG s({BIN + "/testkind", "KIND_HAENGT"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Testkind: Hauptbild")) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return KINDER(s.pid()).size() == 1; }));
  ASSERT_TRUE(s.warte_auf_ruhe());
  pid_t kind = KINDER(s.pid())[0];
  ::kill(kind, SIGSTOP);
  s.signal(SIGTERM);
  EXPECT_EQ(s.warte_auf_ende(30000), 128 + SIGTERM);
  EXPECT_TRUE(WEG(kind, 5000)) << "the child is gone";
  EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  EXPECT_TRUE(s.gekocht());
  if (LEBT(kind)) ::kill(kind, SIGKILL);
}

// A deadline ends waiting, never a save: a save at work for longer than
// the deadlines of the program and of its parent (a slow drive under load)
// is finished, and both programs end after it.
TEST(SignalE2EFrist, LangsamesSpeichernWirdNieAbgebrochen) {
  TEMP_LAUFWERK laufwerk;
  PTY_SITZUNG s({BIN + "/testkind", "KIND_LANGSAM"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Testkind: Hauptbild")) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return KINDER(s.pid()).size() == 1; }));
  ASSERT_TRUE(s.warte_auf_ruhe());
  pid_t kind = KINDER(s.pid())[0];
  s.signal(SIGTERM);
  EXPECT_EQ(s.warte_auf_ende(60000), 128 + SIGTERM);
  EXPECT_TRUE(WEG(kind, 5000)) << "the child is gone";
  EXPECT_EQ(DATEI_INHALT(fs::path(laufwerk.pfad()) / "FERTIG"), "fertig") << "the save was finished";
  EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  if (LEBT(kind)) ::kill(kind, SIGKILL);
}

}  // namespace

namespace {

// The main menu killed outright (SIGKILL, no closing path of its own): its
// child is not left running without it; it saves the product typed and
// ends as on a hang-up.
TEST(SignalE2EKind, KindEndetMitDemGetoetetenElternprogramm) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  PTY_SITZUNG s({BIN + "/hauptprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("z");
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, true));
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::vector<pid_t> kinder = KINDER(s.pid());
  ASSERT_EQ(kinder.size(), 1u);
  s.signal(SIGKILL);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGKILL);
  EXPECT_TRUE(WEG(kinder[0], 15000)) << "the child ends too";
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
  if (LEBT(kinder[0])) ::kill(kinder[0], SIGKILL);
}

}  // namespace

namespace {

// The calorie program stores nothing by design: a hang-up while a field is
// half typed ends it in order, and it leaves no file behind.
TEST(SignalE2EKalbedar, HalbGetipptesFeldHinterlaesstNichts) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  // The files of the drive (lock files, which are never replaced, aside).
  auto dateien = [&] {
    std::vector<fs::path> d;
    for (const auto& e : fs::recursive_directory_iterator(c))
      if (e.path().filename().string()[0] != '.') d.push_back(e.path());
    std::sort(d.begin(), d.end());
    return d;
  };
  const std::vector<fs::path> vorher = dateien();
  PTY_SITZUNG s({BIN + "/kalbedar"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_zeile(8, " Ergebnis drucken")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"s", "c", "h"});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGHUP);
  s.signal(SIGHUP);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGHUP) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  EXPECT_EQ(dateien(), vorher);
}

}  // namespace
