// The field editor: the differences between its forms, the editing keys,
// the cursor targets, F1 and F5.
#include <gtest/gtest.h>

#include "FELD.h"
#include "HS.h"
#include "testhilfe.h"
#include "testnamen.h"
#include "WINDOWS.h"

namespace {

// Field at (5, 3) of the interior (2, 2)-(79, 24) of a full-screen window:
// on the screen it starts in column 6 of row 4.  Hint line in row 20 of the
// window (screen row 21), Enter target (1, 22), i.e. screen (2, 23).
constexpr int FX = 5, FY = 3, HINWEISZEILE = 20, GX = 1, GY = 22;
constexpr int LIES_IX = 3;  // hint of the recipe form at (3, 20): screen column 4

class Feld : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    FENSTERAUF(1, 1, 80, 25, 1, "", 0, 1);
    LOESCHE_FENSTER();
    ERLAUBT = ZEICHENBEREICH('A', 'Z') | ZEICHENBEREICH('a', 'z') |
              ZEICHENMENGE("äöüÄÖÜß 0123456789"_cp);
  }
  bool IST_LIES(FELDFORM f) { return f == FELDFORM::LIES_REZEPT || f == FELDFORM::LIES_EINKAUF; }
  // Run a field of the given form; for the recipe form the hint position
  // goes in place of YY/GX.
  std::string FELD(FELDFORM form, const std::string& text, int pos = 1, int max = 10,
                   const std::string& zeichen = "", int fy = FY) {
    if (form == FELDFORM::LIES_REZEPT || form == FELDFORM::LIES_EINKAUF)
      return LIES(form, zeichen, text, FX, fy, pos, ERLAUBT, max, LIES_IX, HINWEISZEILE,
                  HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN);
    return EINLESEN2(form, zeichen, text, FX, fy, pos, ERLAUBT, max, HINWEISZEILE, GX, GY,
                     HS::SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN);
  }
  SET_OF_CHAR ERLAUBT;
};

struct FORMFALL {
  FELDFORM form;
  const char* name;
  const char* hinweis;  // from the start of the hint line; nullptr = none
  int hinweis_x;        // screen column where it starts
  const char* endmarke;
  bool leer_bei_leerem;  // empty field gives LEER (else "")
  bool leer_ist_leer;    // a TEXT equal to LEER is edited as empty
  bool pieps;            // bell on a character outside ERLAUBT
  bool blaettern;        // Up ends the field
};

const FORMFALL FORMEN[] = {
    {FELDFORM::LIES_REZEPT, "LIES Rezept", " F1  F5 → ← Del Del→ Del← Home End Enter Esc", 4, "←",
     true, true, false, false},
    {FELDFORM::LIES_EINKAUF, "LIES Einkauf", nullptr, 0, "<", true, true, false, false},
    {FELDFORM::EINLESEN2_REZANZEI, "EINLESEN2 Rezeptanzeige",
     " F1  F5 →  ←  Del  Del→  Del←  Home  End  Enter  Esc ", 2, "<", true, false, false, true},
    {FELDFORM::EINLESEN2_ZUTAT, "EINLESEN2 Zutaten",
     " F1  F5 →  ←  Del  Del→  Del← Home  End  Enter  Esc ", 2, "<", true, false, false, true},
    {FELDFORM::EINLESEN_ZUTAT, "EINLESEN Zutaten",
     " F1  F5  →  ←  Del  Del→  Del←  Home  End  Enter  Esc ", 2, "<", true, false, false, true},
    {FELDFORM::EINLESEN2_PFAD, "EINLESEN2 Pfad",
     " F1  F5    →  ←  Del  Del→  Del←  Home  End  Enter  Esc ", 2, "<", false, false, true,
     true},
    {FELDFORM::EINLESEN2_EINKAUFA, "EINLESEN2 Einkauf automatisch",
     " F1  F5  →  ←  Del  Del→  Del← Home  End  Enter  Esc ", 2, "<", false, false, false, true},
    {FELDFORM::LESEN_KALBEDAR, "LESEN Kalorien",
     " F1  F5  →  ←  Del  Del→  Del← Home  End  Enter  Esc ", 2, "<", false, false, false, true},
    {FELDFORM::EINLESEN_HAUPT, "EINLESEN Hauptmenü",
     " F1  F5  →  ←  Del  Del→  Del← Home  End  Enter  Esc ", 2, "<", true, false, false, true},
};

