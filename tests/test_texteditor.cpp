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

}  // namespace
