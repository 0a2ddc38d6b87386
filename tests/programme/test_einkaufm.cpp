// The manual shopping list: lines, scrolling, energy and the printout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EINKAUFM.h"
#include "pdf_hilfe.h"
#include "test_lebmit1.h"

namespace {

class EinkaufmTest : public ZUTATEN_TEST {
protected:
  void SetUp() override {
    ZUTATEN_TEST::SetUp();
    DRUCKER_TESTPUFFER(&DRUCK);
    DATUMSANGABE d{1990, 3, 5, 1};  // Monday, 5 March 1990
    HEUTE_ERZWINGEN(&d);
    DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218"), PRODUKT("BANANE", "85", "356"),
                     PRODUKT("BIRNE", "55", "230"), PRODUKT("ROTER APFEL", "50", "209")});
  }
  void TearDown() override {
    HEUTE_ERZWINGEN(nullptr);
    ZUTATEN_TEST::TearDown();
  }
  // The list row (1..15) as shown: name part and the two numbers.
  std::string LISTENZEILE(int row) { return ZEILE_CP(row + 3 + 2, 8, 72); }
  std::string NUMMER() { return ZEILE_TEXT(3, 8, 16); }
  std::string DRUCK;
};

const std::string DATUM = " Einkaufszettel vom Montag     den  5. 3.1990";

TEST_F(EinkaufmTest, DateLine) {
  EXPECT_EQ(DATUMSZEILE({1990, 3, 5, 1}), DATUM);
  EXPECT_EQ(DATUMSZEILE({2024, 12, 24, 2}), " Einkaufszettel vom Dienstag   den 24.12.2024");
  EXPECT_EQ(DATUMSZEILE({2023, 10, 1, 0}), " Einkaufszettel vom Sonntag    den  1.10.2023");
}

TEST_F(EinkaufmTest, TwoLinesArePrintedInListOrder) {
  // Line 1: "BAN" finds BANANE at once, 250 g: 250 * 85 div 100 = 212.
  TASTEN->text("ban").taste(TASTE::ENTER).text("250").taste(TASTE::ENTER);
  // Line 3: "APFEL" finds two; the list picks the first shown (APFEL), 100 g.
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->taste(TASTE::ENTER).text("APFEL").taste(TASTE::ENTER).taste(TASTE::ENTER);
  TASTEN->text("100").taste(TASTE::ENTER);
  TASTEN->leer = [this] {
    EXPECT_EQ(LISTENZEILE(1).substr(0, 6), "BANANE");
    EXPECT_EQ(LISTENZEILE(1).substr(41), "       250\xB0\xB0\xB0       212 ");
    EXPECT_EQ(LISTENZEILE(3).substr(41), "       100\xB0\xB0\xB0        52 ");
    EXPECT_EQ(NUMMER(), " Nr. :  3");
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC).taste(' ');  // to the print prompt, print
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n     250 Gramm  BANANE\r\n     100 Gramm  APFEL\r\n\r\f\r\n");
  EXPECT_EQ(NR, 1);
}

TEST_F(EinkaufmTest, LinesWithoutProductOrQuantityBecomeEmpty) {
  // Not found, declined; found but no grams; found with 0 grams.
  TASTEN->text("KIWI").taste(TASTE::ENTER).taste(TASTE::ESC);
  TASTEN->erweitert(TASTE::RUNTER).text("BIR").taste(TASTE::ENTER).taste(TASTE::ENTER);
  TASTEN->erweitert(TASTE::RUNTER).text("BIR").taste(TASTE::ENTER).text("0").taste(TASTE::ENTER);
  // An empty name (Enter on an empty line) chooses nothing.
  TASTEN->erweitert(TASTE::RUNTER).taste(TASTE::ENTER).taste(TASTE::ENTER);
  TASTEN->leer = [this] {
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(LISTENZEILE(r).substr(0, 40), LEER) << r;
      EXPECT_EQ(LISTENZEILE(r).substr(41), "         0\xB0\xB0\xB0         0 ") << r;
    }
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC).taste(' ');
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n\r\f\r\n");
}

TEST_F(EinkaufmTest, ScrollingBoundsWithHundredLines) {
  struct FALL {
    const char* name;
    std::vector<unsigned char> tasten;  // scan codes
    const char* nummer;
  } faelle[] = {
      {"End", {TASTE::ENDE}, " Nr. :100"},
      {"PgDn from the top stops at 85", {81, 81, 81, 81, 81, 81, 81, 81}, " Nr. : 85"},
      {"PgUp at the top", {TASTE::BILDHOCH}, " Nr. :  1"},
      {"Up at the top", {TASTE::HOCH}, " Nr. :  1"},
      {"Down 16 times scrolls by one", std::vector<unsigned char>(16, TASTE::RUNTER), " Nr. : 17"},
      {"End then Down stays", {TASTE::ENDE, TASTE::RUNTER}, " Nr. :100"},
      {"End then Home", {TASTE::ENDE, TASTE::POS1}, " Nr. :  1"},
  };
  for (const auto& f : faelle) {
    for (unsigned char t : f.tasten) TASTEN->erweitert(t);
    TASTEN->leer = [&] {
      EXPECT_EQ(NUMMER(), f.nummer) << f.name;
      TASTEN->leer = nullptr;
      TASTEN->taste(TASTE::ESC).taste(TASTE::ESC);
    };
    EXPECT_EQ(EINKAUFM_LAUF(), 1) << f.name;  // Esc at the print prompt
  }
  EXPECT_TRUE(DRUCK.empty());
}

