// The nutrient table beside the product file, and the values of a portion.
#include <cmath>
#include <nlohmann/json.hpp>
#include <functional>

#include "AUSTAUSCH.h"
#include "NAEHRWERTE.h"
#include "test_lebmit1.h"
#include "testnamen.h"

namespace {

constexpr const char* NWT = "C:\\ZUTATEN.NWT";

NAEHRWERTE WERTE(std::initializer_list<std::optional<double>> w) {
  NAEHRWERTE n;
  std::size_t k = 0;
  for (const auto& x : w) n.WERT[k++] = x;
  return n;
}

class Naehrwerttabelle : public ZUTATEN_TEST {
public:
  using ZUTATEN_TEST::SLOT;

protected:
  void NWT_SCHREIBEN(const std::string& text) {
    ASSERT_EQ(TESTDATEI_SCHREIBEN(NWT, text.data(), text.size()), 0);
  }
  bool NWT_DA() { return DATEI_EXISTIERT(NWT); }
  std::string NWT_TEXT() {
    std::string t;
    EXPECT_EQ(DATEI_LESEN(NWT, t), 0);
    return t;
  }
};

// ------------------------------------------------- the file with the table --

// A drive's product file and nutrient table, one change on the open table,
// and the nutrient table after the close.
struct TABELLENFALL {
  const char* name;
  const char* nwt_vorher;  // nullptr: no .NWT
  std::function<void(Naehrwerttabelle&)> aendern;
  const char* nwt_nachher;  // nullptr: still no .NWT
};
void PrintTo(const TABELLENFALL& f, std::ostream* os) { *os << f.name; }

class Tabellenfall : public Naehrwerttabelle, public ::testing::WithParamInterface<TABELLENFALL> {};

const char* const ZWEI_MIT_WERTEN =
    "# KOSTILO-NWT 1\n"
    "APFEL\t0.3\t0.2\t\t0\t11.4\t10.4\t2.4\t0\t1\t0\n"
    "BIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n";

TEST_P(Tabellenfall, CloseWritesTheLinesOfTheSavedRecords) {
  const TABELLENFALL& f = GetParam();
  DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218"), PRODUKT("BIRNE", "57", "239")});
  if (f.nwt_vorher) NWT_SCHREIBEN(f.nwt_vorher);
  OPEN_ZUTATEN();
  f.aendern(*this);
  VERAENDERT = true;
  ASSERT_TRUE(CLOSE_ZUTATEN());
  ASSERT_EQ(NWT_DA(), f.nwt_nachher != nullptr);
  if (f.nwt_nachher) {
    EXPECT_EQ(NWT_TEXT(), f.nwt_nachher);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Tabellenfall,
    ::testing::Values(
        TABELLENFALL{"ohne_NWT_und_ohne_Wert_bleibt_ohne", nullptr,
                     [](Naehrwerttabelle& t) { t.SLOT(0).TEXT = "ZAPFEL"; }, nullptr},
        TABELLENFALL{"erster_Wert_legt_die_Tabelle_an", nullptr,
                     [](Naehrwerttabelle&) { ZUTATENWERTE[1].WERT[NS_FETT] = 0.125; },
                     "# KOSTILO-NWT 1\nAPFEL\t\t\t\t\t\t\t\t\t\t\nBIRNE\t\t0.125\t\t\t\t\t\t\t\t\n"},
        TABELLENFALL{"unveraendert_geschrieben", ZWEI_MIT_WERTEN, [](Naehrwerttabelle&) {}, ZWEI_MIT_WERTEN},
        TABELLENFALL{"Umbenennen_traegt_die_Zeile_mit_in_die_Sortierung", ZWEI_MIT_WERTEN,
                     [](Naehrwerttabelle& t) { t.SLOT(0).TEXT = "ZITRONE"; },
                     "# KOSTILO-NWT 1\n"
                     "BIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n"
                     "ZITRONE\t0.3\t0.2\t\t0\t11.4\t10.4\t2.4\t0\t1\t0\n"},
        TABELLENFALL{"Leeren_entfernt_die_Zeile", ZWEI_MIT_WERTEN,
                     [](Naehrwerttabelle& t) {
                       LEERSATZ(t.SLOT(0));
                       PLATZWERTE_LEEREN(0);
                     },
                     "# KOSTILO-NWT 1\nBIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n"},
        TABELLENFALL{"neues_Produkt_im_geleerten_Platz_erbt_nichts", ZWEI_MIT_WERTEN,
                     [](Naehrwerttabelle& t) {
                       LEERSATZ(t.SLOT(0));
                       PLATZWERTE_LEEREN(0);
                       t.SLOT(0).TEXT = "ANANAS";
                     },
                     "# KOSTILO-NWT 1\nANANAS\t\t\t\t\t\t\t\t\t\t\n"
                     "BIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n"},
        TABELLENFALL{"Zeile_eines_anderen_Namens_gilt_als_unbekannt",
                     "# KOSTILO-NWT 1\nKIWI\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"
                     "BIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n",
                     [](Naehrwerttabelle&) {},
                     "# KOSTILO-NWT 1\nAPFEL\t\t\t\t\t\t\t\t\t\t\n"
                     "BIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n"},
        TABELLENFALL{"ohne_Kopfzeile_ist_nichts_bekannt_die_Datei_bleibt",
                     "APFEL\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n", [](Naehrwerttabelle&) {},
                     "# KOSTILO-NWT 1\nAPFEL\t\t\t\t\t\t\t\t\t\t\nBIRNE\t\t\t\t\t\t\t\t\t\t\n"},
        TABELLENFALL{"ungueltiges_Feld_ist_unbekannt_nie_0",
                     "# KOSTILO-NWT 1\nAPFEL\t-1\tx\t1,5\t\t\t\t\t\t\t\n", [](Naehrwerttabelle&) {},
                     "# KOSTILO-NWT 1\nAPFEL\t\t\t1.5\t\t\t\t\t\t\t\nBIRNE\t\t\t\t\t\t\t\t\t\t\n"}),
    NACH_NAME());

TEST_F(Naehrwerttabelle, LoadingPutsEachLineIntoItsSlotAndSortMovesIt) {
  DATEI_SCHREIBEN({PRODUKT("BIRNE"), PRODUKT("APFEL")});
  NWT_SCHREIBEN("# KOSTILO-NWT 1\nBIRNE\t0.4\t\t\t\t\t\t\t\t\t\nAPFEL\t0.3\t\t\t\t\t\t\t\t\t\n");
  OPEN_ZUTATEN();
  EXPECT_EQ(ZUTATENWERTE[0].WERT[NS_EIWEISS], 0.4);
  EXPECT_EQ(ZUTATENWERTE[1].WERT[NS_EIWEISS], 0.3);
  EXPECT_TRUE(ZUTATENWERTE[2].KEINER_BEKANNT());
  SORT(0, MAXTEST);
  EXPECT_EQ(NAME(0), "APFEL");
  EXPECT_EQ(ZUTATENWERTE[0].WERT[NS_EIWEISS], 0.3);
  EXPECT_EQ(ZUTATENWERTE[1].WERT[NS_EIWEISS], 0.4);
}

TEST_F(Naehrwerttabelle, F2InTheFormRemovesTheLineAndTheSlotItLeaves) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE")});
  NWT_SCHREIBEN(ZWEI_MIT_WERTEN);
  OPEN_ZUTATEN();
  TASTEN->erweitert(TASTE::F2);
  TASTEN->taste(TASTE::ESC);
  EINGEBEN(0);
  EXPECT_EQ(NAME(0), "BIRNE");
  EXPECT_EQ(ZUTATENWERTE[0].WERT[NS_EIWEISS], 0.4);
  EXPECT_TRUE(ZUTATENWERTE[1].KEINER_BEKANNT());
  ASSERT_TRUE(CLOSE_ZUTATEN());
  EXPECT_EQ(NWT_TEXT(), "# KOSTILO-NWT 1\nBIRNE\t0.4\t0.1\t0\t0\t12.2\t9.8\t3.1\t0\t1\t0\n");
}

// The product form's F4 window: one field per value, sodium typed in mg
// with the salt beside it; the value goes with the slot, and the table
// counts as changed.
TEST_F(Naehrwerttabelle, F4InTheFormTakesTheValuesPer100Gram) {
  DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
  OPEN_ZUTATEN();
  VERAENDERT = false;
  std::string knopf, salz, titel;
  TASTEN->erweitert(TASTE::F4);
  TASTEN->text("12,5");
  TASTEN->taste(TASTE::ENTER);
  // From Fett up to Eiweiß, Alkohol (the fields wrap round) and Natrium.
  TASTEN->erweitert(TASTE::HOCH).erweitert(TASTE::HOCH).erweitert(TASTE::HOCH);
  TASTEN->text("400");
  TASTEN->taste(TASTE::ENTER);
  int leer = 0;
  TASTEN->leer = [&] {
    // First in the window, then back in the form.
    if (++leer == 1) {
      titel = ZEILE_TEXT(4, 9, 71);
      salz = ZEILE_TEXT(15, 9, 59);
    } else {
      knopf = ZEILE_TEXT(2, 60, 78);
    }
    TASTEN->taste(TASTE::ESC);
  };
  EINGEBEN(0);
  TASTEN->leer = nullptr;
  EXPECT_NE(titel.find("[ Nährwerte je 100 g ]"), std::string::npos) << titel;
  EXPECT_EQ(salz, " Natrium (mg)             400     < mg = Salz 1,0 g");
  EXPECT_EQ(knopf, "[ NÄHRWERTE  F4   ]");
  EXPECT_EQ(ZUTATENWERTE[0].WERT[NS_EIWEISS], 12.5);
  EXPECT_EQ(ZUTATENWERTE[0].WERT[NS_NATRIUM], 400.0);
  EXPECT_FALSE(ZUTATENWERTE[0].WERT[NS_FETT]);
  EXPECT_TRUE(VERAENDERT);
  ASSERT_TRUE(CLOSE_ZUTATEN());
  EXPECT_EQ(NWT_TEXT(), "# KOSTILO-NWT 1\nAPFEL\t12.5\t\t\t\t\t\t\t\t400\t\n");
}

// A drive without a nutrient table: looking at the values (F4 in the form,
// left with Esc, and the window of a recipe) changes nothing; the drive's
// files stay byte for byte and no .NWT appears.
TEST_F(Naehrwerttabelle, ADriveWithoutTheTableStaysByteForByte) {
  DATEI_SCHREIBEN({PRODUKT("KAROTTE", "41", "172"), PRODUKT("ZWIEBEL", "40", "167")});
  const std::string vorher = DATEI_ROH();
  OPEN_ZUTATEN();
  VERAENDERT = false;
  TASTEN->erweitert(TASTE::F4);
  TASTEN->taste(TASTE::ESC);  // the window, nothing typed
  TASTEN->taste(TASTE::ESC);  // the form
  EINGEBEN(0);
  EXPECT_FALSE(VERAENDERT);
  ASSERT_TRUE(CLOSE_ZUTATEN());
  REZEPTTEXT r = REZEPT_LEER("SUPPE", 2);
  r.ZUTATEN[0].TEXT = "KAROTTE";
  r.ZUTATEN[0].MENGE = 200;
  r.ZUTATEN[0].GESK = 82;
  TASTEN->taste(TASTE::ESC);
  NAEHRWERTE_JE_PORTION_ZEIGEN(r);
  EXPECT_EQ(DATEI_ROH(), vorher);
  EXPECT_FALSE(NWT_DA());
}

TEST_F(Naehrwerttabelle, F4OnAFillerSlotOnlyBeeps) {
  DATEI_SCHREIBEN({PRODUKT("APFEL", "52", "218")});
  OPEN_ZUTATEN();
  VERAENDERT = false;
  const int vorher = TASTEN->pieptoene;
  TASTEN->erweitert(TASTE::F4);
  TASTEN->taste(TASTE::ESC);
  EINGEBEN(1);
  EXPECT_EQ(TASTEN->pieptoene, vorher + 1);
  EXPECT_FALSE(VERAENDERT);
  EXPECT_TRUE(ZUTATENWERTE[1].KEINER_BEKANNT());
}

// The room of both files counts together: with room for the product file
// alone, neither file changes.
TEST_F(Naehrwerttabelle, TooLittleRoomForBothLeavesBothAsTheyWere) {
  DATEI_SCHREIBEN({PRODUKT("APFEL")});
  const std::string vorher = DATEI_ROH();
  SCHREIBZUGRIFF z = TESTZUGRIFF("C:\\ZUTATEN.LST");
  FREIER_PLATZ_ERZWINGEN(static_cast<int64_t>(PLATZBEDARF(61) + PLATZBEDARF(40)) - 1);
  DATEIERGEBNIS e = ZUTATENDATEI_SPEICHERN(z, {PRODUKT("APFEL"), PRODUKT("BIRNE")},
                                           {WERTE({1.0}), WERTE({2.0})});
  EXPECT_TRUE(e.ZU_WENIG_PLATZ);
  FREIER_PLATZ_ERZWINGEN(-2);
  EXPECT_EQ(DATEI_ROH(), vorher);
  EXPECT_FALSE(NWT_DA());
  // Without a value nothing but the product file is due, and that fits.
  FREIER_PLATZ_ERZWINGEN(static_cast<int64_t>(PLATZBEDARF(122)));
  EXPECT_TRUE(ZUTATENDATEI_SPEICHERN(z, {PRODUKT("APFEL"), PRODUKT("BIRNE")}).GELUNGEN());
  EXPECT_FALSE(NWT_DA());
}

// The nutrient table is written before the product file: a save cut short
// in the second write leaves new lines beside the old records, and those
// that no longer match their record count as unknown, never as another
// product's values.
TEST_F(Naehrwerttabelle, ASaveCutShortNeverGivesAProductAnothersValues) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE")});
  NWT_SCHREIBEN(ZWEI_MIT_WERTEN);
  // The saved table would start with ANANAS: every line moves one down.
  const std::string neu = NAEHRWERTTEXT({PRODUKT("ANANAS"), PRODUKT("APFEL"), PRODUKT("BIRNE")},
                                        {WERTE({9.0}), WERTE({0.3}), WERTE({0.4})});
  NWT_SCHREIBEN(neu);
  std::vector<TYPE_TABELLE> saetze;
  ASSERT_TRUE(ZUTATENDATEI_LESEN("C:\\ZUTATEN.LST", saetze).GELUNGEN());
  std::vector<NAEHRWERTE> werte;
  ASSERT_TRUE(NAEHRWERTDATEI_LESEN("C:\\ZUTATEN.LST", saetze, werte).GELUNGEN());
  ASSERT_EQ(werte.size(), 2u);
  EXPECT_TRUE(werte[0].KEINER_BEKANNT());
  EXPECT_TRUE(werte[1].KEINER_BEKANNT());
}

