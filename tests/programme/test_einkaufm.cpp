// The manual shopping list: lines, scrolling, energy and the printout.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EINKAUFM.h"
#include "dateihilfe.h"
#include "testnamen.h"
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

// A paste on a line opens its field with the paste's first line, as if
// typed; one beep when more was cut, none for a line end at its close.
struct EINFUEGEFALL {
  const char* name;
  std::string bytes;
  int pieptoene;
};

class EinfuegenInDieListe : public EinkaufmTest,
                            public ::testing::WithParamInterface<EINFUEGEFALL> {};

TEST_P(EinfuegenInDieListe, OeffnetDieZeile) {
  const EINFUEGEFALL& f = GetParam();
  std::function<void()> danach = [this, &f] {
    // The line's field waits with the paste as typed.
    EXPECT_EQ(LISTENZEILE(1).substr(0, 4), "BAN\xAE");
    EXPECT_EQ(TASTEN->pieptoene, f.pieptoene);
    TASTEN->taste(TASTE::ENTER);  // BANANE at once
    TASTEN->text("250").taste(TASTE::ENTER);
    TASTEN->taste(TASTE::ESC).taste(' ');
    TASTEN->leer = nullptr;
  };
  // The list waits for its first key: the paste.
  TASTEN->leer = [this, &f, &danach] {
    TASTEN->pieptoene = 0;
    TASTEN->einfuegen(f.bytes);
    TASTEN->leer = danach;
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 0);
  EXPECT_EQ(DRUCK, DATUM + "\r\n\r\n     250 Gramm  BANANE\r\n\r\f\r\n");
}

INSTANTIATE_TEST_SUITE_P(Einkaufm, EinfuegenInDieListe,
                         ::testing::Values(EINFUEGEFALL{"Ein Wort", "ban", 0},
                                           EINFUEGEFALL{"Zeilenende am Schluss", "ban\r\n", 0},
                                           EINFUEGEFALL{"Weitere Zeilen", "ban\nkiwi\napfel", 1}),
                         NACH_NAME());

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
  TASTEN->taste(' ');  // the notice of where the PDF went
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

// A printer failing inside the shopping list's printout: the typed list
// lives nowhere else, so it takes the printer-error dialog of a failure at
// the end.  Esc goes back to the list, intact; Enter (the printer working
// again) prints the whole list again, once.
TEST_F(EinkaufmTest, AusfallMittenImEinkaufszettel) {
  struct FALL {
    const char* name;
    unsigned char antwort;
    int rueckgabe;
  };
  const FALL faelle[] = {
      {"Esc: back to the list", TASTE::ESC, 1},
      {"Enter: the whole printout again", TASTE::ENTER, 0},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    DRUCK.clear();
    TASTEN->text("ban").taste(TASTE::ENTER).text("250").taste(TASTE::ENTER);
    TASTEN->taste(TASTE::ESC).taste(' ');
    DRUCKER_STOERUNG_NACH(2);  // the date line and the empty line
    int dialoge = 0;
    bool liste_gesehen = false;
    TASTEN->leer = [&] {
      if (AUF_DEM_SCHIRM("Bitte überprüfen Sie Ihren Drucker")) {
        ++dialoge;
        EXPECT_TRUE(AUF_DEM_SCHIRM("\" DRUCKERFEHLER \"..."));
        EXPECT_FALSE(AUF_DEM_SCHIRM("Der Ausdruck ist nicht (ganz) erfolgt."));
        DRUCKER_STOERUNG(false);
        TASTEN->taste(f.antwort);
        return;
      }
      // Back in the list: the line as typed.
      liste_gesehen = true;
      EXPECT_EQ(LISTENZEILE(1).substr(0, 6), "BANANE");
      EXPECT_EQ(LISTENZEILE(1).substr(41), "       250\xB0\xB0\xB0       212 ");
      TASTEN->taste(TASTE::ESC).taste(TASTE::ESC);  // leave the list, then the prompt
      TASTEN->leer = nullptr;  // last: this ends the closure
    };
    EXPECT_EQ(EINKAUFM_LAUF(), f.rueckgabe);
    TASTEN->leer = nullptr;
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(liste_gesehen, f.antwort == TASTE::ESC);
    const std::string ganz = DATUM + "\r\n\r\n     250 Gramm  BANANE\r\n";
    const size_t erst = DRUCK.find(ganz);
    if (f.antwort == TASTE::ENTER) {
      EXPECT_NE(erst, std::string::npos) << DRUCK;
      EXPECT_EQ(DRUCK.find(ganz, erst + 1), std::string::npos) << DRUCK;
    } else {
      EXPECT_EQ(erst, std::string::npos) << DRUCK;
    }
  }
}

