// Damaged data files: the path file, the product file, the recipe file and
// the manual, each truncated, empty, full of random bytes or with fields out
// of their range, run through the normal loading and display paths with a
// few keys.  Nothing may crash or hang, a damage that cannot be read ends
// with the run-time error report, and a file that the user did not save is
// left exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../PROGRAMM/PROGRAMMRAHMEN.h"
#include "HANDBUCH.h"
#include "REZANZEI.h"
#include "SP.h"
#include "UNVOLLSTAENDIG.h"
#include "test_lebmit1.h"

namespace {

constexpr const char* ZUTATEN = "C:\\ZUTATEN.LST";
constexpr const char* REZEPTE = "C:\\REZEPTE.LST";
constexpr const char* HANDBUCH = "C:\\HB.LST";

std::string ZUFALL(std::mt19937& z, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(z() & 0xFF);
  return s;
}

template <typename T>
std::string ROH(const T& t) {
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

// Runs a piece of a program; the exit code when it ends, -1 when it returns.
int LAUF(const std::function<void()>& f) {
  try {
    f();
    return -1;
  } catch (const PROGRAMMENDE& e) {
    return e.code;
  }
}

class SchlechteDateien : public ZUTATEN_TEST {
protected:
  void SetUp() override {
    ZUTATEN_TEST::SetUp();
    SPP p{ZUTATEN, REZEPTE, HANDBUCH};
    SPP_DATEI d = SPP_KODIEREN(p);
    ASSERT_EQ(TESTDATEI_SCHREIBEN(SPF, &d, sizeof d), 0);
    SPEICHERPFAD = p;
    FREIER_PLATZ_ERZWINGEN(1000000);
    DRUCKER_TESTPUFFER(&DRUCK);
    REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
  }
  void TearDown() override {
    DIS();
    ZUTATEN_TEST::TearDown();
  }
  void ABLEGEN(const char* name, const std::string& b) {
    ASSERT_EQ(TESTDATEI_SCHREIBEN(name, b.data(), b.size()), 0);
  }
  std::string INHALT(const char* name) {
    std::string b;
    EXPECT_EQ(DATEI_LESEN(name, b), 0);
    return b;
  }
  void TASTEN_NEU() {
    TASTEN->tasten.clear();
    TASTEN->leer = nullptr;
  }
  std::string DRUCK;
};

// ------------------------------------------------------------ path file --

struct PFADFALL {
  const char* was;
  std::string bytes;
  bool lesbar;  // one whole record: read; otherwise set aside as PFAD.BAK
};

std::vector<PFADFALL> PFADFAELLE() {
  SPP_DATEI gut = SPP_KODIEREN({"C:\\Z.LST", "C:\\R.LST", "C:\\H.LST"});
  std::string g = ROH(gut);
  std::string lang = g;
  lang[0] = lang[80] = lang[160] = static_cast<char>(255);
  std::string steuer = g;
  std::memcpy(&steuer[1], "\x1b[2J\a\r\n", 7);
  std::mt19937 z(240);
  std::vector<PFADFALL> f = {
      {"leer", "", false},
      {"ein Byte zu kurz", g.substr(0, 239), false},
      {"halber Satz", g.substr(0, 120), false},
      {"Laengen 255", lang, true},
      {"Steuerzeichen und ESC", steuer, true},
      {"laenger als ein Satz", g + "XYZ", true},
  };
  for (int i = 0; i < 20; ++i) f.push_back({"Zufall", ZUFALL(z, 240), true});
  return f;
}

TEST_F(SchlechteDateien, PfaddateiWirdGelesenOderBeiseiteGelegt) {
  for (const PFADFALL& f : PFADFAELLE()) {
    SCOPED_TRACE(f.was);
    ABLEGEN(SPF, f.bytes);
    TASTEN_NEU();
    testing::internal::CaptureStderr();
    PFADERGEBNIS p;
    int code = LAUF([&] { p = GETSPEICHERPFAD(); });
    std::string fehler = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1) << "reading the paths never ends the program";
    EXPECT_TRUE(p.ERGEBNIS.GELUNGEN()) << p.ERGEBNIS.CODE;
    EXPECT_EQ(fehler, "");
    for (const std::string* s : {&SPEICHERPFAD.ZUTATENPFAD, &SPEICHERPFAD.REZEPTPFAD, &SPEICHERPFAD.HANDBUCHPFAD})
      EXPECT_LE(s->size(), 79u);
    if (f.lesbar) {
      EXPECT_EQ(p.STAND, PFADSTAND::DA);
      EXPECT_EQ(INHALT(SPF), f.bytes) << "a readable path file is left as it is";
      EXPECT_FALSE(DATEI_EXISTIERT("PFAD.BAK"));
    } else {
      // Set aside with its bytes, the defaults written in its place.
      EXPECT_EQ(p.STAND, PFADSTAND::BESCHAEDIGT);
      EXPECT_EQ(INHALT("PFAD.BAK"), f.bytes);
      EXPECT_EQ(INHALT(SPF).size(), sizeof(SPP_DATEI));
      EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, "C:\\ZUTATEN.LST");
      std::filesystem::remove(LAUFWERK / "PFAD.BAK");
    }
  }
}

