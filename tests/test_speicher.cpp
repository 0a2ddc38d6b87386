// The stores of the data files without a screen: the path file, the
// products, the recipes and the manual each load and save through one
// routine that returns a result (ok, or the code with the file's DOS name
// and host path) and never opens a window, waits or ends the program.
#include <sys/stat.h>

#include <functional>

#include "HANDBUCH.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SP.h"
#include "TESTHAKEN.h"
#include "WINDOWS.h"
#include "testhilfe.h"
#include "testnamen.h"
#include "../PROGRAMM/PROGRAMMRAHMEN.h"

namespace fs = std::filesystem;

namespace {

TYPE_TABELLE PRODUKT(const std::string& name) {
  TYPE_TABELLE p{};
  p.TEXT = name;
  p.KCAL = "10";
  p.KJOULE = "42";
  for (auto& t : p.TEIL) t = EIGNUNG_NEUTRAL;
  return p;
}

template <typename SATZ>
std::string BYTES(const std::vector<SATZ>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(SATZ));
}

class Speicher : public KOSTILO_TEST {
protected:
  void TearDown() override {
    // Nothing of a store may reach the screen or the keyboard.
    EXPECT_EQ(NR, 1) << "a store opened a window";  // the screen's own window only
    EXPECT_TRUE(TASTEN->wartezeiten.empty()) << "a store paused";
    SYSTEMAUFRUF_STOEREN(0, 0);
    FREIER_PLATZ_ERZWINGEN(-2);
    KOSTILO_TEST::TearDown();
  }
  std::string INHALT(const char* name) { return DATEI_INHALT(LAUFWERK / name); }
  std::string HOST(const char* name) { return (LAUFWERK / name).string(); }

public:
  void ANLEGEN(const char* name, const std::string& bytes) { DATEI_ANLEGEN(LAUFWERK / name, bytes); }
  void ORDNER(const char* name) { fs::create_directory(LAUFWERK / name); }
  void VERWEIS(const char* name, const char* ziel) { fs::create_symlink(ziel, LAUFWERK / name); }
};

// ------------------------------------------------------------ loading ----

// What a store's load finds in the drive.
struct LADEFALL {
  const char* name;
  std::function<void(Speicher&)> anlegen;  // the file as it lies in the drive
  int code;                                // the result's code
  std::size_t saetze;                      // whole records (pages, paths) read
};

void PrintTo(const LADEFALL& f, std::ostream* os) { *os << f.name; }

class Laden : public Speicher, public ::testing::WithParamInterface<LADEFALL> {};

// The four stores behind one signature: the DOS name, the record count read.
struct STORE {
  const char* datei;
  std::function<DATEIERGEBNIS(std::size_t&)> laden;
};

const STORE PRODUKTE{"ZUTATEN.LST", [](std::size_t& n) {
                       std::vector<TYPE_TABELLE> s;
                       DATEIERGEBNIS e = ZUTATENDATEI_LESEN("C:\\ZUTATEN.LST", s);
                       n = s.size();
                       return e;
                     }};
const STORE REZEPTE{"REZEPTE.LST", [](std::size_t& n) {
                      std::vector<REZEPTTEXT> s;
                      DATEIERGEBNIS e = REZEPTDATEI_LESEN("C:\\REZEPTE.LST", s);
                      n = s.size();
                      return e;
                    }};
const STORE HANDBUCH{"HB.LST", [](std::size_t& n) {
                       std::vector<HILFTXT> s;
                       DATEIERGEBNIS e = HANDBUCH_LESEN("C:\\HB.LST", s);
                       n = s.size();
                       return e;
                     }};

void PRUEFE_LADEN(Laden& t, const STORE& store, const LADEFALL& f) {
  f.anlegen(t);
  std::size_t n = 99;
  DATEIERGEBNIS e = store.laden(n);
  EXPECT_EQ(e.CODE, f.code);
  EXPECT_EQ(e.DATEI, std::string("C:\\") + store.datei);
  EXPECT_EQ(n, f.saetze);
  if (!e.GELUNGEN() && !e.FEHLT()) {
    EXPECT_EQ(e.HOSTPFAD, (fs::path(LAUFWERK_WURZEL()) / store.datei).string());
  }
}

