// The mark rules and the portion rules of the starter data on small
// products and recipes, one or two for each way a mark or a listing went
// wrong: missing values, drinks of another kind, what counts as used by the
// gram, thresholds with cliff edges, purines, the intolerance list, fresh
// cheese, over-cautious marks, and recipes listed beyond their portion.
#include "../tools/startdaten_bauen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testnamen.h"

extern char** environ;

namespace {

enum { LAKTOSE, ZOELIAKIE, REFLUX, OBSTIPATION, LEBER, GICHT, DIABETES, HYPERTONIE,
       TRIGLYCERIDE, CHOLESTERIN, UEBERGEWICHT };

// A product with every value known unless the case says otherwise.
struct PRODUKT {
  ART art;
  unsigned merkmale = 0;
  double kcal = 0;
  std::optional<double> fett = 0.0, ges_fs = 0.0, zucker = 0.0, ballast = 0.0, laktose = 0.0,
                        natrium = 0.0, alkohol = 0.0, kohlenhydrate = 0.0, chol = 0.0;
};

ZUTAT_QUELLE QUELLE(const PRODUKT& p) {
  ZUTAT_QUELLE z;
  z.ART_ = p.art;
  z.MERKMALE = p.merkmale;
  z.KCAL = p.kcal;
  z.FETT = p.fett;
  z.GES_FS = p.ges_fs;
  z.ZUCKER = p.zucker;
  z.BALLAST = p.ballast;
  z.LACTOSE = p.laktose;
  z.NATRIUM = p.natrium;
  z.ALKOHOL = p.alkohol;
  z.KOHLENHYDRATE = p.kohlenhydrate;
  z.CHOL = p.chol;
  return z;
}

struct MARKENFALL {
  const char* name;
  PRODUKT produkt;
  int krankheit;
  char marke;
  const char* regel;  // part of the rule's name, or of its note
};

class StartdatenMarken : public ::testing::TestWithParam<MARKENFALL> {};

TEST_P(StartdatenMarken, RegelGibtDieMarkeUndNenntSich) {
  const MARKENFALL& f = GetParam();
  const auto befunde = MARKEN_BEFUNDE(QUELLE(f.produkt));
  const BEFUND& b = befunde[f.krankheit];
  EXPECT_EQ(b.MARKE, f.marke) << b.REGEL << " | " << b.ANMERKUNG;
  EXPECT_NE((b.REGEL + " | " + b.ANMERKUNG).find(f.regel), std::string::npos)
      << b.REGEL << " | " << b.ANMERKUNG;
  EXPECT_FALSE(b.QUELLE.empty());
}

const std::nullopt_t ohne = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Ursachen, StartdatenMarken,
    ::testing::Values(
        // A missing value that matters gives the cautious mark: ladyfingers
        // without a sugar value are not N for Diabetes.
        MARKENFALL{"Zucker_fehlt_Gebaeck", {ART::GEBAECK, M_ZUCKERZUSATZ, 363, 9.1, 3.0, ohne, 1.0,
                                            ohne, 147, ohne, 61.0, 221},
                   DIABETES, 'W', "Zucker fehlt"},
        // A missing value that cannot change the mark leaves it: saturated
        // fat of a lettuce with 0.4 g fat.
        MARKENFALL{"Fehlende_FS_bei_wenig_Fett", {ART::GEMUESE, 0, 21, 0.4, ohne, 0.0, ohne, ohne, 4,
                                                  ohne, 3.6, ohne},
                   CHOLESTERIN, 'N', "nicht hoch"},
        // Drinks are drinks whatever their kind: alcohol-free beer with 8 g
        // sugar.
        MARKENFALL{"Alkoholfreies_Bier_suess", {ART::BIER, M_KOHLENSAEURE, 37, 0.12, 0.02, 8.05, 0.0,
                                                ohne, 13, 0.3, 8.0},
                   DIABETES, 'W', "zuckerhaltiges Getränk"},
        MARKENFALL{"Alkoholfreies_Bier_Uebergewicht", {ART::BIER, M_KOHLENSAEURE, 37, 0.12, 0.02, 8.05,
                                                       0.0, ohne, 13, 0.3, 8.0},
                   UEBERGEWICHT, 'W', "zuckerhaltiges Getränk"},
        // Only true spices are used by the gram: ketchup is judged by its
        // sugar, gelatine by its kind.
        MARKENFALL{"Ketchup_kein_Gewuerz", {ART::GEMUESE, M_SAUER | M_ZUCKERZUSATZ, 101, 0.1, 0.01,
                                            21.27, 0.3, 0.0, 907, 0.0, 27.4},
                   DIABETES, 'W', "zugesetzter Zucker"},
        MARKENFALL{"Gelatine_glutenfrei", {ART::SONSTIGES, 0, 335, 0.1, 0.07, 0.0, 0.0, ohne, 196},
                   ZOELIAKIE, 'N', "glutenfreie Art"},
        MARKENFALL{"Muskat_grammweise", {ART::GEWUERZ, 0, 525, 36.3, 25.9, 3.0, 20.8, ohne, 16},
                   CHOLESTERIN, 'N', "nicht hoch"},
        // Crunchy muesli is a breakfast cereal with oats.
        MARKENFALL{"Knuspermuesli_Milch", {ART::FRUEHSTUECK, M_GLUTEN | M_ZUCKERZUSATZ, 489, 24.3, 4.0,
                                           19.8, 8.9, ohne, 26},
                   LAKTOSE, 'W', "Milch enthalten"},
        MARKENFALL{"Knuspermuesli_Gluten", {ART::FRUEHSTUECK, M_GLUTEN | M_ZUCKERZUSATZ, 489, 24.3, 4.0,
                                            19.8, 8.9, ohne, 26},
                   ZOELIAKIE, 'V', "glutenhaltig"},
        // Sourced thresholds: sausage of 308 kcal is energy-dense; no cliff
        // from G to W: 0.2 g more sugar moves a fibre-rich food one step.
        MARKENFALL{"Wurst_energiedicht", {ART::WURST, 0, 308, 24.6, 9.3, 4.4, 0.0, ohne, 960},
                   UEBERGEWICHT, 'W', "energiedicht"},
        MARKENFALL{"Ballaststoffe_Zucker_4_9", {ART::GETREIDE, 0, 340, 2.5, 0.4, 4.9, 10.7, 0.0, 2},
                   DIABETES, 'G', "Ballaststoffe"},
        MARKENFALL{"Ballaststoffe_Zucker_5_1", {ART::GETREIDE, 0, 340, 2.5, 0.4, 5.1, 10.7, 0.0, 2},
                   DIABETES, 'N', "nicht hoch"},
        MARKENFALL{"Fett_17_4_nicht_W", {ART::FLEISCH, 0, 240, 17.4, 4.9, 0.0, 0.0, 0.0, 60},
                   REFLUX, 'N', "kein Auslöser"},
        // Gout: trout is purine-rich, fruit juice is a fructose drink.
        MARKENFALL{"Forelle_purinreich", {ART::FISCH, M_PURIN, 141, 6.2, 1.4, 0.0, 0.0, 0.0, 51},
                   GICHT, 'W', "purinreich"},
        MARKENFALL{"Apfelsaft_Fructose", {ART::GETRAENK, 0, 46, 0.13, 0.02, 9.62, 0.2, 0.0, 4},
                   GICHT, 'W', "Fructose"},
        // The intolerance list as a rule.
        MARKENFALL{"Paprika_Liste", {ART::GEMUESE, M_UNVERTRAEGLICH, 31, 0.3, 0.03, 4.2, 2.1, 0.0, 4},
                   LEBER, 'W', "Unverträglichkeitsliste"},
        MARKENFALL{"Geraeuchertes_Liste", {ART::FISCH, M_GERAEUCHERT, 117, 4.3, 0.9, 0.0, 0.0, ohne, 672},
                   LEBER, 'W', "geräuchert"},
        MARKENFALL{"Gebaeck_Liste", {ART::GEBAECK, M_ZUCKERZUSATZ, 416, 9.8, 2.5, 19.9, 2.2, ohne, 501},
                   LEBER, 'W', "Gebäck"},
        // Fresh cheese: a sugar value of 0 is not a lactose value; ripened
        // cheese is practically free of lactose.
        MARKENFALL{"Frischer_Ziegenkaese", {ART::KAESE, 0, 264, 21.1, 14.6, 0.0, 0.0, ohne, 459},
                   LAKTOSE, 'W', "ohne Laktosewert"},
        MARKENFALL{"Gereifter_Kaese", {ART::KAESE, M_GEREIFT, 356, 27.4, 17.6, 2.2, 0.0, ohne, 819},
                   LAKTOSE, 'G', "gereifter Käse"},
        // Lactose is 0 in food groups without milk.
        MARKENFALL{"Fleisch_ohne_Laktosewert", {ART::FLEISCH, 0, 120, 2.9, 0.9, 0.0, 0.0, ohne, 76},
                   LAKTOSE, 'N', "ohne Milch"},
        // Not over-cautious: a little oil, butter and yeast.
        MARKENFALL{"Rapsoel_Reflux", {ART::OEL, 0, 884, 100.0, 7.4}, REFLUX, 'N', "Portionsregel"},
        MARKENFALL{"Butter_Leber", {ART::FETT, M_AUS_MILCH, 717, 81.1, 50.5, 0.06, 0.0, ohne, 11},
                   LEBER, 'N', "kleinen Mengen"},
        MARKENFALL{"Rapsoel_Uebergewicht", {ART::OEL, 0, 884, 100.0, 7.4}, UEBERGEWICHT, 'N',
                   "Portionsregel"},
        MARKENFALL{"Backhefe_Gicht", {ART::HEFE, 0, 105, 1.9, 0.2, 0.0, 8.1, ohne, 30}, GICHT, 'N',
                   "nicht purinreich"},
        // Nuts: the share of saturated fat decides, not its amount.
        MARKENFALL{"Walnuesse_Cholesterin", {ART::NUSS, 0, 654, 65.2, 6.1, 2.6, 6.7, 0.0, 2},
                   CHOLESTERIN, 'G', "unter einem Fünftel"}),
    NACH_NAME{});

