// Product search and the entry form, driven by scripted keys.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dateihilfe.h"
#include "test_lebmit1.h"

namespace {

class Lebmit1Suche : public ZUTATEN_TEST {
protected:
  void TABELLE(const std::vector<std::string>& namen) {
    std::vector<TYPE_TABELLE> s;
    for (const auto& n : namen) s.push_back(PRODUKT(n, "85", " 356"));
    DATEI_SCHREIBEN(s);
    OPEN_ZUTATEN();
  }
};

TEST_F(Lebmit1Suche, SubstringMatchesAndOneHitNeedsNoList) {
  TABELLE({"APFEL", "APFELSAFT", "BIRNE", "ROTER APFEL", "ZITRONE"});
  struct FALL {
    const char* wort;
    std::vector<int> treffer;  // slots offered in the list, in order
  } faelle[] = {
      {"APFEL", {0, 1, 3}}, {"PFEL", {0, 1, 3}}, {"BIRN", {2}}, {"APFEL ", {}}, {"ZITRONE", {4}},
  };
  for (const auto& f : faelle) {
    // In the list: show each hit with PgUp and note its slot, then Esc.
    std::vector<int> gesehen;
    if (f.treffer.size() > 1) {
      for (std::size_t k = 0; k < f.treffer.size(); ++k) TASTEN->erweitert(TASTE::BILDHOCH);
      TASTEN->taste(TASTE::ESC);
    } else if (f.treffer.empty()) {
      TASTEN->taste(TASTE::ESC);  // decline the new product
    }
    int piep = TASTEN->pieptoene;
    const SUCHERGEBNIS s = SUCHEN(1001, f.wort);
    const int r = s.NUMMER;
    EXPECT_TRUE(s.GEFUNDEN) << f.wort;
    if (f.treffer.size() == 1) EXPECT_EQ(r, f.treffer[0]) << f.wort;
    else EXPECT_EQ(r, 1001) << f.wort;
    if (f.treffer.size() > 1) {
      EXPECT_EQ(TASTEN->pieptoene, piep + 1) << "bell on the last hit";
    }
    EXPECT_TRUE(TASTEN->tasten.empty()) << f.wort;
    EXPECT_EQ(NR, 1) << "every window closed";
  }
}

TEST_F(Lebmit1Suche, HitListShowsHitsAndEnterPicksTheOneShown) {
  TABELLE({"APFEL", "APFELSAFT", "ROTER APFEL"});
  TASTEN->erweitert(TASTE::BILDHOCH).erweitert(TASTE::BILDHOCH);
  TASTEN->leer = [this] {
    EXPECT_TRUE(AUF_DEM_SCHIRM("Hier sind   3 von   3 gefundenen Einträgen"));
    EXPECT_TRUE(AUF_DEM_SCHIRM("ROTER APFEL"));
    EXPECT_TRUE(AUF_DEM_SCHIRM(" Eintrag :   2 "));
    EXPECT_TRUE(AUF_DEM_SCHIRM(" Neutral wenn norm. Portionen "));
    TASTEN->taste(TASTE::ENTER);
  };
  EXPECT_EQ(SUCHEN(1001, "APFEL").NUMMER, 2);
}

TEST_F(Lebmit1Suche, HundredHitsNoticeHandsItsKeyToTheList) {
  std::vector<std::string> namen;
  for (int i = 0; i < 120; ++i) namen.push_back("KAESE " + std::to_string(100 + i));
  TABELLE(namen);
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(SUCHEN(1001, "KAESE").NUMMER, 0);  // Enter dismissed the notice and picked hit 1
  // PgUp dismisses the notice and moves the list to hit 2.
  TASTEN->erweitert(TASTE::BILDHOCH);
  TASTEN->leer = [this] {
    EXPECT_TRUE(AUF_DEM_SCHIRM("Hier sind 100 von 120"));
    TASTEN->taste(TASTE::ENTER);
  };
  EXPECT_EQ(SUCHEN(1001, "KAESE").NUMMER, 1);
}

TEST_F(Lebmit1Suche, NothingFoundAndEnterCreatesTheProductAfterTheLast) {
  TABELLE({"APFEL", "BIRNE"});
  TASTEN->taste(TASTE::ENTER);  // enter the product
  TASTEN->taste(TASTE::ESC);    // leave the entry form at once
  const SUCHERGEBNIS s = SUCHEN(1001, "KIWI");
  EXPECT_EQ(s.NUMMER, 2);
  EXPECT_TRUE(s.GEFUNDEN);
  EXPECT_EQ(NAME(2), "KIWI");
  for (auto t : SLOT(2).TEIL) EXPECT_EQ(t, EIGNUNG_NEUTRAL);
  EXPECT_TRUE(VERAENDERT);
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 2);
}

