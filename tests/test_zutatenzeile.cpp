// Ingredient lines of foreign recipes against the starter product table:
// every unit and form of amount, German and English names, the plainest of
// several products, and the lines that do not fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AUSTAUSCH.h"
#include "PLATTFORM.h"
#include "ZUTATENZEILE.h"
#include "dateihilfe.h"
#include "startprodukte.h"
#include "testnamen.h"

namespace {

// Feeds ingredient lines as people write them to the takeover and compares the product and the
// whole grams, or the reason for a refusal. ZUTAT_UEBERNEHMEN is tested against the starter
// products, ZUTATENZEILE_ZERLEGEN on its own for how a line splits into amount, unit, name and
// note. Smaller tests cover the hints, the spelling of fractions, the choice among several
// products and the folding of names into keys. The last ones check that the data tables agree with
// each other and that the tool embedding them refuses a broken one.
struct ZEILENFALL {
  const char* name;
  const char* zeile;    // UTF-8, as on the web page
  const char* produkt;  // UTF-8
  long gramm;
};

class Zutatenzeile : public ::testing::TestWithParam<ZEILENFALL> {};

TEST_P(Zutatenzeile, WirdProduktUndGramm) {
  const ZEILENFALL& f = GetParam();
  // An empty table would make every line fail for want of a product, so this is settled first.
  ASSERT_FALSE(STARTPRODUKTE().empty());
  UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN(f.zeile, STARTPRODUKTE());
  // Product and grams are compared only for a line that was accepted; otherwise the reason is
  // printed.
  ASSERT_TRUE(u.PASST) << f.zeile << ": " << u.GRUND;
  // Product names are held in codepage 437 and are turned into UTF-8 before they meet the expected
  // text.
  EXPECT_EQ(AUSTAUSCH_UTF8(u.PRODUKT), f.produkt) << f.zeile;
  EXPECT_EQ(u.GRAMM, f.gramm) << f.zeile;
}

// Grams come out whole: 1.5 g becomes 2 and 500 mg becomes 1. A range counts with its middle, so
// "2–4 Eier" weighs as much as "3 Eier", 150 g. Millilitres go by density: 250 ml of milk are 258
// g, half a litre of olive oil is 460 g. A synonym may bring a piece weight of its own: two
// Schalotten are 60 g although one onion is 110 g, but with "100 g Schalotten" the written unit
// wins.
INSTANTIATE_TEST_SUITE_P(
    Deutsch, Zutatenzeile,
    ::testing::Values(
        ZEILENFALL{"Einzahl", "200 g Zwiebel", "ZWIEBELN", 200},
        ZEILENFALL{"VorDemKomma", "400 g Kartoffeln", "KARTOFFELN, ROH", 400},
        ZEILENFALL{"Dezimalkomma", "1,5 g Muskatnuss", "MUSKATNUSS", 2},
        ZEILENFALL{"Dezimalpunkt", "0.25 kg Mehl", "WEIZENMEHL, TYPE 405", 250},
        ZEILENFALL{"NameZuerst", "Butter 100 g", "BUTTER", 100},
        ZEILENFALL{"NameZuerstKlebend", "Zucker 50g", "ZUCKER", 50},
        ZEILENFALL{"Bereich", "2 - 3 EL Zucker", "ZUCKER", 33},
        ZEILENFALL{"BereichGedankenstrich", "2–4 Eier", "EIER", 150},
        ZEILENFALL{"Milligramm", "500 mg Salz", "SALZ", 1},
        ZEILENFALL{"MilliliterNachDichte", "250 ml Milch", "VOLLMILCH, 3,5 % FETT", 258},
        ZEILENFALL{"LiterWasser", "1 l Wasser", "LEITUNGSWASSER", 1000},
        ZEILENFALL{"LiterOel", "0,5 l Olivenöl", "OLIVENÖL", 460},
        ZEILENFALL{"Zentiliter", "2 cl Weinbrand", "WEINBRAND", 20},
        ZEILENFALL{"Deziliter", "2 dl Schlagsahne", "SCHLAGSAHNE, 30 % FETT", 200},
        ZEILENFALL{"Bruch", "1/2 TL Salz", "SALZ", 3},
        ZEILENFALL{"Bruchzeichen", "½ TL Salz", "SALZ", 3},
        ZEILENFALL{"GanzUndBruchzeichen", "1½ EL Mehl", "WEIZENMEHL, TYPE 405", 12},
        ZEILENFALL{"Essloeffel", "2 EL Olivenöl", "OLIVENÖL", 28},
        ZEILENFALL{"Teeloeffel", "1 TL Zimt", "ZIMT", 2},
        ZEILENFALL{"Messerspitze", "1 Msp. Muskat", "MUSKATNUSS", 1},
        ZEILENFALL{"PriseUnterEinemGramm", "1 gute Prise Salz", "SALZ", 1},
        ZEILENFALL{"Tasse", "1 Tasse Milch", "VOLLMILCH, 3,5 % FETT", 150},
        ZEILENFALL{"Stueck", "1 Stk. Zwiebel", "ZWIEBELN", 110},
        ZEILENFALL{"Stange", "1 Stange Lauch", "LAUCH", 90},
        ZEILENFALL{"StueckOhneEinheit", "3 Eier", "EIER", 150},
        ZEILENFALL{"MehrzahlUmlaut", "3 Äpfel", "APFEL", 540},
        ZEILENFALL{"Zehe", "2 Zehen Knoblauch", "KNOBLAUCH", 6},
        ZEILENFALL{"ZeheImNamen", "1  Knoblauchzehe, geschält und fein gehackt", "KNOBLAUCH", 3},
        ZEILENFALL{"Knolle", "1 Knolle Fenchel", "FENCHEL", 230},
        ZEILENFALL{"Bund", "1 Bund Petersilie", "PETERSILIE", 30},
        ZEILENFALL{"Zweig", "2 Zweige Rosmarin", "ROSMARIN", 2},
        ZEILENFALL{"Dose", "1 Dose Kokosmilch", "KOKOSMILCH", 400},
        ZEILENFALL{"Becher", "1 Becher Sahne", "SCHLAGSAHNE, 30 % FETT", 200},
        ZEILENFALL{"Paeckchen", "1 Päckchen Backpulver", "BACKPULVER", 15},
        ZEILENFALL{"Pck", "2 Pck. Backpulver", "BACKPULVER", 30},
        ZEILENFALL{"SynonymMitEinheit", "2 Schalotten", "ZWIEBELN", 60},
        ZEILENFALL{"SynonymEigeneEinheitGewinnt", "100 g Schalotten", "ZWIEBELN", 100},
        ZEILENFALL{"SynonymMitAkzent", "200 g Entrecôte", "ROASTBEEF", 200},
        ZEILENFALL{"BeiwortVorDemNamen", "1 Bund frische Petersilie", "PETERSILIE", 30},
        ZEILENFALL{"KlammernUndKomma", "6  Eigelbe (Größe L) (bei Raumtemperatur)", "EIGELB", 102},
        ZEILENFALL{"Alternativen", "190 g Butterersatz oder Margarine, vegan", "MARGARINE", 190},
        ZEILENFALL{"ZirkaVorDerMenge", "ca. 200 g Mehl", "WEIZENMEHL, TYPE 405", 200},
        ZEILENFALL{"DoseMitGewicht", "2 Dosen (à 240 g) Kichererbsen", "KICHERERBSEN, DOSE", 480},
        ZEILENFALL{"DoseOhneGewicht", "1 Dose Kichererbsen", "KICHERERBSEN, DOSE", 400}),
    NACH_NAME());

INSTANTIATE_TEST_SUITE_P(
    Englisch, Zutatenzeile,
    ::testing::Values(
        ZEILENFALL{"GrammKlebendMitKlammer", "175g (6oz) butter", "BUTTER", 175},
        ZEILENFALL{"Teaspoon", "1/2 teaspoon salt", "SALZ", 3},
        ZEILENFALL{"Cups", "1 1/2 cups flour", "WEIZENMEHL, TYPE 405", 188},
        ZEILENFALL{"CupZeichen", "¾ cup sugar", "ZUCKER", 150},
        ZEILENFALL{"Tablespoons", "2 tablespoons olive oil", "OLIVENÖL", 28},
        ZEILENFALL{"Pound", "1 pound potatoes", "KARTOFFELN, ROH", 454},
        ZEILENFALL{"Ounces", "8 ounces cream cheese", "FRISCHKÄSE, DOPPELRAHM", 227},
        ZEILENFALL{"CupMilk", "1 cup milk", "VOLLMILCH, 3,5 % FETT", 244},
        ZEILENFALL{"Cloves", "2 cloves garlic", "KNOBLAUCH", 6},
        ZEILENFALL{"CloveImNamen", "1 garlic clove, peeled and minced", "KNOBLAUCH", 3},
        ZEILENFALL{"LargeEggs", "3 large eggs", "EIER", 150},
        ZEILENFALL{"Pinch", "1 pinch of salt", "SALZ", 1},
        ZEILENFALL{"UsdaKopf", "2 onions", "ZWIEBELN", 220},
        ZEILENFALL{"UsdaZweiterTeil", "100 g feta cheese", "FETA", 100},
        ZEILENFALL{"UsdaUmgestellt", "1 tbsp sesame oil", "SESAMÖL", 14},
        ZEILENFALL{"Bereich", "1 to 2 ounces (30 to 60g) cream cheese", "FRISCHKÄSE, DOPPELRAHM", 43},
        ZEILENFALL{"Dezimal", "0.5 cup mayonnaise", "MAYONNAISE", 110},
        ZEILENFALL{"PaprikaIstGewuerz", "1 tsp paprika", "PAPRIKAPULVER, EDELSÜSS", 2},
        ZEILENFALL{"Mehrzahl", "12 rhubarb ribs (1/2 inch x 7 inches)", "RHABARBER", 600},
        ZEILENFALL{"Gehaeuft", "1 heaped tsp garlic", "KNOBLAUCH", 5},
        ZEILENFALL{"Mince", "500g beef mince", "RINDERHACKFLEISCH", 500},
        ZEILENFALL{"PackungMitGewicht", "1 package (8 ounces) cream cheese", "FRISCHKÄSE, DOPPELRAHM", 227},
        ZEILENFALL{"DoseMitMilliliter", "1 can (400 ml) coconut milk", "KOKOSMILCH", 400},
        ZEILENFALL{"StangenNachDemNamen", "2 celery stalks", "STAUDENSELLERIE", 80},
        ZEILENFALL{"BeiwortVorDerEinheit", "1 cup packed brown sugar", "BRAUNER ZUCKER", 220}),
    NACH_NAME());

// A line that must be refused. Only a part of the reason is given, so the rest of its wording may
// change.
struct ABGELEHNT {
  const char* name;
  const char* zeile;
  const char* grund;  // part of the reason
};

class ZutatenzeilePasstNicht : public ::testing::TestWithParam<ABGELEHNT> {};

TEST_P(ZutatenzeilePasstNicht, MitGrund) {
  const ABGELEHNT& f = GetParam();
  UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN(f.zeile, STARTPRODUKTE());
  // If the line is accepted after all, the output shows which product and weight were taken for
  // it.
  EXPECT_FALSE(u.PASST) << f.zeile << " -> " << AUSTAUSCH_UTF8(u.PRODUKT) << " " << u.GRAMM;
  EXPECT_NE(u.GRUND.find(f.grund), std::string::npos) << u.GRUND;
}

// "Salz und Pfeffer" has no amount either, yet the reason expected is the missing product. "1 Zehe
// Zucker" has a known unit and a known product, but no weight for the two together. "20 kg Mehl"
// would be 20000 g, above the limit of 9999.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ZutatenzeilePasstNicht,
    ::testing::Values(ABGELEHNT{"UnbekanntesProdukt", "20 g Chiasamen", "kein Produkt"},
                      ABGELEHNT{"OhneMenge", "Olivenöl", "keine Menge"},
                      ABGELEHNT{"NachBelieben", "n. B. Salz", "keine Menge"},
                      ABGELEHNT{"ZweiProdukte", "Salz und Pfeffer", "kein Produkt"},
                      ABGELEHNT{"ZuSchwer", "20 kg Mehl", "mehr als 9999 g"},
                      ABGELEHNT{"EinheitOhneGewicht", "1 Zehe Zucker", "kein Gewicht"},
                      ABGELEHNT{"Ueberschrift", "FILLING:", "Überschrift"},
                      ABGELEHNT{"Leer", "   ", "kein Name"}),
    NACH_NAME());