class ProdukteLaden : public Laden {};
class RezepteLaden : public Laden {};
class HandbuchLaden : public Laden {};

TEST_P(ProdukteLaden, ErgebnisOhneBildschirm) { PRUEFE_LADEN(*this, PRODUKTE, GetParam()); }
TEST_P(RezepteLaden, ErgebnisOhneBildschirm) { PRUEFE_LADEN(*this, REZEPTE, GetParam()); }
TEST_P(HandbuchLaden, ErgebnisOhneBildschirm) { PRUEFE_LADEN(*this, HANDBUCH, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Faelle, ProdukteLaden,
    ::testing::Values(
        LADEFALL{"fehlt", [](Speicher&) {}, EAFEHLER::DATEI_NICHT_GEFUNDEN, 0},
        LADEFALL{"leer", [](Speicher& t) { t.ANLEGEN("ZUTATEN.LST", ""); }, 0, 0},
        LADEFALL{"mit Fuellern und halbem Satz",
                 [](Speicher& t) {
                   std::vector<TYPE_TABELLE> s{PRODUKT("APFEL"), TYPE_TABELLE{}};
                   LEERSATZ(s[1]);
                   t.ANLEGEN("ZUTATEN.LST", BYTES(s) + "halb");
                 },
                 0, 2},
        LADEFALL{"Ordner", [](Speicher& t) { t.ORDNER("ZUTATEN.LST"); }, EAFEHLER::ZUGRIFF_VERWEIGERT, 0}),
    NACH_NAME());

INSTANTIATE_TEST_SUITE_P(
    Faelle, RezepteLaden,
    ::testing::Values(
        LADEFALL{"fehlt", [](Speicher&) {}, EAFEHLER::DATEI_NICHT_GEFUNDEN, 0},
        LADEFALL{"zwei und ein halber",
                 [](Speicher& t) {
                   std::vector<REZEPTTEXT> r{REZEPT_LEER("A", 2, 0), REZEPT_LEER("B", 2, 1)};
                   t.ANLEGEN("REZEPTE.LST", BYTES(r) + std::string(100, 'x'));
                 },
                 0, 2},
        LADEFALL{"Ordner", [](Speicher& t) { t.ORDNER("REZEPTE.LST"); }, EAFEHLER::ZUGRIFF_VERWEIGERT, 0}),
    NACH_NAME());

INSTANTIATE_TEST_SUITE_P(
    Faelle, HandbuchLaden,
    ::testing::Values(
        LADEFALL{"fehlt", [](Speicher&) {}, EAFEHLER::DATEI_NICHT_GEFUNDEN, 0},
        LADEFALL{"drei Seiten", [](Speicher& t) { t.ANLEGEN("HB.LST", std::string(3 * sizeof(HILFTXT), ' ')); }, 0, 3},
        LADEFALL{"halbe Seite am Ende", [](Speicher& t) { t.ANLEGEN("HB.LST", std::string(sizeof(HILFTXT) + 5, ' ')); },
                 0, 1},
        LADEFALL{"Ordner", [](Speicher& t) { t.ORDNER("HB.LST"); }, EAFEHLER::ZUGRIFF_VERWEIGERT, 0}),
    NACH_NAME());

// The path file: ok, missing or damaged, and the paths only when ok.
struct PFADFALL {
  const char* name;
  std::function<void(Speicher&)> anlegen;
  PFADSTAND stand;
  int code;
  const char* host = "PFAD.SPA";  // the file the result names: a link's target
};

void PrintTo(const PFADFALL& f, std::ostream* os) { *os << f.name; }

class PfaddateiLaden : public Speicher, public ::testing::WithParamInterface<PFADFALL> {};

TEST_P(PfaddateiLaden, ErgebnisOhneBildschirm) {
  const PFADFALL& f = GetParam();
  f.anlegen(*this);
  SPP pfade{"VORHER", "VORHER", "VORHER"};
  DATEIERGEBNIS fehler;
  EXPECT_EQ(PFADDATEI_LESEN(pfade, fehler), f.stand);
  EXPECT_EQ(fehler.CODE, f.code);
  if (f.stand == PFADSTAND::DA) {
    EXPECT_EQ(pfade.REZEPTPFAD, "C:\\R.LST");
  } else {
    EXPECT_EQ(pfade.REZEPTPFAD, "VORHER") << "nothing read, nothing changed";
  }
  if (f.stand == PFADSTAND::BESCHAEDIGT) {
    EXPECT_EQ(fehler.DATEI, "PFAD.SPA");
    EXPECT_EQ(fehler.HOSTPFAD, HOST(f.host));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, PfaddateiLaden,
    ::testing::Values(
        PFADFALL{"fehlt", [](Speicher&) {}, PFADSTAND::FEHLT, EAFEHLER::DATEI_NICHT_GEFUNDEN},
        PFADFALL{"da",
                 [](Speicher& t) {
                   SPP_DATEI d = SPP_KODIEREN({"C:\\Z.LST", "C:\\R.LST", "H.LST"});
                   t.ANLEGEN("PFAD.SPA", std::string(reinterpret_cast<const char*>(&d), sizeof d));
                 },
                 PFADSTAND::DA, 0},
        PFADFALL{"zu kurz", [](Speicher& t) { t.ANLEGEN("PFAD.SPA", std::string(239, 'x')); }, PFADSTAND::BESCHAEDIGT,
                 EAFEHLER::LESEFEHLER},
        PFADFALL{"Ordner", [](Speicher& t) { t.ORDNER("PFAD.SPA"); }, PFADSTAND::BESCHAEDIGT,
                 EAFEHLER::ZUGRIFF_VERWEIGERT},
        PFADFALL{"leer", [](Speicher& t) { t.ANLEGEN("PFAD.SPA", ""); }, PFADSTAND::BESCHAEDIGT,
                 EAFEHLER::LESEFEHLER},
        PFADFALL{"zwei Saetze", [](Speicher& t) { t.ANLEGEN("PFAD.SPA", std::string(160, '\0')); },
                 PFADSTAND::BESCHAEDIGT, EAFEHLER::LESEFEHLER},
        // A link whose target is gone is no missing file: the user's
        // setting is there, and a first run would write through it.
        PFADFALL{"Verweis ins Leere",
                 [](Speicher& t) { t.VERWEIS("PFAD.SPA", "WEG.SPA"); },
                 PFADSTAND::BESCHAEDIGT, EAFEHLER::LESEFEHLER, "WEG.SPA"},
        PFADFALL{"Verweis auf Ordner",
                 [](Speicher& t) {
                   t.ORDNER("ORT");
                   t.VERWEIS("PFAD.SPA", "ORT");
                 },
                 PFADSTAND::BESCHAEDIGT, EAFEHLER::ZUGRIFF_VERWEIGERT, "ORT"}),
    NACH_NAME());

// ------------------------------------------------------------- saving ----

// How a save meets the drive, the same for every store.
struct SPEICHERFALL {
  const char* name;
  bool halber_satz;                       // the old file ends with an incomplete record
  std::function<void(Speicher&)> vorher;  // the seams before the save
  bool halten;                            // the write access is held
  int code;
  bool datei_neu;     // the data file holds the new bytes afterwards (else the old ones)
  bool sicherung;     // a .BAK copy was made
  bool wenig_platz;   // the room was found missing before writing
};

const SPEICHERFALL SPEICHERFAELLE[] = {
    {"gespeichert", false, [](Speicher&) {}, true, 0, true, false, false},
    {"halber Satz gesichert", true, [](Speicher&) {}, true, 0, true, true, false},
    // Room for the new file but not for it and the copy together.
    {"kein Platz fuer die Sicherung", true, [](Speicher&) { FREIER_PLATZ_ERZWINGEN(3 * 4096); }, true,
     EAFEHLER::LAUFWERK_VOLL, false, false, true},
    {"zu wenig Platz", false, [](Speicher&) { FREIER_PLATZ_ERZWINGEN(4095); }, true, EAFEHLER::LAUFWERK_VOLL,
     false, false, true},
    {"Schreibfehler", false, [](Speicher&) { SYSTEMAUFRUF_STOEREN(1, EIO); }, true, EAFEHLER::SCHREIBFEHLER,
     false, false, false},
    {"Laufwerk voll beim Schreiben", false, [](Speicher&) { SYSTEMAUFRUF_STOEREN(2, ENOSPC); }, true,
     EAFEHLER::LAUFWERK_VOLL, false, false, false},
    {"ohne Sperre", false, [](Speicher&) {}, false, EAFEHLER::GESPERRT, false, false, false},
};

void PrintTo(const SPEICHERFALL& f, std::ostream* os) { *os << f.name; }

// One store's save: its file, the old bytes in the drive, the save of the
// new contents and the bytes it must write.
struct SPEICHERSTORE {
  const char* datei;
  std::string alt;
  std::size_t satz;  // record size (for the incomplete record of the .BAK case)
  std::function<DATEIERGEBNIS(const SCHREIBZUGRIFF&)> speichern;
  std::string neu;  // the file's bytes after a save
};

class Speichern : public Speicher, public ::testing::WithParamInterface<SPEICHERFALL> {
protected:
  void PRUEFE(const SPEICHERSTORE& s) {
    const SPEICHERFALL& f = GetParam();
    std::string alt = s.alt;
    if (f.halber_satz) alt += std::string(s.satz / 2, 'h');  // an incomplete record at the end
    ANLEGEN(s.datei, alt);
    SCHREIBZUGRIFF zugriff;
    if (f.halten) {
      ASSERT_EQ(zugriff.VERSUCHEN(std::string("C:\\") + s.datei), SPERRSTAND::GENOMMEN);
    }
    f.vorher(*this);
    DATEIERGEBNIS e = s.speichern(zugriff);
    SYSTEMAUFRUF_STOEREN(0, 0);
    FREIER_PLATZ_ERZWINGEN(-2);
    EXPECT_EQ(e.CODE, f.code);
    EXPECT_EQ(e.SICHERUNG, f.sicherung);
    EXPECT_EQ(e.ZU_WENIG_PLATZ, f.wenig_platz);
    if (f.halten) {
      EXPECT_EQ(e.DATEI, std::string("C:\\") + s.datei);
      EXPECT_EQ(e.HOSTPFAD, HOST(s.datei));
    }
    EXPECT_EQ(INHALT(s.datei), f.datei_neu ? s.neu : alt);
    std::string bak = fs::path(s.datei).stem().string() + ".BAK";
    EXPECT_EQ(fs::exists(LAUFWERK / bak), f.sicherung);
    if (f.sicherung) {
      EXPECT_EQ(INHALT(bak.c_str()), alt);
    }
    for (const auto& d : fs::directory_iterator(LAUFWERK))
      EXPECT_EQ(d.path().filename().string().find(".neu"), std::string::npos) << "temporary file left";
  }
};

TEST_P(Speichern, Produkte) {
  std::vector<TYPE_TABELLE> alt{PRODUKT("APFEL")};
  std::vector<TYPE_TABELLE> neu{PRODUKT("ZWIEBEL"), TYPE_TABELLE{}, PRODUKT("BIRNE"), PRODUKT("APFEL")};
  LEERSATZ(neu[1]);
  // The store writes only products, sorted by name.
  std::vector<TYPE_TABELLE> datei{PRODUKT("APFEL"), PRODUKT("BIRNE"), PRODUKT("ZWIEBEL")};
  PRUEFE({"ZUTATEN.LST", BYTES(alt), sizeof(TYPE_TABELLE),
          [&](const SCHREIBZUGRIFF& z) { return ZUTATENDATEI_SPEICHERN(z, neu); }, BYTES(datei)});
}

TEST_P(Speichern, Rezepte) {
  std::vector<REZEPTTEXT> alt{REZEPT_LEER("A", 2, 0)};
  std::vector<REZEPTTEXT> neu{REZEPT_LEER("A", 2, 0), REZEPT_LEER("B", 4, 1)};
  PRUEFE({"REZEPTE.LST", BYTES(alt), sizeof(REZEPTTEXT),
          [&](const SCHREIBZUGRIFF& z) { return REZEPTDATEI_SPEICHERN(z, neu); }, BYTES(neu)});
}

TEST_P(Speichern, Handbuch) {
  std::vector<HILFTXT> alt(1), neu(2);
  for (auto* v : {&alt, &neu})
    for (HILFTXT& s : *v) SEITE_LEEREN(s);
  neu[1].Z[0][0] = 'X';
  PRUEFE({"HB.LST", BYTES(alt), sizeof(HILFTXT),
          [&](const SCHREIBZUGRIFF& z) { return HANDBUCH_SPEICHERN(z, neu); }, BYTES(neu)});
}

INSTANTIATE_TEST_SUITE_P(Faelle, Speichern, ::testing::ValuesIn(SPEICHERFAELLE), NACH_NAME());

std::vector<SPEICHERFALL> OHNE_HALBEN_SATZ() {
  std::vector<SPEICHERFALL> v;
  for (const SPEICHERFALL& f : SPEICHERFAELLE)
    if (!f.halber_satz) v.push_back(f);
  return v;
}

// The path file is no record file: it has no incomplete record to keep as
// .BAK, so it meets only the cases without one.
class SpeichernPfad : public Speichern {};

TEST_P(SpeichernPfad, Pfaddatei) {
  SPP_DATEI alt = SPP_KODIEREN({"C:\\A.LST", "C:\\B.LST", "C.LST"});
  SPP neu{"C:\\X.LST", "C:\\Y.LST", "Z.LST"};
  SPP_DATEI d = SPP_KODIEREN(neu);
  PRUEFE({"PFAD.SPA", std::string(reinterpret_cast<const char*>(&alt), sizeof alt), 0,
          [&](const SCHREIBZUGRIFF& z) { return PFADDATEI_SCHREIBEN(z, neu); },
          std::string(reinterpret_cast<const char*>(&d), sizeof d)});
}

INSTANTIATE_TEST_SUITE_P(Faelle, SpeichernPfad, ::testing::ValuesIn(OHNE_HALBEN_SATZ()), NACH_NAME());

// ------------------------------------------------ recipe records by name ----

// The recipe store's record rules, shared by the recipe program and the
// import: found by name, replaced in place or appended, removed with the
// records behind renumbered.
TEST(RezeptSaetze, NachNamenEinsetzenUndHerausnehmen) {
  std::vector<REZEPTTEXT> r{REZEPT_LEER("A", 2, 0), REZEPT_LEER("B", 2, 7), REZEPT_LEER("C", 2, 2)};
  EXPECT_EQ(REZEPT_NR(r, "B"), 1);
  EXPECT_EQ(REZEPT_NR(r, "X"), -1);
  REZEPTTEXT neu = REZEPT_LEER("B2", 3);
  EXPECT_EQ(REZEPT_EINSETZEN(r, neu, "B"), 1) << "renamed in place";
  EXPECT_EQ(r[1].LISTE.NAME.S(), "B2");
  EXPECT_EQ(neu.LISTE.POSITION, 1);
  REZEPTTEXT d = REZEPT_LEER("D", 1, 99);
  EXPECT_EQ(REZEPT_EINSETZEN(r, d, "D"), 3) << "appended";
  EXPECT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3].LISTE.POSITION, 3);
  EXPECT_TRUE(REZEPT_HERAUSNEHMEN(r, "A"));
  ASSERT_EQ(r.size(), 3u);
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].LISTE.POSITION, i);
  EXPECT_FALSE(REZEPT_HERAUSNEHMEN(r, "A"));
  EXPECT_EQ(r.size(), 3u);
}

}  // namespace