TEST_F(Feld, DieFormenUnterscheidenSichWieVorgesehen) {
  for (const auto& f : FORMEN) {
    SCOPED_TRACE(f.name);
    LOESCHE_FENSTER();
    int piepser = TASTEN->pieptoene;

    // Hint line and field.
    TASTEN->text("c").taste(TASTE::ENTER);
    EXPECT_EQ(FELD(f.form, "AB", 3), "ABC");
    if (f.hinweis) {
      int ende = f.hinweis_x + static_cast<int>(CP437_AUS_UTF8(f.hinweis).size());
      EXPECT_EQ(ZEILE_TEXT(21, f.hinweis_x, ende - 1), f.hinweis);
      EXPECT_EQ(ZEILE_TEXT(21, ende, 79), std::string(80 - ende, ' '));
      EXPECT_EQ(ATTR(f.hinweis_x, 21), 0x01);
      EXPECT_EQ(ATTR(79, 21), 0x01);  // cleared to the end of the row
    } else {
      EXPECT_EQ(ZEILE_TEXT(21, 2, 79), std::string(78, ' '));
      EXPECT_EQ(ATTR(2, 21), 0x10);
    }
    EXPECT_EQ(ZEILE_TEXT(4, 6, 16), std::string("ABC«      ") + f.endmarke);
    EXPECT_EQ(ATTR(6, 4), 0x10);
    EXPECT_EQ(ATTRIBUT(), 0x10);
    EXPECT_FALSE(CURSOR_SICHTBAR());

    // Empty field.
    TASTEN->taste(TASTE::ENTER);
    EXPECT_EQ(FELD(f.form, ""), f.leer_bei_leerem ? LEER : std::string());

    // LEER handed in as the text.
    TASTEN->text("x").taste(TASTE::ENTER);
    EXPECT_EQ(FELD(f.form, LEER, 1, 45), f.leer_ist_leer ? std::string("X") : "X" + LEER);

    // Refused characters: only a character outside ERLAUBT may ring.
    TASTEN->text("!").taste(TASTE::ENTER);
    EXPECT_EQ(FELD(f.form, "AB", 3), "AB");
    EXPECT_EQ(TASTEN->pieptoene - piepser, f.pieps ? 1 : 0);
    TASTEN->text("k").taste(TASTE::ENTER);
    EXPECT_EQ(FELD(f.form, "ABCDEFGHIJ", 11), "ABCDEFGHIJ");
    EXPECT_EQ(TASTEN->pieptoene - piepser, f.pieps ? 1 : 0);

    // Up leaves the field, or is ignored.
    TASTEN->erweitert(TASTE::HOCH).taste(TASTE::ENTER);
    FELD(f.form, "AB");
    EXPECT_EQ(FELD_ENDTASTE, f.blaettern ? TASTE::HOCH : TASTE::ENTER);
    EXPECT_EQ(TASTEN->tasten.size(), f.blaettern ? 1u : 0u);
    TASTEN->tasten.clear();
  }
}

TEST_F(Feld, RezeptformOhneIxZeichnetKeinenHinweis) {
  TASTEN->taste(TASTE::ENTER);
  LIES(FELDFORM::LIES_REZEPT, "", "AB", FX, FY, 1, ERLAUBT, 10, 0, HINWEISZEILE, " 46");
  EXPECT_EQ(ZEILE_TEXT(21, 2, 79), std::string(78, ' '));
}

TEST_F(Feld, NurDieZutatenformSetztVeraendertUndEscWirdGemeldet) {
  VERAENDERT = false;
  TASTEN->taste(TASTE::ESC);
  FELDERGEBNIS mit_esc = FELDEDITOR({.form = FELDFORM::EINLESEN2_ZUTAT, .text = "AB", .x = FX,
                                     .y = FY, .erlaubt = ERLAUBT, .max = 10,
                                     .hinweis_y = HINWEISZEILE, .ziel_x = GX, .ziel_y = GY});
  EXPECT_EQ(mit_esc.text, "AB");  // Esc keeps the edit
  EXPECT_FALSE(VERAENDERT);
  EXPECT_TRUE(mit_esc.esc);
  EXPECT_EQ(mit_esc.endtaste, TASTE::ESC);
  EXPECT_EQ(FELD_ENDTASTE, TASTE::ESC);
  TASTEN->taste(TASTE::ENTER);
  FELDERGEBNIS mit_enter = FELDEDITOR({.form = FELDFORM::EINLESEN_ZUTAT, .text = "AB", .x = FX,
                                       .y = FY, .erlaubt = ERLAUBT, .max = 10,
                                       .hinweis_y = HINWEISZEILE, .ziel_x = GX, .ziel_y = GY});
  EXPECT_TRUE(VERAENDERT);
  EXPECT_FALSE(mit_enter.esc);
  EXPECT_EQ(mit_enter.endtaste, TASTE::ENTER);
}