TEST(Zutatenzeile, ZerlegtMengeEinheitNameUndAnmerkung) {
  ZUTATENZEILE z = ZUTATENZEILE_ZERLEGEN("2 - 3 EL Zucker (fein), gesiebt");
  EXPECT_TRUE(z.MENGE_DA);
  EXPECT_TRUE(z.BEREICH);
  // The middle of 2 and 3; MENGE holds it already, so a caller need not work it out from the two
  // ends.
  EXPECT_DOUBLE_EQ(z.MENGE, 2.5);
  EXPECT_EQ(z.EINHEIT, "EL");
  EXPECT_EQ(z.NAME, "Zucker");
  // The note from the brackets comes first, then the one after the comma, joined by a semicolon.
  EXPECT_EQ(z.ANMERKUNG, "fein; gesiebt");

  z = ZUTATENZEILE_ZERLEGEN("1,5 kg Kartoffeln");
  // Kilograms are turned into grams while the line is split, so the unit reported is "g" and not
  // the one written.
  EXPECT_DOUBLE_EQ(z.MENGE, 1500);
  EXPECT_EQ(z.EINHEIT, "g");

  z = ZUTATENZEILE_ZERLEGEN("Salz");
  EXPECT_FALSE(z.MENGE_DA);
  EXPECT_EQ(z.NAME, "Salz");

  // A glued word that is no unit is no amount.
  z = ZUTATENZEILE_ZERLEGEN("4x Brötchen");
  EXPECT_FALSE(z.MENGE_DA);
}

