// The starter data as built: the marks of products whose suitability is
// beyond doubt, every recipe's kcal and codes from its products, and the
// built files in the product search and the recipe display and printout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FELD.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "testhilfe.h"

namespace {

std::vector<TYPE_TABELLE> PRODUKTE() {
  const std::string d = DATEI_INHALT(STARTZUTATEN_DATEI);
  EXPECT_EQ(d.size() % sizeof(TYPE_TABELLE), 0u);
  std::vector<TYPE_TABELLE> v(d.size() / sizeof(TYPE_TABELLE));
  if (!v.empty()) std::memcpy(v.data(), d.data(), v.size() * sizeof(TYPE_TABELLE));
  return v;
}

std::vector<REZEPTTEXT> REZEPTE() {
  const std::string d = DATEI_INHALT(STARTREZEPTE_DATEI);
  EXPECT_EQ(d.size() % sizeof(REZEPTTEXT), 0u);
  std::vector<REZEPTTEXT> v(d.size() / sizeof(REZEPTTEXT));
  if (!v.empty()) std::memcpy(v.data(), d.data(), v.size() * sizeof(REZEPTTEXT));
  return v;
}

std::map<std::string, TYPE_TABELLE> NACH_NAME() {
  std::map<std::string, TYPE_TABELLE> m;
  for (const TYPE_TABELLE& t : PRODUKTE()) m[t.TEXT.S()] = t;
  return m;
}

TEST(StartdatenDateien, EindeutigeMarkenUndNeutraleZutaten) {
  enum { LAKTOSE = 1, ZOELIAKIE, REFLUX, OBSTIPATION, LEBER, GICHT, DIABETES, HYPERTONIE,
         TRIGLYCERIDE, CHOLESTERIN, UEBERGEWICHT };
  struct FALL {
    const char* name;  // UTF-8
    int krankheit;
    unsigned char marke;
  };
  const FALL faelle[] = {
      {"VOLLMILCH, 3,5 % FETT", LAKTOSE, EIGNUNG_WENIGER},
      {"SCHLAGSAHNE, 30 % FETT", LAKTOSE, EIGNUNG_WENIGER},
      {"LAKTOSEFREIE MILCH, 1,5 % FETT", LAKTOSE, EIGNUNG_GEEIGNET},
      {"WEIZENMEHL, TYPE 405", ZOELIAKIE, EIGNUNG_UNGEEIGNET},
      {"ROGGENBROT", ZOELIAKIE, EIGNUNG_UNGEEIGNET},
      {"HAFERFLOCKEN", ZOELIAKIE, EIGNUNG_UNGEEIGNET},
      {"BIER", ZOELIAKIE, EIGNUNG_UNGEEIGNET},
      {"SALAMI", ZOELIAKIE, EIGNUNG_WENIGER},  // may contain gluten
      {"REIS, LANGKORN", ZOELIAKIE, EIGNUNG_GEEIGNET},
      {"KALBSLEBER", GICHT, EIGNUNG_UNGEEIGNET},
      {"RINDERNIEREN", GICHT, EIGNUNG_UNGEEIGNET},
      {"SARDELLEN", GICHT, EIGNUNG_WENIGER},
      {"SALZ", HYPERTONIE, EIGNUNG_UNGEEIGNET},
      {"BUTTER", CHOLESTERIN, EIGNUNG_WENIGER},
      {"EIGELB", CHOLESTERIN, EIGNUNG_WENIGER},
      {"KOKOSFETT", CHOLESTERIN, EIGNUNG_WENIGER},
      {"OLIVENÖL", CHOLESTERIN, EIGNUNG_GEEIGNET},  // little saturated fat for an oil
      {"ZUCKER", DIABETES, EIGNUNG_WENIGER},
      {"HONIG", DIABETES, EIGNUNG_WENIGER},
      {"WEISSWEIN", LEBER, EIGNUNG_UNGEEIGNET},
      {"WEISSWEIN", TRIGLYCERIDE, EIGNUNG_UNGEEIGNET},
      // Oil is used by the spoonful: the recipe's portion rule counts its
      // fat, so that a salad with a little oil stays listed.  Solid fats and
      // energy-dense foods stay W.
      {"OLIVENÖL", UEBERGEWICHT, EIGNUNG_NEUTRAL},
      {"BUTTER", UEBERGEWICHT, EIGNUNG_WENIGER},
      {"SALAMI", UEBERGEWICHT, EIGNUNG_WENIGER},
      {"ZITRONENSAFT", REFLUX, EIGNUNG_WENIGER},
      {"WEIZENKLEIE", OBSTIPATION, EIGNUNG_BESONDERS},
      // Neutral where nothing speaks against the product.
      {"KARTOFFELN, ROH", LAKTOSE, EIGNUNG_NEUTRAL},
      {"KARTOFFELN, ROH", ZOELIAKIE, EIGNUNG_NEUTRAL},
      {"KARTOFFELN, ROH", GICHT, EIGNUNG_NEUTRAL},
      {"HÄHNCHENBRUSTFILET", LAKTOSE, EIGNUNG_NEUTRAL},
      {"HÄHNCHENBRUSTFILET", DIABETES, EIGNUNG_NEUTRAL},
      {"HÄHNCHENBRUSTFILET", CHOLESTERIN, EIGNUNG_NEUTRAL},
      {"APFEL", HYPERTONIE, EIGNUNG_NEUTRAL},
      {"APFEL", DIABETES, EIGNUNG_NEUTRAL},
      {"KABELJAU", REFLUX, EIGNUNG_NEUTRAL},
      {"BUTTER", LAKTOSE, EIGNUNG_NEUTRAL},
      {"EIER", ZOELIAKIE, EIGNUNG_NEUTRAL},
      {"KAROTTEN", LEBER, EIGNUNG_NEUTRAL},
      // Aged cheese by its listed exception.
      {"GOUDA, 45 % F. I. TR.", LAKTOSE, EIGNUNG_GEEIGNET},
  };
  const auto tabelle = NACH_NAME();
  for (const FALL& f : faelle) {
    auto it = tabelle.find(CP437_AUS_UTF8(f.name));
    ASSERT_NE(it, tabelle.end()) << f.name;
    EXPECT_EQ(it->second.TEIL[f.krankheit - 1], f.marke) << f.name << ", Krankheit " << f.krankheit;
  }
}

TEST(StartdatenDateien, RezeptzeilenUndCodesFolgenAusDenZutaten) {
  const auto tabelle = NACH_NAME();
  EXPECT_GE(tabelle.size(), 350u);
  EXPECT_LE(tabelle.size(), 420u);
  const auto rezepte = REZEPTE();
  ASSERT_GE(rezepte.size(), 60u);
  int je_krankheit[KRANKHEITEN] = {};
  for (std::size_t i = 0; i < rezepte.size(); ++i) {
    const REZEPTTEXT& r = rezepte[i];
    const std::string name = UTF8_AUS_CP437(r.LISTE.NAME.S());
    EXPECT_EQ(+r.LISTE.POSITION, i) << name;
    EXPECT_GE(+r.LISTE.PERSOHNEN, 1) << name;
    unsigned char hoechste[KRANKHEITEN] = {};
    for (const ZU& z : r.ZUTATEN) {
      if (z.TEXT == LEER) continue;
      auto it = tabelle.find(z.TEXT.S());
      ASSERT_NE(it, tabelle.end()) << name << ": " << UTF8_AUS_CP437(z.TEXT.S());
      EXPECT_EQ(+z.GESK, z.MENGE * KCAL_WERT(it->second) / 100) << name;
      for (int k = 0; k < KRANKHEITEN; ++k) {
        const unsigned char m = it->second.TEIL[k];
        const unsigned char c = m == EIGNUNG_BESONDERS ? 1 : m == EIGNUNG_GEEIGNET ? 2
                              : m == EIGNUNG_WENIGER  ? 3 : m == EIGNUNG_UNGEEIGNET ? 4 : 0;
        if (c > hoechste[k]) hoechste[k] = c;
      }
    }
    for (int k = 0; k < KRANKHEITEN; ++k) {
      EXPECT_EQ(r.LISTE.EIGNUNG[k], hoechste[k]) << name << ", Krankheit " << k + 1;
      if (r.LISTE.EIGNUNG[k] <= CODE_GEEIGNET) ++je_krankheit[k];
    }
    for (const auto& zeile : r.ZUBEREITUNG) EXPECT_EQ(zeile[TEXTBREITE - 1], ' ') << name;
  }
  for (int k = 0; k < KRANKHEITEN; ++k) EXPECT_GE(je_krankheit[k], 10) << "Krankheit " << k + 1;
}

// Every hand-made exception is listed in the rules document.
TEST(StartdatenDateien, AusnahmenStehenImRegeldokument) {
  const std::string ausnahmen = DATEI_INHALT(STARTDATEN_QUELLE "/ausnahmen.tsv");
  const std::string dokument = DATEI_INHALT(REGELN_TXT);
  ASSERT_FALSE(dokument.empty());
  std::size_t anf = 0;
  int zahl = 0;
  while (anf < ausnahmen.size()) {
    std::size_t ende = ausnahmen.find('\n', anf);
    if (ende == std::string::npos) ende = ausnahmen.size();
    const std::string zeile = ausnahmen.substr(anf, ende - anf);
    anf = ende + 1;
    if (zeile.empty() || zeile[0] == '#') continue;
    ++zahl;
    const std::string name = zeile.substr(0, zeile.find('\t'));
    EXPECT_NE(dokument.find("  " + name + " "), std::string::npos) << name;
  }
  EXPECT_GT(zahl, 0);
}

// The built files on a drive, used by the programs' own modules.
class StartdatenProgramme : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    STANDARDPFADE_SCHREIBEN();
    SPEICHERPFAD = STANDARDPFADE;
    for (auto [quelle, ziel] : {std::pair{STARTZUTATEN_DATEI, "C:\\ZUTATEN.LST"},
                                std::pair{STARTREZEPTE_DATEI, "C:\\REZEPTE.LST"}}) {
      const std::string d = DATEI_INHALT(quelle);
      ASSERT_FALSE(d.empty()) << quelle;
      ASSERT_EQ(TESTDATEI_SCHREIBEN(ziel, d.data(), d.size()), 0);
    }
    DRUCKER_TESTPUFFER(&DRUCK);
  }
  void TearDown() override {
    DIS();
    DRUCKER_TESTPUFFER(nullptr);
    KOSTILO_TEST::TearDown();
  }
  std::string DRUCK;
};