TEST_F(Lebmit1Suche, EmptyTableGivesSlotOneOrGefundenFalse) {
  DATEI_SCHREIBEN({});
  OPEN_ZUTATEN();
  TASTEN->taste(TASTE::ESC);
  SUCHERGEBNIS s = SUCHEN(7, "KIWI");
  EXPECT_EQ(s.NUMMER, 7);
  EXPECT_FALSE(s.GEFUNDEN);
  TASTEN->taste(TASTE::ENTER).taste(TASTE::ESC);
  s = SUCHEN(7, "KIWI");
  EXPECT_EQ(s.NUMMER, 1);
  EXPECT_TRUE(s.GEFUNDEN);
  EXPECT_EQ(NAME(1), "KIWI");
}

TEST_F(Lebmit1Suche, NothingTypedAtThePromptReturnsAlt) {
  TABELLE({"APFEL"});
  TASTEN->taste(TASTE::ENTER);  // empty search word
  int piep = TASTEN->pieptoene;
  EXPECT_EQ(SUCHEN(5, "").NUMMER, 5);
  EXPECT_EQ(TASTEN->pieptoene, piep) << "no notice";
  // A typed word is upper-cased and used.
  TASTEN->text("apf").taste(TASTE::ENTER);
  EXPECT_EQ(SUCHEN(5, "").NUMMER, 0);
}

TEST_F(Lebmit1Suche, FullTableAndUnstorableNamesAreRefused) {
  std::vector<std::string> namen;
  for (int i = 0; i < 500; ++i) namen.push_back("P" + std::to_string(1000 + i));
  TABELLE(namen);
  TASTEN->taste(TASTE::ENTER).taste(' ');  // enter it; the notice's key
  EXPECT_EQ(SUCHEN(1001, "KIWI").NUMMER, 1001);
  EXPECT_TRUE(IST_LEER(SLOT(500)));
  CLOSE_ZUTATEN();

  TABELLE({"APFEL"});
  TASTEN->taste(TASTE::ENTER).taste(' ');
  EXPECT_EQ(SUCHEN(1001, "ßIRUP"_cp).NUMMER, 1001);
  EXPECT_TRUE(IST_LEER(SLOT(1)));
}

// ------------------------------------------------------------ entry form --