// A value from the nearest USDA food is noted where it decides the mark.
TEST(StartdatenMarkenErsatz, ErsatzwertStehtBeiDerMarkeDieErEntscheidet) {
  const std::string zutaten =
      "20008\tBUCHWEIZEN\tGETREIDE_GF\t-\t343\t13.25\t3.40\t0.741\t0\t71.50\t2.60@20011\t10.0\t-"
      "\t1\t0.0\tNGNBNNGNNNN\n";
  STARTDATEN erg;
  ASSERT_TRUE(ZUTATEN_LESEN(zutaten, "", erg)) << erg.FEHLER;
  const auto& b = erg.ZUTATEN.at(0).BEFUNDE;
  EXPECT_EQ(b[DIABETES].MARKE, 'G');
  EXPECT_NE(b[DIABETES].ANMERKUNG.find("Zucker 2.60 aus NDB 20011"), std::string::npos);
  EXPECT_EQ(b[ZOELIAKIE].ANMERKUNG, "");
  // Without the replaced value the sugar is missing: the cautious mark.
  std::string ohne_ersatz = zutaten;
  ohne_ersatz.replace(ohne_ersatz.find("2.60@20011"), 10, "-");
  ohne_ersatz.replace(ohne_ersatz.find("NGNBNNGNNNN"), 11, "NGNBNNWNWNW");
  STARTDATEN erg2;
  ASSERT_TRUE(ZUTATEN_LESEN(ohne_ersatz, "", erg2)) << erg2.FEHLER;
  EXPECT_NE(erg2.ZUTATEN.at(0).BEFUNDE[DIABETES].ANMERKUNG.find("Zucker fehlt"), std::string::npos);
  // A replaced value needs a five-digit USDA number.
  std::string schlecht = zutaten;
  schlecht.replace(schlecht.find("@20011"), 6, "@2001");
  STARTDATEN erg3;
  EXPECT_FALSE(ZUTATEN_LESEN(schlecht, "", erg3));
  EXPECT_NE(erg3.FEHLER.find("hat nicht 5 Ziffern"), std::string::npos) << erg3.FEHLER;
}

