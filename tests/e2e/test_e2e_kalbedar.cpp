// End to end: the calorie calculator started from the main menu on a
// pseudo-terminal, values typed as a user would, the result read back from
// the screen and from the printer file, and Esc back to the main menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "PLATTFORM.h"
#include "SP.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace {

const std::string HAUPTPRG = BIN_DIR "/hauptprg";

struct E2E_KALBEDAR : ::testing::Test {
  TEMP_LAUFWERK laufwerk;

  void SetUp() override { STANDARD_PFADDATEI_ANLEGEN(laufwerk.pfad()); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}};
  }
  std::string druck() const { return DATEI_INHALT(laufwerk.pfad() + "/DRUCK.TXT"); }
};

TEST_F(E2E_KALBEDAR, VomHauptmenueRechnenDruckenUndZurueck) {
  PTY_SITZUNG s({HAUPTPRG}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  const std::string hauptmenue = s.bildschirm();

  s.sende("k");
  ASSERT_TRUE(s.warte_auf_zeile(8, " Ergebnis drucken")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.zeile_getrimmt(2), " Person                          :");
  EXPECT_FALSE(s.enthaelt("Hauptmenü")) << "the mask covers the whole screen";
  // Highlighted row 2: blue on black; the rest black on blue.
  EXPECT_EQ(s.zelle(2, 2).fg, 1);
  EXPECT_EQ(s.zelle(2, 2).bg, 0);
  EXPECT_EQ(s.zelle(2, 3).fg, 0);
  EXPECT_EQ(s.zelle(2, 3).bg, 1);

  // Name, sex, height, weight, hours, occupation (two down: 150 kcal).
  s.tippe({"s", "c", "h", "m", "i", "d", "t", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(2, ": SCHMIDT")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, "m"});
  ASSERT_TRUE(s.warte_auf_zeile(3, ": MÄNNLICH")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(25, "Home  End  Enter  Esc")) << s.bildschirm();
  s.tippe({"1", "8", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(4, "   180.00")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, "8", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(5, "    80.00")) << s.bildschirm();
  // 30 hours are refused with three bells; 8 are taken.
  int piepser = s.pieptoene();
  s.tippe({PTY_TASTE::RUNTER, "3", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_bis([&] { return s.pieptoene() >= piepser + 3; })) << s.bildschirm();
  s.tippe({PTY_TASTE::RUECK, "8", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(6, "      8.00 Std.")) << s.bildschirm();
  EXPECT_EQ(s.pieptoene(), piepser + 3);
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[     Beruf angeben     ]")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(7, "   150.00 Kcal/Std")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());

  EXPECT_EQ(s.zeile_getrimmt(11),
            " Energieverbrauch bei der Arbeit :    150.00 Kcal/Std ergibt   1200.00 Kcal/Tag");
  EXPECT_EQ(s.zeile_getrimmt(12),
            " Energieverbrauch für Herzschlag-/Atmung-/Verdauung u.s.w.     1920.00 Kcal/Tag");
  EXPECT_EQ(s.zeile_getrimmt(14),
            " Gesamtenergiebedarf (ohne Freizeit)                           3120.00 Kcal/Tag");
  EXPECT_EQ(s.zeile_getrimmt(20),
            " Normalgewicht für SCHMIDT beträgt                               80.00 kg");
  EXPECT_EQ(s.zeile_getrimmt(21),
            " Idealgewicht  für SCHMIDT beträgt                               72.00 kg");
  EXPECT_EQ(s.zeile_getrimmt(23),
            " Daraus ergibt sich ein Übergewicht von      0.00 kg zum Normalgewicht");
  EXPECT_EQ(s.zeile_getrimmt(24),
            " und es ergibt sich ein Übergewicht von      8.00 kg zum Idealgewicht");
  EXPECT_EQ(s.zeile_getrimmt(25), "");
  EXPECT_FALSE(s.cursor_sichtbar());

  // Print: the printer file gets the result, as UTF-8 with CR LF and the
  // form feed kept.
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_bis([&] { return druck().find('\f') != std::string::npos; }))
      << s.bildschirm();
  std::string d = druck();
  EXPECT_EQ(d.rfind(" Person                          : SCHMIDT\r\n", 0), 0u) << d;
  EXPECT_NE(d.find(" Normalgewicht für SCHMIDT beträgt                               80.00 kg\r\n"),
            std::string::npos)
      << d;
  EXPECT_NE(d.find(" und es ergibt sich ein Übergewicht von      8.00 kg zum Idealgewicht\r\n"
                   "\r\f\r\n"),
            std::string::npos)
      << d;
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_bis_weg("Gedruckt in")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.zeile_getrimmt(1), "");

  // Esc: the mask closes and the main menu is back as it was.
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("Ergebnis drucken")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.bildschirm(), hauptmenue);
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// Started on its own: a printer that cannot be reached gives the message on
// row 1 above the mask, and Esc in the occupation menu ends with exit code 1.
TEST_F(E2E_KALBEDAR, DruckerfehlerUndEscImBerufsmenue) {
  PTY_UMGEBUNG u = env();
  u["KOSTILO_DRUCKER"] = "roh:" + laufwerk.pfad() + "/gibt-es-nicht/lp0";
  PTY_SITZUNG s({BIN_DIR "/kalbedar"}, u, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_zeile(8, " Ergebnis drucken")) << s.bildschirm();
  s.tippe({PTY_TASTE::HOCH, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_zeile(1, " Druckerfehler")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.zeile_getrimmt(8), " Ergebnis drucken");
  s.tippe({PTY_TASTE::HOCH, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[     Beruf angeben     ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 1);
}

}  // namespace