// A printer that cannot be reached: the blinking headline stays in view and
// the reason stands in the last row of the window.
TEST_F(EinkaufmTest, DruckerfehlerNenntDenGrund) {
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("roh:" + (LAUFWERK / "lp0").string());
  TASTEN->taste(TASTE::ESC).taste(' ');
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_TEXT(6, 9, 34), " !!!   DRUCKERFEHLER  !!! ");
    EXPECT_NE(ZEILE_TEXT(14, 9, 69).find("lp0 ist nicht vorhanden"), std::string::npos)
        << ZEILE_TEXT(14, 9, 69);
    EXPECT_TRUE(AUF_DEM_SCHIRM("Bitte drücken Sie eine Taste..."));
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC);
  };
  EXPECT_EQ(EINKAUFM_LAUF(), 1);
}

}  // namespace

// Ended by a signal: the list lives nowhere else, so what was typed so far
// is kept as text, as it would print, in C:\EINKAUF.RET, the line being
// typed included; an existing recovery file is kept.  An empty list leaves
// nothing behind.
TEST_F(EinkaufmTest, EndeBehaeltDieListeAlsText) {
  struct FALL {
    const char* name;
    std::function<void(KOPFLOS&)> tasten;
    const char* text;  // nullptr: no recovery file
  };
  std::vector<FALL> faelle = {
      // The second name typed matches one product: taken as confirmed, it is
      // that product, and the grams are not reached.
      {"two lines, the second being typed",
       [](KOPFLOS& k) {
         k.text("ban").taste(TASTE::ENTER).text("250").taste(TASTE::ENTER);
         k.erweitert(TASTE::RUNTER).taste(TASTE::ENTER).text("BIR");
       },
       " Einkaufszettel vom Montag     den  5. 3.1990\n\n     250 Gramm  BANANE\n"
       "       0 Gramm  BIRNE\n"},
      // Several products match: the search list would ask; the name as typed.
      {"name that the search must ask about", [](KOPFLOS& k) { k.text("APF"); },
       " Einkaufszettel vom Montag     den  5. 3.1990\n\n       0 Gramm  APF\n"},
      {"grams being typed",
       [](KOPFLOS& k) { k.text("APFEL").taste(TASTE::ENTER).taste(TASTE::ENTER).text("75"); },
       " Einkaufszettel vom Montag     den  5. 3.1990\n\n      75 Gramm  APFEL\n"},
      {"nothing typed", [](KOPFLOS&) {}, nullptr},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove(LAUFWERK / "EINKAUF.RET");
    std::filesystem::remove(LAUFWERK / "EINKAUF_2.RET");
    DATEI_ANLEGEN(LAUFWERK / "EINKAUF.RET", "alt");
    f.tasten(*TASTEN);
    TASTEN->leer = [this] {
      TASTEN->leer = nullptr;
      ENDE_ERZWINGEN(SIGHUP);
      TASTEN->taste('x');
    };
    try {
      EINKAUFM_LAUF();
      ADD_FAILURE() << "the program must end";
    } catch (const PROGRAMMENDE& e) {
      EXPECT_EQ(e.code, 128 + SIGHUP);
    }
    ENDE_ERZWINGEN(0);
    EXPECT_EQ(DATEI_INHALT(LAUFWERK / "EINKAUF.RET"), "alt");
    EXPECT_EQ(std::filesystem::exists(LAUFWERK / "EINKAUF_2.RET"), f.text != nullptr);
    if (f.text) {
      EXPECT_EQ(DATEI_INHALT(LAUFWERK / "EINKAUF_2.RET"), f.text);
    }
    EXPECT_TRUE(DRUCK.empty()) << "nothing is printed";
    TASTEN->tasten.clear();
    LEBMIT1_START();
  }
}
