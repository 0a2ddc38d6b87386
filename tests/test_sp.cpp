// Tests of the data paths: the path file "PFAD.SPA", its defaults on a
// first run, the path dialog and the free space of a drive.
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dateihilfe.h"
#include "testnamen.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"
#include "TESTHAKEN.h"
#include "testhilfe.h"
#include "../PROGRAMM/PROGRAMMRAHMEN.h"

namespace {

namespace fs = std::filesystem;

// The headless console that also keeps the screen shown during a delay.
class KOPFLOS_MIT_WARTEBILD : public KOPFLOS {
public:
  // One picture per call of warten, in step with the base console's wartezeiten: wartebilder[0]
  // belongs to wartezeiten[0].
  std::vector<BILD> wartebilder;
  // The screen has to be copied during the call, because a notice shown for the delay may be gone
  // by the time the test regains control.
  void warten(int ms) override {
    KOPFLOS::warten(ms);
    wartebilder.push_back(BILDSCHIRM());
  }
};

// Runs the path dialog from a script. SETSPEICHERPFAD does not return between keys, so a test
// fills SCHRITTE beforehand; whenever the keys run out, the leer hook stores the screen in BILDER
// and runs the next step. BILDER[n] is therefore the screen just before step n acts.
class SpTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    auto k = std::make_unique<KOPFLOS_MIT_WARTEBILD>();
    // Both raw pointers are taken before the move, which leaves k empty. The object then belongs
    // to the console that was set, and the pointers must not be deleted here.
    KONSOLE_K = k.get();
    TASTEN = k.get();
    KONSOLE_SETZEN(std::move(k));
    INSTALL();
    // Whenever the script runs dry the screen is kept and the keys of the
    // next step are handed in.
    TASTEN->leer = [this] {
      // The picture comes before the step, so it shows what was on the screen when the key was
      // asked for. It is also taken when no step is left.
      BILDER.push_back(BILDSCHIRM());
      // SCHRITT has already moved on when the step runs. A dialog that asks for more keys than
      // planned gets none from here, and the extra picture shows up in tests that check the size
      // of BILDER.
      if (SCHRITT < SCHRITTE.size()) SCHRITTE[SCHRITT++](*TASTEN);
    };
  }
  void TearDown() override {
    // -2 takes back a forced free space, so that the value of one test does not reach the next.
    FREIER_PLATZ_ERZWINGEN(-2);
    KOSTILO_TEST::TearDown();
  }

  // Writes the record directly, past the program's own saving, so neither its locks nor its fault
  // seam are involved. The temporary stream is closed at the end of the statement, and the file is
  // complete when the dialog starts.
  void PFADDATEI_ANLEGEN(const SPP& p) {
    SPP_DATEI d = SPP_KODIEREN(p);
    std::ofstream(LAUFWERK / "PFAD.SPA", std::ios::binary)
        .write(reinterpret_cast<const char*>(&d), sizeof d);
  }
  // Reads the file back from disk, independent of SPEICHERPFAD in memory. The size check does not
  // stop the test, so the copy is limited to the bytes there are; a short file leaves the rest of
  // the record zero.
  SPP PFADDATEI() {
    std::string s = DATEI_INHALT(LAUFWERK / "PFAD.SPA");
    EXPECT_EQ(s.size(), 240u);
    SPP_DATEI d{};
    std::memcpy(&d, s.data(), std::min(s.size(), sizeof d));
    return SPP_DEKODIEREN(d);
  }
  // Rows and columns count from 1 and both ends are included, while the picture's arrays count
  // from 0. Columns 2 to 15 give 14 cells. The cells hold CP437 codes and are converted together
  // at the end, so expected texts can be written in UTF-8.
  static std::string ZEILE_IM(const BILD& b, int y, int von, int bis) {
    std::string s;
    for (int x = von; x <= bis; ++x) s += static_cast<char>(b.Z[y - 1][x - 1].ZE);
    return UTF8_AUS_CP437(s);
  }
  // The line break after each row keeps a search from matching text that runs from one row into
  // the next.
  static std::string ALLES(const BILD& b) {
    std::string s;
    for (int y = 1; y <= ZEILEN; ++y) s += ZEILE_IM(b, y, 1, SPALTEN) + "\n";
    return s;
  }

  KOPFLOS_MIT_WARTEBILD* KONSOLE_K = nullptr;
  std::vector<std::function<void(KOPFLOS&)>> SCHRITTE;
  // Index of the next step. A test that runs the dialog more than once must set it back to 0, or
  // the new script would not start at its beginning.
  std::size_t SCHRITT = 0;
  std::vector<BILD> BILDER;
  // The same paths that a first start in the drive's root produces, which is why tests compare
  // against them after a reset as well.
  const SPP VORGABE{"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"};
};

