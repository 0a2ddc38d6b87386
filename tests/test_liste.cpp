// The list scroller's bounds, key by key: a page moves only while a whole
// page remains behind it, and no key leaves the list.
#include <gtest/gtest.h>

#include "LISTE.h"
#include "PLATTFORM.h"
#include "testnamen.h"

namespace {

struct STAND {
  int aktuell, anfang, posy;
  bool operator==(const STAND&) const = default;
};

struct BLAETTERFALL {
  const char* name;
  unsigned char scan;
  int anzahl;
  STAND vorher, nachher;
};

void PrintTo(const STAND& s, std::ostream* os) {
  *os << "AKTUELL " << s.aktuell << ", ANFANG " << s.anfang << ", POSY " << s.posy;
}

void PrintTo(const BLAETTERFALL& f, std::ostream* os) { *os << f.name; }

class ListeBlaettern : public ::testing::TestWithParam<BLAETTERFALL> {};

TEST_P(ListeBlaettern, HaeltDieGrenzen) {
  const BLAETTERFALL& f = GetParam();
  STAND s = f.vorher;
  EXPECT_TRUE(LISTE_BLAETTERN(f.scan, s.aktuell, s.anfang, s.posy, f.anzahl));
  EXPECT_EQ(s, f.nachher);
}

// 15 rows: a page is 14 lines.
INSTANTIATE_TEST_SUITE_P(
    Grenzen, ListeBlaettern,
    ::testing::Values(
        // PgDn needs lines ANFANG .. ANFANG + 28 to exist beyond the page.
        BLAETTERFALL{"BildRunterGenauAnDerGrenzeBleibt", TASTE::BILDRUNTER, 29, {3, 1, 3}, {3, 1, 3}},
        BLAETTERFALL{"BildRunterEineZeileMehrBlaettert", TASTE::BILDRUNTER, 30, {3, 1, 3}, {17, 15, 3}},
        BLAETTERFALL{"BildRunterAufDerLetztenSeiteBleibt", TASTE::BILDRUNTER, 50, {40, 29, 12}, {40, 29, 12}},
        BLAETTERFALL{"BildHochAufDerErstenSeiteBleibt", TASTE::BILDHOCH, 50, {20, 14, 7}, {20, 14, 7}},
        BLAETTERFALL{"BildHochAbSeiteZwei", TASTE::BILDHOCH, 50, {21, 15, 7}, {7, 1, 7}},
        // Up and Down: the bar moves, the list follows at the edges.
        BLAETTERFALL{"RunterAufDerLetztenZeileBleibt", TASTE::RUNTER, 50, {50, 36, 15}, {50, 36, 15}},
        BLAETTERFALL{"RunterAmUnterenRandRollt", TASTE::RUNTER, 50, {15, 1, 15}, {16, 2, 15}},
        BLAETTERFALL{"HochAufDerErstenZeileBleibt", TASTE::HOCH, 50, {1, 1, 1}, {1, 1, 1}},
        BLAETTERFALL{"HochAmOberenRandRollt", TASTE::HOCH, 50, {10, 10, 1}, {9, 9, 1}},
        // End and Home.
        BLAETTERFALL{"EndeInLangerListe", TASTE::ENDE, 50, {1, 1, 1}, {50, 36, 15}},
        BLAETTERFALL{"EndeInKurzerListe", TASTE::ENDE, 6, {1, 1, 1}, {6, 1, 6}},
        BLAETTERFALL{"Pos1", TASTE::POS1, 50, {40, 29, 12}, {1, 1, 1}}),
    NACH_NAME());

TEST(ListeBlaetternTasten, FremdeTasteBleibtDemAufrufer) {
  STAND s{5, 1, 5};
  EXPECT_FALSE(LISTE_BLAETTERN(TASTE::F2, s.aktuell, s.anfang, s.posy, 50));
  EXPECT_EQ(s, (STAND{5, 1, 5}));
}

}  // namespace