// --------------------------------------------------------- product file --

struct PRODUKTFALL {
  const char* was;
  std::string bytes;
};

std::vector<PRODUKTFALL> PRODUKTFAELLE() {
  auto satz = [](const std::string& name, const std::string& kcal, const std::string& kj,
                 unsigned char marke) {
    TYPE_TABELLE t;
    std::memset(&t, 'Q', sizeof t);
    t.TEXT = name;
    t.KCAL = kcal;
    t.KJOULE = kj;
    for (auto& m : t.TEIL) m = marke;
    return ROH(t);
  };
  std::string gut = satz("APFEL", " 52", " 218", EIGNUNG_GEEIGNET) +
                    satz("BIRNE", "55", "230", EIGNUNG_NEUTRAL);
  std::string ueberlang = gut;
  ueberlang[0] = static_cast<char>(255);                           // TEXT
  ueberlang[41] = static_cast<char>(255);                          // KCAL
  ueberlang[45] = static_cast<char>(255);                          // KJOULE
  std::mt19937 z(61);
  std::vector<PRODUKTFALL> f = {
      {"leer", ""},
      {"Teilsatz am Ende", gut + gut.substr(0, 30)},
      {"nur ein Teilsatz", gut.substr(0, 60)},
      {"Laengen 255", ueberlang},
      {"Steuerzeichen und ESC im Namen",
       satz("AB\nCD\rEF\bGH\aIJ\x1b[2JKL", "\x1b\n\r", "\b\a\x00\x1b", EIGNUNG_BESONDERS)},
      {"Energie keine Zahl", satz("APFEL", "x1z", "-+-", EIGNUNG_GEEIGNET) +
                                 satz("BIRNE", "999", "9999", EIGNUNG_GEEIGNET)},
      {"Marken ausserhalb", satz("APFEL", "1", "4", 0) + satz("BIRNE", "2", "8", 255) +
                                satz("KIWI", "3", "12", 37)},
      {"Fueller mittendrin", gut.substr(0, 61) + satz(LEER, "", "", EIGNUNG_NEUTRAL) +
                                 gut.substr(61)},
  };
  for (int i = 0; i < 20; ++i)
    f.push_back({"Zufall", ZUFALL(z, 61 * (1 + z() % 8) + (i % 3 == 0 ? z() % 61 : 0))});
  return f;
}

// Loading, the search with its hit list, the entry form and closing:
// nothing read from the file is taken beyond its capacity, and without a
// change the file stays as it was.
TEST_F(SchlechteDateien, ProduktdateiLadenSuchenZeigenSchliessen) {
  for (const PRODUKTFALL& f : PRODUKTFAELLE()) {
    SCOPED_TRACE(f.was);
    ABLEGEN(ZUTATEN, f.bytes);
    LEBMIT1_START();
    TASTEN_NEU();
    UNVOLLSTAENDIG_START();  // each case is a program run of its own
    if (f.bytes.size() % 61 != 0) TASTEN->taste(' ');  // the incomplete-record notice
    ASSERT_EQ(LAUF(OPEN_ZUTATEN), -1);
    EXPECT_TRUE(TASTEN->tasten.empty());
    EXPECT_EQ(LEBMIT1::ANZAHL, static_cast<int>(f.bytes.size() / 61));
    for (int i = 0; i <= MAXTEST; ++i) {
      EXPECT_LE(SLOT(i).TEXT.S().size(), 40u);
      EXPECT_LE(SLOT(i).KCAL.S().size(), 3u);
      EXPECT_LE(SLOT(i).KJOULE.S().size(), 4u);
      long kcal = KCAL_WERT(SLOT(i));
      EXPECT_TRUE(kcal >= -99 && kcal <= 999) << kcal;
    }
    // The search for every name, hit list paged through, left with Esc.
    TASTEN->taste(TASTE::ESC);
    for (int i = 0; i < 3; ++i) TASTEN->erweitert(TASTE::RUNTER);
    TASTEN->taste(TASTE::ESC).taste(TASTE::ESC).taste(TASTE::ESC);
    LAUF([] { SUCHEN(1001, " "); });
    // The entry form on the first slots, only looked at.
    TASTEN_NEU();
    TASTEN->erweitert(TASTE::BILDRUNTER).erweitert(TASTE::BILDHOCH).taste(TASTE::ESC);
    LAUF([] { EINGEBEN(0); });
    EXPECT_FALSE(VERAENDERT) << "only looked at";
    TASTEN_NEU();
    ASSERT_EQ(LAUF(CLOSE_ZUTATEN), -1);
    EXPECT_EQ(INHALT(ZUTATEN), f.bytes);
  }
}

