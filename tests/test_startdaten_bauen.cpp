// The starter data builder on small sources: every fault it must refuse,
// named with its line, and the exact bytes of the records it writes.
#include "../tools/startdaten_bauen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct QUELLEN {
  std::string ZUTATEN =
      "# Kopf\n"
      "09003\tAPFEL\tOBST\t-\t52\t0.26\t0.17\t0.028\t0\t13.81\t10.39\t2.4\t0.00\t1\t0.0\tNNNNNNNNNNG\n"
      "19335\tZUCKER\tZUCKER\t-\t387\t0.00\t0.00\t0.000\t0\t99.98\t99.80\t0.0\t-\t1\t0.0\tNNNNNNWNWNW\n";
  std::string AUSNAHMEN = "# Ausnahmen\n";
  std::string REZEPTE =
      "=== APFELMUS\n"                 // 1
      "Personen: 2\n"                  // 2
      "300 APFEL\n"                    // 3
      "---\n"                          // 4
      "Äpfel schälen und kochen.\n"    // 5
      "\n"
      "=== APFELKOMPOTT\n"             // 7
      "Personen: 4\n"                  // 8
      "600 APFEL\n"                    // 9
      "45 ZUCKER\n"                    // 10
      "---\n"                          // 11
      "Äpfel mit Zucker kochen.\n";    // 12
};

STARTDATEN BAUEN(const QUELLEN& q) {
  return STARTDATEN_UEBERSETZEN(q.ZUTATEN, q.AUSNAHMEN, q.REZEPTE, 1);
}

void ERSETZEN(std::string& s, const std::string& alt, const std::string& neu) {
  std::size_t p = s.find(alt);
  ASSERT_NE(p, std::string::npos) << alt;
  s.replace(p, alt.size(), neu);
}

// A fruit without any nutrient value, with the marks its rules give.
std::string ZUTATENZEILE(const std::string& name, const std::string& kcal = "52") {
  ZUTAT_QUELLE z;
  z.ART_ = ART::OBST;
  z.KCAL = std::stod(kcal);
  const std::string marken = MARKEN_NACH_REGELN(z);
  return "09003\t" + name + "\tOBST\t-\t" + kcal + "\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t" + marken + "\n";
}

