// The recipe program driven through the headless console: the task words,
// entering a recipe with products from a product file, the duplicate check,
// the number of persons, the preparation editor, editing, deleting, the
// display with a condition filter and the free-space check.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../testnamen.h"
#include "../bildauszug.h"
#include "../dateihilfe.h"
#include "../testhilfe.h"
#include "REZEPTPR.h"
#include "FELD.h"
#include "LEBMIT1.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SP.h"
#include "SPERRE.h"
#include "WINDOWS.h"

namespace {

constexpr std::size_t SATZ = sizeof(REZEPTTEXT);
constexpr int AB = 256 + TASTE::RUNTER, AUF = 256 + TASTE::HOCH, F2 = 256 + TASTE::F2,
              F3 = 256 + TASTE::F3, ENDE = 256 + TASTE::ENDE, POS1 = 256 + TASTE::POS1,
              RECHTS = 256 + TASTE::RECHTS, ENTF = 256 + TASTE::ENTF, EINFG = 256 + TASTE::EINFG,
              ENTER = TASTE::ENTER, ESC = TASTE::ESC, RUECK = TASTE::RUECK,
              BILDAB = 256 + TASTE::BILDRUNTER, BILDAUF = 256 + TASTE::BILDHOCH,
              F1 = 256 + TASTE::F1, F5 = 256 + TASTE::F5, F9 = 256 + TASTE::F9;

TYPE_TABELLE PRODUKT(const std::string& name, const std::string& kcal, unsigned char gicht) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  t.TEXT = name;
  t.KCAL = kcal;
  t.KJOULE = "";
  for (unsigned char& m : t.TEIL) m = EIGNUNG_NEUTRAL;
  t.TEIL[5] = gicht;
  return t;
}

REZEPTTEXT REZEPT_AUS(const std::string& name, int persohnen, int position, int gicht = 0) {
  REZEPTTEXT r = REZEPT_LEER(name, persohnen, position);
  r.LISTE.EIGNUNG[5] = static_cast<unsigned char>(gicht);
  return r;
}

class RezeptprTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    STANDARDPFADE_SCHREIBEN();
    // Products, sorted by name: KAROTTE completely unsuitable for Gicht,
    // ZWIEBEL especially suitable.
    TYPE_TABELLE t[2] = {PRODUKT("KAROTTE", "180", EIGNUNG_UNGEEIGNET),
                         PRODUKT("ZWIEBEL", " 40", EIGNUNG_BESONDERS)};
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", t, sizeof t), 0);
    DRUCKER_TESTPUFFER(&DRUCK);
  }
  void TearDown() override {
    DIS();
    DRUCKER_TESTPUFFER(nullptr);
    FREIER_PLATZ_ERZWINGEN(-2);
    KOSTILO_TEST::TearDown();
  }

  void TASTEN_GEBEN(const std::vector<int>& folge) {
    for (int t : folge) {
      if (t >= 256) TASTEN->erweitert(static_cast<unsigned char>(t - 256));
      else TASTEN->taste(static_cast<unsigned char>(t));
    }
  }
  void TEXT(const char* utf8) { TASTEN->text(utf8); }

  int LAUF(const char* aufgabe) {
    PARAMETER_SETZEN({aufgabe});
    try {
      return REZEPTPR_LAUF();
    } catch (const PROGRAMMENDE& e) {
      return 1000 + e.code;
    }
  }

  void DATEI(const std::vector<REZEPTTEXT>& v, const char* pfad = "C:\\REZEPTE.LST") {
    std::string s;
    for (const auto& r : v) s.append(reinterpret_cast<const char*>(&r), SATZ);
    ASSERT_EQ(TESTDATEI_SCHREIBEN(pfad, s.data(), s.size()), 0);
  }
  std::vector<REZEPTTEXT> INHALT(const char* pfad = "C:\\REZEPTE.LST") {
    std::string s;
    EXPECT_EQ(DATEI_LESEN(pfad, s), 0);
    EXPECT_EQ(s.size() % SATZ, 0u);
    std::vector<REZEPTTEXT> v(s.size() / SATZ);
    if (!v.empty()) std::memcpy(v.data(), s.data(), s.size());
    return v;
  }
  static std::string ZEILE(const REZEPTTEXT& r, int nr) {
    return std::string(r.ZUBEREITUNG[nr - 1], 60);
  }
  static std::string BIS_60(std::string s) {
    s.resize(60, ' ');
    return s;
  }

  std::string DRUCK;
};

TEST_F(RezeptprTest, UnbekannteAufgabeTutNichts) {
  for (const char* wort : {"", "rezepte_zeigen", "REZEPTE_ZEIGEN2", "ZEIGEN"}) {
    BILD vorher = BILDSCHIRM();
    EXPECT_EQ(LAUF(wort), 0) << wort;
    EXPECT_EQ(std::memcmp(&vorher, &BILDSCHIRM(), sizeof vorher), 0) << wort;
  }
}

