// The manual builder: its checks on small sources, and the built manual.
#include "dateihilfe.h"
#include "../tools/handbuch_bauen.h"
#include "PLATTFORM.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A line of page `seite` (1-based) and line `zeile` (1-based), 41 bytes.
std::string ZEILE_AUS(const std::string& datei, int seite, int zeile) {
  return datei.substr((seite - 1) * HB_SEITENGROESSE + (zeile - 1) * HB_ZEILENLAENGE,
                      HB_ZEILENLAENGE);
}

std::string ZEILEN(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

TEST(HandbuchBauen, SeitenWerdenZeilenweiseMitLeerzeichenAufgefuellt) {
  const std::string quelle =
      "Kopf für den Schreiber, wird übersprungen\n"
      "@@SEITE\n"
      "# Thema: Start\n"
      "Äpfel, Öl, Übergewicht, süß\r\n"
      "\n"
      "Zeile drei   \n"
      "\n\n"
      "@@SEITE\n" +
      std::string(40, 'x') + "\n";
  const HANDBUCH_BAU bau = HANDBUCH_UEBERSETZEN(quelle, 2);
  ASSERT_TRUE(bau.OK) << bau.FEHLER;
  ASSERT_EQ(bau.SEITEN.size(), 2u * 820u);

  std::string erwartet = "\x8E" "pfel, \x99l, \x9A" "bergewicht, s\x81\xE1";
  erwartet.resize(41, ' ');
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, 1), erwartet);
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, 2), std::string(41, ' '));
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, 3), "Zeile drei" + std::string(31, ' '));
  for (int z = 4; z <= 20; ++z) EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, z), std::string(41, ' '));
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 2, 1), std::string(40, 'x') + " ");
}

TEST(HandbuchBauen, NurDieZeileDirektNachDerMarkeIstKommentar) {
  const HANDBUCH_BAU bau = HANDBUCH_UEBERSETZEN("@@SEITE\n# Kommentar\nText\n# kein Kommentar\n", 1);
  ASSERT_TRUE(bau.OK) << bau.FEHLER;
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, 1).substr(0, 4), "Text");
  EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, 2).substr(0, 16), "# kein Kommentar");
}

TEST(HandbuchBauen, ZwanzigZeilenZuVierzigSpaltenPassen) {
  const HANDBUCH_BAU bau =
      HANDBUCH_UEBERSETZEN("@@SEITE\n" + ZEILEN(20, std::string(39, 'a') + "ü"), 1);
  ASSERT_TRUE(bau.OK) << bau.FEHLER;
  for (int z = 1; z <= 20; ++z) {
    EXPECT_EQ(static_cast<unsigned char>(ZEILE_AUS(bau.SEITEN, 1, z)[39]), 0x81);
    EXPECT_EQ(ZEILE_AUS(bau.SEITEN, 1, z)[40], ' ');
  }
}

// Pointers that name pages of the manual pass; words that only contain
// "Seite", or name no number, are no pointers.
TEST(HandbuchBauen, VerweiseAufVorhandeneSeitenUndAndereWoerterGehenDurch) {
  const std::string quelle =
      "@@SEITE\n"
      "Siehe Seite 2, Seiten 1 und 2, Seiten\n"
      "1 bis 2, Seiten 1-2 und Sei-\n"
      "te 2. Die Handbuchseite 99 und die\n"
      "Seitennummer 99 und die Seite zum\n"
      "Bildschirm, die 62. Seite.\n"
      "@@SEITE\n"
      "b\n";
  const HANDBUCH_BAU bau = HANDBUCH_UEBERSETZEN(quelle, 2);
  EXPECT_TRUE(bau.OK) << bau.FEHLER;
}

struct FEHLERFALL {
  const char* NAME;
  std::string QUELLE;
  int SOLL_SEITEN;
  std::string MELDUNG_ENTHAELT;
};

class HandbuchFehler : public ::testing::TestWithParam<FEHLERFALL> {};