TEST(NaehrwertFeld, FieldsRoundTripAndNameFollowsTheProductFile) {
  EXPECT_EQ(NAEHRWERTDATEI("C:\\ZUTATEN.LST"), "C:\\ZUTATEN.NWT");
  EXPECT_EQ(NAEHRWERTDATEI("C:\\KOST\\PRODUKTE"), "C:\\KOST\\PRODUKTE.NWT");
  EXPECT_EQ(NAEHRWERT_FELD(std::nullopt), "");
  EXPECT_EQ(NAEHRWERT_FELD(0.0), "0");
  EXPECT_EQ(NAEHRWERT_FELD(12.5), "12.5");
  EXPECT_EQ(NAEHRWERT_FELD(0.1254), "0.125");
  EXPECT_EQ(NAEHRWERT_AUS_FELD("0"), 0.0);
  EXPECT_EQ(NAEHRWERT_AUS_FELD("12.5"), 12.5);
  EXPECT_EQ(NAEHRWERT_AUS_FELD(""), std::nullopt);
  EXPECT_EQ(NAEHRWERT_AUS_FELD("."), std::nullopt);
  EXPECT_EQ(NAEHRWERT_AUS_FELD("1.2.3"), std::nullopt);
  EXPECT_EQ(NAEHRWERT_AUS_FELD("1e3"), std::nullopt);
}

