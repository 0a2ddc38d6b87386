// The ingredient program: its menu, the entry task and the printed product
// lists per condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZUTATPRG.h"
#include "pdf_hilfe.h"
#include "test_lebmit1.h"

namespace {

namespace fs = std::filesystem;

class ZutatprgTest : public ZUTATEN_TEST {
protected:
  void SetUp() override {
    ZUTATEN_TEST::SetUp();
    DRUCKER_TESTPUFFER(&DRUCK);
  }
  // The printout as lines (CR LF removed).
  std::vector<std::string> ZEILEN_DES_DRUCKS() {
    std::vector<std::string> z;
    std::size_t a = 0;
    for (;;) {
      std::size_t e = DRUCK.find("\r\n", a);
      if (e == std::string::npos) break;
      z.push_back(DRUCK.substr(a, e - a));
      a = e + 2;
    }
    EXPECT_EQ(a, DRUCK.size());
    return z;
  }
  // n products named P100.., marked for condition 1 with `marke`.
  void PRODUKTE(int n, unsigned char marke = EIGNUNG_GEEIGNET) {
    std::vector<TYPE_TABELLE> s;
    for (int i = 0; i < n; ++i) {
      s.push_back(PRODUKT("P" + std::to_string(100 + i), "85", " 356"));
      s.back().TEIL[0] = marke;
    }
    DATEI_SCHREIBEN(s);
  }
  std::string DRUCK;
};

const std::string KOPF_1 = RECHTSBUENDIG(" Seite : ", 40) + "   1";
const std::string MENUTEXT = " Zutaten drucken für Lactasemangel             "_cp;
const std::string SPALTEN =
    "                         PRODUKTBEZEICHNUNG  Kcal / KJoule    EIGNUNG  ";
const std::string PRO_100 = std::string(43, ' ') + " (pro 100 Gramm)";

std::vector<std::string> KOPF(int seite) {
  std::string s = std::to_string(seite);
  return {RECHTSBUENDIG(" Seite : ", 40) + RECHTSBUENDIG(s, 4),
          "", MENUTEXT, "", SPALTEN, PRO_100, ""};
}

TEST_F(ZutatprgTest, EmptyListPrintsHeadCountAndFormFeed) {
  PRODUKTE(0);
  FILTERDRUCK(3);
  std::vector<std::string> erwartet = {""};
  for (const auto& z : KOPF(1)) erwartet.push_back(z);
  erwartet.push_back("");
  erwartet.push_back(" Anzahl der gedruckten Eintraege :          0");
  erwartet.push_back("\r\f");
  EXPECT_EQ(ZEILEN_DES_DRUCKS(), erwartet);
  EXPECT_EQ(NR, 1);
  EXPECT_EQ(GEOEFFNET, 1);
}

TEST_F(ZutatprgTest, PageLayoutFor61And62Products) {
  for (int n : {61, 62}) {
    DRUCK.clear();
    PRODUKTE(n);
    FILTERDRUCK(3);
    auto z = ZEILEN_DES_DRUCKS();
    // Page 1: empty line, head on lines 2..8, products on 9..69.
    EXPECT_EQ(z[1], KOPF_1);
    EXPECT_EQ(z[8], std::string(39, ' ') + "P100    85 /    356    Geeignet");
    EXPECT_EQ(z[68].substr(39, 4), "P160");
    // Lines 70..72 empty, page 2 head from line 73 on.
    EXPECT_EQ(z[69], "");
    EXPECT_EQ(z[71], "");
    EXPECT_EQ(z[72], KOPF(2)[0]);
    EXPECT_EQ(z[78], "");
    std::size_t nach_kopf = 79;
    if (n == 62) {
      EXPECT_EQ(z[nach_kopf].substr(39, 4), "P161");
      ++nach_kopf;
    }
    EXPECT_EQ(z[nach_kopf], "");
    EXPECT_EQ(z[nach_kopf + 1], " Anzahl der gedruckten Eintraege : " + RECHTSBUENDIG(std::to_string(n), 10));
    EXPECT_EQ(z[nach_kopf + 2], "\r\f");
    EXPECT_EQ(z.size(), nach_kopf + 3);
  }
}

TEST_F(ZutatprgTest, OnlySuitableProductsAreListedWithTheirMarkText) {
  std::vector<TYPE_TABELLE> s = {PRODUKT("A BESONDERS", "1", "4"), PRODUKT("B GEEIGNET", "1", "4"),
                                 PRODUKT("C WENIGER", "1", "4"), PRODUKT("D UNGEEIGNET", "1", "4"),
                                 PRODUKT("E NEUTRAL", "1", "4")};
  unsigned char marken[] = {36, 41, 46, 51, 56};
  for (int i = 0; i < 5; ++i) s[i].TEIL[10] = marken[i];  // Übergewicht, menu row 13
  DATEI_SCHREIBEN(s);
  FILTERDRUCK(13);
  auto z = ZEILEN_DES_DRUCKS();
  EXPECT_EQ(z[3], " Zutaten drucken für Übergewicht               "_cp);
  ASSERT_EQ(z.size(), 14u);
  EXPECT_EQ(z[8], RECHTSBUENDIG("A BESONDERS", 43) + "     1 /      4    Besonders geeignet");
  EXPECT_EQ(z[9], RECHTSBUENDIG("B GEEIGNET", 43) + "     1 /      4    Geeignet");
  EXPECT_EQ(z[10], RECHTSBUENDIG("E NEUTRAL", 43) + "     1 /      4    Neutral ");
  EXPECT_EQ(z[12], " Anzahl der gedruckten Eintraege :          3");
}

TEST_F(ZutatprgTest, PrinterErrorDialogRetriesOnEnterAndGivesUpOnEsc) {
  PRODUKTE(2);
  DRUCKER_STOERUNG(true);
  TASTEN->leer = [this] {
    EXPECT_TRUE(AUF_DEM_SCHIRM(" \" DRUCKERFEHLER \"..."));
    EXPECT_TRUE(AUF_DEM_SCHIRM("[ Programminformation ]"));
    DRUCKER_STOERUNG(false);
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ENTER);
  };
  FILTERDRUCK(3);
  EXPECT_NE(DRUCK.find("Anzahl der gedruckten Eintraege :          2"), std::string::npos);