// ------------------------------------------------------------ the file ----

TEST(SppKodierung, VierzigBytesJePfadMitNullenNachDemText) {
  // Three cases in one record: an ordinary path, an empty one and one that is too long. Each path
  // takes 80 bytes, a length byte and 79 characters, so the length bytes lie at 0, 80 and 160.
  SPP p{"C:\\ZUTATEN.LST", "", std::string(100, 'X')};
  SPP_DATEI d = SPP_KODIEREN(p);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&d);
  EXPECT_EQ(b[0], 14);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), 14), "C:\\ZUTATEN.LST");
  // The 14 characters fill bytes 1 to 14; everything from 15 up to the next length byte must be
  // zero, so no stray memory gets into the file.
  for (int i = 15; i < 80; ++i) EXPECT_EQ(b[i], 0) << "Byte " << i;
  EXPECT_EQ(b[80], 0);
  for (int i = 81; i < 160; ++i) EXPECT_EQ(b[i], 0) << "Byte " << i;
  // A path longer than 79 characters is cut.
  EXPECT_EQ(b[160], 79);
  EXPECT_EQ(SPP_DEKODIEREN(d).HANDBUCHPFAD, std::string(79, 'X'));
}

TEST(SppKodierung, LaengenbyteUeberDerKapazitaetWirdNichtGeglaubt) {
  SPP_DATEI d{};
  // The field has room for 79 characters. A length of 255 must be cut to 79, or decoding would
  // read on into the next path.
  d.ZUTATENPFAD.LAENGE = 255;
  std::memset(d.ZUTATENPFAD.ZEICHEN, 'A', 79);
  std::memset(&d.REZEPTPFAD, 'B', sizeof d.REZEPTPFAD);  // length byte 'B' = 66
  SPP p = SPP_DEKODIEREN(d);
  EXPECT_EQ(p.ZUTATENPFAD, std::string(79, 'A'));
  EXPECT_EQ(p.REZEPTPFAD, std::string(66, 'B'));
}

TEST_F(SpTest, LaengenbyteUeberDerKapazitaetBeimLesen) {
  // 'Q' is 81 and would itself be too large a length, so bytes 80 and 160 get real ones. Expected
  // are 200 cut to 79, then 3 and 1; the Q's behind the stated length are not zero and must be
  // ignored.
  std::string inhalt(240, '\0');
  inhalt[0] = static_cast<char>(200);
  for (int i = 1; i < 240; ++i) inhalt[i] = 'Q';
  inhalt[80] = 3;
  inhalt[160] = 1;
  std::ofstream(LAUFWERK / "PFAD.SPA", std::ios::binary) << inhalt;
  GETSPEICHERPFAD();
  EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, std::string(79, 'Q'));
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "QQQ");
  EXPECT_EQ(SPEICHERPFAD.HANDBUCHPFAD, "Q");
}

