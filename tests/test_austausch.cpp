// The exchange files: the CSV reader, products as CSV, recipes as JSON-LD,
// and the export and import tasks on a drive (round trip, bad input, the
// limits, replacing, partial imports, the lock) and through the kostilo
// command (standard input and output, usage).
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AUSTAUSCH.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SP.h"
#include "SPERRE.h"
#include "dateihilfe.h"
#include "testhilfe.h"
#include "testnamen.h"

namespace {

namespace fs = std::filesystem;
using JSON = nlohmann::json;

const std::string KOPF = "Name;kcal;kJ;Lactasemangel;Zöliakie;Gastroösophagealer Reflux;Obstipation;"
                         "Leber / Galle / Magen;Gicht;Diabetes Mellitus;Hypertonie;"
                         "Hypertriglycerinämie;Hypercholesterinämie;Übergewicht";

// A product as the entry form stores it (name upper case, code page 437),
// zero bytes behind every text; marks as the letters B G W V N.
TYPE_TABELLE PRODUKT(const std::string& name_utf8, const std::string& kcal, const std::string& kj,
                     const std::string& marken = "NNNNNNNNNNN") {
  TYPE_TABELLE p;
  std::memset(&p, 0, sizeof p);
  STRING_NULLGEFUELLT(p.TEXT, CP437_AUS_UTF8(name_utf8));
  STRING_NULLGEFUELLT(p.KCAL, kcal);
  STRING_NULLGEFUELLT(p.KJOULE, kj);
  for (int k = 0; k < KRANKHEITEN; ++k) {
    switch (marken[static_cast<std::size_t>(k)]) {
      case 'B': p.TEIL[k] = EIGNUNG_BESONDERS; break;
      case 'G': p.TEIL[k] = EIGNUNG_GEEIGNET; break;
      case 'W': p.TEIL[k] = EIGNUNG_WENIGER; break;
      case 'V': p.TEIL[k] = EIGNUNG_UNGEEIGNET; break;
      default: p.TEIL[k] = EIGNUNG_NEUTRAL;
    }
  }
  return p;
}

// The small product table of most tests, sorted as the programs write it.
std::vector<TYPE_TABELLE> TABELLE() {
  return {
      PRODUKT("BUTTER", "741", "3102", "VNNNWNNNWVV"),
      PRODUKT("MILCH", "64", " 268", "VNNNNNNNNNN"),
      PRODUKT("WEIZENMEHL TYPE 405", "348", "1457", "NVNGNNGBNNN"),
      PRODUKT("ZUCKER, WEISS", "405", "1696", "NBNNNNVNNNW"),
      PRODUKT("ÄPFEL", "52", " 218", "NBNGNBGBBBB"),
  };
}

struct ZEILE_ {
  int nr;
  std::string produkt;
  int gramm;
};

// A recipe as the entry program stores it: kcal and codes computed from
// the product table, zero bytes behind the name.
REZEPTTEXT REZEPT(const std::string& name, int personen, const std::vector<ZEILE_>& zeilen,
                  const std::vector<std::string>& text, int position,
                  const std::vector<TYPE_TABELLE>& produkte = TABELLE()) {
  REZEPTTEXT r = REZEPT_LEER("", personen, position);
  STRING_NULLGEFUELLT(r.LISTE.NAME, CP437_AUS_UTF8(name));
  for (const ZEILE_& z : zeilen) {
    STRING_NULLGEFUELLT(r.ZUTATEN[z.nr - 1].TEXT, CP437_AUS_UTF8(z.produkt));
    r.ZUTATEN[z.nr - 1].MENGE = z.gramm;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string t = CP437_AUS_UTF8(text[i]);
    std::memcpy(r.ZUBEREITUNG[i], t.data(), t.size());
  }
  EXPECT_EQ(REZEPT_BEWERTEN(r, produkte.data(), static_cast<int>(produkte.size())), 0);
  return r;
}

std::vector<REZEPTTEXT> REZEPTE() {
  return {
      REZEPT("APFELKUCHEN", 4, {{1, "WEIZENMEHL TYPE 405", 250}, {2, "BUTTER", 125}, {4, "ÄPFEL", 750}},
             {"Mehl und Butter verkneten, den Teig in die Form drücken.", "", "Äpfel darauf, 40 Min. backen."}, 0),
      REZEPT("MILCHREIS", 2, {{50, "MILCH", 500}, {3, "ZUCKER, WEISS", 30}}, {}, 1),
      REZEPT("ZUCKERWASSER", 1, {{1, "ZUCKER, WEISS", 10}}, {"Umrühren."}, 2),
  };
}

template <typename T>
std::string BYTES(const std::vector<T>& saetze) {
  return std::string(reinterpret_cast<const char*>(saetze.data()), saetze.size() * sizeof(T));
}

// ------------------------------------------------------------------ CSV ----

TEST(CsvLesen, FelderZeilenUndTrenner) {
  struct FALL {
    std::string text;
    char trenner;
    std::vector<std::vector<std::string>> felder;
    std::vector<int> zeilen;
  };
  const std::vector<FALL> faelle = {
      {"Name;kcal\r\nA;1\r\n", ';', {{"Name", "kcal"}, {"A", "1"}}, {1, 2}},
      {"\xEF\xBB\xBFName,kcal\nA,1", ',', {{"Name", "kcal"}, {"A", "1"}}, {1, 2}},
      {"Name;kcal\r\n\"A;B \"\"C\"\"\";1\r\n", ';', {{"Name", "kcal"}, {"A;B \"C\"", "1"}}, {1, 2}},
      // A quoted line end belongs to the field; the lines still count.
      {"Name;kcal\r\n\"X\r\nY\";1\r\nZ;2\r\n", ';', {{"Name", "kcal"}, {"X\r\nY", "1"}, {"Z", "2"}}, {1, 2, 4}},
      {"Name;kcal\r\n\r\nA;\r\n", ';', {{"Name", "kcal"}, {"A", ""}}, {1, 3}},
      // A comma inside quotes does not decide the separator.
      {"\"a,b\";c\n", ';', {{"a,b", "c"}}, {1}},
  };
  for (const FALL& f : faelle) {
    char trenner = 0;
    std::vector<CSV_ZEILE> zeilen;
    std::string fehler;
    ASSERT_TRUE(CSV_LESEN(f.text, trenner, zeilen, fehler)) << f.text << fehler;
    EXPECT_EQ(trenner, f.trenner) << f.text;
    ASSERT_EQ(zeilen.size(), f.felder.size()) << f.text;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
      EXPECT_EQ(zeilen[i].FELDER, f.felder[i]) << f.text;
      EXPECT_EQ(zeilen[i].ZEILE, f.zeilen[i]) << f.text;
    }
  }
}

TEST(CsvLesen, KaputteDateien) {
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"Name;kcal\r\n\"A;1\r\nB;2\r\n", "Zeile 2: Das Anführungszeichen am Anfang des Feldes wird nicht geschlossen."},
      {"Name;kcal\r\nA\"B;1\r\n", "Zeile 2: Ein Anführungszeichen steht mitten in einem Feld"},
      {"Name;kcal\r\n\"A\"B;1\r\n", "Zeile 2: Nach dem schließenden Anführungszeichen folgt kein Trennzeichen."},
      {"Name;kcal\rA;1\r\n", "Zeile 1: Ein Wagenrücklauf ohne Zeilenvorschub."},
  };
  for (const auto& [text, meldung] : faelle) {
    char trenner = 0;
    std::vector<CSV_ZEILE> zeilen;
    std::string fehler;
    EXPECT_FALSE(CSV_LESEN(text, trenner, zeilen, fehler)) << text;
    EXPECT_EQ(fehler.rfind(meldung, 0), 0u) << fehler;
  }
}

// The export's header names the nutrient columns after the marks; the
// import still takes a file with the old header (KOPF).
const std::string NAEHRWERTKOPF_CSV = ";Eiweiß g;Fett g;gesättigte Fettsäuren g;Cholesterin mg;Kohlenhydrate g;"
                                      "Zucker g;Ballaststoffe g;Laktose g;Natrium mg;Alkohol g";

TEST(ZutatenCsv, ExportIstByteGenau) {
  std::vector<TYPE_TABELLE> p = {PRODUKT("SALZ; JODIERT", "0", "   0"), PRODUKT("ÄPFEL", "52", " 218", "BGWVNNNNNNB")};
  p.push_back(PRODUKT("LEER", "\xB0\xB0\xB0", "   0"));  // kcal emptied in the form
  TYPE_TABELLE fueller;
  LEERSATZ(fueller);
  p.push_back(fueller);  // filler records are left out
  // Without nutrient values every nutrient cell is empty (unknown).
  const std::string erwartet = "\xEF\xBB\xBF" + KOPF + NAEHRWERTKOPF_CSV + "\r\n" +
                               "\"SALZ; JODIERT\";0;\"   0\";N;N;N;N;N;N;N;N;N;N;N;;;;;;;;;;\r\n"
                               "ÄPFEL;52;\" 218\";B;G;W;V;N;N;N;N;N;N;B;;;;;;;;;;\r\n"
                               "LEER;;\"   0\";N;N;N;N;N;N;N;N;N;N;N;;;;;;;;;;\r\n";
  EXPECT_EQ(ZUTATEN_ALS_CSV(p), erwartet);
}

// What the import makes of a cell: the form's conversions.
TEST(ZutatenCsv, ImportWandeltWieDasEingabeformular) {
  struct FALL {
    std::string csv;
    std::string name_utf8, kcal, kj;
    unsigned char teil0, teil1;
  };
  const std::string O = "\xB0";  // the filler of an emptied field
  const std::vector<FALL> faelle = {
      {KOPF + "\r\näpfel;52;218;b;G;N;N;N;N;N;N;N;N;N\r\n", "ÄPFEL", "52", "218", EIGNUNG_BESONDERS, EIGNUNG_GEEIGNET},
      {"Name;kcal\nMehl;348\n", "MEHL", "348", "1457", EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},  // kJ computed
      {"Name;kJ\nÖl;3700\n", "ÖL", "884", "3700", EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},      // kcal computed
      {"Name;kcal;kJ\nX;100;418\n", "X", "100", "418", EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},  // kJ typed
      {"Name;kcal;kJ\nX;100;\n", "X", "100", " 419", EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},    // kJ left empty
      {"Name;kcal;kJ\nX;;\n", "X", O + O + O, O + O + O + O, EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},
      {"Name;kcal;kJ\nX;;\"   0\"\n", "X", O + O + O, "   0", EIGNUNG_NEUTRAL, EIGNUNG_NEUTRAL},
      {"kJ,Zöliakie,NAME,kcal\n\" 419\",w,\"Brot, hell\",\" 100\"\n", "BROT, HELL", "100", " 419",
       EIGNUNG_NEUTRAL, EIGNUNG_WENIGER},
  };
  for (const FALL& f : faelle) {
    std::vector<TYPE_TABELLE> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(ZUTATEN_AUS_CSV(f.csv, gute, fehler)) << f.csv;
    ASSERT_TRUE(fehler.empty()) << f.csv << fehler.front();
    ASSERT_EQ(gute.size(), 1u) << f.csv;
    EXPECT_EQ(gute[0].TEXT.S(), CP437_AUS_UTF8(f.name_utf8)) << f.csv;
    EXPECT_EQ(gute[0].KCAL.S(), f.kcal) << f.csv;
    EXPECT_EQ(gute[0].KJOULE.S(), f.kj) << f.csv;
    EXPECT_EQ(gute[0].TEIL[0], f.teil0) << f.csv;
    EXPECT_EQ(gute[0].TEIL[1], f.teil1) << f.csv;
    EXPECT_EQ(gute[0].TEIL[10], EIGNUNG_NEUTRAL) << f.csv;
  }
}

// Every product survives export and import byte for byte, whatever glyphs
// its name holds.
TEST(ZutatenCsv, ExportUndImportGebenDieSelbenSaetze) {
  std::vector<TYPE_TABELLE> p = TABELLE();
  p.push_back(PRODUKT("\"ZITAT\" ☺ ÿ Ñ", " 10", "  42", "BGWVNBGWVNB"));
  p.push_back(PRODUKT(" MIT RAND ", "1", "   4"));
  std::vector<TYPE_TABELLE> zurueck;
  std::vector<std::string> fehler;
  ASSERT_TRUE(ZUTATEN_AUS_CSV(ZUTATEN_ALS_CSV(p), zurueck, fehler));
  ASSERT_TRUE(fehler.empty()) << fehler.front();
  EXPECT_EQ(BYTES(zurueck), BYTES(p));
}

