// Recipes from web pages: the persons of a yield text, the cut name, the
// preparation of a partial recipe, the scripts of a saved page, and the
// published recipes of tests/webrezepte against the starter products.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "AUSTAUSCH.h"
#include "PLATTFORM.h"
#include "WEBREZEPT.h"
#include "dateihilfe.h"
#include "startprodukte.h"
#include "testnamen.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ persons ----

struct AUSBEUTEFALL {
  const char* name;
  const char* text;
  bool da;
  // Compared only when da is true; the 0 in the rows without a reading is a filler that no check
  // looks at.
  long personen;
  // Stands for two checks at once: GENAU must equal it, and HINWEIS must be empty exactly when it
  // is true.
  bool genau;
};

class PersonenLesen : public ::testing::TestWithParam<AUSBEUTEFALL> {};

TEST_P(PersonenLesen, AusDemText) {
  const AUSBEUTEFALL& f = GetParam();
  PERSONEN_GELESEN p = PERSONEN_LESEN(f.text);
  EXPECT_EQ(p.DA, f.da) << f.text;
  // Without a reading the test ends here, so it demands nothing of PERSONEN, GENAU or HINWEIS in
  // that case.
  if (!f.da) return;
  EXPECT_EQ(p.PERSONEN, f.personen) << f.text;
  EXPECT_EQ(p.GENAU, f.genau) << f.text;
  // Whatever is not exact is said in the note.
  EXPECT_EQ(p.HINWEIS.empty(), f.genau) << f.text << ": " << p.HINWEIS;
}

// The first number does not simply win: "2 tarts (8 servings each)." gives 8, because the number
// standing with the servings goes first. A range gives its lower end and a decimal is rounded
// down, so "6-8" gives 6 and "4.5" gives 4, both marked as not exact. "4Portionen" is read as 4
// but is not exact either, since the word is stuck to the number. 0 and 32768 count as no reading
// at all.
INSTANTIATE_TEST_SUITE_P(
    Faelle, PersonenLesen,
    ::testing::Values(AUSBEUTEFALL{"Zahl", "4", true, 4, true},
                      AUSBEUTEFALL{"Portionen", "4 Portionen", true, 4, true},
                      AUSBEUTEFALL{"FuerPersonen", "für 4 Personen", true, 4, true},
                      AUSBEUTEFALL{"Serves", "Serves 6", true, 6, true},
                      AUSBEUTEFALL{"BereichUntereZahl", "6-8", true, 6, false},
                      AUSBEUTEFALL{"BereichMitWorten", "6 bis 8 Portionen", true, 6, false},
                      AUSBEUTEFALL{"DezimalAbgerundet", "4.5", true, 4, false},
                      AUSBEUTEFALL{"DezimalkommaAbgerundet", "2,5 Portionen", true, 2, false},
                      AUSBEUTEFALL{"PortionenVorAnderenZahlen", "2 tarts (8 servings each).", true, 8, false},
                      AUSBEUTEFALL{"AngeklebtesWort", "4Portionen", true, 4, false},
                      AUSBEUTEFALL{"KeineZahl", "vier", false, 0, false},
                      AUSBEUTEFALL{"Null", "0", false, 0, false},
                      AUSBEUTEFALL{"ZuGross", "32768", false, 0, false},
                      AUSBEUTEFALL{"Leer", "", false, 0, false}),
    NACH_NAME());

// recipeYield in a recipe: exact readings pass without --teilweise, the
// others only with it (and then with a note); none at all gives 4.
struct AUSBEUTE_IM_REZEPT {
  const char* name;
  // Goes into the recipe text as it stands, so the quotes matter: 4.5 is a JSON number and "4.5"
  // in quotes is a JSON string. The empty string leaves the whole key out.
  const char* ausbeute;  // JSON, or empty for none
  bool teilweise;
  long personen;         // 0: rejected
  bool hinweis;          // the report says what was made of it
};

class PersonenImRezept : public ::testing::TestWithParam<AUSBEUTE_IM_REZEPT> {};