// --------------------------------------------------------------- the CSV --

TEST(NaehrwertCsv, ValuesRoundTripAndAnOldFileGivesUnknown) {
  std::vector<TYPE_TABELLE> p(2);
  p[0].TEXT = "APFEL";
  p[0].KCAL = "52";
  p[0].KJOULE = " 218";
  p[1] = p[0];
  p[1].TEXT = "BIRNE";
  for (auto& s : p)
    for (auto& t : s.TEIL) t = EIGNUNG_NEUTRAL;
  const std::vector<NAEHRWERTE> werte = {WERTE({0.3, 0.2, std::nullopt, 0, 11.4, 10.4, 2.4, 0, 1, 0}), {}};
  const std::string csv = ZUTATEN_ALS_CSV(p, werte);
  EXPECT_NE(csv.find(";N;0,3;0,2;;0;11,4;10,4;2,4;0;1;0\r\n"), std::string::npos) << csv;
  std::vector<TYPE_TABELLE> gute;
  std::vector<std::string> fehler;
  std::vector<NAEHRWERTE> zurueck;
  ASSERT_TRUE(ZUTATEN_AUS_CSV(csv, gute, fehler, &zurueck));
  ASSERT_EQ(zurueck.size(), 2u);
  EXPECT_EQ(zurueck, werte);

  ASSERT_TRUE(ZUTATEN_AUS_CSV("Name;kcal\nMehl;348\n", gute, fehler, &zurueck));
  ASSERT_EQ(zurueck.size(), 1u);
  EXPECT_TRUE(zurueck[0].KEINER_BEKANNT());

  // A cell that is not a number is refused, never read as 0.
  ASSERT_TRUE(ZUTATEN_AUS_CSV("Name;kcal;Fett g\nMehl;348;viel\nZimt;247;1,2\n", gute, fehler, &zurueck));
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_EQ(fehler[0], "Zeile 2: Fett g: \"viel\" ist keine Zahl (leer lassen, wenn der Wert unbekannt ist).");
  ASSERT_EQ(zurueck.size(), 1u);
  EXPECT_EQ(zurueck[0].WERT[NS_FETT], 1.2);
}