TEST_F(RezeptprTest, NeuesRezeptMitZweiProduktenUndZubereitung) {
  TEXT("Gemüsesuppe");
  TASTEN_GEBEN({ENTER});
  TASTEN_GEBEN({ENTER});  // no recipe file yet: RETURN creates it
  TEXT("4");
  TASTEN_GEBEN({ENTER});
  // Line 1: typing opens the line with the first key; one product matches.
  TEXT("kar");
  TASTEN_GEBEN({ENTER});
  TEXT("250");
  TASTEN_GEBEN({ENTER, AB});
  TEXT("zwie");
  TASTEN_GEBEN({ENTER});
  TEXT("100");
  TASTEN_GEBEN({ENTER, AB});
  TEXT("0");  // line 3 left empty: no product of that name
  TASTEN_GEBEN({ENTER, ESC, F2});
  TEXT("Wasser kochen.");
  TASTEN_GEBEN({ENTER});
  TEXT("Gemüse dazu.");
  TASTEN_GEBEN({ESC});

  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  const REZEPTTEXT& r = v[0];
  EXPECT_EQ(r.LISTE.NAME.S(), "GEM\x9ASESUPPE");
  EXPECT_EQ(+r.LISTE.PERSOHNEN, 4);
  EXPECT_EQ(+r.LISTE.POSITION, 0);
  EXPECT_EQ(r.ZUTATEN[0].TEXT.S(), "KAROTTE");
  EXPECT_EQ(+r.ZUTATEN[0].MENGE, 250);
  EXPECT_EQ(+r.ZUTATEN[0].GESK, 450);  // 250 x 180 div 100
  EXPECT_EQ(r.ZUTATEN[1].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+r.ZUTATEN[1].GESK, 40);
  EXPECT_TRUE(r.ZUTATEN[2].TEXT == LEER);
  // Gicht: KAROTTE (51) makes it 4 although ZWIEBEL (36) comes later.
  EXPECT_EQ(r.LISTE.EIGNUNG[5], 4);
  EXPECT_EQ(r.LISTE.EIGNUNG[0], 0);
  EXPECT_EQ(ZEILE(r, 1), BIS_60("Wasser kochen."));
  EXPECT_EQ(ZEILE(r, 2), BIS_60("Gem\x81se dazu."));
  EXPECT_EQ(r.ZUBEREITUNG[0][60], ' ');
}

// A recipe entered by hand and the same lines evaluated by REZEPT_BEWERTEN
// give the same record.
TEST_F(RezeptprTest, EingabeGleichtDerBewertungAusDerTabelle) {
  DATEI({});
  TEXT("A");
  TASTEN_GEBEN({ENTER});
  TEXT("3");
  TASTEN_GEBEN({ENTER});
  TEXT("zwie");
  TASTEN_GEBEN({ENTER});
  TEXT("77");
  TASTEN_GEBEN({ENTER, AB});
  TEXT("kar");
  TASTEN_GEBEN({ENTER});
  TEXT("333");
  TASTEN_GEBEN({ENTER, ESC});
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  REZEPTTEXT nach = v[0];
  for (ZU& z : nach.ZUTATEN) z.GESK = -1;
  for (unsigned char& e : nach.LISTE.EIGNUNG) e = 9;
  TYPE_TABELLE t[2] = {PRODUKT("KAROTTE", "180", EIGNUNG_UNGEEIGNET),
                       PRODUKT("ZWIEBEL", " 40", EIGNUNG_BESONDERS)};
  ASSERT_EQ(REZEPT_BEWERTEN(nach, t, 2), 0);
  EXPECT_EQ(std::memcmp(&nach, &v[0], SATZ), 0);
  EXPECT_EQ(+nach.ZUTATEN[1].GESK, 599);  // 333 x 180 div 100
}

TEST_F(RezeptprTest, MengeNullLeertDieZeile) {
  DATEI({});
  TEXT("A");
  TASTEN_GEBEN({ENTER});
  TEXT("2");
  TASTEN_GEBEN({ENTER});
  TEXT("kar");
  TASTEN_GEBEN({ENTER});
  TEXT("0");
  TASTEN_GEBEN({ENTER, ESC});
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].ZUTATEN[0].TEXT == LEER);
  EXPECT_EQ(+v[0].ZUTATEN[0].MENGE, 0);
  // The product was taken before the quantity: its mark stays.
  EXPECT_EQ(v[0].LISTE.EIGNUNG[5], 4);
}

TEST_F(RezeptprTest, PersonenUeberDemBereichWerdenAbgewiesen) {
  // First without a refused number, to count the bells of the run itself.
  DATEI({});
  TEXT("A");
  TASTEN_GEBEN({ENTER});
  TEXT("0");
  TASTEN_GEBEN({ENTER, ESC});
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  const int grund = TASTEN->pieptoene;

  DATEI({});
  TEXT("A");
  TASTEN_GEBEN({ENTER});
  TEXT("40000");
  TASTEN_GEBEN({ENTER});
  TEXT("32767");
  TASTEN_GEBEN({ENTER, ESC});
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(+v[0].LISTE.PERSOHNEN, 32767);
  EXPECT_EQ(TASTEN->pieptoene, 2 * grund + 1);
}

TEST_F(RezeptprTest, NullPersonenWerdenEine) {
  DATEI({});
  TEXT("A");
  TASTEN_GEBEN({ENTER});
  TEXT("0");
  TASTEN_GEBEN({ENTER, ESC});
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(+v[0].LISTE.PERSOHNEN, 1);
}

TEST_F(RezeptprTest, LeererNameOderLeerePersonenBrechenAb) {
  DATEI({});
  TASTEN_GEBEN({ENTER});
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001);
  TEXT("A");
  TASTEN_GEBEN({ENTER, ENTER});
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001);
  EXPECT_TRUE(INHALT().empty());
}