TEST(ZutatenCsv, SchlechteZeilenMitZeileUndGrund) {
  const std::string lang(41, 'A');
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"Name;kcal\n" + lang + ";1\n", "Zeile 2: Die Bezeichnung \"" + lang + "\" ist länger als 40 Zeichen."},
      {"Name;kcal\nEuro €;1\n", "Zeile 2: Die Bezeichnung \"Euro €\" enthält ein Zeichen, das es in Codepage 437 nicht gibt."},
      {"Name;kcal\n ;1\n", "Zeile 2: Die Bezeichnung fehlt."},
      {"Name;kcal\nßahne;1\n", "Zeile 2: Die Bezeichnung \"ßahne\" kann nicht gespeichert werden"},
      {"Name;kcal\nX;1000\n", "Zeile 2: kcal \"1000\" ist keine Zahl von 0 bis 999."},
      {"Name;kcal\nX;-5\n", "Zeile 2: kcal \"-5\" ist keine Zahl von 0 bis 999."},
      {"Name;kcal\nX;1,5\n", "Zeile 2: kcal \"1,5\" ist keine Zahl von 0 bis 999."},
      {"Name;kcal\nX;1;5\n", "Zeile 2: Die Zeile hat 3 Felder, die Kopfzeile 2."},
      {"Name;kcal;kJ\nX;100;500\n", "Zeile 2: kcal 100 und kJ 500 passen nicht zusammen (1 kcal = 4,187 kJ)."},
      {"Name;kJ\nX;5000\n", "Zeile 2: kJ 5000 ergeben mehr als 999 kcal."},
      {"Name;kJ\nX;12345\n", "Zeile 2: kJ \"12345\" ist keine Zahl von 0 bis 9999."},
      {"Name;kcal\nX;\"" + std::string(4097, '1') + "\"\n", "Zeile 2: Ein Feld ist länger als 4096 Bytes."},
      {"Name;kcal;Gicht\nX;1;J\n", "Zeile 2: Gicht: \"J\" ist keine Eignung (B, G, W, V oder N)."},
      {"Name;kcal\nX;1\n\"x\";2\n", "Zeile 3: Die Zutat X steht schon in Zeile 2."},
  };
  for (const auto& [csv, meldung] : faelle) {
    std::vector<TYPE_TABELLE> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(ZUTATEN_AUS_CSV(csv, gute, fehler)) << csv;
    ASSERT_FALSE(fehler.empty()) << csv;
    EXPECT_EQ(fehler.back().rfind(meldung, 0), 0u) << fehler.back() << "\n" << meldung;
  }
}

TEST(ZutatenCsv, DateiDieAlsGanzesNichtPasst) {
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"Name;kcal\nK\xE4se;1\n", "Zeile 2: Die Datei ist nicht in UTF-8 geschrieben (in der Tabellenkalkulation als \"CSV UTF-8\" speichern)."},
      {"", "Zeile 1: Die Kopfzeile fehlt"},
      {"Name;kcal;Farbe\n", "Zeile 1: Die Spalte \"Farbe\" ist unbekannt"},
      {"Name;kcal;kcal\n", "Zeile 1: Die Spalte \"kcal\" steht zweimal in der Kopfzeile."},
      {"kcal;kJ\n1;4\n", "Zeile 1: Die Kopfzeile braucht die Spalten Name und kcal oder kJ"},
      {"Name;kcal" + std::string(255, ';') + "\n", "Zeile 1: Die Kopfzeile ist zu lang (erwartet: " + ZUTATEN_KOPFZEILE() + ")."},
      {"Name;kcal\n\"X;1\n", "Zeile 2: Das Anführungszeichen am Anfang des Feldes wird nicht geschlossen."},
  };
  for (const auto& [csv, meldung] : faelle) {
    std::vector<TYPE_TABELLE> gute;
    std::vector<std::string> fehler;
    EXPECT_FALSE(ZUTATEN_AUS_CSV(csv, gute, fehler)) << csv;
    ASSERT_EQ(fehler.size(), 1u) << csv;
    EXPECT_EQ(fehler[0].rfind(meldung, 0), 0u) << fehler[0];
  }
}

// -------------------------------------------------------------- recipes ----

TEST(RezepteJson, ExportHatDieFormVonSchemaOrg) {
  std::vector<REZEPTTEXT> rezepte = REZEPTE();
  rezepte.push_back(REZEPT("WASSER", 1, {}, {}, 3));
  JSON alle = JSON::parse(REZEPTE_ALS_JSON(rezepte));
  ASSERT_TRUE(alle.is_array());
  ASSERT_EQ(alle.size(), 4u);
  const JSON& r = alle[0];
  EXPECT_EQ(r["@context"], JSON::parse(R"(["https://schema.org", {"kostilo": "urn:kostilo:1#",
                                           "kostilo:daten": {"@type": "@json"}}])"));
  EXPECT_EQ(r["@type"], "Recipe");
  EXPECT_EQ(r["name"], "APFELKUCHEN");
  EXPECT_EQ(r["recipeYield"], "4 Portionen");
  EXPECT_EQ(r["recipeIngredient"], JSON::parse(R"(["250 g WEIZENMEHL TYPE 405", "125 g BUTTER", "750 g ÄPFEL"])"));
  EXPECT_EQ(r["recipeInstructions"],
            "Mehl und Butter verkneten, den Teig in die Form drücken.\n\nÄpfel darauf, 40 Min. backen.");
  // 870 + 926 + 390 kcal for four persons.
  EXPECT_EQ(r["nutrition"], JSON::parse(R"({"@type": "NutritionInformation", "calories": "547 kcal",
                                             "servingSize": "1 Portion"})"));
  // Codes 1 and 2 only, and only for the conditions schema.org has a diet
  // for: Diabetes 2, Hypertonie 1; not Gicht 1 (no diet), not Zöliakie 4.
  EXPECT_EQ(r["suitableForDiet"], JSON::parse(R"(["https://schema.org/DiabeticDiet",
            "https://schema.org/LowSaltDiet"])"));
  EXPECT_EQ(alle[1]["suitableForDiet"], JSON::parse(R"(["https://schema.org/GlutenFreeDiet"])"));
  EXPECT_EQ(alle[2]["recipeYield"], "1 Portion");
  EXPECT_FALSE(alle[3].contains("suitableForDiet"));  // all codes 0: neutral is no claim

  const JSON& d = r["kostilo:daten"];
  EXPECT_TRUE(d["personen"].is_number_integer());
  EXPECT_EQ(d["personen"], 4);
  ASSERT_EQ(d["zutaten"].size(), 3u);
  EXPECT_EQ(d["zutaten"][2], JSON::parse(R"({"zeile": 4, "produkt": "ÄPFEL", "gramm": 750, "kcal": 390})"));
  for (const JSON& z : d["zutaten"])
    for (const char* feld : {"zeile", "gramm", "kcal"}) EXPECT_TRUE(z[feld].is_number_integer()) << z;
  ASSERT_EQ(d["eignung"].size(), 11u);
  for (const auto& [k, v] : d["eignung"].items()) EXPECT_TRUE(v.is_number_integer()) << k;
  EXPECT_EQ(d["eignung"]["Gicht"], 1);
  EXPECT_EQ(d["eignung"]["Zöliakie"], 4);
  ASSERT_EQ(d["zubereitung"].size(), 20u);
  EXPECT_EQ(CP437_AUS_UTF8(d["zubereitung"][0].get<std::string>()).size(), 61u);
  EXPECT_EQ(d["kcal"], 870 + 926 + 390);
  EXPECT_TRUE(d["kcal"].is_number_integer());
}

TEST(RezepteJson, ErweiterungGibtDenSatzZurueck) {
  std::vector<REZEPTTEXT> rezepte = REZEPTE();
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(REZEPTE_ALS_JSON(rezepte), TABELLE(), gute, fehler));
  ASSERT_TRUE(fehler.empty()) << fehler.front();
  ASSERT_EQ(gute.size(), rezepte.size());
  for (std::size_t i = 0; i < gute.size(); ++i) {
    gute[i].SATZ.LISTE.POSITION = static_cast<uint16_t>(i);
    EXPECT_EQ(std::memcmp(&gute[i].SATZ, &rezepte[i], sizeof(REZEPTTEXT)), 0) << i;
    EXPECT_FALSE(gute[i].NEU_BERECHNET) << i;
  }
}

// Exports written before "kostilo:daten" was declared a JSON literal have
// the plain context; they come back the same.
TEST(RezepteJson, AlterKontextOhneJsonLiteral) {
  std::vector<REZEPTTEXT> rezepte = REZEPTE();
  JSON alle = JSON::parse(REZEPTE_ALS_JSON(rezepte));
  for (JSON& r : alle) r["@context"] = JSON::parse(R"(["https://schema.org", {"kostilo": "urn:kostilo:1#"}])");
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(alle.dump(2), TABELLE(), gute, fehler));
  ASSERT_TRUE(fehler.empty()) << fehler.front();
  ASSERT_EQ(gute.size(), rezepte.size());
  for (std::size_t i = 0; i < gute.size(); ++i) {
    gute[i].SATZ.LISTE.POSITION = static_cast<uint16_t>(i);
    EXPECT_EQ(std::memcmp(&gute[i].SATZ, &rezepte[i], sizeof(REZEPTTEXT)), 0) << i;
    EXPECT_FALSE(gute[i].NEU_BERECHNET) << i;
  }
}

// When the product table no longer agrees with the stored values, kcal and
// codes come from the table and the recipe is reported as recomputed.
TEST(RezepteJson, AbweichendeWerteWerdenNeuBerechnet) {
  std::vector<TYPE_TABELLE> tabelle = TABELLE();
  tabelle[0] = PRODUKT("BUTTER", "700", "2931", "BNNNNNNNNNN");
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(REZEPTE_ALS_JSON(REZEPTE()), tabelle, gute, fehler));
  ASSERT_EQ(gute.size(), 3u);
  EXPECT_TRUE(gute[0].NEU_BERECHNET);
  EXPECT_EQ(static_cast<int>(gute[0].SATZ.ZUTATEN[1].GESK), 125 * 700 / 100);
  EXPECT_EQ(gute[0].SATZ.LISTE.EIGNUNG[0], CODE_BESONDERS);
  EXPECT_FALSE(gute[1].NEU_BERECHNET);  // no butter in it
}

// A recipe as a recipe web page carries it in its JSON-LD: an @graph,
// foreign spellings of the product names, kg, steps in sections.
const char* const WEBSEITE = R"({
  "@context": "https://schema.org",
  "@graph": [
    {"@type": "WebSite", "name": "Omas Küche"},
    {"@type": ["Recipe"],
     "name": "Apfelkuchen vom Blech",
     "recipeYield": ["6", "6 Portionen"],
     "recipeIngredient": ["0,25 kg Weizenmehl", "125 g butter", "750 g Aepfel", "50 g Zucker"],
     "recipeInstructions": [
       {"@type": "HowToSection", "name": "Teig",
        "itemListElement": [{"@type": "HowToStep", "text": "Mehl und Butter zu einem glatten Teig verkneten – er soll nicht kleben."}]},
       {"@type": "HowToStep", "text": "Äpfel schälen, in Spalten schneiden und auf dem Teig verteilen."}
     ]}
  ]
})";

TEST(RezepteJson, WebseiteMitPassendenZutaten) {
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(WEBSEITE, TABELLE(), gute, fehler));
  ASSERT_TRUE(fehler.empty()) << fehler.front();
  ASSERT_EQ(gute.size(), 1u);
  const REZEPTTEXT& r = gute[0].SATZ;
  EXPECT_EQ(r.LISTE.NAME.S(), "APFELKUCHEN VOM BLECH");
  EXPECT_EQ(static_cast<int>(r.LISTE.PERSOHNEN), 6);
  const std::vector<std::pair<std::string, int>> zeilen = {
      {"WEIZENMEHL TYPE 405", 250}, {"BUTTER", 125}, {CP437_AUS_UTF8("ÄPFEL"), 750}, {"ZUCKER, WEISS", 50}};
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    EXPECT_EQ(r.ZUTATEN[i].TEXT.S(), zeilen[i].first) << i;
    EXPECT_EQ(static_cast<int>(r.ZUTATEN[i].MENGE), zeilen[i].second) << i;
  }
  EXPECT_EQ(static_cast<int>(r.ZUTATEN[0].GESK), 870);
  EXPECT_TRUE(r.ZUTATEN[4].TEXT == LEER);
  EXPECT_EQ(r.LISTE.EIGNUNG[0], CODE_UNGEEIGNET);  // butter: Lactasemangel V
  EXPECT_EQ(r.LISTE.EIGNUNG[1], CODE_UNGEEIGNET);  // flour: Zöliakie V
  EXPECT_EQ(r.LISTE.EIGNUNG[5], CODE_BESONDERS);   // apples: Gicht B
  // Section name and steps word-wrapped to 60 columns.
  const std::vector<std::string> text = {
      "Teig", "Mehl und Butter zu einem glatten Teig verkneten - er soll", "nicht kleben.",
      "Äpfel schälen, in Spalten schneiden und auf dem Teig", "verteilen."};
  for (std::size_t i = 0; i < TEXTZEILEN; ++i) {
    std::string soll = i < text.size() ? CP437_AUS_UTF8(text[i]) : "";
    soll.resize(TEXTBREITE, ' ');
    EXPECT_EQ(std::string(r.ZUBEREITUNG[i], TEXTBREITE), soll) << i;
  }
  EXPECT_FALSE(gute[0].NEU_BERECHNET);
}

