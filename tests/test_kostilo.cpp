// Tests of the user's command "kostilo": options, choice of the drive and
// the manual put on a fresh drive.  The command runs as a child without a
// controlling terminal, so the main menu it starts at the end gives up at
// once instead of taking over a terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dateihilfe.h"

namespace {

namespace fs = std::filesystem;

struct ERGEBNIS {
  int code;
  std::string ausgabe;  // stdout and stderr
};

// Runs bin/kostilo with the arguments; the environment entries NAME=WERT
// are set (an empty WERT removes the variable).
ERGEBNIS KOSTILO(const std::vector<std::string>& argumente,
                 const std::vector<std::pair<std::string, std::string>>& umgebung = {}) {
  fs::path aus = fs::temp_directory_path() / ("kostilo-aus-" + std::to_string(getpid()));
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal
    FILE* f = std::freopen(aus.c_str(), "w", stdout);
    if (f == nullptr || dup2(fileno(stdout), 2) < 0) _exit(120);
    if (std::freopen("/dev/null", "r", stdin) == nullptr) _exit(121);
    for (const auto& [name, wert] : umgebung) {
      if (wert.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), wert.c_str(), 1);
    }
    std::string programm = std::string(BIN_DIR) + "/kostilo";
    std::vector<char*> argv{programm.data()};
    std::vector<std::string> kopie = argumente;
    for (auto& a : kopie) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(programm.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream ein(aus);
  std::string text((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  fs::remove(aus);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

class KostiloTest : public ::testing::Test {
protected:
  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-befehl-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    ORT = vorlage;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(ORT, ec);
  }
  fs::path HANDBUCH_IN(const fs::path& laufwerk) {
    return laufwerk / "KOSTDAT" / "LST" / "HANDBUCH.LST";
  }
  fs::path ORT;
};

TEST_F(KostiloTest, HilfeUndVersion) {
  ERGEBNIS h = KOSTILO({"--help"});
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.ausgabe.find("Aufruf: kostilo [--laufwerk VERZEICHNIS]"), std::string::npos);
  ERGEBNIS v = KOSTILO({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.ausgabe, std::string("kostilo ") + KOSTILO_VERSION + "\n");
}

TEST_F(KostiloTest, FalscheAngabenWerdenAbgewiesen) {
  for (std::vector<std::string> a : {std::vector<std::string>{"--unsinn"},
                                     std::vector<std::string>{"--laufwerk"},
                                     std::vector<std::string>{"--laufwerk="}}) {
    ERGEBNIS e = KOSTILO(a);
    EXPECT_EQ(e.code, 2) << a[0];
    EXPECT_EQ(e.ausgabe.rfind("kostilo: ", 0), 0u) << e.ausgabe;
  }
}

// The options are read in order up to export/import: the first that ends
// the program (help, version, a wrong one) decides, before any drive is made.
TEST_F(KostiloTest, AngabenInIhrerReihenfolge) {
  struct FALL {
    std::vector<std::string> argumente;
    int code;
    std::string ausgabe;  // the whole of it; empty: only its start is checked below
  };
  const std::string laufwerk = (ORT / "lw").string();
  const std::vector<FALL> faelle = {
      {{"--laufwerk"}, 2, "kostilo: Bei --laufwerk fehlt das Verzeichnis.\n"},
      {{"--laufwerk", ""}, 2, "kostilo: Bei --laufwerk fehlt das Verzeichnis.\n"},
      {{"--laufwerk="}, 2, "kostilo: Bei --laufwerk fehlt das Verzeichnis.\n"},
      {{"--leer", "--unsinn", "--help"}, 2, "kostilo: Unbekannte Angabe \"--unsinn\".  Hilfe mit: kostilo --help\n"},
      {{"--laufwerk", laufwerk, "--version", "--unsinn"}, 0, std::string("kostilo ") + KOSTILO_VERSION + "\n"},
      {{"--laufwerk=" + laufwerk, "-h", "--unsinn"}, 0, ""},
  };
  for (const FALL& f : faelle) {
    ERGEBNIS e = KOSTILO(f.argumente);
    EXPECT_EQ(e.code, f.code) << f.argumente[0];
    if (f.ausgabe.empty())
      EXPECT_EQ(e.ausgabe.rfind("Aufruf: kostilo [--laufwerk VERZEICHNIS]", 0), 0u) << e.ausgabe;
    else
      EXPECT_EQ(e.ausgabe, f.ausgabe) << f.argumente[0];
    EXPECT_FALSE(fs::exists(laufwerk)) << f.argumente[0];
  }
}

// What the user typed or named comes back in a message without its control
// characters: an ESC sequence in an argument or a drive path must not act
// on the terminal.
TEST_F(KostiloTest, MeldungenOhneSteuerzeichen) {
  std::ofstream(ORT / "datei") << "x";
  fs::path boese = ORT / "datei" / "\x1b]0;titel\x07\x1b[2J";
  for (const ERGEBNIS& e : {KOSTILO({"--x\x1b[31m\r"}), KOSTILO({"--laufwerk", boese.string()})}) {
    EXPECT_EQ(e.ausgabe.rfind("kostilo: ", 0), 0u) << e.ausgabe;
    std::string ohne_ende = e.ausgabe.substr(0, e.ausgabe.size() - 1);
    for (char c : ohne_ende)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << e.ausgabe;
  }
}

// Where the drive is: option, then $KOSTILO_LAUFWERK, then the XDG folders.
TEST_F(KostiloTest, LaufwerkWirdAngelegtUndBekommtDasHandbuch) {
  struct FALL {
    std::vector<std::string> argumente;
    std::vector<std::pair<std::string, std::string>> umgebung;
    fs::path laufwerk;
  };
  const std::vector<FALL> faelle = {
      {{"--laufwerk", (ORT / "a" / "b").string()},
       {{"KOSTILO_LAUFWERK", (ORT / "nicht").string()}},
       ORT / "a" / "b"},
      {{"--laufwerk=" + (ORT / "c").string()}, {}, ORT / "c"},
      {{}, {{"KOSTILO_LAUFWERK", (ORT / "d").string()}}, ORT / "d"},
      {{}, {{"KOSTILO_LAUFWERK", ""}, {"XDG_DATA_HOME", (ORT / "xdg").string()}},
       ORT / "xdg" / "kostilo"},
      {{},
       {{"KOSTILO_LAUFWERK", ""}, {"XDG_DATA_HOME", ""}, {"HOME", (ORT / "heim").string()}},
       ORT / "heim" / ".local" / "share" / "kostilo"},
  };
  const std::string handbuch = DATEI_INHALT(HANDBUCH_LST);
  ASSERT_FALSE(handbuch.empty());
  for (const FALL& f : faelle) {
    KOSTILO(f.argumente, f.umgebung);
    EXPECT_TRUE(fs::is_directory(f.laufwerk)) << f.laufwerk;
    EXPECT_EQ(DATEI_INHALT(HANDBUCH_IN(f.laufwerk)), handbuch) << f.laufwerk;
  }
  EXPECT_FALSE(fs::exists(ORT / "nicht"));
}

TEST_F(KostiloTest, VorhandenesHandbuchBleibt) {
  fs::create_directories(ORT / "kostdat" / "lst");
  std::ofstream(ORT / "kostdat" / "lst" / "handbuch.lst") << "eigenes";
  KOSTILO({"--laufwerk", ORT.string()});
  EXPECT_EQ(DATEI_INHALT(ORT / "kostdat" / "lst" / "handbuch.lst"), "eigenes");
  EXPECT_FALSE(fs::exists(HANDBUCH_IN(ORT)));
}

TEST_F(KostiloTest, LaufwerkDasKeinVerzeichnisIst) {
  std::ofstream(ORT / "datei") << "x";
  ERGEBNIS e = KOSTILO({"--laufwerk", (ORT / "datei").string()});
  EXPECT_EQ(e.code, 1);
  EXPECT_NE(e.ausgabe.find("kann nicht angelegt werden"), std::string::npos) << e.ausgabe;
}

// The path file a new drive gets: the path module's defaults for its root,
// zeros behind each path.
std::string STANDARD_PFADDATEI() {
  std::string d(240, '\0');
  const std::string p[3] = {"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"};
  for (int i = 0; i < 3; ++i) {
    d[i * 80] = static_cast<char>(p[i].size());
    d.replace(i * 80 + 1, p[i].size(), p[i]);
  }
  return d;
}

TEST_F(KostiloTest, NeuesLaufwerkBekommtDieStartdaten) {
  const std::string zutaten = DATEI_INHALT(STARTZUTATEN_DATEI), rezepte = DATEI_INHALT(STARTREZEPTE_DATEI);
  ASSERT_FALSE(zutaten.empty());
  ASSERT_FALSE(rezepte.empty());
  KOSTILO({"--laufwerk", ORT.string()});
  EXPECT_EQ(DATEI_INHALT(ORT / "ZUTATEN.LST"), zutaten);
  EXPECT_EQ(DATEI_INHALT(ORT / "REZEPTE.LST"), rezepte);
  EXPECT_EQ(DATEI_INHALT(ORT / "PFAD.SPA"), STANDARD_PFADDATEI());
  // The nutrient table of the starter products comes along, when built.
  const fs::path nwt = fs::path(STARTZUTATEN_DATEI).replace_extension(".NWT");
  if (fs::exists(nwt)) {
    EXPECT_EQ(DATEI_INHALT(ORT / "ZUTATEN.NWT"), DATEI_INHALT(nwt));
  }
  EXPECT_TRUE(fs::exists(HANDBUCH_IN(ORT)));

  // The next start finds the path file and copies nothing again.
  std::ofstream(ORT / "ZUTATEN.LST", std::ios::trunc) << "geaendert";
  fs::remove(ORT / "REZEPTE.LST");
  KOSTILO({"--laufwerk", ORT.string()});
  EXPECT_EQ(DATEI_INHALT(ORT / "ZUTATEN.LST"), "geaendert");
  EXPECT_FALSE(fs::exists(ORT / "REZEPTE.LST"));
}

TEST_F(KostiloTest, StartdatenNurAufEinemNeuenLaufwerk) {
  struct FALL {
    const char* was;
    std::vector<std::string> vorher;  // files on the drive before the start
    bool leer;
  };
  const FALL faelle[] = {
      {"--leer", {}, true},
      {"vorhandene Pfaddatei", {"PFAD.SPA"}, false},
      {"vorhandene Zutaten in kleiner Schreibung", {"zutaten.lst"}, false},
      {"vorhandene Rezepte", {"Rezepte.Lst"}, false},
  };
  for (const FALL& f : faelle) {
    const fs::path laufwerk = ORT / f.was;
    fs::create_directories(laufwerk);
    for (const std::string& name : f.vorher) std::ofstream(laufwerk / name) << "eigen";
    std::vector<std::string> argumente = {"--laufwerk", laufwerk.string()};
    if (f.leer) argumente.push_back("--leer");
    KOSTILO(argumente);
    for (const std::string& name : f.vorher) EXPECT_EQ(DATEI_INHALT(laufwerk / name), "eigen") << f.was;
    for (const char* name : {"ZUTATEN.LST", "ZUTATEN.NWT", "REZEPTE.LST", "PFAD.SPA"}) {
      if (std::find(f.vorher.begin(), f.vorher.end(), name) == f.vorher.end()) {
        EXPECT_FALSE(fs::exists(laufwerk / name)) << f.was << ": " << name;
      }
    }
    EXPECT_TRUE(fs::exists(HANDBUCH_IN(laufwerk))) << f.was;
  }
}

// Any entry of a data file's name makes the drive a used one: a folder or a
// dangling link in the place of the path file or a data file keeps the
// starter data out, and the entry stays as it was.
TEST_F(KostiloTest, EintragStattDateiMachtDasLaufwerkZuEinemBenutzten) {
  struct FALL {
    const char* was;
    const char* name;
    bool ordner;  // else a dangling link
  };
  const FALL faelle[] = {
      {"Pfaddatei als Ordner", "PFAD.SPA", true},
      {"Pfaddatei als verwaister Link", "PFAD.SPA", false},
      {"Zutaten als Ordner", "ZUTATEN.LST", true},
      {"Rezepte als verwaister Link", "rezepte.lst", false},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.was);
    const fs::path laufwerk = ORT / f.was;
    fs::create_directories(laufwerk);
    if (f.ordner)
      fs::create_directory(laufwerk / f.name);
    else
      fs::create_symlink("FEHLT", laufwerk / f.name);
    KOSTILO({"--laufwerk", laufwerk.string()});
    EXPECT_EQ(fs::symlink_status(laufwerk / f.name).type(), f.ordner ? fs::file_type::directory : fs::file_type::symlink);
    for (const char* name : {"ZUTATEN.LST", "ZUTATEN.NWT", "REZEPTE.LST", "PFAD.SPA"}) {
      if (name != std::string(f.name)) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(laufwerk / name))) << name;
      }
    }
    EXPECT_TRUE(fs::exists(HANDBUCH_IN(laufwerk)));
  }
}

// A lock file that cannot be a lock on a new drive: the starter data are
// not copied, and the message says why.
TEST_F(KostiloTest, StartdatenOhneSperreNennenDenGrund) {
  fs::create_directory(ORT / ".ZUTATEN.LST.sperre");
  ERGEBNIS e = KOSTILO({"--laufwerk", ORT.string()});
  EXPECT_NE(e.ausgabe.find("kostilo: Die Startdaten können nicht auf das Laufwerk kopiert werden: Die Sperrdatei "
                           ".ZUTATEN.LST.sperre ist keine gewöhnliche Datei.\n"),
            std::string::npos)
      << e.ausgabe;
  for (const char* name : {"ZUTATEN.LST", "REZEPTE.LST", "PFAD.SPA"}) EXPECT_FALSE(fs::exists(ORT / name)) << name;
}

}  // namespace