TEST_F(RezeptprTest, DoppelterNameUeberschreibtNachJ) {
  REZEPTTEXT alt = REZEPT_AUS("SUPPE", 3, 1, 2);
  alt.ZUTATEN[4].TEXT = "ZWIEBEL";
  alt.ZUTATEN[4].MENGE = 50;
  DATEI({REZEPT_AUS("BROT", 1, 0), alt});

  // N ends the program and leaves the file alone.
  TEXT("suppe");
  TASTEN_GEBEN({ENTER});
  TEXT("x");  // ignored: only J or N answer
  TEXT("n");
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001);
  ASSERT_EQ(INHALT().size(), 2u);

  TEXT("suppe");
  TASTEN_GEBEN({ENTER});
  TASTEN->leer = [this] {
    // The window shows the stored suitability before the question.
    EXPECT_EQ(ZEILE_GEKUERZT(11), "    ║  Gicht" + std::string(21, ' ') + " Geeignet," +
                                      std::string(31, ' ') + "║");
    TEXT("J");
    TASTEN_GEBEN({ESC});
    TASTEN->leer = nullptr;
  };
  ASSERT_EQ(LAUF("REZEPTE_EINGEBEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 2u);  // overwritten, nothing appended
  EXPECT_EQ(+v[1].LISTE.PERSOHNEN, 3);
  EXPECT_EQ(+v[1].LISTE.POSITION, 1);
  EXPECT_EQ(v[1].ZUTATEN[4].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+v[1].ZUTATEN[4].MENGE, 50);
}

// A recipe file that is there but cannot be read (here a folder of that
// name) ends with the run-time error; no new file is offered in its place.
TEST_F(RezeptprTest, UnlesbareRezeptdateiWirdNieErsetzt) {
  std::filesystem::create_directory(LAUFWERK / "REZEPTE.LST");
  TEXT("A");
  TASTEN_GEBEN({ENTER, ENTER});
  testing::internal::CaptureStderr();
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1002);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Laufzeitfehler 5"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(LAUFWERK / "REZEPTE.LST"));
}

TEST_F(RezeptprTest, VollesLaufwerkBeendetDieEingabe) {
  DATEI({});
  FREIER_PLATZ_ERZWINGEN(1000);
  TEXT("A");
  TASTEN_GEBEN({ENTER, ENTER});
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001);
  EXPECT_TRUE(INHALT().empty());
}

// Too little space when the edited recipe is saved: the question.  N goes
// back to the editor with the work kept, and leaving again once there is
// room saves it; J discards the change.
TEST_F(RezeptprTest, VollesLaufwerkFragtUndBehaeltDieAenderungBisPlatzDaIst) {
  for (bool verwerfen : {false, true}) {
    SCOPED_TRACE(verwerfen ? "J" : "N");
    DATEI({REZEPT_AUS("A", 5, 0)});
    FREIER_PLATZ_ERZWINGEN(5000);  // above 4096, below what the rewrite needs
    TASTEN_GEBEN({ENTER});  // A
    TASTEN_GEBEN({F2});
    TEXT("Neu.");
    TASTEN_GEBEN({ESC});  // save: no room
    std::string frage;
    int schritt = 0;
    TASTEN->leer = [&, this] {
      if (++schritt == 1) {
        frage = ZEILE_GEKUERZT(14);
        TEXT(verwerfen ? "j" : "n");
      } else if (schritt == 2 && !verwerfen) {
        // Back in the ingredient editor: room is made, and Esc saves.
        FREIER_PLATZ_ERZWINGEN(-2);
        TASTEN_GEBEN({ESC});
      } else {
        PROGRAMM_ENDE(99);
      }
    };
    EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
    EXPECT_NE(frage.find("Änderungen verwerfen? (J/N)"), std::string::npos) << frage;
    auto v = INHALT();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(ZEILE(v[0], 1), BIS_60(verwerfen ? "" : "Neu."));
    FREIER_PLATZ_ERZWINGEN(-2);
    TASTEN->leer = nullptr;
  }
}

// Ended by a signal while a new recipe is being typed: it is saved as on
// Esc; when the recipe file has gone meanwhile, no dialog waits: the recipe
// goes to the recovery file REZEPTE.RET (same format).
TEST_F(RezeptprTest, SignalBeimEingebenSpeichertDasRezept) {
  for (bool datei_weg : {false, true}) {
    SCOPED_TRACE(datei_weg ? "Datei weg" : "Datei da");
    DATEI({REZEPT_AUS("A", 5, 0)});
    std::filesystem::remove(LAUFWERK / "REZEPTE.RET");
    TEXT("Suppe");
    TASTEN_GEBEN({ENTER});
    TEXT("2");
    TASTEN_GEBEN({ENTER, F2});
    TEXT("Hallo");
    TASTEN->leer = [&, this] {
      if (datei_weg) std::filesystem::remove(LAUFWERK / "REZEPTE.LST");
      ENDE_ERZWINGEN(SIGTERM);
      TEXT("x");
    };
    EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1000 + 128 + SIGTERM);
    TASTEN->leer = nullptr;
    std::vector<REZEPTTEXT> v;
    if (datei_weg) {
      EXPECT_FALSE(DATEI_EXISTIERT("C:\\REZEPTE.LST")) << "no file is created on the way out";
      v = INHALT("C:\\REZEPTE.RET");
      ASSERT_EQ(v.size(), 1u);
    } else {
      v = INHALT();
      ASSERT_EQ(v.size(), 2u);
      v.erase(v.begin());
    }
    EXPECT_EQ(v[0].LISTE.NAME.S(), "SUPPE");
    EXPECT_EQ(+v[0].LISTE.PERSOHNEN, 2);
    EXPECT_EQ(ZEILE(v[0], 1), BIS_60("Hallo"));
  }
}