// Control bytes of a product name are data: the hit list shows their
// glyphs in place and the rows around it keep their own text.
TEST_F(SchlechteDateien, SteuerzeichenImNamenWirkenNichtAufDenSchirm) {
  TYPE_TABELLE t = PRODUKT("AB");
  t.TEXT = std::string("AB\nCD\rEF\b\x1b");
  t.KCAL = std::string("\r\n7");
  t.KJOULE = std::string("1\b\n2");
  DATEI_SCHREIBEN({t, PRODUKT("ABZ")});  // two hits: the hit list opens
  LEBMIT1_START();
  ASSERT_EQ(LAUF(OPEN_ZUTATEN), -1);
  std::string schirm;
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) schirm += ZEILE_CP(y) + "|";
    PROGRAMM_ENDE(99);
  };
  LAUF([] { SUCHEN(1001, "AB"); });
  // Each on its own row, the bytes as they stand (code page 437 cells).
  EXPECT_NE(schirm.find("AB\nCD\rEF\b\x1b          \xBA"), std::string::npos) << schirm;
  EXPECT_NE(schirm.find(":     \r\n7 / 1\b\n2"), std::string::npos) << schirm;
}

// ----------------------------------------------------------- recipe file --


struct REZEPTFALL {
  const char* was;
  std::string bytes;
};

std::vector<REZEPTFALL> REZEPTFAELLE() {
  auto mit = [](int persohnen, const std::function<void(REZEPTTEXT&)>& aendern) {
    REZEPTTEXT r = REZEPT_LEER("EINTOPF", persohnen, 0);
    r.ZUTATEN[0].TEXT = std::string("KAROTTE");
    r.ZUTATEN[0].MENGE = 250;
    r.ZUTATEN[0].GESK = 100;
    aendern(r);
    return ROH(r);
  };
  auto nichts = [](REZEPTTEXT&) {};
  REZEPTTEXT zweiter = REZEPT_LEER("ZWIEBELKUCHEN", 2, 1);
  std::string gut = mit(4, nichts) + ROH(zweiter);
  std::mt19937 z(3726);
  std::vector<REZEPTFALL> f = {
      {"leer", ""},
      {"nur ein Teilsatz", gut.substr(0, 1000)},
      {"Teilsatz am Ende", gut + gut.substr(0, 56)},
      {"Personen 0", mit(0, nichts)},
      {"Personen negativ", mit(-7, nichts)},
      {"Personen kleinste Zahl", mit(INT16_MIN, nichts)},
      {"Personen riesig", mit(INT16_MAX, nichts)},
      {"Eignung ueber 4", mit(4, [](REZEPTTEXT& r) {
         for (int k = 0; k < KRANKHEITEN; ++k) r.LISTE.EIGNUNG[k] = static_cast<unsigned char>(5 + 25 * k);
       })},
      {"Position hinter dem Ende", mit(4, [](REZEPTTEXT& r) { r.LISTE.POSITION = 999; })},
      {"Position groesste Zahl", mit(4, [](REZEPTTEXT& r) { r.LISTE.POSITION = 65535; })},
      {"Mengen negativ und riesig", mit(4, [](REZEPTTEXT& r) {
         r.ZUTATEN[0].MENGE = INT32_MIN;
         r.ZUTATEN[0].GESK = INT32_MAX;
         r.ZUTATEN[1].TEXT = std::string("SALZ");
         r.ZUTATEN[1].MENGE = INT32_MAX;
         r.ZUTATEN[1].GESK = INT32_MIN;
         r.ZUTATEN[2].TEXT = std::string("ZUCKER");
         r.ZUTATEN[2].MENGE = -1;
         r.ZUTATEN[2].GESK = -1;
       })},
      {"Zutaten ohne Produkt, Laengen 255, Steuerzeichen", mit(4, [](REZEPTTEXT& r) {
         r.LISTE.NAME.LAENGE = 255;
         std::memcpy(r.LISTE.NAME.ZEICHEN, "\x1b[2J\a\r\n\b", 8);
         for (int i = 0; i < ZUTATENZEILEN; ++i) {
           r.ZUTATEN[i].TEXT.LAENGE = static_cast<unsigned char>(200 + i);
           std::memset(r.ZUTATEN[i].TEXT.ZEICHEN, i % 2 ? '\n' : '\x1b', 40);
           r.ZUTATEN[i].MENGE = 10 * i;
         }
         std::memset(r.ZUBEREITUNG, '\r', sizeof r.ZUBEREITUNG);
       })},
  };
  for (int i = 0; i < 15; ++i)
    f.push_back({"Zufall", ZUFALL(z, 3726 * (1 + z() % 3) + (i % 4 == 0 ? z() % 3726 : 0))});
  return f;
}