// ----------------------------------------------------------- recipes ----

// Products of the small recipe sources, with their marks set by the rules.
std::string PRODUKTE() {
  const std::string ohne_marken =
      "15015\tKABELJAU\tFISCH\t-\t82\t17.81\t0.67\t0.131\t43\t0.00\t0.00\t0.0\t-\t54\t0.0\tNNNNNNNNNNN\n"
      "11352\tKARTOFFELN, ROH\tKARTOFFEL\t-\t77\t2.05\t0.09\t0.025\t0\t17.49\t0.82\t2.1\t0.00\t6\t0.0"
      "\tNNNNNNNNNNN\n"
      "04582\tRAPSÖL\tOEL\t-\t884\t0.00\t100.00\t7.365\t0\t0.00\t0.00\t0.0\t-\t0\t0.0\tNNNNNNNNNNN\n";
  STARTDATEN erg;
  EXPECT_TRUE(ZUTATEN_LESEN(ohne_marken, "", erg, true)) << erg.FEHLER;
  std::string s;
  for (const ZUTAT_QUELLE& p : erg.ZUTATEN) {
    std::string zeile = ohne_marken.substr(0, 0);
    for (const QZEILE& z : QUELLZEILEN(ohne_marken))
      if (z.NR == p.ZEILE) zeile = std::string(z.TEXT);
    s += zeile.substr(0, zeile.rfind('\t') + 1) + p.MARKEN + "\n";
  }
  return s;
}

