// Tests of the main menu program, driven through the headless console: the
// program body runs in-process and the child programs it starts are
// recorded instead of run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../testhilfe.h"
#include "../testnamen.h"
#include "HAUPTPRG.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// Keys of a script: characters as themselves, extended keys as 256 + scan.
constexpr int AUF = 256 + TASTE::HOCH, AB = 256 + TASTE::RUNTER, F1 = 256 + TASTE::F1,
              ENTER = TASTE::ENTER, ESC = TASTE::ESC;
using TASTENFOLGE = std::vector<int>;
using START = std::pair<std::string, std::string>;  // (program, command line)

// Parentheses matter here: they build n copies of the key, while braces would build the
// two-element list {n, taste}. With n = 0 the result is an empty script, which the page loops in
// AUSWAHLFAELLE use for their first line.
TASTENFOLGE MAL(int taste, int n) { return TASTENFOLGE(n, taste); }
// The left side is taken by value, so a chain such as MAL(AB, 2) + TASTENFOLGE{ENTER} grows a copy
// and leaves named scripts unchanged. A bare {ENTER} cannot be an operand, hence the spelled-out
// type at the call sites.
TASTENFOLGE operator+(TASTENFOLGE a, const TASTENFOLGE& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the menu program against a script split into steps. A step is handed over when the keys
// have run out, and the screen is copied just before that, so BILDER[i] shows the state after i
// steps and BILDER[0] the untouched main menu.
class HauptTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    STANDARDPFADE_SCHREIBEN();
    // Name and screen are recorded together, so in a test with a single run STARTBILDER[i] belongs
    // to GESTARTET[i]. The push copies the screen; a reference would follow later output.
    STARTE_PROGRAMM_ABFANGEN([this](const std::string& name, const std::string& zeile) {
      GESTARTET.emplace_back(name, zeile);
      STARTBILDER.push_back(BILDSCHIRM());
    });
    // When the script runs dry the screen is kept and the next step's keys
    // are handed in.
    TASTEN->leer = [this] {
      BILDER.push_back(BILDSCHIRM());
      // The index moves on before the keys are read, so the next call takes the next step. The
      // last step has to end the program, as nothing is handed in after it.
      if (SCHRITT < SCHRITTE.size()) GEBEN(SCHRITTE[SCHRITT++]);
    };
  }

  void GEBEN(const TASTENFOLGE& folge) {
    for (int t : folge) {
      // Plain characters reach up to 255, so an offset of 256 keeps an extended key apart from a
      // character with the same number. Subtracting it gives back the scan code.
      if (t >= 256)
        TASTEN->erweitert(static_cast<unsigned char>(t - 256));
      else
        TASTEN->taste(static_cast<unsigned char>(t));
    }
  }

  // Runs the program through the steps; it must end by itself with 0.
  void LAUF(std::vector<TASTENFOLGE> schritte) {
    // Only the steps are replaced. SCHRITT, the recorded pictures, the started programs and any
    // unread keys stay, so a test that runs the program twice must reset what it depends on.
    SCHRITTE = std::move(schritte);
    EXPECT_EQ(HAUPTPRG_LAUF(), 0);
    EXPECT_EQ(NR, 1) << "alle Fenster geschlossen";
    EXPECT_TRUE(CURSOR_SICHTBAR());
  }

  // Row and columns count from 1 as on the screen, and both column ends are included. The cells
  // hold CP437 and the result is UTF-8, so it can be compared with the literals here but may have
  // more bytes than columns.
  static std::string TEXT_IM(const BILD& b, int y, int von, int bis) {
    std::string s;
    for (int x = von; x <= bis; ++x) s += static_cast<char>(b.Z[y - 1][x - 1].ZE);
    return UTF8_AUS_CP437(s);
  }
  // The ASSERT leaves only this helper at the first wrong cell, which gives one message per row
  // instead of one per column; the calling test goes on.
  static void ATTRIBUTE_PRUEFEN(const BILD& b, int y, int von, int bis, unsigned char attr) {
    for (int x = von; x <= bis; ++x)
      ASSERT_EQ(b.Z[y - 1][x - 1].ATTRIBUT, attr) << "Zeile " << y << " Spalte " << x;
  }
  static std::string AUFGEFUELLT(std::string s, std::size_t n) {
    // UTF-8 in, so count code points.
    std::size_t laenge = CP437_AUS_UTF8(s).size();
    // The test guards the unsigned subtraction. "  REZEPTE  LÖSCHEN" has 19 bytes but fills 18
    // cells, so for a width of 34 it gets 16 blanks. Longer text is not cut and then fails the
    // comparison.
    if (laenge < n) s.append(n - laenge, ' ');
    return s;
  }

  std::vector<TASTENFOLGE> SCHRITTE;
  std::size_t SCHRITT = 0;
  std::vector<BILD> BILDER;       // screen at each dry run of the script
  std::vector<BILD> STARTBILDER;  // screen when a child program started
};

