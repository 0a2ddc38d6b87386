// The notice window of every program on the screen model: the text wrapped
// at word boundaries inside its frame, a path too long for a row broken at
// a separator and never cut, shown until a key; on the closing path after
// a signal no window, the text on standard error.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "AUSDRUCK.h"
#include "HINWEIS.h"
#include "testhilfe.h"
#include "testnamen.h"

namespace {

struct HINWEISFALL {
  const char* name;
  std::string text;  // code page 437
};

std::string WOERTER(int n) {
  std::string s = "Der Druckauftrag wurde nicht angenommen. Der Druckdienst meldet:";
  const char* teile[] = {"Warteschlange", "nimmt", "keine", "Auftraege", "an", "Druckerfehler"};
  for (int i = 0; i < n; ++i) s += std::string(" ") + teile[i % 6];
  return s;
}

const std::string LANGER_PFAD =
    "/home/anna/.local/share/kostilo/AUSDRUCKE/ein/sehr/tief/verschachtelter/Ordner/"
    "2027-01-02_1300_Rezept_GEDUENSTETE_PUTENBRUST_MIT_GEMUESE_UND_KARTOFFELN.pdf";

class Hinweis : public KOSTILO_TEST, public ::testing::WithParamInterface<HINWEISFALL> {
protected:
  // The words of `text` as they stand.
  static std::vector<std::string> WORTLISTE(const std::string& text) {
    std::vector<std::string> w;
    std::istringstream ein(text);
    for (std::string s; ein >> s;) w.push_back(s);
    return w;
  }
};

TEST_P(Hinweis, UmgebrochenImRahmenBisZurTaste) {
  const HINWEISFALL& f = GetParam();
  // A blank screen: any character outside the frame is text that ran out.
  LOESCHE_FENSTER();
  BILD vorher;
  BILD_LESEN(vorher);
  bool gewartet = false;
  TASTEN->leer = [&] {
    gewartet = true;
    const BILDTYPE& e = *FENSTEREBENE(NR);
    ASSERT_EQ(NR, 2);
    for (int y = 1; y <= ZEILEN; ++y)
      for (int x = 1; x <= SPALTEN; ++x) {
        const bool im_rahmen = x >= e.X1 && x <= e.X2 && y >= e.Y1 && y <= e.Y2;
        if (!im_rahmen) {
          EXPECT_EQ(ZEICHEN_AN(x, y), ' ') << f.name << " at " << x << "," << y;
        }
      }
    // The rows inside the frame, one blank in from it.
    std::vector<std::string> zeilen;
    for (int y = e.Y1 + 1; y < e.Y2; ++y) {
      EXPECT_EQ(ZEICHEN_AN(e.X1 + 1, y), ' ') << f.name << " row " << y << " starts at the frame";
      std::string z = ZEILE_CP(y, e.X1 + 1, e.X2 - 1);
      while (!z.empty() && z.back() == ' ') z.pop_back();
      zeilen.push_back(z);
    }
    ASSERT_GE(zeilen.size(), 3u);
    EXPECT_EQ(zeilen.back(), " Taste dr\x81""cken...");
    // Word boundaries: the words of the rows are the words of the text, in
    // order; a word too long for a row (a path) goes on in the next row,
    // after a separator or at the full width.
    const std::size_t breite = static_cast<std::size_t>(e.X2 - e.X1 - 3);
    std::string gelesen;
    bool fortsetzung = false;
    for (std::size_t i = 0; i + 1 < zeilen.size(); ++i) {
      const std::string& z = zeilen[i];
      if (z.empty()) continue;
      const std::string teil = z.substr(1);
      EXPECT_LE(teil.size(), breite) << f.name;
      if (!gelesen.empty() && !fortsetzung) gelesen += ' ';
      gelesen += teil;
      // A piece of a broken word stands alone in its row.
      fortsetzung = teil.find(' ') == std::string::npos &&
                    (teil.size() == breite || teil.back() == '/' || teil.back() == '\\');
    }
    // More than the screen holds ends in " ..." after a whole word.
    std::vector<std::string> erwartet = WORTLISTE(f.text), woerter = WORTLISTE(gelesen);
    if (!woerter.empty() && woerter.back() == "...") {
      woerter.pop_back();
      ASSERT_LT(woerter.size(), erwartet.size()) << f.name;
      erwartet.resize(woerter.size());
    }
    EXPECT_EQ(woerter, erwartet) << f.name;
    TASTEN->taste('x');
    TASTEN->leer = nullptr;  // last: this ends the function being run
  };
  HINWEIS(f.text);
  EXPECT_TRUE(gewartet) << f.name << ": the notice did not wait for a key";
  EXPECT_TRUE(TASTEN->tasten.empty()) << "the key only closes the notice";
  EXPECT_EQ(NR, 1);
  BILD nachher;
  BILD_LESEN(nachher);
  EXPECT_EQ(std::memcmp(&vorher, &nachher, sizeof vorher), 0) << "the screen is back";
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Hinweis,
    ::testing::Values(HINWEISFALL{"kurz", "Gedruckt in /tmp/a.pdf"},
                      HINWEISFALL{"lang", WOERTER(30)},
                      HINWEISFALL{"sehr_lang", WOERTER(100)},
                      HINWEISFALL{"mehr_als_ein_bildschirm", WOERTER(300)},
                      HINWEISFALL{"langer_pfad", "Gedruckt in " + LANGER_PFAD},
                      HINWEISFALL{"grund_mit_pfad",
                                  "Die PDF-Datei kann nicht geschrieben werden (das Laufwerk ist voll): " +
                                      LANGER_PFAD}),
    NACH_NAME());

// A path longer than a row is broken after a separator (or, in a name
// longer than the row, at the full width) and nothing of it is lost; a
// plain word as wide as the row stays whole.
TEST(Umbrechen, PfadeWerdenAmTrennerGebrochenNichtGekuerzt) {
  const auto z = UMBRECHEN("Gedruckt in " + LANGER_PFAD, 40);
  std::string zusammen;
  for (std::size_t i = 0; i < z.size(); ++i) {
    EXPECT_LE(z[i].size(), 40u) << z[i];
    if (i > 1) {
      EXPECT_TRUE(z[i - 1].back() == '/' || z[i - 1].size() == 40u) << z[i - 1];
    }
    zusammen += i == 0 ? z[i] + " " : z[i];
  }
  EXPECT_EQ(z[1], "/home/anna/.local/share/kostilo/");
  EXPECT_EQ(zusammen, "Gedruckt in " + LANGER_PFAD);
  EXPECT_EQ(UMBRECHEN(std::string(40, 'x') + " y", 40), (std::vector<std::string>{std::string(40, 'x'), "y"}));
  EXPECT_EQ(UMBRECHEN("eins\nzwei drei", 40), (std::vector<std::string>{"eins", "zwei drei"}));
}

// On the closing path after a signal nothing waits for a key: the text goes
// to standard error.
TEST_F(KOSTILO_TEST, HinweisAufDemSchliesswegGehtNachStandardfehler) {
  ENDE_ERZWINGEN(SIGTERM);
  bool gewartet = false;
  TASTEN->leer = [&] { gewartet = true; };
  ::testing::internal::CaptureStderr();
  HINWEIS("Gedruckt in /tmp/k\x84se.pdf");
  const std::string fehler = ::testing::internal::GetCapturedStderr();
  ENDE_ERZWINGEN(0);
  EXPECT_FALSE(gewartet);
  EXPECT_EQ(NR, 1);
  EXPECT_EQ(fehler, "Gedruckt in /tmp/käse.pdf\n");
}

// The printer-error dialog with a long reason (a refused setting names
// every form) and where the printer is set: all of it inside the frame,
// nothing written past its last row; Enter tries again, Esc does not.
TEST_F(KOSTILO_TEST, DruckerfehlerDialogFasstGrundUndEinstellung) {
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("drucker");
  DRUCKE_ZEILE("");
  ASSERT_NE(DRUCKER_FEHLER(), 0);
  LOESCHE_FENSTER();
  for (unsigned char taste : {TASTE::ESC, TASTE::ENTER}) {
    bool gewartet = false;
    TASTEN->leer = [&] {
      gewartet = true;
      const BILDTYPE& e = *FENSTEREBENE(NR);
      EXPECT_EQ(e.X1, 10);
      EXPECT_EQ(e.Y1, 10);
      std::string innen;
      for (int y = 1; y <= ZEILEN; ++y) {
        for (int x = 1; x <= SPALTEN; ++x) {
          const bool im_rahmen = x >= e.X1 && x <= e.X2 && y >= e.Y1 && y <= e.Y2;
          if (!im_rahmen) {
            EXPECT_EQ(ZEICHEN_AN(x, y), ' ') << x << "," << y;
          }
        }
        if (y > e.Y1 && y < e.Y2) innen += ZEILE_TEXT(y, e.X1 + 1, e.X2 - 1) + "\n";
      }
      for (const char* teil : {"DRUCKERFEHLER", "roh:GERÄT.", "kostilo.conf", "KOSTILO_DRUCKER", "gilt dessen Wert."})
        EXPECT_NE(innen.find(teil), std::string::npos) << teil << "\n" << innen;
      TASTEN->taste(taste);
      TASTEN->leer = nullptr;
    };
    EXPECT_EQ(DRUCKERFEHLER_DIALOG(), taste == TASTE::ENTER);
    EXPECT_TRUE(gewartet);
    EXPECT_EQ(NR, 1);
  }
  DRUCKER_EINSTELLEN("");
}

}  // namespace
