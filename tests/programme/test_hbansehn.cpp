// Tests of the manual viewer and page editor, driven through the headless
// console on small manuals written by the tests.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HANDBUCH.h"
#include "HBANSEHN.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "handbuch_hilfe.h"

namespace {

constexpr int ESC = TASTE::ESC, ENTER = TASTE::ENTER, RUECK = TASTE::RUECK,
              CTRL_G = TASTE::CTRL_G;
const int BILDAUF = ERW(TASTE::BILDHOCH), BILDAB = ERW(TASTE::BILDRUNTER), F1 = ERW(TASTE::F1),
          F3 = ERW(TASTE::F3), F4 = ERW(TASTE::F4), LINKS = ERW(TASTE::LINKS),
          RECHTS = ERW(TASTE::RECHTS), HOCH = ERW(TASTE::HOCH), RUNTER = ERW(TASTE::RUNTER),
          POS1 = ERW(TASTE::POS1), ENDE = ERW(TASTE::ENDE), EINFG = ERW(TASTE::EINFG),
          ENTF = ERW(TASTE::ENTF);

std::vector<int> MAL(int taste, int n) { return std::vector<int>(n, taste); }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ViewerTest : public HANDBUCH_TEST {
protected:
  void SetUp() override {
    HANDBUCH_TEST::SetUp();
    INS = false;
    // Something on the caller's screen, to see that it comes back.
    GEHEZU(3, 12);
    SCHREIBE("Bildschirm des Aufrufers");
    BILD_LESEN(VORHER);
  }
  int STARTEN(const std::vector<std::string>& worte, const std::vector<int>& tasten) {
    PARAMETER_SETZEN(worte);
    TASTEN_SETZEN(*TASTEN, tasten);
    return LAUFEN(HBANSEHN_LAUF);
  }
  void BILDSCHIRM_WIE_VORHER() {
    EXPECT_EQ(NR, 1);
    EXPECT_EQ(std::memcmp(&BILDSCHIRM(), &VORHER, sizeof VORHER), 0);
  }
  std::vector<HILFTXT> DATEISEITEN() {
    std::string b = HANDBUCH_BYTES();
    std::vector<HILFTXT> v(b.size() / sizeof(HILFTXT));
    std::memcpy(v.data(), b.data(), v.size() * sizeof(HILFTXT));
    return v;
  }
  std::string DATEIINHALT(const std::filesystem::path& p) {
    std::ifstream ein(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
  }
  BILD VORHER;
};

// ------------------------------------------------------- command line ----

TEST(Aufruf, WorteErgebenModusUndStartseite) {
  struct FALL {
    const char* erstes;
    std::string zweites;
    char modus;
    int start;
  };
  const FALL faelle[] = {
      {"Z", "5", 'Z', 4},      {"z", "", 'Z', 0},     {"V", "0", 'V', 0},
      {"v", "12", 'V', 11},    {"X", "5", 0, 4},      {"", "", 0, 0},
      {"Z", "1234", 'Z', 122}, {"Z", "░░░"_cp, 'Z', 0}, {"Z", "-5", 'Z', 0},
      {"Zeigen", "53", 'Z', 52}, {"Z", "5x", 'Z', 0},  {"V", "1234", 'V', 122},
  };
  for (const FALL& f : faelle) {
    int start = -1;
    EXPECT_EQ(AUFRUF_AUSWERTEN(f.erstes, f.zweites, start), f.modus) << f.erstes << " " << f.zweites;
    if (f.modus != 0) {
      EXPECT_EQ(start, f.start) << f.erstes << " " << f.zweites;
    }
  }
}

// The words as the launcher hands them over reach the right screen.
TEST_F(ViewerTest, KommandozeileOeffnetDieRichtigeAnsicht) {
  struct FALL {
    std::vector<std::string> worte;
    const char* zu_sehen;
  };
  const FALL faelle[] = {
      {{"Z", "5"}, "[ Handbuch Seite   5  ]"},
      {{"z"}, "[ Handbuch Seite   1  ]"},
      {{"V", "0"}, "[ Handbuch Seite    1 Verändern ]"},
      {{"Z", "53"}, "[ Handbuch Seite  53  ]"},
      {{"X", "5"}, "Eingabe  :     z.B.   \" HANDBUCH Z 1 \"  = zeigen    Handbuch Seite 1"},
      {{}, "               oder   \" HANDBUCH V 1 \"  = verändern Handbuch Seite 1"},
  };
  HANDBUCH_ANLEGEN(TESTSEITEN(61));
  for (const FALL& f : faelle) {
    SCHIRM->bilder.clear();
    TASTEN->tasten.clear();
    EXPECT_EQ(STARTEN(f.worte, {ESC}), 0);
    EXPECT_TRUE(GESEHEN(f.zu_sehen)) << f.zu_sehen;
    EXPECT_EQ(NR, 1);
  }
  EXPECT_EQ(HANDBUCH_BYTES().size(), 61 * sizeof(HILFTXT));
}

// --------------------------------------------------------- page display ----

TEST_F(ViewerTest, AnzeigeZeigtDieSeiteUndBlaettert) {
  HANDBUCH_ANLEGEN(TESTSEITEN(5));
  EXPECT_EQ(STARTEN({"Z", "4"}, {BILDAB, BILDAB, BILDAB, BILDAUF, ESC}), 0);

  // Page 4: line k on screen row 2 + k, columns 1 to 40 from column 20.
  const BILD* b = BILD_MIT("[ Handbuch Seite   4  ]");
  ASSERT_NE(b, nullptr);
  HILFTXT s4 = TESTSEITE(4);
  for (int k = 1; k <= HB_ZEILEN; ++k)
    EXPECT_EQ(BILDZEILE(*b, 2 + k, 20, 59), SEITENTEXT(s4, k)) << "Zeile " << k;
  EXPECT_EQ(BILDZEILE(*b, 24, 18, 61).substr(0, 30), " F5   PgUp   PgDn  Enter  ESC ");
  EXPECT_EQ(b->Z[23][17].ATTRIBUT, 0x01);  // hint row in inverse colours
  EXPECT_EQ(b->Z[2][19].ATTRIBUT, 0x10);   // page text black on blue

  // The end page after the last one; PgDn there only rings.
  const BILD* ende = BILD_MIT("[ Handbuch Seite   6  ]");
  ASSERT_NE(ende, nullptr);
  EXPECT_EQ(BILDZEILE(*ende, 6, 20, 38), "Ende des Handbuches");
  EXPECT_FALSE(GESEHEN("[ Handbuch Seite   7  ]"));
  EXPECT_EQ(TASTEN->pieptoene, 1);
  BILDSCHIRM_WIE_VORHER();
  EXPECT_TRUE(CURSOR_SICHTBAR());
}

TEST_F(ViewerTest, AnzeigeRaender) {
  struct FALL {
    std::vector<std::string> worte;
    std::vector<int> tasten;
    const char* zu_sehen;
    int pieptoene;
  };
  const FALL faelle[] = {
      {{"Z", "1"}, {BILDAUF, ENTER}, "[ Handbuch Seite   1  ]", 1},
      {{"Z", "62"}, {BILDAB, ESC}, "Ende des Handbuches", 1},
      {{"Z", "200"}, {BILDAUF, ESC}, "[ Handbuch Seite 199  ]", 0},
  };
  HANDBUCH_ANLEGEN(TESTSEITEN(61));
  for (const FALL& f : faelle) {
    SCHIRM->bilder.clear();
    TASTEN->pieptoene = 0;
    EXPECT_EQ(STARTEN(f.worte, f.tasten), 0);
    EXPECT_TRUE(GESEHEN(f.zu_sehen)) << f.zu_sehen;
    EXPECT_EQ(TASTEN->pieptoene, f.pieptoene) << f.zu_sehen;
    BILDSCHIRM_WIE_VORHER();
  }
}

TEST_F(ViewerTest, F1ZeigtDieHilfeZumHandbuch) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_EQ(STARTEN({"Z", "2"}, {F1, ESC}), 0);
  ASSERT_EQ(GESTARTET.size(), 1u);
  EXPECT_EQ(GESTARTET[0].first, "hbansehn");
  EXPECT_EQ(GESTARTET[0].second, "Z 56");
}

TEST_F(ViewerTest, FehlendesHandbuchOeffnetDenPfaddialog) {
  for (const char* modus : {"Z", "V"}) {
    SCHIRM->bilder.clear();
    // The key of the message is left for the path dialog, which Esc leaves.
    EXPECT_EQ(STARTEN({modus, "43"}, {ESC}), 1) << modus;
    EXPECT_TRUE(GESEHEN(" Die Datei mit den Hanbuchdaten wurde nicht gefunden.")) << modus;
    EXPECT_TRUE(GESEHEN("[  Suchpfad eingeben ]")) << modus;
    EXPECT_TRUE(TASTEN->tasten.empty()) << modus;
    BILDSCHIRM_WIE_VORHER();
  }
  EXPECT_FALSE(DATEI_EXISTIERT(HB_PFAD));
}

// ---------------------------------------------------------- page editor ----

struct EDITFALL {
  const char* name;
  std::string zeile;       // line 1 before, up to 41 characters
  std::vector<int> tasten; // before the closing Esc
  std::string ergebnis;    // line 1 afterwards, columns 1 to 41
  int spalte, zeile_nr;    // cursor afterwards
  int pieptoene;
};

std::string AUF41(std::string s) {
  s.resize(41, ' ');
  return s;
}

TEST_F(ViewerTest, EditortastenAendernPufferUndCursor) {
  const std::string voll = std::string(40, 'a') + "~";
  const EDITFALL faelle[] = {
      {"Einfügen", "XYZ", {'A'}, "AXYZ", 2, 1, 0},
      {"Überschreiben", "XYZ", {EINFG, 'A'}, "AYZ", 2, 1, 0},
      {"Einfügen und zurück", "XYZ", {EINFG, EINFG, 'A'}, "AXYZ", 2, 1, 0},
      {"Kleinbuchstaben bleiben", "", {'a', 0x84, 'z'}, "a\x84z", 4, 1, 0},
      {"Backspace Spalte 4", "ABCDE", MAL(RECHTS, 3) + std::vector<int>{RUECK}, "ABDE", 3, 1, 0},
      {"Backspace Spalte 1", "ABC", {RUECK}, "ABC", 1, 1, 1},
      {"Del Spalte 2", "ABCDE", {RECHTS, ENTF}, "ACDE", 2, 1, 0},
      {"Ctrl+G Spalte 2", "ABCDE", {RECHTS, CTRL_G}, "ACDE", 2, 1, 0},
      {"Del zieht Spalte 41 nach", AUF41("ABC") .substr(0, 40) + "#", {ENTF},
       "BC" + std::string(37, ' ') + "##", 1, 1, 0},
      {"Backspace zieht Spalte 41 nach", std::string(40, ' ') + "#", MAL(RECHTS, 39) + std::vector<int>{RUECK},
       std::string(39, ' ') + "##", 39, 1, 0},
      {"Einfügen verliert Spalte 40", voll, {'B'}, "B" + std::string(39, 'a') + "~", 2, 1, 0},
      {"Ende hinter ABC", "ABC", {ENDE}, "ABC", 4, 1, 0},
      {"Ende auf leerer Zeile", "", {RECHTS, ENDE}, "", 1, 1, 0},
      {"Ende sieht nur Spalte 1 bis 38", std::string(38, ' ') + "XY", {ENDE},
       std::string(38, ' ') + "XY", 1, 1, 0},
      {"Pos1", "ABC", {RECHTS, RECHTS, POS1}, "ABC", 1, 1, 0},
      {"Rechts bis Spalte 40, dann Glocke", "", MAL(RECHTS, 40), "", 40, 1, 1},
      {"Tippen in Spalte 40 einfügend", "", MAL(RECHTS, 39) + std::vector<int>{'Q'}, "", 40, 1, 1},
      {"Tippen in Spalte 40 überschreibend", "", std::vector<int>{EINFG} + MAL(RECHTS, 39) + std::vector<int>{'Q'}, "", 40, 1, 1},
      {"Tippen in Spalte 39", "", MAL(RECHTS, 38) + std::vector<int>{'Q'}, std::string(38, ' ') + "Q", 40, 1, 0},
      {"Links in Spalte 1", "", {LINKS}, "", 1, 1, 1},
      {"Hoch in Zeile 1", "", {HOCH}, "", 1, 1, 1},
      {"Enter in die nächste Zeile", "ABC", {RECHTS, RECHTS, ENTER}, "ABC", 1, 2, 0},
      {"Enter in Zeile 20", "", MAL(RUNTER, 19) + std::vector<int>{ENTER, RUNTER}, "", 1, 20, 2},
  };
  for (const EDITFALL& f : faelle) {
    HILFTXT s = LEERSEITE();
    std::memcpy(s.Z[0], f.zeile.data(), f.zeile.size());
    HANDBUCH_ANLEGEN({s});
    INS = false;
    TASTEN->pieptoene = 0;
    SCHIRM->cursor_bei_taste.clear();
    EXPECT_EQ(STARTEN({"V", "1"}, f.tasten + std::vector<int>{ESC}), 0) << f.name;
    std::vector<HILFTXT> seiten = DATEISEITEN();
    ASSERT_EQ(seiten.size(), 1u) << f.name;
    EXPECT_EQ(SEITENTEXT(seiten[0], 1, 1, 41), AUF41(f.ergebnis)) << f.name;
    ASSERT_FALSE(SCHIRM->cursor_bei_taste.empty());
    // The window's inside starts at column 20, row 3.
    EXPECT_EQ(SCHIRM->cursor_bei_taste.back(), std::make_pair(19 + f.spalte, 2 + f.zeile_nr))
        << f.name;
    EXPECT_EQ(TASTEN->pieptoene, f.pieptoene) << f.name;
    BILDSCHIRM_WIE_VORHER();
  }
}

// Pasted text in the page editor: its lines become lines of the page (the
// Enter in it moves nothing), the keys after it act on the page; a paste
// that would push text past column 40 is refused with a notice and the page
// is saved unchanged.
TEST_F(ViewerTest, EinfuegenInDieSeite) {
  struct FALL {
    const char* name;
    std::vector<int> davor;
    std::string bytes;
    std::vector<int> danach;          // then Esc
    std::vector<std::string> zeilen;  // lines 1.. of the page afterwards
    bool abgelehnt;
  } const faelle[] = {
      {"Zwei Zeilen", {RECHTS}, "x\r\ny", {'z'}, {"Ax", "yzBC", "DEF"}, false},
      {"Zu breit", {ENDE}, std::string(38, '-'), {' ', 'z'}, {"ABCz", "DEF"}, true},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    HILFTXT s = LEERSEITE();
    std::memcpy(s.Z[0], "ABC", 3);
    std::memcpy(s.Z[1], "DEF", 3);
    HANDBUCH_ANLEGEN({s});
    INS = false;
    TASTEN->pieptoene = 0;
    PARAMETER_SETZEN({"V", "1"});
    TASTEN_SETZEN(*TASTEN, f.davor);
    TASTEN->einfuegen(f.bytes);
    TASTEN_SETZEN(*TASTEN, f.danach + std::vector<int>{ESC});
    EXPECT_EQ(LAUFEN(HBANSEHN_LAUF), 0);
    std::vector<HILFTXT> seiten = DATEISEITEN();
    ASSERT_EQ(seiten.size(), 1u);
    for (int k = 1; k <= HB_ZEILEN; ++k)
      EXPECT_EQ(SEITENTEXT(seiten[0], k, 1, 41),
                AUF41(k <= static_cast<int>(f.zeilen.size()) ? f.zeilen[k - 1] : ""))
          << "Zeile " << k;
    EXPECT_EQ(GESEHEN("Der eingefügte Text passt nicht in den Editor: eine Zeile wäre"), f.abgelehnt);
    EXPECT_EQ(TASTEN->pieptoene, 0);
    BILDSCHIRM_WIE_VORHER();
  }
}

TEST_F(ViewerTest, EditorZeigtSeiteUndHinweise) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_EQ(STARTEN({"V", "2"}, {ESC}), 0);
  const BILD* b = BILD_MIT("[ Handbuch Seite    2 Verändern ]");
  ASSERT_NE(b, nullptr);
  HILFTXT s2 = TESTSEITE(2);
  for (int k = 1; k <= HB_ZEILEN; ++k)
    EXPECT_EQ(BILDZEILE(*b, 2 + k, 20, 59), SEITENTEXT(s2, k)) << "Zeile " << k;
  // The two hint rows stand right below the page, inside the window.
  EXPECT_EQ(BILDZEILE(*b, 23, 20, 59), " F1    F5    PgUp   PgDn   Enter   ESC  ");
  EXPECT_EQ(BILDZEILE(*b, 24, 20, 59), " Seite einfügen=F3  :  Seite löschen=F4 ");
  EXPECT_EQ(b->Z[22][19].ATTRIBUT, 0x01);
  EXPECT_EQ(b->Z[23][19].ATTRIBUT, 0x10);
  EXPECT_EQ(b->Z[2][19].ATTRIBUT, 0x10);
  // Esc saved the unchanged page.
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
}

