// String fields written with zeros behind their length, and a recipe's
// evaluation from the product table (kcal per line and suitability codes).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SP.h"

namespace {

TEST(StringNullgefuellt, SchreibtLaengeZeichenUndNullen) {
  struct FALL {
    std::string text;
    bool passt;
    std::string erwartet;
  };
  const FALL faelle[] = {
      {"APFEL", true, "APFEL"},
      {"", true, ""},
      {std::string(40, 'X'), true, std::string(40, 'X')},
      {std::string(41, 'Y'), false, std::string(40, 'Y')},
  };
  for (const FALL& f : faelle) {
    STRING_40 feld;
    std::memset(&feld, 0xB0, sizeof feld);  // old bytes behind the length
    EXPECT_EQ(STRING_NULLGEFUELLT(feld, f.text), f.passt) << f.text;
    EXPECT_EQ(feld.S(), f.erwartet);
    for (std::size_t i = f.erwartet.size(); i < 40; ++i)
      ASSERT_EQ(feld.ZEICHEN[i], '\0') << f.text << " at " << i;
  }
}

TEST(StringNullgefuellt, PfaddateiHatNullenHinterDenPfaden) {
  SPP_DATEI d = SPP_KODIEREN({"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"});
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&d);
  EXPECT_EQ(b[0], 14);
  for (int i = 1 + 14; i < 80; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[160], 25);
  for (int i = 161 + 25; i < 240; ++i) ASSERT_EQ(b[i], 0) << i;
}

TYPE_TABELLE PRODUKT(const char* name, const char* kcal, int bedingung = -1,
                     unsigned char marke = EIGNUNG_NEUTRAL) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  t.TEXT = name;
  t.KCAL = kcal;
  for (unsigned char& m : t.TEIL) m = EIGNUNG_NEUTRAL;
  if (bedingung >= 0) t.TEIL[bedingung] = marke;
  return t;
}

REZEPTTEXT REZEPT_MIT(std::initializer_list<std::pair<const char*, int>> zeilen) {
  REZEPTTEXT r;
  std::memset(&r, 0, sizeof r);
  r.LISTE.PERSOHNEN = 4;
  r.LISTE.NAME = "TEST";
  for (ZU& z : r.ZUTATEN) z.TEXT = LEER;
  int i = 0;
  for (auto [name, menge] : zeilen) {
    r.ZUTATEN[i].TEXT = name;
    r.ZUTATEN[i].MENGE = menge;
    r.ZUTATEN[i].GESK = 12345;  // stale value, must be recomputed
    ++i;
  }
  return r;
}

class RezeptBewerten : public ::testing::Test {
protected:
  // Gicht is condition 6 (index 5), Lactasemangel 1 (index 0).
  TYPE_TABELLE T[4] = {PRODUKT("BUTTER", "741", 0, EIGNUNG_GEEIGNET),
                       PRODUKT("KALBSLEBER", "140", 5, EIGNUNG_UNGEEIGNET),
                       PRODUKT("SALZ", "\xB0\xB0\xB0"),  // no number: 0 kcal
                       PRODUKT("ZWIEBELN", " 40", 5, EIGNUNG_BESONDERS)};
};

TEST_F(RezeptBewerten, KcalJeZeileUndHoechsterCode) {
  REZEPTTEXT r = REZEPT_MIT({{"ZWIEBELN", 250}, {"KALBSLEBER", 5}, {"SALZ", 3}, {"BUTTER", 13}});
  for (unsigned char& e : r.LISTE.EIGNUNG) e = 3;  // old codes do not survive
  ASSERT_EQ(REZEPT_BEWERTEN(r, T, 4), 0);
  EXPECT_EQ(+r.ZUTATEN[0].GESK, 100);  // 250 x 40 div 100
  EXPECT_EQ(+r.ZUTATEN[1].GESK, 7);    // 5 x 140 div 100, remainder dropped
  EXPECT_EQ(+r.ZUTATEN[2].GESK, 0);
  EXPECT_EQ(+r.ZUTATEN[3].GESK, 96);   // 13 x 741 div 100
  EXPECT_EQ(r.LISTE.EIGNUNG[5], CODE_UNGEEIGNET);  // 51 beats the 36 before it
  EXPECT_EQ(r.LISTE.EIGNUNG[0], CODE_GEEIGNET);
  for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 10}) EXPECT_EQ(r.LISTE.EIGNUNG[k], CODE_NEUTRAL) << k;
  EXPECT_TRUE(r.ZUTATEN[4].TEXT == LEER);
  EXPECT_EQ(+r.ZUTATEN[4].GESK, 0);
}

TEST_F(RezeptBewerten, UnbekanntesProduktNenntSeineZeile) {
  REZEPTTEXT r = REZEPT_MIT({{"ZWIEBELN", 100}, {"ZWIEBEL", 100}});
  EXPECT_EQ(REZEPT_BEWERTEN(r, T, 4), 2);
  EXPECT_EQ(r.ZUTATEN[0].TEXT.S(), "ZWIEBELN");
  EXPECT_EQ(+r.ZUTATEN[0].GESK, 40);
}

TEST_F(RezeptBewerten, ZeileMitNullGrammWirdLeerCodeBleibt) {
  LIESTE kopf{};
  ZU z{};
  z.TEXT = "KALB";
  z.MENGE = 0;
  REZEPT_BEWERTEN(kopf, z, T[1]);
  EXPECT_TRUE(z.TEXT == LEER);
  EXPECT_EQ(+z.GESK, 0);
  EXPECT_EQ(kopf.EIGNUNG[5], CODE_UNGEEIGNET);
}

}  // namespace
