// Tests of the booklet printer: the printed bytes for manuals of different
// sizes, the screens, and the endings on a missing manual and a failing
// printer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <string>
#include <vector>

#include "HANDBUCH.h"
#include "HBDRUCK.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "handbuch_hilfe.h"
#include "pdf_hilfe.h"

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

// A printer that fails at any write ends the run with "Druckerfehler" in
// the notice window and exit code 1; the closing prompt never appears, and
// the caller's screen is left as it was (nothing written over it).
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
    const BILD* hinweis = BILD_MIT("Druckerfehler");
    ASSERT_NE(hinweis, nullptr) << f.name;
    EXPECT_TRUE(ENTHAELT(*hinweis, "[  Programminformation  ]")) << f.name;
    EXPECT_TRUE(ENTHAELT(*hinweis, "Taste drücken...")) << f.name;
    EXPECT_FALSE(ENTHAELT(BILDSCHIRM(), "Druckerfehler")) << f.name;
    EXPECT_TRUE(ENTHAELT(BILDSCHIRM(), "Bildschirm des Aufrufers")) << f.name;
    EXPECT_FALSE(GESEHEN("Eingabetaste betätigen")) << f.name;
    EXPECT_EQ(NR, 1) << f.name;
  }
}

// A printer setting that is refused: the reason under "Druckerfehler" in
// the notice window is wrapped, not cut, so every form the message names
// can be read there.
TEST_F(DruckTest, AbgelehnteEinstellungNenntAlleFormen) {
  HANDBUCH_ANLEGEN(TESTSEITEN(1));
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("drucker");
  EXPECT_EQ(DRUCKEN(), 1);
  const BILD* hinweis = BILD_MIT("Druckerfehler");
  ASSERT_NE(hinweis, nullptr);
  EXPECT_TRUE(ENTHAELT(*hinweis, "[  Programminformation  ]"));
  for (const char* form : {"\"drucker\" ist ", "pdf:ORDNER", "lp:WARTESCHLANGE", "datei:PFAD",
                           "roh:GER"})
    EXPECT_TRUE(ENTHAELT(*hinweis, form)) << form;
}

// The installed manual, when it has been built: 31 sections in booklet order.
TEST_F(DruckTest, DasMitgelieferteHandbuch) {
  std::string inhalt;
  {
    FILE* f = std::fopen(HANDBUCH_LST, "rb");
    if (!f) SKIP_OHNE_WERKZEUG("Handbuch nicht gebaut");
    char puffer[4096];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0) inhalt.append(puffer, n);
    std::fclose(f);
  }
  ASSERT_EQ(inhalt.size(), 63 * sizeof(HILFTXT));
  ASSERT_EQ(TESTDATEI_SCHREIBEN(HB_PFAD, inhalt.data(), inhalt.size()), 0);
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
  ASSERT_EQ(fuesse.size(), 32u);
  // 63 pages: section k holds pages k and 64 - k; the last one, page 32,
  // has the blank back numbered 33.
  for (int k = 1; k <= 31; ++k)
    EXPECT_EQ(fuesse[k - 1], RECHTS20(std::to_string(k)) + RECHTS20(PUNKT) +
                                 RECHTS20(std::to_string(64 - k)));
  EXPECT_EQ(fuesse[31], RECHTS20("32") + RECHTS20(PUNKT) + RECHTS20("33"));
}

// Esc on the instructions: nothing printed, exit code 1, no PDF, no job.
TEST_F(DruckTest, EscInDerAnleitungDrucktNichts) {
  HANDBUCH_ANLEGEN(TESTSEITEN(5));
  EXPECT_EQ(DRUCKEN({'x', TASTE::ESC}), 1);
  EXPECT_EQ(DRUCK, "");
  EXPECT_FALSE(GESEHEN("Eingabetaste betätigen"));
  EXPECT_EQ(NR, 1);
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  EXPECT_EQ(DRUCKEN({TASTE::ESC}), 1);
  DRUCKER_SCHLIESSEN();  // what the end of the program does
  EXPECT_TRUE(PDF_DATEIEN(LAUFWERK / "AUSDRUCKE").empty());
}

