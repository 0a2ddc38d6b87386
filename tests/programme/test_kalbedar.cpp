// Tests of the calorie calculator, driven through the headless console.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FELD.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SP.h"
#include "WINDOWS.h"
#include "../pdf_hilfe.h"
#include "../testhilfe.h"
#include "KALBEDAR.h"

// The program's entry and state (PROGRAMM/KALBEDAR.cpp).

namespace {

constexpr unsigned char INVERS = 0x01;  // blue on black
constexpr unsigned char NORMAL = 0x10;  // black on blue

std::string BLANKS(int n) { return std::string(n, ' '); }

// UTF-8 text padded with blanks to n characters (counted as screen cells).
std::string BIS(const std::string& utf8, int n) {
  std::string cp = CP437_AUS_UTF8(utf8);
  if (static_cast<int>(cp.size()) < n) cp.append(n - cp.size(), ' ');
  return UTF8_AUS_CP437(cp);
}

std::string OHNE_RECHTE_BLANKS(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class KALBEDAR_TEST : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    STANDARDPFADE_SCHREIBEN();
    DRUCKER_STOERUNG(false);
    DRUCKER_TESTPUFFER(&DRUCK);
  }
  void TearDown() override {
    DRUCKER_STOERUNG(false);
    DRUCKER_TESTPUFFER(nullptr);
    KOSTILO_TEST::TearDown();
  }

  // Runs the program on the scripted keys.  When the script runs dry the
  // headless console ends the program with 99; the screen then shows the
  // state in which the program waited for its next key.
  int LAUF() {
    try {
      return KALBEDAR_LAUF();
    } catch (const PROGRAMMENDE& e) {
      return e.code;
    }
  }

  // Script helpers.  ZEILE follows the highlight as the script moves it.
  void GEHE(int ziel) {
    while (ZEILE != ziel) {
      TASTEN->erweitert(TASTE::RUNTER);
      ZEILE = ZEILE < 8 ? ZEILE + 1 : 2;
    }
  }
  // Types utf8 on a row (its first key opens the editor) and ends with Enter.
  void EINGABE(int zeile, const std::string& utf8) {
    GEHE(zeile);
    TASTEN->text(utf8).taste(TASTE::ENTER);
  }
  void GESCHLECHT(const char* taste) {
    GEHE(3);
    TASTEN->text(taste);
  }
  // Occupation menu: Enter on row 7, `runter` times Down, Enter.
  void BERUF_WAEHLEN(int runter) {
    GEHE(7);
    TASTEN->taste(TASTE::ENTER);
    for (int i = 0; i < runter; ++i) TASTEN->erweitert(TASTE::RUNTER);
    TASTEN->taste(TASTE::ENTER);
  }
  void DRUCKEN() {
    GEHE(8);
    TASTEN->taste(TASTE::ENTER);
  }

  int ZEILE = 2;
  std::string DRUCK;
};

// ------------------------------------------------------ numbers ----

TEST(KalbedarZahlen, TextWirdNurAlsVollstaendigeZahlGelesen) {
  struct FALL {
    const char* text;
    double wert;
  } faelle[] = {
      {"180", 180},  {"29.9", 29.9}, {"0.5", 0.5}, {"  12", 12}, {"5.", 5},  {".5", 0.5},
      {"", 0},       {".", 0},       {"1.2.3", 0}, {"12 ", 0},   {"1a", 0},  {"-5", 0},
      {"00300", 300}, {"24.", 24},
  };
  for (const auto& f : faelle) EXPECT_DOUBLE_EQ(ZAHLWERT(f.text), f.wert) << '"' << f.text << '"';
}

TEST(KalbedarZahlen, NeunStellenMitZweiNachkommastellen) {
  struct FALL {
    double wert;
    const char* text;
  } faelle[] = {
      {180, "   180.00"},      {-20, "   -20.00"},      {0, "     0.00"},
      {59.5, "    59.50"},     {-9.5, "    -9.50"},     {0.125, "     0.13"},
      {-0.125, "    -0.13"},   {2880, "  2880.00"},     {-0.001, "     0.00"},
      {123456.789, "123456.79"}, {1234567.891, "1234567.89"},
  };
  for (const auto& f : faelle) EXPECT_EQ(ZAHLTEXT(f.wert), f.text) << f.wert;
}

// ---------------------------------------------------------- mask ----