// ------------------------------------------------- what the keys start ----

struct AUSWAHL {
  std::string name;
  TASTENFOLGE tasten;  // followed by Esc in the main menu
  // Compared as a whole and in order, so an additional or repeated start fails too. An empty list
  // means that no program may be started.
  std::vector<START> erwartet;
};

// gtest finds this overload through the argument's namespace and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const AUSWAHL& a, std::ostream* os) { *os << a.name; }

class HauptAuswahl : public HauptTest, public ::testing::WithParamInterface<AUSWAHL> {};

TEST_P(HauptAuswahl, StartetDasRichtigeProgramm) {
  // The appended Esc is for the main menu alone. A case that stays in a sub-menu or dialog
  // therefore brings its own Esc, while a choice made with Enter closes the sub-menu itself.
  LAUF({GetParam().tasten + TASTENFOLGE{ESC}});
  EXPECT_EQ(GESTARTET, GetParam().erwartet);
}

// An empty page field is passed on with its fill characters. The command line test of the viewer
// expects such a word to mean start index 0, the first page.
const std::string LEERE_SEITE = "\xB0\xB0\xB0";  // the first three characters of LEER

std::vector<AUSWAHL> AUSWAHLFAELLE() {
  std::vector<AUSWAHL> f = {
      // Main menu.
      {"Enter", {ENTER}, {{"rezeptpr", "REZEPTE_ZEIGEN"}}},
      {"Zutaten", MAL(AB, 2) + TASTENFOLGE{ENTER}, {{"zutatprg", ""}}},
      {"Kalorien", MAL(AB, 4) + TASTENFOLGE{ENTER}, {{"kalbedar", ""}}},
      {"AufVomErstenIstEnde", {AUF, ENTER}, {}},
      {"AbVomLetztenIstErster", {AUF, AB, ENTER}, {{"rezeptpr", "REZEPTE_ZEIGEN"}}},
      {"AchtMalAbIstErster", MAL(AB, 8) + TASTENFOLGE{ENTER}, {{"rezeptpr", "REZEPTE_ZEIGEN"}}},
      {"Suchpfad", {AUF, AUF, ENTER, F1, ESC}, {{"hbansehn", "Z 58"}}},
      {"FremderBuchstabe", {'x', ENTER}, {{"rezeptpr", "REZEPTE_ZEIGEN"}}},
      {"ZweiAktionen", {'z', 'k'}, {{"zutatprg", ""}, {"kalbedar", ""}}},
      // Recipe tasks.
      {"RezeptEingeben", {AB, ENTER, ENTER}, {{"rezeptpr", "REZEPTE_EINGEBEN"}}},
      {"RezeptLoeschen", {'r', AB, ENTER}, {{"rezeptpr", "REZEPTE_LOESCHEN"}}},
      {"RezeptBearbeiten", {'R', AB, AB, ENTER}, {{"rezeptpr", "REZEPTE_BEARBEITEN"}}},
      {"AufgabeBeenden", {'r', AUF, ENTER}, {}},
      {"RezeptAufUmlauf", {'r', AUF, AUF, ENTER}, {{"rezeptpr", "REZEPTE_BEARBEITEN"}}},
      {"RezeptAbUmlauf", TASTENFOLGE{'r'} + MAL(AB, 4) + TASTENFOLGE{ENTER},
       {{"rezeptpr", "REZEPTE_EINGEBEN"}}},
      {"RezeptEsc", {'r', AB, ESC}, {}},
      // Shopping: no wrap-around.
      {"Automatisch", {'p', ENTER}, {{"einkaufa", ""}}},
      {"Manuell", {'p', AB, ENTER}, {{"einkaufm", ""}}},
      {"EinkaufAufBleibt", {'P', AUF, ENTER}, {{"einkaufa", ""}}},
      {"EinkaufAbBleibt", {'p', AB, AB, ENTER}, {{"einkaufm", ""}}},
      {"EinkaufAufAb", {'p', AB, AUF, AB, ENTER}, {{"einkaufm", ""}}},
      {"EinkaufEsc", {'p', AB, ESC}, {}},
      // Manual.
      {"HandbuchDrucken", {'h', ENTER}, {{"hbdruck", ""}}},
      {"HandbuchUmlaufAb", TASTENFOLGE{'h'} + MAL(AB, 15) + TASTENFOLGE{ENTER},
       {{"hbdruck", ""}}},
      {"HandbuchEsc", {'h', AB, AB, ESC}, {}},
      {"AbSeite", {'h', AB, ENTER, '4', '2', ENTER}, {{"hbansehn", "Z 42"}}},
      {"AbSeiteNurZiffern", {'h', AB, ENTER, 'a', '-', '1', 'B', '2', ENTER},
       {{"hbansehn", "Z 12"}}},
      {"AbSeiteDreiZiffern", {'h', AB, ENTER, '1', '2', '3', '4', ENTER},
       {{"hbansehn", "Z 123"}}},
      {"AbSeiteEsc", {'h', AB, ENTER, '5', ESC}, {}},
      {"AbSeiteLeer", {'h', AB, ENTER, ENTER}, {{"hbansehn", "Z " + LEERE_SEITE}}},
      {"Veraendern", {'h', AUF, ENTER, '7', ENTER}, {{"hbansehn", "V 7"}}},
      {"VeraendernEsc", {'h', AUF, ENTER, ESC}, {}},
      // F1 in the sub-menus.
      {"F1Rezepte", {'r', F1, AB, F1, ESC}, {{"hbansehn", "Z 46"}, {"hbansehn", "Z 46"}}},
      {"F1Einkauf", {'p', F1, AB, F1, ESC}, {{"hbansehn", "Z 53"}, {"hbansehn", "Z 53"}}},
      {"F1Seitenabfrage", {'h', AB, ENTER, F1, ESC}, {{"hbansehn", "Z 56"}}},
      {"F1Veraendern", {'h', AUF, ENTER, F1, ESC}, {{"hbansehn", "Z 56"}}},
  };
  // F1 in the main menu: the page of the highlighted entry.
  const char* hauptseiten[8] = {"43", "46", "49", "53", "59", "56", "58", "62"};
  // The names count window rows, and the first entry stands in row 2 below a blank one. For i = 3
  // the bar goes down to the shopping entry, the page is 53 and the case is called F1HauptZeile5.
  for (int i = 0; i < 8; ++i)
    f.push_back({"F1HauptZeile" + std::to_string(i + 2), MAL(AB, i) + TASTENFOLGE{F1},
                 {{"hbansehn", std::string("Z ") + hauptseiten[i]}}});
  // Manual sub-menu: F1 and Enter on every condition line show the same
  // page; the other lines have page 56 for F1.
  const char* handbuchseiten[15] = {"56", "56", "34", "32", "29", "26", "22", "19",
                                    "15", "12", "10", "7",  "3",  "38", "56"};
  // This window has no blank first row, so the names start at 1. F1 leaves the sub-menu open,
  // which is why these scripts carry an Esc of their own.
  for (int i = 0; i < 15; ++i) {
    std::string seite = std::string("Z ") + handbuchseiten[i];
    f.push_back({"F1HandbuchZeile" + std::to_string(i + 1), TASTENFOLGE{'h'} + MAL(AB, i) + TASTENFOLGE{F1, ESC},
                 {{"hbansehn", seite}}});
    // Indices 2 to 13 are the lines where Enter opens the viewer directly. Printing, the page
    // query and changing the manual (0, 1 and 14) behave differently and have their own cases
    // above.
    if (i >= 2 && i <= 13)
      f.push_back({"HandbuchseiteZeile" + std::to_string(i + 1), TASTENFOLGE{'h'} + MAL(AB, i) + TASTENFOLGE{ENTER},
                   {{"hbansehn", seite}}});
  }
  return f;
}

