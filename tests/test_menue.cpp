// The one menu loop and its three kinds, key by key on three lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MENUE.h"
#include "testhilfe.h"
#include "testnamen.h"

namespace {

// Adding 256 lifts scan codes above the character range, so one int list can mix both kinds; the
// test subtracts it again before queueing the key.
constexpr int AUF = 256 + TASTE::HOCH, AB = 256 + TASTE::RUNTER;

struct MENUEFALL {
  const char* name;
  MENUEART art;
  // Must not be empty, since the test calls back() on it.
  std::vector<int> tasten;  // 256 + scan for extended keys
  // Not always the last key pressed: the hot letter 'z' comes back as ENTER.
  unsigned char ergebnis;
  int zeile;                // row on return (rows 2..4)
};

void PrintTo(const MENUEFALL& f, std::ostream* os) { *os << f.name; }

class MenueWahl : public KOSTILO_TEST, public ::testing::WithParamInterface<MENUEFALL> {};

// At namespace scope because the drawing lambda captures nothing; the cases share it, so each run
// resets it.
int gezeichnet = 0;

TEST_P(MenueWahl, TastenUndEnde) {
  const MENUEFALL& f = GetParam();
  for (int t : f.tasten) {
    if (t >= 256) TASTEN->erweitert(static_cast<unsigned char>(t - 256));
    else TASTEN->taste(static_cast<unsigned char>(t));
  }
  static const std::string TEXTE[3] = {" EINS ", " ZWEI ", " DREI "};
  static const std::string_view SEITEN[3] = {" 1", " 2", " 3"};
  static const char BUCHSTABEN[3] = {'E', 'Z', 0};
  gezeichnet = 0;
  MENUE m{f.art, TEXTE, 3, 2, SEITEN, BUCHSTABEN};
  if (f.art == MENUEART::MASKE) m.ZEICHNEN = [](int) { ++gezeichnet; };
  int zeile = 2;
  std::string seite;
  EXPECT_EQ(MENUE_WAHL(m, zeile, seite), f.ergebnis);
  EXPECT_EQ(zeile, f.zeile);
  // The page follows the row: row 4 gives index 2, " 3".
  EXPECT_EQ(seite, SEITEN[zeile - 2]);
  // A key left over would mean that the menu returned before the end of the script.
  EXPECT_TRUE(TASTEN->tasten.empty()) << "nach dem Ende nicht weitergelesen";
  if (f.art == MENUEART::MASKE) {
    EXPECT_GT(gezeichnet, 0);
  } else if (f.tasten.back() == TASTE::ENTER || f.tasten.back() == TASTE::ESC) {
    // (a hot letter returns at once, before the bar moves)
    EXPECT_EQ(ZEILE_TEXT(zeile, 1, 6), TEXTE[zeile - 2]);
    EXPECT_EQ(ATTR(2, zeile), 0x01);  // the bar: INVERSEON colours
  }
}

// From row 2, LISTE wraps: Up goes to 4, three Downs run 3, 4, 2. OHNE_UMLAUF stops at 4 with the
// same Downs. MASKE skips the 8, and its Up wraps to 4 too.
INSTANTIATE_TEST_SUITE_P(
    Arten, MenueWahl,
    ::testing::Values(
        MENUEFALL{"ListeHochLaeuftUm", MENUEART::LISTE, {AUF, TASTE::ENTER}, TASTE::ENTER, 4},
        MENUEFALL{"ListeRunterLaeuftUm", MENUEART::LISTE, {AB, AB, AB, TASTE::ESC}, TASTE::ESC, 2},
        MENUEFALL{"ListeKennbuchstabeKlein", MENUEART::LISTE, {'z'}, TASTE::ENTER, 3},
        MENUEFALL{"ListeAndereZeichenZaehlenNicht", MENUEART::LISTE, {'x', '7', TASTE::ENTER},
                  TASTE::ENTER, 2},
        MENUEFALL{"OhneUmlaufHochBleibt", MENUEART::OHNE_UMLAUF, {AUF, TASTE::ENTER}, TASTE::ENTER, 2},
        MENUEFALL{"OhneUmlaufRunterBleibt", MENUEART::OHNE_UMLAUF, {AB, AB, AB, TASTE::ENTER},
                  TASTE::ENTER, 4},
        MENUEFALL{"MaskeZeichenBeginntDieEingabe", MENUEART::MASKE, {AB, 'm'}, 'm', 3},
        MENUEFALL{"MaskeSteuerzeichenZaehlenNicht", MENUEART::MASKE, {8, AUF, TASTE::ENTER},
                  TASTE::ENTER, 4}),
    NACH_NAME());

// Without SEITEN the menu leaves seite alone: the bar moves to row 3, yet F1 still passes on "
// 53", and the loop then runs on to ESC.
TEST_F(KOSTILO_TEST, MenueOhneSeitenBehaeltDieSeiteDesAufrufersFuerF1) {
  static const std::string TEXTE[2] = {" A ", " B "};
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::F1).taste(TASTE::ESC);
  int zeile = 2;
  std::string seite = " 53";
  MENUE m{MENUEART::OHNE_UMLAUF, TEXTE, 2, 2};
  EXPECT_EQ(MENUE_WAHL(m, zeile, seite), TASTE::ESC);
  EXPECT_EQ(zeile, 3);
  using START = std::pair<std::string, std::string>;
  EXPECT_EQ(GESTARTET, (std::vector<START>{{"hbansehn", "Z 53"}}));
}

}  // namespace