TEST_F(KALBEDAR_TEST, StartmaskeUndHervorhebung) {
  EXPECT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(1), "");
  EXPECT_EQ(ZEILE_GEKUERZT(2), " Person                          :");
  EXPECT_EQ(ZEILE_GEKUERZT(3), " Geschlecht  ( M / W )           :");
  EXPECT_EQ(ZEILE_TEXT(4, 1, 44), " Größe       ( in cm )           :      0.00");
  EXPECT_EQ(ZEILE_TEXT(5, 1, 44), " Gewicht     ( in kg )           :      0.00");
  EXPECT_EQ(ZEILE_GEKUERZT(6), " Arbeitszeit                     :      0.00 Std.");
  EXPECT_EQ(ZEILE_GEKUERZT(7), " Energieverbrauch bei der Arbeit :      0.00 Kcal/Std");
  EXPECT_EQ(ZEILE_GEKUERZT(8), " Ergebnis drucken");
  EXPECT_EQ(ZEILE_GEKUERZT(9), "");
  EXPECT_EQ(ZEILE_GEKUERZT(10), "");
  EXPECT_EQ(ZEILE_TEXT(13), BIS(BLANKS(62) + "---------", 80));
  EXPECT_EQ(ZEILE_TEXT(15), BIS(BLANKS(62) + "=========", 80));
  EXPECT_EQ(ZEILE_TEXT(17),
            BIS(" Sie dürfen pro Stunde intensiver Freizeitbetätigung je nach Art ca.100 - 1000 ",
                80));
  EXPECT_EQ(ZEILE_GEKUERZT(18),
            " Kcal dazurechnen.(Autofahren=60 Kcal/Std; Rudern (Wettkampf)=1160 Kcal/Std )");
  // No sex yet: no weight block.
  for (int y = 19; y <= 25; ++y) EXPECT_EQ(ZEILE_GEKUERZT(y), "") << "row " << y;
  // Row 2 is highlighted: its label in inverse colours, the rest normal.
  EXPECT_EQ(ATTR(2, 2), INVERS);
  EXPECT_EQ(ATTR(35, 2), INVERS);
  EXPECT_EQ(ATTR(2, 3), NORMAL);
  EXPECT_EQ(ATTR(80, 25), NORMAL);
  EXPECT_FALSE(CURSOR_SICHTBAR());
}

TEST_F(KALBEDAR_TEST, HochUndRunterLaufenUm) {
  TASTEN->erweitert(TASTE::HOCH);  // from row 2 to row 8
  EXPECT_EQ(LAUF(), 99);
  EXPECT_EQ(ATTR(2, 8), INVERS);
  EXPECT_EQ(ATTR(2, 2), NORMAL);

  INSTALL();
  TASTEN->erweitert(TASTE::HOCH).erweitert(TASTE::RUNTER);  // 2 -> 8 -> 2
  EXPECT_EQ(LAUF(), 99);
  EXPECT_EQ(ATTR(2, 2), INVERS);
  EXPECT_EQ(ATTR(2, 8), NORMAL);
}

TEST_F(KALBEDAR_TEST, EscEndetMitNullUndSchliesstDieMaske) {
  TASTEN->taste(TASTE::ESC);
  EXPECT_EQ(LAUF(), 0);
  EXPECT_EQ(NR, 1);
  EXPECT_EQ(ZEILE_GEKUERZT(2), "");
  EXPECT_TRUE(CURSOR_SICHTBAR());
}

// The mask's row and key live in the program alone: the recipe list's
// POSY of the shared modules, linked in beside them, is neither met by the
// linker nor changed by the mask.
TEST_F(KALBEDAR_TEST, MaskenzeileTrifftKeineGleichnamigeModulvariable) {
  REZANZEI::Z.POSY = 7;
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER).taste(TASTE::ESC);
  EXPECT_EQ(LAUF(), 0);
  EXPECT_EQ(REZANZEI::Z.POSY, 7);
}