// Ended by a signal while a field of the new recipe waits for a key: the
// text as it stands counts as confirmed.  A recipe that has not reached its
// ingredients (only the name, or the name and the persons being typed) goes
// to the recovery file REZEPTE.RET, never into the recipe file; an
// ingredient name typed but not yet chosen in the search goes there with
// the recipe, and the recipe file gets the recipe without that line.
TEST_F(RezeptprTest, EndeImFeldEinesNeuenRezeptes) {
  struct FALL {
    const char* name;
    std::vector<int> tasten;  // after the recipe's name "SUPPE"
    const char* zeile;        // the ingredient line being typed ("" none)
    bool in_datei;            // the recipe is in the recipe file
    bool in_rettung;          // and in REZEPTE.RET
    int personen;
  };
  const std::vector<FALL> faelle = {
      {"name typed", {}, "", false, true, 0},
      {"persons typed", {ENTER, '3'}, "", false, true, 3},
      {"ingredient name typed", {ENTER, '3', ENTER, 'k', 'a'}, "KA", true, true, 3},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    DATEI({REZEPT_AUS("A", 5, 0)});
    std::filesystem::remove(LAUFWERK / "REZEPTE.RET");
    TEXT("Suppe");
    TASTEN_GEBEN(f.tasten);
    TASTEN->leer = [this] {
      TASTEN->leer = nullptr;
      ENDE_ERZWINGEN(SIGHUP);
      TEXT("x");
    };
    EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1000 + 128 + SIGHUP);
    ENDE_ERZWINGEN(0);
    auto v = INHALT();
    ASSERT_EQ(v.size(), f.in_datei ? 2u : 1u);
    EXPECT_EQ(v[0].LISTE.NAME.S(), "A") << "the stored recipe is kept";
    if (f.in_datei) {
      EXPECT_EQ(v[1].LISTE.NAME.S(), "SUPPE");
      EXPECT_EQ(+v[1].LISTE.PERSOHNEN, f.personen);
      EXPECT_EQ(v[1].ZUTATEN[0].TEXT.S(), LEER) << "no line that was not chosen";
    }
    ASSERT_EQ(std::filesystem::exists(LAUFWERK / "REZEPTE.RET"), f.in_rettung);
    if (f.in_rettung) {
      auto r = INHALT("C:\\REZEPTE.RET");
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].LISTE.NAME.S(), "SUPPE");
      EXPECT_EQ(+r[0].LISTE.PERSOHNEN, f.personen);
      if (*f.zeile) {
        EXPECT_EQ(r[0].ZUTATEN[0].TEXT.S(), f.zeile);
      }
    }
    TASTEN->tasten.clear();
    REZEPTPR_START();  // the lock a real program leaves with its process
  }
}

// Another program holds the recipe file (it is entering or editing a
// recipe): editing and deleting wait with the lock message before the index
// is loaded; Esc ends the task and changes nothing.
TEST_F(RezeptprTest, BelegteRezeptdateiWartetVorDemIndex) {
  for (const char* aufgabe : {"REZEPTE_BEARBEITEN", "REZEPTE_LOESCHEN", "REZEPTE_EINGEBEN"}) {
    SCOPED_TRACE(aufgabe);
    DATEI({REZEPT_AUS("A", 5, 0)});
    std::string vorher = DATEI_INHALT(LAUFWERK / "REZEPTE.LST");
    DATEISPERRE andere;
    ASSERT_EQ(SPERRE_VERSUCHEN("C:\\REZEPTE.LST", andere), SPERRSTAND::GENOMMEN);
    if (std::string(aufgabe) == "REZEPTE_EINGEBEN") {
      TEXT("B");
      TASTEN_GEBEN({ENTER});
    }
    // While the program waits for the lock: the screen is kept, then Esc.
    struct WARTEKONSOLE : KOPFLOS {
      std::string meldung;
      int gewartet = 0;
      void warten(int ms) override {
        KOPFLOS::warten(ms);
        if (++gewartet > 1000) PROGRAMM_ENDE(98);  // never waits for ever
        std::string schirm;
        for (int y = 1; y <= ZEILEN; ++y) schirm += ZEILE_GEKUERZT(y) + "\n";
        if (!meldung.empty() || schirm.find("benutzt.") == std::string::npos) return;
        meldung = schirm;
        taste(TASTE::ESC);
      }
    };
    auto eigene = std::make_unique<WARTEKONSOLE>();
    WARTEKONSOLE* konsole = eigene.get();
    eigene->tasten = TASTEN->tasten;
    KONSOLE_SETZEN(std::move(eigene));
    TASTEN = konsole;
    INSTALL();
    EXPECT_EQ(LAUF(aufgabe), 1001);
    const std::string& meldung = konsole->meldung;
    EXPECT_NE(meldung.find("wird gerade von einem anderen KOSTILO-Programm benutzt."),
              std::string::npos)
        << meldung;
    EXPECT_EQ(DATEI_INHALT(LAUFWERK / "REZEPTE.LST"), vorher);
  }
}

// ------------------------------------------------- preparation editor ----

struct EDITORFALL {
  const char* name;
  std::string vorher;     // line 1 before
  std::vector<int> tasten;  // then Esc
  std::string nachher;    // line 1 after (60 columns)
  int x;                  // cursor column at the end
  int pieptoene;
};

class EditorTest : public RezeptprTest, public ::testing::WithParamInterface<EDITORFALL> {};

TEST_P(EditorTest, Tastentabelle) {
  const EDITORFALL& f = GetParam();
  RESET_TEXT();
  std::memcpy(REZANZEI::Z.EINGABE.ZUBEREITUNG[0], f.vorher.data(), f.vorher.size());
  TASTEN_GEBEN(f.tasten);
  TASTEN_GEBEN({ESC});
  ZUBEREITUNG_EINGEBEN();
  EXPECT_EQ(ZEILE(REZANZEI::Z.EINGABE, 1), BIS_60(f.nachher));
  EXPECT_EQ(REZANZEI::Z.EINGABE.ZUBEREITUNG[0][60], ' ');
  EXPECT_EQ(X, f.x);
  EXPECT_EQ(TASTEN->pieptoene, f.pieptoene);
  EXPECT_EQ(WEITER, ' ');
}