  DRUCK.clear();
  DRUCKER_STOERUNG(true);
  TASTEN->taste(TASTE::ESC);
  FILTERDRUCK(3);
  EXPECT_EQ(NR, 1);
  DRUCKER_STOERUNG(false);
}

TEST_F(ZutatprgTest, MenuEscEndsWithoutTouchingTheTable) {
  TASTEN->erweitert(TASTE::RUNTER).taste(TASTE::ESC);
  EXPECT_EQ(ZUTATPRG_LAUF(), 0);
  EXPECT_FALSE(DATEI_EXISTIERT("C:\\ZUTATEN.LST"));  // no missing-file dialog either
  EXPECT_EQ(NR, 1);
}

TEST_F(ZutatprgTest, MenuKeysF1AndPrintRow) {
  PRODUKTE(3);
  // Up from row 2 wraps to row 13 (Übergewicht); F1 there names page 53.
  TASTEN->erweitert(TASTE::F1).erweitert(TASTE::HOCH).erweitert(TASTE::F1).taste(TASTE::ENTER);
  EXPECT_EQ(ZUTATPRG_LAUF(), 0);
  ASSERT_EQ(GESTARTET.size(), 2u);
  EXPECT_EQ(GESTARTET[0].second.find("49") != std::string::npos, true);
  EXPECT_EQ(GESTARTET[1].second.find("53") != std::string::npos, true);
  EXPECT_NE(DRUCK.find("Zutaten drucken f\x81r \x9a" "bergewicht"), std::string::npos);
}

TEST_F(ZutatprgTest, EntryTaskOpensOnTheLastProductAndSaves) {
  PRODUKTE(3);
  TASTEN->taste(TASTE::ENTER);  // row 2: enter and change
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_TEXT(24, 58, 71), " Nr.:   2/   2");
    TASTEN->leer = nullptr;
    // Next slot, type a name, leave.
    TASTEN->erweitert(TASTE::BILDHOCH).text("kiwi").taste(TASTE::ENTER).taste(TASTE::ESC);
  };
  EXPECT_EQ(ZUTATPRG_LAUF(), 0);
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"KIWI", "P100", "P101", "P102"}));
}