// The recipe has one ingredient and the product table has the one product that fits it, so a
// rejection can only come from the yield.
TEST_P(PersonenImRezept, StrengOderTeilweise) {
  const AUSBEUTE_IM_REZEPT& f = GetParam();
  TYPE_TABELLE milch;
  // Clears the whole record first, so that every field except the name set below is zero and not
  // left undefined.
  std::memset(&milch, 0, sizeof milch);
  STRING_NULLGEFUELLT(milch.TEXT, std::string("MILCH"));
  std::string text = R"({"@type": "Recipe", "name": "X", "recipeIngredient": ["10 g Milch"])";
  if (*f.ausbeute) text += std::string(R"(, "recipeYield": )") + f.ausbeute;
  text += "}";
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  // The call returns true even when the recipe is rejected; the rejection shows as an empty gute
  // and one entry in fehler.
  ASSERT_TRUE(REZEPTE_AUS_JSON(text, {milch}, gute, fehler, f.teilweise));
  if (f.personen == 0) {
    EXPECT_TRUE(gute.empty()) << f.ausbeute;
    ASSERT_EQ(fehler.size(), 1u);
    // rfind with position 0 tests for a prefix: the message must begin with the JSON path of the
    // field it complains about.
    EXPECT_EQ(fehler[0].rfind("$.recipeYield", 0), 0u) << fehler[0];
    return;
  }
  ASSERT_EQ(gute.size(), 1u) << f.ausbeute << (fehler.empty() ? "" : fehler[0]);
  EXPECT_EQ(static_cast<long>(gute[0].SATZ.LISTE.PERSOHNEN), f.personen);
  bool mit_hinweis = false;
  // Looks only for a note about the persons; other notes on the same recipe neither help nor
  // disturb.
  for (const std::string& h : gute[0].HINWEISE) mit_hinweis |= h.find("Personen") != std::string::npos;
  EXPECT_EQ(mit_hinweis, f.hinweis) << f.ausbeute;
}

// The same yield often stands here twice: "6-8" is rejected in the strict reading and gives 6 with
// a note in the partial one. When nothing usable is found (no key, no number, 0 or an empty list)
// the partial reading falls back to 4 and says so. In a list the first entry with a number counts:
// "ein Blech" is passed over and "12 Stück" gives 12, which is exact and so has no note.
INSTANTIATE_TEST_SUITE_P(
    Faelle, PersonenImRezept,
    ::testing::Values(AUSBEUTE_IM_REZEPT{"ServesStreng", "\"Serves 6\"", false, 6, false},
                      AUSBEUTE_IM_REZEPT{"FuerPersonenStreng", "\"für 4 Personen\"", false, 4, false},
                      AUSBEUTE_IM_REZEPT{"BereichStreng", "\"6-8\"", false, 0, false},
                      AUSBEUTE_IM_REZEPT{"BereichTeilweise", "\"6-8\"", true, 6, true},
                      AUSBEUTE_IM_REZEPT{"DezimalzahlStreng", "4.5", false, 0, false},
                      AUSBEUTE_IM_REZEPT{"DezimalzahlTeilweise", "4.5", true, 4, true},
                      AUSBEUTE_IM_REZEPT{"DezimaltextTeilweise", "\"4.5\"", true, 4, true},
                      AUSBEUTE_IM_REZEPT{"FehltStreng", "", false, 0, false},
                      AUSBEUTE_IM_REZEPT{"FehltTeilweise", "", true, 4, true},
                      AUSBEUTE_IM_REZEPT{"OhneZahlTeilweise", "\"eine Form\"", true, 4, true},
                      AUSBEUTE_IM_REZEPT{"NullTeilweise", "0", true, 4, true},
                      AUSBEUTE_IM_REZEPT{"ListeTeilweiseErsteMitZahl", "[\"ein Blech\", \"12 Stück\"]", true, 12, false},
                      AUSBEUTE_IM_REZEPT{"LeereListeTeilweise", "[]", true, 4, true}),
    NACH_NAME());

// ---------------------------------------------------------------- name ----

