// The shopping list for a recipe, driven through the headless console.
#include <gtest/gtest.h>

#include "pdf_hilfe.h"

#include <cstring>
#include <string>
#include <vector>

#include "../testhilfe.h"
#include "EINKAUFA.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

constexpr std::size_t SATZ = sizeof(REZEPTTEXT);

class EinkaufaTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    STANDARDPFADE_SCHREIBEN();
    DRUCKER_TESTPUFFER(&DRUCK);
  }
  void TearDown() override {
    DIS();
    DRUCKER_TESTPUFFER(nullptr);
    KOSTILO_TEST::TearDown();
  }
  void DATEI(const std::vector<REZEPTTEXT>& v) {
    std::string s;
    for (const auto& r : v) s.append(reinterpret_cast<const char*>(&r), SATZ);
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", s.data(), s.size()), 0);
  }
  int LAUF() {
    try {
      return EINKAUFA_LAUF();
    } catch (const PROGRAMMENDE& e) {
      return 1000 + e.code;
    }
  }
  void DREI_REZEPTE() {
    REZEPTTEXT eintopf = REZEPT_LEER("EINTOPF", 4, 1);
    auto zeile = [&](int nr, const std::string& text, int menge, int gesk) {
      eintopf.ZUTATEN[nr - 1].TEXT = text;
      eintopf.ZUTATEN[nr - 1].MENGE = menge;
      eintopf.ZUTATEN[nr - 1].GESK = gesk;
    };
    zeile(2, "KARTOFFEL", 500, 400);
    zeile(7, "ZWIEBEL", 10, 4);
    zeile(20, "", 99, 99);  // an empty name is no line either
    zeile(50, "SALZ", 5, 0);
    DATEI({REZEPT_LEER("SALAT", 2, 0), eintopf, REZEPT_LEER("BROT", 1, 2)});
  }
  std::string DRUCK;
};

TEST_F(EinkaufaTest, EinkaufszettelFuerSechsPersonen) {
  DREI_REZEPTE();
  // Entries 1 and 2 are the blank fillers (bell), then BROT, EINTOPF.
  TASTEN->taste(TASTE::ENTER);
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->leer = [this] {
    // Window (7,1)-(72,25): row 1 without " Rezept : ", rows cleared with blanks.
    EXPECT_EQ(ZEILE_CP(2, 8, 25), " Nr. :  4  EINTOPF");
    EXPECT_EQ(ZEILE_CP(4, 8, 48), std::string(41, ' '));
    EXPECT_EQ(ZEILE_CP(5, 8, 48), std::string(41, ' '));
    EXPECT_EQ(ZEILE_CP(6, 8, 48), std::string(36, ' ') + "BROT ");
    EXPECT_EQ(ZEILE_CP(8, 8, 48), std::string(35, ' ') + "SALAT ");
    EXPECT_EQ(ZEILE_CP(9, 8, 48), std::string(41, ' '));
    TASTEN->taste(TASTE::ENTER);
    TASTEN->text("6").taste(TASTE::ENTER);
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF(), 0);
  EXPECT_EQ(TASTEN->pieptoene, 1);

  const std::string Z = "\r\n";
  std::string s = Z;
  s += std::string(39, ' ') + "1" + Z + Z;
  s += " Einkaufen f\x81r Rezept EINTOPF" + Z + Z;
  s += " Die Mengen und Kcal. bzw KJoule.- zahlen beziehen sich auf 6 Portionen." + Z + Z;
  s += std::string(29, ' ') + "Bezeichnung        Gramm         Kcal       KJoule" + Z + Z;
  s += std::string(31, ' ') + "KARTOFFEL          750          600         2512" + Z;
  s += std::string(33, ' ') + "ZWIEBEL           12            6           25" + Z;
  s += std::string(36, ' ') + "SALZ            6            0            0" + Z;
  s += "\r\f" + Z;
  EXPECT_EQ(DRUCK, s);
}

TEST_F(EinkaufaTest, LeereDateiMeldetKeineRezepte) {
  DATEI({});
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_GEKUERZT(11), std::string(9, ' ') + "║ Keine Rezepte gefunden. Programmteil wird " +
                                      std::string(16, ' ') + "║");
    TASTEN->taste(TASTE::ENTER);
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF(), 0);
  EXPECT_EQ(DRUCK, "");
  EXPECT_EQ(NR, 1);  // every window closed
}

TEST_F(EinkaufaTest, FehlendeDateiMitEscEndetNormal) {
  TASTEN->taste(TASTE::ESC);
  EXPECT_EQ(LAUF(), 0);
  EXPECT_EQ(DRUCK, "");
}

TEST_F(EinkaufaTest, EscInDerListeEndetMitEins) {
  DREI_REZEPTE();
  TASTEN->taste(TASTE::ESC);
  EXPECT_EQ(LAUF(), 1001);
  EXPECT_EQ(DRUCK, "");
}