// ------------------------------------------------------------ per portion --

// Two products with every value, per 100 g:
//            protein fat sat chol carb sugar fibre lactose sodium alcohol
//   MEHL       10    0.5 0.1   0   50    1     8      4      400     0
//   QUARK       1    2   1    10   20    5     3      0      100     0
TYPE_TABELLE WARE(const char* name, const char* kcal) {
  TYPE_TABELLE p{};
  p.TEXT = name;
  p.KCAL = kcal;
  for (auto& t : p.TEIL) t = EIGNUNG_NEUTRAL;
  return p;
}
std::vector<TYPE_TABELLE> PRODUKTE() { return {WARE("MEHL", "350"), WARE("QUARK", "100")}; }
std::vector<NAEHRWERTE> VOLLE_WERTE() {
  return {WERTE({10, 0.5, 0.1, 0, 50, 1, 8, 4, 400, 0}), WERTE({1, 2, 1, 10, 20, 5, 3, 0, 100, 0})};
}

REZEPTTEXT REZEPT(int personen, std::initializer_list<std::pair<const char*, int>> zeilen) {
  REZEPTTEXT r = REZEPT_LEER("KUCHEN", personen);
  int i = 0;
  for (const auto& [name, gramm] : zeilen) {
    r.ZUTATEN[i].TEXT = name;
    r.ZUTATEN[i].MENGE = gramm;
    r.ZUTATEN[i].GESK = std::string(name) == "MEHL" ? gramm * 350 / 100 : gramm;
    ++i;
  }
  return r;
}