std::vector<int> MAL(int taste, int n) { return std::vector<int>(n, taste); }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::string VOLL = std::string(59, '.') + "Q";  // column 60 holds Q

INSTANTIATE_TEST_SUITE_P(
    Zubereitung, EditorTest,
    ::testing::Values(
        EDITORFALL{"Ueberschreiben", "XYZ", {'A', 'B'}, "ABZ", 3, 0},
        EDITORFALL{"Einfuegen", "XYZ", {EINFG, 'A'}, "AXYZ", 2, 0},
        EDITORFALL{"EinfuegenVerliertSpalte60", VOLL, {EINFG, 'A'}, "A" + VOLL.substr(0, 59), 2, 0},
        EDITORFALL{"Entf", "ABC", {ENTF}, "BC", 1, 0},
        EDITORFALL{"CtrlG", "ABC", {RECHTS, TASTE::CTRL_G}, "AC", 2, 0},
        EDITORFALL{"EntfZiehtLeerAusSpalte61", VOLL, {ENTF}, VOLL.substr(1), 1, 0},
        EDITORFALL{"Rueck", "ABC", {RECHTS, RECHTS, RUECK}, "AC", 2, 0},
        EDITORFALL{"RueckInSpalte1", "ABC", {RUECK}, "ABC", 1, 1},
        EDITORFALL{"EndeNachLetztemZeichen", "ABC", {ENDE}, "ABC", 4, 0},
        EDITORFALL{"EndeMitZeichenNurInSpalte59", std::string(58, ' ') + "Z", {ENDE},
                   std::string(58, ' ') + "Z", 1, 0},
        EDITORFALL{"Spalte60Piept", "", MAL(RECHTS, 59) + std::vector<int>{'Z', RECHTS},
                   "", 60, 2},
        EDITORFALL{"Pos1", "ABC", {RECHTS, RECHTS, POS1, 'X'}, "XBC", 2, 0},
        EDITORFALL{"RandZeilen", "", {AUF, ENTER}, "", 1, 1}),
    NACH_NAME());

TEST_F(RezeptprTest, EditorBildUndSatzStimmenUeberein) {
  RESET_TEXT();
  TASTEN_GEBEN({'A', 'B', ENTER, 'C', EINFG, POS1, 'D'});
  TASTEN->leer = [this] {
    // Window (9,1)-(70,23): text line 1 at screen row 2 from column 10.
    EXPECT_EQ(ZEILE_CP(2, 10, 69), ZEILE(REZANZEI::Z.EINGABE, 1));
    EXPECT_EQ(ZEILE_CP(3, 10, 69), ZEILE(REZANZEI::Z.EINGABE, 2));
    TASTEN_GEBEN({F2});
    TASTEN->leer = nullptr;
  };
  ZUBEREITUNG_EINGEBEN();
  EXPECT_EQ(WEITER, 'Z');
  EXPECT_EQ(ZEILE(REZANZEI::Z.EINGABE, 1), BIS_60("AB"));
  EXPECT_EQ(ZEILE(REZANZEI::Z.EINGABE, 2), BIS_60("DC"));
}

// Pasted text in the preparation editor (which starts in overwrite mode):
// the first line over the characters at the cursor, each further line a
// new line that pushes the lines below down; a paste that would push text
// past line 20 is refused whole with a notice.
TEST_F(RezeptprTest, EinfuegenInDieZubereitung) {
  struct FALL {
    const char* name;
    int gefuellt;   // lines 1..gefuellt hold "Zeile n"
    std::string bytes;
    std::vector<std::string> erwartet;  // lines 1.. afterwards (the rest as before)
    const char* hinweis;                // in the notice, nullptr: none
  } const faelle[] = {
      {"Drei Zeilen", 2, "Wasser\r\nkochen\r\nlassen", {"Wasser1", "kochen", "lassen", "Zeile 2"},
       nullptr},
      {"Zeile zu breit", 2, std::string(61, 'x'), {"Zeile 1", "Zeile 2"}, "60 Zeichen"},
      {"Zu viele Zeilen", 19, "a\nb\nc", {"Zeile 1"}, "20 Zeilen"},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    RESET_TEXT();
    for (int i = 1; i <= f.gefuellt; ++i) {
      const std::string z = "Zeile " + std::to_string(i);
      std::memcpy(REZANZEI::Z.EINGABE.ZUBEREITUNG[i - 1], z.data(), z.size());
    }
    const REZEPTTEXT vorher = REZANZEI::Z.EINGABE;
    TASTEN->pieptoene = 0;
    TASTEN->einfuegen(f.bytes);
    std::string gesehen;
    TASTEN->leer = [&] {
      // The notice stands (or the editor waits): look, then close and leave.
      for (int y = 1; y <= ZEILEN; ++y) gesehen += ZEILE_GEKUERZT(y) + "\n";
      TASTEN_GEBEN({f.hinweis ? ' ' : ESC});
      if (f.hinweis) TASTEN_GEBEN({ESC});
      TASTEN->leer = nullptr;
    };
    ZUBEREITUNG_EINGEBEN();
    if (f.hinweis) {
      EXPECT_EQ(std::memcmp(REZANZEI::Z.EINGABE.ZUBEREITUNG, vorher.ZUBEREITUNG, sizeof vorher.ZUBEREITUNG), 0);
      EXPECT_NE(gesehen.find("Der eingefügte Text passt nicht in den Editor"), std::string::npos) << gesehen;
      EXPECT_NE(gesehen.find(f.hinweis), std::string::npos) << gesehen;
    } else {
      for (std::size_t i = 0; i < f.erwartet.size(); ++i)
        EXPECT_EQ(ZEILE(REZANZEI::Z.EINGABE, static_cast<int>(i) + 1), BIS_60(f.erwartet[i])) << i + 1;
      EXPECT_EQ(Y, static_cast<int>(f.erwartet.size()) - 1);
      EXPECT_EQ(X, 7);
    }
    EXPECT_EQ(TASTEN->pieptoene, 0);
  }
}