class Lebmit1Form : public ZUTATEN_TEST {
protected:
  // Runs the form on slot nr with the keys; when they are used up the form's
  // cursor (inside the window) is noted and the form is left with Esc.
  // Window row 1, where the form shows its notices, without trailing blanks.
  // The notice row without the nutrient button that shares it (window
  // columns 59 to 77).
  static std::string MELDEZEILE() {
    const bool knopf = ZEILE_TEXT(2, 60, 78) == "[ NÄHRWERTE  F4   ]";
    std::string s = ZEILE_TEXT(2, 2, knopf ? 59 : 79);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // With `zwischendurch`, the keys run dry twice: the first time the notice
  // row is kept in ZWISCHENMELDUNG and `zwischendurch` gives further keys.
  void FORM(int nr, const std::function<void(KOPFLOS&)>& tasten,
            std::function<void(KOPFLOS&)> zwischendurch = nullptr) {
    tasten(*TASTEN);
    ZWISCHEN = std::move(zwischendurch);
    TASTEN->leer = [this] {
      if (ZWISCHEN) {
        ZWISCHENMELDUNG = MELDEZEILE();
        auto z = std::move(ZWISCHEN);
        ZWISCHEN = nullptr;
        z(*TASTEN);
        return;
      }
      X = CURSOR_X_ABSOLUT() - 1;
      Y = CURSOR_Y_ABSOLUT() - 1;
      STATUS = ZEILE_TEXT(24, 58, 71);
      MELDUNG = MELDEZEILE();
      NAMENSZEILE = ZEILE_TEXT(3, 21, 60);
      TASTEN->leer = nullptr;
      TASTEN->taste(TASTE::ESC);
    };
    EINGEBEN(nr);
    EXPECT_EQ(NR, 1);
  }
  // Arrow keys from the start position (19, 2) to (x, y).
  static std::function<void(KOPFLOS&)> NACH(int x, int y, std::function<void(KOPFLOS&)> dann) {
    return [=](KOPFLOS& k) {
      for (int i = 2; i < y; ++i) k.erweitert(TASTE::RUNTER);
      for (int i = 2; i > y; --i) k.erweitert(TASTE::HOCH);
      for (int i = 19; i < x; ++i) k.erweitert(TASTE::RECHTS);
      for (int i = 19; i > x; --i) k.erweitert(TASTE::LINKS);
      dann(k);
    };
  }
  int X = 0, Y = 0;
  std::string STATUS;
  std::string MELDUNG;      // the form's notice row (window row 1)
  std::string NAMENSZEILE;  // the 40 name cells
  std::string ZWISCHENMELDUNG;
  std::function<void(KOPFLOS&)> ZWISCHEN;
};

// A name as the form shows it: padded with the filler to 40 cells.
std::string ANGEZEIGT(const std::string& name_utf8) {
  std::string s = name_utf8;
  for (std::size_t n = CP437_AUS_UTF8(name_utf8).size(); n < 40; ++n) s += "░";
  return s;
}

TEST_F(Lebmit1Form, KeysAndCursorPositions) {
  struct FALL {
    const char* name;
    std::function<void(KOPFLOS&)> tasten;
    const char* text;
    const char* kcal;
    const char* kj;
    int teil_nr;          // condition whose mark is checked (1..11), 0 none
    unsigned char teil;   // its expected mark
    int x, y;             // cursor afterwards
  };
  auto T = [](const char* s) { return [=](KOPFLOS& k) { k.text(s); }; };
  auto TE = [](const char* s) { return [=](KOPFLOS& k) { k.text(s).taste(TASTE::ENTER); }; };
  auto ENTER = [](KOPFLOS& k) { k.taste(TASTE::ENTER); };
  std::vector<FALL> faelle = {
      {"kcal 100", NACH(20, 4, TE("100")), "APFEL", "100", " 419", 0, 0, 4, 6},
      {"kcal 999", NACH(20, 4, TE("999")), "APFEL", "999", "4183", 0, 0, 4, 6},
      {"kcal emptied", NACH(20, 4, [](KOPFLOS& k) { k.text("5").taste(8).taste(13); }), "APFEL",
       "░░░", "   0", 0, 0, 4, 6},
      {"kJ 418", NACH(56, 4, TE("418")), "APFEL", "100", "418", 0, 0, 4, 6},
      {"kJ 4", NACH(56, 4, TE("4")), "APFEL", "  1", "4", 0, 0, 4, 6},
      {"kJ 2", NACH(56, 4, TE("2")), "APFEL", "  0", "2", 0, 0, 4, 6},
      {"kJ 4184", NACH(57, 4, TE("4184")), "APFEL", "999", "4184", 0, 0, 4, 6},
      {"b on Zöliakie", NACH(4, 7, T("b")), "APFEL", "52", "218", 2, 36, 4, 8},
      {"B on Zöliakie", NACH(10, 7, T("B")), "APFEL", "52", "218", 2, 36, 4, 8},
      {"v on row 16", NACH(30, 16, T("v")), "APFEL", "52", "218", 11, 51, 20, 2},
      {"Enter in column 37", NACH(37, 6, ENTER), "APFEL", "52", "218", 1, 36, 4, 7},
      {"Enter in column 42", NACH(42, 8, ENTER), "APFEL", "52", "218", 3, 41, 4, 9},
      {"Enter in column 58", NACH(58, 9, ENTER), "APFEL", "52", "218", 4, 56, 4, 10},
      {"Enter in column 33", NACH(33, 6, ENTER), "APFEL", "52", "218", 1, 56, 4, 7},
      {"letter at the start", T("X"), "APFEL", "52", "218", 0, 0, 19, 2},
      {"type on the name", NACH(23, 2, TE("SAFT")), "APFSAFTEL", "52", "218", 0, 0, 20, 4},
      {"Enter on the name", NACH(8, 2, ENTER), "APFEL", "52", "218", 0, 0, 20, 2},
      {"Enter on kcal", NACH(10, 4, ENTER), "APFEL", "52", "218", 0, 0, 4, 6},
      {"button LÖSCKEN", NACH(60, 22, ENTER), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░", "", "", 1,
       56, 20, 2},
  };
  for (const auto& f : faelle) {
    DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
    LEBMIT1_START();
    OPEN_ZUTATEN();
    FORM(0, f.tasten);
    EXPECT_EQ(NAME(0), f.text) << f.name;
    EXPECT_EQ(UTF8_AUS_CP437(SLOT(0).KCAL.S()), f.kcal) << f.name;
    EXPECT_EQ(SLOT(0).KJOULE.S(), f.kj) << f.name;
    if (f.teil_nr > 0) {
      EXPECT_EQ(SLOT(0).TEIL[f.teil_nr - 1], f.teil) << f.name;
    }
    EXPECT_EQ(X, f.x) << f.name;
    EXPECT_EQ(Y, f.y) << f.name;
    CLOSE_ZUTATEN();
  }
}

// Pasted text goes into the field under the cursor as if typed (its first
// line; one beep for what was cut); with the cursor on the grid of marks
// or a button it is ignored with one beep and sets nothing.
TEST_F(Lebmit1Form, PasteGoesIntoTheFieldUnderTheCursorOnly) {
  struct FALL {
    const char* name;
    int x, y;             // where the cursor is taken first
    const char* bytes;    // the paste (on a field then Enter)
    bool feld;
    const char* text;
    const char* kcal;
    int pieptoene;
  };
  const FALL faelle[] = {
      {"on the name", 20, 2, "Saft\r\n61\r\nb", true, "SAFTAPFEL", "52", 1},
      {"on kcal", 20, 4, "70", true, "APFEL", "70", 0},
      {"kcal with letters", 20, 4, "7x0", true, "APFEL", "70", 1},
      {"on the grid", 37, 6, "b", false, "APFEL", "52", 1},
      {"on a button", 60, 22, "Saft", false, "APFEL", "52", 1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
    LEBMIT1_START();
    OPEN_ZUTATEN();
    const TYPE_TABELLE vorher = SLOT(0);
    const int piepen = TASTEN->pieptoene;
    FORM(0, NACH(f.x, f.y, [&](KOPFLOS& k) {
      k.einfuegen(f.bytes);
      if (f.feld) k.taste(TASTE::ENTER);
    }));
    EXPECT_EQ(NAME(0), f.text);
    EXPECT_EQ(UTF8_AUS_CP437(SLOT(0).KCAL.S()), f.kcal);
    EXPECT_EQ(std::memcmp(SLOT(0).TEIL, vorher.TEIL, sizeof vorher.TEIL), 0) << "no mark set";
    EXPECT_EQ(TASTEN->pieptoene - piepen, f.pieptoene);
    CLOSE_ZUTATEN();
  }
}

TEST_F(Lebmit1Form, TooLargeKilojouleIsRefusedWithTheReasonAndAskedAgain) {
  DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
  OPEN_ZUTATEN();
  int piep = TASTEN->pieptoene;
  FORM(
      0, NACH(56, 4, [](KOPFLOS& k) { k.text("4185").taste(TASTE::ENTER); }),
      [](KOPFLOS& k) { k.text("419").taste(TASTE::ENTER); });
  EXPECT_EQ(TASTEN->pieptoene, piep + 1);
  EXPECT_NE(ZWISCHENMELDUNG.find("höchstens 4184 kJ"), std::string::npos) << ZWISCHENMELDUNG;
  EXPECT_EQ(MELDUNG, "") << "the reason goes with the redraw";
  EXPECT_EQ(SLOT(0).KCAL.S(), "100");
  EXPECT_EQ(SLOT(0).KJOULE.S(), "419");

  // Esc on the refused value keeps both fields as they were.
  FORM(0, NACH(56, 4, [](KOPFLOS& k) { k.text("9999").taste(TASTE::ENTER).taste(TASTE::ESC); }));
  EXPECT_EQ(SLOT(0).KCAL.S(), "100");
  EXPECT_EQ(SLOT(0).KJOULE.S(), "419");
  EXPECT_EQ(MELDUNG, "");
}

TEST_F(Lebmit1Form, NamesThatWouldSortBehindTheFillerAreRefused) {
  DATEI_SCHREIBEN({PRODUKT("APFEL")});
  OPEN_ZUTATEN();
  int piep = TASTEN->pieptoene;
  // On an empty slot: "ß" first is refused, the field comes back with it.
  FORM(0, [](KOPFLOS& k) {
    k.erweitert(TASTE::BILDHOCH).text("ßIRUP").taste(TASTE::ENTER);
    k.taste(7).taste(TASTE::ENTER);  // delete the "ß": "IRUP"
  });
  EXPECT_EQ(TASTEN->pieptoene, piep + 1);
  EXPECT_EQ(NAME(1), "IRUP");
  EXPECT_EQ(X, 20);
  EXPECT_EQ(Y, 4);
}

TEST_F(Lebmit1Form, EscInARefusedNameBringsBackTheOldNameAndLeavesTheField) {
  struct FALL {
    const char* was;
    int slot;
    std::function<void(KOPFLOS&)> tasten;
    const char* name;  // afterwards
  };
  std::vector<FALL> faelle = {
      // Refused with Enter, then Esc in the field offered again.
      {"product renamed", 0, NACH(20, 2, [](KOPFLOS& k) {
         k.erweitert(TASTE::ENTF).text("ß").taste(TASTE::ENTER).taste(TASTE::ESC);
       }),
       "APFEL"},
      {"empty slot", 1, NACH(20, 2, [](KOPFLOS& k) {
         k.text("ßAHNE").taste(TASTE::ENTER).taste(TASTE::ESC);
       }),
       "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"},
      // Esc straight away on a name that cannot be kept.
      {"Esc at once", 0, NACH(20, 2, [](KOPFLOS& k) { k.text("ß").taste(TASTE::ESC); }),
       "APFEL"},
  };
  for (const auto& f : faelle) {
    DATEI_SCHREIBEN({PRODUKT("APFEL")});
    LEBMIT1_START();
    OPEN_ZUTATEN();
    FORM(f.slot, [&](KOPFLOS& k) {
      f.tasten(k);
      // Out of the field the form takes keys again: Down moves its cursor
      // from the field's target (20, 4).
      k.erweitert(TASTE::RUNTER);
    });
    EXPECT_EQ(NAME(f.slot), f.name) << f.was;
    EXPECT_EQ(Y, 5) << f.was;
    EXPECT_EQ(NAMENSZEILE, ANGEZEIGT(f.name)) << f.was;
    EXPECT_EQ(MELDUNG, "") << f.was;
    CLOSE_ZUTATEN();
  }
}

TEST_F(Lebmit1Form, TableFullMessageOnlyWhenTheTableIsFull) {
  // Browsing stops silently at the last slot that may be filled; only a
  // table holding all it can keep says so.
  struct FALL {
    const char* was;
    int produkte;
    bool meldung;
  };
  const FALL faelle[] = {{"nearly empty", 12, false}, {"full", 500, true}};
  for (const auto& f : faelle) {
    std::vector<TYPE_TABELLE> s;
    for (int i = 0; i < f.produkte; ++i) s.push_back(PRODUKT("P" + std::to_string(1000 + i)));
    DATEI_SCHREIBEN(s);
    LEBMIT1_START();
    OPEN_ZUTATEN();
    for (bool knopf : {false, true}) {
      FORM(MAXTEST - 1, [&](KOPFLOS& k) {
        if (knopf)
          NACH(60, 16, [](KOPFLOS& k) { k.taste(TASTE::ENTER); })(k);  // "[ 1 vor ]"
        else
          k.erweitert(TASTE::BILDHOCH);
      });
      EXPECT_EQ(MELDUNG.find("Die Tabelle ist voll") != std::string::npos, f.meldung)
          << f.was << (knopf ? ", button" : ", PgUp") << ": " << MELDUNG;
      EXPECT_EQ(STATUS.substr(0, 9), " Nr.: 499") << f.was;
    }
    CLOSE_ZUTATEN();
  }
}

TEST_F(Lebmit1Form, SearchButtonPutsTheCursorOnTheNameWhenAProductWasFound) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE"), PRODUKT("BIRNENSAFT")});
  OPEN_ZUTATEN();
  // To the button (59, 6), Enter, the search word.
  auto KNOPF = [](const char* wort, std::function<void(KOPFLOS&)> dann) {
    return NACH(60, 6, [=](KOPFLOS& k) {
      k.taste(TASTE::ENTER).text(wort).taste(TASTE::ENTER);
      dann(k);
    });
  };
  auto NICHTS = [](KOPFLOS&) {};
  struct FALL {
    const char* was;
    int start;
    std::function<void(KOPFLOS&)> tasten;
    int nr, x, y;
  };
  std::vector<FALL> faelle = {
      {"another product", 0, KNOPF("BIRNENS", NICHTS), 2, 20, 2},
      {"the product shown", 1, KNOPF("BIRNE", [](KOPFLOS& k) { k.taste(TASTE::ENTER); }), 1, 20, 2},
      {"one hit, already shown", 0, KNOPF("APF", NICHTS), 0, 20, 2},
      {"hit list left with Esc", 0, KNOPF("BIRNE", [](KOPFLOS& k) { k.taste(TASTE::ESC); }), 0, 60,
       6},
      {"new product declined", 0, KNOPF("KIWI", [](KOPFLOS& k) { k.taste(TASTE::ESC); }), 0, 60, 6},
  };
  for (const auto& f : faelle) {
    FORM(f.start, f.tasten);
    EXPECT_EQ(STATUS.substr(0, 9), " Nr.:   " + std::to_string(f.nr)) << f.was;
    EXPECT_EQ(X, f.x) << f.was;
    EXPECT_EQ(Y, f.y) << f.was;
  }
}

TEST_F(Lebmit1Form, BrowsingStopsAtSlotZeroAndKeepsTheLastSlotFree) {
  std::vector<TYPE_TABELLE> s;
  for (int i = 0; i < 12; ++i) s.push_back(PRODUKT("P" + std::to_string(10 + i)));
  DATEI_SCHREIBEN(s);
  OPEN_ZUTATEN();
  struct FALL {
    int start;
    std::function<void(KOPFLOS&)> tasten;
    const char* status;
  };
  auto ERW = [](unsigned char scan, int n = 1) {
    return [=](KOPFLOS& k) {
      for (int i = 0; i < n; ++i) k.erweitert(scan);
    };
  };
  std::vector<FALL> faelle = {
      {0, ERW(TASTE::BILDRUNTER), " Nr.:   0/  11"},
      {5, ERW(TASTE::BILDHOCH), " Nr.:   6/  11"},
      {5, ERW(TASTE::POS1), " Nr.:   0/  11"},
      {3, ERW(TASTE::ENDE), " Nr.:  11/  11"},
      {11, [](KOPFLOS& k) { k.text("-"); }, " Nr.:   2/  11"},
      {498, ERW(TASTE::BILDHOCH, 3), " Nr.: 499/ 499"},
      {600, [](KOPFLOS&) {}, " Nr.: 499/ 499"},
      {-1, [](KOPFLOS&) {}, " Nr.:   0/  11"},
      {490, [](KOPFLOS& k) { k.text("+"); }, " Nr.: 499/ 499"},
  };
  for (const auto& f : faelle) {
    ANZAHL_DER_EINTRAEGE = 11;
    FORM(f.start, f.tasten);
    EXPECT_EQ(STATUS, f.status) << f.start;
  }
  EXPECT_TRUE(IST_LEER(SLOT(MAXTEST)));
  // "+" near the end is no browsing key: on the name field it is typed.
  ANZAHL_DER_EINTRAEGE = 11;
  FORM(495, NACH(20, 2, [](KOPFLOS& k) { k.text("+").taste(TASTE::ENTER); }));
  EXPECT_EQ(NAME(495), "+");
  // "-" on slot 5 likewise.
  FORM(5, NACH(20, 2, [](KOPFLOS& k) { k.text("-").taste(TASTE::ENTER); }));
  EXPECT_EQ(NAME(5), "-P15");
}

TEST_F(Lebmit1Form, SearchFromTheLastSlotStillFindsAFreeSlot) {
  // Browsing to the last slot raises ANZAHL_DER_EINTRAEGE there; a product
  // entered through F10 then is no reason to call the table full.
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE")});
  OPEN_ZUTATEN();
  FORM(MAXTEST - 1, [](KOPFLOS& k) {
    k.erweitert(TASTE::F10).text("KIWI").taste(TASTE::ENTER);  // not found
    k.taste(TASTE::ENTER).taste(TASTE::ESC);                    // enter it, leave
  });
  EXPECT_EQ(NAME(2), "KIWI");
  EXPECT_TRUE(IST_LEER(SLOT(MAXTEST)));
  CLOSE_ZUTATEN();
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"APFEL", "BIRNE", "KIWI"}));
}