// A path file too short for its record: kept as PFAD.BAK, and the program
// goes on as on a first start, the dialog over the default paths.
TEST_F(SpTest, KurzePfaddateiWirdBeiseiteGelegtUndDerDialogOeffnetSich) {
  // 100 bytes are fewer than the 240 of a full record, so none of the content may be used as a
  // path.
  std::ofstream(LAUFWERK / "PFAD.SPA", std::ios::binary) << std::string(100, 'x');
  SCHRITTE = {[](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SPEICHERPFADE_HOLEN();
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "PFAD.BAK"), std::string(100, 'x'));
  // The defaults are already in a new path file although the dialog was left with Esc and nothing
  // was typed.
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, VORGABE.ZUTATENPFAD);
  ASSERT_FALSE(BILDER.empty());
  EXPECT_NE(ALLES(BILDER[0]).find("[  Suchpfad eingeben ]"), std::string::npos);
  EXPECT_EQ(NR, 1);
}

// --------------------------------------------------------- first run ----

struct ERSTER_START {
  const char* ordner;  // below the drive root, "" for the root
  const char* zutaten;
  const char* rezepte;
};

void PrintTo(const ERSTER_START& f, std::ostream* os) { *os << "\"" << f.ordner << "\""; }

class SpErsterStart : public SpTest, public ::testing::WithParamInterface<ERSTER_START> {};

TEST_P(SpErsterStart, LegtVorgabenAnUndOeffnetDenDialog) {
  const ERSTER_START& f = GetParam();
  fs::path ordner = LAUFWERK / f.ordner;
  fs::create_directories(ordner);
  // The current directory decides both where PFAD.SPA is created and what the product and recipe
  // defaults are: in KOCH they become C:\KOCH\ZUTATEN.LST and C:\KOCH\REZEPTE.LST. The handbook
  // path stays the same in both cases.
  ASSERT_EQ(chdir(ordner.c_str()), 0);
  SCHRITTE = {[](KOPFLOS& k) { k.taste(TASTE::ESC); }};

  SPEICHERPFADE_HOLEN();

  EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, f.zutaten);
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, f.rezepte);
  EXPECT_EQ(SPEICHERPFAD.HANDBUCHPFAD, "\\KOSTDAT\\LST\\HANDBUCH.LST");
  std::string datei = DATEI_INHALT(ordner / "PFAD.SPA");
  ASSERT_EQ(datei.size(), 240u);
  SPP_DATEI erwartet = SPP_KODIEREN(SPEICHERPFAD);
  // Comparing all 240 bytes covers the length bytes and the zero fill too, not just the texts.
  EXPECT_EQ(std::memcmp(datei.data(), &erwartet, 240), 0);
  // The dialog was open when the first key was asked for, and is closed now.
  ASSERT_FALSE(BILDER.empty());
  EXPECT_NE(ALLES(BILDER[0]).find("[  Suchpfad eingeben ]"), std::string::npos);
  EXPECT_EQ(NR, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orte, SpErsterStart,
    ::testing::Values(ERSTER_START{"", "C:\\ZUTATEN.LST", "C:\\REZEPTE.LST"},
                      ERSTER_START{"KOCH", "C:\\KOCH\\ZUTATEN.LST", "C:\\KOCH\\REZEPTE.LST"}),
    [](const ::testing::TestParamInfo<ERSTER_START>& i) {
      // A test name may not be empty, so the root, whose folder is "", gets a word of its own.
      return *i.param.ordner ? TESTNAME(i.param.ordner) : std::string("Wurzel");
    });

TEST_F(SpTest, ZweiterStartLiestDieDateiOhneDialog) {
  SPP p{"C:\\A.LST", "C:\\B\\C.LST", "D.LST"};
  PFADDATEI_ANLEGEN(p);
  GETSPEICHERPFAD();
  EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, p.ZUTATENPFAD);
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, p.REZEPTPFAD);
  EXPECT_EQ(SPEICHERPFAD.HANDBUCHPFAD, p.HANDBUCHPFAD);
  EXPECT_EQ(ALTERPFAD, "C:\\");
  // No picture means that no key was ever asked for, so the dialog did not open.
  EXPECT_TRUE(BILDER.empty());
}

// ------------------------------------------------------------ dialog ----