// The booklet as PDF: three sections of 24 lines on each page, so the cut
// lines and the fold dots fall where the instructions say; no 500 ms waits
// (they are for a matrix printer), and no blank page at the end.  Five
// pages are three sections, a full sheet: the closing cut line opens a
// second one.
TEST_F(DruckTest, BroschuereAlsPdf) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  const std::filesystem::path ordner = LAUFWERK / "AUSDRUCKE";
  for (auto [seiten, blaetter] : {std::pair{1, 1}, std::pair{5, 2}, std::pair{61, 11}}) {
    std::filesystem::remove_all(ordner);
    HANDBUCH_ANLEGEN(TESTSEITEN(seiten));
    TASTEN->wartezeiten.clear();
    // Enter to start, a key for the notice of where the PDF went, Enter.
    EXPECT_EQ(DRUCKEN({TASTE::ENTER, ' ', TASTE::ENTER}), 0) << seiten;
    EXPECT_EQ(WARTEZEITEN(500), 0) << seiten;
    const std::filesystem::path pdf = EINZIGE_PDF(ordner);
    ASSERT_FALSE(pdf.empty()) << seiten;
    EXPECT_NE(pdf.filename().string().find("_Handbuch.pdf"), std::string::npos) << pdf;
    ASSERT_EQ(PDF_SEITEN(pdf), blaetter) << seiten;
    if (seiten == 61) {
      // Sheet k holds the sections 3k-2 .. 3k; each starts with the cut line.
      for (int blatt = 1; blatt <= blaetter; ++blatt) {
        std::vector<std::string> z = PDF_ZEILEN(PDF_TEXT(pdf, blatt, blatt));
        int schnitte = 0;
        std::vector<std::string> fuesse;
        for (const auto& zeile : z) {
          if (zeile.find("──────") != std::string::npos) ++schnitte;
          std::string e = EINFACH(zeile);
          if (!e.empty() && std::isdigit(static_cast<unsigned char>(e[0])) &&
              e.find(" · ") != std::string::npos)
            fuesse.push_back(e);
        }
        const int abschnitte = blatt < 11 ? 3 : 1;
        EXPECT_EQ(schnitte, abschnitte + (blatt == 11 ? 1 : 0)) << "sheet " << blatt;
        ASSERT_EQ(static_cast<int>(fuesse.size()), abschnitte) << "sheet " << blatt;
        const int erster = 3 * blatt - 2;
        EXPECT_EQ(fuesse[0], std::to_string(erster) + " · " +
                                 std::to_string(erster == 31 ? 32 : 62 - erster));
      }
    }
    if (seiten == 5) {
      EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "handbuch_1"), "");
    }
  }
}

// Through a print spooler the whole booklet is exactly one job.
TEST_F(DruckTest, BroschuereIstEinAuftrag) {
  const std::filesystem::path bin = LAUFWERK / "bin";
  std::filesystem::create_directories(bin);
  auto skript = [&](const char* name, const std::string& rumpf) {
    std::ofstream(bin / name) << "#!/bin/sh\n" << rumpf;
    chmod((bin / name).c_str(), 0755);
  };
  skript("lpstat", "case \"$1\" in -r) echo 'scheduler is running';; -d) echo 'system default destination: k';; esac\n");
  skript("lp", "echo \"$@\" >> '" + (LAUFWERK / "auftraege").string() + "'\ncat > /dev/null\n");
  const std::string alter_pfad = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + alter_pfad).c_str(), 1);
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("lp");
  HANDBUCH_ANLEGEN(TESTSEITEN(5));
  EXPECT_EQ(DRUCKEN({TASTE::ENTER, ' ', TASTE::ENTER}), 0);
  DRUCKER_SCHLIESSEN();
  setenv("PATH", alter_pfad.c_str(), 1);
  std::ifstream ein(LAUFWERK / "auftraege");
  std::vector<std::string> auftraege;
  for (std::string z; std::getline(ein, z);) auftraege.push_back(z);
  // Single-sided on the paper of the setting: the cut-and-stack layout
  // works only so.
  EXPECT_EQ(auftraege, std::vector<std::string>{"-t Handbuch -o media=A4 -o sides=one-sided"});
}

}  // namespace