// The worked examples: normal and ideal weight and the assessment lines.
TEST_F(KALBEDAR_TEST, GewichtsbeispieleAufDemSchirm) {
  struct FALL {
    const char* geschlecht;
    const char* groesse;
    const char* gewicht;
    const char* normal;
    const char* ideal;
    const char* zeile23;
    const char* zeile24;
  } faelle[] = {
      {"m", "180", "80", "    80.00", "    72.00",
       " Daraus ergibt sich ein Übergewicht von      0.00 kg zum Normalgewicht",
       " und es ergibt sich ein Übergewicht von      8.00 kg zum Idealgewicht"},
      {"m", "200", "90", "   100.00", "    90.00", "", ""},
      {"w", "170", "50", "    70.00", "    59.50",
       " Daraus ergibt sich ein Untergewicht von    -20.00 kg zum Normalgewicht",
       " und es ergibt sich ein Untergewicht von     -9.50 kg zum Idealgewicht"},
      // Exactly the shown ideal weight: neither pair of lines, although
      // 70 / 100 * 85 is not exactly 59.5 in binary.
      {"w", "170", "59.5", "    70.00", "    59.50", "", ""},
      // Between ideal and normal weight: over-weight with a negative amount
      // towards the normal weight.
      {"m", "180", "75", "    80.00", "    72.00",
       " Daraus ergibt sich ein Übergewicht von     -5.00 kg zum Normalgewicht",
       " und es ergibt sich ein Übergewicht von      3.00 kg zum Idealgewicht"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.groesse) + " cm, " + f.gewicht + " kg");
    INSTALL();
    ZEILE = 2;
    EINGABE(2, "meier");
    GESCHLECHT(f.geschlecht);
    EINGABE(4, f.groesse);
    EINGABE(5, f.gewicht);
    ASSERT_EQ(LAUF(), 99);
    EXPECT_EQ(ZEILE_TEXT(20), BIS(BIS(" Normalgewicht für MEIER beträgt ", 61) + f.normal + " kg", 80));
    EXPECT_EQ(ZEILE_TEXT(21), BIS(BIS(" Idealgewicht  für MEIER beträgt", 61) + f.ideal + " kg", 80));
    EXPECT_EQ(ZEILE_GEKUERZT(22), "");
    EXPECT_EQ(ZEILE_GEKUERZT(23), f.zeile23);
    EXPECT_EQ(ZEILE_GEKUERZT(24), f.zeile24);
  }
}

TEST_F(KALBEDAR_TEST, EnergiebedarfAchtStundenMittelschwer) {
  EINGABE(5, "70");
  EINGABE(6, "8");
  BERUF_WAEHLEN(2);  // Mittelschwer, 150 kcal per hour
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(6), " Arbeitszeit                     :      8.00 Std.");
  EXPECT_EQ(ZEILE_GEKUERZT(7), " Energieverbrauch bei der Arbeit :    150.00 Kcal/Std");
  EXPECT_EQ(ZEILE_GEKUERZT(11),
            " Energieverbrauch bei der Arbeit :    150.00 Kcal/Std ergibt   1200.00 Kcal/Tag");
  EXPECT_EQ(ZEILE_GEKUERZT(12),
            BIS(" Energieverbrauch für Herzschlag-/Atmung-/Verdauung u.s.w.", 61) +
                "  1680.00 Kcal/Tag");
  EXPECT_EQ(ZEILE_GEKUERZT(14),
            BIS(" Gesamtenergiebedarf (ohne Freizeit)", 61) + "  2880.00 Kcal/Tag");
  // The highlight stays on the row of the last action.
  EXPECT_EQ(ATTR(2, 7), INVERS);
}

TEST_F(KALBEDAR_TEST, GewichtsblockErstNachDemGeschlecht) {
  EINGABE(4, "180");
  ASSERT_EQ(LAUF(), 99);
  for (int y = 20; y <= 24; ++y) EXPECT_EQ(ZEILE_GEKUERZT(y), "") << "row " << y;

  // With the sex set the block is there even while weight and height are 0.
  struct FALL {
    const char* taste;
    const char* sex;
    const char* ideal;
    const char* ueber_ideal;
  } faelle[] = {
      {"m", "MÄNNLICH", "   -90.00", "     90.00"},
      {"W", "WEIBLICH", "   -85.00", "     85.00"},
  };
  for (const auto& f : faelle) {
    INSTALL();
    ZEILE = 2;
    GESCHLECHT(f.taste);
    ASSERT_EQ(LAUF(), 99);
    EXPECT_EQ(ZEILE_GEKUERZT(3), std::string(" Geschlecht  ( M / W )           : ") + f.sex);
    EXPECT_EQ(ZEILE_TEXT(20, 62, 73), "  -100.00 kg");
    EXPECT_EQ(ZEILE_TEXT(21, 62, 73), std::string(f.ideal) + " kg");
    EXPECT_EQ(ZEILE_GEKUERZT(23),
              " Daraus ergibt sich ein Übergewicht von    100.00 kg zum Normalgewicht");
    EXPECT_EQ(ZEILE_GEKUERZT(24),
              std::string(" und es ergibt sich ein Übergewicht von") + f.ueber_ideal +
                  " kg zum Idealgewicht");
  }
}

TEST_F(KALBEDAR_TEST, GeschlechtEnterIstWeiblichMIstMaennlich) {
  struct FALL {
    std::vector<unsigned char> tasten;
    const char* sex;
  } faelle[] = {
      {{TASTE::ENTER}, "WEIBLICH"},
      {{'m'}, "MÄNNLICH"},
      {{'M'}, "MÄNNLICH"},
      {{'x'}, "WEIBLICH"},
      {{'m', TASTE::ENTER}, "WEIBLICH"},  // set again, never cleared
      {{'w', 'm'}, "MÄNNLICH"},
  };
  for (const auto& f : faelle) {
    INSTALL();
    TASTEN->erweitert(TASTE::RUNTER);
    for (unsigned char t : f.tasten) TASTEN->taste(t);
    ASSERT_EQ(LAUF(), 99);
    EXPECT_EQ(ZEILE_GEKUERZT(3), std::string(" Geschlecht  ( M / W )           : ") + f.sex);
  }
}