TEST_F(StartdatenProgramme, JedesProduktWirdGefunden) {
  OPEN_ZUTATEN();
  const auto produkte = PRODUKTE();
  ASSERT_EQ(ANZAHL_DER_EINTRAEGE + 1, static_cast<int>(produkte.size()));
  for (int i = 0; i <= ANZAHL_DER_EINTRAEGE; ++i) {
    const std::string name = ZUTATENTABELLE[i]->TEXT.S();
    // The hit list shows the products containing the name in table
    // order; PgUp moves to the next one.
    int vorher = 0, treffer = 0;
    for (int j = 0; j <= ANZAHL_DER_EINTRAEGE; ++j)
      if (ZUTATENTABELLE[j]->TEXT.S().find(name) != std::string::npos) {
        ++treffer;
        if (j < i) ++vorher;
      }
    if (treffer > 1) {
      for (int k = 0; k < vorher; ++k) TASTEN->erweitert(TASTE::BILDHOCH);
      TASTEN->taste(TASTE::ENTER);
    }
    const SUCHERGEBNIS s = SUCHEN(1001, name);
    EXPECT_EQ(s.NUMMER, i) << UTF8_AUS_CP437(name);
    EXPECT_TRUE(s.GEFUNDEN);
  }
  CLOSE_ZUTATEN();
}