TEST_P(HandbuchFehler, WirdMitOrtsangabeAbgelehnt) {
  const FEHLERFALL& f = GetParam();
  const HANDBUCH_BAU bau = HANDBUCH_UEBERSETZEN(f.QUELLE, f.SOLL_SEITEN);
  EXPECT_FALSE(bau.OK);
  EXPECT_TRUE(bau.SEITEN.empty());
  EXPECT_NE(bau.FEHLER.find(f.MELDUNG_ENTHAELT), std::string::npos) << bau.FEHLER;
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, HandbuchFehler,
    ::testing::Values(
        FEHLERFALL{"ZeileZuBreit", "@@SEITE\neins\n@@SEITE\nzwei\n\n" + std::string(41, 'x') + "\n", 2,
                   "Seite 2, Zeile 3 (Quelltext Zeile 6): Zeile ist 41 Spalten"},
        FEHLERFALL{"UmlauteZaehlenEineSpalte", "@@SEITE\n" + std::string(40, 'x') + "ä\n", 1,
                   "Seite 1, Zeile 1"},
        FEHLERFALL{"AnfuehrungszeichenOhneCodepage", "@@SEITE\nText\nEr sagte „ja“\n", 1,
                   "Seite 1, Zeile 2 (Quelltext Zeile 3): Spalte 10: Zeichen U+201E"},
        FEHLERFALL{"Gedankenstrich", "@@SEITE\na – b\n", 1, "U+2013"},
        FEHLERFALL{"Tabulator", "@@SEITE\na\tb\n", 1, "Spalte 2: Zeichen U+0009"},
        FEHLERFALL{"KaputtesUtf8", "@@SEITE\nab\xC3\n", 1, "ungültige UTF-8"},
        FEHLERFALL{"EinundzwanzigZeilen", "@@SEITE\n" + ZEILEN(21, "z"), 1,
                   "Seite 1, Zeile 21 (Quelltext Zeile 22): Seite hat 21 Zeilen"},
        FEHLERFALL{"ZuWenigSeiten", "@@SEITE\na\n@@SEITE\nb\n", 61, "2 Seiten, es müssen 61"},
        FEHLERFALL{"KeineMarke", "nur Kopf\n", 1, "0 Seiten"},
        FEHLERFALL{"VerweisHinterDasEnde", "@@SEITE\neins\n@@SEITE\nmehr auf Seite 3.\n", 2,
                   "Seite 2, Zeile 1 (Quelltext Zeile 4): Verweis auf Seite 3, die es nicht gibt"},
        FEHLERFALL{"VerweisAufSeiteNull", "@@SEITE\n(Seite 0)\n", 1, "Verweis auf Seite 0"},
        FEHLERFALL{"VerweisUeberDasZeilenende", "@@SEITE\nText\nsteht auf Seite\n2.\n", 1,
                   "Seite 1, Zeile 2 (Quelltext Zeile 3): Verweis auf Seite 2"},
        FEHLERFALL{"VerweisGetrennt", "@@SEITE\nsteht auf Sei-\nte 7.\n", 1,
                   "Verweis auf Seite 7"},
        FEHLERFALL{"BereichBisZuWeit", "@@SEITE\nSeiten 1 bis 4\n@@SEITE\nb\n", 2,
                   "Verweis auf Seite 4"},
        FEHLERFALL{"AufzaehlungZuWeit", "@@SEITE\nSeiten 1, 2 und 9\n@@SEITE\nb\n", 2,
                   "Verweis auf Seite 9"}),
    [](const ::testing::TestParamInfo<FEHLERFALL>& i) { return std::string(i.param.NAME); });

// ------------------------------------------------------- built manual ----

std::string HANDBUCH_LESEN() { return DATEI_INHALT(HANDBUCH_LST); }

// The first `zeilen` lines of a page, as UTF-8.
std::string SEITE_UTF8(const std::string& datei, int seite, int zeilen) {
  return UTF8_AUS_CP437(datei.substr((seite - 1) * HB_SEITENGROESSE, zeilen * HB_ZEILENLAENGE));
}