// Height, weight and working hours: what is accepted and what gives the
// three bells and the editor again.  A rejected value is followed by a
// valid one so that the row can be left.
TEST_F(KALBEDAR_TEST, BereicheDerZahlenfelder) {
  struct FALL {
    int zeile;
    const char* text;
    bool angenommen;
  } faelle[] = {
      {4, "30", true},   {4, "300", true},   {4, "29.9", false}, {4, "300.1", false},
      {5, "0.5", true},  {5, "500", true},   {5, "0.4", false},  {5, "500.1", false},
      {6, "0.1", true},  {6, "24", true},    {6, "0", false},    {6, "24.5", false},
      {4, "", false},    {5, ".", false},    {6, "1.2.3", false}, {4, "00180", true},
      {5, "..", false},
  };
  const char* gueltig[] = {"", "", "", "", "123", "45", "6"};
  for (const auto& f : faelle) {
    SCOPED_TRACE("row " + std::to_string(f.zeile) + " \"" + f.text + "\"");
    INSTALL();
    ZEILE = 2;
    GEHE(f.zeile);
    TASTEN->taste(TASTE::ENTER).text(f.text).taste(TASTE::ENTER);
    if (!f.angenommen) TASTEN->text(gueltig[f.zeile]).taste(TASTE::ENTER);
    int vorher = TASTEN->pieptoene;
    ASSERT_EQ(LAUF(), 99);
    EXPECT_EQ(TASTEN->pieptoene - vorher, f.angenommen ? 0 : 3);
    double soll = ZAHLWERT(f.angenommen ? f.text : gueltig[f.zeile]);
    EXPECT_EQ(ZEILE_TEXT(f.zeile, 36, 44), ZAHLTEXT(soll));
  }
}

TEST_F(KALBEDAR_TEST, AbgewieseneZahlOeffnetDenEditorLeerMitDerErstenTaste) {
  // "2" opens the height editor; 2 cm is rejected; the editor opens again
  // with "2" typed, and "00" makes 200.
  EINGABE(4, "2");
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(TASTEN->pieptoene, 3);
  EXPECT_EQ(ZEILE_TEXT(4, 39, 44), "2«   <");
  EXPECT_EQ(ZEILE_TEXT(25, 1, 10), " F1  F5  →");

  INSTALL();
  ZEILE = 2;
  EINGABE(4, "2");
  TASTEN->text("00").taste(TASTE::ENTER);
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_TEXT(4, 36, 44), "   200.00");
  EXPECT_EQ(TASTEN->pieptoene, 6);
  // The hint line is gone once the field is left.
  EXPECT_EQ(ZEILE_GEKUERZT(25), "");
}

TEST_F(KALBEDAR_TEST, EscImZahlenfeldUmgehtDiePruefungNicht) {
  GEHE(5);
  TASTEN->taste(TASTE::ENTER).text("0.4").taste(TASTE::ESC);
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(TASTEN->pieptoene, 3);
  EXPECT_EQ(GEWICHT, 0);
  EXPECT_EQ(ZEILE_TEXT(5, 39, 44), "«    <");
}

TEST_F(KALBEDAR_TEST, ErsteTasteAufNamensUndGroessenzeile) {
  // Name row: the name stays in the field, a typed "a" goes before it.
  EINGABE(2, "meier");
  TASTEN->text("a");
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_TEXT(2, 36, 65), "AMEIER«" + BLANKS(23));
  EXPECT_EQ(ZEILE_TEXT(2, 66, 66), "<");

  INSTALL();
  ZEILE = 2;
  EINGABE(2, "meier");
  EINGABE(2, "a");
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(2), " Person                          : AMEIER");

  // Height row: "x" is not allowed there, the field opens empty.
  INSTALL();
  ZEILE = 2;
  GEHE(4);
  TASTEN->text("x");
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_TEXT(4, 39, 44), "«    <");
  EXPECT_EQ(TASTEN->pieptoene, 0);
}

TEST_F(KALBEDAR_TEST, NameHoechstensDreissigZeichenInGrossbuchstaben) {
  EINGABE(2, "müller-lüdenscheidt, hans-jürgen von");
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(KUNDE, CP437_AUS_UTF8("MÜLLER-LÜDENSCHEIDT, HANS-JÜRG"));
  EXPECT_EQ(ZEILE_GEKUERZT(2), " Person                          : MÜLLER-LÜDENSCHEIDT, HANS-JÜRG");
}