TEST_F(ViewerTest, BlaetternSpeichertDieSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  // Page 1 gets "A", PgDn saves it; page 2 gets "B", PgUp saves it and shows
  // page 1 again (with the change); PgUp on page 1 stays there.
  EXPECT_EQ(STARTEN({"V", "1"}, {'A', BILDAB, 'B', BILDAUF, BILDAUF, ESC}), 0);
  std::vector<HILFTXT> seiten = DATEISEITEN();
  ASSERT_EQ(seiten.size(), 3u);
  EXPECT_EQ(SEITENTEXT(seiten[0], 1, 1, 8), "AS01 Z01");
  EXPECT_EQ(SEITENTEXT(seiten[1], 1, 1, 8), "BS02 Z01");
  EXPECT_EQ(ALS_BYTES({seiten[2]}), ALS_BYTES({TESTSEITE(3)}));
  EXPECT_TRUE(GESEHEN("[ Handbuch Seite    2 Verändern ]"));
  BILDSCHIRM_WIE_VORHER();
}

// Beyond the end the editor shows a blank page; leaving it appends it.
TEST_F(ViewerTest, NeueSeiteHinterDemEnde) {
  HANDBUCH_ANLEGEN(TESTSEITEN(61));
  EXPECT_EQ(STARTEN({"V", "100"}, {ESC}), 0);
  EXPECT_TRUE(GESEHEN("[ Handbuch Seite   63 Verändern ]"));
  std::vector<HILFTXT> seiten = DATEISEITEN();
  ASSERT_EQ(seiten.size(), 62u);
  EXPECT_EQ(ALS_BYTES({seiten[61]}), ALS_BYTES({LEERSEITE()}));
}