struct ZIELFALL {
  const char* name;
  FELDFORM form;
  int fy;               // row of the field in the window
  unsigned char scan;   // 0: plain key in `taste`
  unsigned char taste;
  int x, y;             // expected cursor on the screen
};

TEST_F(Feld, DieEndtasteBestimmtWoDerCursorStehenBleibt) {
  // Text "ABCD", cursor on the "C" (offset 2): screen column 6 + 2 = 8.
  const ZIELFALL faelle[] = {
      {"Hoch", FELDFORM::EINLESEN2_ZUTAT, FY, TASTE::HOCH, 0, 8, 3},
      {"Runter", FELDFORM::EINLESEN2_ZUTAT, FY, TASTE::RUNTER, 0, 8, 5},
      {"Bild hoch", FELDFORM::EINLESEN2_ZUTAT, FY, TASTE::BILDHOCH, 0, 20, 3},
      {"Bild runter", FELDFORM::EINLESEN2_ZUTAT, FY, TASTE::BILDRUNTER, 0, 20, 3},
      {"Enter", FELDFORM::EINLESEN2_ZUTAT, FY, 0, TASTE::ENTER, 2, 23},
      {"Esc", FELDFORM::LESEN_KALBEDAR, FY, 0, TASTE::ESC, 2, 23},
      {"Hoch in der ersten Zeile", FELDFORM::EINLESEN2_ZUTAT, 1, TASTE::HOCH, 0, 8, 2},
      {"Runter in der letzten Zeile", FELDFORM::EINLESEN2_ZUTAT, 23, TASTE::RUNTER, 0, 8, 24},
      {"Enter in LIES", FELDFORM::LIES_REZEPT, FY, 0, TASTE::ENTER, 8, 4},
      {"Esc in LIES", FELDFORM::LIES_EINKAUF, FY, 0, TASTE::ESC, 8, 4},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    if (f.scan)
      TASTEN->erweitert(f.scan);
    else
      TASTEN->taste(f.taste);
    EXPECT_EQ(FELD(f.form, "ABCD", 3, 10, "", f.fy), "ABCD");
    EXPECT_EQ(CURSOR_X_ABSOLUT(), f.x);
    EXPECT_EQ(CURSOR_Y_ABSOLUT(), f.y);
    EXPECT_TRUE(TASTEN->tasten.empty());
  }
}

struct EDITFALL {
  const char* name;
  const char* text;
  int pos, max;
  std::vector<int> tasten;  // plain codes; 1000 + scan for an extended key
  const char* ergebnis;     // UTF-8
};

constexpr int E = 1000;

TEST_F(Feld, Bearbeitungstasten) {
  const EDITFALL faelle[] = {
      {"voll: Tippen wird ignoriert, Rück geht", "ABCDE", 6, 5, {'x', 8, 'y'}, "ABCDY"},
      {"voll: Links und Entf gehen", "ABCDE", 6, 5, {E + 75, E + 75, E + 83, 'z'}, "ABCZE"},
      {"rechts hinter das Ende, dann anhängen", "AB", 3, 10, {E + 77, E + 77, 'c', 'd'}, "ABCD"},
      {"Pos1 und einfügen", "BC", 3, 10, {E + 71, 'a'}, "ABC"},
      {"Ende", "ABC", 1, 10, {E + 79, 'd'}, "ABCD"},
      {"Ctrl+G löscht unter dem Cursor", "ABC", 2, 10, {7}, "AC"},
      {"Entf am Ende tut nichts", "ABC", 4, 10, {E + 83}, "ABC"},
      {"Rück am Anfang tut nichts", "ABC", 1, 10, {8}, "ABC"},
      {"Links nicht unter 0", "BC", 1, 10, {E + 75, 'a'}, "ABC"},
      {"POS hinter dem Text", "ABC", 9, 10, {'x'}, "ABCX"},
      {"Großschreibung", "", 1, 10, {'a', 0x84, 0x94, 0x81, 0xE1, 'z'}, "AÄÖÜßZ"},
      {"unbekannte Tasten", "AB", 3, 10, {E + 67, E + 82, 1, 9}, "AB"},
      {"alles löschen", "AB", 3, 10, {8, 8}, ""},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    for (int t : f.tasten)
      if (t >= E)
        TASTEN->erweitert(static_cast<unsigned char>(t - E));
      else
        TASTEN->taste(static_cast<unsigned char>(t));
    TASTEN->taste(TASTE::ENTER);
    EXPECT_EQ(FELD(FELDFORM::EINLESEN2_PFAD, f.text, f.pos, f.max), CP437_AUS_UTF8(f.ergebnis));
  }
}