// ------------------------------------------------ occupation menu ----

TEST_F(KALBEDAR_TEST, BerufsmenueBildUndFaktoren) {
  GEHE(7);
  TASTEN->taste(TASTE::ENTER);
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_TEXT(5, 1, 1), "╔");
  EXPECT_NE(ZEILE_TEXT(5).find("[     Beruf angeben     ]"), std::string::npos);
  EXPECT_EQ(ZEILE_TEXT(6, 2, 79),
            BIS(" Bitte bewegen Sie den Menübalken mit Hilfe der Bewegungstasten auf den", 78));
  EXPECT_EQ(ZEILE_TEXT(7, 2, 79), BIS(" für Sie zutreffenden Berufszweig.", 78));
  EXPECT_EQ(ZEILE_TEXT(9, 2, 79),
            BIS(" Büroarbeit     (Berufe mit sitzender Tätigkeit)", 78));
  EXPECT_EQ(ATTR(2, 9), INVERS);
  EXPECT_EQ(ZEILE_TEXT(13, 2, 79),
            BIS(" Schwerstarbeit (Steinbruch,Hochofen-,Stahl-,Bergarbeiter...)", 78));
  EXPECT_EQ(ATTR(2, 13), NORMAL);
  EXPECT_EQ(ZEILE_TEXT(15, 2, 79), BIS(" F1  F5  ↑  ↓  Enter  Esc", 78));
  EXPECT_EQ(ATTR(79, 15), INVERS);

  struct FALL {
    std::vector<unsigned char> scans;  // cursor keys before Enter
    const char* faktor;
  } faelle[] = {
      {{}, "    50.00"},
      {{TASTE::RUNTER}, "   100.00"},
      {{TASTE::RUNTER, TASTE::RUNTER, TASTE::RUNTER}, "   200.00"},
      {{TASTE::HOCH}, "   300.00"},  // wraps from the first row to the last
      {{TASTE::HOCH, TASTE::RUNTER, TASTE::RUNTER}, "   100.00"},
      {{TASTE::RUNTER, TASTE::RUNTER, TASTE::RUNTER, TASTE::RUNTER, TASTE::RUNTER},
       "    50.00"},
  };
  for (const auto& f : faelle) {
    INSTALL();
    TASTEN->erweitert(TASTE::HOCH).erweitert(TASTE::HOCH).taste(TASTE::ENTER);  // row 7
    for (unsigned char s : f.scans) TASTEN->erweitert(s);
    TASTEN->taste(TASTE::ENTER);
    ASSERT_EQ(LAUF(), 99);
    EXPECT_EQ(ZEILE_TEXT(7, 36, 44), f.faktor);
    EXPECT_EQ(NR, 2);  // only the mask is open again
  }
}

TEST_F(KALBEDAR_TEST, BerufsmenueBeginntImmerOben) {
  BERUF_WAEHLEN(4);  // 300
  BERUF_WAEHLEN(0);  // Enter at once: back to 50
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_TEXT(7, 36, 44), "    50.00");
}

TEST_F(KALBEDAR_TEST, EscImBerufsmenueEndetMitEins) {
  GEHE(7);
  TASTEN->taste(TASTE::ENTER).erweitert(TASTE::RUNTER).taste(TASTE::ESC);
  EXPECT_EQ(LAUF(), 1);
  EXPECT_EQ(NR, 1);
  EXPECT_EQ(ZEILE_GEKUERZT(2), "");
  EXPECT_EQ(ZEILE_GEKUERZT(6), "");
}

// ---------------------------------------------------- help, calculator ----

TEST_F(KALBEDAR_TEST, F1ZeigtSeite59UeberallUndF5OeffnetDenRechner) {
  TASTEN->erweitert(TASTE::F1);  // mask
  GEHE(2);
  TASTEN->taste(TASTE::ENTER).erweitert(TASTE::F1).taste(TASTE::ENTER);  // name field
  GEHE(4);
  TASTEN->taste(TASTE::ENTER).erweitert(TASTE::F1).text("180").taste(TASTE::ENTER);
  GEHE(7);
  TASTEN->taste(TASTE::ENTER).erweitert(TASTE::F1).taste(TASTE::ENTER);  // occupation menu
  TASTEN->erweitert(TASTE::F5).taste(TASTE::ESC);                      // calculator, closed
  ASSERT_EQ(LAUF(), 99);
  ASSERT_EQ(GESTARTET.size(), 4u);
  for (const auto& g : GESTARTET) {
    EXPECT_EQ(g.first, "hbansehn");
    EXPECT_EQ(g.second, "Z 59");
  }
  // Mask intact after the calculator.
  EXPECT_EQ(NR, 2);
  EXPECT_EQ(ZEILE_TEXT(4, 36, 44), "   180.00");
  EXPECT_EQ(ZEILE_TEXT(7, 36, 44), "    50.00");
  EXPECT_EQ(ZEILE_GEKUERZT(8), " Ergebnis drucken");
  EXPECT_EQ(ATTR(2, 7), INVERS);
}