TEST_F(ViewerTest, F3FuegtEineLeereSeiteVorDerAktuellenEin) {
  HANDBUCH_ANLEGEN(TESTSEITEN(5));
  // The "Q" typed before F3 is not saved.
  EXPECT_EQ(STARTEN({"V", "3"}, {'Q', F3, 'N', ESC}), 0);
  std::vector<HILFTXT> seiten = DATEISEITEN();
  ASSERT_EQ(seiten.size(), 6u);
  HILFTXT neu = LEERSEITE();
  neu.Z[0][0] = 'N';
  EXPECT_EQ(ALS_BYTES(seiten), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), neu, TESTSEITE(3),
                                          TESTSEITE(4), TESTSEITE(5)}));
  EXPECT_TRUE(GESEHEN(" Vor Seite     3 wird eine Seite eingefügt"));
  BILDSCHIRM_WIE_VORHER();
}

TEST_F(ViewerTest, F4LoeschtDieAktuelleSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(5));
  EXPECT_EQ(STARTEN({"V", "2"}, {F4, ESC}), 0);
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(3), TESTSEITE(4), TESTSEITE(5)}));
  EXPECT_TRUE(GESEHEN(" Seite     2 von Insgesammt     6 wird gelöscht."));
  // After the deletion the editor shows the page that followed.
  const BILD* b = BILD_MIT("[ Handbuch Seite    2 Verändern ]");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BILDZEILE(*b, 3, 20, 26), "S03 Z01");
}

