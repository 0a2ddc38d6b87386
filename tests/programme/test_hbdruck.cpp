// Tests of the booklet printer: the printed bytes for manuals of different
// sizes, the screens, and the endings on a missing manual and a failing
// printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HANDBUCH.h"
#include "HBDRUCK.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "handbuch_hilfe.h"

namespace {

const std::string PUNKT = "\xFA";
const std::string SCHNITT = " " + std::string(38, '\xC4') + " " + std::string(38, '\xC4');

std::string RECHTS20(const std::string& s) { return std::string(20 - s.size(), ' ') + s; }

// One section as the layout prescribes it: pages links and rechts (0 for a
// blank right half), the right footer number given separately.
std::string ABSCHNITT(int links, int rechts, int fuss_rechts) {
  std::string a;
  auto zeile = [&](const std::string& s) { a += s + "\r\n"; };
  zeile(SCHNITT);
  zeile(std::string(39, ' ') + PUNKT);
  zeile(std::string(39, ' ') + PUNKT);
  HILFTXT l = TESTSEITE(links), r = rechts > 0 ? TESTSEITE(rechts) : LEERSEITE();
  for (int k = 1; k <= HB_ZEILEN; ++k)
    zeile(SEITENTEXT(l, k, 1, 39) + PUNKT + SEITENTEXT(r, k, 1, 39));
  zeile(RECHTS20(std::to_string(links)) + RECHTS20(PUNKT) + RECHTS20(std::to_string(fuss_rechts)));
  return a;
}

const std::string SCHLUSS = SCHNITT + " \r\f\r\n";

struct ABSCHNITTSANGABE {
  int links, rechts, fuss_rechts;
};

class DruckTest : public HANDBUCH_TEST {
protected:
  void SetUp() override {
    HANDBUCH_TEST::SetUp();
    DRUCKER_TESTPUFFER(&DRUCK);
    DRUCKER_STOERUNG(false);
    GEHEZU(3, 12);
    SCHREIBE("Bildschirm des Aufrufers");
    BILD_LESEN(VORHER);
  }
  void TearDown() override {
    DRUCKER_STOERUNG(false);
    DRUCKER_TESTPUFFER(nullptr);
    HANDBUCH_TEST::TearDown();
  }
  int DRUCKEN(const std::vector<int>& tasten = {TASTE::ENTER, TASTE::ENTER}) {
    TASTEN_SETZEN(*TASTEN, tasten);
    return LAUFEN(HBDRUCK_LAUF);
  }
  int WARTEZEITEN(int ms) {
    int n = 0;
    for (int w : TASTEN->wartezeiten) n += w == ms;
    return n;
  }
  std::string DRUCK;
  BILD VORHER;
};

TEST_F(DruckTest, BroschuerenreihenfolgeUndLayout) {
  struct FALL {
    int seiten;
    std::vector<ABSCHNITTSANGABE> abschnitte;
  };
  std::vector<ABSCHNITTSANGABE> voll;
  for (int k = 1; k <= 30; ++k) voll.push_back({k, 62 - k, 62 - k});
  voll.push_back({31, 0, 32});
  const FALL faelle[] = {
      {0, {}},
      {1, {{1, 0, 2}}},
      {2, {{1, 2, 2}}},
      {4, {{1, 4, 4}, {2, 3, 3}}},
      {5, {{1, 5, 5}, {2, 4, 4}, {3, 0, 4}}},
      {61, voll},
  };
  for (const FALL& f : faelle) {
    HANDBUCH_ANLEGEN(TESTSEITEN(f.seiten));
    DRUCK.clear();
    TASTEN->wartezeiten.clear();
    TASTEN->pieptoene = 0;
    EXPECT_EQ(DRUCKEN(), 0) << f.seiten << " Seiten";
    std::string erwartet;
    for (const ABSCHNITTSANGABE& a : f.abschnitte)
      erwartet += ABSCHNITT(a.links, a.rechts, a.fuss_rechts);
    erwartet += SCHLUSS;
    EXPECT_EQ(DRUCK, erwartet) << f.seiten << " Seiten";
    // Columns 40 and 41 of the pages never reach the paper.
    EXPECT_EQ(DRUCK.find_first_of("|~"), std::string::npos);
    EXPECT_EQ(WARTEZEITEN(500), static_cast<int>(f.abschnitte.size()));
    EXPECT_EQ(TASTEN->pieptoene, 3);
    EXPECT_EQ(NR, 1);
    EXPECT_EQ(std::memcmp(&BILDSCHIRM(), &VORHER, sizeof VORHER), 0);
  }
}

TEST_F(DruckTest, BildschirmeUndTasten) {
  HANDBUCH_ANLEGEN(TESTSEITEN(2));
  // Before Enter other keys do nothing, F1 included.
  EXPECT_EQ(DRUCKEN({'x', 0, TASTE::F1, TASTE::ENTER, 'y', TASTE::ENTER}), 0);
  EXPECT_TRUE(GESTARTET.empty());
  const BILD* b = BILD_MIT(" Wenn bereit EINGABETASTE drücken");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BILDZEILE(*b, 1), std::string(31, ' ') + "HANDBUCH DRUCKEN" + std::string(33, ' '));
  EXPECT_EQ(b->Z[0][0].ATTRIBUT, 0x01);
  EXPECT_EQ(b->Z[1][0].ATTRIBUT, 0x10);
  EXPECT_EQ(BILDZEILE(*b, 3, 1, 6), " Tip :");
  // The printout is echoed on the screen: the page lines and the closing prompt.
  const BILD* e = BILD_MIT("\" Eingabetaste betätigen...\" ");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(ENTHAELT(*e, UTF8_AUS_CP437(SEITENTEXT(TESTSEITE(1), 20, 1, 39) + PUNKT +
                                          SEITENTEXT(TESTSEITE(2), 20, 1, 39))));
  EXPECT_TRUE(TASTEN->tasten.empty());
}