// ------------------------------------------------------- printing ----

// The complete case of the worked examples, byte for byte.
TEST_F(KALBEDAR_TEST, DruckEinesVollstaendigenFalls) {
  EINGABE(2, "Meier");
  GESCHLECHT("m");
  EINGABE(4, "180");
  EINGABE(5, "80");
  EINGABE(6, "8");
  BERUF_WAEHLEN(2);
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);

  const std::vector<std::string> zeilen = {
      " Person                          : MEIER",
      " Geschlecht  ( M / W )           : MÄNNLICH",
      " Größe       ( in cm )           :    180.00",
      " Gewicht     ( in kg )           :     80.00",
      " Arbeitszeit                     :      8.00 Std.",
      " Energieverbrauch bei der Arbeit :    150.00 Kcal/Std",
      "",
      "",
      "",
      " Energieverbrauch bei der Arbeit :    150.00 Kcal/Std ergibt   1200.00 Kcal/Tag",
      " Energieverbrauch für Herzschlag-/Atmung-/Verdauung u.s.w.   " "  1920.00 Kcal/Tag",
      "                                                              ---------",
      " Gesamtenergiebedarf (ohne Freizeit)                         " "  3120.00 Kcal/Tag",
      "                                                              =========",
      "",
      " Sie dürfen pro Stunde intensiver Freizeitbetätigung je nach Art ca.100 - 1000 ",
      " Kcal dazurechnen.(Autofahren=60 Kcal/Std; Rudern (Wettkampf)=1160 Kcal/Std ) ",
      "",
      " Normalgewicht für MEIER beträgt                             " "    80.00 kg",
      " Idealgewicht  für MEIER beträgt                             " "    72.00 kg",
      "",
      " Daraus ergibt sich ein Übergewicht von      0.00 kg zum Normalgewicht",
      " und es ergibt sich ein Übergewicht von      8.00 kg zum Idealgewicht",
  };
  std::string soll;
  for (const auto& z : zeilen) soll += CP437_AUS_UTF8(z) + "\r\n";
  soll += "\r\f\r\n";
  EXPECT_EQ(DRUCK, soll);
  // The numbers of the weight lines start in column 62 of the line.
  EXPECT_EQ(CP437_AUS_UTF8(zeilen[18]).find("80.00"), 65u);
  // Nothing on row 1; the mask is unchanged.
  EXPECT_EQ(ZEILE_GEKUERZT(1), "");
  EXPECT_EQ(ZEILE_GEKUERZT(20), OHNE_RECHTE_BLANKS(zeilen[18]));
  EXPECT_EQ(ATTR(2, 8), INVERS);
}

TEST_F(KALBEDAR_TEST, DruckOhneGeschlechtUndOhneBefundzeilen) {
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);
  // 6 value lines, 3 empty lines, 8 result lines, 1 empty line, the end.
  std::string ende = "\r\n\r\f\r\n";
  ASSERT_GE(DRUCK.size(), ende.size());
  EXPECT_EQ(DRUCK.substr(DRUCK.size() - ende.size()), ende);
  EXPECT_EQ(DRUCK.find("Normalgewicht"), std::string::npos);
  EXPECT_NE(DRUCK.find(CP437_AUS_UTF8(" Kcal dazurechnen.(Autofahren=60 Kcal/Std; Rudern "
                                      "(Wettkampf)=1160 Kcal/Std ) \r\n\r\n\r\f")),
            std::string::npos);

  // 200 cm, 90 kg: weight lines, but no assessment pair.
  DRUCK.clear();
  INSTALL();
  ZEILE = 2;
  GESCHLECHT("m");
  EINGABE(4, "200");
  EINGABE(5, "90");
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);
  std::string ideal = CP437_AUS_UTF8(" Idealgewicht  für  beträgt") + BLANKS(61 - 27) +
                      "    90.00 kg\r\n\r\n\r\f\r\n";
  ASSERT_GE(DRUCK.size(), ideal.size());
  EXPECT_EQ(DRUCK.substr(DRUCK.size() - ideal.size()), ideal);
}