// Taking a line apart, every field at once: the notes in brackets (nested,
// unclosed), leading words, a unit glued or after an adjective, "of",
// ranges, the amount at the end, the note after a comma and "to taste".
struct ZERLEGT {
  const char* name;
  const char* zeile;  // UTF-8
  bool menge_da;
  // The amount after conversion to the unit in einheit, for a range its middle: "1–2 l" gives
  // 1500.
  double menge;
  bool bereich;
  // The ends of a range, converted like the amount: "1–2 l" gives 1000 and 2000. Both are 0 when
  // bereich is false.
  double von, bis;
  // The program's own name for the unit, not the word in the line: "tsp" becomes "TL". Empty for
  // counted pieces and for a line without an amount.
  const char* einheit;
  const char* produktname;
  const char* anmerkung;
};

class ZutatenzeileZerlegt : public ::testing::TestWithParam<ZERLEGT> {};

TEST_P(ZutatenzeileZerlegt, AlleTeile) {
  const ZERLEGT& f = GetParam();
  const ZUTATENZEILE z = ZUTATENZEILE_ZERLEGEN(f.zeile);
  EXPECT_EQ(z.MENGE_DA, f.menge_da) << f.zeile;
  EXPECT_DOUBLE_EQ(z.MENGE, f.menge) << f.zeile;
  EXPECT_EQ(z.BEREICH, f.bereich) << f.zeile;
  EXPECT_DOUBLE_EQ(z.VON, f.von) << f.zeile;
  EXPECT_DOUBLE_EQ(z.BIS, f.bis) << f.zeile;
  EXPECT_EQ(z.EINHEIT, f.einheit) << f.zeile;
  EXPECT_EQ(z.NAME, f.produktname) << f.zeile;
  EXPECT_EQ(z.ANMERKUNG, f.anmerkung) << f.zeile;
}