TEST(RezepteJson, WebseiteMitFremdenZutatenWirdAbgelehnt) {
  std::vector<TYPE_TABELLE> tabelle = TABELLE();
  tabelle.push_back(PRODUKT("ZUCKER, BRAUN", "380", "1591"));  // "Zucker" is no longer unique
  std::string text = WEBSEITE;
  text.replace(text.find("\"750 g Aepfel\""), 14, "\"3 Äpfel\", \"1 EL Öl\", \"100 g Schokolade\"");
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(text, tabelle, gute, fehler));
  EXPECT_TRUE(gute.empty());
  ASSERT_EQ(fehler.size(), 1u);
  // "50 g Zucker" fits both sugars and takes the plainest (ZUCKER, WEISS);
  // each line that does not fit is named with its reason.
  EXPECT_EQ(fehler[0], "$.@graph[1] (APFELKUCHEN VOM BLECH): Diese Zutaten passen zu keinem Produkt der "
                       "Zutatentabelle: \"3 Äpfel\" (für ein Stück ÄPFEL ist kein Gewicht bekannt), "
                       "\"1 EL Öl\" (kein Produkt der Zutatentabelle heißt so), \"100 g Schokolade\" "
                       "(kein Produkt der Zutatentabelle heißt so).");
}

TEST(RezepteJson, PersonenAusRecipeYield) {
  const std::vector<std::pair<std::string, long>> gut = {
      {"4", 4}, {"\"4\"", 4}, {"\"4 Portionen\"", 4}, {"[\"4\", \"4 Portionen\"]", 4}, {"4.0", 4}, {"32767", 32767}};
  const std::vector<std::string> schlecht = {"\"vier\"", "0", "-1", "4.5", "true", "\"4Portionen\"", "32768", "[]"};
  auto lesen = [](const std::string& ausbeute, std::vector<EINGELESENES_REZEPT>& gute, std::vector<std::string>& fehler) {
    std::string text = R"({"@type": "Recipe", "name": "X", "recipeIngredient": ["10 g Milch"], "recipeYield": )" +
                       ausbeute + "}";
    return REZEPTE_AUS_JSON(text, TABELLE(), gute, fehler);
  };
  for (const auto& [ausbeute, personen] : gut) {
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(lesen(ausbeute, gute, fehler));
    ASSERT_EQ(gute.size(), 1u) << ausbeute << (fehler.empty() ? "" : fehler[0]);
    EXPECT_EQ(static_cast<int>(gute[0].SATZ.LISTE.PERSOHNEN), personen) << ausbeute;
  }
  for (const std::string& ausbeute : schlecht) {
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(lesen(ausbeute, gute, fehler));
    EXPECT_TRUE(gute.empty()) << ausbeute;
    ASSERT_EQ(fehler.size(), 1u) << ausbeute;
    EXPECT_EQ(fehler[0].rfind("$.recipeYield", 0), 0u) << fehler[0];
  }
}

// Bad recipe files: each message names the place (line or JSON path).
TEST(RezepteJson, SchlechteEingabenMitOrtUndGrund) {
  const std::string ext = R"({"@type": "Recipe", "name": "X", "kostilo:daten": )";
  const std::vector<std::pair<std::string, std::string>> faelle = {
      {"[\n{\"@type\": \"Recipe\",\n \"name\": }]", "Zeile 3: Die Datei ist kein gültiges JSON"},
      {"{\"name\": \"K\xE4se\"}", "Zeile 1: Die Datei ist nicht in UTF-8 geschrieben."},
      {R"([{"@type": "WebPage"}])", "$: Die Datei enthält kein Rezept"},
      {R"([{"@type": "Recipe", "name": 7, "recipeYield": 1, "recipeIngredient": []}])",
       "$[0].name: Hier steht Zahl, erwartet ist Text."},
      {R"({"@type": "Recipe", "recipeYield": 1})", "$: Die Angabe \"name\" fehlt."},
      {R"({"@type": "Recipe", "name": "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJK", "recipeYield": 1})",
       "$.name: Die Bezeichnung \"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJK\" ist länger als 40 Zeichen."},
      {R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": "10 g Milch"})",
       "$.recipeIngredient: Hier steht Text, erwartet ist eine Liste."},
      {R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": [],
           "recipeInstructions": [{"@type": "HowToStep"}]})",
       "$.recipeInstructions[0]: Ein Schritt der Zubereitung ohne \"text\"."},
      {R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": [], "recipeInstructions": "½ € Trinkgeld"})",
       "$.recipeInstructions: Der Text \"½ € Trinkgeld\" enthält ein Zeichen, das es in Codepage 437 nicht gibt."},
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 1, "produkt": "MILCH", "gramm": 10},
                                              {"zeile": 1, "produkt": "BUTTER", "gramm": 10}]}})",
       "$.kostilo:daten.zutaten[1].zeile: Die Zeile 1 steht zweimal da."},
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 51, "produkt": "MILCH", "gramm": 10}]}})",
       "$.kostilo:daten.zutaten[0].zeile: Die Zahl 51 liegt nicht zwischen 1 und 50."},
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 1, "produkt": "MILCH", "gramm": "10"}]}})",
       "$.kostilo:daten.zutaten[0].gramm: Hier steht Text, erwartet ist eine ganze Zahl."},
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 1, "produkt": "MILCH", "gramm": 10000}]}})",
       "$.kostilo:daten.zutaten[0].gramm: Die Zahl 10000 liegt nicht zwischen 1 und 9999."},
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 1, "produkt": "MILCH", "gramm": 10}],
                 "zubereitung": ["123456789012345678901234567890123456789012345678901234567890xx"]}})",
       "$.kostilo:daten.zubereitung[0]: Die Zeile ist länger als 61 Zeichen."},
      {ext + R"({"personen": 1, "zutaten": [], "zubereitung": ["1","2","3","4","5","6","7","8","9","10",
                 "11","12","13","14","15","16","17","18","19","20","21"]}})",
       "$.kostilo:daten.zubereitung: Die Zubereitung hat mehr als 20 Zeilen."},
      {ext + R"({"personen": 1, "zutaten": [], "zubereitung": "Kochen."}})",
       "$.kostilo:daten.zubereitung: Hier steht Text, erwartet ist eine Liste."},
      {ext + R"([1]})", "$.kostilo:daten: Hier steht Liste, erwartet ist ein Objekt."},
      {ext + R"({"personen": 1, "zutaten": [7]}})", "$.kostilo:daten.zutaten[0]: Hier steht Zahl, erwartet ist ein Objekt."},
      {ext + R"({"personen": 1, "zutaten": [], "eignung": []}})",
       "$.kostilo:daten.eignung: Hier steht Liste, erwartet ist ein Objekt."},
      {ext + R"({"personen": 1, "zutaten": [], "eignung": {"Gicht": 5}}})",
       "$.kostilo:daten.eignung.Gicht: Die Zahl 5 liegt nicht zwischen 0 und 4."},
      // Names may hold commas: the missing ones are listed apart by ";".
      {ext + R"({"personen": 1, "zutaten": [{"zeile": 1, "produkt": "HONIG", "gramm": 10},
                                              {"zeile": 2, "produkt": "SENF, MITTELSCHARF", "gramm": 5}]}})",
       "$ (X): Diese Produkte fehlen in der Zutatentabelle: HONIG; SENF, MITTELSCHARF."},
      {R"([{"@type": "Recipe", "name": "x", "recipeYield": 1, "recipeIngredient": []},
           {"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": []}])",
       "$[1]: Das Rezept X steht schon bei $[0]."},
  };
  for (const auto& [text, meldung] : faelle) {
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    REZEPTE_AUS_JSON(text, TABELLE(), gute, fehler);
    ASSERT_FALSE(fehler.empty()) << text;
    EXPECT_EQ(fehler.back().rfind(meldung, 0), 0u) << fehler.back();
  }
}

// Faults of a whole input or of a script of a page, and the limit on
// recipes: the messages as a whole, what is taken and what is returned.
TEST(RezepteJson, EingabeAlsGanzesUndSkripteEinerSeite) {
  const std::string rezept = R"({"@type": "Recipe", "name": "R", "recipeYield": 1, "recipeIngredient": []})";
  const std::string skript = "<script type=\"application/ld+json\">";
  struct FALL {
    std::string text;
    int hoechstens;
    bool gelesen;
    std::size_t gute;
    std::vector<std::string> fehler;
  };
  const std::vector<FALL> faelle = {
      {"<html><body>Nichts</body></html>", 10, false, 0,
       {"Die Seite enthält kein Skript <script type=\"application/ld+json\">."}},
      {"<html>" + skript + "{\"a\": }</script>" + skript + rezept + "</script></html>", 10, true, 1,
       {"Skript 1, Zeile 1: kein gültiges JSON (Fehler bei Zeichen 7)."}},
      {"<html>" + skript + "{\"a\": 1}</script></html>", 10, false, 0,
       {"$: Die Datei enthält kein Rezept (kein Objekt mit \"@type\": \"Recipe\")."}},
      {"<html>" + skript + rezept + "</script>\n" + skript + "\n\"K\xE4se\"</script></html>", 10, false, 0,
       {"Skript 2, Zeile 2: Das Skript ist nicht in UTF-8 geschrieben."}},
      {"<html>" + skript + "[" + rezept + "," + rezept + "]</script></html>", 1, false, 0,
       {"Die Datei hat mehr als 1 Rezepte; so viele fasst die Rezeptdatei nie.  Nichts wurde importiert."}},
      {"\xEF\xBB\xBF\n\n[" + rezept + ",\n" + rezept + "]", 1, false, 0,
       {"Die Datei hat mehr als 1 Rezepte; so viele fasst die Rezeptdatei nie.  Nichts wurde importiert."}},
      {"\xEF\xBB\xBF\n\n{\"a\": ]", 10, false, 0,
       {"Zeile 3: Die Datei ist kein gültiges JSON (Fehler bei Zeichen 12)."}},
      {"\n[\"K\xE4se\"]", 10, false, 0, {"Zeile 2: Die Datei ist nicht in UTF-8 geschrieben."}},
  };
  for (const FALL& f : faelle) {
    EINGABESTROM ein = EINGABE_AUS_TEXT(f.text);
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    EXPECT_EQ(REZEPTE_AUS_JSON(ein, TABELLE(), gute, fehler, false, f.hoechstens), f.gelesen) << f.text;
    EXPECT_EQ(gute.size(), f.gute) << f.text;
    EXPECT_EQ(fehler, f.fehler) << f.text;
  }
}

TEST(RezepteJson, ZubereitungHoechstensZwanzigZeilen) {
  auto mit_text = [](int absaetze) {
    std::string schritte;
    for (int i = 0; i < absaetze; ++i) schritte += std::string(i ? "," : "") + "\"Schritt " + std::to_string(i + 1) + "\"";
    return R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": [], "recipeInstructions": [)" +
           schritte + "]}";
  };
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(mit_text(20), TABELLE(), gute, fehler));
  ASSERT_EQ(gute.size(), 1u);
  EXPECT_EQ(std::string(gute[0].SATZ.ZUBEREITUNG[19], 11), "Schritt 20 ");
  ASSERT_TRUE(REZEPTE_AUS_JSON(mit_text(21), TABELLE(), gute, fehler));
  EXPECT_TRUE(gute.empty());
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_EQ(fehler[0], "$.recipeInstructions: Die Zubereitung braucht 21 Zeilen zu 60 Zeichen, höchstens 20 sind möglich.");
}

// Every byte a preparation line can hold below 32 (and 127, 255) is written
// as its code page 437 picture and comes back as the same byte: a backup
// of a stored record is restored whole.
TEST(RezepteJson, BildzeichenDerZubereitungUeberstehenDenRundweg) {
  std::vector<REZEPTTEXT> rezepte = REZEPTE();
  std::string zeile;
  for (int b = 1; b < 32; ++b) zeile += static_cast<char>(b);
  zeile += "\x7F\xFF";
  std::memcpy(rezepte[2].ZUBEREITUNG[1], zeile.data(), zeile.size());
  std::vector<EINGELESENES_REZEPT> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(REZEPTE_AUS_JSON(REZEPTE_ALS_JSON(rezepte), TABELLE(), gute, fehler));
  ASSERT_TRUE(fehler.empty()) << fehler.front();
  ASSERT_EQ(gute.size(), rezepte.size());
  gute[2].SATZ.LISTE.POSITION = 2;
  EXPECT_EQ(std::memcmp(&gute[2].SATZ, &rezepte[2], sizeof(REZEPTTEXT)), 0);
}