TEST_F(ViewerTest, F4AufDerLetztenUndHinterDerLetztenSeite) {
  // F4 on page 5 of 5 removes it and the editor goes to the new last page,
  // so that every way out leaves four pages.
  for (int weg : {ESC, BILDAUF, F1}) {
    HANDBUCH_ANLEGEN(TESTSEITEN(5));
    std::vector<int> tasten = {F4, weg};
    if (weg == F1) tasten.push_back(ESC);  // out of the help page
    if (weg != ESC) tasten.push_back(ESC);
    SCHIRM->bilder.clear();
    EXPECT_EQ(STARTEN({"V", "5"}, tasten), 0) << weg;
    const BILD* b = BILD_MIT("[ Handbuch Seite    4 Verändern ]");
    ASSERT_NE(b, nullptr) << weg;
    EXPECT_EQ(BILDZEILE(*b, 3, 20, 26), "S04 Z01") << weg;
    EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), TESTSEITE(3), TESTSEITE(4)}))
        << weg;
    BILDSCHIRM_WIE_VORHER();
  }
  // F4 on the blank page after the end finds the end of the book; the key
  // that dismisses the notice is not typed into the page.
  HANDBUCH_ANLEGEN(TESTSEITEN(2));
  EXPECT_EQ(STARTEN({"V", "3"}, {F4, 'x', ESC}), 0);
  EXPECT_TRUE(GESEHEN(" Buchende ist bereits erreicht."));
  // Esc saved the blank page 3, as every page left with Esc is saved.
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), LEERSEITE()}));
}