TEST(StartdatenBauen, SchlechteQuellenWerdenMitIhrerZeileAbgelehnt) {
  struct FALL {
    const char* was;
    std::function<void(QUELLEN&)> aendern;
    std::string ort, text;
  };
  const FALL faelle[] = {
      {"mehr als 420 Zutaten",
       [](QUELLEN& q) {
         q.ZUTATEN = "";
         for (int i = 0; i < 421; ++i) {
           char name[8];
           std::snprintf(name, sizeof name, "A%04d", i);
           q.ZUTATEN += ZUTATENZEILE(name);
         }
       },
       "zutaten.tsv, Zeile 421", "mehr als 420 Zutaten"},
      {"doppelter Name", [](QUELLEN& q) { q.ZUTATEN += ZUTATENZEILE("ZUCKER"); },
       "zutaten.tsv, Zeile 4", "kommt doppelt vor"},
      {"falsch sortiert", [](QUELLEN& q) { q.ZUTATEN += ZUTATENZEILE("BIRNE"); },
       "zutaten.tsv, Zeile 4", "nicht in der Sortierfolge"},
      {"Umlaut sortiert hinter Z", [](QUELLEN& q) {
         q.ZUTATEN = ZUTATENZEILE("ÄPFEL") + ZUTATENZEILE("BIRNE"); },
       "zutaten.tsv, Zeile 2", "nicht in der Sortierfolge"},
      {"Name zu lang",
       [](QUELLEN& q) { q.ZUTATEN = ZUTATENZEILE(std::string(41, 'A')) + q.ZUTATEN; },
       "zutaten.tsv, Zeile 1", "41 Zeichen lang"},
      {"Name ohne Codepage 437", [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "\tAPFEL\t", "\tAPFEL €\t"); },
       "zutaten.tsv, Zeile 2", "keine Codepage-437-Form"},
      {"Name klein geschrieben", [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "\tAPFEL\t", "\tApfel\t"); },
       "zutaten.tsv, Zeile 2", "nicht groß geschrieben"},
      {"Name hinter dem Füller",
       [](QUELLEN& q) { q.ZUTATEN += ZUTATENZEILE("ßUPPENGRÜN"); },
       "zutaten.tsv, Zeile 4", "sortiert hinter den Füller"},
      {"kcal über 999", [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "\t387\t", "\t1000\t"); },
       "zutaten.tsv, Zeile 3", "zwischen 0 und 999"},
      {"kcal negativ", [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "\t387\t", "\t-5\t"); },
       "zutaten.tsv, Zeile 3", "zwischen 0 und 999"},
      {"Marke gegen die Regel",
       [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "NNNNNNWNWNW", "NNNNNNNNWNW"); },
       "zutaten.tsv, Zeile 3", "Diabetes Mellitus bei \"ZUCKER\" weicht von der Regel (W)"},
      {"Marke mit unbekanntem Buchstaben",
       [](QUELLEN& q) { ERSETZEN(q.ZUTATEN, "NNNNNNWNWNW", "NNNNNNXNWNW"); },
       "zutaten.tsv, Zeile 3", "\"NNNNNNXNWNW\": 11 Buchstaben aus B, G, W, V, N erwartet"},
      {"Ausnahme mit unbekanntem Buchstaben",
       [](QUELLEN& q) { q.AUSNAHMEN += "ZUCKER\t7\tX\tsüß\n"; },
       "ausnahmen.tsv, Zeile 2", "Marke \"X\" ist keine von B, G, W, V, N"},
      {"Ausnahme wie die Regel",
       [](QUELLEN& q) { q.AUSNAHMEN += "ZUCKER\t7\tW\tsüß\n"; },
       "ausnahmen.tsv, Zeile 2", "dieselbe Marke wie die Regel"},
      {"Ausnahme ohne Zutat",
       [](QUELLEN& q) { q.AUSNAHMEN += "BIRNE\t7\tW\tsüß\n"; },
       "ausnahmen.tsv, Zeile 2", "nennt keine Zutat"},
      {"Ausnahme ohne Begründung",
       [](QUELLEN& q) { q.AUSNAHMEN += "ZUCKER\t7\tN\t \n"; },
       "ausnahmen.tsv, Zeile 2", "Begründung fehlt"},
      {"Zutat nicht in der Tabelle", [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "45 ZUCKER", "45 BIRNE"); },
       "rezepte.txt, Zeile 10", "\"BIRNE\" steht nicht in der Zutatentabelle"},
      {"Menge 0", [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "45 ZUCKER", "0 ZUCKER"); },
       "rezepte.txt, Zeile 10", "1 bis 9999 Gramm"},
      {"mehr als 50 Zutaten",
       [](QUELLEN& q) {
         std::string zeilen;
         for (int i = 0; i < 50; ++i) zeilen += "1 APFEL\n";
         ERSETZEN(q.REZEPTE, "300 APFEL\n", "300 APFEL\n" + zeilen);
       },
       "rezepte.txt, Zeile 53", "mehr als 50 Zutaten"},
      {"mehr als 20 Textzeilen",
       [](QUELLEN& q) {
         std::string zeilen;
         for (int i = 0; i < 20; ++i) zeilen += i == 10 ? "\n" : "Rühren.\n";
         ERSETZEN(q.REZEPTE, "kochen.\n\n", "kochen.\n" + zeilen + "\n");
       },
       "rezepte.txt, Zeile 25", "mehr als 20 Zeilen Zubereitung"},
      {"Textzeile zu lang",
       [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "Äpfel schälen und kochen.", "Ä" + std::string(60, 'x')); },
       "rezepte.txt, Zeile 5", "61 Zeichen lang (höchstens 60)"},
      {"Text ohne Codepage 437",
       [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "schälen", "schälen → "); },
       "rezepte.txt, Zeile 5", "ohne Codepage-437-Form"},
      {"doppelter Rezeptname",
       [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "=== APFELKOMPOTT", "=== APFELMUS"); },
       "rezepte.txt, Zeile 7", "kommt doppelt vor"},
      {"Rezeptname klein", [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "=== APFELMUS", "=== Apfelmus"); },
       "rezepte.txt, Zeile 1", "nicht groß geschrieben"},
      {"Personen fehlen", [](QUELLEN& q) { ERSETZEN(q.REZEPTE, "Personen: 4\n", ""); },
       "rezepte.txt, Zeile 8", "\"Personen: N\" muss vor den Zutaten stehen"},
      // Without the plain apple sauce no recipe is left for Diabetes.
      {"zu wenige Rezepte für eine Krankheit",
       [](QUELLEN& q) { q.REZEPTE = q.REZEPTE.substr(q.REZEPTE.find("=== APFELKOMPOTT")); },
       "rezepte.txt", "Diabetes Mellitus sind nur 0 Rezepte geeignet (mindestens 1)"},
  };
  for (const FALL& f : faelle) {
    QUELLEN q;
    f.aendern(q);
    const STARTDATEN erg = BAUEN(q);
    EXPECT_FALSE(erg.OK) << f.was;
    EXPECT_EQ(erg.FEHLER.rfind(f.ort, 0), 0u) << f.was << ": " << erg.FEHLER;
    EXPECT_NE(erg.FEHLER.find(f.text), std::string::npos) << f.was << ": " << erg.FEHLER;
    EXPECT_TRUE(erg.ZUTATEN_LST.empty() && erg.REZEPTE_LST.empty()) << f.was;
  }
}