TEST(WebrezeptName, KuerzenAnDerWortgrenze) {
  // Each pair is the long name and what must be left of it. The row ending in SIEBEN is cut behind
  // SECHS, where the name is exactly 40 characters long, so only the dash and the last word go.
  const std::pair<std::string, std::string> faelle[] = {
      {"KURZER NAME", "KURZER NAME"},
      {std::string(40, 'A'), std::string(40, 'A')},
      // 41 characters: the last word goes.
      {"SAFTIGER VEGANER ZITRONENKUCHEN MIT GLASUR", "SAFTIGER VEGANER ZITRONENKUCHEN MIT"},
      // A blank exactly behind character 40 keeps all 40.
      {std::string(40, 'B') + " C", std::string(40, 'B')},
      // Punctuation before the cut is left off.
      {"SCHOKOLADENPUDDING, REZEPT MIT ECHTER SCHOKOLADE", "SCHOKOLADENPUDDING, REZEPT MIT ECHTER"},
      {"APFELKUCHEN - OMAS BESTES REZEPT VOM BLECH", "APFELKUCHEN - OMAS BESTES REZEPT VOM"},
      {"EIN - ZWEI - DREI - VIER - FUENF - SECHS - SIEBEN", "EIN - ZWEI - DREI - VIER - FUENF - SECHS"},
      // One word longer than 40 characters: cut at 40.
      {std::string(45, 'D'), std::string(40, 'D')},
  };
  for (const auto& [lang, kurz] : faelle) {
    std::string k = NAME_KUERZEN(lang);
    EXPECT_EQ(k, kurz) << lang;
    EXPECT_LE(k.size(), 40u) << lang;
  }
}

// --------------------------------------------------------- preparation ----

std::vector<std::string> ZEILEN(std::size_t n, const std::string& vorsatz = "Schritt ") {
  std::vector<std::string> z;
  for (std::size_t i = 1; i <= n; ++i) z.push_back(vorsatz + std::to_string(i));
  return z;
}

const std::string GEKUERZT = CP437_AUS_UTF8("(gekürzt)");
// In code page 437 this heading is 17 bytes long, one for the umlaut; in UTF-8 it would be 18. The
// count of lines not taken further down compares exactly 17 bytes, so a new wording needs a new
// number there.
const std::string KOPF = CP437_AUS_UTF8("Nicht übernommen:");

// Fixes the layout when everything fits: heading, each line not taken with "- " in front, one
// empty line, then the text unchanged.
TEST(WebrezeptZubereitung, BlockZuerstDannDerText) {
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN({"20 g Chiasamen", "n. B. Salz"}, ZEILEN(3));
  const std::vector<std::string> soll = {KOPF, "- 20 g Chiasamen", "- n. B. Salz", "", "Schritt 1", "Schritt 2",
                                         "Schritt 3"};
  EXPECT_EQ(g.ZEILEN, soll);
  EXPECT_FALSE(g.TEXT_GEKUERZT);
  EXPECT_FALSE(g.BLOCK_GEKUERZT);
}

// The limit is 20 lines, and the mark for a cut takes one of them. 20 lines stay whole, while 21
// lines keep only the first 19, with the mark in the last place.
TEST(WebrezeptZubereitung, OhneBlockNurDerText) {
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN({}, ZEILEN(20));
  EXPECT_EQ(g.ZEILEN, ZEILEN(20));
  EXPECT_FALSE(g.TEXT_GEKUERZT);
  g = ZUBEREITUNG_ZUSAMMENSTELLEN({}, ZEILEN(21));
  ASSERT_EQ(g.ZEILEN.size(), 20u);
  EXPECT_EQ(g.ZEILEN[18], "Schritt 19");
  EXPECT_EQ(g.ZEILEN[19], GEKUERZT);
  EXPECT_TRUE(g.TEXT_GEKUERZT);
}

TEST(WebrezeptZubereitung, TextWirdAnDerZeilengrenzeGekuerzt) {
  // Block of 3 lines + empty line: 16 lines left, the last one "(gekürzt)".
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN({"a", "b"}, ZEILEN(30));
  ASSERT_EQ(g.ZEILEN.size(), 20u);
  EXPECT_EQ(g.ZEILEN[0], KOPF);
  EXPECT_EQ(g.ZEILEN[3], "");
  EXPECT_EQ(g.ZEILEN[4], "Schritt 1");
  // The text starts at index 4, so index 18 holds step 15 and index 19 is left for the mark.
  EXPECT_EQ(g.ZEILEN[18], "Schritt 15");
  EXPECT_EQ(g.ZEILEN[19], GEKUERZT);
  EXPECT_TRUE(g.TEXT_GEKUERZT);
  EXPECT_FALSE(g.BLOCK_GEKUERZT);
}