TEST_F(Feld, RechtsHoertBeiMaxAufUndDasFeldZeigtDenAngehaengtenText) {
  // Recipe form: Enter leaves the cursor where the field put it.
  TASTEN->erweitert(TASTE::RECHTS).erweitert(TASTE::RECHTS).erweitert(TASTE::RECHTS);
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::LIES_REZEPT, "AB", 3, 4), "AB");
  EXPECT_EQ(CURSOR_X_ABSOLUT(), 6 + 4);

  TASTEN->erweitert(TASTE::RECHTS).erweitert(TASTE::RECHTS).text("c").taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_ZUTAT, "AB", 3, 6), "ABC");
  EXPECT_EQ(ZEILE_TEXT(4, 6, 12), "ABC«  <");
}

// A stored text longer than the field (a path of 80 characters in a
// 10-character field): what fits is shown, nothing is written beyond the end
// mark, and the text comes back whole.
TEST_F(Feld, LangerTextBleibtImFeldUndGanz) {
  std::string lang = "ABCDEFGHIJKLMNOP";
  GEHEZU(FX, FY + 1);
  SCHREIBE("unten");
  TASTEN->erweitert(TASTE::ENDE).taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_PFAD, lang, 1, 10), lang);
  // Screen row 4 from column 6 (see above), the row below from column 6.
  EXPECT_EQ(ZEILE_TEXT(4, 6, 16), "ABCDEFGHIJ<") << "cut at the field, end mark kept";
  EXPECT_EQ(ZEILE_TEXT(5, 6, 10), "unten") << "nothing wrapped into the next row";
}

TEST_F(Feld, VorgelesenesZeichenZaehltWieGetippt) {
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_ZUTAT, "AB", 1, 10, "q"), "QAB");
  int piepser = TASTEN->pieptoene;
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_PFAD, "AB", 1, 10, "!"), "AB");
  EXPECT_EQ(TASTEN->pieptoene, piepser + 1);
  TASTEN->taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_ZUTAT, "AB", 3, 10, std::string(1, '\r')), "AB");
  EXPECT_EQ(TASTEN->tasten.size(), 1u);  // the pre-read Enter ended the field
}

TEST(Upper, DeutscheGrossschreibungInCodepage437) {
  const std::pair<unsigned char, unsigned char> faelle[] = {
      {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {0x84, 0x8E} /* ä */, {0x94, 0x99} /* ö */,
      {0x81, 0x9A} /* ü */, {0xE1, 0xE1} /* ß */, {'A', 'A'}, {0x8E, 0x8E}, {0x82, 0x82} /* é */,
      {'`', '`'}, {'{', '{'}, {'1', '1'}, {0xB0, 0xB0},
  };
  for (auto [klein, gross] : faelle)
    EXPECT_EQ(static_cast<unsigned char>(UPPER(static_cast<char>(klein))), gross) << int(klein);
}

TEST_F(Feld, F1StartetDenBetrachterUndKehrtInsFeldZurueck) {
  TASTEN->erweitert(TASTE::F1).text("c").taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_REZANZEI, "AB", 3), "ABC");
  ASSERT_EQ(GESTARTET.size(), 1u);
  EXPECT_EQ(GESTARTET[0].first, "hbansehn");
  EXPECT_EQ(GESTARTET[0].second, "Z 43");
}

TEST_F(Feld, F1ImFeldSiehtDenUnveraendertenText) {
  // The text at the moment of F1, seen from the (recorded) child start.
  std::string beim_start;
  STARTE_PROGRAMM_ABFANGEN([&](const std::string&, const std::string&) {
    beim_start = ZEILE_TEXT(4, 6, 16);
  });
  TASTEN->text("x").erweitert(TASTE::F1).taste(TASTE::ENTER);
  EXPECT_EQ(FELD(FELDFORM::LIES_REZEPT, "AB", 3), "ABX");
  EXPECT_EQ(beim_start, "ABX«      ←");
}