TEST_F(ViewerTest, F1ImEditorZeigtSeite56) {
  HANDBUCH_ANLEGEN(TESTSEITEN(61));
  EXPECT_EQ(STARTEN({"V", "7"}, {'H', F1, ESC, ESC}), 0);
  const BILD* b = BILD_MIT("[ Handbuch Seite  56  ]");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BILDZEILE(*b, 3, 20, 26), "S56 Z01");
  // F1 saved the page first; the editor came back to the same page.
  EXPECT_EQ(SEITENTEXT(DATEISEITEN()[6], 1, 1, 8), "HS07 Z01");
  BILDSCHIRM_WIE_VORHER();
}

TEST_F(ViewerTest, ZuWenigPlatzBeimStartOeffnetDenEditorNicht) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  FREIER_PLATZ_ERZWINGEN(4095);
  EXPECT_EQ(STARTEN({"V", "1"}, {'A'}), 0);
  EXPECT_TRUE(GESEHEN("  Die Speicherplatz des Laufwerkes reicht nicht aus,"));
  EXPECT_FALSE(GESEHEN("Verändern ]"));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
  BILDSCHIRM_WIE_VORHER();
}

// Too little space at a save: the question.  N keeps the page in the
// editor, and leaving it once there is room saves it; J discards the
// change and goes on as if it had been saved.
TEST_F(ViewerTest, ZuWenigPlatzBeimSpeichernFragtUndBehaeltDieSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  // The drive is full while the editor is open, until the fourth key has
  // been read; room is made before the Esc.
  int gelesen = 0;
  SCHIRM->vor_taste = [&] { FREIER_PLATZ_ERZWINGEN(++gelesen <= 4 ? 100 : -2); };
  EXPECT_EQ(STARTEN({"V", "1"}, {'A', BILDAB, 'n', ESC}), 0);
  EXPECT_TRUE(GESEHEN("  Änderungen verwerfen? (J/N)"));
  EXPECT_FALSE(GESEHEN("[ Handbuch Seite    2 Verändern ]")) << "N stays on the page";
  std::string datei = HANDBUCH_BYTES();
  ASSERT_EQ(datei.size(), 3 * sizeof(HILFTXT));
  EXPECT_EQ(datei.substr(0, 8), "AS01 Z01") << "the typed letter is saved";
  EXPECT_EQ(datei.substr(sizeof(HILFTXT)), ALS_BYTES({TESTSEITE(2), TESTSEITE(3)}));
  BILDSCHIRM_WIE_VORHER();
}