TEST_F(StartdatenProgramme, JedesRezeptWirdGelesenSkaliertUndGedruckt) {
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
  for (int filter = 0; filter <= KRANKHEITEN; ++filter) {
    NE();
    std::vector<REZEPTTEXT> rezepte;
    ASSERT_EQ(REZEPTDATEI_LESEN("C:\\REZEPTE.LST", rezepte).CODE, 0);
    INDEX_LADEN(rezepte, filter, false, false);
    if (filter == 0) EXPECT_EQ(REZANZEI::Z.N, static_cast<int>(REZEPTE().size()));
    else EXPECT_GE(REZANZEI::Z.N, 10) << "Krankheit " << filter;
    DIS();
  }

  NE();
  std::vector<REZEPTTEXT> rezepte;
  ASSERT_EQ(REZEPTDATEI_LESEN("C:\\REZEPTE.LST", rezepte).CODE, 0);
  INDEX_LADEN(rezepte, 0, false, false);
  SORT1(0, REZANZEI::Z.MAXVAR + 1);
  for (int nr = 1; nr <= REZANZEI::Z.N; ++nr) {
    REZANZEI::Z.AKTUELL = nr;
    const std::string name = GEWAEHLT().NAME.S();
    ASSERT_TRUE(GEWAEHLTES_REZEPT_HOLEN(REZANZEI::Z.REZEPT)) << UTF8_AUS_CP437(name);
    EXPECT_EQ(REZANZEI::Z.REZEPT.LISTE.NAME.S(), name);
    const REZEPTTEXT gespeichert = REZANZEI::Z.REZEPT;
    // Scaled to twice the persons: every line doubles, up to the rounding
    // of the division by the stored persons.
    int16_t personen = gespeichert.LISTE.PERSOHNEN;
    const long doppelt = 2L * personen;
    SKALIEREN(REZANZEI::Z.REZEPT, personen, doppelt);
    GEWAEHLT().PERSOHNEN = static_cast<int16_t>(doppelt);
    DRUCK.clear();
    DRUCKEN();
    EXPECT_NE(DRUCK.find(" Rezept " + name + "\r\n"), std::string::npos) << UTF8_AUS_CP437(name);
    for (int z = 0; z < ZUTATENZEILEN; ++z) {
      const ZU& alt = gespeichert.ZUTATEN[z];
      const ZU& neu = REZANZEI::Z.REZEPT.ZUTATEN[z];
      if (alt.TEXT == LEER) continue;
      EXPECT_EQ(+neu.MENGE, alt.MENGE / gespeichert.LISTE.PERSOHNEN * doppelt);
      const std::string zeile = RECHTSBUENDIG(neu.TEXT.S(), 40) + RECHTSBUENDIG(neu.MENGE, 13) +
                                RECHTSBUENDIG(neu.GESK, 13) + RECHTSBUENDIG(KJOULE_AUS_KCAL(neu.GESK), 13);
      EXPECT_NE(DRUCK.find(zeile + "\r\n"), std::string::npos)
          << UTF8_AUS_CP437(name) << ": " << UTF8_AUS_CP437(zeile);
    }
    GEWAEHLT().PERSOHNEN = gespeichert.LISTE.PERSOHNEN;
  }
}

}  // namespace