TEST_F(SpTest, DialogfensterWieVorgesehen) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) { k.erweitert(TASTE::RUNTER); },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  // One picture before Down and one after it; the Esc of the second step then ends the dialog
  // without another request.
  ASSERT_EQ(BILDER.size(), 2u);
  const BILD& b = BILDER[0];
  EXPECT_EQ(b.Z[9][19].ZE, 0xC9);   // ╔ at (20, 10)
  EXPECT_EQ(b.Z[16][54].ZE, 0xBC);  // ╝ at (55, 17)
  EXPECT_NE(ZEILE_IM(b, 10, 21, 54).find("[  Suchpfad eingeben ]"), std::string::npos);
  const char* zeilen[4] = {"  Pfad und Datei für Zutatenfile  ",
                           "  Pfad und Datei für Rezeptfile   ",
                           "  Pfad und Datei fur Handbuchfile ",
                           "  Aufgabe beenden  ( \" ESC \" )    "};
  // The four lines stand in screen rows 12 to 15, which are indexes 11 to 14. Attribute 0x01 marks
  // the highlighted line and 0x10 the others, checked over the full width of columns 21 to 54, so
  // the bar must also cover the padding.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ZEILE_IM(b, 12 + i, 21, 54), zeilen[i]);
    unsigned char attr = i == 0 ? 0x01 : 0x10;
    for (int x = 21; x <= 54; ++x) ASSERT_EQ(b.Z[11 + i][x - 1].ATTRIBUT, attr) << i << "/" << x;
  }
  // After Down the second line is the highlighted one.
  EXPECT_EQ(BILDER[1].Z[12][20].ATTRIBUT, 0x01);
  EXPECT_EQ(BILDER[1].Z[11][20].ATTRIBUT, 0x10);
  EXPECT_EQ(NR, 1);
  EXPECT_TRUE(CURSOR_SICHTBAR());
}

// Which path window the menu opens (or none) after the given keys.
struct MENUEWAHL {
  const char* name;
  // {0, 80, 13} is Down and then Enter; 0, 72 is Up.
  std::vector<unsigned char> tasten;  // 0 is followed by a scan code
  const char* titel;                  // nullptr: the dialog ends
};

void PrintTo(const MENUEWAHL& f, std::ostream* os) {
  for (unsigned char t : f.tasten) *os << int(t) << " ";
}

class SpMenue : public SpTest, public ::testing::WithParamInterface<MENUEWAHL> {};