TEST(WebrezeptZubereitung, BlockDerGeradePasstLaesstKeinenText) {
  // 19 lines not taken + heading = 20: no room for the empty line or text.
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN(ZEILEN(19, "Zeile "), ZEILEN(2));
  ASSERT_EQ(g.ZEILEN.size(), 20u);
  EXPECT_EQ(g.ZEILEN[19], "- Zeile 19");
  // No line shows the mark here, because the block fills all 20 places. Only this flag tells the
  // caller that the text was dropped.
  EXPECT_TRUE(g.TEXT_GEKUERZT);
  EXPECT_FALSE(g.BLOCK_GEKUERZT);
}

TEST(WebrezeptZubereitung, ZuLangerBlockVerliertSeineLetztenZeilen) {
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN(ZEILEN(25, "Zeile "), ZEILEN(2));
  ASSERT_EQ(g.ZEILEN.size(), 20u);
  EXPECT_EQ(g.ZEILEN[0], KOPF);
  EXPECT_EQ(g.ZEILEN[18], "- Zeile 18");
  EXPECT_EQ(g.ZEILEN[19], GEKUERZT);
  EXPECT_TRUE(g.BLOCK_GEKUERZT);
  EXPECT_TRUE(g.TEXT_GEKUERZT);
}

TEST(WebrezeptZubereitung, LangeZeilenDesBlocksWerdenUmbrochen) {
  const std::string lang = "1 package frozen puff pastry, thawed and cut into sixteen squares of equal size";
  ZUBEREITUNG_GEBAUT g = ZUBEREITUNG_ZUSAMMENSTELLEN({lang}, {});
  // The ingredient has 79 characters and breaks into two lines of at most 60; with the heading
  // that makes three. As there is no text, no empty line follows the block.
  ASSERT_EQ(g.ZEILEN.size(), 3u);
  for (const std::string& z : g.ZEILEN) EXPECT_LE(z.size(), 60u) << z;
}

// ------------------------------------------------------------ the page ----

TEST(WebrezeptSeite, LdJsonSkripteInSeitenfolge) {
  // The three scripts expected show what is accepted: upper or lower case, double, single or no
  // quotes, and a parameter after the media type. The others are near misses: a different type, a
  // tag that only begins with "script", and an attribute that only ends in "type". The result
  // holds string views, so the page stays in a named variable that outlives the comparison.
  const std::string seite =
      "<html><head><script>var a = 1;</script>"
      "<SCRIPT TYPE=\"application/ld+json\">{\"a\": 1}</SCRIPT>"
      "<script type='application/ld+json; charset=utf-8' id=x>[2]</script>"
      "<script type=application/ld+json>3</script>"
      "<script type=\"text/javascript\">{\"nein\": 0}</script>"
      "<scripts type=\"application/ld+json\">4</scripts>"
      "<script data-type=\"application/ld+json\">5</script></head></html>";
  const std::vector<std::string_view> soll = {"{\"a\": 1}", "[2]", "3"};
  EXPECT_EQ(LD_JSON_SKRIPTE(seite), soll);
  // A byte order mark, blanks and a line end in front of the doctype must not hide that this is a
  // page.
  EXPECT_TRUE(IST_HTML_SEITE("\xEF\xBB\xBF  \n<!doctype html>"));
  EXPECT_FALSE(IST_HTML_SEITE(" [{\"@type\": \"Recipe\"}]"));
  // A script without its end tag runs to the end of the page.
  EXPECT_EQ(LD_JSON_SKRIPTE("<script type=\"application/ld+json\">{}"), std::vector<std::string_view>{"{}"});
}

TEST(WebrezeptSeite, HtmlZeichenWerdenAufgeloest) {
  EXPECT_EQ(HTML_ZEICHEN_AUFLOESEN("Salz &amp; Pfeffer"), "Salz & Pfeffer");
  EXPECT_EQ(HTML_ZEICHEN_AUFLOESEN("400&deg; &mdash;Ellen"), "400\u00B0 \u2014Ellen");
  // Numeric references work in both forms, hexadecimal with x and decimal.
  EXPECT_EQ(HTML_ZEICHEN_AUFLOESEN("&#x25b6; Super &#8211; gut"), "\u25B6 Super \u2013 gut");
  // Unknown or broken references stay as they are.
  EXPECT_EQ(HTML_ZEICHEN_AUFLOESEN("A&B &unbekannt; &#xZZ; &#0; &"), "A&B &unbekannt; &#xZZ; &#0; &");
}