// A falling range is none: "3 - 2 EL Zucker" keeps 3 as the amount and leaves the rest in the
// name. "4x Brötchen" ends with 4 in MENGE although MENGE_DA is false, so MENGE_DA has to be asked
// before MENGE is used. Notes in brackets are put before the one after a comma, even when they
// stand later in the line. "to taste" alone stays as the name, since nothing else would be left
// for it.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ZutatenzeileZerlegt,
    ::testing::Values(
        ZERLEGT{"Vorwort", "ca. 200 g Zwiebeln", true, 200, false, 0, 0, "g", "Zwiebeln", ""},
        ZERLEGT{"KlebendMitKlammer", "175g (6oz) butter", true, 175, false, 0, 0, "g", "butter", "6oz"},
        ZERLEGT{"KlammerInKlammer", "Mehl [Type (405)] fein", false, 0, false, 0, 0, "", "Mehl fein", "Type (405)"},
        ZERLEGT{"OffeneKlammer", "2 Eier (Größe M", true, 2, false, 0, 0, "", "Eier", "Größe M"},
        ZERLEGT{"Tabulator", "1\tEL\tÖl", true, 1, false, 0, 0, "EL", "Öl", ""},
        ZERLEGT{"BereichMitUmrechnung", "1–2 l Wasser", true, 1500, true, 1000, 2000, "ml", "Wasser", ""},
        ZERLEGT{"BereichAbwaerts", "3 - 2 EL Zucker", true, 3, false, 0, 0, "", "- 2 EL Zucker", ""},
        ZERLEGT{"BeiwortVorEinheit", "1 heaped tsp garlic", true, 1, false, 0, 0, "TL", "garlic", ""},
        ZERLEGT{"Of", "1 pinch of salt", true, 1, false, 0, 0, "PRISE", "salt", ""},
        ZERLEGT{"Bruchzeichen", "½ TL Salz", true, 0.5, false, 0, 0, "TL", "Salz", ""},
        ZERLEGT{"KlebendOhneEinheit", "4x Brötchen", false, 4, false, 0, 0, "", "4x Brötchen", ""},
        ZERLEGT{"AmEndeMitEinheit", "Butter 100 g", true, 100, false, 0, 0, "g", "Butter", ""},
        ZERLEGT{"AmEndeNachKomma", "Salz, 1 Prise", true, 1, false, 0, 0, "PRISE", "Salz", ""},
        ZERLEGT{"AmEndeKlebend", "Mehl 0,25kg", true, 250, false, 0, 0, "g", "Mehl", ""},
        ZERLEGT{"AmEndeStueck", "Eier: 3", true, 3, false, 0, 0, "", "Eier", ""},
        ZERLEGT{"AmEndeKlebendOhneEinheit", "Milch 2x", false, 0, false, 0, 0, "", "Milch 2x", ""},
        ZERLEGT{"KommaUndKlammer", "2 Eier, verquirlt (Größe M)", true, 2, false, 0, 0, "", "Eier", "Größe M; verquirlt"},
        ZERLEGT{"NachBelieben", "Pfeffer nach Belieben", false, 0, false, 0, 0, "", "Pfeffer", "nach Belieben"},
        ZERLEGT{"ToTaste", "salt and pepper to taste", false, 0, false, 0, 0, "", "salt and pepper", "to taste"},
        ZERLEGT{"NurSchluss", "to taste", false, 0, false, 0, 0, "", "to taste", ""},
        ZERLEGT{"Leer", "", false, 0, false, 0, 0, "", "", ""}),
    NACH_NAME());