struct REZEPTFALL {
  const char* name;
  const char* rezept;   // personen, ingredients, ---, text
  const char* fehler;   // empty: the recipe keeps its rules
};

class StartdatenPortionen : public ::testing::TestWithParam<REZEPTFALL> {};

TEST_P(StartdatenPortionen, GelistetesRezeptHaeltSeinePortionsregel) {
  const REZEPTFALL& f = GetParam();
  const std::string rezepte = std::string("=== FISCH\n") + f.rezept;
  const STARTDATEN erg = STARTDATEN_UEBERSETZEN(PRODUKTE(), "", rezepte, 0);
  if (*f.fehler == '\0') {
    EXPECT_TRUE(erg.OK) << erg.FEHLER;
    return;
  }
  EXPECT_FALSE(erg.OK);
  EXPECT_EQ(erg.FEHLER.rfind("rezepte.txt, Zeile 1: Rezept \"FISCH\" steht in der Liste für ", 0), 0u)
      << erg.FEHLER;
  EXPECT_NE(erg.FEHLER.find(f.fehler), std::string::npos) << erg.FEHLER;
  EXPECT_TRUE(erg.ZUTATEN_LST.empty() && erg.REZEPTE_LST.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ursachen, StartdatenPortionen,
    ::testing::Values(
        REZEPTFALL{"Gicht_300_g_Fisch", "Personen: 2\n600 KABELJAU\n400 KARTOFFELN, ROH\n---\nGaren.\n",
                   "Gicht, bricht aber die Portionsregel: 300 g Fleisch, Wurst und Fisch je Portion "
                   "(höchstens 150 g)"},
        REZEPTFALL{"Gicht_150_g_Fisch", "Personen: 4\n600 KABELJAU\n800 KARTOFFELN, ROH\n---\nGaren.\n",
                   ""},
        // The first condition whose rule breaks is named: Reflux.
        REZEPTFALL{"Fett_je_Portion", "Personen: 1\n150 KABELJAU\n20 RAPSÖL\n---\nBraten.\n",
                   "Gastroösophagealer Reflux, bricht aber die Portionsregel: 21 g Fett je Portion"},
        REZEPTFALL{"Energie_je_Portion", "Personen: 1\n100 KABELJAU\n700 KARTOFFELN, ROH\n---\nGaren.\n",
                   "Übergewicht, bricht aber die Portionsregel: 621 kcal je Portion (höchstens 500)"},
        REZEPTFALL{"Salzwasser", "Personen: 4\n600 KABELJAU\n---\nIn Salzwasser garen.\n",
                   "Hypertonie, bricht aber die Portionsregel: die Zubereitung salzt (\"In Salzwasser "
                   "garen.\")"},
        REZEPTFALL{"Salzen", "Personen: 4\n600 KABELJAU\n---\nDen Fisch leicht salzen.\n",
                   "Hypertonie"},
        REZEPTFALL{"Ungesalzen_und_ohne_Salz",
                   "Personen: 4\n600 KABELJAU\n---\nIn ungesalzenem Wasser garen.\n"
                   "Ohne Fett und ohne Salz: salzfrei und salzarm.\n",
                   ""}),
    NACH_NAME{});

// The builder as the build runs it with the checked-in review table: a table
// that differs from the sources stops the build; the one it writes passes.
int AUFRUF(std::vector<std::string> argumente, const std::filesystem::path& fehler) {
  argumente.insert(argumente.begin(), BIN_DIR "/startdaten_bauen");
  std::vector<char*> argv;
  for (auto& a : argumente) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t umleitung;
  posix_spawn_file_actions_init(&umleitung);
  posix_spawn_file_actions_addopen(&umleitung, 2, fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&umleitung, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &umleitung, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&umleitung);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartdatenPruefung, AbweichendePrueftabelleBrichtDenBauAb) {
  namespace fs = std::filesystem;
  char vorlage[] = "/tmp/kostilo-pruefung-XXXXXX";
  ASSERT_NE(mkdtemp(vorlage), nullptr);
  const fs::path ort = vorlage;
  std::ofstream(ort / "z.tsv") << PRODUKTE();
  std::ofstream(ort / "a.tsv") << "";
  // Ten recipes, as the build wants for every condition.
  std::string rezepte;
  for (char c = 'A'; c < 'A' + REZEPTE_JE_KRANKHEIT; ++c)
    rezepte += std::string("=== FISCH ") + c + "\nPersonen: 4\n600 KABELJAU\n---\nGaren.\n";
  std::ofstream(ort / "r.txt") << rezepte;
  const std::string z = (ort / "z.tsv").string(), a = (ort / "a.tsv").string(),
                    r = (ort / "r.txt").string(), p = (ort / "p.tsv").string();
  ASSERT_EQ(AUFRUF({"--pruefung-schreiben", z, a, r, p}, ort / "f1.txt"), 0);
  std::ifstream ein(p);
  const std::string tabelle((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  // One line per product and condition, each naming its rule and source.
  EXPECT_NE(tabelle.find("KABELJAU\t15015\tGicht\tN\tnicht purinreich\tPURIN\t-\n"), std::string::npos)
      << tabelle;
  EXPECT_NE(tabelle.find("RAPSÖL\t04582\tÜbergewicht\tN\t"), std::string::npos);
  EXPECT_EQ(AUFRUF({z, a, r, (ort / "Z.LST").string(), (ort / "R.LST").string(), p}, ort / "f2.txt"), 0);

  // One mark of the table changed by hand.
  std::string falsch = tabelle;
  falsch.replace(falsch.find("Gicht\tN\t"), 8, "Gicht\tG\t");
  std::ofstream(p, std::ios::trunc) << falsch;
  EXPECT_NE(AUFRUF({z, a, r, (ort / "Z2.LST").string(), (ort / "R2.LST").string(), p}, ort / "f3.txt"),
            0);
  std::ifstream f3(ort / "f3.txt");
  const std::string meldung((std::istreambuf_iterator<char>(f3)), std::istreambuf_iterator<char>());
  EXPECT_NE(meldung.find("ist nicht die Prüftabelle der Quellen"), std::string::npos) << meldung;
  EXPECT_FALSE(fs::exists(ort / "Z2.LST"));
  std::error_code fehler;
  fs::remove_all(ort, fehler);
}

}  // namespace