TEST(StartdatenBauen, EingetrageneAusnahmeErlaubtDieAbweichendeMarke) {
  QUELLEN q;
  ERSETZEN(q.ZUTATEN, "NNNNNNWNWNW", "NNNNNNVNWNW");
  q.AUSNAHMEN += "ZUCKER\t7\tV\treiner Zucker\n";
  const STARTDATEN erg = BAUEN(q);
  ASSERT_TRUE(erg.OK) << erg.FEHLER;
  EXPECT_EQ(static_cast<unsigned char>(erg.ZUTATEN_LST[61 + 50 + 6]), EIGNUNG_UNGEEIGNET);
}

// Mark letters are read as the entry form reads them, in either case.
TEST(StartdatenBauen, MarkenbuchstabenGeltenInBeidenSchreibweisen) {
  QUELLEN gross, klein;
  ERSETZEN(gross.ZUTATEN, "NNNNNNWNWNW", "NNNNNNVNWNW");
  gross.AUSNAHMEN += "ZUCKER\t7\tV\treiner Zucker\n";
  ERSETZEN(klein.ZUTATEN, "NNNNNNWNWNW", "nnnnnnvnwnw");
  klein.AUSNAHMEN += "ZUCKER\t7\tv\treiner Zucker\n";
  const STARTDATEN g = BAUEN(gross), k = BAUEN(klein);
  ASSERT_TRUE(k.OK) << k.FEHLER;
  EXPECT_EQ(k.ZUTATEN_LST, g.ZUTATEN_LST);
  EXPECT_EQ(k.PRUEFTABELLE, g.PRUEFTABELLE);
  EXPECT_EQ(k.ZUTATEN[1].MARKEN, "NNNNNNVNWNW");
}

