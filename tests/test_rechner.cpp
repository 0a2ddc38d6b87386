// The pop-up calculator: key sequences and what the display shows, the
// pictured keys, closing, F1 and the cases without a number to show.
#include <gtest/gtest.h>

#include <cstring>

#include "HS.h"
#include "RECHNER.h"
#include "testhilfe.h"
#include "WINDOWS.h"

namespace {

// The display: interior row 2 of the window (5, 4)-(25, 19), 17 columns.
constexpr int ANZEIGE_Y = 6, ANZEIGE_X1 = 7, ANZEIGE_X2 = 23;

class Rechner : public KOSTILO_TEST {
protected:
  // Keys of a script written as text: digits and operators as typed;
  // "²", "√", "π" press those pictured keys with the key cursor, "L" presses
  // Enter on the gap cell, "D" Enter on DEL; "E" is the Del key.
  void TIPPEN(const std::string& utf8) {
    auto ZUM_START = [&]() {
      for (int i = 0; i < 7; ++i) TASTEN->erweitert(TASTE::LINKS);
      for (int i = 0; i < 3; ++i) TASTEN->erweitert(TASTE::HOCH);
    };
    auto TASTE_AUF = [&](int rechts, int runter) {
      ZUM_START();
      for (int i = 0; i < rechts; ++i) TASTEN->erweitert(TASTE::RECHTS);
      for (int i = 0; i < runter; ++i) TASTEN->erweitert(TASTE::RUNTER);
      TASTEN->taste(TASTE::ENTER);
    };
    for (char c : CP437_AUS_UTF8(utf8)) {
      switch (static_cast<unsigned char>(c)) {
        case 253: TASTE_AUF(6, 1); break;  // ²
        case 251: TASTE_AUF(7, 1); break;  // √
        case 227: TASTE_AUF(4, 1); break;  // π
        case 'L': TASTE_AUF(3, 0); break;
        case 'D': TASTE_AUF(2, 3); break;
        case 'E': TASTEN->erweitert(TASTE::ENTF); break;
        default: TASTEN->taste(static_cast<unsigned char>(c)); break;
      }
    }
  }
  // Run the calculator on the script; when the script has run dry the
  // display is read and the calculator closed with Esc.  Returns the
  // display (code page 437), or "" if the calculator closed by itself.
  std::string RECHNEN(const std::string& utf8) {
    TIPPEN(utf8);
    std::string anzeige;
    bool gelesen = false;
    TASTEN->leer = [&]() {
      if (gelesen) return;
      gelesen = true;
      anzeige = ZEILE_CP(ANZEIGE_Y, ANZEIGE_X1, ANZEIGE_X2);
      TASTEN->taste(TASTE::ESC);
    };
    RECHNE();
    TASTEN->leer = nullptr;
    return anzeige;
  }
  static std::string RECHTSBUENDIG(const std::string& utf8) {
    std::string s = CP437_AUS_UTF8(utf8);
    return std::string(17 - s.size(), ' ') + s;
  }
};

struct FOLGE {
  const char* tasten;
  const char* anzeige;  // right-aligned in the 17 columns
};

TEST_F(Rechner, Tastenfolgen) {
  const FOLGE faelle[] = {
      {"", "0.000"},
      {"7*6=", "42.000"},
      {"7*6=2", "2.000"},  // a number after a result starts afresh
      {"7*6=2+1=", "3.000"},
      {"7*6=+1=", "43.000"},  // an operator continues with the result
      {"2+3*4=", "20.000"},   // strictly left to right
      {"3²+1=", "10.000"},
      {"9√", "3.000"},
      {"2√", "1.414"},
      {"=", "0.000"},
      {"5+=", "5.000"},  // "=" with nothing typed does nothing
      {"7-9=", "-2.000"},
      {"8:2=", "4.000"},
      {"8/2=", "4.000"},
      {"1234.5", "1234.500"},
      {"12.", "12.000"},
      {"1.2.3", "0.000"},  // not a number
      {"99999999999", "99999999999.000"},
      {"999999999999", "99999999999.000"},  // twelfth digit refused
      {"π", "3.142"},
      {"π2", "3.142"},  // no digits after π
      {"π*2=", "6.283"},
      {"7*6=π", "3.142"},
      {"2*π=", "6.283"},
      {"3²2", "9.000"},   // nor after ²
      {"7*6=²", "1764.000"},  // ² of the last result
      {"7*²", "49.000"},      // ² of the operand in front of a pending operator
      {"7*²=", "343.000"},    // ... which becomes the second operand
      {"7*²2=", "343.000"},
      {"16*√+1=", "65.000"},
      {"5L", "5.000"},  // gap cell: nothing
      {"5L+1=", "6.000"},
      {"0.1+0.2=", "0.300"},
      {"0-99999999999*10=", "-999999999990.000"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.tasten);
    EXPECT_EQ(RECHNEN(f.tasten), RECHTSBUENDIG(f.anzeige));
  }
}

TEST_F(Rechner, UeberlaufUndFehlerLassenDenRechnerBenutzbar) {
  const FOLGE faelle[] = {
      {"99999999999²", "Überlaufen"},
      {"99999999999²=", "Überlaufen"},       // the typed number is gone
      {"99999999999²5+1=", "6.000"},
      {"99999999999*11=", "Überlaufen"},
      {"99999999999*11=:11=", "99999999999.000"},  // the chain goes on with the large value
      {"0-99999999999*11=", "Überlaufen"},   // would not fit the 17 columns
      {"7/0=", "Fehler: ÷ 0"},
      {"7:0+", "Fehler: ÷ 0"},
      {"7/0=5+1=", "6.000"},
      {"7/0=+1=", "1.000"},  // the calculation was dropped
      {"2-6=√", "Fehler: √ negativ"},
      {"2-6=√4√", "2.000"},
      {"0-4*√", "Fehler: √ negativ"},
      // 10^22, 10^44, 10^88, 10^176, then beyond the number type.
      {"99999999999*99999999999=²²²", "Überlaufen"},
      {"99999999999*99999999999=²²²²", "Überlaufen"},
      {"99999999999*99999999999=²²²²+1=", "1.000"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.tasten);
    EXPECT_EQ(RECHNEN(f.tasten), RECHTSBUENDIG(f.anzeige));
  }
}

TEST_F(Rechner, ZwoelfteZifferKlingelt) {
  RECHNEN("99999999999");
  EXPECT_EQ(TASTEN->pieptoene, 0);
  RECHNEN("999999999999");
  EXPECT_EQ(TASTEN->pieptoene, 1);
}

TEST_F(Rechner, MaskeUndFarben) {
  std::vector<std::string> zeilen;
  bool gelesen = false;
  unsigned char anzeigefarbe = 0, maskenfarbe = 0, leistenfarbe = 0;
  bool cursor = false;
  TASTEN->leer = [&]() {
    if (gelesen) return;
    gelesen = true;
    for (int y = 4; y <= 19; ++y) zeilen.push_back(ZEILE_TEXT(y, 5, 25));
    anzeigefarbe = ATTR(ANZEIGE_X1, ANZEIGE_Y);
    maskenfarbe = ATTR(8, 9);
    leistenfarbe = ATTR(24, 18);
    cursor = CURSOR_SICHTBAR();
    TASTEN->taste(TASTE::ESC);
  };
  RECHNE();
  TASTEN->leer = nullptr;
  const std::vector<std::string> erwartet = {
      "╔═══════════════════╗",
      "║┌─────────────────┐║",
      "║│            0.000│║",
      "║╞═════════════════╡║",
      "║│┌─┬─┬─┐ ┌─┬─┬─┬─┐│║",
      "║││7│8│9│ │*│+│-│÷││║",
      "║│├─┼─┼─┤ ├─┴─┼─┼─┤│║",
      "║││4│5│6│ │ π │²│√││║",
      "║│├─┼─┼─┤ ├───┴─┴─┤│║",
      "║││1│2│3│ │   =   ││║",
      "║│├─┼─┼─┴─┴─┬─────┤│║",
      "║││■│0│ DEL │ END ││║",
      "║│└─┴─┴─────┴─────┘│║",
      "║└─────────────────┘║",
      "║                   ║",
      "╚═══════════════════╝",
  };
  EXPECT_EQ(zeilen, erwartet);
  EXPECT_EQ(anzeigefarbe, 0x01);
  EXPECT_EQ(maskenfarbe, 0x10);
  EXPECT_EQ(leistenfarbe, 0x01);
  EXPECT_TRUE(cursor);
}

TEST_F(Rechner, SchliessenStelltDenBildschirmWiederHer) {
  FENSTERAUF(2, 2, 70, 22, 1, "[ Aufrufer ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBE("Text unter dem Rechner");
  GEHEZU(4, 3);
  BILD vorher;
  BILD_LESEN(vorher);
  int fx1, fy1, fx2, fy2;
  AKTUELLES_FENSTER(fx1, fy1, fx2, fy2);

  // Every way of closing: Del key, Enter on DEL, End key, Enter on END, Esc.
  const char* wege[] = {"5E", "5D", "", "", "5"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    TIPPEN(wege[i]);
    if (i == 2) TASTEN->erweitert(TASTE::ENDE);
    if (i == 3) {
      for (int k = 0; k < 7; ++k) TASTEN->erweitert(TASTE::RECHTS);
      for (int k = 0; k < 3; ++k) TASTEN->erweitert(TASTE::RUNTER);
      TASTEN->taste(TASTE::ENTER);
    }
    if (i == 4) TASTEN->taste(TASTE::ESC);
    RECHNE();
    EXPECT_TRUE(TASTEN->tasten.empty());
    BILD nachher;
    BILD_LESEN(nachher);
    EXPECT_EQ(std::memcmp(&vorher, &nachher, sizeof vorher), 0);
    int a, b, c, d;
    AKTUELLES_FENSTER(a, b, c, d);
    EXPECT_EQ(a, fx1);
    EXPECT_EQ(b, fy1);
    EXPECT_EQ(c, fx2);
    EXPECT_EQ(d, fy2);
    EXPECT_EQ(SPALTE(), 4);
    EXPECT_EQ(ZEILE(), 3);
    EXPECT_EQ(ATTRIBUT(), 0x10);
    EXPECT_EQ(NR, 2);
  }
}

TEST_F(Rechner, TastencursorBleibtImTastenfeld) {
  // Far right: "÷".  Far right and down: END.
  TASTEN->text("8");
  for (int i = 0; i < 10; ++i) TASTEN->erweitert(TASTE::RECHTS);
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(RECHNEN("2="), RECHTSBUENDIG("4.000"));

  for (int i = 0; i < 10; ++i) TASTEN->erweitert(TASTE::RUNTER);
  TASTEN->erweitert(TASTE::RECHTS);
  TASTEN->taste(TASTE::ENTER);  // on "0"
  for (int i = 0; i < 10; ++i) TASTEN->erweitert(TASTE::RECHTS);
  TASTEN->taste(TASTE::ENTER);  // on END
  RECHNE();
  EXPECT_TRUE(TASTEN->tasten.empty());

  // The key cursor stands on the pictured key: "5" is interior column 5,
  // row 7 of the window, i.e. screen (10, 11).
  TASTEN->erweitert(TASTE::RECHTS).erweitert(TASTE::RUNTER);
  bool gesehen = false;
  int x = 0, y = 0;
  TASTEN->leer = [&]() {
    if (gesehen) return;
    gesehen = true;
    x = CURSOR_X_ABSOLUT();
    y = CURSOR_Y_ABSOLUT();
    TASTEN->taste(TASTE::ESC);
  };
  RECHNE();
  TASTEN->leer = nullptr;
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 11);
}

TEST_F(Rechner, F1ZeigtDieRechnerseiteUndDerRechnerBleibtOffen) {
  TASTEN->text("4");
  TASTEN->erweitert(TASTE::F1);
  TASTEN->erweitert(TASTE::F5);  // does nothing in here
  EXPECT_EQ(RECHNEN("+1="), RECHTSBUENDIG("5.000"));
  ASSERT_EQ(GESTARTET.size(), 1u);
  EXPECT_EQ(GESTARTET[0].first, "hbansehn");
  EXPECT_EQ(GESTARTET[0].second, "Z 61");
}

TEST_F(Rechner, OhneFensterBleibtDasFensterDesAufrufersOffen) {
  FENSTERAUF(2, 2, 70, 22, 1, "[ Aufrufer ]", 0, 1);
  TASTEN->text("x");
  SPEICHER_KNAPP_ERZWINGEN(true);
  RECHNE();
  SPEICHER_KNAPP_ERZWINGEN(false);
  EXPECT_EQ(NR, 2);
  EXPECT_EQ(TASTEN->tasten.size(), 1u);  // the key is left for the caller
  EXPECT_EQ(ZEILE_TEXT(3, 3, 21), "Nicht genügend Heap");
}

TEST_F(Rechner, JederAufrufBeginntVonVorn) {
  RECHNEN("7*");
  EXPECT_EQ(RECHNEN("6="), RECHTSBUENDIG("6.000"));
}

}  // namespace