// ------------------------------------------------ editing and deleting ----

TEST_F(RezeptprTest, LoeschenDesGewaehltenRezeptes) {
  DATEI({REZEPT_AUS("C", 1, 0), REZEPT_AUS("A", 1, 1), REZEPT_AUS("B", 1, 2)});
  // The list is sorted: A, B, C.  B is record 2.
  TASTEN_GEBEN({AB, ENTER});
  TEXT("n");
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 1001);
  EXPECT_EQ(INHALT().size(), 3u);

  TASTEN_GEBEN({AB, ENTER});
  TEXT("j");
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "C");
  EXPECT_EQ(v[1].LISTE.NAME.S(), "A");
  EXPECT_EQ(+v[0].LISTE.POSITION, 0);
  EXPECT_EQ(+v[1].LISTE.POSITION, 1);
}

TEST_F(RezeptprTest, LoeschenDesEinzigenRezeptes) {
  DATEI({REZEPT_AUS("A", 1, 0)});
  TASTEN_GEBEN({ENTER});
  TEXT("J");
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 0);
  EXPECT_TRUE(INHALT().empty());
}

TEST_F(RezeptprTest, FuellerzeileWirdNichtGewaehlt) {
  DATEI({REZEPT_AUS("A", 1, 0)});
  TASTEN_GEBEN({AB, ENTER, AUF, ENTER});
  TEXT("J");
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 0);
  EXPECT_EQ(TASTEN->pieptoene, 1);
  EXPECT_TRUE(INHALT().empty());
}

TEST_F(RezeptprTest, BearbeitenSchreibtAnSeinerStelle) {
  DATEI({REZEPT_AUS("B", 2, 0), REZEPT_AUS("A", 5, 1)});
  TASTEN_GEBEN({ENTER});  // A, record 1
  TEXT("zwie");
  TASTEN_GEBEN({ENTER});
  TEXT("10");
  TASTEN_GEBEN({ENTER, F2});
  TEXT("Neu.");
  TASTEN_GEBEN({ESC});
  EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "B");
  EXPECT_EQ(v[1].LISTE.NAME.S(), "A");
  EXPECT_EQ(+v[1].LISTE.POSITION, 1);
  EXPECT_EQ(+v[1].LISTE.PERSOHNEN, 5);
  EXPECT_EQ(v[1].ZUTATEN[0].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+v[1].ZUTATEN[0].GESK, 4);
  EXPECT_EQ(v[1].LISTE.EIGNUNG[5], 1);
  EXPECT_EQ(ZEILE(v[1], 1), BIS_60("Neu."));
}

// F9 in the list changes the paths and chooses the highlighted entry: that
// entry is deleted from the file the list was loaded from, never the record
// of the same number in the file the dialog named.
TEST_F(RezeptprTest, F9MitNeuemRezeptpfadLoeschtDenGewaehltenEintrag) {
  DATEI({REZEPT_AUS("A", 1, 0), REZEPT_AUS("B", 1, 1)});
  DATEI({REZEPT_AUS("B", 1, 0), REZEPT_AUS("X", 1, 1)}, "C:\\ANDERE.LST");
  TASTEN_GEBEN({AB, F9, AB, ENTER});  // B; the dialog's recipe path
  TASTEN_GEBEN(MAL(RUECK, 20));
  TEXT("C:\\ANDERE.LST");
  TASTEN_GEBEN({ENTER, ESC});
  TEXT("j");
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "A");
  auto andere = INHALT("C:\\ANDERE.LST");
  ASSERT_EQ(andere.size(), 2u);
  EXPECT_EQ(andere[0].LISTE.NAME.S(), "B");
  EXPECT_EQ(andere[1].LISTE.NAME.S(), "X");
  // The new path is kept for the next start.
  GETSPEICHERPFAD();
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "C:\\ANDERE.LST");
}

// The recipe file vanishes while the overwrite question is open: the message
// without the offer of a new file takes Esc or a character, not Enter.
TEST_F(RezeptprTest, DateiWegBeimUeberschreibenNimmtKeinEnter) {
  DATEI({REZEPT_AUS("SUPPE", 3, 0)});
  TEXT("suppe");
  TASTEN_GEBEN({ENTER});
  TASTEN->leer = [this] {
    std::filesystem::remove(LAUFWERK / "REZEPTE.LST");
    TEXT("J");
    TASTEN_GEBEN({ENTER});
    TASTEN->leer = [this] {
      std::string bild;
      for (int y = 1; y <= 25; ++y) bild += ZEILE_GEKUERZT(y) + "\n";
      EXPECT_NE(bild.find("Die Datei mit den Rezepten wurde nicht gefunden."), std::string::npos)
          << bild;
      EXPECT_EQ(bild.find("RETURN"), std::string::npos) << bild;
      TASTEN_GEBEN({ESC});
      TASTEN->leer = nullptr;
    };
  };
  EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001);
  EXPECT_FALSE(DATEI_EXISTIERT("C:\\REZEPTE.LST"));
}