INSTANTIATE_TEST_SUITE_P(Tasten, HauptAuswahl, ::testing::ValuesIn(AUSWAHLFAELLE()), NACH_NAME());

// Hot letters select at once, upper and lower case.  The sub-menus and the
// path dialog are told apart by the page that F1 shows there.
struct KENNBUCHSTABE {
  // Given in upper case; the test derives the lower-case letter by arithmetic that holds only for
  // A to Z.
  char buchstabe;
  // Includes the Esc that leaves a sub-menu or dialog opened by the letter, but not the one for
  // the main menu.
  TASTENFOLGE danach;
  std::vector<START> erwartet;
};

void PrintTo(const KENNBUCHSTABE& k, std::ostream* os) { *os << k.buchstabe; }

class HauptKennbuchstabe : public HauptTest,
                           public ::testing::WithParamInterface<KENNBUCHSTABE> {};

// Both spellings run within one fixture, so everything the first run leaves behind has to be reset
// before the second.
TEST_P(HauptKennbuchstabe, WaehltSofort) {
  const KENNBUCHSTABE& k = GetParam();
  for (char b : {k.buchstabe, static_cast<char>(k.buchstabe - 'A' + 'a')}) {
    GESTARTET.clear();
    // After "E" the first run leaves its Esc in the queue. Without this the second run would read
    // that Esc first and end before the small "e" was tried.
    TASTEN->tasten.clear();
    // The first run leaves the index at 1. The new script also has just one step, so without the
    // reset its keys would not be handed in.
    SCHRITT = 0;
    LAUF({TASTENFOLGE{b} + k.danach + TASTENFOLGE{ESC}});
    // If "R" were ignored, F1 would show page 43. If it only moved the bar, page 46 would still
    // appear, but the first Esc would end the program and the key count below would find one left
    // over.
    EXPECT_EQ(GESTARTET, k.erwartet) << b;
    // "E" ends the program at once: the Esc behind it is never read.
    EXPECT_EQ(TASTEN->tasten.size(), k.buchstabe == 'E' ? 1u : 0u) << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buchstaben, HauptKennbuchstabe,
    ::testing::Values(KENNBUCHSTABE{'S', {}, {{"rezeptpr", "REZEPTE_ZEIGEN"}}},
                      KENNBUCHSTABE{'R', {F1, ESC}, {{"hbansehn", "Z 46"}}},
                      KENNBUCHSTABE{'Z', {}, {{"zutatprg", ""}}},
                      KENNBUCHSTABE{'P', {F1, ESC}, {{"hbansehn", "Z 53"}}},
                      KENNBUCHSTABE{'K', {}, {{"kalbedar", ""}}},
                      KENNBUCHSTABE{'H', {AB, AB, F1, ESC}, {{"hbansehn", "Z 34"}}},
                      KENNBUCHSTABE{'A', {F1, ESC}, {{"hbansehn", "Z 58"}}},
                      KENNBUCHSTABE{'E', {}, {}}),
    [](const ::testing::TestParamInfo<KENNBUCHSTABE>& i) {
      return std::string(1, i.param.buchstabe);
    });

// F5 opens the calculator over every menu and the path dialog; Esc closes
// it and the menu goes on.
class HauptRechner : public HauptTest, public ::testing::WithParamInterface<int> {};

// The first step opens the menu and then the calculator, so BILDER[1] shows it on top. The three
// Esc close calculator, sub-menu and main menu; started from the main menu itself, two are enough
// and the third stays unread.
TEST_P(HauptRechner, F5OeffnetDenRechner) {
  TASTENFOLGE vorher;
  // Parameter 0 stands for the main menu, which needs no key to open.
  if (GetParam() != 0) vorher.push_back(GetParam());
  LAUF({vorher + TASTENFOLGE{256 + TASTE::F5}, {ESC, ESC, ESC}});
  ASSERT_EQ(BILDER.size(), 2u);
  EXPECT_EQ(TEXT_IM(BILDER[1], 4, 5, 5) + TEXT_IM(BILDER[1], 19, 25, 25), "╔╝");
  EXPECT_TRUE(GESTARTET.empty());
}

INSTANTIATE_TEST_SUITE_P(Menues, HauptRechner, ::testing::Values(0, 'r', 'p', 'h', 'a'),
                         [](const ::testing::TestParamInfo<int>& i) -> std::string {
                           switch (i.param) {
                             case 'r': return "Rezeptaufgaben";
                             case 'p': return "Einkaufen";
                             case 'h': return "Handbuch";
                             case 'a': return "Suchpfad";
                             default: return "Hauptmenue";
                           }
                         });

TEST_F(HauptTest, EscEndetSofort) {
  // The Enter behind the Esc is bait: if the menu kept reading, it would start a program. It must
  // still be in the queue afterwards.
  LAUF({{ESC, ENTER}});
  EXPECT_TRUE(GESTARTET.empty());
  EXPECT_EQ(TASTEN->tasten.size(), 1u);
}

// ------------------------------------------------------------ screens ----

TEST_F(HauptTest, HauptmenueWieVorgesehen) {
  LAUF({{ESC}});
  ASSERT_EQ(BILDER.size(), 1u);
  const BILD& b = BILDER[0];
  // The full-screen frame.
  EXPECT_EQ(TEXT_IM(b, 1, 1, 1) + TEXT_IM(b, 1, 80, 80), "╔╗");
  EXPECT_EQ(TEXT_IM(b, 25, 1, 1) + TEXT_IM(b, 25, 80, 80), "╚╝");
  EXPECT_NE(TEXT_IM(b, 1, 1, 80).find("[  KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN ]"),
            std::string::npos);
  // The menu window and its eight lines.
  EXPECT_EQ(TEXT_IM(b, 5, 17, 17) + TEXT_IM(b, 17, 63, 63), "╔╝");
  EXPECT_NE(TEXT_IM(b, 5, 18, 62).find("[  Hauptmenü  ]"), std::string::npos);
  const char* zeilen[8] = {" [ S ] uchen / zeigen / drucken von Rezepten",
                           " [ R ] ezept eingeben / löschen / bearbeiten",
                           " [ Z ] utaten eingeben / verändern / drucken",
                           " [ P ] rodukte einkaufen",
                           " [ K ] alorienbedarf berechnen",
                           " [ H ] andbuch ansehen",
                           " [ A ] angabe über Suchpfad für Rezeptlisten",
                           " [ E ] nde des Programms"};
  // The inside of the window is 45 columns wide, 18 to 62. This blank row sets the first entry on
  // screen row 7.
  EXPECT_EQ(TEXT_IM(b, 6, 18, 62), std::string(45, ' '));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(TEXT_IM(b, 7 + i, 18, 62), AUFGEFUELLT(zeilen[i], 45));
    // The high half of an attribute is the background: 0x10 is black on blue, and the bar swaps
    // the two to 0x01.
    ATTRIBUTE_PRUEFEN(b, 7 + i, 18, 62, i == 0 ? 0x01 : 0x10);
  }
}

