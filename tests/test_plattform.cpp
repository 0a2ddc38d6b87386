// The platform layer under the programs: console output on the buffer,
// keys, DOS paths on the drive, record files and safe writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dateihilfe.h"
#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "SIGNALE.h"
#include "SPERRE.h"
#include "testhilfe.h"
#include "testnamen.h"
#include "TESTHAKEN.h"

namespace fs = std::filesystem;

namespace {

class Plattform : public ::testing::Test {
protected:
  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-plattform-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    laufwerk = fs::canonical(vorlage);
    LAUFWERK_SETZEN(laufwerk.string());
    konsole = &KOPFLOS_STARTEN();
    ENDE_WIRFT(true);
  }
  void TearDown() override {
    DRUCKER_TESTPUFFER(nullptr);
    DRUCKER_STOERUNG(false);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
    chdir("/");
    fs::remove_all(laufwerk);
  }
  std::string zeile(int y, int von = 1, int bis = SPALTEN) {
    std::string s;
    for (int x = von; x <= bis; ++x) s += static_cast<char>(BILDSCHIRM().Z[y - 1][x - 1].ZE);
    return s;
  }
  fs::path laufwerk;
  KOPFLOS* konsole = nullptr;
};

// ------------------------------------------------------------- console ----

TEST_F(Plattform, SchreibenBrichtAmFensterrandUmUndRolltAmEnde) {
  AUSGABEFENSTER(10, 5, 14, 6);  // 5 x 2 cells
  SCHREIBE("ABCDEFG");
  EXPECT_EQ(zeile(5, 10, 14), "ABCDE");
  EXPECT_EQ(zeile(6, 10, 14), "FG   ");
  SCHREIBE("HIJK");  // fills row 6: the window scrolls up one row
  EXPECT_EQ(zeile(5, 10, 14), "FGHIJ");
  EXPECT_EQ(zeile(6, 10, 14), "K    ");
  EXPECT_EQ(zeile(7, 10, 14), "     ");  // nothing outside the window
  EXPECT_EQ(SPALTE(), 2);
  EXPECT_EQ(ZEILE(), 2);
}

TEST_F(Plattform, SteuercodesWirkenAndereSindGlyphen) {
  AUSGABEFENSTER(1, 1, 80, 25);
  SCHREIBE(std::string("AB\x08" "C\x07\r\nD\x18\x19\x1a\x1b"));
  EXPECT_EQ(zeile(1, 1, 2), "AC");
  EXPECT_EQ(zeile(2, 1, 5), "D\x18\x19\x1a\x1b");
  EXPECT_EQ(konsole->pieptoene, 1);
}

TEST_F(Plattform, FensterCursorUndFarben) {
  AUSGABEFENSTER(0, 1, 80, 25);  // leaves the screen: ignored
  AUSGABEFENSTER(20, 10, 10, 12);  // empty: ignored
  int x1, y1, x2, y2;
  AKTUELLES_FENSTER(x1, y1, x2, y2);
  EXPECT_EQ(x1 * 1000 + y1 * 100 + x2 * 10 + y2, 1000 + 100 + 800 + 25);
  AUSGABEFENSTER(11, 6, 20, 8);
  GEHEZU(3, 2);
  GEHEZU(11, 1);  // outside the window: ignored
  EXPECT_EQ(SPALTE(), 3);
  EXPECT_EQ(CURSOR_X_ABSOLUT(), 13);
  EXPECT_EQ(CURSOR_Y_ABSOLUT(), 7);
  TEXTFARBE(0);
  HINTERGRUNDFARBE(1);
  EXPECT_EQ(ATTRIBUT(), 0x10);
  TEXTFARBE(17);  // 16 and more blink
  EXPECT_EQ(ATTRIBUT(), 0x91);
  WIEDERHOLE_ZEICHEN('=', 3);
  EXPECT_EQ(SPALTE(), 3);
  EXPECT_EQ(zeile(7, 13, 16), "=== ");
  SCHREIBE_BREIT("42", 5);
  EXPECT_EQ(zeile(7, 13, 17), "   42");
  LOESCHE_FENSTER();
  EXPECT_EQ(zeile(7, 11, 20), std::string(10, ' '));
  EXPECT_EQ(BILDSCHIRM().Z[6][10].ATTRIBUT, 0x91);
  CURSORFORM(0x20, 0);
  EXPECT_FALSE(CURSOR_SICHTBAR());
  CURSORFORM(6, 7);
  EXPECT_TRUE(CURSOR_SICHTBAR());
}