TEST(Zutatenzeile, HinweiseFuerWahlBereichUndEinGramm) {
  UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN("400 g Kartoffeln", STARTPRODUKTE());
  // The count is asserted because the next lines read element 0, and it also shows that no second
  // hint crept in.
  ASSERT_EQ(u.HINWEISE.size(), 1u);
  // One hint names both the product taken and one that was passed over, so the reader can judge
  // the choice.
  EXPECT_NE(u.HINWEISE[0].find("KARTOFFELN, ROH gewählt"), std::string::npos) << u.HINWEISE[0];
  EXPECT_NE(u.HINWEISE[0].find("KARTOFFELN, GEKOCHT"), std::string::npos) << u.HINWEISE[0];

  u = ZUTAT_UEBERNEHMEN("2 - 3 EL Zucker", STARTPRODUKTE());
  ASSERT_EQ(u.HINWEISE.size(), 1u);
  EXPECT_NE(u.HINWEISE[0].find("die Mitte 2,5"), std::string::npos) << u.HINWEISE[0];

  u = ZUTAT_UEBERNEHMEN("1 Prise Salz", STARTPRODUKTE());
  // The calculated 0.4 g would round to 0; the weight is raised to 1 g and the hint says so.
  EXPECT_EQ(u.GRAMM, 1);
  ASSERT_EQ(u.HINWEISE.size(), 1u);
  EXPECT_NE(u.HINWEISE[0].find("0,4 g als 1 g"), std::string::npos) << u.HINWEISE[0];
}