// The rules where the database says little: the kind decides, and spices
// are measured by the gram.
TEST(StartdatenRegeln, ArtEntscheidetWoDieDatenbankSchweigt) {
  struct FALL {
    const char* was;
    ART art;
    unsigned merkmale;
    double kcal;
    std::optional<double> fett, zucker, laktose, natrium;
    const char* marken;
  };
  const std::nullopt_t ohne = std::nullopt;
  const FALL faelle[] = {
      // Milk without a lactose value: its sugar counts as lactose.  Values
      // missing here (cholesterol, saturated fat) give the cautious mark.
      {"Milch ohne Laktosewert", ART::MILCH, 0, 64, 3.5, 4.8, ohne, 40, "WNNNNGNNNWN"},
      {"Milch ohne jeden Wert", ART::MILCH, 0, 64, 3.5, ohne, ohne, 40, "WNNNNGWNWWN"},
      // A cheese not marked as ripened gets no G from a lactose value of 0;
      // breaded fish gets no omega-3 mark (its fat is frying fat).
      {"Hartkäse laut Datenbank", ART::KAESE, 0, 380, 30, 0.1, 0.0, 500, "NNWNWNNNNWW"},
      {"Laktosefreie Milch", ART::MILCH, M_LAKTOSEFREI, 64, 1.5, 4.8, ohne, 40, "GNNNNGNNNWN"},
      // Processed kinds may contain gluten and lactose.
      {"Wurst", ART::WURST, 0, 250, 15, 1.0, ohne, 500, "WWNNNNNNNWN"},
      {"Brot", ART::BROT, 0, 240, 2, 4, ohne, 450, "WVNNNNNNNWN"},
      {"Glutenfreies Brot", ART::BROT, M_GLUTENFREI, 240, 2, 4, ohne, 450, "WGNNNNNNNWN"},
      {"Panierter Fisch", ART::FISCH, M_PANIERT, 200, 9, 1, ohne, 300, "WVWNWNNNNWN"},
      {"Reis", ART::GETREIDE_GF, 0, 360, 0.6, 0.1, ohne, 1, "NGNNNNNNNNN"},
      // Spices: no fat or energy threshold, but sodium and sharpness count.
      {"Muskat", ART::GEWUERZ, 0, 525, 36, 3, ohne, 16, "NNNNNNNNNNN"},
      {"Pfeffer", ART::GEWUERZ, M_SCHARF, 250, 3, 0.6, ohne, 20, "NNWNWNNNNNN"},
      {"Salz", ART::SALZ, 0, 0, 0, 0, ohne, 38758, "NNNNNNNVNNN"},
      {"Innereien", ART::INNEREIEN, 0, 135, 3.6, ohne, ohne, 70, "NNNNNVWNWWN"},
      {"Wein", ART::ALKOHOL, 0, 85, 0, 0.6, ohne, 4, "NNWNVWNWVNW"},
  };
  for (const FALL& f : faelle) {
    ZUTAT_QUELLE z;
    z.ART_ = f.art;
    z.MERKMALE = f.merkmale;
    z.KCAL = f.kcal;
    z.FETT = f.fett;
    z.ZUCKER = f.zucker;
    z.LACTOSE = f.laktose;
    z.NATRIUM = f.natrium;
    if (f.art == ART::ALKOHOL) z.ALKOHOL = 10.0;
    if (f.art == ART::INNEREIEN) z.CHOL = 300.0;
    EXPECT_EQ(MARKEN_NACH_REGELN(z), f.marken) << f.was;
  }
}

std::string SATZ_STRING(const std::string& text, int kapazitaet) {
  std::string s(1, static_cast<char>(text.size()));
  s += text;
  s.resize(1 + kapazitaet, '\0');
  return s;
}

std::string LE(long wert, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((wert >> (8 * i)) & 0xFF);
  return s;
}