TEST_F(EinkaufmTest, LastLineIsPrintedLikeAnyOther) {
  TASTEN->erweitert(TASTE::ENDE).text("BIRNE").taste(TASTE::ENTER).text("3").taste(TASTE::ENTER);
  TASTEN->erweitert(TASTE::POS1).text("ROT").taste(TASTE::ENTER).text("1000").taste(TASTE::ENTER);
  TASTEN->taste(TASTE::ESC).taste(' ');
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n    1000 Gramm  ROTER APFEL\r\n       3 Gramm  BIRNE\r\n\r\f\r\n");
}

TEST_F(EinkaufmTest, PrinterErrorBlinksAndPromptsAgain) {
  DRUCKER_STOERUNG(true);
  TASTEN->taste(TASTE::ESC).taste(' ');
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_TEXT(6, 9, 34), " !!!   DRUCKERFEHLER  !!! ");
    EXPECT_TRUE(ATTR(10, 6) & 0x80);
    EXPECT_TRUE(AUF_DEM_SCHIRM("Bitte drücken Sie eine Taste..."));
    DRUCKER_STOERUNG(false);
    TASTEN->leer = nullptr;
    TASTEN->erweitert(TASTE::F1);  // the manual, then printing goes on
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n\r\f\r\n");
  ASSERT_EQ(GESTARTET.size(), 1u);
  EXPECT_NE(GESTARTET[0].second.find("53"), std::string::npos);
}

TEST_F(EinkaufmTest, ProductEnteredThroughTheSearchIsSaved) {
  TASTEN->text("KIWI").taste(TASTE::ENTER).taste(TASTE::ENTER);  // not found: enter it
  TASTEN->taste(TASTE::ESC);                                     // leave the form
  TASTEN->text("200").taste(TASTE::ENTER);                       // grams
  TASTEN->taste(TASTE::ESC).taste(' ');
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_NE(DRUCK.find("     200 Gramm  KIWI"), std::string::npos);
  EXPECT_EQ(NAMEN_IN_DATEI(),
            (std::vector<std::string>{"APFEL", "BANANE", "BIRNE", "KIWI", "ROTER APFEL"}));
}

// The shopping list as one PDF page, named after its kind.
TEST_F(EinkaufmTest, EinkaufszettelAlsPdf) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  TASTEN->text("ban").taste(TASTE::ENTER).text("250").taste(TASTE::ENTER);
  TASTEN->taste(TASTE::ESC).taste(' ');
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  const std::filesystem::path pdf = EINZIGE_PDF(LAUFWERK / "AUSDRUCKE");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(pdf.filename().string().find("_Einkaufszettel.pdf"), std::string::npos) << pdf;
  EXPECT_EQ(PDF_SEITEN(pdf), 1);
  const std::string text = EINFACH(PDF_TEXT(pdf));
  EXPECT_NE(text.find("Einkaufszettel vom Montag den 5. 3.1990"), std::string::npos) << text;
  EXPECT_NE(text.find("250 Gramm BANANE"), std::string::npos) << text;
  EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "einkaufszettel_1"), "");
}

// The same printer failure inside the shopping list: the same message,
// once, and the list does not count as printed.
TEST_F(EinkaufmTest, AusfallMittenImEinkaufszettel) {
  TASTEN->text("ban").taste(TASTE::ENTER).text("250").taste(TASTE::ENTER);
  TASTEN->taste(TASTE::ESC).taste(' ');
  DRUCKER_STOERUNG_NACH(2);  // the date line and the empty line
  int meldungen = 0;
  TASTEN->leer = [&] {
    ++meldungen;
    EXPECT_TRUE(AUF_DEM_SCHIRM("\" DRUCKERFEHLER \"..."));
    EXPECT_TRUE(AUF_DEM_SCHIRM("Der Ausdruck ist nicht (ganz) erfolgt."));
    TASTEN->taste(' ');
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 1);
  EXPECT_EQ(meldungen, 1);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n");
}

// A printer that cannot be reached: the blinking headline stays in view and
// the reason stands in the last row of the window.
TEST_F(EinkaufmTest, DruckerfehlerNenntDenGrund) {
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("roh:" + (LAUFWERK / "lp0").string());
  TASTEN->taste(TASTE::ESC).taste(' ');
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_TEXT(6, 9, 34), " !!!   DRUCKERFEHLER  !!! ");
    EXPECT_NE(ZEILE_TEXT(14, 9, 69).find("ist kein Zeichengerät"), std::string::npos)
        << ZEILE_TEXT(14, 9, 69);
    EXPECT_TRUE(AUF_DEM_SCHIRM("Bitte drücken Sie eine Taste..."));
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC);
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 1);
}

}  // namespace