// What a file's text may hold: the pictures of the low range are characters
// (also in a web recipe's lines that a partial import puts into the
// preparation), the control characters themselves reject the recipe with
// its place; nothing becomes a zero byte.
TEST(RezepteJson, SteuerzeichenLehnenAbBildzeichenKommenAn) {
  const std::string web = R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": ["200 g Milch", )";
  const std::string ext = R"({"@type": "Recipe", "name": "X", "kostilo:daten": {"personen": 1, "zutaten": [], "zubereitung": [)";
  struct FALL {
    const char* name;
    std::string json;
    bool teilweise;
    std::string meldung;  // empty: taken
    std::string zeile1;   // then the start of the preparation's first line
  } faelle[] = {
      {"smiley_teilweise", web + R"("1 \u263a"]})", true, "", "Nicht übernommen:"},
      {"umbruchbild_teilweise", web + R"("1 \u25d9"]})", true, "", "Nicht übernommen:"},
      {"nullbyte_teilweise", web + R"("1 \u0000"]})", true, "$.recipeIngredient[1]: Der Text enthält ein Steuerzeichen.", ""},
      {"nullbyte_ganz", web + R"("1 \u0000"]})", false, "$.recipeIngredient[1]: Der Text enthält ein Steuerzeichen.", ""},
      {"entf_teilweise", web + R"("1 \u007f"]})", true, "$.recipeIngredient[1]: Der Text enthält ein Steuerzeichen.", ""},
      {"umbruch_in_zutat_teilweise", web + R"("1\nEi"]})", true, "", "Nicht übernommen:"},
      {"smiley_im_text", web + R"("200 g Milch"], "recipeInstructions": "R\u00fchren \u263a"})", false, "", "Rühren \x01"},
      {"umbruchbild_im_text", web + R"("200 g Milch"], "recipeInstructions": "a\u25d9b\nc"})", false, "", "a\x0A" "b"},
      {"steuerzeichen_im_text", web + R"("200 g Milch"], "recipeInstructions": "a\u0001b"})", false,
       "$.recipeInstructions: Der Text enthält ein Steuerzeichen.", ""},
      {"nullbyte_im_schritt", web + R"("200 g Milch"], "recipeInstructions": [{"text": "a\u0000"}]})", false,
       "$.recipeInstructions[0].text: Der Text enthält ein Steuerzeichen.", ""},
      {"bild_in_zeile", ext + R"("\u263a\u25d9"]}})", false, "", "\x01\x0A"},
      {"umbruch_in_zeile", ext + R"("a\nb"]}})", false,
       "$.kostilo:daten.zubereitung[0]: Eine Zeile der Zubereitung enthält einen Zeilenumbruch.", ""},
      {"nullbyte_in_zeile", ext + R"("a\u0000"]}})", false,
       "$.kostilo:daten.zubereitung[0]: Der Text enthält ein Steuerzeichen.", ""},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(REZEPTE_AUS_JSON(f.json, TABELLE(), gute, fehler, f.teilweise));
    if (!f.meldung.empty()) {
      EXPECT_TRUE(gute.empty());
      ASSERT_EQ(fehler.size(), 1u);
      EXPECT_EQ(fehler[0].rfind(f.meldung, 0), 0u) << fehler[0];
      continue;
    }
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    ASSERT_EQ(gute.size(), 1u);
    const REZEPTTEXT& satz = gute[0].SATZ;
    const std::string erste = CP437_AUS_UTF8(f.zeile1);
    EXPECT_EQ(std::string(satz.ZUBEREITUNG[0], erste.size()), erste);
    for (const auto& z : satz.ZUBEREITUNG) EXPECT_EQ(std::memchr(z, 0, TEXTBREITE), nullptr);
    // The export of the record imports again to the same record.
    std::vector<EINGELESENES_REZEPT> zurueck;
    ASSERT_TRUE(REZEPTE_AUS_JSON(REZEPTE_ALS_JSON({satz}), TABELLE(), zurueck, fehler));
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    ASSERT_EQ(zurueck.size(), 1u);
    zurueck[0].SATZ.LISTE.POSITION = satz.LISTE.POSITION;
    EXPECT_EQ(std::memcmp(&zurueck[0].SATZ, &satz, sizeof(REZEPTTEXT)), 0);
  }
}

// ------------------------------------------------------- tasks on a drive ----

class AustauschTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    char vorlage[] = "/tmp/kostilo-austausch-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    AUSSEN = vorlage;
  }
  void TearDown() override {
    KOSTILO_TEST::TearDown();
    std::error_code ec;
    fs::remove_all(AUSSEN, ec);
  }

  // A drive with PFAD.SPA and the given files.
  void DATEN_ANLEGEN(const std::vector<TYPE_TABELLE>& produkte, const std::vector<REZEPTTEXT>& rezepte) {
    STANDARDPFADE_SCHREIBEN();
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", produkte.data(), produkte.size() * sizeof(TYPE_TABELLE)), 0);
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", rezepte.data(), rezepte.size() * sizeof(REZEPTTEXT)), 0);
  }

  AUSTAUSCH_ERGEBNIS AUFGABE(const std::string& worte, const std::string& datei = "") {
    std::vector<std::string> w;
    std::istringstream ein(worte);
    for (std::string s; ein >> s;) w.push_back(s);
    if (!datei.empty()) w.insert(w.begin() + 2, datei);
    AUSTAUSCH_AUFTRAG a;
    std::string fehler;
    EXPECT_TRUE(AUSTAUSCH_AUFRUF_LESEN(w, a, fehler)) << worte << fehler;
    a.STARTORDNER = (AUSSEN / "start").string();
    return AUSTAUSCH_AUSFUEHREN(a);
  }

  std::string DATEI(const char* name) { return DATEI_INHALT(fs::path(LAUFWERK_WURZEL()) / name); }
  std::string ALLE_DATEN() { return DATEI("PFAD.SPA") + "|" + DATEI("ZUTATEN.LST") + "|" + DATEI("REZEPTE.LST"); }

  fs::path AUSSEN;  // where the exchange files are, outside the drive
};

TEST_F(AustauschTest, ExportUndImportInEinLeeresLaufwerkGibtDieSelbenDateien) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string csv = (AUSSEN / "z.csv").string(), json = (AUSSEN / "r.json").string();
  AUSTAUSCH_ERGEBNIS e = AUFGABE("export zutaten", csv);
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT, "Zutaten exportiert: 5.\n");
  ASSERT_EQ(AUFGABE("export rezepte", json).CODE, 0);

  fs::path leer = AUSSEN / "leer";
  fs::create_directory(leer);
  LAUFWERK_SETZEN(leer.string());
  e = AUFGABE("import zutaten", csv);
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find('\n')), "Hinzugefügt (5): BUTTER; MILCH; WEIZENMEHL TYPE 405; ZUCKER, WEISS; ÄPFEL");
  e = AUFGABE("import rezepte", json);
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT.find("Neu berechnet"), std::string::npos) << e.BERICHT;

  EXPECT_EQ(DATEI_INHALT(leer / "ZUTATEN.LST"), DATEI_INHALT(LAUFWERK / "ZUTATEN.LST"));
  EXPECT_EQ(DATEI_INHALT(leer / "REZEPTE.LST"), DATEI_INHALT(LAUFWERK / "REZEPTE.LST"));
  EXPECT_EQ(DATEI_INHALT(leer / "PFAD.SPA"), DATEI_INHALT(LAUFWERK / "PFAD.SPA"));  // the defaults of the drive root
  EXPECT_FALSE(fs::exists(leer / "KOSTDAT"));  // no manual is copied
  EXPECT_FALSE(fs::exists(leer / "ZUTATEN.NWT"));  // no value known: no nutrient table
}

// The starter data that ships with the suite, when the build has it.
TEST_F(AustauschTest, StartdatenUeberstehenDenRundweg) {
  fs::path start = fs::path(BIN_DIR) / ".." / "share" / "kostilo";
  if (!fs::exists(start / "ZUTATEN.LST") || !fs::exists(start / "REZEPTE.LST"))
    SKIP_OHNE_WERKZEUG("keine Startdaten in " << start);
  fs::copy_file(start / "ZUTATEN.LST", LAUFWERK / "ZUTATEN.LST");
  fs::copy_file(start / "REZEPTE.LST", LAUFWERK / "REZEPTE.LST");
  const bool mit_nwt = fs::exists(start / "ZUTATEN.NWT");
  if (mit_nwt) fs::copy_file(start / "ZUTATEN.NWT", LAUFWERK / "ZUTATEN.NWT");
  STANDARDPFADE_SCHREIBEN();
  const std::string csv = (AUSSEN / "z.csv").string(), json = (AUSSEN / "r.json").string();
  ASSERT_EQ(AUFGABE("export zutaten", csv).CODE, 0);
  ASSERT_EQ(AUFGABE("export rezepte", json).CODE, 0);
  fs::path leer = AUSSEN / "leer";
  fs::create_directory(leer);
  LAUFWERK_SETZEN(leer.string());
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", csv);
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  e = AUFGABE("import rezepte", json);
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(DATEI_INHALT(leer / "ZUTATEN.LST"), DATEI_INHALT(start / "ZUTATEN.LST"));
  EXPECT_EQ(DATEI_INHALT(leer / "REZEPTE.LST"), DATEI_INHALT(start / "REZEPTE.LST"));
  // The nutrients travel in the CSV: the same nutrient table.
  if (mit_nwt) {
    EXPECT_EQ(DATEI_INHALT(leer / "ZUTATEN.NWT"), DATEI_INHALT(start / "ZUTATEN.NWT"));
  }
}

// The installed starter products come with their nutrient table; a
// product that is kept keeps its own values, and a drive whose file lacked
// values gets unknown ones for it.
TEST_F(AustauschTest, StartdatenBringenIhreNaehrwerteMit) {
  fs::create_directory(AUSSEN / "start");
  const std::vector<TYPE_TABELLE> start = {PRODUKT("APFEL", "52", " 218"), PRODUKT("BUTTER", "741", "3103")};
  DATEI_ANLEGEN(AUSSEN / "start" / "ZUTATEN.LST", BYTES(start));
  DATEI_ANLEGEN(AUSSEN / "start" / "ZUTATEN.NWT",
                "# KOSTILO-NWT 1\nAPFEL\t0.3\t\t\t\t\t\t\t\t\t\nBUTTER\t0.7\t\t\t\t\t\t\t\t\t\n");
  DATEN_ANLEGEN({PRODUKT("BUTTER", "741", "3103"), PRODUKT("ZIMT", "247", "1034")}, {});
  DATEI_ANLEGEN(fs::path(LAUFWERK_WURZEL()) / "ZUTATEN.NWT",
                "# KOSTILO-NWT 1\nBUTTER\t\t81\t\t\t\t\t\t\t\t\nZIMT\t4\t\t\t\t\t\t\t\t\t\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten --startdaten");
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(DATEI("ZUTATEN.NWT"),
            "# KOSTILO-NWT 1\nAPFEL\t0.3\t\t\t\t\t\t\t\t\t\nBUTTER\t\t81\t\t\t\t\t\t\t\t\n"
            "ZIMT\t4\t\t\t\t\t\t\t\t\t\n");
  // --ersetzen: the replaced product takes the starter values.
  e = AUFGABE("import zutaten --startdaten --ersetzen");
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(DATEI("ZUTATEN.NWT"),
            "# KOSTILO-NWT 1\nAPFEL\t0.3\t\t\t\t\t\t\t\t\t\nBUTTER\t0.7\t\t\t\t\t\t\t\t\t\n"
            "ZIMT\t4\t\t\t\t\t\t\t\t\t\n");
}

// Whatever is wrong with the input: its message, exit code 1, and every
// data file exactly as before.
TEST_F(AustauschTest, SchlechteEingabenAendernNichts) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string vorher = ALLE_DATEN();
  struct FALL {
    std::string aufgabe, inhalt, meldung;
  };
  const std::vector<FALL> faelle = {
      {"import zutaten", "Name;kcal\nK\xE4se;1\n", "Zeile 2: Die Datei ist nicht in UTF-8 geschrieben (in der Tabellenkalkulation als \"CSV UTF-8\" speichern)."},
      {"import zutaten", "Name;kcal\n\"Brot;1\n", "Zeile 2: Das Anführungszeichen"},
      {"import zutaten", "Name;kcal\nBrot;1\n" + std::string(45, 'X') + ";1\n", "Zeile 3: Die Bezeichnung"},
      {"import zutaten", "Name;kcal\nBrot;1000\n", "Zeile 2: kcal \"1000\" ist keine Zahl von 0 bis 999."},
      {"import zutaten --ersetzen", "Name;kcal\nMILCH;1\nEuro €;1\n", "Zeile 3: Die Bezeichnung \"Euro €\""},
      {"import rezepte", "{\"@type\": \"Recipe\", \"name\": [}", "Zeile 1: Die Datei ist kein gültiges JSON"},
      {"import rezepte", R"([{"@type": "Recipe", "name": "NEU", "recipeYield": "2", "recipeIngredient": ["10 g Milch"]},
                            {"@type": "Recipe", "name": "Y", "recipeYield": "2", "recipeIngredient": ["2 Eier"]}])",
       "$[1] (Y): Diese Zutaten passen zu keinem Produkt"},
      {"import rezepte", R"({"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": [],
                             "recipeInstructions": ")" + std::string(1300, 'a') + "\"}",
       "$.recipeInstructions: Die Zubereitung braucht 22 Zeilen"},
  };
  for (const FALL& f : faelle) {
    DATEI_ANLEGEN(AUSSEN / "ein", f.inhalt);
    AUSTAUSCH_ERGEBNIS e = AUFGABE(f.aufgabe, (AUSSEN / "ein").string());
    EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT) << f.inhalt;
    EXPECT_NE(e.MELDUNGEN.find(f.meldung), std::string::npos) << e.MELDUNGEN;
    EXPECT_EQ(ALLE_DATEN(), vorher) << f.inhalt;
  }
  // A file that is not there is an I/O error.
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "fehlt.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_NE(e.MELDUNGEN.find("fehlt.csv kann nicht geöffnet werden"), std::string::npos) << e.MELDUNGEN;
  EXPECT_EQ(ALLE_DATEN(), vorher);
}