// A package whose note gives its weight weighs that much, and a note says
// so; a note that is no weight ("Größe M") gives none.
TEST(Zutatenzeile, GewichtAusDerAnmerkungWirdGenannt) {
  // Looks through the whole list, so the test depends neither on the position of the hint nor on
  // how many others stand beside it.
  auto hinweis_da = [](const UEBERNOMMENE_ZUTAT& u, const std::string& text) {
    for (const std::string& h : u.HINWEISE)
      if (h.find(text) != std::string::npos) return true;
    return false;
  };
  UEBERNOMMENE_ZUTAT u = ZUTAT_UEBERNEHMEN("2 Dosen (je 400 ml) Kokosmilch", STARTPRODUKTE());
  ASSERT_TRUE(u.PASST) << u.GRUND;
  // Two cans of 400 ml each. The "je" in the note must not keep the amount behind it from being
  // read.
  EXPECT_EQ(u.GRAMM, 800);
  EXPECT_TRUE(hinweis_da(u, "\"2 Dosen (je 400 ml) Kokosmilch\": das Gewicht aus der Angabe \"je 400 ml\" genommen"));

  u = ZUTAT_UEBERNEHMEN("2 Eier (Größe M)", STARTPRODUKTE());
  ASSERT_TRUE(u.PASST) << u.GRUND;
  // The bracket is a size and not a weight, so the eggs are accepted without this hint.
  EXPECT_FALSE(hinweis_da(u, "das Gewicht aus der Angabe"));
}

TEST(Zutatenzeile, BruecheFuerCodepage437Ausgeschrieben) {
  // Signs that codepage 437 lacks are written out as digits, while ½ and ¼ exist there and stay.
  // After a whole number a space is put in: "1⅓" becomes "1 1/3", because "11/3" would be another
  // amount.
  EXPECT_EQ(BRUECHE_AUSGESCHRIEBEN("⅔ cup amaretto"), "2/3 cup amaretto");
  EXPECT_EQ(BRUECHE_AUSGESCHRIEBEN("1⅓ Tassen, ½ TL, ¼ l, ¾"), "1 1/3 Tassen, ½ TL, ¼ l, 3/4");
  // Starts as true and is handed to the conversion, so it must still be true once all ten signs
  // have gone through.
  bool ganz = true;
  FREMDTEXT_CP437(BRUECHE_AUSGESCHRIEBEN("⅛ TL ⅜ ⅝ ⅞ ⅕ ⅖ ⅗ ⅘ ⅙ ⅚"), ganz);
  EXPECT_TRUE(ganz);
}

// The plainest form: the rule on a table of its own (not the starter data).
TEST(Zutatenzeile, EinfachsteFormNachDerRegel) {
  // Builds a record that is zero but for its name, stored in codepage 437 like the real products.
  auto produkt = [](const std::string& name) {
    TYPE_TABELLE p;
    std::memset(&p, 0, sizeof p);
    STRING_NULLGEFUELLT(p.TEXT, CP437_AUS_UTF8(name));
    return p;
  };
  const std::vector<TYPE_TABELLE> t = {produkt("ERBSEN, GETROCKNET"), produkt("ERBSEN, DOSE"),
                                       produkt("ERBSEN, FRISCH"), produkt("ERBSEN, TIEFGEKÜHLT")};
  PRODUKTWAHL w = PRODUKT_FINDEN("Erbsen", t);
  // Index 2 is "ERBSEN, FRISCH". It wins although it is neither the first nor the shortest name,
  // and all four candidates remain listed in PASSEND.
  ASSERT_EQ(w.NR, 2);
  EXPECT_EQ(w.PASSEND.size(), 4u);
  // Without a plain one: fewest signs, then the shorter name.
  EXPECT_EQ(EINFACHSTES_PRODUKT({0, 1, 3}, t), 1);
  // An exact product name wins over the words before a comma.
  const std::vector<TYPE_TABELLE> u = {produkt("BUTTER, GESALZEN"), produkt("BUTTER")};
  // Index 1 is the plain "BUTTER". The search word is in small letters, so case does not matter
  // for an exact match.
  EXPECT_EQ(PRODUKT_FINDEN("butter", u).NR, 1);
}