namespace {

// GETSPEICHERPFAD reports what it found, without a screen; the first
// run's defaults are written for a missing file, a damaged one is set
// aside first, and only reading changes nothing.  The dialog is the
// program's to open.
TEST_F(Speicher, GetspeicherpfadMeldetWasErFand) {
  SPP_DATEI d = SPP_KODIEREN({"C:\\Z.LST", "C:\\R.LST", "H.LST"});
  ANLEGEN("PFAD.SPA", std::string(reinterpret_cast<const char*>(&d), sizeof d));
  EXPECT_EQ(GETSPEICHERPFAD().STAND, PFADSTAND::DA);
  EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, "C:\\Z.LST");
  fs::remove(LAUFWERK / "PFAD.SPA");
  EXPECT_EQ(GETSPEICHERPFAD(PFADLESEN::NUR_LESEN).STAND, PFADSTAND::FEHLT);
  EXPECT_FALSE(fs::exists(LAUFWERK / "PFAD.SPA")) << "only read";
  EXPECT_EQ(SPEICHERPFAD.ZUTATENPFAD, "C:\\ZUTATEN.LST") << "the defaults for this run";
  PFADERGEBNIS p = GETSPEICHERPFAD();
  EXPECT_EQ(p.STAND, PFADSTAND::FEHLT);
  EXPECT_TRUE(p.ERGEBNIS.GELUNGEN());
  EXPECT_TRUE(fs::exists(LAUFWERK / "PFAD.SPA")) << "the defaults are written";
  ANLEGEN("PFAD.SPA", "kurz");
  EXPECT_EQ(GETSPEICHERPFAD(PFADLESEN::NUR_LESEN).STAND, PFADSTAND::BESCHAEDIGT);
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "PFAD.SPA"), "kurz") << "only read: nothing set aside";
  EXPECT_FALSE(fs::exists(LAUFWERK / "PFAD.BAK"));
  EXPECT_EQ(GETSPEICHERPFAD().STAND, PFADSTAND::BESCHAEDIGT);
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "PFAD.BAK"), "kurz");
  EXPECT_EQ(fs::file_size(LAUFWERK / "PFAD.SPA"), sizeof(SPP_DATEI));
}

}  // namespace