TEST_F(Lebmit1Form, NeverMoreThanMaxtestProductsWithANameBehindTheFiller) {
  // A full file whose last name sorts behind the filler: after F2 the sort
  // puts that name into slot MAXTEST, and the free slots lie below it.
  std::vector<TYPE_TABELLE> s;
  for (int i = 0; i < 499; ++i) s.push_back(PRODUKT("P" + std::to_string(1000 + i)));
  s.push_back(PRODUKT("ßIRUP"));
  DATEI_SCHREIBEN(s);
  OPEN_ZUTATEN();
  ASSERT_EQ(MAXTEST, 500);
  FORM(0, [](KOPFLOS& k) { k.erweitert(TASTE::F2); });
  ASSERT_EQ(NAME(MAXTEST), "ßIRUP");
  ASSERT_TRUE(IST_LEER(SLOT(498)));
  ASSERT_TRUE(IST_LEER(SLOT(499)));

  // One product more fits (500 in all), through the search.
  TASTEN->taste(TASTE::ENTER).taste(TASTE::ESC);
  EXPECT_EQ(SUCHEN(1001, "KIWI").NUMMER, 498);
  // Then the table is full: the search and the form both refuse.
  TASTEN->taste(TASTE::ENTER).taste(' ');
  EXPECT_EQ(SUCHEN(1001, "LIME").NUMMER, 1001);
  int piep = TASTEN->pieptoene;
  FORM(499, NACH(20, 2, [](KOPFLOS& k) { k.text("M").taste(TASTE::ENTER); }));
  EXPECT_GT(TASTEN->pieptoene, piep);
  EXPECT_TRUE(IST_LEER(SLOT(499)));
  CLOSE_ZUTATEN();
  ASSERT_EQ(NAMEN_IN_DATEI().size(), 500u);

  // The saved file loads again, every product in it.
  OPEN_ZUTATEN();
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 499);
  EXPECT_EQ(NAME(499), "ßIRUP");
}