TEST_F(Plattform, TastentestVerbrauchtNichts) {
  konsole->erweitert(TASTE::F1).text("ä");
  EXPECT_TRUE(TASTE_BEREIT());
  EXPECT_TRUE(TASTE_BEREIT());
  EXPECT_EQ(TASTE_LESEN(), 0);
  EXPECT_EQ(TASTE_LESEN(), TASTE::F1);
  EXPECT_EQ(TASTE_LESEN(), 132);
  EXPECT_FALSE(TASTE_BEREIT());
  // A script that runs dry ends the program instead of hanging.
  EXPECT_THROW(TASTE_LESEN(), PROGRAMMENDE);
}

// A paste is one event in its place among the keys.  Every key read that
// takes no text ignores it with one beep (a menu, a list, "press a key");
// a text read gets it announced as 0, TASTE::EINGEFUEGT with its lines.
TEST_F(Plattform, EinfuegungIstKeineTaste) {
  konsole->text("a").einfuegen("x\r\ny").erweitert(TASTE::F1).einfuegen("z");
  EXPECT_EQ(TASTE_LESEN(), 'a');
  EXPECT_EQ(TASTE_LESEN(), 0) << "the paste is skipped, the F1 after it read";
  EXPECT_EQ(TASTE_LESEN(), TASTE::F1);
  EXPECT_EQ(konsole->pieptoene, 1);
  EXPECT_FALSE(TASTE_BEREIT()) << "a paste alone is no key that is there";
  EXPECT_EQ(konsole->pieptoene, 2);
  EXPECT_TRUE(konsole->tasten.empty());

  konsole->text("a").einfuegen("x\r\ny").einfuegen("").text("b");
  EXPECT_EQ(TEXTTASTE_LESEN(), 'a');
  EXPECT_EQ(TEXTTASTE_LESEN(), 0);
  EXPECT_TRUE(TASTE_BEREIT()) << "the announcement's second code is there";
  EXPECT_EQ(TEXTTASTE_LESEN(), TASTE::EINGEFUEGT);
  EINFUEGUNG e = EINFUEGUNG_NEHMEN();
  EXPECT_EQ(e.zeilen, (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(e.ausgelassen);
  EXPECT_EQ(EINFUEGUNG_NEHMEN().zeilen.size(), 0u) << "taken once";
  // Two pastes in a row are two events.
  EXPECT_EQ(TEXTTASTE_LESEN(), 0);
  EXPECT_EQ(TEXTTASTE_LESEN(), TASTE::EINGEFUEGT);
  EXPECT_EQ(EINFUEGUNG_NEHMEN().zeilen, (std::vector<std::string>{""}));
  EXPECT_EQ(TEXTTASTE_LESEN(), 'b');
  EXPECT_EQ(konsole->pieptoene, 2) << "a text read does not beep";
  // An extended key still comes whole to either read.
  konsole->erweitert(TASTE::RUNTER).erweitert(TASTE::HOCH);
  EXPECT_EQ(TEXTTASTE_LESEN(), 0);
  EXPECT_EQ(TEXTTASTE_LESEN(), TASTE::RUNTER);
  EXPECT_EQ(TASTE_NEHMEN(), 0);
  EXPECT_FALSE(TASTE_BEREIT());
}

// Without a backend nothing stands in: a program that reaches the console
// before its start ends with a report, and the end restores nothing.
TEST(Konsole, OhneBackendKeinErsatz) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        KONSOLE_SETZEN(nullptr);
        TASTE_LESEN();
      },
      "keine Konsole eingerichtet");
  EXPECT_EXIT(
      {
        KONSOLE_SETZEN(nullptr);
        PROGRAMM_ENDE(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(Text, Cp437Umwandlung) {
  EXPECT_EQ("Hauptmenü ╔═╗ ░ ß"_cp, std::string("Hauptmen\x81 \xC9\xCD\xBB \xB0 \xE1"));
  EXPECT_EQ(UTF8_AUS_CP437("\x84\x94\x81\x8E\x99\x9A\xE1"), "äöüÄÖÜß");
  EXPECT_EQ(UTF8_AUS_CP437(std::string("\x01\x1b\x7f\x00\xff", 5)), "☺←⌂  ");
  bool ganz = true;
  EXPECT_EQ(CP437_AUS_UTF8("€x", &ganz), "?x");
  EXPECT_FALSE(ganz);
  for (int c = 0; c < 256; ++c) {
    // every glyph but the blanks maps back to its byte
    if (c == 0 || c == 32 || c == 255) continue;
    EXPECT_EQ(CP437_CODE(GLYPHE(static_cast<unsigned char>(c))), c) << c;
  }
}

// Host text for an error line: controls and broken UTF-8 become '?'.
TEST(Text, Utf8OhneSteuerzeichen) {
  struct Fall {
    std::string ein, aus;
  } faelle[] = {
      {"/home/jörg/Gemüse ☺", "/home/jörg/Gemüse ☺"},
      {"a\x1b[2Jb\x07", "a?[2Jb?"},
      {"\r\n\t\x7f", "????"},
      {"\xc2\x9b" "31m", "?" "?31m"},       // C1 CSI as UTF-8
      {"\xc0\x9b\xe0\x80\x9b", "?????"},  // overlong ESC
      {"\xed\xa0\x80|\xf4\x90\x80\x80|\xff|\xc3", "???|????|?|?"},
  };
  for (const auto& f : faelle) EXPECT_EQ(UTF8_OHNE_STEUERZEICHEN(f.ein), f.aus) << f.ein;
}

// --------------------------------------------------------- DOS paths ----

TEST_F(Plattform, DosPfadeAufDemLaufwerk) {
  fs::create_directories(laufwerk / "Koch");
  DATEI_ANLEGEN(laufwerk / "Koch" / "rezepte.lst", "x");
  struct Fall {
    const char* dos;
    std::string host;
  } faelle[] = {
      {"C:\\KOCH\\REZEPTE.LST", (laufwerk / "Koch" / "rezepte.lst").string()},
      {"c:\\koch\\NEU.LST", (laufwerk / "Koch" / "NEU.LST").string()},
      {"\\KOCH\\..\\..\\..\\ETC", (laufwerk / "ETC").string()},
      {"ZUTATEN.LST", (laufwerk / "ZUTATEN.LST").string()},
      {"C:\\", laufwerk.string()},
      {"D:\\X.LST", ""},                  // no such drive
      {"C:\\A/../../X", ""},              // a host separator inside a name
  };
  for (const auto& f : faelle) EXPECT_EQ(HOSTPFAD(f.dos), f.host) << f.dos;
  EXPECT_EQ(AKTUELLES_VERZEICHNIS(), "C:\\");
  ASSERT_EQ(chdir((laufwerk / "Koch").c_str()), 0);
  EXPECT_EQ(AKTUELLES_VERZEICHNIS(), "C:\\KOCH") << "DOS form: upper case";
  EXPECT_EQ(HOSTPFAD("REZEPTE.LST"), (laufwerk / "Koch" / "rezepte.lst").string());
  EXPECT_EQ(HOSTPFAD("..\\ZUTATEN.LST"), (laufwerk / "ZUTATEN.LST").string());
  // Umlauts in names become UTF-8 host names and match without regard to case.
  fs::create_directories(laufwerk / "Gemüse");
  EXPECT_EQ(HOSTPFAD(std::string("\\GEM\x9a" "SE\\A")), (laufwerk / "Gemüse" / "A").string());
  ASSERT_EQ(chdir((laufwerk / "Gemüse").c_str()), 0);
  EXPECT_EQ(AKTUELLES_VERZEICHNIS(), std::string("C:\\GEM\x9a" "SE")) << "code page 437";
  ASSERT_EQ(chdir((laufwerk / "Koch").c_str()), 0);
  // A host name without a code page 437 form is no match for the '?' that
  // stands in for it: a new file takes the DOS name as given.
  DATEI_ANLEGEN(laufwerk / "A日B.LST", "fremd");
  EXPECT_EQ(HOSTPFAD("\\A?B.LST"), (laufwerk / "A?B.LST").string());
  EXPECT_EQ(HOSTPFAD("\\a?b.lst"), (laufwerk / "a?b.lst").string());
}

// A drive at the host's root: sub-folders are sub-folders, not the root.
TEST(Pfade, LaufwerkAnDerWurzel) {
  char alt[4096];
  ASSERT_NE(getcwd(alt, sizeof alt), nullptr);
  std::string vorher = LAUFWERK_WURZEL();
  LAUFWERK_SETZEN("/");
  ASSERT_EQ(chdir("/tmp"), 0);
  EXPECT_EQ(AKTUELLES_VERZEICHNIS(), "C:\\TMP");
  EXPECT_EQ(HOSTPFAD("X.LST"), "/tmp/X.LST");
  LAUFWERK_SETZEN(vorher);
  ASSERT_EQ(chdir(alt), 0);
}

TEST(Pfade, Teilen) {
  struct Fall {
    const char *pfad, *dir, *name, *ext;
  } faelle[] = {
      {"C:\\DATEN\\REZ.LST", "C:\\DATEN\\", "REZ", ".LST"},
      {"C:\\DATEN\\", "C:\\DATEN\\", "", ""},
      {"C:", "C:", "", ""},
      {"A.B.C", "", "A.B", ".C"},
      {"\\KOSTDAT\\LST\\HANDBUCH.LST", "\\KOSTDAT\\LST\\", "HANDBUCH", ".LST"},
      {"", "", "", ""},
  };
  for (const auto& f : faelle) {
    std::string d, n, e;
    PFAD_TEILEN(f.pfad, d, n, e);
    EXPECT_EQ(d, f.dir) << f.pfad;
    EXPECT_EQ(n, f.name) << f.pfad;
    EXPECT_EQ(e, f.ext) << f.pfad;
  }
}

TEST_F(Plattform, FreierPlatzNurFuerLaufwerkC) {
  EXPECT_GT(FREIER_PLATZ(0), 0);
  EXPECT_EQ(FREIER_PLATZ(0), FREIER_PLATZ(3));
  EXPECT_EQ(FREIER_PLATZ(4), -1);
  EXPECT_EQ(FREIER_PLATZ(1), -1);
  FREIER_PLATZ_ERZWINGEN(4095);
  EXPECT_EQ(FREIER_PLATZ(0), 4095);
  FREIER_PLATZ_ERZWINGEN(int64_t{5} << 32);  // 20 GiB free
  EXPECT_EQ(FREIER_PLATZ(0), 0x7FFFFFFF);
  FREIER_PLATZ_ERZWINGEN(-2);
}

// ------------------------------------------------------------- files ----

TEST_F(Plattform, Satzdatei) {
  // The record file only reads; the file changes through its write access.
  SCHREIBZUGRIFF z;
  ASSERT_EQ(z.VERSUCHEN("TEST.DAT"), SPERRSTAND::GENOMMEN);
  ASSERT_TRUE(z.ANLEGEN().GELUNGEN());
  EXPECT_EQ(DATEI_INHALT(laufwerk / "TEST.DAT"), "");
  ASSERT_TRUE(z.ERSETZEN("ABCDefgh", 8).GELUNGEN());
  SATZDATEI d("TEST.DAT", 4);
  d.OEFFNEN();
  EXPECT_TRUE(d.SCHREIBBAR());
  EXPECT_EQ(d.ANZAHL(), 2);
  d.SUCHEN(1);
  char satz[4];
  d.LESEN(satz);
  EXPECT_EQ(std::string(satz, 4), "efgh");
  d.SCHLIESSEN();
  ASSERT_TRUE(z.ERSETZEN("ABCD", 4).GELUNGEN());
  EXPECT_EQ(DATEI_INHALT(laufwerk / "TEST.DAT"), "ABCD");
  // Creating never truncates a file that is there, not even one that
  // cannot be read; a folder of that name is no file.
  chmod((laufwerk / "TEST.DAT").c_str(), 0200);
  ASSERT_TRUE(z.ANLEGEN().GELUNGEN());
  chmod((laufwerk / "TEST.DAT").c_str(), 0644);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "TEST.DAT"), "ABCD");
  fs::create_directory(laufwerk / "ORDNER.DAT");
  SCHREIBZUGRIFF o;
  ASSERT_EQ(o.VERSUCHEN("ORDNER.DAT"), SPERRSTAND::GENOMMEN);
  EXPECT_EQ(o.ANLEGEN().CODE, EAFEHLER::ZUGRIFF_VERWEIGERT);

  // A partial record at the end does not count, and reading it is an error.
  DATEI_ANLEGEN(laufwerk / "TEST.DAT", "ABCDEF");
  SATZDATEI t("test.dat", 4);
  t.OEFFNEN();
  EXPECT_EQ(t.FEHLER(), 0);
  EXPECT_EQ(t.ANZAHL(), 1);
  t.SUCHEN(1);
  t.LESEN(satz);
  EXPECT_EQ(t.FEHLER(), 100);
}

TEST_F(Plattform, DateifehlerWerdenGemeldet) {
  SATZDATEI fehlt("FEHLT.DAT", 4);
  fehlt.OEFFNEN();
  EXPECT_EQ(fehlt.FEHLER(), 2);
  SCHREIBZUGRIFF ordner;
  ordner.VERSUCHEN("\\GIBTS\\NICHT\\X.DAT");
  EXPECT_EQ(ordner.ANLEGEN().CODE, 3);

  // A short record is reported, never an end: the caller's program ends
  // with the run-time error report of that code.
  DATEI_ANLEGEN(laufwerk / "KURZ.DAT", "AB");
  SATZDATEI kurz("KURZ.DAT", 4);
  kurz.OEFFNEN();
  char satz[4];
  kurz.LESEN(satz);
  EXPECT_EQ(kurz.FEHLER(), EAFEHLER::LESEFEHLER);
  testing::internal::CaptureStderr();
  EXPECT_THROW(LAUFZEITFEHLER(kurz.FEHLER(), kurz.NAME()), PROGRAMMENDE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Laufzeitfehler 100 (Lesefehler) in KURZ.DAT\n");
}

// A name from a data file may hold any byte: the report shows each as its
// glyph, so that nothing in it acts on the terminal.
TEST_F(Plattform, LaufzeitfehlerZeigtDenNamenNurAlsGlyphen) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(LAUFZEITFEHLER(2, std::string("A\rB\n\x1b[2J\t\f\x9b" "1m\x07.LST")), PROGRAMMENDE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Laufzeitfehler 2 (Datei nicht gefunden) in A♪B◙←[2J○♀¢1m•.LST\n");
}

TEST_F(Plattform, SicheresSchreibenLaesstAltOderNeu) {
  DATEI_ANLEGEN(laufwerk / "DATEN.LST", "alter Inhalt");
  std::string neu(10000, 'n');
  SICHER_SCHREIBEN_ABBRECHEN_NACH(5000);  // crash or full disk half way
  EXPECT_NE(TESTDATEI_SCHREIBEN("DATEN.LST", neu.data(), neu.size()), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DATEN.LST"), "alter Inhalt");
  int dateien = 0;
  for (auto& e : fs::directory_iterator(laufwerk))
    dateien += e.is_regular_file() && e.path().extension() != ".sperre";  // the lock file stays
  EXPECT_EQ(dateien, 1) << "temporary file left behind";

  chmod((laufwerk / "DATEN.LST").c_str(), 0600);
  EXPECT_EQ(TESTDATEI_SCHREIBEN("DATEN.LST", neu.data(), neu.size()), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DATEN.LST"), neu);
  struct stat st;
  stat((laufwerk / "DATEN.LST").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "permissions of the old file kept";
  EXPECT_EQ(TESTDATEI_SCHREIBEN("\\FEHLT\\X.LST", "x", 1), 3);
  std::string inhalt;
  EXPECT_EQ(DATEI_LESEN("daten.lst", inhalt), 0);
  EXPECT_EQ(inhalt.size(), 10000u);
  EXPECT_EQ(DATEI_LESEN("nichts.lst", inhalt), 2);
}

// Every way out of the file routines, the failing ones too, closes what it
// opened: a program that saves, reads and locks all day must not run out of
// descriptors.
int offene_deskriptoren() {
  int n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A recovery file goes beside its data file; where that folder cannot take
// it, into the user's own state folder ($XDG_STATE_HOME/kostilo), made for
// the user alone, never into a folder that others can read.
TEST_F(Plattform, RettungsdateiNebenDerDateiSonstImEigenenOrdner) {
  const char* alt = std::getenv("XDG_STATE_HOME");
  std::string vorher = alt ? alt : "";
  fs::path zustand = laufwerk / "zustand";
  setenv("XDG_STATE_HOME", zustand.c_str(), 1);
  fs::create_directories(laufwerk / "DATEN");

  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\DATEN\\ZUTATEN.LST", "abc", 3), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DATEN" / "ZUTATEN.RET"), "abc");
  EXPECT_FALSE(fs::exists(zustand));

  // The folder is missing: nothing can go beside the file.
  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\FEHLT\\ZUTATEN.LST", "def", 3), 0);
  fs::path ausweich = zustand / "kostilo" / "ZUTATEN.RET";
  EXPECT_EQ(DATEI_INHALT(ausweich), "def");
  struct stat st {};
  ASSERT_EQ(::stat(ausweich.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((zustand / "kostilo").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second one keeps the first.
  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\FEHLT\\ZUTATEN.LST", "ghi", 3), 0);
  EXPECT_EQ(DATEI_INHALT(ausweich), "def");
  EXPECT_EQ(DATEI_INHALT(zustand / "kostilo" / "ZUTATEN_2.RET"), "ghi");

  if (alt) setenv("XDG_STATE_HOME", vorher.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
  BEENDEN_ZURUECKSETZEN();
}

// A record file cut short is kept as its .BAK copy before the save, under
// a name that no entry of the folder has: the user's own copies stay byte
// for byte, whatever their spelling, and the result names the copy made.
struct KOPIEFALL {
  std::string name;
  std::vector<std::string> vorhanden;  // entries there before ("->" a link to nowhere)
  std::string kopie;                   // the DOS name of the copy
};

TEST_F(Plattform, SicherungskopieErsetztNieEineDatei) {
  const KOPIEFALL faelle[] = {
      {"frei", {}, "C:\\DATEN.BAK"},
      {"vorhanden", {"DATEN.BAK"}, "C:\\DATEN_2.BAK"},
      {"zwei vorhanden", {"DATEN.BAK", "DATEN_2.BAK"}, "C:\\DATEN_3.BAK"},
      {"andere Schreibung", {"daten.bak"}, "C:\\DATEN_2.BAK"},
      {"Verweis ins Leere", {"->DATEN.BAK"}, "C:\\DATEN_2.BAK"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const auto& e : fs::directory_iterator(laufwerk)) fs::remove_all(e.path());
    const std::string alt = "0123456789";  // records of 4 bytes: the last one cut short
    DATEI_ANLEGEN(laufwerk / "DATEN.LST", alt);
    chmod((laufwerk / "DATEN.LST").c_str(), 0600);
    std::map<std::string, std::string> vorher;
    for (const auto& v : f.vorhanden) {
      if (v.rfind("->", 0) == 0) {
        fs::create_symlink("NIRGENDS", laufwerk / v.substr(2));
      } else {
        DATEI_ANLEGEN(laufwerk / v, "eigene " + v);
        vorher[v] = "eigene " + v;
      }
    }
    EXPECT_EQ(SICHERUNGSNAME("C:\\DATEN.LST"), f.kopie) << "the name the notice gives";
    SCHREIBZUGRIFF z;
    ASSERT_EQ(z.VERSUCHEN("C:\\DATEN.LST"), SPERRSTAND::GENOMMEN);
    DATEIERGEBNIS e = z.ERSETZEN("01234567", 8, 4);
    ASSERT_EQ(e.CODE, 0);
    EXPECT_TRUE(e.SICHERUNG);
    EXPECT_EQ(e.SICHERUNGSDATEI, f.kopie);
    const fs::path kopie = laufwerk / f.kopie.substr(3);
    EXPECT_EQ(DATEI_INHALT(kopie), alt);
    struct stat st {};
    ASSERT_EQ(::stat(kopie.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "as private as the file it copies";
    for (const auto& [name, inhalt] : vorher) EXPECT_EQ(DATEI_INHALT(laufwerk / name), inhalt) << name;
    if (!f.vorhanden.empty() && f.vorhanden[0].rfind("->", 0) == 0) {
      EXPECT_TRUE(fs::is_symlink(laufwerk / f.vorhanden[0].substr(2)));
      EXPECT_FALSE(fs::exists(laufwerk / "NIRGENDS")) << "nothing written through the link";
    }
    EXPECT_EQ(DATEI_INHALT(laufwerk / "DATEN.LST"), "01234567");
  }
}

// Recovery files are for the user alone (0600), beside the data file or,
// where the drive cannot take them (its folder missing, the drive full),
// in the user's own state folder: $XDG_STATE_HOME/kostilo, else
// ~/.local/state/kostilo.  Never an existing file is replaced.
TEST_F(Plattform, RettungsdateiNurFuerDenBenutzer) {
  const char* alt_zustand = std::getenv("XDG_STATE_HOME");
  const char* alt_heim = std::getenv("HOME");
  const std::string vorher_zustand = alt_zustand ? alt_zustand : "";
  const std::string vorher_heim = alt_heim ? alt_heim : "";
  auto modus = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
  };
  setenv("HOME", (laufwerk / "heim").c_str(), 1);
  unsetenv("XDG_STATE_HOME");

  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\ZUTATEN.LST", "abc", 3), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "ZUTATEN.RET"), "abc");
  EXPECT_EQ(modus(laufwerk / "ZUTATEN.RET"), 0600u);

  // The drive is full: the first write fails, the state folder takes it.
  SYSTEMAUFRUF_STOEREN(1, ENOSPC);
  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\ZUTATEN.LST", "voll", 4), 0);
  SYSTEMAUFRUF_STOEREN(0, 0);
  const fs::path zustand = laufwerk / "heim" / ".local" / "state" / "kostilo";
  EXPECT_EQ(DATEI_INHALT(zustand / "ZUTATEN.RET"), "voll");
  EXPECT_EQ(modus(zustand / "ZUTATEN.RET"), 0600u);
  EXPECT_EQ(modus(zustand), 0700u);
  EXPECT_FALSE(fs::exists(laufwerk / "ZUTATEN_2.RET")) << "nothing left on the full drive";
  EXPECT_EQ(DATEI_INHALT(laufwerk / "ZUTATEN.RET"), "abc");

  // A state folder that exists already and is open to others: the file
  // itself is still the user's alone.
  fs::path offen = laufwerk / "offen";
  fs::create_directories(offen / "kostilo");
  chmod((offen / "kostilo").c_str(), 0755);
  setenv("XDG_STATE_HOME", offen.c_str(), 1);
  EXPECT_EQ(RETTUNGSDATEI_SCHREIBEN("C:\\FEHLT\\REZEPTE.LST", "r", 1), 0);
  EXPECT_EQ(modus(offen / "kostilo" / "REZEPTE.RET"), 0600u);

  if (alt_zustand) setenv("XDG_STATE_HOME", vorher_zustand.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
  if (alt_heim) setenv("HOME", vorher_heim.c_str(), 1);
  else unsetenv("HOME");
  BEENDEN_ZURUECKSETZEN();
}

// The closing path's deadline ends waiting, never a save: a commit whose
// fsync takes longer than the deadline (a slow drive under load) is
// finished.  In a process of its own, whose deadline is really armed.
TEST_F(Plattform, FristBrichtKeinSpeichernAb) {
  DATEI_ANLEGEN(laufwerk / "DATEN.LST", "alt");
  pid_t kind = fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    SIGNALE_EINRICHTEN(nullptr);
    SCHREIBZUGRIFF z;
    if (z.VERSUCHEN("C:\\DATEN.LST") != SPERRSTAND::GENOMMEN) _exit(10);
    ENDE_ANFORDERN(SIGTERM);  // the deadline runs from here
    SYSTEMAUFRUF_VERZOEGERN(2, (ENDE_FRIST_S + 1) * 1000);  // the fsync of the new file
    DATEIERGEBNIS e = z.ERSETZEN("neu", 3);
    _exit(e.GELUNGEN() ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(kind, &status, 0), kind);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DATEN.LST"), "neu");
}

// A program that leaves on its own while an end is due (a field confirmed
// empty ends its task) still runs its closing steps, and ends as the
// signal says; a run-time error report ends at once.
TEST_F(Plattform, ProgrammendeBeiFaelligemEndeLaeuftDieSchlussschritte) {
  for (bool laufzeitfehler : {false, true}) {
    SCOPED_TRACE(laufzeitfehler ? "run-time error" : "program end");
    int gelaufen = 0;
    ENDESICHERUNG schritt([&] { ++gelaufen; });
    ENDE_ERZWINGEN(SIGTERM);
    try {
      if (laufzeitfehler)
        LAUFZEITFEHLER(EAFEHLER::LESEFEHLER, "X.LST");
      else
        PROGRAMM_ENDE(1);
      ADD_FAILURE() << "the program must end";
    } catch (const PROGRAMMENDE& e) {
      EXPECT_EQ(e.code, laufzeitfehler ? 2 : 128 + SIGTERM);
    }
    EXPECT_EQ(gelaufen, laufzeitfehler ? 0 : 1);
    ENDE_ERZWINGEN(0);
  }
}

TEST_F(Plattform, DateiwegeLassenKeinenDeskriptorOffen) {
  DATEI_ANLEGEN(laufwerk / "DATEN.LST", "alt");
  fs::create_directory(laufwerk / "ORDNER");
  SCHREIBZUGRIFF halter;
  ASSERT_EQ(halter.VERSUCHEN("DATEN.LST"), SPERRSTAND::GENOMMEN);
  struct Fall {
    const char* name;
    std::function<int()> weg;
    int ergebnis;
  };
  // The safe write's calls: 1 write, 2 fsync, 3 rename, 4 fsync of the folder.
  auto sicher_mit_stoerung = [&halter](long aufruf, int fehler) {
    return [=, &halter] {
      SYSTEMAUFRUF_STOEREN(aufruf, fehler);
      int r = halter.ERSETZEN("neu", 3).CODE;
      SYSTEMAUFRUF_STOEREN(0, 0);
      return r;
    };
  };
  const Fall faelle[] = {
      {"safe write", sicher_mit_stoerung(0, 0), 0},
      {"safe write, write fails", sicher_mit_stoerung(1, EIO), EAFEHLER::SCHREIBFEHLER},
      {"safe write, fsync finds the disk full", sicher_mit_stoerung(2, ENOSPC),
       EAFEHLER::LAUFWERK_VOLL},
      {"safe write, rename fails", sicher_mit_stoerung(3, EIO), EAFEHLER::SCHREIBFEHLER},
      {"safe write, folder fsync fails", sicher_mit_stoerung(4, EIO), 0},
      {"reading a folder",
       [] {
         std::string inhalt;
         return DATEI_LESEN("ORDNER", inhalt);
       },
       EAFEHLER::LESEFEHLER},
      {"record file opened twice, then left open",
       [] {
         SATZDATEI d("DATEN.LST", 1);
         d.OEFFNEN();
         d.OEFFNEN();
         return d.FEHLER();
       },
       0},
      {"record file closed twice",
       [] {
         SATZDATEI d("DATEN.LST", 1);
         d.OEFFNEN();
         d.SCHLIESSEN();
         d.SCHLIESSEN();
         return d.FEHLER();
       },
       EAFEHLER::NICHT_OFFEN},
      {"lock held elsewhere",
       [] {
         DATEISPERRE zweite;
         return static_cast<int>(SPERRE_VERSUCHEN("DATEN.LST", zweite));
       },
       static_cast<int>(SPERRSTAND::BESETZT)},
      {"lock moved onto a held one",
       [this] {
         DATEI_ANLEGEN(laufwerk / "ANDERE.LST", "x");
         DATEISPERRE a, b;
         SPERRE_VERSUCHEN("ANDERE.LST", a);
         SPERRE_VERSUCHEN("DRITTE.LST", b);
         b = std::move(a);
         return static_cast<int>(b.GEHALTEN() && !a.GEHALTEN());
       },
       1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    int vorher = offene_deskriptoren();
    EXPECT_EQ(f.weg(), f.ergebnis);
    EXPECT_EQ(offene_deskriptoren(), vorher);
  }
}

// The printer has its own tests: test_drucker.cpp.

}  // namespace

// ---------------------------------------------------- the default drive ----

namespace {

// The one rule for the drive when none is chosen, for kostilo and for a
// program started on its own.
struct LAUFWERKSWAHL {
  const char* name;
  const char* kostilo_laufwerk;  // nullptr: not set
  const char* xdg;
  const char* home;
  const char* erwartet;
};

void PrintTo(const LAUFWERKSWAHL& f, std::ostream* os) { *os << f.name; }

class LaufwerkVorgabe : public ::testing::TestWithParam<LAUFWERKSWAHL> {
protected:
  void SetUp() override {
    for (const char* n : {"KOSTILO_LAUFWERK", "XDG_DATA_HOME", "HOME"})
      if (const char* w = std::getenv(n)) alt_.emplace_back(n, w);
  }
  void TearDown() override {
    for (const char* n : {"KOSTILO_LAUFWERK", "XDG_DATA_HOME", "HOME"}) unsetenv(n);
    for (auto& [n, w] : alt_) setenv(n.c_str(), w.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> alt_;
};

TEST_P(LaufwerkVorgabe, EineRegel) {
  const LAUFWERKSWAHL& f = GetParam();
  auto setzen = [](const char* n, const char* w) { w ? setenv(n, w, 1) : unsetenv(n); };
  setzen("KOSTILO_LAUFWERK", f.kostilo_laufwerk);
  setzen("XDG_DATA_HOME", f.xdg);
  setzen("HOME", f.home);
  EXPECT_EQ(LAUFWERK_VORGABE(), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, LaufwerkVorgabe,
    ::testing::Values(
        LAUFWERKSWAHL{"gewaehlt", "/srv/kochbuch", "/x", "/home/a", "/srv/kochbuch"},
        LAUFWERKSWAHL{"XDG", nullptr, "/daten", "/home/a", "/daten/kostilo"},
        LAUFWERKSWAHL{"XDG relativ gilt nicht", nullptr, "daten", "/home/a", "/home/a/.local/share/kostilo"},
        LAUFWERKSWAHL{"XDG leer", "", "", "/home/a", "/home/a/.local/share/kostilo"}),
    NACH_NAME());

}  // namespace