TEST_F(HauptTest, KindStartetUeberDemRahmenMitBitteWarten) {
  LAUF({{'k', ESC}});
  ASSERT_EQ(STARTBILDER.size(), 1u);
  const BILD& b = STARTBILDER[0];
  EXPECT_EQ(TEXT_IM(b, 13, 27, 41), "Bitte warten...");
  // Row 7 held the first entry while the menu was open, so blanks there show that its window was
  // gone before the child started.
  EXPECT_EQ(TEXT_IM(b, 7, 18, 62), std::string(45, ' ')) << "das Menü ist geschlossen";
}

TEST_F(HauptTest, MenueKommtMitErsterZeileWieder) {
  // The pictures after the steps are: bar moved down four rows, menu back after the child program,
  // menu back after the recipe tasks were left. The bar stood on screen row 11, then on row 8,
  // before each return.
  LAUF({MAL(AB, 4), {ENTER}, {AB, ENTER, ESC}, {ESC}});
  ASSERT_EQ(BILDER.size(), 4u);
  // After Down x4 row 6 is highlighted; after starting it, row 2 again.
  ATTRIBUTE_PRUEFEN(BILDER[1], 11, 18, 62, 0x01);
  ATTRIBUTE_PRUEFEN(BILDER[1], 7, 18, 62, 0x10);
  ATTRIBUTE_PRUEFEN(BILDER[2], 7, 18, 62, 0x01);
  ATTRIBUTE_PRUEFEN(BILDER[2], 11, 18, 62, 0x10);
  // The same after a sub-menu (here the recipe tasks, left by Esc).
  ATTRIBUTE_PRUEFEN(BILDER[3], 7, 18, 62, 0x01);
  ATTRIBUTE_PRUEFEN(BILDER[3], 8, 18, 62, 0x10);
  EXPECT_EQ(GESTARTET, (std::vector<START>{{"kalbedar", ""}}));
}

