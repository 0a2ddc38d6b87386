// The suite as a user gets it: installed with "cmake --install" into a
// prefix (the default layout, and the multiarch one the Debian package
// uses), moved as a whole, packed as a Debian package and unpacked into an
// empty root; and the man page against "kostilo --help".
//
// Each installed tree is started the way a user starts it: kostilo on a
// pseudo-terminal with a fresh drive, which must reach the main menu and
// get the shipped manual (and the starter data where the build ships it).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../programmhilfe.h"
#include "../streng.h"
#include "rep_pruefung.h"
#include "vterm_harness.h"

namespace {

namespace fs = std::filesystem;

// The eight programs of the suite.
const char* const PROGRAMME[] = {"hauptprg", "rezeptpr", "zutatprg", "einkaufm",
                                 "einkaufa", "kalbedar", "hbansehn", "hbdruck"};

struct ERGEBNIS {
  int code = -1;
  std::string aus, fehler;  // stdout, stderr
  std::string alles() const { return aus + fehler; }
};

std::string LESEN_UND_LOESCHEN(char* name) {
  std::ifstream ein(name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  unlink(name);
  return text;
}

// Changes to the environment of a program run by a test: a value sets the
// variable, std::nullopt removes it.
using UMGEBUNG = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs a program (argument vector, no shell, looked up on PATH) without a
// controlling terminal, stdin from /dev/null, with these changes to the
// environment; returns its exit code (127: it could not be started) and
// its output.  The caller's locale never reaches the program: LANG,
// LANGUAGE and LC_* are removed, and LC_ALL is C.UTF-8 unless `umgebung`
// names a locale variable itself.
ERGEBNIS AUSFUEHREN(const std::vector<std::string>& argumente, const UMGEBUNG& umgebung = {}) {
  std::vector<std::string> sprachvariablen;
  for (char** e = environ; *e; ++e) {
    std::string name(*e, std::strcspn(*e, "="));
    if (IST_SPRACHVARIABLE(name)) sprachvariablen.push_back(name);
  }
  const bool eigene_sprache = std::any_of(umgebung.begin(), umgebung.end(),
                                          [](const auto& u) { return IST_SPRACHVARIABLE(u.first); });
  char aus[] = "/tmp/kostilo-inst-aus-XXXXXX";
  char fehler[] = "/tmp/kostilo-inst-fehler-XXXXXX";
  int fd_aus = mkstemp(aus);
  int fd_fehler = mkstemp(fehler);
  if (fd_aus < 0 || fd_fehler < 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(fd_aus, 1);
    dup2(fd_fehler, 2);
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    for (const std::string& name : sprachvariablen) unsetenv(name.c_str());
    if (!eigene_sprache) setenv("LC_ALL", "C.UTF-8", 1);
    for (const auto& [name, wert] : umgebung) {
      if (wert)
        setenv(name.c_str(), wert->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::vector<char*> argv;
    std::vector<std::string> kopie = argumente;
    for (auto& a : kopie) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fd_aus);
  close(fd_fehler);
  int status = 0;
  waitpid(pid, &status, 0);
  ERGEBNIS e;
  e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  e.aus = LESEN_UND_LOESCHEN(aus);
  e.fehler = LESEN_UND_LOESCHEN(fehler);
  return e;
}

std::string INHALT(const fs::path& p) {
  std::ifstream ein(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
}

bool ENTHAELT(const std::string& text, const std::string& teil) {
  return text.find(teil) != std::string::npos;
}

// Runs of blanks and line ends as one blank.
std::string EINFACHE_LEERZEICHEN(const std::string& text) {
  std::string aus;
  for (char c : text) {
    bool leer = c == ' ' || c == '\n' || c == '\t';
    if (!leer)
      aus += c;
    else if (!aus.empty() && aus.back() != ' ')
      aus += ' ';
  }
  return aus;
}

// `wort` stands in `text` on its own: no letter, digit, '-' or '_' on
// either side ("-h" is not found inside "--help").
bool ALS_WORT_ENTHALTEN(const std::string& text, const std::string& wort) {
  auto teil = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  };
  for (auto p = text.find(wort); p != std::string::npos; p = text.find(wort, p + 1)) {
    bool links = p == 0 || !teil(text[p - 1]);
    bool rechts = p + wort.size() == text.size() || !teil(text[p + wort.size()]);
    if (links && rechts) return true;
  }
  return false;
}

// A temporary folder, removed with everything in it.
struct TEMP_ORDNER {
  TEMP_ORDNER() {
    char vorlage[] = "/tmp/kostilo-inst-XXXXXX";
    if (mkdtemp(vorlage) != nullptr) pfad = vorlage;
  }
  ~TEMP_ORDNER() {
    std::error_code f;
    if (!pfad.empty()) fs::remove_all(pfad, f);
  }
  fs::path pfad;
};

// A de_DE.UTF-8 locale of the test's own, made with localedef into a
// temporary folder for LOCPATH: the machine needs no locale installed.
// grund() says why it could not be made.
struct DEUTSCHE_SPRACHUMGEBUNG {
  DEUTSCHE_SPRACHUMGEBUNG() {
    const fs::path ziel = ort.pfad / NAME;
    ERGEBNIS e = AUSFUEHREN({"localedef", "-i", "de_DE", "-f", "UTF-8", ziel.string()});
    if (e.code == 127)
      grund_ = "localedef fehlt (Debian-Paket libc-bin)";
    else if (!fs::exists(ziel / "LC_CTYPE"))
      grund_ = "localedef de_DE.UTF-8 (Quellen im Debian-Paket locales): " + e.alles();
  }
  // The variables that choose it.
  UMGEBUNG umgebung() const { return {{"LOCPATH", ort.pfad.string()}, {"LC_ALL", NAME}}; }
  const std::string& grund() const { return grund_; }
  static constexpr const char* NAME = "de_DE.UTF-8";
  TEMP_ORDNER ort;

private:
  std::string grund_;
};

// The files of the drive that a new drive gets from the data folder:
// the manual always, the starter data where the build ships it.
struct MITGABE {
  std::string im_datenordner;
  fs::path auf_dem_laufwerk;
};
const MITGABE MITGABEN[] = {
    {"HANDBUCH.LST", fs::path("KOSTDAT") / "LST" / "HANDBUCH.LST"},
    {"ZUTATEN.LST", "ZUTATEN.LST"},
    {"ZUTATEN.NWT", "ZUTATEN.NWT"},
    {"REZEPTE.LST", "REZEPTE.LST"},
};

// kostilo of an installed tree on a pseudo-terminal with a fresh drive, as
// on a fresh machine without any locale set (the program asks the terminal
// whether it speaks UTF-8): the main menu comes up (through the path
// dialog on a drive without starter data), Esc ends it with exit code 0,
// and the drive holds the shipped manual (and starter data) byte for byte.
void STARTET_BIS_ZUM_HAUPTMENUE(const fs::path& kostilo, const fs::path& datenordner) {
  SCOPED_TRACE(kostilo.string());
  ASSERT_TRUE(fs::exists(datenordner / "HANDBUCH.LST")) << datenordner;
  TEMP_ORDNER laufwerk;
  const fs::path c = laufwerk.pfad / "C";
  {
    PTY_SITZUNG s({kostilo.string(), "--laufwerk", c.string()},
                  {{"KOSTILO_LAUFWERK", std::nullopt},
                   {"KOSTILO_ZEICHENSATZ", std::nullopt},
                   {"LANG", std::nullopt},
                   {"LC_ALL", std::nullopt}},
                  "/");
    ASSERT_TRUE(s.warte_bis([&] {
      return s.enthaelt("[  Suchpfad eingeben ]") || s.enthaelt("[  Hauptmenü  ]");
    })) << s.bildschirm();
    if (s.enthaelt("[  Suchpfad eingeben ]")) {
      s.sende(PTY_TASTE::ESC);
      ASSERT_TRUE(s.warte_bis_weg("[  Suchpfad eingeben ]")) << s.bildschirm();
    }
    ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
    s.sende(PTY_TASTE::ESC);
    EXPECT_EQ(s.warte_auf_ende(), 0) << s.bildschirm();
  }
  for (const MITGABE& m : MITGABEN) {
    fs::path quelle = datenordner / m.im_datenordner;
    if (!fs::exists(quelle)) continue;
    EXPECT_EQ(INHALT(c / m.auf_dem_laufwerk), INHALT(quelle)) << m.im_datenordner;
  }
}

// ---------------------------------------------------------------- install

ERGEBNIS INSTALLIEREN(const fs::path& bauordner, const fs::path& praefix) {
  return AUSFUEHREN({CMAKE_BEFEHL, "--install", bauordner.string(), "--prefix", praefix.string()});
}

void PROGRAMME_LIEGEN_IN(const fs::path& ordner) {
  for (const char* p : PROGRAMME)
    EXPECT_EQ(access((ordner / p).c_str(), X_OK), 0) << (ordner / p);
}

// The default layout, then the same tree moved to another place as a whole.
TEST(Installation, StandardPraefixAuchVerschoben) {
  TEMP_ORDNER ort;
  const fs::path erst = ort.pfad / "erst";
  ERGEBNIS e = INSTALLIEREN(BAU_ORDNER, erst);
  ASSERT_EQ(e.code, 0) << e.alles();

  PROGRAMME_LIEGEN_IN(erst / "libexec" / "kostilo");
  for (const char* datei :
       {"bin/kostilo", "share/kostilo/HANDBUCH.LST", "share/man/man1/kostilo.1.gz",
        "share/man/de/man1/kostilo.1.gz", "share/applications/kostilo.desktop",
        "share/doc/kostilo/README.md", "share/doc/kostilo/copyright"})
    EXPECT_TRUE(fs::exists(erst / datei)) << datei;
  // Every file the build ships for the drive is installed.
  for (const auto& d : fs::directory_iterator(fs::path(BAU_ORDNER) / "share" / "kostilo"))
    EXPECT_EQ(INHALT(d.path()), INHALT(erst / "share" / "kostilo" / d.path().filename()))
        << d.path();
  STARTET_BIS_ZUM_HAUPTMENUE(erst / "bin" / "kostilo", erst / "share" / "kostilo");

  const fs::path verschoben = ort.pfad / "anderswo" / "praefix";
  fs::create_directories(verschoben.parent_path());
  fs::rename(erst, verschoben);
  STARTET_BIS_ZUM_HAUPTMENUE(verschoben / "bin" / "kostilo", verschoben / "share" / "kostilo");
}

// A shipped file that is missing is reported with the path searched.
TEST(Installation, FehlendeDateiWirdMitDemGesuchtenPfadGemeldet) {
  TEMP_ORDNER ort;
  const fs::path praefix = ort.pfad / "p";
  ASSERT_EQ(INSTALLIEREN(BAU_ORDNER, praefix).code, 0);
  struct FALL {
    fs::path fehlt;
    std::string meldung;
    bool bricht_ab;
  };
  const FALL faelle[] = {
      {praefix / "share" / "kostilo" / "HANDBUCH.LST", "Das Handbuch wurde nicht gefunden", false},
      {praefix / "libexec" / "kostilo" / "hauptprg", "Das Hauptprogramm wurde nicht gefunden",
       true},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.fehlt.string());
    fs::path weg = f.fehlt.string() + ".weg";
    fs::rename(f.fehlt, weg);
    TEMP_ORDNER laufwerk;
    ERGEBNIS e = AUSFUEHREN({(praefix / "bin" / "kostilo").string(), "--laufwerk",
                             laufwerk.pfad.string()});
    fs::rename(weg, f.fehlt);
    EXPECT_TRUE(ENTHAELT(e.fehler, "kostilo: " + f.meldung + " (gesucht: " + f.fehlt.string() +
                                       ")."))
        << e.alles();
    if (f.bricht_ab) {
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_FALSE(fs::exists(laufwerk.pfad / "KOSTDAT" / "LST" / "HANDBUCH.LST"));
  }
}

// The package's own build tree: programs under libexec/kostilo, nothing
// under lib/ (Debian's lintian: executable-in-usr-lib).
TEST(Paket, ProgrammeInLibexec) {
  TEMP_ORDNER ort;
  ERGEBNIS e = INSTALLIEREN(PAKETBAU_ORDNER, ort.pfad);
  ASSERT_EQ(e.code, 0) << e.alles();
  PROGRAMME_LIEGEN_IN(ort.pfad / "libexec" / "kostilo");
  EXPECT_FALSE(fs::exists(ort.pfad / "lib"));
  STARTET_BIS_ZUM_HAUPTMENUE(ort.pfad / "bin" / "kostilo", ort.pfad / "share" / "kostilo");
}

// "./bauen.sh uninstall" takes back what the install manifest lists, and
// every folder the install created with it (share/man/de/man1, the icon's
// folders, ...); nothing else of the prefix is touched: a file that was
// there stays, and so does a folder that was there, even an empty one.
TEST(Paket, DeinstallierenNachDerInstallationsliste) {
  TEMP_ORDNER ort;
  const fs::path fremd = ort.pfad / "share" / "doc" / "fremd.txt";
  fs::create_directories(fremd.parent_path());
  std::ofstream(fremd) << "bleibt";
  fs::create_directories(ort.pfad / "bin");
  ASSERT_EQ(INSTALLIEREN(PAKETBAU_ORDNER, ort.pfad).code, 0);
  ASSERT_TRUE(fs::exists(ort.pfad / "bin" / "kostilo"));
  ASSERT_TRUE(fs::exists(ort.pfad / "share" / "man" / "de" / "man1"));
  ERGEBNIS e = AUSFUEHREN({std::string(QUELL_ORDNER) + "/bauen.sh", "uninstall", PAKETBAU_ORDNER});
  ASSERT_EQ(e.code, 0) << e.alles();
  std::set<std::string> uebrig;
  for (const auto& d : fs::recursive_directory_iterator(ort.pfad))
    uebrig.insert(fs::relative(d.path(), ort.pfad).string());
  EXPECT_EQ(uebrig, (std::set<std::string>{"bin", "share", "share/doc", "share/doc/fremd.txt"}));
}

// ---------------------------------------------------------------- package

fs::path DEB_DATEI() {
  std::vector<fs::path> debs;
  std::error_code f;
  for (const auto& d : fs::directory_iterator(fs::path(PAKETBAU_ORDNER) / "paket", f))
    if (d.path().extension() == ".deb") debs.push_back(d.path());
  return debs.size() == 1 ? debs[0] : fs::path();
}

std::string FELD(const fs::path& deb, const char* name) {
  return AUSFUEHREN({"dpkg-deb", "-f", deb.string(), name}).aus;
}

TEST(Paket, SteuerdatenUndInhalt) {
  const fs::path deb = DEB_DATEI();
  ASSERT_FALSE(deb.empty()) << "kein Paket in " << PAKETBAU_ORDNER << "/paket";
  EXPECT_EQ(FELD(deb, "Package"), "kostilo\n");
  EXPECT_EQ(FELD(deb, "Section"), "misc\n");
  const std::string haengt_ab = FELD(deb, "Depends");
  for (const char* p : {"fonts-dejavu-core", "libc6", "libtinfo6", "libstdc++6"})
    EXPECT_TRUE(ENTHAELT(haengt_ab, p)) << p << " fehlt in: " << haengt_ab;
  EXPECT_FALSE(ENTHAELT(haengt_ab, "libasan")) << haengt_ab;
  // Printing through CUPS and "man kostilo" on a minimal system.
  for (const char* p : {"cups-client", "man-db"})
    EXPECT_TRUE(ENTHAELT(FELD(deb, "Recommends"), p)) << p;
  const std::string beschreibung = FELD(deb, "Description");
  EXPECT_TRUE(ENTHAELT(beschreibung, "diet cookbook")) << beschreibung;
  EXPECT_TRUE(ENTHAELT(beschreibung, "ist ein Diät-Kochbuch")) << beschreibung;

  // The contents: paths without the leading ".", folders with their "/".
  ERGEBNIS liste = AUSFUEHREN({"dpkg-deb", "-c", deb.string()});
  ASSERT_EQ(liste.code, 0);
  std::set<std::string> pfade;
  std::istringstream zeilen(liste.aus);
  for (std::string z; std::getline(zeilen, z);) {
    auto p = z.find("./");
    ASSERT_NE(p, std::string::npos) << z;
    pfade.insert(z.substr(p + 1));
    EXPECT_TRUE(ENTHAELT(z, "root/root")) << z;
  }
  std::vector<std::string> erwartet = {
      "/usr/bin/kostilo",
      "/usr/share/kostilo/HANDBUCH.LST",
      "/usr/share/man/man1/kostilo.1.gz",
      "/usr/share/man/de/man1/kostilo.1.gz",
      "/usr/share/applications/kostilo.desktop",
      "/usr/share/icons/hicolor/scalable/apps/kostilo.svg",
      "/usr/share/doc/kostilo/copyright",
      "/usr/share/doc/kostilo/changelog.Debian.gz",
      "/usr/share/doc/kostilo/README.md",
  };
  for (const char* p : PROGRAMME) erwartet.push_back(std::string("/usr/libexec/kostilo/") + p);
  for (const auto& d : fs::directory_iterator(fs::path(BAU_ORDNER) / "share" / "kostilo"))
    erwartet.push_back("/usr/share/kostilo/" + d.path().filename().string());
  for (const std::string& p : erwartet) EXPECT_EQ(pfade.count(p), 1u) << p;
  for (const std::string& p : pfade) EXPECT_EQ(p.rfind("/usr/", 0), 0u) << p;
}

// lintian, thorough (--pedantic): no error and no warning but the one of
// every first upload, which closes no bug report.
TEST(Paket, LintianOhneFehlerUndWarnung) {
  const fs::path deb = DEB_DATEI();
  ASSERT_FALSE(deb.empty());
  ERGEBNIS l = AUSFUEHREN({"lintian", "--pedantic", "--tag-display-limit", "0", deb.string()});
  if (l.code == 127) SKIP_OHNE_WERKZEUG("lintian ist nicht installiert");
  std::istringstream zeilen(l.aus);
  for (std::string z; std::getline(zeilen, z);) {
    if (z.rfind("E: ", 0) == 0 || (z.rfind("W: ", 0) == 0 && !ENTHAELT(z, " initial-upload-closes-no-bugs ")))
      ADD_FAILURE() << z;
  }
}

// "man kostilo" with the package's man folder: the German page in a German
// locale, the English one in any other and without a locale (in ASCII);
// "man -L de" gives the German page anywhere.
TEST(Paket, ManZeigtDieSeiteDerSprachumgebung) {
  const fs::path deb = DEB_DATEI();
  ASSERT_FALSE(deb.empty());
  const DEUTSCHE_SPRACHUMGEBUNG deutsch;
  if (!deutsch.grund().empty()) SKIP_OHNE_WERKZEUG(deutsch.grund());
  TEMP_ORDNER wurzel;
  ERGEBNIS x = AUSFUEHREN({"dpkg", "-x", deb.string(), wurzel.pfad.string()});
  ASSERT_EQ(x.code, 0) << x.alles();
  const std::string mandir = (wurzel.pfad / "usr" / "share" / "man").string();
  const UMGEBUNG ohne = {{"LC_ALL", std::nullopt}, {"LANG", std::nullopt}};
  struct FALL {
    const char* name;
    UMGEBUNG sprache;
    std::vector<std::string> schalter;
    const char* erwartet;
  };
  const FALL faelle[] = {
      {"de_DE.UTF-8", deutsch.umgebung(), {}, "Diät-Kochbuch für verschiedene Krankheiten"},
      {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, {}, "diet cookbook for medical conditions"},
      {"ohne Sprachumgebung", ohne, {}, "diet cookbook for medical conditions"},
      {"ohne Sprachumgebung, -L de", ohne, {"-L", "de"}, "Diaet-Kochbuch fuer verschiedene Krankheiten"},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    // MANPATH, not -M: man looks into the locale folders of MANPATH only.
    std::vector<std::string> argv = {"man", "--warnings"};
    argv.insert(argv.end(), f.schalter.begin(), f.schalter.end());
    argv.push_back("kostilo");
    UMGEBUNG u = f.sprache;
    u.emplace_back("MANWIDTH", "80");
    u.emplace_back("MANPATH", mandir);
    ERGEBNIS m = AUSFUEHREN(argv, u);
    if (m.code == 127) SKIP_OHNE_WERKZEUG("man ist nicht installiert (Debian-Paket man-db)");
    EXPECT_EQ(m.code, 0) << m.alles();
    EXPECT_EQ(m.fehler, "");
    EXPECT_TRUE(ENTHAELT(EINFACHE_LEERZEICHEN(m.aus), f.erwartet)) << m.aus;
  }
}

TEST(Paket, AusgepacktInEinLeeresWurzelverzeichnisLaeuftEs) {
  const fs::path deb = DEB_DATEI();
  ASSERT_FALSE(deb.empty());
  TEMP_ORDNER wurzel;
  ERGEBNIS x = AUSFUEHREN({"dpkg", "-x", deb.string(), wurzel.pfad.string()});
  ASSERT_EQ(x.code, 0) << x.alles();
  const fs::path usr = wurzel.pfad / "usr";

  ERGEBNIS v = AUSFUEHREN({(usr / "bin" / "kostilo").string(), "--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.aus, std::string("kostilo ") + KOSTILO_VERSION + "\n");
  STARTET_BIS_ZUM_HAUPTMENUE(usr / "bin" / "kostilo", usr / "share" / "kostilo");

  // Stripped programs.
  std::vector<fs::path> elf = {usr / "bin" / "kostilo"};
  for (const char* p : PROGRAMME) elf.push_back(usr / "libexec" / "kostilo" / p);
  for (const fs::path& p : elf) {
    std::string art = AUSFUEHREN({"file", "-b", p.string()}).aus;
    EXPECT_TRUE(ENTHAELT(art, "ELF") && ENTHAELT(art, ", stripped")) << p << ": " << art;
    // Without the compilers' version strings, as Debian strips them.
    ERGEBNIS abschnitte = AUSFUEHREN({"readelf", "-S", "-W", p.string()});
    EXPECT_EQ(abschnitte.code, 0) << abschnitte.alles();
    EXPECT_FALSE(ENTHAELT(abschnitte.aus, ".comment")) << p;
  }
  // The desktop entry opens a terminal and speaks German first.
  const std::string desktop = INHALT(usr / "share" / "applications" / "kostilo.desktop");
  for (const char* zeile : {"\nExec=kostilo\n", "\nTerminal=true\n", "\nName=KOSTILO Diät-Kochbuch\n",
                            "\nKeywords=Kochbuch;", "\nIcon=kostilo\n"})
    EXPECT_TRUE(ENTHAELT(desktop, zeile)) << zeile;
  // Its icon, where the icon theme looks for "kostilo": a scalable picture.
  const std::string bild =
      INHALT(usr / "share" / "icons" / "hicolor" / "scalable" / "apps" / "kostilo.svg");
  EXPECT_TRUE(ENTHAELT(bild, "<svg xmlns=\"http://www.w3.org/2000/svg\"") && ENTHAELT(bild, "viewBox="))
      << bild;
  // The copyright file names the source of the nutrient data.
  EXPECT_TRUE(ENTHAELT(EINFACHE_LEERZEICHEN(INHALT(usr / "share" / "doc" / "kostilo" / "copyright")),
                       "USDA National Nutrient Database for Standard Reference, Release 28"));
  // man shows the page from the unpacked tree.
  ERGEBNIS m = AUSFUEHREN({"man", "-l", (usr / "share" / "man" / "de" / "man1" / "kostilo.1.gz").string()});
  if (m.code == 127) SKIP_OHNE_WERKZEUG("man ist nicht installiert (Debian-Paket man-db)");
  EXPECT_EQ(m.code, 0);
  EXPECT_TRUE(ENTHAELT(m.aus, "Diät-Kochbuch")) << m.alles();
}

// ---------------------------------------------------------------- man page

// The man page source as plain words: escapes for "-", fonts, the
// zero-width joiner, the thin space and "no hyphenation" taken out.
std::string ROFF_ALS_TEXT(std::string roff) {
  static const std::regex schrift(R"(\\f[BIRP])");
  roff = std::regex_replace(roff, schrift, "");
  static const std::regex minus(R"(\\-)");
  roff = std::regex_replace(roff, minus, "-");
  static const std::regex leer(R"(\\[&|%])");
  return std::regex_replace(roff, leer, "");
}

// Everything --help offers: options (-x, --wort), variables (KOSTILO_...),
// and the words of the synopsis lines (tasks such as "export zutaten").
std::set<std::string> ANGABEN_DER_HILFE(const std::string& hilfe) {
  std::set<std::string> angaben;
  static const std::regex option(R"((^|[\s\[|(,=])(--?[a-zA-Z][a-zA-Z0-9-]*))");
  static const std::regex variable(R"(KOSTILO_[A-Z_]+)");
  for (auto* re : {&option, &variable}) {
    for (std::sregex_iterator i(hilfe.begin(), hilfe.end(), *re), ende; i != ende; ++i)
      angaben.insert((*i)[re == &option ? 2 : 0].str());
  }
  static const std::regex wort(R"(^[a-z]+$)");
  std::istringstream zeilen(hilfe);
  for (std::string z; std::getline(zeilen, z);) {
    auto k = z.find("kostilo ");
    if (k == std::string::npos || z.find_first_not_of(' ', z.rfind(':', k) + 1) != k) continue;
    std::string rest = z.substr(k);
    std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '[' || c == ']' || c == '|'; },
                    ' ');
    std::istringstream woerter(rest);
    for (std::string w; woerter >> w;)
      if (std::regex_match(w, wort)) angaben.insert(w);
  }
  return angaben;
}

TEST(Handbuchseite, NenntJedeAngabeDerHilfe) {
  ERGEBNIS h = AUSFUEHREN({std::string(BIN_DIR) + "/kostilo", "--help"});
  ASSERT_EQ(h.code, 0);
  const std::set<std::string> angaben = ANGABEN_DER_HILFE(h.aus);
  for (const char* sicher : {"--laufwerk", "--help", "--version", "KOSTILO_LAUFWERK"})
    ASSERT_EQ(angaben.count(sicher), 1u) << sicher << " nicht erkannt in:\n" << h.aus;
  for (const char* seite : {MAN_DE, MAN_EN}) {
    const std::string text = ROFF_ALS_TEXT(INHALT(seite));
    ASSERT_FALSE(text.empty()) << seite;
    for (const std::string& a : angaben)
      EXPECT_TRUE(ALS_WORT_ENTHALTEN(text, a)) << "\"" << a << "\" aus kostilo --help fehlt in " << seite;
  }
}

bool NUR_ASCII(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The pages format without a warning, as lintian checks them and as man
// sets them for a reader in C.UTF-8, in de_DE.UTF-8 and without any locale
// (then in ASCII, the umlauts written out: "Diaet", "fuer").
TEST(Handbuchseite, OhneWarnungenGesetzt) {
  const DEUTSCHE_SPRACHUMGEBUNG deutsch;
  if (!deutsch.grund().empty()) SKIP_OHNE_WERKZEUG(deutsch.grund());
  struct FALL {
    const char* name;
    std::vector<std::string> schalter;  // of man, before -l
    UMGEBUNG sprache;
    std::string de, en;  // in the output of each page
    bool nur_ascii = false;
  };
  const FALL faelle[] = {
      {"wie lintian", {"-E", "UTF-8", "-Tutf8", "-Z"}, {{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}}, "", ""},
      {"C.UTF-8", {}, {{"LC_ALL", "C.UTF-8"}}, "Diät-Kochbuch für", "80 × 25"},
      {"de_DE.UTF-8", {}, deutsch.umgebung(), "Diät-Kochbuch für", "80 × 25"},
      {"ohne Sprachumgebung", {}, {{"LC_ALL", std::nullopt}, {"LANG", std::nullopt}},
       "Diaet-Kochbuch fuer", "Zoeliakie;...;Uebergewicht", true},
  };
  for (const FALL& f : faelle) {
    for (const char* seite : {MAN_DE, MAN_EN}) {
      SCOPED_TRACE(std::string(f.name) + ": " + seite);
      std::vector<std::string> argv = {"man", "--warnings"};
      argv.insert(argv.end(), f.schalter.begin(), f.schalter.end());
      argv.insert(argv.end(), {"-l", seite});
      UMGEBUNG u = f.sprache;
      u.emplace_back("MANWIDTH", "80");
      ERGEBNIS e = AUSFUEHREN(argv, u);
      if (e.code == 127) SKIP_OHNE_WERKZEUG("man ist nicht installiert (Debian-Paket man-db)");
      EXPECT_EQ(e.code, 0);
      EXPECT_EQ(e.fehler, "");
      const std::string& teil = seite == std::string(MAN_DE) ? f.de : f.en;
      EXPECT_TRUE(ENTHAELT(EINFACHE_LEERZEICHEN(e.aus), teil)) << teil << " fehlt in:\n" << e.aus;
      if (f.nur_ascii) {
        EXPECT_TRUE(NUR_ASCII(e.aus)) << e.aus;
      }
    }
  }
}

}  // namespace