TEST_P(SpMenue, ZeilenwahlMitUmlauf) {
  PFADDATEI_ANLEGEN(VORGABE);
  const MENUEWAHL& f = GetParam();
  SCHRITTE = {[&](KOPFLOS& k) {
                for (unsigned char t : f.tasten) k.taste(t);
              },
              [](KOPFLOS& k) { k.taste(TASTE::ESC).taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  if (f.titel == nullptr) {
    // A single picture shows that the dialog ended on the first keys; the second step was not
    // needed.
    EXPECT_EQ(BILDER.size(), 1u);
  } else {
    ASSERT_GE(BILDER.size(), 2u);
    // Row 10 is the top border of the path window and carries its title. The second picture is the
    // first one taken after the keys under test.
    EXPECT_EQ(ZEILE_IM(BILDER[1], 10, 1, 80).find(f.titel) != std::string::npos, true)
        << ZEILE_IM(BILDER[1], 10, 1, 80);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tasten, SpMenue,
    ::testing::Values(
        MENUEWAHL{"Enter", {13}, "[  Speicherpfad für Zuteatenfile eingeben  ]"},
        MENUEWAHL{"Runter", {0, 80, 13}, "[  Speicherpfad für Rezeptfile eingeben  ]"},
        MENUEWAHL{"ZweimalRunter", {0, 80, 0, 80, 13}, "[  Suchpfad für Handbuchfile eingeben  ]"},
        MENUEWAHL{"HochZuZeile5", {0, 72, 13}, nullptr},
        MENUEWAHL{"RunterZuZeile2", {0, 80, 0, 80, 0, 80, 0, 80, 13},
                  "[  Speicherpfad für Zuteatenfile eingeben  ]"},
        MENUEWAHL{"ZweimalHoch", {0, 72, 0, 72, 13}, "[  Suchpfad für Handbuchfile eingeben  ]"},
        MENUEWAHL{"Esc", {27}, nullptr}),
    NACH_NAME());

TEST_F(SpTest, EingabeWirdGrossGespeichert) {
  PFADDATEI_ANLEGEN(VORGABE);
  // Enter is the last key of this step so that the next request for a key catches the path window
  // as it opened, before anything is typed.
  SCHRITTE = {[](KOPFLOS& k) { k.erweitert(TASTE::RUNTER).taste(TASTE::ENTER); },
              [](KOPFLOS& k) {
                // The old path has 14 characters; the surplus Backspaces meet an empty field and
                // do nothing.
                for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                k.text("c:\\daten\\rez.lst").taste(TASTE::ENTER);
              },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  // The path window as it opened.
  ASSERT_EQ(BILDER.size(), 3u);
  const BILD& f = BILDER[1];
  EXPECT_EQ(ZEILE_IM(f, 10, 1, 1), "╔");
  EXPECT_EQ(ZEILE_IM(f, 15, 80, 80), "╝");
  EXPECT_EQ(ZEILE_IM(f, 11, 2, 79),
            " Geben Sie hier den \" SUCHPFAD \" und \" NAMEN \" für die Rezeptfile ein." +
                std::string(8, ' '));
  EXPECT_EQ(ZEILE_IM(f, 12, 2, 20), " >> C:\\REZEPTE.LST«");
  // The menu reopens with the same row highlighted.
  EXPECT_EQ(BILDER[2].Z[12][20].ATTRIBUT, 0x01);

  SPP p = PFADDATEI();
  EXPECT_EQ(p.REZEPTPFAD, "C:\\DATEN\\REZ.LST");
  EXPECT_EQ(p.ZUTATENPFAD, VORGABE.ZUTATENPFAD);
  EXPECT_EQ(p.HANDBUCHPFAD, VORGABE.HANDBUCHPFAD);
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "C:\\DATEN\\REZ.LST");
  std::string datei = DATEI_INHALT(LAUFWERK / "PFAD.SPA");
  // The path begins after the length byte at 80 and has 16 characters, bytes 81 to 96. From 97 to
  // the end of the field all must be zero.
  for (std::size_t i = 81 + 16; i < 160; ++i) EXPECT_EQ(datei[i], '\0') << i;
  EXPECT_EQ(NR, 1);
}

TEST_F(SpTest, EscImFeldBehaeltDasGetippte) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                // Two Ups wrap from the first line over the last to the handbook line. Its default
                // has 25 characters, so 20 Backspaces would not be enough here.
                k.erweitert(TASTE::HOCH).erweitert(TASTE::HOCH).taste(TASTE::ENTER);
                for (int i = 0; i < 40; ++i) k.taste(TASTE::RUECK);
                k.text("hb.lst").taste(TASTE::ESC);
              },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  // Esc in the field takes over what was typed, in capitals, just as Enter would; it does not
  // bring the old path back.
  EXPECT_EQ(PFADDATEI().HANDBUCHPFAD, "HB.LST");
}

TEST_F(SpTest, VerboteneZeichenLautenDieGlocke) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                k.taste(TASTE::ENTER);
                for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                k.text("C:\\A B-C.LST").taste(TASTE::ENTER);
              },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, "C:\\ABC.LST");
  // The blank and the hyphen are refused with one bell each, and the characters around them close
  // up.
  EXPECT_EQ(KONSOLE_K->pieptoene, 2);
}