TEST_F(Lebmit1Form, F2OnTheOnlyProductLeavesAFiller) {
  DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
  OPEN_ZUTATEN();
  FORM(0, [](KOPFLOS& k) { k.erweitert(TASTE::F2); });
  EXPECT_TRUE(IST_LEER(SLOT(0)));
  EXPECT_EQ(X, 20);
  EXPECT_EQ(Y, 2);
  CLOSE_ZUTATEN();
  EXPECT_EQ(DATEI_ROH(), "");
}

TEST_F(Lebmit1Form, F2SortsTheFollowingProductIntoTheSlot) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE"), PRODUKT("KIWI")});
  OPEN_ZUTATEN();
  FORM(1, [](KOPFLOS& k) { k.erweitert(TASTE::F2); });
  EXPECT_EQ(NAME(1), "KIWI");
  EXPECT_TRUE(IST_LEER(SLOT(2)));
  EXPECT_EQ(STATUS, " Nr.:   1/   2");
}

TEST_F(Lebmit1Form, F10SearchesAndNestedFormEntersANewProduct) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE")});
  OPEN_ZUTATEN();
  // F10, search word KIWI, not found, Enter: a second form for the new
  // product; there kcal 61, Esc; back in the first form on slot 2.
  FORM(0, [](KOPFLOS& k) {
    k.erweitert(TASTE::F10).text("KIWI").taste(TASTE::ENTER).taste(TASTE::ENTER);
    for (int i = 0; i < 2; ++i) k.erweitert(TASTE::RUNTER);
    k.erweitert(TASTE::RECHTS).text("61").taste(TASTE::ENTER).taste(TASTE::ESC);
  });
  EXPECT_EQ(NAME(2), "KIWI");
  EXPECT_EQ(SLOT(2).KCAL.S(), "61");
  EXPECT_EQ(STATUS, " Nr.:   2/   2");
  // On an empty table the form shows slot 0 (and so counts it); a declined
  // new product leaves the form open.
  CLOSE_ZUTATEN();
  DATEI_SCHREIBEN({});
  OPEN_ZUTATEN();
  TASTEN->erweitert(TASTE::F10).text("X").taste(TASTE::ENTER).taste(TASTE::ESC);
  // The search reported the table as searched (not empty of products):
  // the form is still open for the next Esc.
  bool form_offen = false;
  TASTEN->leer = [&] {
    form_offen = NR >= 2;
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC);
  };
  EINGEBEN(-1);
  EXPECT_TRUE(form_offen);
  EXPECT_EQ(NR, 1);
  EXPECT_TRUE(TASTEN->tasten.empty());
}

