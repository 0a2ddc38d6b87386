// The write access: no write path of the stores, the exchange or the path
// dialog puts a data file (or its .BAK copy) in place unless this process
// holds the file's lock at that moment; an access that is not held writes
// nothing at all.  The fault seam reports every file a write puts in place
// (the rename of a safe write, the creation of a missing file) and counts
// the write-related system calls.  (Every test of the fixture checks the
// lock rule for what it writes; the table here makes sure each write path
// is walked and seen.)
#include <functional>
#include <sstream>

#include "../PROGRAMM/PROGRAMMRAHMEN.h"
#include "AUSTAUSCH.h"
#include "SCHREIBZUGRIFF.h"
#include "TESTHAKEN.h"
#include "test_lebmit1.h"
#include "testnamen.h"

namespace fs = std::filesystem;

namespace {

class Schreibzugriff : public ZUTATEN_TEST {
public:
  // For the table of write paths.
  using ZUTATEN_TEST::BYTES;
  using ZUTATEN_TEST::DATEI_SCHREIBEN;
  using ZUTATEN_TEST::PRODUKT;
  using ZUTATEN_TEST::SLOT;
  using ZUTATEN_TEST::LAUFWERK;
  using ZUTATEN_TEST::TASTEN;

  void SetUp() override {
    ZUTATEN_TEST::SetUp();
    char vorlage[] = "/tmp/kostilo-aussen-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    AUSSEN = vorlage;
  }
  void TearDown() override {
    SYSTEMAUFRUF_BEOBACHTEN(nullptr);
    ZUTATEN_TEST::TearDown();
    std::error_code ec;
    fs::remove_all(AUSSEN, ec);
  }

  // From now on every file put in place inside the drive is noted, with
  // whether its data file's lock was held then.
  void BEOBACHTEN() {
    SYSTEMAUFRUF_BEOBACHTEN([this](std::string_view art, const std::string& pfad) {
      if (!HOSTPFAD_LIEGT_IN(pfad, LAUFWERK.string())) return;
      GESCHRIEBEN.push_back(std::string(art) + " " + pfad.substr(LAUFWERK.string().size()));
      if (!DATENDATEI_GESPERRT(pfad)) OHNE_SPERRE.push_back(GESCHRIEBEN.back());
    });
  }

  AUSTAUSCH_ERGEBNIS AUFGABE(const std::string& worte, const std::string& datei = "") {
    std::vector<std::string> w;
    std::istringstream ein(worte);
    for (std::string s; ein >> s;) w.push_back(s);
    if (!datei.empty()) w.insert(w.begin() + 2, datei);
    AUSTAUSCH_AUFTRAG a;
    std::string fehler;
    EXPECT_TRUE(AUSTAUSCH_AUFRUF_LESEN(w, a, fehler)) << worte << fehler;
    return AUSTAUSCH_AUSFUEHREN(a);
  }

