// The shared editing keys on a small text of two lines of five columns (and
// the hidden sixth): what the options of TEXTFORM change, and which keys
// are left to the editor that calls it.  The two editors' own key tables
// are in the tests of their programs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "TEXTEDITOR.h"
#include "testhilfe.h"
#include "testnamen.h"

namespace {

char TEXT[2][6];

char* TEXTZEILE(int Y) { return TEXT[Y - 1]; }
void TEXTZEIGE(int X, int Y, char ZEICHEN) { TEXT[Y - 1][X - 1] = ZEICHEN; }

constexpr int F1 = 256 + TASTE::F1, ENDE = 256 + TASTE::ENDE, ENTF = 256 + TASTE::ENTF,
              RUNTER = 256 + TASTE::RUNTER, RECHTS = 256 + TASTE::RECHTS,
              EINFG = 256 + TASTE::EINFG;

struct TEXTFALL {
  const char* name;
  bool zieht_nach;        // RUECK_ZIEHT_NACH
  std::string vorher;     // line 1, all six columns
  std::vector<int> tasten;  // 256 + scan code for an extended key
  std::string nachher;    // line 1 afterwards
  int x, y;
  int pieptoene;
  bool behandelt;         // what EDITIERTASTE returned for the last key
};

class TextEditorTest : public KOSTILO_TEST {};

TEST_F(TextEditorTest, OptionenUndUebrigeTasten) {
  const TEXTFALL faelle[] = {
      {"Rueck zieht Spalte 6 nach", true, "ABCDE#", {RECHTS, RECHTS, RECHTS, RECHTS, TASTE::RUECK},
       "ABCE##", 4, 1, 0, true},
      {"Rueck laesst Spalte 5 leer", false, "ABCDE#",
       {RECHTS, RECHTS, RECHTS, RECHTS, TASTE::RUECK}, "ABCE #", 4, 1, 0, true},
      {"Entf zieht immer nach", false, "ABCDE#", {ENTF}, "BCDE##", 1, 1, 0, true},
      {"Einfuegen verliert Spalte 5", false, "ABCDE#", {EINFG, 'x'}, "xABCD#", 2, 1, 0, true},
      {"Tippen in der letzten Spalte", false, "ABCDE#", {RECHTS, RECHTS, RECHTS, RECHTS, 'x'},
       "ABCDE#", 5, 1, 1, true},
      {"Ende sieht Spalten 1 bis 3", false, "AB DE#", {ENDE}, "AB DE#", 3, 1, 0, true},
      {"Enter in der letzten Zeile", false, "ABCDE#", {RUNTER, TASTE::ENTER}, "ABCDE#", 1, 2, 1,
       true},
      {"Esc bleibt dem Editor", false, "ABCDE#", {RECHTS, TASTE::ESC}, "ABCDE#", 2, 1, 0, false},
      {"F1 bleibt dem Editor", false, "ABCDE#", {F1}, "ABCDE#", 1, 1, 0, false},
      {"Tabulator bleibt dem Editor", false, "ABCDE#", {9}, "ABCDE#", 1, 1, 0, false},
  };
  for (const TEXTFALL& f : faelle) {
    SCOPED_TRACE(f.name);
    std::memcpy(TEXT[0], f.vorher.data(), 6);
    std::memset(TEXT[1], ' ', 6);
    const TEXTFORM FORM{5, 2, 3, f.zieht_nach, TEXTZEILE, TEXTZEIGE};
    int X = 1, Y = 1;
    bool INS = true;
    bool behandelt = false;
    TASTEN->pieptoene = 0;
    for (int t : f.tasten)
      behandelt = t >= 256 ? EDITIERTASTE(FORM, 0, static_cast<unsigned char>(t - 256), X, Y, INS)
                           : EDITIERTASTE(FORM, static_cast<unsigned char>(t), 0, X, Y, INS);
    EXPECT_EQ(std::string(TEXT[0], 6), f.nachher);
    EXPECT_EQ(X, f.x);
    EXPECT_EQ(Y, f.y);
    EXPECT_EQ(TASTEN->pieptoene, f.pieptoene);
    EXPECT_EQ(behandelt, f.behandelt);
  }
}

// Pasted text in the editors, on a text of four lines of eight columns and
// the hidden ninth ('#' marks a hidden character): lines go in as lines,
// and a paste that would lose text is refused whole with a notice.
char SEITE[4][9];

char* SEITENZEILE(int Y) { return SEITE[Y - 1]; }
void SEITENZEIGE(int X, int Y, char ZEICHEN) { SEITE[Y - 1][X - 1] = ZEICHEN; }

struct EINFUEGEFALL {
  const char* name;
  std::vector<std::string> vorher;  // the lines (missing ones blank)
  int x, y;                         // the cursor
  bool ueberschreiben;              // INS
  std::string bytes;                // the paste as the terminal sends it
  std::vector<std::string> nachher; // the lines after; empty: as before
  int x_nach, y_nach;               // the cursor after (refused: as before)
  int pieptoene;
  const char* abgelehnt;            // the reason in the notice, nullptr: taken
};

std::vector<std::string> SEITE_LESEN() {
  std::vector<std::string> z;
  for (auto& zeile : SEITE) z.emplace_back(zeile, 9);
  return z;
}

std::vector<std::string> AUFGEFUELLT9(const std::vector<std::string>& zeilen) {
  std::vector<std::string> z;
  for (int i = 0; i < 4; ++i) {
    std::string s = i < static_cast<int>(zeilen.size()) ? zeilen[i] : "";
    s.resize(9, ' ');
    z.push_back(s);
  }
  return z;
}

class TextEditorEinfuegen : public KOSTILO_TEST, public ::testing::WithParamInterface<EINFUEGEFALL> {};

TEST_P(TextEditorEinfuegen, ZeilenAlsZeilenOderGarNicht) {
  const EINFUEGEFALL& f = GetParam();
  const std::vector<std::string> vorher = AUFGEFUELLT9(f.vorher);
  for (int i = 0; i < 4; ++i) std::memcpy(SEITE[i], vorher[i].data(), 9);
  const TEXTFORM FORM{8, 4, 6, true, SEITENZEILE, SEITENZEIGE};
  // The notice waits for a key: look at it, then close it.
  std::string hinweis;
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) hinweis += ZEILE_GEKUERZT(y) + "\n";
    TASTEN->taste(' ');
    TASTEN->leer = nullptr;
  };
  TASTEN->einfuegen(f.bytes);
  int X = f.x, Y = f.y;
  bool INS = f.ueberschreiben;
  unsigned char taste = TEXTTASTE_LESEN();
  unsigned char scan = TEXTTASTE_LESEN();
  ASSERT_EQ(taste, 0);
  ASSERT_EQ(scan, TASTE::EINGEFUEGT);
  EXPECT_TRUE(EDITIERTASTE(FORM, taste, scan, X, Y, INS));
  EXPECT_EQ(SEITE_LESEN(), f.nachher.empty() ? vorher : AUFGEFUELLT9(f.nachher));
  EXPECT_EQ(X, f.x_nach);
  EXPECT_EQ(Y, f.y_nach);
  EXPECT_EQ(INS, f.ueberschreiben);
  EXPECT_EQ(TASTEN->pieptoene, f.pieptoene);
  if (f.abgelehnt) {
    EXPECT_NE(hinweis.find(UTF8_AUS_CP437("Der eingefügte Text passt nicht in den Editor"_cp)),
              std::string::npos) << hinweis;
    EXPECT_NE(hinweis.find(f.abgelehnt), std::string::npos) << hinweis;
  } else {
    EXPECT_EQ(hinweis, "") << "no notice";
  }
}