TEST_F(Lebmit1Form, ScreenShowsRecordGridAndHints) {
  TYPE_TABELLE p = PRODUKT("APFEL", "52", "218");
  p.TEIL[0] = EIGNUNG_BESONDERS;
  DATEI_SCHREIBEN({p});
  OPEN_ZUTATEN();
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_TEXT(3, 2, 79),
              "    Bezeichnung  : APFEL░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░< (max. 40 Zeichen)");
    EXPECT_EQ(ZEILE_TEXT(5, 2, 61),
              "    Kilokalorien :  52< pro 100 g  /    Kilojoule    :  218<");
    EXPECT_EQ(ZEILE_TEXT(7, 2, 57), "   Lactasemangel -------------»────√────┬────┬────┬────┐");
    EXPECT_EQ(ZEILE_TEXT(8, 2, 57), "   Zöliakie ------------------»────┼────┼────┼────┼────√");
    EXPECT_EQ(ZEILE_TEXT(19, 2, 57), " [B]    Besonders geeignet »───────┘    │    │    │    │");
    EXPECT_EQ(ZEILE_TEXT(23, 2, 57), " [N]               Neutral »───────────────────────────┘");
    EXPECT_EQ(ZEILE_TEXT(11, 60, 78), "[ Zu    0    End  ]");
    // Cursor on column 37 of row 8: the hint of mark B for Zöliakie.
    EXPECT_EQ(ZEILE_TEXT(24, 2, 57),
              " Für Zöliakie                 besonders geeignet    <─┘ ");
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC);
  };
  for (int i = 0; i < 5; ++i) TASTEN->erweitert(TASTE::RUNTER);
  for (int i = 19; i < 37; ++i) TASTEN->erweitert(TASTE::RECHTS);
  EINGEBEN(0);
}

}  // namespace