TEST_F(Feld, F5OeffnetDenRechnerUndDasFeldGehtDanachWeiter) {
  TASTEN->taste(TASTE::ENTER);
  FELD(FELDFORM::EINLESEN2_ZUTAT, "AB", 3);
  BILD vorher;
  BILD_LESEN(vorher);

  std::string im_rechner;
  TASTEN->erweitert(TASTE::F5).text("12+3=");
  // Look at the calculator before it is closed.
  bool gesehen = false;
  TASTEN->leer = [&]() {
    if (gesehen) return;
    gesehen = true;
    im_rechner = ZEILE_TEXT(6, 7, 23);
    TASTEN->taste(TASTE::ESC).text("c").taste(TASTE::ENTER);
  };
  EXPECT_EQ(FELD(FELDFORM::EINLESEN2_ZUTAT, "AB", 3), "ABC");
  TASTEN->leer = nullptr;
  EXPECT_EQ(im_rechner, "           15.000");
  // Calculator gone, field redrawn in its own colours.
  EXPECT_EQ(ZEILE_TEXT(5, 5, 26), std::string(22, ' '));
  EXPECT_EQ(ZEILE_TEXT(4, 6, 16), "ABC«      <");
  EXPECT_EQ(ATTR(6, 4), 0x10);
  EXPECT_EQ(ATTR(5, 4), vorher.Z[3][4].ATTRIBUT);
  EXPECT_EQ(ATTR(25, 19), vorher.Z[18][24].ATTRIBUT);
}

// Pasted text in a one-line field: its first line goes in at the cursor as
// if typed (upper case, the field's characters, its length); one beep when
// anything was left out, however much.  The keys after the paste act as
// keys: the field is still open and ends with the Enter typed after it.
struct EINFUEGEFALL {
  const char* name;
  FELDFORM form;
  const char* text;     // the field's text before (UTF-8)
  int pos;              // the cursor in it
  const char* bytes;    // the paste as the terminal sends it (UTF-8)
  const char* ergebnis; // the text after, and Enter
  int pieptoene;
};

class FeldEinfuegen : public Feld, public ::testing::WithParamInterface<EINFUEGEFALL> {};

TEST_P(FeldEinfuegen, ErsteZeileWieGetippt) {
  const EINFUEGEFALL& f = GetParam();
  TASTEN->einfuegen(f.bytes).taste(TASTE::ENTER);
  const int vorher = TASTEN->pieptoene;
  EXPECT_EQ(FELD(f.form, CP437_AUS_UTF8(f.text), f.pos), CP437_AUS_UTF8(f.ergebnis));
  EXPECT_EQ(TASTEN->pieptoene - vorher, f.pieptoene);
  EXPECT_TRUE(TASTEN->tasten.empty()) << "the field ended on the Enter after the paste";
}

constexpr FELDFORM ZUTAT = FELDFORM::EINLESEN2_ZUTAT;

INSTANTIATE_TEST_SUITE_P(
    Tabelle, FeldEinfuegen,
    ::testing::Values(
        EINFUEGEFALL{"Kurz", ZUTAT, "", 1, "Apfel", "APFEL", 0},
        EINFUEGEFALL{"Mitten_im_Text", ZUTAT, "ABCD", 3, "xy", "ABXYCD", 0},
        EINFUEGEFALL{"Genau_voll", ZUTAT, "", 1, "Apfelkuche", "APFELKUCHE", 0},
        EINFUEGEFALL{"Zu_lang", ZUTAT, "", 1, "Apfelkuchen mit Sahne", "APFELKUCHE", 1},
        EINFUEGEFALL{"Feld_schon_voll", ZUTAT, "ABCDEFGHIJ", 11, "x", "ABCDEFGHIJ", 1},
        EINFUEGEFALL{"Mehrere_Zeilen", ZUTAT, "", 1, "Birne\r\n250\nB", "BIRNE", 1},
        EINFUEGEFALL{"Nur_CR_trennt", ZUTAT, "", 1, "Birne\r250", "BIRNE", 1},
        EINFUEGEFALL{"Zeilenende_am_Schluss", ZUTAT, "", 1, "Birne\r\n", "BIRNE", 0},
        EINFUEGEFALL{"Nicht_erlaubte_Zeichen", ZUTAT, "", 1, "Äpfel-Mus!", "ÄPFELMUS", 1},
        EINFUEGEFALL{"Pfadform_piept_nur_einmal", FELDFORM::EINLESEN2_PFAD, "", 1, "a-b-c", "ABC", 1},
        EINFUEGEFALL{"Ohne_Codepage_437", ZUTAT, "", 1, "Tee\u20ac", "TEE", 1},
        EINFUEGEFALL{"Steuerzeichen", ZUTAT, "", 1, "a\x1b[Bb", "ABB", 1},
        EINFUEGEFALL{"Tabulator_ist_Leerzeichen", ZUTAT, "", 1, "a\tb", "A B", 0},
        EINFUEGEFALL{"Leer", ZUTAT, "AB", 3, "", "AB", 0}),
    NACH_NAME());

}  // namespace
