// F1 and F5 as every key loop passes them on.
#include <gtest/gtest.h>

#include "HS.h"
#include "SONDERTASTEN.h"
#include "testhilfe.h"

namespace {

class Sondertasten : public KOSTILO_TEST {};

// The text handed to the viewer is a letter and the page number. The call without a third argument
// passes Z, and the second call replaces it with V.
TEST_F(Sondertasten, F1StartetDenBetrachterAufDerSeite) {
  EXPECT_TRUE(SONDERTASTE(TASTE::F1, HS::SEITE_EINKAUFEN));
  EXPECT_TRUE(SONDERTASTE(TASTE::F1, HS::SEITE_REZEPTEEINGEBEN, "V"));
  using START = std::pair<std::string, std::string>;
  EXPECT_EQ(GESTARTET, (std::vector<START>{{"hbansehn", "Z 53"}, {"hbansehn", "V 46"}}));
}

TEST_F(Sondertasten, F5OeffnetDenRechnerUndLaesstDenSchirmWieErWar) {
  SCHREIBE("Vorher");
  BILD vorher;
  BILD_LESEN(vorher);
  TASTEN->taste(TASTE::ESC);
  // Esc has to be enough to close the calculator. If the script runs dry, another key was
  // requested and the test fails there.
  TASTEN->leer = [] { FAIL() << "der Rechner wartet auf mehr als Esc"; };
  EXPECT_TRUE(SONDERTASTE(TASTE::F5, HS::SEITE_EINKAUFEN));
  EXPECT_GT(TASTEN->anzeigen, 0);  // it waited for a key: the calculator was open
  EXPECT_EQ(std::memcmp(&vorher, &BILDSCHIRM(), sizeof vorher), 0);
  EXPECT_TRUE(GESTARTET.empty());
}

TEST_F(Sondertasten, AndereTastenBleibenDemAufrufer) {
  // A false result tells the calling loop that the key is still its own to handle.
  for (unsigned char scan : {TASTE::F2, TASTE::F9, TASTE::RUNTER, TASTE::BILDHOCH})
    EXPECT_FALSE(SONDERTASTE(scan, HS::SEITE_EINKAUFEN)) << int(scan);
  EXPECT_TRUE(GESTARTET.empty());
  EXPECT_EQ(NR, 1);
}

}  // namespace