// Ended while a field of the form waits for a key (a hang-up while the user
// types): the text as it stands counts as confirmed and is saved with the
// table.  A text the form would refuse is not asked about again: it goes,
// in its record, to the recovery file ZUTATEN.RET, and the table keeps
// what it had.
TEST_F(Lebmit1Form, EndeImFeldNimmtDenGetipptenText) {
  struct FALL {
    const char* name;
    std::function<void(KOPFLOS&)> tasten;
    const char* name_in_datei;
    const char* kj_in_datei;
    const char* name_in_rettung;  // nullptr: no recovery file
    const char* kj_in_rettung;
  };
  auto T = [](const char* s) { return [=](KOPFLOS& k) { k.text(s); }; };
  std::vector<FALL> faelle = {
      {"name typed", NACH(25, 2, T("SAFT")), "APFELSAFT", "218", nullptr, nullptr},
      // The calculator opened from the field closes, and the field ends.
      {"name typed, calculator open",
       NACH(25, 2, [](KOPFLOS& k) { k.text("SAFT").erweitert(TASTE::F5); }), "APFELSAFT", "218",
       nullptr, nullptr},
      {"kJ typed", NACH(56, 4, T("419")), "APFEL", "419", nullptr, nullptr},
      {"name refused", NACH(20, 2, T("ß")), "APFEL", "218", "ßAPFEL", "218"},
      {"kJ refused", NACH(56, 4, T("4185")), "APFEL", "218", "APFEL", "4185"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove(LAUFWERK / "ZUTATEN.RET");
    DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
    LEBMIT1_START();
    OPEN_ZUTATEN();
    f.tasten(*TASTEN);
    // The signal comes while the field waits for the next key; from then
    // on the terminal answers every wait with Esc.
    TASTEN->leer = [this] {
      ENDE_ERZWINGEN(SIGHUP);
      TASTEN->taste(TASTE::ESC);
    };
    try {
      EINGEBEN(0);
      ADD_FAILURE() << "the program must end";
    } catch (const PROGRAMMENDE& e) {
      EXPECT_EQ(e.code, 128 + SIGHUP);
    }
    ENDE_ERZWINGEN(0);
    TASTEN->leer = nullptr;
    std::string roh = DATEI_ROH();
    ASSERT_EQ(roh.size(), sizeof(TYPE_TABELLE));
    TYPE_TABELLE satz;
    std::memcpy(&satz, roh.data(), sizeof satz);
    EXPECT_EQ(UTF8_AUS_CP437(satz.TEXT.S()), f.name_in_datei);
    EXPECT_EQ(satz.KJOULE.S(), f.kj_in_datei);
    EXPECT_EQ(std::filesystem::exists(LAUFWERK / "ZUTATEN.RET"), f.name_in_rettung != nullptr);
    if (f.name_in_rettung) {
      std::string r = DATEI_INHALT(LAUFWERK / "ZUTATEN.RET");
      ASSERT_EQ(r.size(), sizeof(TYPE_TABELLE));
      std::memcpy(&satz, r.data(), sizeof satz);
      EXPECT_EQ(UTF8_AUS_CP437(satz.TEXT.S()), f.name_in_rettung);
      EXPECT_EQ(satz.KJOULE.S(), f.kj_in_rettung);
    }
    TASTEN->tasten.clear();
    LEBMIT1_START();
  }
}