TEST_F(ViewerTest, ZuWenigPlatzBeimSpeichernJVerwirftUndGehtWeiter) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  SCHIRM->vor_taste = [] { FREIER_PLATZ_ERZWINGEN(100); };
  EXPECT_EQ(STARTEN({"V", "1"}, {'A', BILDAB, 'j', ESC, 'J'}), 0);
  EXPECT_TRUE(GESEHEN("[ Handbuch Seite    2 Verändern ]"));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
  BILDSCHIRM_WIE_VORHER();
}

// Ended by a signal while a page is being edited: the page is saved as on
// leaving the editor and the program ends, with no key waited for.  Without
// room the page goes to the recovery file beside the manual.
TEST_F(ViewerTest, SignalBeimBearbeitenSpeichertDieSeite) {
  for (bool platz : {true, false}) {
    SCOPED_TRACE(platz ? "Platz" : "kein Platz");
    HANDBUCH_ANLEGEN(TESTSEITEN(3));
    std::filesystem::remove(LAUFWERK / "HB.RET");
    FREIER_PLATZ_ERZWINGEN(platz ? -2 : 5000);  // the editor opens, the rewrite does not fit
    TASTEN->leer = [this] {
      ENDE_ERZWINGEN(SIGHUP);
      TASTEN->taste('Z');  // never reaches the editor
    };
    EXPECT_EQ(STARTEN({"V", "2"}, {'A'}), 128 + SIGHUP);
    TASTEN->leer = nullptr;
    std::string gespeichert = platz ? HANDBUCH_BYTES() : DATEIINHALT(LAUFWERK / "HB.RET");
    ASSERT_EQ(gespeichert.size(), 3 * sizeof(HILFTXT));
    EXPECT_EQ(gespeichert.substr(sizeof(HILFTXT), 8), "AS02 Z01") << "the Z never reaches the page";
    if (!platz) {
      EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
    }
    FREIER_PLATZ_ERZWINGEN(-2);
  }
}

}  // namespace