TEST_F(SpTest, HoechstensSiebzigZeichenOhneGlocke) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                k.taste(TASTE::ENTER);
                for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                k.text("C:\\" + std::string(70, 'X')).taste(TASTE::ENTER);
              },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  // The field takes 70 characters: the 3 of "C:\" and 67 of the 70 X's. The last three are dropped
  // without a bell, unlike a forbidden character. The limit lies below the 79 that the file could
  // hold.
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, "C:\\" + std::string(67, 'X'));
  EXPECT_EQ(KONSOLE_K->pieptoene, 0);
}

TEST_F(SpTest, VergessenerDateinameZweiSekundenUndZurueckInsFeld) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                k.taste(TASTE::ENTER);
                for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                // A path that ends in a backslash names a directory only, so Enter does not
                // confirm it.
                k.text("C:\\DATEN\\").taste(TASTE::ENTER);
              },
              [](KOPFLOS& k) { k.text("Z.LST").taste(TASTE::ENTER); },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  // This must hold before wartebilder[0] is read, since that list has one picture per delay.
  ASSERT_EQ(KONSOLE_K->wartezeiten, std::vector<int>{2000});
  const BILD& m = KONSOLE_K->wartebilder[0];
  EXPECT_EQ(ZEILE_IM(m, 11, 2, 48), " Sie haben vergessen den Dateinamen einzugeben.");
  EXPECT_EQ(ZEILE_IM(m, 12, 2, 27), " Bitte holen Sie das nach.");
  // Back in the field with the text as entered; nothing written meanwhile.
  ASSERT_EQ(BILDER.size(), 3u);
  EXPECT_EQ(ZEILE_IM(BILDER[1], 12, 2, 15), " >> C:\\DATEN\\«");
  // The second step typed just "Z.LST"; the directory in front of it is what the field had kept.
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, "C:\\DATEN\\Z.LST");
}

// Ended by a signal while the path field waits for a key: the path as it
// stands counts as confirmed and is saved; one without a file name would be
// asked for again, so the paths as typed go to the recovery file PFAD.RET
// and the path file keeps its own.
TEST_F(SpTest, EndeImPfadfeld) {
  struct FALL {
    const char* name;
    const char* getippt;
    const char* in_datei;    // the product path in PFAD.SPA afterwards
    const char* in_rettung;  // in PFAD.RET (nullptr: none)
  };
  const std::vector<FALL> faelle = {
      {"path with a name", "C:\\NEU.LST", "C:\\NEU.LST", nullptr},
      {"path without a name", "C:\\DATEN\\", "C:\\ZUTATEN.LST", "C:\\DATEN\\"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    PFADDATEI_ANLEGEN(VORGABE);
    std::filesystem::remove(LAUFWERK / "PFAD.RET");
    SCHRITT = 0;
    // The path is typed without Enter, so the field is still open when the next step raises the
    // end.
    SCHRITTE = {[&](KOPFLOS& k) {
                  k.taste(TASTE::ENTER);
                  for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                  k.text(f.getippt);
                },
                [](KOPFLOS& k) {
                  ENDE_ERZWINGEN(SIGHUP);
                  // The key lets the waiting read return. It must not reach the path: the expected
                  // texts end without an x.
                  k.taste('x');
                }};
    try {
      SETSPEICHERPFAD();
      // Records the failure without leaving the test, so that the forced end below is still taken
      // back.
      ADD_FAILURE() << "the program must end";
    } catch (const PROGRAMMENDE& e) {
      // The usual exit code for an end by signal: 128 plus 1 for SIGHUP gives 129.
      EXPECT_EQ(e.code, 128 + SIGHUP);
    }
    // Without this the forced end would still be set when the next case opens the dialog.
    ENDE_ERZWINGEN(0);
    EXPECT_EQ(PFADDATEI().ZUTATENPFAD, f.in_datei);
    EXPECT_EQ(std::filesystem::exists(LAUFWERK / "PFAD.RET"), f.in_rettung != nullptr);
    if (f.in_rettung) {
      std::string r = DATEI_INHALT(LAUFWERK / "PFAD.RET");
      ASSERT_EQ(r.size(), sizeof(SPP_DATEI));
      SPP_DATEI d{};
      std::memcpy(&d, r.data(), sizeof d);
      EXPECT_EQ(SPP_DEKODIEREN(d).ZUTATENPFAD, f.in_rettung);
    }
    EXPECT_TRUE(KONSOLE_K->wartezeiten.empty()) << "no notice waits";
    SP_START();
  }
}

// Esc is no way out of the field while the file name is missing. The empty path brings the notice,
// "A:" brings it again, and since the field keeps its text, the X then makes "A:X", which is
// accepted. That gives two delays.
TEST_F(SpTest, LeererPfadIstAuchVergessen) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                k.taste(TASTE::ENTER);
                for (int i = 0; i < 20; ++i) k.taste(TASTE::RUECK);
                k.taste(TASTE::ESC);
              },
              [](KOPFLOS& k) { k.text("A:").taste(TASTE::ENTER); },
              [](KOPFLOS& k) { k.text("X").taste(TASTE::ENTER); },
              [](KOPFLOS& k) { k.taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  EXPECT_EQ(KONSOLE_K->wartezeiten, (std::vector<int>{2000, 2000}));
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, "A:X");
}