// Column 41 is never shown, and the booklet prints only columns 1 to 39:
// text in column 40 or 41 would be lost on paper.
TEST(Handbuch, HatAlleSeitenUndPasstInDenHeftdruck) {
  const std::string datei = HANDBUCH_LESEN();
  ASSERT_EQ(datei.size(), static_cast<std::size_t>(HANDBUCH_SEITENZAHL) * 820u);
  for (std::size_t i = HB_ZEILENLAENGE - 1; i < datei.size(); i += HB_ZEILENLAENGE) {
    const std::string ort = "Seite " + std::to_string(i / 820 + 1) + ", Zeile " +
                            std::to_string((i % 820) / 41 + 1);
    ASSERT_EQ(datei[i], ' ') << ort;
    ASSERT_EQ(datei[i - 1], ' ') << ort;
  }
  for (unsigned char c : datei) ASSERT_GE(c, 32);
}

// Every page that a screen opens with F1 starts with its own topic.
TEST(Handbuch, JedeHilfeseiteStehtAnIhrerNummer) {
  const std::string datei = HANDBUCH_LESEN();
  ASSERT_EQ(datei.size(), static_cast<std::size_t>(HANDBUCH_SEITENZAHL) * 820u);
  const struct {
    int SEITE;
    const char* THEMA;
  } seiten[] = {
      {1, "KOSTILO"},           {2, "Inhalt"},
      {3, "Übergewicht"},       {7, "Hypercholesterinämie"},
      {10, "Hypertriglycerinämie"}, {12, "Hypertonie"},
      {15, "Diabetes Mellitus"}, {19, "Gicht"},
      {22, "Leber / Galle / Magen"}, {26, "Obstipation"},
      {29, "Gastroösophagealer Reflux"}, {32, "Zöliakie"},
      {34, "Lactasemangel"},    {38, "Programmbeschreibung"},
      {43, "Rezepte suchen"},   {46, "Rezepte eingeben"},
      {49, "Zutaten eingeben"}, {52, "Produkte suchen"},
      {53, "Einkaufen"},        {56, "Handbuch ansehen"},
      {58, "Suchpfad"},         {59, "Kalorienbedarf"},
      {61, "Taschenrechner"},   {62, "Programm beenden"},
      {63, "Nährwerte je Portion"},
  };
  for (const auto& s : seiten) {
    const std::string kopf = SEITE_UTF8(datei, s.SEITE, 3);
    EXPECT_NE(kopf.find(s.THEMA), std::string::npos)
        << "Seite " << s.SEITE << " beginnt mit: " << kopf;
  }
}

// The printing page names the printer settings as the programs know them:
// every form that the refusal of a bad setting lists, and the default.
TEST(Handbuch, DieDruckseiteNenntDieFormenDerEinstellung) {
  const std::string seite = SEITE_UTF8(HANDBUCH_LESEN(), 42, HB_ZEILEN);
  std::string meldung;
  {
    const char* alt = std::getenv("KOSTILO_DRUCKER");
    const std::string alter_wert = alt ? alt : "";
    setenv("KOSTILO_DRUCKER", "irgendwo", 1);
    EXPECT_FALSE(DRUCKER_EINSTELLUNG_PRUEFEN(meldung));
    if (alt) setenv("KOSTILO_DRUCKER", alter_wert.c_str(), 1);
    else unsetenv("KOSTILO_DRUCKER");
  }
  const std::string vor = "Möglich sind: ";
  const std::size_t p = meldung.find(vor);
  ASSERT_NE(p, std::string::npos) << meldung;
  std::string liste = meldung.substr(p + vor.size());
  if (!liste.empty() && liste.back() == '.') liste.pop_back();
  int formen = 0;
  for (std::size_t a = 0; a < liste.size();) {
    std::size_t e = liste.find(", ", a);
    if (e == std::string::npos) e = liste.size();
    const std::string form = liste.substr(a, e - a);
    EXPECT_NE(seite.find(form), std::string::npos) << form << " fehlt auf Seite 42:\n" << seite;
    ++formen;
    a = e + 2;
  }
  EXPECT_GE(formen, 5) << meldung;
  EXPECT_NE(seite.find("pdf:C:\\AUSDRUCKE"), std::string::npos) << seite;
}

}  // namespace