const std::vector<std::string> VOLL4 = {"A", "B", "C", "D"};

INSTANTIATE_TEST_SUITE_P(
    Tabelle, TextEditorEinfuegen,
    ::testing::Values(
        EINFUEGEFALL{"Eine_Zeile_eingefuegt", {"ABCD"}, 3, 1, false, "xy", {"ABxyCD"}, 5, 1, 0, nullptr},
        EINFUEGEFALL{"Eine_Zeile_ueberschrieben", {"ABCD"}, 2, 1, true, "xy", {"AxyD"}, 4, 1, 0, nullptr},
        EINFUEGEFALL{"Mehrere_Zeilen_passen", {"ABCD", "EFGH"}, 3, 1, false, "x\ny\nz",
                     {"ABx", "y", "zCD", "EFGH"}, 2, 3, 0, nullptr},
        EINFUEGEFALL{"Mehrere_Zeilen_ueberschrieben", {"ABCD", "EFGH"}, 2, 1, true, "xy\r\nz",
                     {"AxyD", "z", "EFGH"}, 2, 2, 0, nullptr},
        EINFUEGEFALL{"Leere_Zeilen_unten_weichen", {"A", "B"}, 1, 1, false, "x\ry",
                     {"x", "yA", "B"}, 2, 2, 0, nullptr},
        EINFUEGEFALL{"Am_Zeilenende_bis_Spalte_8", {"ABCD"}, 5, 1, false, "EFGH", {"ABCDEFGH"}, 8, 1, 0,
                     nullptr},
        EINFUEGEFALL{"Zeilenende_am_Schluss", {"ABCD", "EFGH"}, 5, 1, false, "xy\n",
                     {"ABCDxy", "", "EFGH"}, 1, 2, 0, nullptr},
        EINFUEGEFALL{"Versteckte_Spalte_bleibt_beim_Rest", {"ABCD    #"}, 3, 1, false, "x\ny",
                     {"ABx", "yCD     #"}, 2, 2, 0, nullptr},
        EINFUEGEFALL{"Tab_und_Zeichen_ohne_Code", {}, 1, 1, false, "a\tb\xe2\x82\xac" "c",
                     {"a bc"}, 5, 1, 1, nullptr},
        EINFUEGEFALL{"Zu_breit_abgelehnt", {"ABCD"}, 3, 1, false, "123456", {}, 3, 1, 0,
                     "länger als 8 Zeichen"},
        EINFUEGEFALL{"Am_Zeilenende_zu_breit", {"ABCD"}, 5, 1, true, "EFGHI", {}, 5, 1, 0,
                     "länger als 8 Zeichen"},
        EINFUEGEFALL{"Zweite_Zeile_zu_breit", {"AB"}, 1, 1, false, "x\n123456789", {}, 1, 1, 0,
                     "länger als 8 Zeichen"},
        EINFUEGEFALL{"Rest_wird_zu_breit", {"ABCDEF"}, 2, 1, false, "x\n1234", {}, 2, 1, 0,
                     "länger als 8 Zeichen"},
        EINFUEGEFALL{"Zu_viele_Zeilen", VOLL4, 1, 2, false, "x\ny", {}, 1, 2, 0, "als 4 Zeilen"},
        EINFUEGEFALL{"Zu_viele_Zeilen_ueberschrieben", VOLL4, 1, 4, true, "x\ny", {}, 1, 4, 0,
                     "als 4 Zeilen"},
        EINFUEGEFALL{"Versteckte_Spalte_zaehlt_als_Text", {"A", "B", "C", "        #"}, 1, 1, false,
                     "x\ny", {}, 1, 1, 0, "als 4 Zeilen"}),
    NACH_NAME());

}  // namespace
