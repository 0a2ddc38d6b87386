// The calculator's core without a screen: key sequences and what the
// display shows, the pending calculation and the typed number they leave,
// and the keys it refuses.
#include <gtest/gtest.h>

#include <string>

#include "PLATTFORM.h"
#include "RECHNER.h"
#include "testnamen.h"

namespace {

struct RECHENFALL {
  const char* name;
  const char* tasten;  // UTF-8; ², √ and π are those keys
  const char* anzeige; // the display after the last key that changed it
  const char* zwischen;  // the pending calculation left behind
  const char* eingabe;   // the typed number left behind
  int pieptoene;
};

void PrintTo(const RECHENFALL& f, std::ostream* os) { *os << f.name; }

class Rechenwerk : public ::testing::TestWithParam<RECHENFALL> {};

TEST_P(Rechenwerk, TastenfolgeGibtAnzeigeUndZustand) {
  const RECHENFALL& f = GetParam();
  RECHENWERK werk;
  std::string anzeige = "0.000";  // what the window shows before the first key
  int pieptoene = 0;
  for (char c : CP437_AUS_UTF8(f.tasten)) {
    RECHENWERK::ERGEBNIS e = werk.TASTE(static_cast<unsigned char>(c));
    if (!e.anzeige.empty()) anzeige = e.anzeige;
    pieptoene += e.pieps;
  }
  EXPECT_EQ(anzeige, CP437_AUS_UTF8(f.anzeige));
  EXPECT_EQ(werk.ZWISCHENERGEBNISS, f.zwischen);
  EXPECT_EQ(werk.DISPLAY, f.eingabe);
  EXPECT_EQ(pieptoene, f.pieptoene);
}

INSTANTIATE_TEST_SUITE_P(
    Folgen, Rechenwerk,
    ::testing::Values(
        RECHENFALL{"NichtsGetippt", "", "0.000", "", "", 0},
        RECHENFALL{"Ziffern", "12.5", "12.500", "", "12.5", 0},
        // An operator shows nothing new: the typed number stays in view.
        RECHENFALL{"OperatorWartet", "12*", "12.000", "12*", "", 0},
        RECHENFALL{"Ergebnis", "7*6=", "42.000", "42", "", 0},
        RECHENFALL{"KetteVonLinksNachRechts", "2+3*", "5.000", "5*", "", 0},
        RECHENFALL{"ZahlNachErgebnisBeginntNeu", "7*6=2", "2.000", "", "2", 0},
        RECHENFALL{"GleichOhneZahlTutNichts", "5+=", "5.000", "5+", "", 0},
        RECHENFALL{"ZwoelfteZifferKlingelt", "123456789012", "12345678901.000", "",
                   "12345678901", 1},
        RECHENFALL{"NachPiKeineZiffer", "π1", "3.142", "", "3.1415926535897931", 1},
        RECHENFALL{"QuadratDesOperanden", "7*²", "49.000", "7*", "49", 0},
        RECHENFALL{"QuadratDesErgebnisses", "7*6=²", "1764.000", "1764", "", 0},
        RECHENFALL{"WurzelNegativVerwirft", "0-4*√", "Fehler: √ negativ", "", "", 0},
        RECHENFALL{"DurchNullVerwirft", "7/0=", "Fehler: ÷ 0", "", "", 0},
        RECHENFALL{"DurchNullBeimOperator", "7:0+", "Fehler: ÷ 0", "", "", 0},
        RECHENFALL{"NachFehlerNeuerAnfang", "7/0=5+1=", "6.000", "6", "", 0},
        // Too large for the display: the typed number is dropped ...
        RECHENFALL{"UeberlaufDerEingabe", "99999999999²", "Überlaufen", "", "", 0},
        // ... a result goes on in the chain with its large value.
        RECHENFALL{"UeberlaufDesErgebnisses", "99999999999*11=", "Überlaufen",
                   "1099999999989", "", 0},
        RECHENFALL{"UnendlichVerwirft", "99999999999*99999999999=²²²²", "Überlaufen", "", "", 0}),
    NACH_NAME());

}  // namespace