TEST_F(KALBEDAR_TEST, DruckerfehlerBeiDerErstenZeile) {
  DRUCKER_STOERUNG(true);
  EINGABE(4, "180");
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(DRUCK, "");
  EXPECT_EQ(ZEILE_GEKUERZT(1), " Druckerfehler");
  // The mask is drawn again below the message, values unchanged.
  EXPECT_EQ(ZEILE_TEXT(4, 36, 44), "   180.00");
  EXPECT_EQ(ATTR(2, 8), INVERS);
  // The message stays while the user goes on ...
  INSTALL();
  ZEILE = 2;
  DRUCKEN();
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::HOCH);
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(1), " Druckerfehler");
}

TEST_F(KALBEDAR_TEST, ErfolgreicherDruckNimmtDieMeldungWeg) {
  DRUCKER_STOERUNG(true);
  DRUCKEN();
  bool wieder = false;
  TASTEN->leer = [this, &wieder] {
    // After the failed attempt: printer repaired, print again.
    if (wieder) return;
    wieder = true;
    EXPECT_EQ(ZEILE_GEKUERZT(1), " Druckerfehler");
    DRUCKER_STOERUNG(false);
    TASTEN->taste(TASTE::ENTER);
  };
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(1), "");
  EXPECT_NE(DRUCK.find("\r\f\r\n"), std::string::npos);
}

// A print spooler stands in for the printer: lpstat reports a running
// scheduler, so the first lines are accepted; the job itself is handed over
// with the form feed at the end.
class KALBEDAR_SPOOLER_TEST : public KALBEDAR_TEST {
protected:
  void SetUp() override {
    KALBEDAR_TEST::SetUp();
    BIN = LAUFWERK / "spooler";
    std::filesystem::create_directory(BIN);
    SKRIPT("lpstat",
           "case \"$1\" in -r) echo 'scheduler is running';;"
           " -d) echo 'system default destination: kueche';; esac\n");
    const char* pfad = std::getenv("PATH");
    ALTER_PFAD = pfad ? pfad : "";
    setenv("PATH", (BIN.string() + ":" + ALTER_PFAD).c_str(), 1);
    DRUCKER_TESTPUFFER(nullptr);
    DRUCKER_EINSTELLEN("lp");
  }
  void TearDown() override {
    DRUCKER_EINSTELLEN("datei:C:\\DRUCKER.TXT");
    setenv("PATH", ALTER_PFAD.c_str(), 1);
    KALBEDAR_TEST::TearDown();
  }
  void SKRIPT(const std::string& name, const std::string& rumpf) {
    std::filesystem::path p = BIN / name;
    std::ofstream(p) << "#!/bin/sh\n" << rumpf;
    chmod(p.c_str(), 0755);
  }
  std::filesystem::path BIN;
  std::string ALTER_PFAD;
};

TEST_F(KALBEDAR_SPOOLER_TEST, AuftragKommtGanzAn) {
  std::filesystem::path auftrag = LAUFWERK / "auftrag.pdf";
  SKRIPT("lp", "echo \"$@\" >> '" + LAUFWERK.string() + "/lp.args'\ncat > '" + auftrag.string() + "'\n");
  GESCHLECHT("w");
  EINGABE(4, "170");
  EINGABE(5, "50");
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(1), "");
  // One job: one PDF page, the kind of printout as its title.
  std::ifstream args(LAUFWERK / "lp.args");
  std::string zeile, rest;
  std::getline(args, zeile);
  EXPECT_EQ(zeile, "-t Kalorienbedarf -o media=A4 -o sides=one-sided");
  EXPECT_FALSE(std::getline(args, rest)) << "a second job: " << rest;
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  EXPECT_EQ(PDF_SEITEN(auftrag), 1);
  const std::string text = PDF_TEXT(auftrag);
  EXPECT_NE(text.find("\nund es ergibt sich ein Untergewicht von     -9.50 kg zum Idealgewicht\n"),
            std::string::npos)
      << text;
}

TEST_F(KALBEDAR_SPOOLER_TEST, FehlerNachDerErstenZeileWirdGemeldet) {
  SKRIPT("lp", "cat > /dev/null\nexit 1\n");
  EINGABE(4, "180");
  DRUCKEN();
  TASTEN->taste(TASTE::ESC);  // no second try
  ASSERT_EQ(LAUF(), 99);
  // The message names the reason: the spooler refused the job.
  EXPECT_EQ(ZEILE_GEKUERZT(1).rfind(" Druckerfehler: Der Druckauftrag wurde nicht angenommen", 0), 0u)
      << ZEILE_GEKUERZT(1);
  EXPECT_EQ(ZEILE_TEXT(4, 36, 44), "   180.00");
}