// ---------------------------------------------- published recipes ----

std::vector<fs::path> VEROEFFENTLICHTE() {
  std::vector<fs::path> v;
  for (const auto& e : fs::directory_iterator(WEBREZEPTE))
    if (e.path().extension() == ".json" || e.path().extension() == ".html") v.push_back(e.path());
  // A directory iterator gives its entries in no fixed order; sorting keeps the printed record the
  // same from run to run.
  std::sort(v.begin(), v.end());
  return v;
}

// Every published recipe comes in with --teilweise; the lines it took, and
// those it did not, are shown for the record.
TEST(Webrezepte, AlleKommenTeilweiseHerein) {
  const std::vector<fs::path> dateien = VEROEFFENTLICHTE();
  // Guards against an empty or wrong folder: with no files the loop would check nothing, and the
  // final comparison of 0 with 0 would pass.
  ASSERT_GE(dateien.size(), 8u);
  int zeilen = 0, uebernommen = 0;
  for (const fs::path& p : dateien) {
    // New vectors for each file, so that the sizes checked below speak of this file alone.
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(REZEPTE_AUS_JSON(DATEI_INHALT(p), STARTPRODUKTE(), gute, fehler, true)) << p;
    EXPECT_TRUE(fehler.empty()) << p << ": " << (fehler.empty() ? "" : fehler[0]);
    ASSERT_EQ(gute.size(), 1u) << p;
    const REZEPTTEXT& r = gute[0].SATZ;
    std::cout << p.filename().string() << ": " << AUSTAUSCH_UTF8(r.LISTE.NAME.S()) << ", "
              << r.LISTE.PERSOHNEN << " Personen\n";
    for (const ZU& z : r.ZUTATEN)
      if (!(z.TEXT == LEER)) {
        std::cout << "  " << z.MENGE << " g " << AUSTAUSCH_UTF8(z.TEXT.S()) << "\n";
        ++uebernommen;
      }
    for (const std::string& h : gute[0].HINWEISE) std::cout << "  * " << h << "\n";
    // Lines in the file: taken ones plus those in the "Nicht übernommen:" block.
    int nicht = 0;
    // The rows are fields of fixed width, so only the length of the heading is compared. If the 17
    // no longer matched KOPF, the block would go unseen, its lines would not be counted, and the
    // share at the end would look too good.
    bool im_block = std::string(r.ZUBEREITUNG[0], 17) == KOPF;
    for (int i = im_block ? 1 : 0; im_block && i < TEXTZEILEN; ++i) {
      std::string zeile(r.ZUBEREITUNG[i], TEXTBREITE);
      // Only a line with the dash counts, so the second part of a wrapped ingredient is not
      // counted again.
      if (zeile.rfind("- ", 0) == 0) ++nicht;
      // The empty line ends the block. Without this stop, a preparation step that begins with a
      // dash would be counted as an ingredient.
      if (zeile.find_first_not_of(' ') == std::string::npos) break;
    }
    zeilen += nicht;
  }
  // Up to here zeilen holds only the lines not taken; adding the taken ones makes it the total.
  zeilen += uebernommen;
  std::cout << "Zutatenzeilen: " << zeilen << ", übernommen: " << uebernommen << "\n";
  // Most lines of real recipes fit (the rest name products the table does
  // not have, or no amount): a reader that fits only a line or two per
  // recipe would still let every recipe in.
  EXPECT_GE(3 * uebernommen, 2 * zeilen) << uebernommen << " von " << zeilen;
}