// The ingredient list pages by 14 lines; F1 and F5 work in both editors.
TEST_F(RezeptprTest, ZutatenlisteBlaettertUndKenntF1UndF5) {
  DATEI({REZEPT_AUS("A", 5, 0)});
  TASTEN_GEBEN({ENTER});                   // A
  TASTEN_GEBEN({BILDAB, BILDAB, BILDAB});  // lines 15, 29, and no further
  TEXT("zwie");
  TASTEN_GEBEN({ENTER});
  TEXT("10");
  TASTEN_GEBEN({ENTER, BILDAUF, BILDAUF, BILDAUF});  // back to line 1
  TEXT("kar");
  TASTEN_GEBEN({ENTER});
  TEXT("5");
  TASTEN_GEBEN({ENTER, BILDAB});
  TEXT("kar");
  TASTEN_GEBEN({ENTER});
  TEXT("7");
  TASTEN_GEBEN({ENTER, F1, F5, ESC, F2, F1, F5, ESC});
  TEXT("Neu.");
  TASTEN_GEBEN({ESC});
  EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].ZUTATEN[28].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+v[0].ZUTATEN[28].MENGE, 10);
  EXPECT_EQ(v[0].ZUTATEN[0].TEXT.S(), "KAROTTE");
  EXPECT_EQ(+v[0].ZUTATEN[0].MENGE, 5);
  EXPECT_EQ(v[0].ZUTATEN[14].TEXT.S(), "KAROTTE");
  EXPECT_EQ(+v[0].ZUTATEN[14].MENGE, 7);
  EXPECT_EQ(ZEILE(v[0], 1), BIS_60("Neu."));
  ASSERT_EQ(GESTARTET.size(), 2u);
  EXPECT_EQ(GESTARTET[0].second, "Z  46");
  EXPECT_EQ(GESTARTET[1].second, "Z  46");
}

// A paste on an ingredient line opens its field with the paste's first
// line, as if typed; one beep when more was cut, none for a line end at
// its close.
struct EINFUEGEFALL {
  const char* name;
  std::string bytes;
  int pieptoene;
};

class EinfuegenInDieZutaten : public RezeptprTest,
                              public ::testing::WithParamInterface<EINFUEGEFALL> {};

TEST_P(EinfuegenInDieZutaten, OeffnetDieZeile) {
  const EINFUEGEFALL& f = GetParam();
  DATEI({REZEPT_AUS("A", 5, 0)});
  TASTEN_GEBEN({ENTER});  // A
  std::function<void()> danach = [this, &f] {
    // The line's field waits with the paste as typed (window at column 7,
    // the first line in row 6).
    EXPECT_EQ(ZEILE_CP(6, 8, 12), "ZWIE\xAE");
    EXPECT_EQ(TASTEN->pieptoene, f.pieptoene);
    TASTEN_GEBEN({ENTER});  // ZWIEBEL at once
    TEXT("10");
    TASTEN_GEBEN({ENTER, ESC});
    TASTEN->leer = nullptr;
  };
  // The ingredient list waits for its first key: the paste.
  TASTEN->leer = [this, &f, &danach] {
    TASTEN->pieptoene = 0;
    TASTEN->einfuegen(f.bytes);
    TASTEN->leer = danach;
  };
  EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].ZUTATEN[0].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+v[0].ZUTATEN[0].MENGE, 10);
}

INSTANTIATE_TEST_SUITE_P(Rezeptpr, EinfuegenInDieZutaten,
                         ::testing::Values(EINFUEGEFALL{"Ein Wort", "zwie", 0},
                                           EINFUEGEFALL{"Zeilenende am Schluss", "zwie\n", 0},
                                           EINFUEGEFALL{"Weitere Zeilen", "zwie\r\nkarotte", 1}),
                         NACH_NAME());