TEST_F(SpTest, HandbuchseiteImMenueUndImFeld) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) {
                k.erweitert(TASTE::F1).taste(TASTE::ENTER).erweitert(TASTE::F1);
                k.taste(TASTE::ENTER).taste(TASTE::ESC);
              }};
  SETSPEICHERPFAD();
  using P = std::pair<std::string, std::string>;
  // The first start comes from F1 in the menu, the second from F1 in the path field; both ask for
  // the same page.
  EXPECT_EQ(GESTARTET, (std::vector<P>{{"hbansehn", "Z 58"}, {"hbansehn", "Z 58"}}));
}

TEST_F(SpTest, SteuerzeichenImPfadErscheinenAlsGlyphe) {
  SPP p = VORGABE;
  // The literal is split because \x1B directly followed by B would be read as one longer
  // hexadecimal number.
  p.ZUTATENPFAD = "C:\\A\x1B" "B.LST";
  PFADDATEI_ANLEGEN(p);
  SCHRITTE = {[](KOPFLOS& k) { k.taste(TASTE::ENTER); },
              [](KOPFLOS& k) { k.taste(TASTE::ENTER).taste(TASTE::ESC); }};
  SETSPEICHERPFAD();
  ASSERT_EQ(BILDER.size(), 2u);
  // " >> " from column 2, the path from column 6: the ESC byte is in column 10.
  EXPECT_EQ(BILDER[1].Z[11][9].ZE, 0x1B);
  EXPECT_EQ(GLYPHE(0x1B), U'←');
  EXPECT_EQ(ZEILE_IM(BILDER[1], 12, 2, 16), " >> C:\\A←B.LST«");
  // Confirming the field unchanged writes the path back with its control byte intact; the glyph is
  // a matter of display.
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, p.ZUTATENPFAD);
}

TEST_F(SpTest, SchreibfehlerEndetMitLaufzeitfehler) {
  PFADDATEI_ANLEGEN(VORGABE);
  SCHRITTE = {[](KOPFLOS& k) { k.taste(TASTE::ENTER).text("X").taste(TASTE::ENTER); }};
  // Makes the first write-related system call fail with EIO. It is set after the path file exists,
  // so the failure meets the dialog's own save.
  SYSTEMAUFRUF_STOEREN(1, EIO);
  try {
    // SETSPEICHERPFAD returns the failed save as a result; ENDE_BEI_FEHLER turns it into the end
    // of the program with code 2.
    ENDE_BEI_FEHLER(SETSPEICHERPFAD());
    FAIL() << "kein Programmende";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 2);
  }
  SYSTEMAUFRUF_STOEREN(0, 0);
  EXPECT_EQ(PFADDATEI().ZUTATENPFAD, VORGABE.ZUTATENPFAD);  // old contents intact
}