TEST_F(HauptTest, RezeptmenueWieVorgesehen) {
  // Up gets a step of its own so that the opened menu and the wrapped bar are pictured separately.
  LAUF({{'r'}, {AUF}, {ESC, ESC}});
  ASSERT_EQ(BILDER.size(), 3u);
  const BILD& b = BILDER[1];
  EXPECT_EQ(TEXT_IM(b, 10, 20, 20) + TEXT_IM(b, 17, 55, 55), "╔╝");
  const char* zeilen[4] = {"  REZEPTE  EINGEBEN", "  REZEPTE  LÖSCHEN", "  REZEPTE  BEARBEITEN",
                           "  Aufgabe beenden  ( \" ESC \" )"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TEXT_IM(b, 12 + i, 21, 54), AUFGEFUELLT(zeilen[i], 34));
    ATTRIBUTE_PRUEFEN(b, 12 + i, 21, 54, i == 0 ? 0x01 : 0x10);
  }
  ATTRIBUTE_PRUEFEN(BILDER[2], 15, 21, 54, 0x01);  // Up wrapped to the last line
}

TEST_F(HauptTest, EinkaufsmenueWieVorgesehen) {
  LAUF({{'p'}, {AB}, {ESC, ESC}});
  ASSERT_EQ(BILDER.size(), 3u);
  const BILD& b = BILDER[1];
  EXPECT_EQ(TEXT_IM(b, 10, 22, 22) + TEXT_IM(b, 16, 59, 59), "╔╝");
  EXPECT_NE(TEXT_IM(b, 10, 23, 58).find("[ EINKAUFEN ]"), std::string::npos);
  EXPECT_EQ(TEXT_IM(b, 12, 23, 58), AUFGEFUELLT(" AUTOMATISCH", 36));
  EXPECT_EQ(TEXT_IM(b, 13, 23, 58), AUFGEFUELLT(" MANUELL", 36));
  // An arrow takes three bytes in UTF-8 but one cell on the screen. The text counts as 25 columns
  // and gets 11 blanks.
  EXPECT_EQ(TEXT_IM(b, 15, 23, 58), AUFGEFUELLT(" F1  F5  ↑  ↓  Enter  Esc", 36));
  ATTRIBUTE_PRUEFEN(b, 12, 23, 58, 0x01);  // the bar covers the whole row
  ATTRIBUTE_PRUEFEN(b, 13, 23, 58, 0x10);
  // The hint row has the same colours as the bar but is no entry; Down from the first line goes to
  // row 13.
  ATTRIBUTE_PRUEFEN(b, 15, 23, 58, 0x01);
  ATTRIBUTE_PRUEFEN(BILDER[2], 12, 23, 58, 0x10);
  ATTRIBUTE_PRUEFEN(BILDER[2], 13, 23, 58, 0x01);
}