TEST_F(AustauschTest, VorhandeneNamenBleibenOderWerdenErsetzt) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nMilch;66\nHonig;304\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT, "Hinzugefügt (1): HONIG\nErsetzt (0)\n"
                       "Übersprungen, weil schon vorhanden (ersetzen mit --ersetzen) (1): MILCH\n");
  std::vector<TYPE_TABELLE> soll = TABELLE();
  soll.insert(soll.begin() + 1, PRODUKT("HONIG", "304", "1273"));
  EXPECT_EQ(DATEI("ZUTATEN.LST"), BYTES(soll));

  e = AUFGABE("import zutaten --ersetzen", (AUSSEN / "z.csv").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  // HONIG came in just so: unchanged, not counted as replaced.
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find("Übersprungen")),
            "Hinzugefügt (0)\nErsetzt (1): MILCH\nUnverändert (1): HONIG\n");
  soll[2] = PRODUKT("MILCH", "66", " 276");
  EXPECT_EQ(DATEI("ZUTATEN.LST"), BYTES(soll));

  // A replaced recipe keeps its record number, a new one is appended.
  std::vector<REZEPTTEXT> neu = {REZEPT("MILCHREIS", 3, {{1, "MILCH", 600}}, {"Neu."}, 0),
                                 REZEPT("HEISSE MILCH", 1, {{1, "MILCH", 250}}, {}, 0)};
  DATEI_ANLEGEN(AUSSEN / "r.json", REZEPTE_ALS_JSON(neu));
  e = AUFGABE("import rezepte", (AUSSEN / "r.json").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_NE(e.BERICHT.find("Neu berechnet aus der Zutatentabelle (kcal und Eignung) (1): HEISSE MILCH\n"),
            std::string::npos) << e.BERICHT;  // the milk now has 66 kcal
  e = AUFGABE("import rezepte --ersetzen", (AUSSEN / "r.json").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  std::string datei = DATEI("REZEPTE.LST");
  ASSERT_EQ(datei.size(), 4 * sizeof(REZEPTTEXT));
  REZEPTTEXT r[4];
  std::memcpy(r, datei.data(), datei.size());
  EXPECT_EQ(r[1].LISTE.NAME.S(), "MILCHREIS");
  EXPECT_EQ(static_cast<int>(r[1].LISTE.POSITION), 1);
  EXPECT_EQ(static_cast<int>(r[1].LISTE.PERSOHNEN), 3);
  EXPECT_EQ(static_cast<int>(r[1].ZUTATEN[0].GESK), 600 * 66 / 100);
  EXPECT_EQ(r[3].LISTE.NAME.S(), "HEISSE MILCH");
  EXPECT_EQ(static_cast<int>(r[3].LISTE.POSITION), 3);
  EXPECT_EQ(std::memcmp(&r[0], &REZEPTE()[0], sizeof(REZEPTTEXT)), 0);
}

TEST_F(AustauschTest, TeilweiseNimmtDieGutenEintraege) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string vorher = ALLE_DATEN();
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\nSenf;abc\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.MELDUNGEN, "Zeile 3: kcal \"abc\" ist keine Zahl von 0 bis 999.\nAbgelehnte Einträge: 1; nichts wurde "
                         "importiert (nur die guten importieren mit --teilweise).\n");
  EXPECT_EQ(ALLE_DATEN(), vorher);

  e = AUFGABE("import zutaten --teilweise", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find('\n')), "Hinzugefügt (1): HONIG");
  EXPECT_EQ(e.MELDUNGEN, "Zeile 3: kcal \"abc\" ist keine Zahl von 0 bis 999.\nAbgelehnte Einträge: 1.\n");
  EXPECT_EQ(DATEI("ZUTATEN.LST").size(), 6 * sizeof(TYPE_TABELLE));

  DATEI_ANLEGEN(AUSSEN / "r.json", R"([{"@type": "Recipe", "name": "Honigmilch", "recipeYield": 1,
                                    "recipeIngredient": ["200 g Milch", "20 g Honig"]},
                                   {"@type": "Recipe", "name": "Senfmilch", "recipeYield": 1,
                                    "recipeIngredient": ["20 g Senf"]}])");
  e = AUFGABE("import rezepte --teilweise", (AUSSEN / "r.json").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find('\n')), "Hinzugefügt (1): HONIGMILCH");
  EXPECT_NE(e.MELDUNGEN.find("$[1] (SENFMILCH): Keine Zutat passt zu einem Produkt"), std::string::npos);
  EXPECT_EQ(DATEI("REZEPTE.LST").size(), 4 * sizeof(REZEPTTEXT));
}

// A partial import cuts a long name at a word boundary; when the cut name
// is a stored recipe's, the recipe is rejected (the name is the key), also
// with --ersetzen.  The report names every change.
TEST_F(AustauschTest, TeilweiseGekuerzterNameGibtEsSchon) {
  std::vector<REZEPTTEXT> rezepte = REZEPTE();
  rezepte.push_back(REZEPT("MILCHREIS MIT ZIMT UND ZUCKER NACH OMAS", 2, {{1, "MILCH", 500}}, {"Kochen."}, 3));
  DATEN_ANLEGEN(TABELLE(), rezepte);
  const std::string vorher = DATEI("REZEPTE.LST");
  DATEI_ANLEGEN(AUSSEN / "r.json", R"([
    {"@type": "Recipe", "name": "Milchreis mit Zimt und Zucker nach Omas Art", "recipeYield": "für 2 Personen",
     "recipeIngredient": ["1 l Milch", "50 g Zucker"]},
    {"@type": "Recipe", "name": "Heiße Milch mit Honig für kalte Winterabende am Kamin", "recipeYield": "2-3",
     "recipeIngredient": ["250 ml Milch", "1 EL Honig", "1 Prise Zimt"]}])");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import rezepte --teilweise --ersetzen", (AUSSEN / "r.json").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_NE(e.MELDUNGEN.find("MILCHREIS MIT ZIMT UND ZUCKER NACH OMAS: Ein Rezept mit dem gekürzten Namen gibt es schon."),
            std::string::npos) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find('\n')), "Hinzugefügt (1): HEIßE MILCH MIT HONIG FÜR KALTE");
  EXPECT_NE(e.BERICHT.find("Ersetzt (0)"), std::string::npos) << e.BERICHT;
  for (const char* teil : {"Name gekürzt auf 40 Zeichen: \"HEIßE MILCH MIT HONIG FÜR KALTE\"",
                           "Personen: \"2-3\": die kleinere Zahl, 2 Personen, genommen",
                           "Nicht übernommen (2, am Anfang der Zubereitung): \"1 EL Honig\"",
                           "\"1 Prise Zimt\" (kein Produkt der Zutatentabelle heißt so)"})
    EXPECT_NE(e.BERICHT.find(teil), std::string::npos) << teil << "\n" << e.BERICHT;
  // The stored recipe is untouched; the new one is appended behind it.
  const std::string nachher = DATEI("REZEPTE.LST");
  ASSERT_EQ(nachher.size(), vorher.size() + sizeof(REZEPTTEXT));
  EXPECT_EQ(nachher.substr(0, vorher.size()), vorher);
  REZEPTTEXT neu;
  std::memcpy(&neu, nachher.data() + vorher.size(), sizeof neu);
  const int personen = neu.LISTE.PERSOHNEN, gramm = neu.ZUTATEN[0].MENGE;
  EXPECT_EQ(personen, 2);
  EXPECT_EQ(neu.ZUTATEN[0].TEXT.S(), "MILCH");
  EXPECT_EQ(gramm, 258);  // 250 ml at the density of milk
  EXPECT_EQ(std::string(neu.ZUBEREITUNG[0], 17), CP437_AUS_UTF8("Nicht übernommen:"));
  EXPECT_EQ(std::string(neu.ZUBEREITUNG[1], 12), "- 1 EL Honig");
}

// 500 products and 501 recipes fit; one more imports nothing.
TEST_F(AustauschTest, GrenzenDerTabelleUndDesIndex) {
  std::vector<TYPE_TABELLE> produkte;
  std::vector<REZEPTTEXT> rezepte;
  for (int i = 0; i < 499; ++i) produkte.push_back(PRODUKT("P" + std::to_string(1000 + i), "1", "4"));
  for (int i = 0; i < 500; ++i) rezepte.push_back(REZEPT("R" + std::to_string(1000 + i), 1, {}, {}, i));
  DATEN_ANLEGEN(produkte, rezepte);
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nQ1;1\n");
  ASSERT_EQ(AUFGABE("import zutaten", (AUSSEN / "z.csv").string()).CODE, 0);
  DATEI_ANLEGEN(AUSSEN / "r.json", R"({"@type": "Recipe", "name": "S1", "recipeYield": 1, "recipeIngredient": []})");
  ASSERT_EQ(AUFGABE("import rezepte", (AUSSEN / "r.json").string()).CODE, 0);

  const std::string voll = ALLE_DATEN();
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nQ1;1\nQ2;1\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten --teilweise", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.MELDUNGEN, "Die Zutatentabelle fasst höchstens 500 Produkte; mit diesem Import wären es 501.  "
                         "Nichts wurde importiert.\n");
  DATEI_ANLEGEN(AUSSEN / "r.json", R"({"@type": "Recipe", "name": "S2", "recipeYield": 1, "recipeIngredient": []})");
  e = AUFGABE("import rezepte", (AUSSEN / "r.json").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.MELDUNGEN, "Die Rezeptdatei fasst höchstens 501 Rezepte; mit diesem Import wären es 502.  "
                         "Nichts wurde importiert.\n");
  EXPECT_EQ(ALLE_DATEN(), voll);
  // Replacing adds nothing and still fits.
  DATEI_ANLEGEN(AUSSEN / "r.json", R"({"@type": "Recipe", "name": "S1", "recipeYield": 2, "recipeIngredient": []})");
  EXPECT_EQ(AUFGABE("import rezepte --ersetzen", (AUSSEN / "r.json").string()).CODE, 0);
}

// A full drive or a write that breaks off leaves the files as they were;
// a file cut short is kept; a rejected import into an empty drive creates
// nothing, not even PFAD.SPA.
TEST_F(AustauschTest, EinAusgabefehlerLassenDieDateienStehen) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string vorher = ALLE_DATEN();
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\n");
  FREIER_PLATZ_ERZWINGEN(4095);
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  FREIER_PLATZ_ERZWINGEN(-2);
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_EQ(e.MELDUNGEN, "Der Speicherplatz des Laufwerkes reicht nicht aus, um C:\\ZUTATEN.LST zu speichern.\n");
  EXPECT_EQ(ALLE_DATEN(), vorher);
  SICHER_SCHREIBEN_ABBRECHEN_NACH(100);
  e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_EQ(e.MELDUNGEN.rfind("Die Datei C:\\ZUTATEN.LST kann nicht geschrieben werden (", 0), 0u) << e.MELDUNGEN;
  EXPECT_EQ(ALLE_DATEN(), vorher);

  // A product file cut short: its whole records are kept, the file as it
  // was goes to ZUTATEN.BAK.
  const std::string kurz = BYTES(TABELLE()) + "HALB";
  DATEI_ANLEGEN(LAUFWERK / "ZUTATEN.LST", kurz);
  e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_NE(e.BERICHT.find("Die Datei C:\\ZUTATEN.LST endete mit einem unvollständigen Satz; sie liegt unverändert "
                           "in C:\\ZUTATEN.BAK.\n"), std::string::npos) << e.BERICHT;
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN.BAK"), kurz);
  EXPECT_EQ(DATEI("ZUTATEN.LST").size(), 6 * sizeof(TYPE_TABELLE));
  // Cut short again: the first copy stays, the report names the new one.
  DATEI_ANLEGEN(LAUFWERK / "ZUTATEN.LST", kurz + "X");
  e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_NE(e.BERICHT.find("in C:\\ZUTATEN_2.BAK.\n"), std::string::npos) << e.BERICHT;
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN.BAK"), kurz);
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN_2.BAK"), kurz + "X");

  fs::path leer = AUSSEN / "leer";
  fs::create_directory(leer);
  LAUFWERK_SETZEN(leer.string());
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\nSenf;x\n");
  EXPECT_EQ(AUFGABE("import zutaten", (AUSSEN / "z.csv").string()).CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_TRUE(fs::is_empty(leer));
  // A new drive holds no recipes: the export has none, and writes nothing there.
  e = AUFGABE("export rezepte", (AUSSEN / "r.json").string());
  EXPECT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(e.BERICHT, "Rezepte exportiert: 0.\n");
  EXPECT_EQ(DATEI_INHALT(AUSSEN / "r.json"), "[]\n");
  EXPECT_TRUE(fs::is_empty(leer));
  // With a path file the data file must be there.
  STANDARDPFADE_SCHREIBEN();
  fs::remove(AUSSEN / "r.json");
  e = AUFGABE("export rezepte", (AUSSEN / "r.json").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_EQ(e.MELDUNGEN, "Die Rezeptdatei C:\\REZEPTE.LST gibt es nicht.\n");
  EXPECT_FALSE(fs::exists(AUSSEN / "r.json"));
}

// A program that works on the file holds its lock: the import fails at once.
TEST_F(AustauschTest, GesperrteDateiGibtCodeDreiUndBleibt) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string vorher = ALLE_DATEN();
  DATEISPERRE sperre;
  ASSERT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", sperre), SPERRSTAND::GENOMMEN);
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_DATEIFEHLER);
  EXPECT_EQ(e.MELDUNGEN, "Die Datei C:\\ZUTATEN.LST wird gerade von einem anderen KOSTILO-Programm benutzt.\n");
  EXPECT_EQ(ALLE_DATEN(), vorher);
  // Reading needs no lock.
  EXPECT_EQ(AUFGABE("export zutaten", (AUSSEN / "aus.csv").string()).CODE, 0);
  sperre.FREIGEBEN();
  EXPECT_EQ(AUFGABE("import zutaten", (AUSSEN / "z.csv").string()).CODE, 0);
}

