// One reset for every module's state: what one test leaves behind must not
// reach the next, in whatever order they run.
#include <gtest/gtest.h>

#include "FELD.h"
#include "HANDBUCH.h"
#include "LEBMIT1.h"
#include "REZANZEI.h"
#include "SP.h"
#include "WINDOWS.h"
#include "ZURUECKSETZEN.h"

namespace {

int aufrufe = 0;
void ZAEHLENDER_START() { ++aufrufe; }
const bool angemeldet = ZURUECKSETZEN_ANMELDEN(ZAEHLENDER_START);

// Registered in the opposite order: the reset still runs the lower layer first.
std::string reihenfolge;
void PROGRAMM_START_ZAEHLEN() { reihenfolge += "P"; }
void WERKZEUG_START_ZAEHLEN() { reihenfolge += "W"; }
const bool programm_angemeldet = ZURUECKSETZEN_ANMELDEN(PROGRAMM_START_ZAEHLEN, SCHICHT::PROGRAMM);
const bool werkzeug_angemeldet = ZURUECKSETZEN_ANMELDEN(WERKZEUG_START_ZAEHLEN, SCHICHT::WERKZEUG);

TEST(Zuruecksetzen, UntereSchichtZuerst) {
  ASSERT_TRUE(programm_angemeldet && werkzeug_angemeldet);
  reihenfolge.clear();
  ALLES_ZURUECKSETZEN();
  EXPECT_EQ(reihenfolge, "WP");
}

TEST(Zuruecksetzen, RuftAngemeldeteStartroutinenBeiJedemAufruf) {
  ASSERT_TRUE(angemeldet);
  int vorher = aufrufe;
  ALLES_ZURUECKSETZEN();
  ALLES_ZURUECKSETZEN();
  EXPECT_EQ(aufrufe, vorher + 2);
}

// Leaves a trace in every module a program step changes, then resets.
TEST(Zuruecksetzen, JedesModulKehrtInDenStartzustandZurueck) {
  ALLES_ZURUECKSETZEN();
  REZANZEI::Z.NOCHMAHL = true;
  REZANZEI::Z.FILTER = 3;
  REZANZEI::Z.AKTUELL = 7;
  FELD_ENDTASTE = TASTE::F9;
  VERAENDERT = true;
  SPEICHERPFAD.REZEPTPFAD = "A:\\ALT.LST";
  ALTERPFAD = "A:\\";
  HB::Z.SEITENANZAHL = 12;
  MAXTEST = 4;
  FENSTERAUF(10, 5, 30, 9, 1, "", 0, 1);

  ALLES_ZURUECKSETZEN();
  EXPECT_FALSE(REZANZEI::Z.NOCHMAHL);
  EXPECT_EQ(REZANZEI::Z.FILTER, 0);
  EXPECT_EQ(REZANZEI::Z.AKTUELL, 1);
  EXPECT_EQ(FELD_ENDTASTE, 0);
  EXPECT_FALSE(VERAENDERT);
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "");
  EXPECT_EQ(ALTERPFAD, "");
  EXPECT_EQ(HB::Z.SEITENANZAHL, 0);
  EXPECT_EQ(MAXTEST, 0);
  EXPECT_EQ(NR, 1);
}

}  // namespace