// No room for the path file: the question.  N keeps the changed path, the
// dialog goes on, and leaving it once there is room saves the change; J
// puts back the paths the file holds.
TEST_F(SpTest, OhnePlatzBleibtDieAenderungBisZumVerlassen) {
  // Both answers run the same three steps: a save that finds too little room, the question, and
  // leaving the dialog once there is room.
  for (bool verwerfen : {false, true}) {
    SCOPED_TRACE(verwerfen ? "J" : "N");
    PFADDATEI_ANLEGEN(VORGABE);
    SCHRITT = 0;
    BILDER.clear();
    std::string frage;
    SCHRITTE = {
        [](KOPFLOS& k) {
          // Set within the step, when the dialog is already open, so that the shortage is met by
          // the save after Enter.
          FREIER_PLATZ_ERZWINGEN(4095);
          k.taste(TASTE::ENTER).text("X").taste(TASTE::ENTER);
        },
        [&](KOPFLOS& k) {
          // The program is waiting for the answer at this moment, so the question is still on the
          // screen.
          frage = ALLES(BILDSCHIRM());
          k.text(verwerfen ? "j" : "n");
        },
        [](KOPFLOS& k) {  // back in the dialog: room is made, and Esc leaves
          FREIER_PLATZ_ERZWINGEN(-2);
          k.taste(TASTE::ESC);
        },
    };
    SETSPEICHERPFAD();
    EXPECT_NE(frage.find("Änderungen verwerfen? (J/N)"), std::string::npos) << frage;
    // With N the typed X stays at the end of the path, C:\ZUTATEN.LSTX; with J the path from the
    // file returns. File and memory must agree in both cases.
    std::string erwartet = VORGABE.ZUTATENPFAD + (verwerfen ? "" : "X");
    EXPECT_EQ(PFADDATEI().ZUTATENPFAD, erwartet);
    EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, erwartet);
    // All three steps were used, so the dialog really went on after the question instead of ending
    // with it.
    EXPECT_EQ(SCHRITT, SCHRITTE.size());
  }
}

// --------------------------------------------------------- free space ----

struct PLATZFALL {
  char a, b;
  bool gueltig;
};

void PrintTo(const PLATZFALL& f, std::ostream* os) { *os << f.a << f.b; }

class SpDiskfrei : public SpTest, public ::testing::WithParamInterface<PLATZFALL> {};

TEST_P(SpDiskfrei, LaufwerkAusDenErstenZweiZeichen) {
  FREIER_PLATZ_ERZWINGEN(123456);
  const PLATZFALL& f = GetParam();
  // The forced space counts for a drive that exists; for D: or A: the result stays -1. Without a
  // colon in second place, as in "RE", the characters are the start of a name and the current
  // drive is meant.
  EXPECT_EQ(DISKFREI(f.a, f.b), f.gueltig ? 123456 : -1) << f.a << f.b;
}

INSTANTIATE_TEST_SUITE_P(Pfadanfaenge, SpDiskfrei,
                         ::testing::Values(PLATZFALL{'C', ':', true},   // drive 3
                                           PLATZFALL{'c', ':', true},
                                           PLATZFALL{'\\', 'D', true},  // current drive
                                           PLATZFALL{'R', 'E', true},   // "REZEPTE.LST"
                                           PLATZFALL{'D', ':', false},  // no drive D:
                                           PLATZFALL{'A', ':', false},
                                           PLATZFALL{'@', ':', false},  // no letter at all
                                           PLATZFALL{'1', ':', false}),
                         [](const ::testing::TestParamInfo<PLATZFALL>& i) {
                           return TESTNAME({i.param.a, i.param.b});
                         });

TEST_F(SpTest, DiskfreiOhneErzwungenenWertIstPositiv) {
  // With nothing forced the value comes from the real file system, so no exact number can be
  // expected; -1 would mean an invalid drive.
  EXPECT_GT(DISKFREI('C', ':'), 0);
}

}  // namespace