// A lock file that cannot be a lock (here a link): the import refuses with
// the reason and exit 2, and nothing is written.
TEST_F(AustauschTest, SperrdateiAlsVerweisGibtCodeZweiUndBleibt) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string vorher = ALLE_DATEN();
  fs::remove(LAUFWERK / ".ZUTATEN.LST.sperre");  // left by the data written above
  fs::create_symlink("ZUTATEN.LST", LAUFWERK / ".ZUTATEN.LST.sperre");
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\n");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_AUFRUF);
  EXPECT_EQ(e.MELDUNGEN,
            "Die Datei C:\\ZUTATEN.LST kann nicht gesperrt werden: Die Sperrdatei .ZUTATEN.LST.sperre "
            "ist keine gewöhnliche Datei.\n");
  EXPECT_EQ(ALLE_DATEN(), vorher);
}

// A data file or path file that cannot be read as one: neither command
// waits (a FIFO without a writer, a device), each ends with 2 and names the
// file, and nothing on the drive changes.  A path file that is there but
// holds no paths stays as it is: the programs set it aside, not the
// exchange.
struct UNLESBARFALL {
  const char* name;
  const char* datei;  // below the drive
  std::function<void(const fs::path&)> anlegen;
  const char* meldung;
};

class UnlesbareDateiTest : public AustauschTest, public ::testing::WithParamInterface<UNLESBARFALL> {};

TEST_P(UnlesbareDateiTest, BefehlEndetMitZweiUndAendertNichts) {
  const UNLESBARFALL& f = GetParam();
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const fs::path ort = LAUFWERK / f.datei;
  fs::remove(ort);
  f.anlegen(ort);
  // The drive's entries with their kind, and the contents of its regular
  // files (a FIFO is never opened here); the lock files are the locks'.
  auto stand = [&] {
    std::string alles;
    for (const auto& e : fs::recursive_directory_iterator(LAUFWERK)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 7 && name.substr(name.size() - 7) == ".sperre") continue;
      alles += e.path().string() + ":" + std::to_string(static_cast<int>(e.symlink_status().type()));
      if (e.symlink_status().type() == fs::file_type::regular) alles += "=" + DATEI_INHALT(e.path());
      alles += "|";
    }
    return alles;
  };
  const std::string vorher = stand();
  DATEI_ANLEGEN(AUSSEN / "z.csv", "Name;kcal\nHonig;304\n");
  DATEI_ANLEGEN(AUSSEN / "r.json", R"({"@type": "Recipe", "name": "Milchglas", "recipeYield": 1,
                                       "recipeIngredient": ["200 g Milch"]})");
  const std::string datei = f.datei;
  std::vector<std::pair<const char*, fs::path>> befehle;
  if (datei != "REZEPTE.LST") {
    befehle.push_back({"export zutaten --ersetzen", AUSSEN / "aus.csv"});
    befehle.push_back({"import zutaten", AUSSEN / "z.csv"});
  }
  if (datei != "ZUTATEN.LST") {
    befehle.push_back({"export rezepte --ersetzen", AUSSEN / "aus.json"});
    befehle.push_back({"import rezepte", AUSSEN / "r.json"});
  }
  for (const auto& [worte, pfad] : befehle) {
    SCOPED_TRACE(worte);
    AUSTAUSCH_ERGEBNIS e = AUFGABE(worte, pfad.string());
    EXPECT_EQ(e.CODE, AUSTAUSCH_AUFRUF);
    EXPECT_EQ(e.MELDUNGEN, std::string(f.meldung) + "\n");
    EXPECT_EQ(stand(), vorher);
    EXPECT_FALSE(fs::exists(AUSSEN / "aus.csv") || fs::exists(AUSSEN / "aus.json"));
  }
}

void FIFO_ANLEGEN(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }
void SOCKET_ANLEGEN(const fs::path& p) {
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  ASSERT_LT(p.string().size(), sizeof adresse.sun_path);
  std::strcpy(adresse.sun_path, p.c_str());
  EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ::close(s);
}
void GERAET_ANLEGEN(const fs::path& p) { fs::create_symlink("/dev/null", p); }
void ORDNER_ANLEGEN(const fs::path& p) { fs::create_directory(p); }

constexpr const char* ZUTATEN_KEINE = "Die Datei C:\\ZUTATEN.LST ist keine gewöhnliche Datei.";
constexpr const char* PFAD_KEINE = "Die Pfaddatei PFAD.SPA ist keine gewöhnliche Datei.";
constexpr const char* PFAD_BESCHAEDIGT = "Die Pfaddatei PFAD.SPA ist beschädigt (Lesefehler) und bleibt, wie sie "
                                         "ist; beim nächsten Start legt kostilo sie beiseite und fragt nach den Pfaden.";

constexpr const char* PFAD_VERWEIGERT = "Die Pfaddatei PFAD.SPA ist beschädigt (Zugriff verweigert) und bleibt, "
                                        "wie sie ist; beim nächsten Start legt kostilo sie beiseite und fragt nach "
                                        "den Pfaden.";

INSTANTIATE_TEST_SUITE_P(
    Faelle, UnlesbareDateiTest,
    ::testing::Values(
        UNLESBARFALL{"ZutatenFifo", "ZUTATEN.LST", FIFO_ANLEGEN, ZUTATEN_KEINE},
        UNLESBARFALL{"ZutatenSocket", "ZUTATEN.LST", SOCKET_ANLEGEN, ZUTATEN_KEINE},
        UNLESBARFALL{"ZutatenDevNullUeberLink", "ZUTATEN.LST", GERAET_ANLEGEN, ZUTATEN_KEINE},
        UNLESBARFALL{"ZutatenOrdner", "ZUTATEN.LST", ORDNER_ANLEGEN, ZUTATEN_KEINE},
        UNLESBARFALL{"RezepteFifo", "REZEPTE.LST", FIFO_ANLEGEN, "Die Datei C:\\REZEPTE.LST ist keine gewöhnliche Datei."},
        UNLESBARFALL{"PfadFifo", "PFAD.SPA", FIFO_ANLEGEN, PFAD_KEINE},
        UNLESBARFALL{"PfadSocket", "PFAD.SPA", SOCKET_ANLEGEN, PFAD_KEINE},
        UNLESBARFALL{"PfadDevNullUeberLink", "PFAD.SPA", GERAET_ANLEGEN, PFAD_KEINE},
        UNLESBARFALL{"PfadOrdner", "PFAD.SPA", ORDNER_ANLEGEN, PFAD_KEINE},
        UNLESBARFALL{"PfadLeer", "PFAD.SPA", [](const fs::path& p) { DATEI_ANLEGEN(p, ""); }, PFAD_BESCHAEDIGT},
        UNLESBARFALL{"PfadKurz", "PFAD.SPA", [](const fs::path& p) { DATEI_ANLEGEN(p, std::string(100, 'C')); },
                     PFAD_BESCHAEDIGT},
        UNLESBARFALL{"PfadToterLink", "PFAD.SPA", [](const fs::path& p) { fs::create_symlink("FEHLT.SPA", p); },
                     PFAD_BESCHAEDIGT},
        UNLESBARFALL{"PfadLinkAufSichSelbst", "PFAD.SPA", [](const fs::path& p) { fs::create_symlink("PFAD.SPA", p); },
                     PFAD_VERWEIGERT},
        UNLESBARFALL{"PfadLinkAusDemLaufwerk", "PFAD.SPA",
                     [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); }, PFAD_VERWEIGERT}),
    NACH_NAME());

TEST_F(AustauschTest, StartdatenBehaltenVorhandeneNamen) {
  fs::create_directory(AUSSEN / "start");
  std::vector<TYPE_TABELLE> start = TABELLE();
  DATEI_ANLEGEN(AUSSEN / "start" / "ZUTATEN.LST", BYTES(start));
  DATEI_ANLEGEN(AUSSEN / "start" / "REZEPTE.LST", BYTES(REZEPTE()));
  std::vector<TYPE_TABELLE> eigene = {PRODUKT("MILCH", "66", " 276")};
  DATEN_ANLEGEN(eigene, {});

  // Recipes before their products: refused, naming what is missing.
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import rezepte --startdaten");
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  EXPECT_EQ(e.MELDUNGEN.substr(0, e.MELDUNGEN.find('\n')),
            "Startdatei, Rezept 1 (APFELKUCHEN): Diese Produkte fehlen in der Zutatentabelle: "
            "WEIZENMEHL TYPE 405; BUTTER; ÄPFEL.");
  EXPECT_EQ(DATEI("REZEPTE.LST"), "");

  e = AUFGABE("import zutaten --startdaten");
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  start[1] = eigene[0];
  EXPECT_EQ(DATEI("ZUTATEN.LST"), BYTES(start));
  e = AUFGABE("import rezepte --startdaten");
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_NE(e.BERICHT.find("Neu berechnet aus der Zutatentabelle (kcal und Eignung) (1): MILCHREIS"), std::string::npos)
      << e.BERICHT;
  e = AUFGABE("import zutaten --startdaten --ersetzen");
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(DATEI("ZUTATEN.LST"), BYTES(TABELLE()));
}

// ------------------------------------------------------ the kostilo command ----

struct LAUF {
  int code;
  std::string aus, fehler;
};

LAUF KOSTILO(const std::vector<std::string>& argumente, const std::string& eingabe = "") {
  fs::path ort = fs::temp_directory_path() / ("kostilo-austausch-" + std::to_string(getpid()));
  fs::create_directories(ort);
  DATEI_ANLEGEN(ort / "ein", eingabe);
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen((ort / "ein").c_str(), "r", stdin) || !std::freopen((ort / "aus").c_str(), "w", stdout) ||
        !std::freopen((ort / "fehler").c_str(), "w", stderr))
      _exit(120);
    std::string programm = std::string(BIN_DIR) + "/kostilo";
    std::vector<std::string> kopie = argumente;
    std::vector<char*> argv{programm.data()};
    for (auto& a : kopie) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(programm.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  LAUF l{WIFEXITED(status) ? WEXITSTATUS(status) : -1, DATEI_INHALT(ort / "aus"), DATEI_INHALT(ort / "fehler")};
  fs::remove_all(ort);
  return l;
}

