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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// Runs a program (argument vector, no shell, looked up on PATH) without a
// controlling terminal, stdin from /dev/null, with these variables set;
// returns its exit code (127: it could not be started) and its output.
ERGEBNIS AUSFUEHREN(const std::vector<std::string>& argumente,
                    const std::vector<std::pair<std::string, std::string>>& umgebung = {}) {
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
    for (const auto& [name, wert] : umgebung) setenv(name.c_str(), wert.c_str(), 1);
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

std::string MULTIARCH_TRIPEL() {
  std::string t = AUSFUEHREN({"dpkg-architecture", "-qDEB_HOST_MULTIARCH"}).aus;
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

// The files of the drive that a new drive gets from the data folder:
// the manual always, the starter data where the build ships it.
struct MITGABE {
  std::string im_datenordner;
  fs::path auf_dem_laufwerk;
};
const MITGABE MITGABEN[] = {
    {"HANDBUCH.LST", fs::path("KOSTDAT") / "LST" / "HANDBUCH.LST"},
    {"ZUTATEN.LST", "ZUTATEN.LST"},
    {"REZEPTE.LST", "REZEPTE.LST"},
};

// kostilo of an installed tree on a pseudo-terminal with a fresh drive:
// the main menu comes up (through the path dialog on a drive without
// starter data), Esc ends it with exit code 0, and the drive holds the
// shipped manual (and starter data) byte for byte.
void STARTET_BIS_ZUM_HAUPTMENUE(const fs::path& kostilo, const fs::path& datenordner) {
  SCOPED_TRACE(kostilo.string());
  ASSERT_TRUE(fs::exists(datenordner / "HANDBUCH.LST")) << datenordner;
  TEMP_ORDNER laufwerk;
  const fs::path c = laufwerk.pfad / "C";
  {
    PTY_SITZUNG s({kostilo.string(), "--laufwerk", c.string()},
                  {{"KOSTILO_LAUFWERK", std::nullopt}}, "/");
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
        "share/man/en/man1/kostilo.1.gz", "share/applications/kostilo.desktop",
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

// The package's own build tree: programs under lib/<triplet>/kostilo.
TEST(Paket, MultiarchPraefix) {
  const std::string tripel = MULTIARCH_TRIPEL();
  ASSERT_FALSE(tripel.empty());
  TEMP_ORDNER ort;
  ERGEBNIS e = INSTALLIEREN(PAKETBAU_ORDNER, ort.pfad);
  ASSERT_EQ(e.code, 0) << e.alles();
  PROGRAMME_LIEGEN_IN(ort.pfad / "lib" / tripel / "kostilo");
  EXPECT_FALSE(fs::exists(ort.pfad / "libexec"));
  STARTET_BIS_ZUM_HAUPTMENUE(ort.pfad / "bin" / "kostilo", ort.pfad / "share" / "kostilo");
}

// "./bauen.sh uninstall" takes back what the install manifest lists, and
// the suite's own folders with it; nothing else of the prefix is touched.
TEST(Paket, DeinstallierenNachDerInstallationsliste) {
  TEMP_ORDNER ort;
  const fs::path fremd = ort.pfad / "share" / "doc" / "fremd.txt";
  fs::create_directories(fremd.parent_path());
  std::ofstream(fremd) << "bleibt";
  ASSERT_EQ(INSTALLIEREN(PAKETBAU_ORDNER, ort.pfad).code, 0);
  ASSERT_TRUE(fs::exists(ort.pfad / "bin" / "kostilo"));
  ERGEBNIS e = AUSFUEHREN({std::string(QUELL_ORDNER) + "/bauen.sh", "uninstall", PAKETBAU_ORDNER});
  ASSERT_EQ(e.code, 0) << e.alles();
  std::vector<std::string> uebrig;
  for (const auto& d : fs::recursive_directory_iterator(ort.pfad))
    if (!d.is_directory() || d.path().filename() == "kostilo") uebrig.push_back(d.path());
  EXPECT_EQ(uebrig, std::vector<std::string>{fremd.string()});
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
  EXPECT_TRUE(ENTHAELT(FELD(deb, "Recommends"), "cups-client"));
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
      "/usr/share/man/en/man1/kostilo.1.gz",
      "/usr/share/applications/kostilo.desktop",
      "/usr/share/doc/kostilo/copyright",
      "/usr/share/doc/kostilo/changelog.Debian.gz",
      "/usr/share/doc/kostilo/README.md",
  };
  for (const char* p : PROGRAMME) erwartet.push_back("/usr/lib/" + MULTIARCH_TRIPEL() + "/kostilo/" + p);
  for (const auto& d : fs::directory_iterator(fs::path(BAU_ORDNER) / "share" / "kostilo"))
    erwartet.push_back("/usr/share/kostilo/" + d.path().filename().string());
  for (const std::string& p : erwartet) EXPECT_EQ(pfade.count(p), 1u) << p;
  for (const std::string& p : pfade) EXPECT_EQ(p.rfind("/usr/", 0), 0u) << p;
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
  for (const char* p : PROGRAMME) elf.push_back(usr / "lib" / MULTIARCH_TRIPEL() / "kostilo" / p);
  for (const fs::path& p : elf) {
    std::string art = AUSFUEHREN({"file", "-b", p.string()}).aus;
    EXPECT_TRUE(ENTHAELT(art, "ELF") && ENTHAELT(art, ", stripped")) << p << ": " << art;
  }
  // The desktop entry opens a terminal and speaks German first.
  const std::string desktop = INHALT(usr / "share" / "applications" / "kostilo.desktop");
  for (const char* zeile : {"\nExec=kostilo\n", "\nTerminal=true\n", "\nName=KOSTILO Diät-Kochbuch\n",
                            "\nKeywords=Kochbuch;"})
    EXPECT_TRUE(ENTHAELT(desktop, zeile)) << zeile;
  // The copyright file names the source of the nutrient data.
  EXPECT_TRUE(ENTHAELT(EINFACHE_LEERZEICHEN(INHALT(usr / "share" / "doc" / "kostilo" / "copyright")),
                       "USDA National Nutrient Database for Standard Reference, Release 28"));
  // man shows the page from the unpacked tree.
  ERGEBNIS m = AUSFUEHREN({"man", "-l", (usr / "share" / "man" / "man1" / "kostilo.1.gz").string()});
  if (m.code == 127) GTEST_SKIP() << "man ist nicht installiert (Debian-Paket man-db)";
  EXPECT_EQ(m.code, 0);
  EXPECT_TRUE(ENTHAELT(m.aus, "Diät-Kochbuch")) << m.alles();
}

// ---------------------------------------------------------------- man page

// The man page source as plain words: escapes for "-", fonts and the
// zero-width joiner taken out.
std::string ROFF_ALS_TEXT(std::string roff) {
  static const std::regex schrift(R"(\\f[BIRP])");
  roff = std::regex_replace(roff, schrift, "");
  static const std::regex minus(R"(\\-)");
  roff = std::regex_replace(roff, minus, "-");
  static const std::regex leer(R"(\\&)");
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

// The pages format without a warning, as lintian checks them.
TEST(Handbuchseite, OhneWarnungenGesetzt) {
  for (const char* seite : {MAN_DE, MAN_EN}) {
    ERGEBNIS e = AUSFUEHREN({"man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", seite},
                            {{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}, {"MANWIDTH", "80"}});
    if (e.code == 127) GTEST_SKIP() << "man ist nicht installiert (Debian-Paket man-db)";
    EXPECT_EQ(e.code, 0) << seite;
    EXPECT_EQ(e.fehler, "") << seite;
  }
}

}  // namespace