TEST_F(DruckTest, FehlendesHandbuch) {
  EXPECT_EQ(DRUCKEN(), 1);
  EXPECT_TRUE(ENTHAELT(BILDSCHIRM(), " Handbuchdatei in C:\\HB.LST nicht gefunden."));
  EXPECT_FALSE(GESEHEN(" Tip :"));
  EXPECT_TRUE(DRUCK.empty());
  EXPECT_EQ(NR, 1);
}

// A printer that fails at any write ends the run with "Druckerfehler" and
// exit code 1; the closing prompt never appears.
TEST_F(DruckTest, DruckerfehlerBeendetDenDruck) {
  struct FALL {
    const char* name;
    int seiten;
    int stoerung_nach_wartezeiten;  // 0: from the start
    std::string gedruckt;
  };
  const FALL faelle[] = {
      {"beim ersten Abschnitt", 5, 0, ""},
      {"beim zweiten Abschnitt", 5, 1, ABSCHNITT(1, 5, 5)},
      {"bei der Schlusslinie", 1, 1, ABSCHNITT(1, 0, 2)},
  };
  for (const FALL& f : faelle) {
    HANDBUCH_ANLEGEN(TESTSEITEN(f.seiten));
    DRUCK.clear();
    SCHIRM->bilder.clear();
    TASTEN->tasten.clear();
    DRUCKER_STOERUNG(f.stoerung_nach_wartezeiten == 0);
    int gewartet = 0;
    SCHIRM->beim_warten = [&](int ms) {
      if (ms == 500 && ++gewartet == f.stoerung_nach_wartezeiten) DRUCKER_STOERUNG(true);
    };
    EXPECT_EQ(DRUCKEN(), 1) << f.name;
    DRUCKER_STOERUNG(false);
    SCHIRM->beim_warten = nullptr;
    EXPECT_EQ(DRUCK, f.gedruckt) << f.name;
    EXPECT_TRUE(ENTHAELT(BILDSCHIRM(), "  Druckerfehler  ")) << f.name;
    EXPECT_FALSE(GESEHEN("Eingabetaste betätigen")) << f.name;
    EXPECT_EQ(NR, 1) << f.name;
  }
}

// The installed manual, when it has been built: 31 sections in booklet order.
TEST_F(DruckTest, DasMitgelieferteHandbuch) {
  std::string inhalt;
  {
    FILE* f = std::fopen(HANDBUCH_LST, "rb");
    if (!f) GTEST_SKIP() << "Handbuch nicht gebaut";
    char puffer[4096];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0) inhalt.append(puffer, n);
    std::fclose(f);
  }
  ASSERT_EQ(inhalt.size(), 61 * sizeof(HILFTXT));
  ASSERT_EQ(DATEI_SICHER_SCHREIBEN(HB_PFAD, inhalt.data(), inhalt.size()), 0);
  EXPECT_EQ(DRUCKEN(), 0);
  std::vector<std::string> fuesse;
  std::size_t pos = 0;
  int zeilen = 0;
  while (pos < DRUCK.size()) {
    std::size_t ende = DRUCK.find("\r\n", pos);
    if (ende == std::string::npos) break;
    ++zeilen;
    if (zeilen % 24 == 0) fuesse.push_back(DRUCK.substr(pos, ende - pos));
    pos = ende + 2;
  }
  ASSERT_EQ(fuesse.size(), 31u);
  for (int k = 1; k <= 30; ++k)
    EXPECT_EQ(fuesse[k - 1], RECHTS20(std::to_string(k)) + RECHTS20(PUNKT) +
                                 RECHTS20(std::to_string(62 - k)));
  EXPECT_EQ(fuesse[30], RECHTS20("31") + RECHTS20(PUNKT) + RECHTS20("32"));
}

}  // namespace