// The display: all recipes, the first entry, 2 persons, the preparation
// text, the ingredients paged through, the printout, Esc.
TEST_F(SchlechteDateien, RezeptdateiAnzeigenUndDrucken) {
  for (const REZEPTFALL& f : REZEPTFAELLE()) {
    SCOPED_TRACE(f.was);
    ABLEGEN(REZEPTE, f.bytes);
    TASTEN_NEU();
    DRUCK.clear();
    TASTEN->taste(TASTE::ENTER).taste(TASTE::ENTER).text("2").taste(TASTE::ENTER);
    TASTEN->erweitert(TASTE::F2).erweitert(TASTE::BILDRUNTER).erweitert(TASTE::ENDE);
    TASTEN->erweitert(TASTE::F3).taste(TASTE::ESC).erweitert(TASTE::F3).taste(TASTE::ESC);
    testing::internal::CaptureStderr();
    int code = LAUF([] { ENDE_BEI(REZEPTE_ZEIGEN()); });
    std::string fehler = testing::internal::GetCapturedStderr();
    // -1: done; 1: Esc in the list (every name sorts behind the fillers); 99: keys used up.
    EXPECT_TRUE(code == -1 || code == 1 || code == 99) << code << " " << fehler;
    EXPECT_EQ(INHALT(REZEPTE), f.bytes);
    for (int i = 0; i < INDEXPLAETZE && INDEX_DA(); ++i)
      EXPECT_LE(REZANZEI::Z.LISTENARRAY[i]->NAME.S().size(), 40u);
    DIS();
  }
}

// A POSITION that is not the record's own number must not show another
// recipe's ingredients under the chosen name, nor end the program.
TEST_F(SchlechteDateien, FalschePositionHoltDasGewaehlteRezept) {
  REZEPTTEXT a = REZEPT_LEER("APFELKUCHEN", 1, 1);  // swapped
  a.ZUTATEN[0].TEXT = std::string("APFEL");
  a.ZUTATEN[0].MENGE = 300;
  REZEPTTEXT b = REZEPT_LEER("BOHNENSUPPE", 1, 7);  // beyond the end
  b.ZUTATEN[0].TEXT = std::string("BOHNEN");
  b.ZUTATEN[0].MENGE = 500;
  ABLEGEN(REZEPTE, ROH(a) + ROH(b));
  for (int eintrag : {1, 2}) {
    SCOPED_TRACE(eintrag);
    TASTEN_NEU();
    TASTEN->taste(TASTE::ENTER);
    if (eintrag == 2) TASTEN->erweitert(TASTE::RUNTER);
    TASTEN->taste(TASTE::ENTER).text("1").taste(TASTE::ENTER).erweitert(TASTE::F2);
    std::string zeile;
    TASTEN->leer = [&] {
      zeile = ZEILE_TEXT(6);
      PROGRAMM_ENDE(99);
    };
    EXPECT_EQ(LAUF([] { ENDE_BEI(REZEPTE_ZEIGEN()); }), 99);
    EXPECT_NE(zeile.find(eintrag == 1 ? "APFEL" : "BOHNEN"), std::string::npos) << zeile;
    EXPECT_NE(zeile.find(eintrag == 1 ? "300" : "500"), std::string::npos) << zeile;
    DIS();
  }
  EXPECT_EQ(INHALT(REZEPTE), ROH(a) + ROH(b));
}

// ---------------------------------------------------------------- manual --

TEST_F(SchlechteDateien, HandbuchSeitenzahlUndSeitenLesen) {
  std::mt19937 z(820);
  std::vector<std::string> faelle = {"", std::string(819, 'x'), std::string(820, '\x1b'),
                                     std::string(1640 + 5, '\n')};
  for (int i = 0; i < 10; ++i) faelle.push_back(ZUFALL(z, 820 * (z() % 4) + z() % 820));
  for (const std::string& b : faelle) {
    ABLEGEN(HANDBUCH, b);
    TASTEN_NEU();
    ASSERT_EQ(LAUF(RT), -1);
    EXPECT_EQ(HB::Z.SEITENANZAHL, static_cast<int16_t>(b.size() / 820));
    for (int s = 0; s < HB::Z.SEITENANZAHL; ++s) {
      ASSERT_EQ(LAUF([s] { TXTLESEN(s); }), -1);
      EXPECT_EQ(std::memcmp(&HB::Z.HILFETEXT, b.data() + 820 * s, 820), 0);
    }
    EXPECT_EQ(INHALT(HANDBUCH), b);
  }
}

}  // namespace