TEST(Zutatenzeile, SchluesselFaltetSchreibweisen) {
  // Each pair must fold to the same key: singular and plural in both languages, capitals, ß as SS,
  // ü as UE, letters without their accents, and a hyphen like a space.
  const std::pair<const char*, const char*> gleich[] = {
      {"Zwiebel", "ZWIEBELN"}, {"Tomate", "TOMATEN"}, {"Kartoffel", "kartoffeln"},
      {"Straße", "STRASSE"},   {"Müsli", "MUESLI"},   {"Entrecôte", "ENTRECOTE"},
      {"berries", "BERRY"},    {"Bio-Zitrone", "BIO ZITRONE"}, {"onion", "ONIONS"},
      {"Zitrone", "ZITRONEN"}, {"egg", "EGGS"}};
  for (const auto& [a, b] : gleich)
    EXPECT_EQ(PRODUKTNAME_SCHLUESSEL(CP437_AUS_UTF8(a)), PRODUKTNAME_SCHLUESSEL(CP437_AUS_UTF8(b))) << a;
  // The check in the other direction: folding must not go so far that names with a similar
  // beginning fall together.
  EXPECT_NE(PRODUKTNAME_SCHLUESSEL("ZUCKER"), PRODUKTNAME_SCHLUESSEL("ZUCCHINI"));
}

// Folding must not make two starter products one: each keeps a key of its own.
TEST(Zutatenzeile, StartprodukteBleibenUnterscheidbar) {
  std::map<std::string, std::string> gesehen;
  for (const TYPE_TABELLE& p : STARTPRODUKTE()) {
    // emplace leaves an existing entry alone, so on a clash it->second still holds the earlier
    // product and the message names both.
    auto [it, neu] = gesehen.emplace(PRODUKTNAME_SCHLUESSEL(p.TEXT.S()), p.TEXT.S());
    EXPECT_TRUE(neu) << AUSTAUSCH_UTF8(p.TEXT.S()) << " = " << AUSTAUSCH_UTF8(it->second);
  }
}

// The tables name only what exists: every synonym's product and every
// product or kind of the unit table is in the starter data, every unit of
// the unit table has a word that means it.
TEST(Zutatenzeile, TabellenPassenZuDenStartdaten) {
  namespace fs = std::filesystem;
  // Reads a table into rows of fields, leaving out blank lines and those starting with '#'. An
  // empty field after the last tab is not delivered, so such a row comes out one field shorter and
  // the size checks below notice it.
  auto zeilen = [](const fs::path& p) {
    std::vector<std::vector<std::string>> aus;
    std::istringstream s(DATEI_INHALT(p));
    for (std::string z; std::getline(s, z);) {
      if (z.empty() || z[0] == '#') continue;
      std::vector<std::string> f;
      std::istringstream t(z);
      for (std::string feld; std::getline(t, feld, '\t');) f.push_back(feld);
      aus.push_back(f);
    }
    return aus;
  };
  const fs::path daten = STARTDATEN_QUELLE;
  // These three units are known from the start and need no word in einheitennamen.tsv.
  std::set<std::string> namen, arten, einheiten = {"g", "ml", "STUECK"};
  // The order of the loops matters: names, kinds and units are collected from the first tables,
  // and only then are the synonyms and the unit weights checked against them.
  for (const auto& z : zeilen(daten / "zutaten.tsv")) {
    ASSERT_GE(z.size(), 3u);
    namen.insert(z[1]);
    arten.insert(z[2]);
  }
  for (const auto& z : zeilen(daten / "einheitennamen.tsv")) {
    ASSERT_EQ(z.size(), 3u) << z[0];
    einheiten.insert(z[1]);
  }
  for (const auto& z : zeilen(daten / "synonyme.tsv")) {
    ASSERT_GE(z.size(), 2u) << z[0];
    EXPECT_TRUE(namen.count(z[1])) << "synonyme.tsv: " << z[0] << " -> " << z[1];
    // The third column is optional and names a unit that belongs to the synonym. It counts as
    // known, so einheiten.tsv may give it a weight.
    if (z.size() > 2) einheiten.insert(z[2]);
  }
  for (const auto& z : zeilen(daten / "einheiten.tsv")) {
    ASSERT_EQ(z.size(), 4u) << z[0];
    // The second column is a product, a kind of product, or "*", which is tied to neither.
    EXPECT_TRUE(z[1] == "*" || namen.count(z[1]) || arten.count(z[1])) << "einheiten.tsv: " << z[0] << " " << z[1];
    EXPECT_TRUE(einheiten.count(z[0])) << "einheiten.tsv: kein Wort für " << z[0];
    // strtod yields 0 for text that is no number, so this catches a garbled weight as well as a
    // zero.
    EXPECT_GT(std::strtod(z[2].c_str(), nullptr), 0) << "einheiten.tsv: " << z[0] << " " << z[1];
  }
}

