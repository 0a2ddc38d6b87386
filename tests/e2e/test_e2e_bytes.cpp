// Byte budgets at the edges of the programs: opening and closing the help
// page (a child), a child program and back.  The screen afterwards is the
// one before, cell for cell, and the bytes stay near the minimal encoding
// of the change (bench/bildwechsel.sh measures the table).
#include <gtest/gtest.h>

#include <string>

#include "e2e_hilfe.h"
#include "minimal_hilfe.h"
#include "rep_pruefung.h"
#include "vterm_harness.h"

namespace {

struct KANTE {
  const char* name;
  std::string hin, wartetext;
};

void PrintTo(const KANTE& k, std::ostream* os) { *os << k.name; }

class Byteschranken : public ::testing::TestWithParam<KANTE> {
protected:
  TEMP_LAUFWERK laufwerk;
};

// The budget of a change: 1.1 times its minimal encoding (M1), rounded up.
std::size_t budget(const STAND& vorher, const STAND& nachher) {
  return (MINIMAL_BYTES(&vorher, nachher, true) * 11 + 9) / 10;
}

}  // namespace

TEST_P(Byteschranken, HinUndZurueck) {
  const KANTE& k = GetParam();
  PTY_SITZUNG s({BIN_DIR "/kostilo"},
                {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_ZEICHENSATZ", "utf8"}},
                laufwerk.pfad());
  // A first start may ask for the paths before the menu.
  ASSERT_TRUE(s.warte_bis([&] { return s.enthaelt("[  Suchpfad eingeben ]") || s.enthaelt("[  Hauptmenü  ]"); }))
      << s.bildschirm();
  if (s.enthaelt("[  Suchpfad eingeben ]")) s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD menue = SCHNAPPSCHUSS(s);
  STAND im_menue = STAND_LESEN(s);

  s.bytes_nullen();
  s.sende(k.hin);
  ASSERT_TRUE(s.warte_auf_text(k.wartetext)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe(300));
  STAND im_kind = STAND_LESEN(s);
  EXPECT_LE(s.bytes(), budget(im_menue, im_kind)) << "one frame: the child's";

  s.bytes_nullen();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg(k.wartetext)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe(300));
  EXPECT_TRUE(GLEICHE_ZELLEN(SCHNAPPSCHUSS(s), menue)) << s.bildschirm();
  EXPECT_EQ(s.ausgabe().find("\x1b[2J"), std::string::npos) << "no full repaint";
  EXPECT_LE(s.bytes(), budget(im_kind, STAND_LESEN(s)))
      << "only the difference to the child's last picture";

  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kanten, Byteschranken,
    ::testing::Values(KANTE{"F1_Hilfeseite", PTY_TASTE::F1, "[ Handbuch Seite  43  ]"},
                      KANTE{"Zutatenprogramm", "z", "Zutat"}),
    [](const ::testing::TestParamInfo<KANTE>& i) { return std::string(i.param.name); });

// Keys typed at once are handled before the next frame: seven Downs in one
// write move the bar seven lines with the bytes of one step.
TEST(Tastenvorlauf, SiebenRuntersEinBild) {
  TEMP_LAUFWERK laufwerk;
  STANDARD_PFADDATEI_ANLEGEN(laufwerk.pfad());
  PTY_SITZUNG s({BIN_DIR "/hauptprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.bytes_nullen();
  s.sende(PTY_TASTE::HOCH);  // from the first line to the last: one step
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::size_t ein_schritt = s.bytes();
  ZELLBILD unten = SCHNAPPSCHUSS(s);
  s.sende(PTY_TASTE::RUNTER);
  ASSERT_TRUE(s.warte_auf_ruhe());

  s.bytes_nullen();
  std::string sieben;
  for (int i = 0; i < 7; ++i) sieben += PTY_TASTE::RUNTER;
  s.sende(sieben);
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(GLEICHE_ZELLEN(SCHNAPPSCHUSS(s), unten)) << s.bildschirm();
  EXPECT_LE(s.bytes(), ein_schritt + 4) << "one frame, not seven";
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST(RepScan, FindetRepNurNachNichtAscii) {
  EXPECT_EQ(REP_NACH_NICHT_ASCII("a\x1b[5b"), std::string::npos);
  EXPECT_EQ(REP_NACH_NICHT_ASCII("\x1b[5b"), std::string::npos);
  EXPECT_EQ(REP_NACH_NICHT_ASCII("\x1b[5;1H\xe2\x95\x90\x1b[5C"), std::string::npos);
  EXPECT_EQ(REP_NACH_NICHT_ASCII("xx\xe2\x95\x90\x1b[12b"), 5u);
  EXPECT_EQ(REP_NACH_NICHT_ASCII("\xc3\xa4\x1b[b"), 2u);
  EXPECT_TRUE(REP_PRUEFUNG_AN);
}