namespace {

// A save that fails for another reason than space is FEHLER, on which the
// program ends with the run-time error; what was to be saved is kept
// beside the file first, and its place is said before the report (which
// stays last).
TEST_F(Speicher, SchreibfehlerBehaeltDieArbeitInDerRettungsdatei) {
  ANLEGEN("ZUTATEN.LST", "alt");
  SCHREIBZUGRIFF zugriff;
  ASSERT_EQ(zugriff.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::GENOMMEN);
  SYSTEMAUFRUF_STOEREN(1, EIO);
  testing::internal::CaptureStderr();
  const SPEICHERUNG s = SPEICHERN(zugriff, "neu", 3);
  EXPECT_EQ(s, SPEICHERSTAND::FEHLER);
  EXPECT_THROW(ENDE_BEI_FEHLER(s), PROGRAMMENDE);
  std::string fehler = testing::internal::GetCapturedStderr();
  SYSTEMAUFRUF_STOEREN(0, 0);
  EXPECT_EQ(INHALT("ZUTATEN.LST"), "alt");
  EXPECT_EQ(INHALT("ZUTATEN.RET"), "neu");
  EXPECT_NE(fehler.find("gesichert in " + HOST("ZUTATEN.RET") + "\n"), std::string::npos) << fehler;
  const std::string bericht = "Laufzeitfehler 101 (Schreibfehler) in C:\\ZUTATEN.LST\n";
  ASSERT_GE(fehler.size(), bericht.size());
  EXPECT_EQ(fehler.substr(fehler.size() - bericht.size()), bericht) << fehler;
}

}  // namespace