TEST(StartdatenBauen, GuteQuelleGibtByteGenaueSaetze) {
  const STARTDATEN erg = BAUEN(QUELLEN{});
  ASSERT_TRUE(erg.OK) << erg.FEHLER;

  // Products: name, kcal as typed, kJ as the form writes it, marks.
  const std::string apfel = SATZ_STRING("APFEL", 40) + SATZ_STRING("52", 3) +
                            SATZ_STRING(" 218", 4) + std::string(10, '\x38') + "\x29";
  const std::string zucker = SATZ_STRING("ZUCKER", 40) + SATZ_STRING("387", 3) +
                             SATZ_STRING("1620", 4) + "\x38\x38\x38\x38\x38\x38\x2e\x38\x2e\x38\x2e";
  EXPECT_EQ(erg.ZUTATEN_LST, apfel + zucker);

  // Recipes: header, 50 lines (empty ones with the filler), 20 x 61 text.
  auto REZEPT = [](int personen, const std::string& name, const std::string& codes, int pos,
                   const std::string& zeilen, const std::string& text) {
    std::string r = LE(personen, 2) + SATZ_STRING(name, 40) + codes + LE(pos, 2) + zeilen;
    const std::string leer = SATZ_STRING(std::string(40, '\xB0'), 40) + LE(0, 4) + LE(0, 4);
    while (r.size() < 56 + 50 * 49) r += leer;
    std::string t = text;
    t.resize(20 * 61, ' ');
    return r + t;
  };
  const std::string mus = REZEPT(2, "APFELMUS", std::string("\0\0\0\0\0\0\0\0\0\0\2", 11), 0,
                                 SATZ_STRING("APFEL", 40) + LE(300, 4) + LE(156, 4),
                                 "\x8Epfel sch\x84len und kochen.");
  // Sugar (W for Diabetes, Hypertriglycerinaemie and Übergewicht) gives code 3 there;
  // 45 g x 387 kcal div 100 = 174.
  const std::string kompott =
      REZEPT(4, "APFELKOMPOTT", std::string("\0\0\0\0\0\0\3\0\3\0\3", 11), 1,
             SATZ_STRING("APFEL", 40) + LE(600, 4) + LE(312, 4) + SATZ_STRING("ZUCKER", 40) +
                 LE(45, 4) + LE(174, 4),
             "\x8Epfel mit Zucker kochen.");
  ASSERT_EQ(erg.REZEPTE_LST.size(), 2u * 3726u);
  EXPECT_EQ(erg.REZEPTE_LST.substr(0, 3726), mus);
  EXPECT_EQ(erg.REZEPTE_LST.substr(3726), kompott);
  EXPECT_EQ(erg.JE_KRANKHEIT[6], 1);  // Diabetes: only the apple sauce
  EXPECT_EQ(erg.JE_KRANKHEIT[0], 2);
}

// The builder as the build runs it: a bad source ends it with a message
// and a non-zero exit code, so that the build stops, and no file is left.
TEST(StartdatenBauen, ProgrammBrichtBeiFehlerAbUndSchreibtNichts) {
  namespace fs = std::filesystem;
  char vorlage[] = "/tmp/kostilo-startdaten-XXXXXX";
  ASSERT_NE(mkdtemp(vorlage), nullptr);
  const fs::path ort = vorlage;
  auto LAUF = [&](const QUELLEN& q) {
    std::ofstream(ort / "z.tsv") << q.ZUTATEN;
    std::ofstream(ort / "a.tsv") << q.AUSNAHMEN;
    std::ofstream(ort / "r.txt") << q.REZEPTE;
    std::vector<std::string> argumente = {BIN_DIR "/startdaten_bauen", (ort / "z.tsv").string(),
                                          (ort / "a.tsv").string(), (ort / "r.txt").string(),
                                          (ort / "Z.LST").string(), (ort / "R.LST").string()};
    std::vector<char*> argv;
    for (auto& a : argumente) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t umleitung;
    posix_spawn_file_actions_init(&umleitung);
    posix_spawn_file_actions_addopen(&umleitung, 2, (ort / "fehler.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&umleitung, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &umleitung, nullptr, argv.data(), environ) == 0)
      waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&umleitung);
    return status;
  };
  // An ingredient that is not in the product table.
  QUELLEN schlecht;
  ERSETZEN(schlecht.REZEPTE, "300 APFEL", "300 BIRNE");
  const int status = LAUF(schlecht);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  std::ifstream ein(ort / "fehler.txt");
  const std::string meldung((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  EXPECT_NE(meldung.find((ort / "r.txt").string() +
                         ", Zeile 3: Zutat \"BIRNE\" steht nicht in der Zutatentabelle"),
            std::string::npos)
      << meldung;
  EXPECT_FALSE(fs::exists(ort / "Z.LST"));
  EXPECT_FALSE(fs::exists(ort / "R.LST"));
  std::error_code f;
  fs::remove_all(ort, f);
}

}  // namespace
