// Window stack: save-under, frame, shadow, title, coordinate errors and
// the limits of the stack.
#include <gtest/gtest.h>

#include <cstring>

#include "../PROGRAMM/PROGRAMMRAHMEN.h"
#include "testhilfe.h"
#include "WINDOWS.h"

namespace {

constexpr unsigned char MUSTERFARBE = 0x07;

class Fenster : public KOSTILO_TEST {
protected:
  // A screen where every cell is different, so that save-under and shadow
  // can be checked cell by cell.
  void MUSTER_ZEICHNEN() {
    BILD b;
    for (int y = 1; y <= ZEILEN; ++y)
      for (int x = 1; x <= SPALTEN; ++x)
        b.Z[y - 1][x - 1] = {static_cast<unsigned char>('A' + (x * 7 + y * 3) % 26), MUSTERFARBE};
    BILD_SCHREIBEN(b);
    BILD_LESEN(MUSTER);
  }
  static bool GLEICH(const BILD& a, const BILD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  static BILD JETZT() {
    BILD b;
    BILD_LESEN(b);
    return b;
  }
  static void FENSTER_IST(int x1, int y1, int x2, int y2) {
    int a, b, c, d;
    AKTUELLES_FENSTER(a, b, c, d);
    EXPECT_EQ(a, x1);
    EXPECT_EQ(b, y1);
    EXPECT_EQ(c, x2);
    EXPECT_EQ(d, y2);
  }
  bool IST_SCHATTEN(int x, int y) const {
    return ATTR(x, y) == SCHATTENZAHL && ZEICHEN_AN(x, y) == MUSTER.Z[y - 1][x - 1].ZE;
  }
  bool UNBERUEHRT(int x, int y) const {
    return ATTR(x, y) == MUSTERFARBE && ZEICHEN_AN(x, y) == MUSTER.Z[y - 1][x - 1].ZE;
  }
  BILD MUSTER;
};

TEST_F(Fenster, OeffnenZeichnetRahmenTitelUndSchattenUndSetztDasInnere) {
  MUSTER_ZEICHNEN();
  FENSTERAUF(10, 5, 30, 12, 1, "[ Test ]", 0, 1);

  EXPECT_EQ(NR, 2);
  EXPECT_EQ(ZEILE_TEXT(5, 10, 30), "╔═════[ Test ]══════╗");
  EXPECT_EQ(ZEILE_TEXT(6, 10, 10), "║");
  EXPECT_EQ(ZEILE_TEXT(6, 30, 30), "║");
  EXPECT_EQ(ZEILE_TEXT(12, 10, 30), "╚═══════════════════╝");
  EXPECT_EQ(ATTR(10, 5), 0x10);
  EXPECT_EQ(ATTR(16, 5), 0x10);  // title in the window's colours
  // Shadow: two columns right from the second row, one row below from the
  // second column, showing the covered characters.
  for (int y = 6; y <= 13; ++y) {
    EXPECT_TRUE(IST_SCHATTEN(31, y)) << y;
    EXPECT_TRUE(IST_SCHATTEN(32, y)) << y;
    EXPECT_TRUE(UNBERUEHRT(33, y)) << y;
  }
  for (int x = 11; x <= 32; ++x) EXPECT_TRUE(IST_SCHATTEN(x, 13)) << x;
  EXPECT_TRUE(UNBERUEHRT(31, 5));
  EXPECT_TRUE(UNBERUEHRT(10, 13));
  EXPECT_TRUE(UNBERUEHRT(11, 14));
  // The interior is the output window and is not cleared.
  FENSTER_IST(11, 6, 29, 11);
  EXPECT_EQ(SPALTE(), 1);
  EXPECT_EQ(ZEILE(), 1);
  EXPECT_TRUE(UNBERUEHRT(11, 6));
  EXPECT_EQ(ATTRIBUT(), 0x10);
  const BILDTYPE* ebene = FENSTEREBENE(2);
  ASSERT_NE(ebene, nullptr);
  EXPECT_EQ(ebene->GERAHMT, 1);
  EXPECT_EQ(ebene->X2, 30);
}

TEST_F(Fenster, SchliessenStelltBildFensterFarbenUndCursorDerEbeneDarunterWiederHer) {
  MUSTER_ZEICHNEN();
  FENSTERAUF(5, 3, 60, 20, 1, "[ A ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBE("unten");
  GEHEZU(7, 4);
  BILD vor_b = JETZT();

  FENSTERAUF(20, 8, 40, 15, 1, "[ B ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBE("oben");
  FENSTERZU();

  EXPECT_TRUE(GLEICH(JETZT(), vor_b));  // shadow area included
  FENSTER_IST(6, 4, 59, 19);
  EXPECT_EQ(ATTRIBUT(), 0x10);
  EXPECT_EQ(SPALTE(), 7);
  EXPECT_EQ(ZEILE(), 4);
  EXPECT_EQ(NR, 2);

  FENSTERZU();
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  FENSTER_IST(1, 1, 80, 25);
  EXPECT_EQ(ATTRIBUT(), 0x01);
  EXPECT_EQ(NR, 1);
}

TEST_F(Fenster, UnumrahmtesFensterZeichnetNichtsUndSchliesstAufSeinRechteck) {
  MUSTER_ZEICHNEN();
  FENSTERAUF(1, 1, 80, 25, 0, "", 0, 1);
  FENSTERAUF(3, 3, 10, 6, 0, "[ X ]", 1, 0);
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  FENSTER_IST(3, 3, 10, 6);
  FENSTERZU();
  FENSTER_IST(1, 1, 80, 25);
  EXPECT_EQ(ATTRIBUT(), 0x10);
}

struct SCHATTENFALL {
  int x1, y1, x2, y2;
  std::vector<std::pair<int, int>> schatten, frei;
};

TEST_F(Fenster, SchattenWirdAmBildrandAbgeschnitten) {
  const SCHATTENFALL faelle[] = {
      // X2 = 79: one column of right shadow, bottom row up to column 80.
      {50, 5, 79, 10, {{80, 6}, {80, 11}, {51, 11}, {79, 11}}, {{80, 5}, {50, 11}, {80, 12}}},
      // X2 = 80: no right shadow; the bottom row still reaches column 80.
      {50, 5, 80, 10, {{51, 11}, {80, 11}}, {{50, 11}, {80, 12}}},
      // Y2 = 25: no bottom shadow; the right shadow runs down to row 25.
      {10, 20, 30, 25, {{31, 21}, {32, 25}}, {{31, 20}, {33, 25}}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.x1 << "," << f.y1 << "," << f.x2 << "," << f.y2);
    INSTALL();
    MUSTER_ZEICHNEN();
    FENSTERAUF(f.x1, f.y1, f.x2, f.y2, 1, "", 0, 1);
    for (auto [x, y] : f.schatten) EXPECT_TRUE(IST_SCHATTEN(x, y)) << x << "," << y;
    for (auto [x, y] : f.frei) EXPECT_TRUE(UNBERUEHRT(x, y)) << x << "," << y;
    if (f.y2 == 25) {
      for (int x = f.x1 + 1; x <= f.x2 - 1; ++x) EXPECT_EQ(ZEICHEN_AN(x, 25), 0xCD);
    }
    FENSTERZU();
    EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  }
}

struct TITELFALL {
  int x1, x2;
  const char* titel;
  const char* obere_zeile;  // row 1 from X1 to X2
};

TEST_F(Fenster, TitelWirdZentriertUndAufPlatzGekuerzt) {
  const TITELFALL faelle[] = {
      {10, 20, "[ ABCDEFGHIJ ]", "╔═[ ABCDE═╗"},  // room for X2 - X1 - 3 = 7
      {10, 20, "[ ABCD ]", "╔═[ ABCD ═╗"},
      {10, 20, "", "╔═════════╗"},
      {10, 21, "[X]", "╔═══[X]════╗"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    INSTALL();
    FENSTERAUF(f.x1, 1, f.x2, 6, 1, f.titel, 0, 1);
    EXPECT_EQ(ZEILE_TEXT(1, f.x1, f.x2), f.obere_zeile);
    FENSTERZU();
  }
  INSTALL();
  FENSTERAUF(1, 1, 80, 25, 1, "[  Hauptmenü  ]"_cp, 0, 1);
  EXPECT_EQ(ZEILE_TEXT(1, 32, 48), "═[  Hauptmenü  ]═");
}

struct FEHLERFALL {
  int x1, y1, x2, y2, umrahmt;
};

TEST_F(Fenster, ZuKleineFensterBeendenDasProgrammMitCode1) {
  const FEHLERFALL faelle[] = {
      {10, 5, 12, 10, 1},  // three columns
      {10, 5, 20, 7, 1},   // three rows
      {10, 5, 10, 8, 0},   // X2 = X1
      {10, 5, 20, 5, 0},   // Y2 = Y1
      {20, 5, 10, 8, 0},   // turned round
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.x1 << "," << f.y1 << "," << f.x2 << "," << f.y2);
    INSTALL();
    KOPFLOS_STARTEN();
    INSTALL();
    int code = -1;
    // The window manager reports the fault; the program frame ends there.
    FENSTERFEHLER_BEHANDELN(nullptr);
    FENSTERAUF(f.x1, f.y1, f.x2, f.y2, f.umrahmt, "", 0, 1);
    EXPECT_EQ(NR, 2) << "the level is open, for its FENSTERZU";
    EXPECT_EQ(ZEILE_GEKUERZT(1), "ERROR in Fensterkoordinaten");
    FENSTERZU();
    RAHMEN_EINRICHTEN();
    try {
      FENSTERAUF(f.x1, f.y1, f.x2, f.y2, f.umrahmt, "", 0, 1);
    } catch (const PROGRAMMENDE& e) {
      code = e.code;
    }
    FENSTERFEHLER_BEHANDELN(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ZEILE_GEKUERZT(1), "ERROR in Fensterkoordinaten");
  }
}

TEST_F(Fenster, KleinstesUmrahmtesFensterIstErlaubt) {
  FENSTERAUF(10, 5, 13, 8, 1, "", 0, 1);
  EXPECT_EQ(ZEILE_TEXT(5, 10, 13), "╔══╗");
  FENSTER_IST(11, 6, 12, 7);
}

TEST_F(Fenster, RechteckAusserhalbDesBildesOeffnetEineEbeneOhneZuZeichnen) {
  const FEHLERFALL faelle[] = {
      {0, 5, 20, 10, 1},
      {10, 5, 81, 10, 1},
      {10, 25, 20, 25, 1},
      {5, 5, 81, 10, 0},
      {5, 0, 10, 10, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.x1 << "," << f.y1 << "," << f.x2 << "," << f.y2);
    INSTALL();
    MUSTER_ZEICHNEN();
    AUSGABEFENSTER(2, 2, 40, 20);
    FENSTERAUF(f.x1, f.y1, f.x2, f.y2, f.umrahmt, "[ T ]", 0, 1);
    EXPECT_EQ(NR, 2);
    EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
    if (f.umrahmt)
      FENSTER_IST(1, 1, 80, 25);
    else
      FENSTER_IST(2, 2, 40, 20);
    FENSTERZU();
    EXPECT_EQ(NR, 1);
  }
}

TEST_F(Fenster, DieAnfrageNach163OffenenFensternWirdIgnoriert) {
  for (int i = 0; i < 163; ++i) FENSTERAUF(1 + i % 70, 1, 10 + i % 70, 5 + i % 20, 1, "", 0, 1);
  EXPECT_EQ(NR, 164);
  BILD vorher = JETZT();
  FENSTERAUF(1, 1, 80, 25, 1, "[ zuviel ]", 1, 0);
  EXPECT_EQ(NR, 164);
  EXPECT_TRUE(GLEICH(JETZT(), vorher));
  EXPECT_EQ(TASTEN->pieptoene, 0);
  FENSTERZU();
  EXPECT_EQ(NR, 163);
  ALLEFENSTERZU();
  EXPECT_EQ(NR, 1);
}

TEST_F(Fenster, ZuOhneOffenesFensterAendertNichtsSichtbaresUndNimmtDasBildNeuAuf) {
  MUSTER_ZEICHNEN();
  AUSGABEFENSTER(5, 5, 20, 10);
  GEHEZU(3, 2);
  FENSTERZU();
  EXPECT_EQ(NR, 1);
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  FENSTER_IST(5, 5, 20, 10);
  EXPECT_EQ(SPALTE(), 3);
  ALLEFENSTERZU();
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  FENSTER_IST(5, 5, 20, 10);
}

TEST_F(Fenster, AlleFensterZuBringtDasBildVorDemErstenFensterZurueck) {
  MUSTER_ZEICHNEN();
  for (int i = 0; i < 4; ++i) {
    FENSTERAUF(5 + 3 * i, 3 + 2 * i, 40 + 3 * i, 15 + 2 * i, i % 2, "[ F ]", i % 2, 1 - i % 2);
    LOESCHE_FENSTER();
    SCHREIBE("Ebene");
  }
  ALLEFENSTERZU();
  EXPECT_EQ(NR, 1);
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
  FENSTER_IST(1, 1, 80, 25);
  EXPECT_EQ(ATTRIBUT(), 0x01);
}

TEST_F(Fenster, OhneSpeicherErscheintDieMeldungUndDieTasteBleibtLiegen) {
  MUSTER_ZEICHNEN();
  FENSTERAUF(10, 5, 50, 12, 1, "", 0, 1);
  TASTEN->text("x");
  SPEICHER_KNAPP_ERZWINGEN(true);
  FENSTERAUF(20, 8, 30, 10, 1, "", 1, 0);
  SPEICHER_KNAPP_ERZWINGEN(false);

  EXPECT_EQ(NR, 2);
  EXPECT_EQ(ZEILE_TEXT(6, 11, 30), "Nicht genügend Heap ");
  EXPECT_EQ(ZEILE_TEXT(7, 11, 47), "oder Maximum erreicht.Taste drücken. ");
  EXPECT_EQ(ZEILE_TEXT(8, 11, 49), std::string(39, ' '));
  EXPECT_EQ(ATTR(11, 6), 0x90);   // blinking while shown
  EXPECT_EQ(ATTR(49, 11), 0x90);  // the whole window was cleared
  EXPECT_EQ(ATTRIBUT(), 0x10);    // blink removed again
  EXPECT_EQ(TASTEN->pieptoene, 1);
  ASSERT_EQ(TASTEN->tasten.size(), 1u);  // the key was not taken
  // The notice overwrote the window underneath; closing it brings back the
  // screen from before that window.
  FENSTERZU();
  EXPECT_TRUE(GLEICH(JETZT(), MUSTER));
}

TEST_F(Fenster, OhneSpeicherWartetDieMeldungAufEineTasteOhneZuRasen) {
  FENSTERAUF(10, 5, 50, 12, 1, "", 0, 1);
  int aufrufe = 0;
  // No key yet: the key arrives after a few waits.
  SPEICHER_KNAPP_ERZWINGEN(true);
  struct WARTEZAEHLER : KOPFLOS {
    int* zaehler;
    bool taste_bereit() override {
      if (++*zaehler == 5) tasten.push_back('a');
      return !tasten.empty();
    }
  };
  auto neu = std::make_unique<WARTEZAEHLER>();
  neu->zaehler = &aufrufe;
  WARTEZAEHLER* konsole = neu.get();
  BILD bild = JETZT();
  KONSOLE_SETZEN(std::move(neu));
  BILD_SCHREIBEN(bild);
  AUSGABEFENSTER(11, 6, 49, 11);
  FENSTERAUF(20, 8, 30, 10, 1, "", 1, 0);
  SPEICHER_KNAPP_ERZWINGEN(false);
  EXPECT_EQ(aufrufe, 5);
  EXPECT_EQ(konsole->wartezeiten.size(), 4u);
  EXPECT_GT(konsole->wartezeiten.at(0), 0);
  EXPECT_EQ(konsole->tasten.size(), 1u);
}

TEST_F(Fenster, CursorAnUndAus) {
  CURSOROFF();
  EXPECT_FALSE(CURSOR_SICHTBAR());
  CURSORON();
  EXPECT_TRUE(CURSOR_SICHTBAR());
}

TEST_F(Fenster, ZeigeSchreibtWiederholtOhneDenCursorZuBewegen) {
  AUSGABEFENSTER(11, 6, 29, 11);
  ZEIGE(2, 3, 4, '*');
  EXPECT_EQ(ZEILE_TEXT(8, 11, 17), " ****  ");
  EXPECT_EQ(SPALTE(), 2);
  EXPECT_EQ(ZEILE(), 3);
}

}  // namespace