// The whole ingredient list of the editor, cell by cell: window, head,
// lines with their numbers, bar and key hints.
TEST_F(RezeptprTest, ZutatenlisteBildGenau) {
  REZEPTTEXT r = REZEPT_AUS("A", 4, 0);
  r.ZUTATEN[0].TEXT = "KAROTTE";
  r.ZUTATEN[0].MENGE = 250;
  r.ZUTATEN[0].GESK = 450;
  r.ZUTATEN[1].TEXT = "ZWIEBEL";
  r.ZUTATEN[1].MENGE = 40;
  r.ZUTATEN[1].GESK = 16;
  DATEI({r});
  TASTEN_GEBEN({ENTER, AB});  // A, then the second line
  std::string bild;
  TASTEN->leer = [this, &bild] {
    bild = BILDAUSZUG(1, 1, 80, 25);
    TASTEN_GEBEN({ESC});
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
  EXPECT_EQ(bild, REFERENZBILD("zutatenliste_eingeben.txt"));
}

TEST_F(RezeptprTest, OhneRezeptdateiMeldungUndEnde) {
  TASTEN_GEBEN({ESC});
  EXPECT_EQ(LAUF("REZEPTE_BEARBEITEN"), 0);
  EXPECT_FALSE(DATEI_EXISTIERT("C:\\REZEPTE.LST"));
}

// ------------------------------------------------------------- display ----

TEST_F(RezeptprTest, AnzeigeFuerGichtSkaliertUndDruckt) {
  REZEPTTEXT gut = REZEPT_AUS("GUT", 4, 1, 2);
  gut.ZUTATEN[0].TEXT = "ZWIEBEL";
  gut.ZUTATEN[0].MENGE = 250;
  gut.ZUTATEN[0].GESK = 100;
  DATEI({REZEPT_AUS("SCHLECHT", 4, 0, 3), gut});
  // Menu row 9 is Gicht; entry 2 is a filler (bell); then entry 1.
  TASTEN_GEBEN(MAL(AB, 6) + std::vector<int>{ENTER, AB, ENTER, AUF, ENTER});
  TEXT("2");
  TASTEN_GEBEN({ENTER, F3, F2});
  TASTEN->leer = [this] {
    // The ingredient display, window (7,2)-(74,23): line 1 at row 6.
    EXPECT_EQ(ZEILE_CP(3, 8, 31), " Nr. :   1  Rezept : GUT");
    EXPECT_EQ(ZEILE_CP(6, 8, 47), std::string("ZWIEBEL") + std::string(33, '\xB0'));
    EXPECT_EQ(ZEILE_CP(6, 49, 58), "       124");
    EXPECT_EQ(ZEILE_CP(6, 62, 71), "        50");
    TASTEN_GEBEN({ESC, ESC});
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF("REZEPTE_ZEIGEN"), 0);
  EXPECT_EQ(TASTEN->pieptoene, 1);
  EXPECT_NE(DRUCK.find(" Rezept GUT\r\n"), std::string::npos);
  EXPECT_NE(DRUCK.find("beziehen sich auf 2 Portionen."), std::string::npos);
  EXPECT_NE(DRUCK.find(std::string(33, ' ') + "ZWIEBEL          124           50          209\r\n"),
            std::string::npos);
  EXPECT_NE(DRUCK.find(" F\x81r Gicht geeignet.\r\n"), std::string::npos);
}

TEST_F(RezeptprTest, KeinRezeptFuerDieBedingung) {
  DATEI({REZEPT_AUS("SCHLECHT", 4, 0, 4)});
  TASTEN_GEBEN(MAL(AB, 6) + std::vector<int>{ENTER});
  TASTEN->leer = [this] {
    EXPECT_EQ(ZEILE_GEKUERZT(11), std::string(9, ' ') + "║ Keine Rezepte gefunden. Programmteil wird " +
                                      std::string(16, ' ') + "║");
    TASTEN_GEBEN({ENTER});
    TASTEN->leer = nullptr;
  };
  EXPECT_EQ(LAUF("REZEPTE_ZEIGEN"), 0);
}

TEST_F(RezeptprTest, HoechstensFuenfhunderteinsRezepte) {
  // The index lists 501 recipes: a 502nd would be saved and never seen
  // again.  It is refused before its name is typed; the 501st is taken.
  struct FALL {
    int im_file;
    bool abgewiesen;
  } faelle[] = {{501, true}, {500, false}};
  for (const auto& f : faelle) {
    std::vector<REZEPTTEXT> v;
    for (int i = 0; i < f.im_file; ++i) v.push_back(REZEPT_AUS("R" + std::to_string(i), 1, i));
    DATEI(v);
    std::string bild;
    TASTEN->leer = [&] {
      for (int y = 1; y <= ZEILEN; ++y) bild += ZEILE_GEKUERZT(y) + "\n";
      TASTEN->leer = nullptr;
      TASTEN_GEBEN({ESC});
    };
    EXPECT_EQ(LAUF("REZEPTE_EINGEBEN"), 1001) << f.im_file;
    EXPECT_EQ(bild.find("Es können höchstens 501 Rezepte gespeichert werden.") !=
                  std::string::npos,
              f.abgewiesen)
        << bild;
    EXPECT_EQ(bild.find("Geben Sie hier den Namen des Rezeptes ein") != std::string::npos,
              !f.abgewiesen)
        << bild;
    EXPECT_EQ(INHALT().size(), static_cast<std::size_t>(f.im_file));
  }
}

TEST_F(RezeptprTest, UnvollstaendigerLetzterSatzWirdGemeldetUndGesichert) {
  DATEI({REZEPT_AUS("A", 1, 0), REZEPT_AUS("B", 1, 1)});
  std::string original;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", original), 0);
  original += std::string(100, 'x');  // a third record cut short
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", original.data(), original.size()), 0);

  // The notice comes first and takes its key; then A is chosen and deleted.
  std::string bild;
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) bild += ZEILE_GEKUERZT(y) + "\n";
    TASTEN->leer = nullptr;
    TASTEN_GEBEN({ENTER, ENTER});
    TEXT("J");
  };
  EXPECT_EQ(LAUF("REZEPTE_LOESCHEN"), 0);
  EXPECT_NE(bild.find("Die Datei C:\\REZEPTE.LST"), std::string::npos) << bild;
  EXPECT_NE(bild.find("endet mit einem unvollständigen Eintrag; er wird beim Speichern entfernt."),
            std::string::npos)
      << bild;
  auto v = INHALT();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "B");
  std::string kopie;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.BAK", kopie), 0);
  EXPECT_EQ(kopie, original);

  // Showing recipes never writes the file: no notice there.
  original += "yy";
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", original.data(), original.size()), 0);
  bild.clear();
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) bild += ZEILE_GEKUERZT(y) + "\n";
    TASTEN->leer = nullptr;
    TASTEN_GEBEN({ESC, ESC});
  };
  LAUF("REZEPTE_ZEIGEN");
  EXPECT_EQ(bild.find("unvollständigen"), std::string::npos) << bild;
}

// The program registers its state with the one reset: an editor left in
// insert mode at (5, 3) does not reach the next test.
TEST(RezeptprZustand, ZuruecksetzenGiltAuchFuerDasProgramm) {
  X = 5;
  Y = 3;
  INS = false;
  WEITER = 'E';
  ALLES_ZURUECKSETZEN();
  EXPECT_EQ(X, 1);
  EXPECT_EQ(Y, 1);
  EXPECT_TRUE(INS);
  EXPECT_EQ(WEITER, ' ');
}

}  // namespace