// The build stops, naming the NDB, when a starter product's NDB number has
// no USDA description.
TEST(TabellenEinbetten, FehlendeNdbHaeltDenBauAn) {
  namespace fs = std::filesystem;
  const fs::path daten = STARTDATEN_QUELLE;
  // The process number keeps test runs at the same time out of each other's folder.
  const fs::path ordner = fs::temp_directory_path() / ("kostilo-tabellen-" + std::to_string(::getpid()));
  fs::create_directories(ordner);
  std::string zutaten = DATEI_INHALT(daten / "zutaten.tsv");
  // The line break before and the tab after make sure that the whole number at the start of a row
  // is found, not the same digits elsewhere.
  const std::size_t zeile = zutaten.find("\n19353\t");
  ASSERT_NE(zeile, std::string::npos) << "AHORNSIRUP (19353) fehlt in den Startdaten";
  // zeile points at the line break, hence the + 1. Both numbers have five digits, and the rest of
  // the row stays as it was.
  zutaten.replace(zeile + 1, 5, "99999");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the tool reads it.
  std::ofstream(ordner / "zutaten.tsv", std::ios::binary) << zutaten;
  // Runs the tool with the given ingredient table and the other four from the starter data. The
  // output file comes first on the command line, then the ingredients, then the rest in this
  // order. Returned are the exit status and everything the tool printed.
  auto lauf = [&](const fs::path& zutaten_tsv) {
    std::string befehl = std::string(BIN_DIR) + "/tabellen_einbetten " + (ordner / "aus.cpp").string() + " " +
                         zutaten_tsv.string();
    for (const char* t : {"usda_beschreibungen.tsv", "einheiten.tsv", "einheitennamen.tsv", "synonyme.tsv"})
      befehl += " " + (daten / t).string();
    // Error messages go into the same pipe, otherwise the text about the missing number would not
    // reach ausgabe.
    befehl += " 2>&1";
    std::string ausgabe;
    FILE* p = popen(befehl.c_str(), "r");
    char puffer[512];
    while (p != nullptr && std::fgets(puffer, sizeof puffer, p) != nullptr) ausgabe += puffer;
    // pclose gives the status of the finished command, 0 for success; -1 stands for a command that
    // could not be started.
    int status = p == nullptr ? -1 : pclose(p);
    return std::make_pair(status, ausgabe);
  };
  auto [status, ausgabe] = lauf(ordner / "zutaten.tsv");
  EXPECT_NE(status, 0);
  // The status alone would also be non-zero if the tool were not found; the message shows that it
  // stopped for the right reason.
  EXPECT_NE(ausgabe.find("Die NDB-Nummer 99999 (AHORNSIRUP)"), std::string::npos) << ausgabe;
  // Has to be checked before the second run, which writes to the same path. A refused table must
  // leave no output behind that a build could pick up.
  EXPECT_FALSE(fs::exists(ordner / "aus.cpp"));
  // The starter data as it is passes.
  auto [status2, ausgabe2] = lauf(daten / "zutaten.tsv");
  EXPECT_EQ(status2, 0) << ausgabe2;
  EXPECT_TRUE(fs::exists(ordner / "aus.cpp"));
  fs::remove_all(ordner);
}

}  // namespace