struct PORTIONSFALL {
  const char* name;
  REZEPTTEXT rezept;
  std::function<void(std::vector<NAEHRWERTE>&)> werte_aendern;
  double kcal;
  std::array<double, NAEHRSTOFFE> summe;
  std::array<int, NAEHRSTOFFE> ohne;
};
void PrintTo(const PORTIONSFALL& f, std::ostream* os) { *os << f.name; }

class Portion : public ::testing::TestWithParam<PORTIONSFALL> {};

TEST_P(Portion, HandComputedValues) {
  const PORTIONSFALL& f = GetParam();
  std::vector<NAEHRWERTE> werte = VOLLE_WERTE();
  if (f.werte_aendern) f.werte_aendern(werte);
  const PORTION p = JE_PORTION(f.rezept, PRODUKTE(), werte);
  EXPECT_NEAR(p.KCAL, f.kcal, 1e-9);
  for (int k = 0; k < NAEHRSTOFFE; ++k) {
    EXPECT_NEAR(p.WERT[k].SUMME, f.summe[k], 1e-9) << "value " << k;
    EXPECT_EQ(p.WERT[k].OHNE, f.ohne[k]) << "value " << k;
  }
}

// 100 g MEHL and 300 g QUARK for 2 persons: 50 g and 150 g per portion;
// kcal (350 + 300) / 2.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Portion,
    ::testing::Values(
        PORTIONSFALL{"vollstaendig",
                     REZEPT(2, {{"MEHL", 100}, {"QUARK", 300}}),
                     nullptr,
                     325,
                     {6.5, 3.25, 1.55, 15, 55, 8, 8.5, 2, 350, 0},
                     {}},
        PORTIONSFALL{"ein_Wert_unbekannt",
                     REZEPT(2, {{"MEHL", 100}, {"QUARK", 300}}),
                     [](std::vector<NAEHRWERTE>& w) { w[0].WERT[NS_LAKTOSE].reset(); },
                     325,
                     {6.5, 3.25, 1.55, 15, 55, 8, 8.5, 0, 350, 0},
                     {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        PORTIONSFALL{"Produkt_fehlt_in_der_Tabelle",
                     REZEPT(2, {{"MEHL", 100}, {"ZIMT", 10}}),
                     nullptr,
                     180,
                     {5, 0.25, 0.05, 0, 25, 0.5, 4, 2, 200, 0},
                     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // For 4 persons with every amount doubled: the same portion.
        PORTIONSFALL{"doppelte_Mengen_fuer_4_Personen",
                     REZEPT(4, {{"MEHL", 200}, {"QUARK", 600}}),
                     nullptr,
                     325,
                     {6.5, 3.25, 1.55, 15, 55, 8, 8.5, 2, 350, 0},
                     {}},
        // 100 g for 3 persons: 33.33 g a portion, not the 33 g a display
        // scaled to one person would show.
        PORTIONSFALL{"nicht_aus_abgeschnittenen_Mengen",
                     REZEPT(3, {{"QUARK", 100}}),
                     nullptr,
                     100.0 / 3,
                     {1.0 / 3, 2.0 / 3, 1.0 / 3, 10.0 / 3, 20.0 / 3, 5.0 / 3, 1, 0, 100.0 / 3, 0},
                     {}}),
    NACH_NAME());

// The JSON-LD export's nutrition per serving: each nutrient only when
// every ingredient has it; the import takes the file's nutrition as it
// comes and ignores it.
TEST(NaehrwertJson, NutritionPerServingAndTheImportIgnoresIt) {
  std::vector<NAEHRWERTE> werte = VOLLE_WERTE();
  werte[0].WERT[NS_ZUCKER].reset();
  const REZEPTTEXT r = REZEPT(2, {{"MEHL", 100}, {"QUARK", 300}});
  nlohmann::json j = nlohmann::json::parse(REZEPTE_ALS_JSON({r}, PRODUKTE(), werte));
  const nlohmann::json n = j[0]["nutrition"];
  EXPECT_EQ(n["@type"], "NutritionInformation");
  EXPECT_EQ(n["calories"], "325 kcal");
  EXPECT_EQ(n["proteinContent"], "6.5 g");
  EXPECT_EQ(n["fatContent"], "3.3 g");
  EXPECT_EQ(n["saturatedFatContent"], "1.6 g");
  EXPECT_EQ(n["cholesterolContent"], "15 mg");
  EXPECT_EQ(n["carbohydrateContent"], "55.0 g");
  EXPECT_EQ(n["fiberContent"], "8.5 g");
  EXPECT_EQ(n["sodiumContent"], "350 mg");
  EXPECT_FALSE(n.contains("sugarContent")) << n.dump();  // MEHL has no sugar value

  j[0]["nutrition"]["proteinContent"] = "999 g";
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(j.dump(), PRODUKTE(), gute, fehler)) << (fehler.empty() ? "" : fehler[0]);
  ASSERT_EQ(gute.size(), 1u) << (fehler.empty() ? "" : fehler[0]);
  for (int i = 0; i < ZUTATENZEILEN; ++i) {
    EXPECT_EQ(gute[0].SATZ.ZUTATEN[i].TEXT.S(), r.ZUTATEN[i].TEXT.S()) << i;
    // Copies: the fields of the packed record cannot be bound by reference.
    const int32_t menge = gute[0].SATZ.ZUTATEN[i].MENGE, soll_menge = r.ZUTATEN[i].MENGE;
    const int32_t kcal = gute[0].SATZ.ZUTATEN[i].GESK, soll_kcal = r.ZUTATEN[i].GESK;
    EXPECT_EQ(menge, soll_menge) << i;
    EXPECT_EQ(kcal, soll_kcal) << i;
  }
  EXPECT_FALSE(gute[0].NEU_BERECHNET);
}

TEST(Portionstabelle, KnownPartsAreMarkedAndEveryLineFitsTheWindow) {
  std::vector<NAEHRWERTE> werte = VOLLE_WERTE();
  werte[0].WERT[NS_LAKTOSE].reset();
  const std::vector<std::string> z =
      PORTIONSTABELLE(JE_PORTION(REZEPT(2, {{"MEHL", 100}, {"QUARK", 300}}), PRODUKTE(), werte), "KUCHEN");
  std::string alles;
  for (const std::string& zeile : z) {
    EXPECT_LE(zeile.size(), 76u) << UTF8_AUS_CP437(zeile);
    alles += UTF8_AUS_CP437(zeile) + "\n";
  }
  EXPECT_NE(alles.find(" Kohlenhydrate    55,0 g     = 5,5 KE = 4,6 BE"), std::string::npos) << alles;
  EXPECT_NE(alles.find(" Laktose           0,0 g     (1 Zutat ohne Wert)    Lactasemangel"), std::string::npos)
      << alles;
  EXPECT_NE(alles.find(" Salz              0,9 g"), std::string::npos) << alles;
  EXPECT_NE(alles.find(" Cholesterin        15 mg"), std::string::npos) << alles;
  EXPECT_NE(alles.find(" Energie           325 kcal"), std::string::npos) << alles;
  EXPECT_NE(alles.find("Zöliakie, Gicht: kein Zahlenwert erfasst"), std::string::npos) << alles;

  // No ingredient with a value: "unbekannt", never 0.
  const std::vector<std::string> u =
      PORTIONSTABELLE(JE_PORTION(REZEPT(2, {{"MEHL", 100}}), PRODUKTE(), {}), "KUCHEN");
  std::string ohne;
  for (const std::string& zeile : u) ohne += UTF8_AUS_CP437(zeile) + "\n";
  EXPECT_NE(ohne.find(" Fett           unbekannt    (1 Zutat ohne Wert)"), std::string::npos) << ohne;
}

}  // namespace