TEST_F(HauptTest, HandbuchmenueWieVorgesehen) {
  LAUF({{'h'}, {ESC, ESC}});
  ASSERT_EQ(BILDER.size(), 2u);
  const BILD& b = BILDER[1];
  EXPECT_EQ(TEXT_IM(b, 3, 20, 20) + TEXT_IM(b, 21, 49, 49), "╔╝");
  EXPECT_NE(TEXT_IM(b, 3, 21, 48).find("[  Handbuch ansehen  ]"), std::string::npos);
  const char* zeilen[15] = {"  Handbuch drucken", "  Ab Seite", "  Lactasemangel", "  Zöliakie",
                            "  Gastroösophagealer Reflux", "  Obstipation",
                            "  Leber / Galle / Magen", "  Gicht", "  Diabetes Mellitus",
                            "  Hypertonie", "  Hypertriglycerinämie", "  Hypercholesterinämie",
                            "  Übergewicht", "  Programmbeschreibung", "  Handbuch verändern"};
  for (int i = 0; i < 15; ++i) {
    // Fifteen entries fill screen rows 4 to 18 directly below the frame, and the hint follows on
    // row 20.
    EXPECT_EQ(TEXT_IM(b, 4 + i, 21, 48), AUFGEFUELLT(zeilen[i], 28));
    ATTRIBUTE_PRUEFEN(b, 4 + i, 21, 48, i == 0 ? 0x01 : 0x10);
  }
  EXPECT_EQ(TEXT_IM(b, 20, 21, 48), AUFGEFUELLT("  \" Esc \" = Abbruch ", 28));
  ATTRIBUTE_PRUEFEN(b, 20, 21, 48, 0x01);
}

TEST_F(HauptTest, SeitenabfrageWieVorgesehen) {
  // The Esc that begins the second step returns to the main menu, not to the manual menu, so 'h'
  // is needed again. Up then wraps from the first line to the last, the one for changing a page.
  LAUF({{'h', AB, ENTER}, {ESC, 'h', AUF, ENTER}, {ESC, ESC}});
  ASSERT_EQ(BILDER.size(), 3u);
  EXPECT_EQ(TEXT_IM(BILDER[1], 10, 10, 10) + TEXT_IM(BILDER[1], 15, 70, 70), "╔╝");
  EXPECT_EQ(TEXT_IM(BILDER[1], 12, 11, 48), " Zu welcher Seite im Handbuch ? : «  <");
  // Here the field at column 40 covers the question's last blank.
  EXPECT_EQ(TEXT_IM(BILDER[2], 12, 11, 53), " Welche Seite im Handbuch verändern ? :«  <");
}

}  // namespace