TEST_F(EinkaufaTest, LeerePersonenzahlGiltAlsEine) {
  DREI_REZEPTE();
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->taste(TASTE::ENTER).taste(TASTE::ENTER);
  EXPECT_EQ(LAUF(), 0);
  EXPECT_NE(DRUCK.find("beziehen sich auf 1 Portionen."), std::string::npos);
  EXPECT_NE(DRUCK.find("KARTOFFEL          125          100          419"), std::string::npos);
}

// The shopping list for a recipe as one PDF page named after the recipe.
TEST_F(EinkaufaTest, EinkaufslisteAlsPdf) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  DREI_REZEPTE();
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->taste(TASTE::ENTER).text("8").taste(TASTE::ENTER);
  EXPECT_EQ(LAUF(), 0);
  const std::filesystem::path pdf = EINZIGE_PDF(LAUFWERK / "AUSDRUCKE");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(pdf.filename().string().find("_Einkaufszettel_EINTOPF.pdf"), std::string::npos) << pdf;
  EXPECT_EQ(PDF_SEITEN(pdf), 1);
  const std::string text = EINFACH(PDF_TEXT(pdf));
  EXPECT_NE(text.find("Einkaufen für Rezept EINTOPF"), std::string::npos) << text;
  EXPECT_NE(text.find("KARTOFFEL 1000 800 3350"), std::string::npos) << text;
  EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "einkaufsliste_1"), "");
}

// F9 in the list: the path dialog, then the highlighted recipe is printed
// first and a new round starts with the list again.
TEST_F(EinkaufaTest, F9DrucktDenMarkiertenUndBeginntNeu) {
  DREI_REZEPTE();
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->erweitert(TASTE::F9).taste(TASTE::ESC);  // the dialog left at once
  TASTEN->text("6").taste(TASTE::ENTER);
  TASTEN->leer = [this] {
    // The second round's list.
    EXPECT_NE(ZEILE_GEKUERZT(1).find("[   Rezeptauswahl ( einkaufen ) ]"), std::string::npos);
    TASTEN->taste(TASTE::ESC);
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF(), 1001);
  EXPECT_NE(DRUCK.find(" Einkaufen f\x81r Rezept EINTOPF\r\n"), std::string::npos);
  EXPECT_NE(DRUCK.find("beziehen sich auf 6 Portionen."), std::string::npos);
}

// F10 searches the list; F1 in the list and in the persons question opens
// the shopping page.
TEST_F(EinkaufaTest, F10SuchtUndF1ZeigtDieEinkaufsseite) {
  DREI_REZEPTE();
  TASTEN->erweitert(TASTE::F1).erweitert(TASTE::F10);
  TASTEN->text("sal").taste(TASTE::ENTER).taste(TASTE::ENTER);
  TASTEN->erweitert(TASTE::F1).text("2").taste(TASTE::ENTER);
  EXPECT_EQ(LAUF(), 0);
  EXPECT_NE(DRUCK.find(" Einkaufen f\x81r Rezept SALAT\r\n"), std::string::npos);
  ASSERT_EQ(GESTARTET.size(), 2u);
  EXPECT_EQ(GESTARTET[0].second, "Z  53");
  EXPECT_EQ(GESTARTET[1].second, "Z 53");
}

// A damaged file whose POSITION fields are not the record numbers: the
// shopping list is made for the recipe that was chosen, and the file is
// only read.
TEST_F(EinkaufaTest, FalschePositionenGebenDenGewaehltenEinkauf) {
  REZEPTTEXT brot = REZEPT_LEER("BROT", 1, 5);  // beyond the end
  brot.ZUTATEN[0].TEXT = std::string("MEHL");
  brot.ZUTATEN[0].MENGE = 400;
  REZEPTTEXT salat = REZEPT_LEER("SALAT", 0, 0);  // POSITION of BROT, no persons
  salat.ZUTATEN[0].TEXT = std::string("GURKE");
  salat.ZUTATEN[0].MENGE = 300;
  DATEI({salat, brot});
  std::string vorher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", vorher), 0);
  // Entries 1 and 2 are the fillers, 3 BROT, 4 SALAT.
  for (int runter : {2, 3}) {
    SCOPED_TRACE(runter);
    DRUCK.clear();
    TASTEN->tasten.clear();
    TASTEN->taste(TASTE::ENTER);
    for (int i = 0; i < runter; ++i) TASTEN->erweitert(TASTE::RUNTER);
    TASTEN->taste(TASTE::ENTER).text("1").taste(TASTE::ENTER).taste(TASTE::ENTER);
    EXPECT_EQ(LAUF(), 0);
    const char* erwartet = runter == 2 ? "MEHL" : "GURKE";
    EXPECT_NE(DRUCK.find(erwartet), std::string::npos) << DRUCK;
    EXPECT_NE(DRUCK.find(runter == 2 ? "400" : "300"), std::string::npos) << DRUCK;
  }
  std::string nachher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", nachher), 0);
  EXPECT_EQ(nachher, vorher);
}

}  // namespace