// The product list as PDF pages: 61 products fill page 1, 62 each page
// after; every page starts with its head, none is blank.
TEST_F(ZutatprgTest, ProduktlisteAlsPdfSeiten) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  const fs::path ordner = LAUFWERK / "AUSDRUCKE";
  for (auto [n, seiten] : {std::pair{61, 2}, std::pair{62, 2}, std::pair{200, 4}}) {
    fs::remove_all(ordner);
    PRODUKTE(n);
    FILTERDRUCK(3);
    const fs::path pdf = EINZIGE_PDF(ordner);
    ASSERT_FALSE(pdf.empty()) << n;
    EXPECT_NE(pdf.filename().string().find("_Zutatenliste_Lactasemangel.pdf"), std::string::npos)
        << pdf;
    ASSERT_EQ(PDF_SEITEN(pdf), seiten) << n;
    for (int s = 1; s <= seiten; ++s) {
      auto z = PDF_ZEILEN(PDF_TEXT(pdf, s, s));
      ASSERT_FALSE(z.empty()) << n << " page " << s;
      std::size_t i = 0;
      while (i < z.size() && z[i].empty()) ++i;
      ASSERT_LT(i, z.size()) << n << " page " << s << " is blank";
      EXPECT_EQ(EINFACH(z[i]), "Seite : " + std::to_string(s)) << n << " page " << s;
    }
    if (n == 61) {
      EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "zutatenliste_1"), "");
    }
  }
}

// The same printer failure inside the list: the same message, once; the
// list on the screen and the program go on.
TEST_F(ZutatprgTest, AusfallMittenInDerListe) {
  PRODUKTE(20);
  DRUCKER_STOERUNG_NACH(10);
  int meldungen = 0;
  TASTEN->leer = [&] {
    ++meldungen;
    EXPECT_TRUE(AUF_DEM_SCHIRM("\" DRUCKERFEHLER \"..."));
    EXPECT_TRUE(AUF_DEM_SCHIRM("Der Ausdruck ist nicht (ganz) erfolgt."));
    TASTEN->taste(' ');
  };
  FILTERDRUCK(3);
  EXPECT_EQ(meldungen, 1);
  EXPECT_EQ(ZEILEN_DES_DRUCKS().size(), 10u);
  EXPECT_EQ(NR, 1);
}

// Control bytes in product names from a damaged file are printed as their
// glyphs: no line break, no page eject, the same page count.
TEST_F(ZutatprgTest, SteuerbytesAusDerDateiSindGlyphen) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  std::vector<TYPE_TABELLE> s;
  for (int i = 0; i < 62; ++i) {
    s.push_back(PRODUKT("P" + std::to_string(100 + i), "85", " 356"));
    s.back().TEIL[0] = EIGNUNG_GEEIGNET;
  }
  s[3].TEXT = std::string("P\f\r\n\tX");
  DATEI_SCHREIBEN(s);
  FILTERDRUCK(3);
  const fs::path pdf = EINZIGE_PDF(LAUFWERK / "AUSDRUCKE");
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(PDF_SEITEN(pdf), 2);
  EXPECT_NE(PDF_TEXT(pdf).find("P♀♪◙○X"), std::string::npos) << PDF_TEXT(pdf);
}

// Leaving the entry form without room to save: the question; N returns to
// the form with the product kept, and leaving again once there is room
// saves it.
TEST_F(ZutatprgTest, OhnePlatzZurueckInsFormularBisGespeichertWird) {
  PRODUKTE(0);
  FREIER_PLATZ_ERZWINGEN(5000);  // above 4096, below what the save needs
  TASTEN->taste(TASTE::ENTER);  // the entry task
  TASTEN->erweitert(TASTE::RECHTS).text("KIWI").taste(TASTE::ENTER).text("61").taste(TASTE::ENTER);
  TASTEN->taste(TASTE::ESC).taste('n');
  int formulare = 0;
  TASTEN->leer = [&] {
    if (++formulare > 1) PROGRAMM_ENDE(99);
    // Back in the form: room is made, and Esc leaves again.
    FREIER_PLATZ_ERZWINGEN(-2);
    TASTEN->taste(TASTE::ESC);
  };
  EXPECT_EQ(ZUTATPRG_LAUF(), 0);
  TASTEN->leer = nullptr;
  EXPECT_EQ(formulare, 1);
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"KIWI"}));
  EXPECT_EQ(GEOEFFNET, 1);
}

}  // namespace