TEST_F(AustauschTest, StandardeingabeUndStandardausgabe) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const std::string laufwerk = LAUFWERK.string();
  LAUF l = KOSTILO({"--laufwerk", laufwerk, "export", "rezepte", "-"});
  ASSERT_EQ(l.code, 0) << l.fehler;
  JSON j = JSON::parse(l.aus);
  EXPECT_EQ(j[0]["@type"], "Recipe");
  EXPECT_EQ(l.fehler, "Rezepte exportiert: 3.\n");

  l = KOSTILO({"--laufwerk", laufwerk, "export", "zutaten", "-"});
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_EQ(l.aus, ZUTATEN_ALS_CSV(TABELLE()));

  // A new drive without the starter data: prepared as kostilo --leer
  // prepares it (the manual only), then the import.
  fs::path neu = AUSSEN / "neu";
  l = KOSTILO({"--laufwerk", neu.string(), "--leer", "import", "zutaten", "-"}, ZUTATEN_ALS_CSV(TABELLE()));
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_EQ(l.aus.rfind("Hinzugefügt (5): ", 0), 0u) << l.aus;
  EXPECT_EQ(DATEI_INHALT(neu / "ZUTATEN.LST"), BYTES(TABELLE()));
  EXPECT_TRUE(fs::exists(neu / "KOSTDAT" / "LST" / "HANDBUCH.LST"));

  // DATEI is named from the shell's directory, not the drive's.
  ASSERT_EQ(chdir(AUSSEN.c_str()), 0);
  l = KOSTILO({"--laufwerk", laufwerk, "export", "zutaten", "relativ.csv"});
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_EQ(l.aus, "Zutaten exportiert: 5.\n");
  EXPECT_EQ(DATEI_INHALT(AUSSEN / "relativ.csv"), ZUTATEN_ALS_CSV(TABELLE()));
  // A device is written as it is, never replaced by a file; a link keeps
  // pointing at the new file.
  l = KOSTILO({"--laufwerk", laufwerk, "export", "zutaten", "/dev/null"});
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::create_symlink(AUSSEN / "relativ.csv", AUSSEN / "link.csv");
  DATEI_ANLEGEN(AUSSEN / "relativ.csv", "alt");
  ASSERT_EQ(KOSTILO({"--laufwerk", laufwerk, "export", "zutaten", "link.csv", "--ersetzen"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(AUSSEN / "link.csv"));
  EXPECT_EQ(DATEI_INHALT(AUSSEN / "relativ.csv"), ZUTATEN_ALS_CSV(TABELLE()));
  // Rejected input: the messages on standard error, each with the prefix.
  l = KOSTILO({"--laufwerk", laufwerk, "import", "zutaten", "-"}, "Name;kcal\nX;1000\n");
  EXPECT_EQ(l.code, 1);
  EXPECT_EQ(l.fehler.rfind("kostilo: Zeile 2: kcal \"1000\" ist keine Zahl von 0 bis 999.\nkostilo: Abgelehnte Einträge: 1;", 0), 0u)
      << l.fehler;
}

TEST_F(AustauschTest, FalscherAufrufGibtCodeZwei) {
  const std::vector<std::vector<std::string>> faelle = {
      {"export"},
      {"export", "zutaten"},
      {"export", "produkte", "x.csv"},
      {"import", "zutaten", "x.csv", "--ueberschreiben"},
      {"export", "zutaten", "x.csv", "--teilweise"},
      {"import", "rezepte", "--startdaten", "x.json"},
      {"import", "zutaten", "a.csv", "b.csv"},
  };
  for (std::vector<std::string> a : faelle) {
    a.insert(a.begin(), {"--laufwerk", LAUFWERK.string()});
    LAUF l = KOSTILO(a);
    EXPECT_EQ(l.code, 2) << a[2] << " " << a.size();
    EXPECT_EQ(l.fehler.rfind("kostilo: ", 0), 0u) << l.fehler;
    EXPECT_NE(l.fehler.find("export zutaten|rezepte DATEI"), std::string::npos) << l.fehler;
  }
  EXPECT_FALSE(fs::exists(LAUFWERK / "PFAD.SPA"));
}


// ------------------------------------------------------- export targets ----

// An export never writes one of the drive's own files, found after links
// and, for a file not there yet, by its resolved path in any case; not even
// with --ersetzen.
struct ZIELFALL {
  const char* name;
  const char* ziel;       // below the drive
  const char* link;       // "" or a link outside the drive to ziel
  const char* genannt;    // the file the message names
};

class ExportZielTest : public AustauschTest, public ::testing::WithParamInterface<ZIELFALL> {};

TEST_P(ExportZielTest, DatenDesLaufwerksBleiben) {
  const ZIELFALL& f = GetParam();
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  fs::create_directories(LAUFWERK / "KOSTDAT" / "LST");
  DATEI_ANLEGEN(LAUFWERK / ".ZUTATEN.LST.sperre", "");
  auto stand = [&] {
    std::string alles;
    for (const auto& e : fs::recursive_directory_iterator(LAUFWERK))
      if (!fs::is_directory(e.path())) alles += e.path().string() + "=" + DATEI_INHALT(e.path()) + "|";
    return alles;
  };
  const std::string vorher = stand();
  std::string ziel = (LAUFWERK / f.ziel).string();
  if (*f.link) {
    fs::create_symlink(ziel, AUSSEN / f.link);
    ziel = (AUSSEN / f.link).string();
  }
  for (const char* worte : {"export zutaten", "export zutaten --ersetzen", "export rezepte --ersetzen"}) {
    AUSTAUSCH_ERGEBNIS e = AUFGABE(worte, ziel);
    EXPECT_EQ(e.CODE, AUSTAUSCH_AUFRUF) << worte;
    EXPECT_NE(e.MELDUNGEN.find(std::string("das ist ") + f.genannt), std::string::npos) << e.MELDUNGEN;
    EXPECT_EQ(stand(), vorher) << worte;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ExportZielTest,
    ::testing::Values(ZIELFALL{"Zutaten", "ZUTATEN.LST", "", "die Datei C:\\ZUTATEN.LST des Laufwerks"},
                      ZIELFALL{"ZutatenKleinUeberLink", "zutaten.lst", "z.csv", "die Datei C:\\ZUTATEN.LST des Laufwerks"},
                      ZIELFALL{"Rezepte", "REZEPTE.LST", "", "die Datei C:\\REZEPTE.LST des Laufwerks"},
                      ZIELFALL{"NaehrwerteNochNichtDa", "zutaten.nwt", "", "die Datei C:\\ZUTATEN.NWT des Laufwerks"},
                      ZIELFALL{"Pfaddatei", "PFAD.SPA", "p.csv", "die Datei PFAD.SPA des Laufwerks"},
                      ZIELFALL{"HandbuchUeberToterLink", "KOSTDAT/LST/HANDBUCH.LST", "h.csv",
                               "die Datei \\KOSTDAT\\LST\\HANDBUCH.LST des Laufwerks"},
                      ZIELFALL{"Sperrdatei", ".ZUTATEN.LST.sperre", "s.csv",
                               "die Sperrdatei der Datei C:\\ZUTATEN.LST des Laufwerks"},
                      ZIELFALL{"SperrdateiNochNichtDa", ".REZEPTE.LST.sperre", "",
                               "die Sperrdatei der Datei C:\\REZEPTE.LST des Laufwerks"}),
    NACH_NAME());

// Any other file that is there is replaced only with --ersetzen, by the
// safe write; a new one is written at once.
TEST_F(AustauschTest, ExportErsetztEineVorhandeneDateiNurAufWunsch) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  const fs::path ziel = AUSSEN / "z.csv";
  ASSERT_EQ(AUFGABE("export zutaten", ziel.string()).CODE, 0);
  EXPECT_EQ(DATEI_INHALT(ziel), ZUTATEN_ALS_CSV(TABELLE()));
  DATEI_ANLEGEN(ziel, "eigene Daten");
  AUSTAUSCH_ERGEBNIS e = AUFGABE("export zutaten", ziel.string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_AUFRUF);
  EXPECT_EQ(e.MELDUNGEN, "Die Datei " + ziel.string() + " gibt es schon; ersetzen mit --ersetzen.\n");
  EXPECT_EQ(DATEI_INHALT(ziel), "eigene Daten");
  e = AUFGABE("export zutaten --ersetzen", ziel.string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  EXPECT_EQ(DATEI_INHALT(ziel), ZUTATEN_ALS_CSV(TABELLE()));
}

// ------------------------------------------------ numbers out of range ----

// A number no field can hold rejects its entry with its place, never the
// import as a whole; the good entries come in with --teilweise.
TEST(RezepteJson, ZahlenAusserhalbJedesBereichsLehnenNurIhrRezeptAb) {
  const std::string milliarde_stellen = "1" + std::string(1000000, '0');
  struct FALL {
    std::string zahl, feld, meldung;
  } faelle[] = {
      {"1e309", "gramm", "$[0].kostilo:daten.zutaten[0].gramm: Die Zahl 1e309 liegt nicht zwischen 1 und 9999."},
      {"-1e309", "gramm", "$[0].kostilo:daten.zutaten[0].gramm: Die Zahl -1e309 liegt nicht zwischen 1 und 9999."},
      {"1e-400", "kcal", "$[0].kostilo:daten.zutaten[0].kcal: Die Zahl 1e-400 liegt nicht zwischen 0 und 100000000."},
      {milliarde_stellen, "zeile",
       "$[0].kostilo:daten.zutaten[0].zeile: Die Zahl " + milliarde_stellen.substr(0, 40) +
           "\u2026 liegt nicht zwischen 1 und 50."},
      {"99999999999999999999", "gramm",
       "$[0].kostilo:daten.zutaten[0].gramm: Hier steht Zahl, erwartet ist eine ganze Zahl."},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.meldung);
    std::map<std::string, std::string> z = {{"zeile", "1"}, {"gramm", "100"}, {"kcal", "64"}};
    z[f.feld] = f.zahl;
    const std::string json =
        R"([{"@type": "Recipe", "name": "Schlecht", "kostilo:daten": {"personen": 1, "zutaten": [{"zeile": )" +
        z["zeile"] + R"(, "produkt": "MILCH", "gramm": )" + z["gramm"] + R"(, "kcal": )" + z["kcal"] +
        R"(}]}}, {"@type": "Recipe", "name": "Gut", "recipeYield": 1, "recipeIngredient": ["100 g Milch"]}])";
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(REZEPTE_AUS_JSON(json, TABELLE(), gute, fehler, true));
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0], f.meldung);
    ASSERT_EQ(gute.size(), 1u);
    EXPECT_EQ(gute[0].SATZ.LISTE.NAME.S(), "GUT");
  }
  // Text that only looks like a number is no JSON at all: the file is refused.
  for (const char* text : {"[NaN]", "[{\"recipeYield\": Infinity}]", "[-Infinity]", "[1e309"}) {
    std::vector<EINGELESENES_REZEPT> gute;
    std::vector<std::string> fehler;
    EXPECT_FALSE(REZEPTE_AUS_JSON(text, TABELLE(), gute, fehler)) << text;
    ASSERT_EQ(fehler.size(), 1u) << text;
    EXPECT_NE(fehler[0].find("Die Datei ist kein gültiges JSON"), std::string::npos) << fehler[0];
  }
}

TEST(ZutatenCsv, ZahlenAusserhalbIhresBereichsMitZeileUndKurzemZitat) {
  const std::string lang(1000, '9');
  struct FALL {
    std::string zeile, meldung;
  } faelle[] = {
      {"X;1e309;;", "Zeile 2: kcal \"1e309\" ist keine Zahl von 0 bis 999."},
      {"X;" + lang + ";;", "Zeile 2: kcal \"" + lang.substr(0, 80) + "\u2026\" ist keine Zahl von 0 bis 999."},
      {"X;1;NaN;", "Zeile 2: Eiweiß g: \"NaN\" ist keine Zahl (leer lassen, wenn der Wert unbekannt ist)."},
      {"X;1;1e-400;", "Zeile 2: Eiweiß g: \"1e-400\" ist keine Zahl (leer lassen, wenn der Wert unbekannt ist)."},
      {"X;1;100,5;", "Zeile 2: Eiweiß g: \"100,5\" liegt nicht zwischen 0 und 100 (je 100 g)."},
      {"X;1;;100001", "Zeile 2: Natrium mg: \"100001\" liegt nicht zwischen 0 und 100000 (je 100 g)."},
      {"X;-5;;", "Zeile 2: kcal \"-5\" ist keine Zahl von 0 bis 999."},
  };
  for (const FALL& f : faelle) {
    std::vector<TYPE_TABELLE> gute;
    std::vector<std::string> fehler;
    ASSERT_TRUE(ZUTATEN_AUS_CSV("Name;kcal;Eiweiß g;Natrium mg\n" + f.zeile + "\nY;2;;\n", gute, fehler));
    ASSERT_EQ(fehler.size(), 1u) << f.meldung;
    EXPECT_EQ(fehler[0], f.meldung);
    EXPECT_EQ(gute.size(), 1u) << f.meldung;
  }
  // The highest values still fit.
  std::vector<TYPE_TABELLE> gute;
  std::vector<std::string> fehler;
  ASSERT_TRUE(ZUTATEN_AUS_CSV("Name;kcal;Eiweiß g;Natrium mg\nX;1;100;100000\n", gute, fehler));
  EXPECT_TRUE(fehler.empty()) << fehler[0];
}

// ------------------------------------------------------- the report ----

// Each group lists at most 20 names, then how many more; added, replaced,
// unchanged, skipped and rejected entries are counted apart, and the notes
// of a partial import are capped the same way.
TEST_F(AustauschTest, BerichtZaehltGetrenntUndNenntHoechstensZwanzigNamen) {
  DATEN_ANLEGEN(TABELLE(), REZEPTE());
  std::string csv = "Name;kcal\nMilch;66\nButter;741\nÄpfel;53\n";
  for (int i = 0; i < 30; ++i) csv += "Neu" + std::to_string(100 + i) + ";1\n";
  csv += "Kaputt;x\n";
  DATEI_ANLEGEN(AUSSEN / "z.csv", csv);
  AUSTAUSCH_ERGEBNIS e = AUFGABE("import zutaten --teilweise", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.CODE, AUSTAUSCH_ABGELEHNT);
  std::string hinzu = "Hinzugefügt (30)";
  for (int i = 0; i < 20; ++i) hinzu += (i ? "; NEU" : ": NEU") + std::to_string(100 + i);
  EXPECT_EQ(e.BERICHT, hinzu + " … und 10 weitere\nErsetzt (0)\n"
                               "Übersprungen, weil schon vorhanden (ersetzen mit --ersetzen) (3): MILCH; BUTTER; ÄPFEL\n"
                               "Abgelehnt (1): die Meldungen nennen Ort und Grund\n");
  // The same again: nothing is added or changed, and nothing is written.
  const std::string danach = ALLE_DATEN();
  e = AUFGABE("import zutaten --teilweise", (AUSSEN / "z.csv").string());
  std::string gleich = "Unverändert (30)";
  for (int i = 0; i < 20; ++i) gleich += (i ? "; NEU" : ": NEU") + std::to_string(100 + i);
  gleich += " … und 10 weitere\n";
  EXPECT_EQ(e.BERICHT, "Hinzugefügt (0)\nErsetzt (0)\n" + gleich +
                           "Übersprungen, weil schon vorhanden (ersetzen mit --ersetzen) (3): MILCH; BUTTER; ÄPFEL\n"
                           "Abgelehnt (1): die Meldungen nennen Ort und Grund\n");
  EXPECT_EQ(ALLE_DATEN(), danach);
  e = AUFGABE("import zutaten --teilweise --ersetzen", (AUSSEN / "z.csv").string());
  EXPECT_EQ(e.BERICHT.substr(0, e.BERICHT.find("Übersprungen")),
            "Hinzugefügt (0)\nErsetzt (3): MILCH; BUTTER; ÄPFEL\n" + gleich);

  // 25 web recipes whose names are cut: 25 notes, 20 of them shown.
  std::string json = "[";
  for (int i = 0; i < 25; ++i)
    json += std::string(i ? "," : "") + R"({"@type": "Recipe", "name": "Heiße Milch Nummer )" + std::to_string(i) +
            R"( mit einem viel zu langen Namen", "recipeYield": 1, "recipeIngredient": ["100 g Milch"]})";
  DATEI_ANLEGEN(AUSSEN / "r.json", json + "]");
  e = AUFGABE("import rezepte --teilweise", (AUSSEN / "r.json").string());
  ASSERT_EQ(e.CODE, 0) << e.MELDUNGEN;
  const std::size_t block = e.BERICHT.find("Beim Import angepasst (25):\n");
  ASSERT_NE(block, std::string::npos) << e.BERICHT;
  const std::string rest = e.BERICHT.substr(block);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 22) << rest;
  EXPECT_NE(rest.find("\n  … und 5 weitere\n"), std::string::npos) << rest;
}