TEST(Webrezepte, StrengOhneTeilweiseMitAllenProblemenInEinerMeldung) {
  const std::string text = DATEI_INHALT(fs::path(WEBREZEPTE) / "chefkoch_vegane_cookies.json");
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  // The last argument is left out, which means the strict reading: one problem is enough to keep
  // the recipe out.
  ASSERT_TRUE(REZEPTE_AUS_JSON(text, STARTPRODUKTE(), gute, fehler));
  EXPECT_TRUE(gute.empty());
  // One entry for each rejected recipe, not for each problem.
  ASSERT_EQ(fehler.size(), 1u);
  // Name over 40 characters and the lines that do not fit, in one message.
  EXPECT_EQ(fehler[0].rfind("$.@graph[0].name: ", 0), 0u) << fehler[0];
  EXPECT_NE(fehler[0].find("länger als 40 Zeichen"), std::string::npos) << fehler[0];
  // Each further problem follows in the same text on a line of its own, indented by two blanks and
  // with its own path.
  EXPECT_NE(fehler[0].find("\n  $.@graph[0]: Diese Zutaten passen zu keinem Produkt"), std::string::npos) << fehler[0];
  EXPECT_NE(fehler[0].find("\"20 g Chiasamen\" (kein Produkt"), std::string::npos) << fehler[0];
  EXPECT_NE(fehler[0].find("\"n. B. Salz\" (keine Menge"), std::string::npos) << fehler[0];
}

struct VEROEFFENTLICHTE_ZEILE {
  const char* name;
  const char* datei;
  int zeile;            // 1..50
  const char* produkt;  // UTF-8
  int gramm;
};

class WebrezeptZeile : public ::testing::TestWithParam<VEROEFFENTLICHTE_ZEILE> {};

TEST_P(WebrezeptZeile, WirdZu) {
  const VEROEFFENTLICHTE_ZEILE& f = GetParam();
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(DATEI_INHALT(fs::path(WEBREZEPTE) / f.datei), STARTPRODUKTE(), gute, fehler, true));
  ASSERT_EQ(gute.size(), 1u);
  // The table counts the ingredients from 1, the array from 0.
  const ZU& z = gute[0].SATZ.ZUTATEN[f.zeile - 1];
  const int gramm = z.MENGE;  // a copy: the packed field cannot be bound by reference
  EXPECT_EQ(AUSTAUSCH_UTF8(z.TEXT.S()), f.produkt);
  EXPECT_EQ(gramm, f.gramm);
}

// The expected grams rest on the saved recipes and on the starter products together, so a change
// to either can move them.
INSTANTIATE_TEST_SUITE_P(
    Faelle, WebrezeptZeile,
    ::testing::Values(
        VEROEFFENTLICHTE_ZEILE{"MilchNachDichte", "madamedessert_schokoladenpudding.json", 2, "VOLLMILCH, 3,5 % FETT", 721},
        VEROEFFENTLICHTE_ZEILE{"Eigelbe", "madamedessert_schokoladenpudding.json", 8, "EIGELB", 102},
        VEROEFFENTLICHTE_ZEILE{"Eggs", "allrecipes_egg_salad.json", 1, "EIER", 400},
        VEROEFFENTLICHTE_ZEILE{"Mince", "recipe_den_spaghetti_bolognese.json", 3, "RINDERHACKFLEISCH", 500},
        VEROEFFENTLICHTE_ZEILE{"Knolle", "stilettosandsprouts_fenchel_pasta.json", 1, "FENCHEL", 230}),
    NACH_NAME());

TEST(Webrezepte, SeiteMitZweiSkripten) {
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(DATEI_INHALT(fs::path(WEBREZEPTE) / "tasteofhome_rhubarb_tart.html"),
                               STARTPRODUKTE(), gute, fehler, true));
  // Two scripts on the page, but only one recipe may come out of them.
  ASSERT_EQ(gute.size(), 1u);
  const REZEPTTEXT& r = gute[0].SATZ;
  EXPECT_EQ(r.LISTE.NAME.S(), "RHUBARB TART");
  EXPECT_EQ(static_cast<int>(r.LISTE.PERSOHNEN), 8);  // "2 tarts (8 servings each)."
  // "&deg;" of the page as the degree sign, the not-taken block first.
  std::string text;
  // Each row is taken with its full width, since it is a field of fixed length, and gets a line
  // end so that a search cannot match across two rows.
  for (const auto& zeile : r.ZUBEREITUNG) text += std::string(zeile, TEXTBREITE) + "\n";
  EXPECT_EQ(text.rfind(KOPF, 0), 0u) << text;
  EXPECT_NE(text.find(CP437_AUS_UTF8("400°")), std::string::npos) << text;
  // A subheading in the page's ingredient list is no product, so it lands among the lines not
  // taken and is not lost silently.
  EXPECT_NE(text.find("- FILLING:"), std::string::npos) << text;
}

}  // namespace