// A reason longer than the row: cut after a whole word and marked, never
// past the row's end; the whole of it was in the printer-error dialog.
TEST_F(KALBEDAR_SPOOLER_TEST, LangerGrundEndetNachEinemGanzenWort) {
  SKRIPT("lp", "cat > /dev/null\necho 'lp: Error - printer kueche is not accepting jobs because it was "
               "stopped by the administrator for maintenance' >&2\nexit 1\n");
  EINGABE(4, "180");
  DRUCKEN();
  bool dialog = false;
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) dialog = dialog || ZEILE_GEKUERZT(y).find("maintenance") != std::string::npos;
    TASTEN->taste(TASTE::ESC);
    TASTEN->leer = nullptr;
  };
  ASSERT_EQ(LAUF(), 99);
  EXPECT_TRUE(dialog) << "the whole reason in the dialog";
  const std::string zeile = ZEILE_GEKUERZT(1);
  ASSERT_GE(zeile.size(), 4u);
  EXPECT_EQ(zeile.substr(zeile.size() - 4), " ...") << zeile;
  const std::string voll =
      " Druckerfehler: Der Druckauftrag wurde nicht angenommen. Der Druckdienst meldet: Error - "
      "printer kueche is not accepting jobs because it was stopped by the administrator for maintenance";
  const std::string teil = zeile.substr(0, zeile.size() - 4);
  EXPECT_EQ(voll.rfind(teil, 0), 0u) << zeile;
  EXPECT_EQ(voll[teil.size()], ' ') << "cut inside a word: " << zeile;
  EXPECT_EQ(ZEILE_TEXT(4, 36, 44), "   180.00");
}

// The calorie sheet as one PDF page named after the person.
TEST_F(KALBEDAR_TEST, ErgebnisAlsPdf) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  GESCHLECHT("w");
  EINGABE(4, "170");
  EINGABE(5, "50");
  DRUCKEN();
  ASSERT_EQ(LAUF(), 99);
  EXPECT_EQ(ZEILE_GEKUERZT(1), "");
  const std::filesystem::path pdf = EINZIGE_PDF(LAUFWERK / "AUSDRUCKE");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(pdf.filename().string().find("_Kalorienbedarf.pdf"), std::string::npos) << pdf;
  EXPECT_EQ(PDF_SEITEN(pdf), 1);
  EXPECT_NE(EINFACH(PDF_TEXT(pdf)).find("und es ergibt sich ein Untergewicht von -9.50 kg"),
            std::string::npos);
  EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "kalorienbedarf_1"), "");
}

// ----------------------------------------------------- robustness ----

// Random keys, many runs: the program never crashes, ends only in the ways
// it should, and no value outside its range is ever taken.
TEST_F(KALBEDAR_TEST, ZufallstastenSindHarmlos) {
  const std::vector<unsigned char> zeichen = {'0', '1', '2', '3', '5', '9', '.', '.', 'm', 'a',
                                             ' ', 'x', 132, 225, 255, 8, 7, 13, 13, 13, 1, 31};
  const std::vector<unsigned char> scans = {TASTE::HOCH,  TASTE::RUNTER, TASTE::LINKS,
                                            TASTE::RECHTS, TASTE::POS1,  TASTE::ENDE,
                                            TASTE::ENTF,  TASTE::F1,     TASTE::F5,
                                            TASTE::BILDHOCH, TASTE::F10, 200};
  std::mt19937 zufall(4711);
  for (int lauf = 0; lauf < 60; ++lauf) {
    INSTALL();
    TASTEN->tasten.clear();
    for (int i = 0; i < 400; ++i) {
      unsigned r = zufall() % 100;
      if (r < 1)
        TASTEN->taste(TASTE::ESC);
      else if (r < 35)
        TASTEN->erweitert(scans[zufall() % scans.size()]);
      else
        TASTEN->taste(zeichen[zufall() % zeichen.size()]);
    }
    int code = LAUF();
    EXPECT_TRUE(code == 0 || code == 1 || code == 99) << code;
    EXPECT_TRUE(GROESSE == 0 || (GROESSE >= 30 && GROESSE <= 300)) << GROESSE;
    EXPECT_TRUE(GEWICHT == 0 || (GEWICHT >= 0.5 && GEWICHT <= 500)) << GEWICHT;
    EXPECT_TRUE(ARBEITSZEIT == 0 || (ARBEITSZEIT >= 0.1 && ARBEITSZEIT <= 24)) << ARBEITSZEIT;
    EXPECT_TRUE(ARBEITSFAKTOR == 0 || ARBEITSFAKTOR == 50 || ARBEITSFAKTOR == 100 ||
                ARBEITSFAKTOR == 150 || ARBEITSFAKTOR == 200 || ARBEITSFAKTOR == 300);
    EXPECT_LE(KUNDE.size(), 30u);
    if (code != 99) {
      EXPECT_EQ(NR, 1);
    }
  }
}

}  // namespace