// ------------------------------------------- the command on a new drive ----

// The files of a drive, names and contents.
std::map<std::string, std::string> DATEIEN_IN(const fs::path& laufwerk) {
  std::map<std::string, std::string> dateien;
  if (!fs::exists(laufwerk)) return dateien;
  for (const auto& e : fs::recursive_directory_iterator(laufwerk))
    if (!fs::is_directory(e.path())) dateien[fs::relative(e.path(), laufwerk).string()] = DATEI_INHALT(e.path());
  return dateien;
}

// An import that takes nothing leaves a new drive exactly as kostilo
// prepares it (the manual, the starter data and the path file, or with
// --leer the manual alone); the drive is still new for nothing else.
TEST_F(AustauschTest, ImportOhneGuteEintraegeLaesstDasNeueLaufwerkWieKostiloEsAnlegt) {
  DATEI_ANLEGEN(AUSSEN / "schlecht.csv", "Name;kcal\nHonig;abc\n");
  DATEI_ANLEGEN(AUSSEN / "schlecht.json", R"([{"@type": "Recipe", "name": "X", "recipeYield": 1,
                                              "recipeIngredient": ["20 g Unbekanntes"]}])");
  DATEI_ANLEGEN(AUSSEN / "alt.csv", ZUTATEN_ALS_CSV({}));
  for (const bool leer : {false, true}) {
    // The drive as the command alone prepares it (the main menu finds no terminal).
    const fs::path vorbild = AUSSEN / (leer ? "vorbild-leer" : "vorbild");
    std::vector<std::string> start = {"--laufwerk", vorbild.string()};
    if (leer) start.push_back("--leer");
    KOSTILO(start);
    ASSERT_TRUE(fs::exists(vorbild / "KOSTDAT" / "LST" / "HANDBUCH.LST"));
    EXPECT_EQ(fs::exists(vorbild / "ZUTATEN.LST"), !leer);
    const std::vector<std::vector<std::string>> aufrufe = {
        {"import", "zutaten", (AUSSEN / "schlecht.csv").string(), "--teilweise"},
        {"import", "rezepte", (AUSSEN / "schlecht.json").string(), "--teilweise"},
        {"import", "zutaten", (AUSSEN / "alt.csv").string()},
    };
    for (std::size_t i = 0; i < aufrufe.size(); ++i) {
      const fs::path neu = AUSSEN / ("neu" + std::to_string(i) + (leer ? "-leer" : ""));
      std::vector<std::string> a = {"--laufwerk", neu.string()};
      if (leer) a.push_back("--leer");
      a.insert(a.end(), aufrufe[i].begin(), aufrufe[i].end());
      LAUF l = KOSTILO(a);
      EXPECT_EQ(l.code, i < 2 ? 1 : 0) << l.fehler;
      EXPECT_EQ(DATEIEN_IN(neu), DATEIEN_IN(vorbild)) << aufrufe[i][1] << " " << leer;
    }
  }
}

// kostilo export on a new drive exports what the prepared drive holds: the
// starter data, or with --leer nothing.
TEST_F(AustauschTest, ExportAufEinemNeuenLaufwerk) {
  const fs::path neu = AUSSEN / "neu", leer = AUSSEN / "leer";
  LAUF l = KOSTILO({"--laufwerk", neu.string(), "export", "zutaten", (AUSSEN / "z.csv").string()});
  ASSERT_EQ(l.code, 0) << l.fehler;
  std::vector<TYPE_TABELLE> start;
  std::vector<std::string> fehler;
  ASSERT_TRUE(ZUTATEN_AUS_CSV(DATEI_INHALT(AUSSEN / "z.csv"), start, fehler));
  EXPECT_GT(start.size(), 100u);
  EXPECT_EQ(l.aus, "Zutaten exportiert: " + std::to_string(start.size()) + ".\n");
  EXPECT_EQ(DATEI_INHALT(neu / "ZUTATEN.LST").size(), start.size() * sizeof(TYPE_TABELLE));
  l = KOSTILO({"--laufwerk", neu.string(), "export", "rezepte", "-"});
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_GT(JSON::parse(l.aus).size(), 10u);

  l = KOSTILO({"--laufwerk", leer.string(), "--leer", "export", "rezepte", (AUSSEN / "r.json").string()});
  ASSERT_EQ(l.code, 0) << l.fehler;
  EXPECT_EQ(l.aus, "Rezepte exportiert: 0.\n");
  EXPECT_EQ(DATEI_INHALT(AUSSEN / "r.json"), "[]\n");
  EXPECT_FALSE(fs::exists(leer / "REZEPTE.LST"));
}

// ------------------------------------------------------------ memory ----

// The real kostilo import on a large input, traced so that the peak of
// its own memory is read at its end (VmHWM of the program, not of the test
// that started it).
struct GEMESSEN {
  int code = -1;
  long spitze_kb = -1;
  std::string fehler;
  bool verfolgt = true;  // false: the system allows no tracing
};

long HOECHSTER_SPEICHER_KB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string zeile; std::getline(status, zeile);)
    if (zeile.rfind("VmHWM:", 0) == 0) return std::stol(zeile.substr(6));
  return -1;
}

GEMESSEN KOSTILO_GEMESSEN(const std::vector<std::string>& argumente, const fs::path& ort) {
  GEMESSEN g;
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen((ort / "aus").c_str(), "w", stdout) ||
        !std::freopen((ort / "fehler").c_str(), "w", stderr))
      _exit(120);
    // The leak check at the end traces the program itself: it cannot while
    // the test does.  The sanitizer keeps freed blocks for a while (256 MB
    // by default): that is its memory, not the program's, and is kept small.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0:quarantine_size_mb=4").c_str(), 1);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(121);
    raise(SIGSTOP);
    std::string programm = std::string(BIN_DIR) + "/kostilo";
    std::vector<std::string> kopie = argumente;
    std::vector<char*> argv{programm.data()};
    for (auto& a : kopie) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(programm.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 121) {
    g.verfolgt = false;
    return g;
  }
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    if (waitpid(pid, &status, 0) < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    const int ereignis = status >> 16, signal = WSTOPSIG(status);
    if (ereignis == PTRACE_EVENT_EXIT) g.spitze_kb = HOECHSTER_SPEICHER_KB(pid);
    const bool weitergeben = ereignis == 0 && signal != SIGTRAP && signal != SIGSTOP;
    ptrace(PTRACE_CONT, pid, nullptr, weitergeben ? reinterpret_cast<void*>(static_cast<long>(signal)) : nullptr);
  }
  g.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  g.fehler = DATEI_INHALT(ort / "fehler");
  return g;
}

struct GROSSFALL {
  const char* name;
  const char* art;                       // zutaten or rezepte
  std::function<void(std::ostream&)> schreiben;
  int code;
  const char* meldung;                   // part of the first message
};

class SpeicherTest : public AustauschTest, public ::testing::WithParamInterface<GROSSFALL> {};

// Whatever comes in, the import never holds more than 64 MB: it reads
// record by record and stops at the first entry more than the table can
// ever hold, at a nesting too deep, or at a value too large.
TEST_P(SpeicherTest, HoechstensVierundsechzigMegabyte) {
  const GROSSFALL& f = GetParam();
  const fs::path eingabe = AUSSEN / "eingabe";
  {
    std::ofstream aus(eingabe, std::ios::binary);
    f.schreiben(aus);
  }
  const fs::path laufwerk = AUSSEN / "laufwerk";
  GEMESSEN g = KOSTILO_GEMESSEN({"--laufwerk", laufwerk.string(), "--leer", "import", f.art, eingabe.string()}, AUSSEN);
  fs::remove(eingabe);
  if (!g.verfolgt) GTEST_SKIP() << "Das System erlaubt hier kein ptrace: der Speicher ist nicht zu messen.";
  EXPECT_EQ(g.code, f.code) << g.fehler.substr(0, 2000);
  EXPECT_NE(g.fehler.substr(0, 2000).find(f.meldung), std::string::npos) << g.fehler.substr(0, 2000);
  EXPECT_GT(g.spitze_kb, 0);
  EXPECT_LE(g.spitze_kb, 64 * 1024);
  EXPECT_LT(std::count(g.fehler.begin(), g.fehler.end(), '\n'), 600);
  EXPECT_FALSE(fs::exists(laufwerk / "ZUTATEN.LST"));
  EXPECT_FALSE(fs::exists(laufwerk / "REZEPTE.LST"));
}

const std::size_t MB64 = 64u << 20;

void ZEILEN_BIS_64MB(std::ostream& aus, const std::string& kopf, const std::string& zeile) {
  aus << kopf;
  for (std::size_t n = kopf.size(); n + zeile.size() <= MB64; n += zeile.size()) aus << zeile;
}

INSTANTIATE_TEST_SUITE_P(
    Eingaben, SpeicherTest,
    ::testing::Values(
        GROSSFALL{"LeereZeilen64MB", "zutaten",
                  [](std::ostream& a) { ZEILEN_BIS_64MB(a, KOPF + "\r\n", ";;;;;;;;;;;;;\r\n"); }, 1,
                  "Zeile 502: Die Datei hat mehr als 500 Einträge"},
        GROSSFALL{"Leerzeilen64MB", "zutaten", [](std::ostream& a) { ZEILEN_BIS_64MB(a, "Name;kcal\r\n", "\r\n"); },
                  0, ""},
        GROSSFALL{"MillionProdukte", "zutaten",
                  [](std::ostream& a) {
                    a << "Name;kcal\r\n";
                    for (int i = 0; i < 1000000; ++i) a << 'P' << i << ";100\r\n";
                  },
                  1, "Die Datei hat mehr als 500 Einträge"},
        GROSSFALL{"LangesFeld", "zutaten",
                  [](std::ostream& a) { a << "Name;kcal\r\n\"" << std::string(60u << 20, 'A') << "\";1\r\n"; }, 1,
                  "Zeile 2: Ein Feld ist länger als 4096 Bytes."},
        GROSSFALL{"FuenfMillionenKlammern", "rezepte", [](std::ostream& a) { a << std::string(5000000, '['); }, 1,
                  "tiefer als 64 Ebenen"},
        GROSSFALL{"TiefesJson", "rezepte",
                  [](std::ostream& a) {
                    for (int i = 0; i < 100000; ++i) a << "{\"a\":";
                    a << '1' << std::string(100000, '}');
                  },
                  1, "tiefer als 64 Ebenen"},
        GROSSFALL{"ZehnMillionenStellen", "rezepte",
                  [](std::ostream& a) {
                    a << R"([{"@type": "Recipe", "name": "X", "recipeYield": 1)" << std::string(10000000, '0')
                      << R"(, "recipeIngredient": []}])";
                  },
                  1, "$[0].recipeYield: Die Zahl 10000000000"},
        GROSSFALL{"LangerText", "rezepte",
                  [](std::ostream& a) {
                    a << R"([{"@type": "Recipe", "name": ")" << std::string(60u << 20, 'x')
                      << R"(", "recipeYield": 1, "recipeIngredient": []}])";
                  },
                  1, "$[0].name: Hier steht ein Text von mehr als 64 KB, erwartet ist Text."},
        GROSSFALL{"VieleRezepte", "rezepte",
                  [](std::ostream& a) {
                    a << '[';
                    for (int i = 0; i < 200000; ++i)
                      a << (i ? "," : "") << R"({"@type": "Recipe", "name": "R)" << i << R"(", "recipeYield": 1})";
                    a << ']';
                  },
                  1, "Die Datei hat mehr als 501 Rezepte"},
        GROSSFALL{"SeiteMitVielenSkripten", "rezepte",
                  [](std::ostream& a) {
                    a << "<!DOCTYPE html><html><body>\n";
                    for (int i = 0; a.tellp() < static_cast<std::streamoff>(MB64 / 2); ++i)
                      a << R"(<script type="application/ld+json">{"@type": "WebPage", "name": "S)" << i
                        << R"(", "n": [1, 2, 3]}</script><script>var x = "[[[[";</script>)" << '\n';
                    a << "</body></html>\n";
                  },
                  1, "Die Datei enthält kein Rezept"}),
    NACH_NAME());

}  // namespace