  fs::path AUSSEN;
  std::vector<std::string> GESCHRIEBEN;
};

struct SCHREIBWEG {
  const char* name;
  std::function<void(Schreibzugriff&)> vorher;  // the drive before
  std::function<void(Schreibzugriff&)> tun;     // the write path
  const char* erwartet;                         // a file it must put in place
};

void PrintTo(const SCHREIBWEG& w, std::ostream* os) { *os << w.name; }

class JederSchreibweg : public Schreibzugriff, public ::testing::WithParamInterface<SCHREIBWEG> {};

const SCHREIBWEG SCHREIBWEGE[] = {
    {"Produkte speichern", [](Schreibzugriff& t) { t.DATEI_SCHREIBEN({Schreibzugriff::PRODUKT("APFEL")}); },
     [](Schreibzugriff& t) {
       OPEN_ZUTATEN();
       t.SLOT(1) = Schreibzugriff::PRODUKT("BIRNE");
       VERAENDERT = true;
       EXPECT_TRUE(CLOSE_ZUTATEN());
     },
     "rename /ZUTATEN.LST"},
    {"Produktdatei mit halbem Satz",
     [](Schreibzugriff& t) {
       std::string b = Schreibzugriff::BYTES({Schreibzugriff::PRODUKT("APFEL")}) + "halb";
       ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", b.data(), b.size()), 0);
       t.TASTEN->taste(TASTE::ENTER);  // the notice of the incomplete record
     },
     [](Schreibzugriff& t) {
       OPEN_ZUTATEN();
       t.SLOT(1) = Schreibzugriff::PRODUKT("BIRNE");
       VERAENDERT = true;
       EXPECT_TRUE(CLOSE_ZUTATEN());
     },
     "rename /ZUTATEN.BAK"},
    {"Neue Produktdatei", [](Schreibzugriff& t) { t.TASTEN->taste(TASTE::ENTER); },
     [](Schreibzugriff&) {
       OPEN_ZUTATEN();
       EXPECT_TRUE(CLOSE_ZUTATEN());
     },
     "anlegen /ZUTATEN.LST"},
    {"Erster Start",
     [](Schreibzugriff& t) {
       fs::remove(t.LAUFWERK / "PFAD.SPA");
       t.TASTEN->taste(TASTE::ESC);
     },
     [](Schreibzugriff&) { GETSPEICHERPFAD(); }, "rename /PFAD.SPA"},
    {"Pfaddialog",
     [](Schreibzugriff& t) {
       t.TASTEN->erweitert(TASTE::RUNTER).taste(TASTE::ENTER);
       for (int i = 0; i < 20; ++i) t.TASTEN->taste(TASTE::RUECK);
       t.TASTEN->text("C:\\REZ.LST").taste(TASTE::ENTER).taste(TASTE::ESC);
     },
     [](Schreibzugriff&) { SETSPEICHERPFAD(); }, "rename /PFAD.SPA"},
    {"Import Zutaten",
     [](Schreibzugriff& t) { DATEI_ANLEGEN(t.AUSSEN / "z.csv", "Name;kcal\nHonig;304\n"); },
     [](Schreibzugriff& t) { EXPECT_EQ(t.AUFGABE("import zutaten", (t.AUSSEN / "z.csv").string()).CODE, 0); },
     "rename /ZUTATEN.LST"},
    {"Import Rezepte in ein neues Laufwerk",
     [](Schreibzugriff& t) {
       fs::remove(t.LAUFWERK / "PFAD.SPA");
       DATEI_ANLEGEN(t.AUSSEN / "r.json", R"({"@type": "Recipe", "name": "S1", "recipeYield": 2, "recipeIngredient": []})");
     },
     [](Schreibzugriff& t) { EXPECT_EQ(t.AUFGABE("import rezepte", (t.AUSSEN / "r.json").string()).CODE, 0); },
     "rename /PFAD.SPA"},
};

TEST_P(JederSchreibweg, NurMitGehaltenerSperre) {
  const SCHREIBWEG& w = GetParam();
  w.vorher(*this);
  BEOBACHTEN();
  w.tun(*this);
  SYSTEMAUFRUF_BEOBACHTEN(nullptr);
  EXPECT_NE(std::find(GESCHRIEBEN.begin(), GESCHRIEBEN.end(), w.erwartet), GESCHRIEBEN.end())
      << ::testing::PrintToString(GESCHRIEBEN);
  EXPECT_TRUE(OHNE_SPERRE.empty()) << ::testing::PrintToString(OHNE_SPERRE);
}

INSTANTIATE_TEST_SUITE_P(Wege, JederSchreibweg, ::testing::ValuesIn(SCHREIBWEGE), NACH_NAME());

// An access that is not held (never taken, given up, or refused because
// another program holds the file) changes nothing and makes no write call.
TEST_F(Schreibzugriff, OhneSperreKeinSystemaufruf) {
  DATEI_SCHREIBEN({PRODUKT("APFEL")});
  const std::string vorher = DATEI_ROH();
  SCHREIBZUGRIFF fremd;
  ASSERT_EQ(fremd.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::GENOMMEN);

  SCHREIBZUGRIFF nie, abgewiesen;
  EXPECT_EQ(abgewiesen.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::BESETZT);
  EXPECT_FALSE(abgewiesen.GEHALTEN());
  SYSTEMAUFRUF_STOEREN(1000, EIO);  // only counting
  for (SCHREIBZUGRIFF* z : {&nie, &abgewiesen}) {
    EXPECT_EQ(z->ERSETZEN("neu", 3).CODE, EAFEHLER::GESPERRT);
    EXPECT_EQ(z->ANLEGEN().CODE, EAFEHLER::GESPERRT);
  }
  // A store's save under such an access asks nothing and the program ends
  // with the run-time error: a programming fault must never pass as a save.
  const SPEICHERUNG s = SPEICHERN(nie, "neu", 3);
  EXPECT_EQ(s, SPEICHERSTAND::FEHLER);
  EXPECT_EQ(s.ERGEBNIS.CODE, EAFEHLER::GESPERRT);
  EXPECT_THROW(ENDE_BEI_FEHLER(s), PROGRAMMENDE);
  // The import meets the other program's lock.
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_EQ(SYSTEMAUFRUFE(), 0);
  SYSTEMAUFRUF_STOEREN(0, 0);
  EXPECT_EQ(DATEI_ROH(), vorher);

  // Given up, the holder's own access writes nothing either.
  fremd.FREIGEBEN();
  EXPECT_EQ(fremd.ERSETZEN("neu", 3).CODE, EAFEHLER::GESPERRT);
  EXPECT_EQ(DATEI_ROH(), vorher);
}

}  // namespace
