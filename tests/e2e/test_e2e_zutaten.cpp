// End to end: products entered from the main menu, kept in the product file,
// found again by the search, printed per condition and put on a shopping
// list, all on a pseudo-terminal.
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

struct E2E_ZUTATEN : ::testing::Test {
  TEMP_LAUFWERK laufwerk;

  void SetUp() override { STANDARD_PFADDATEI_ANLEGEN(laufwerk.pfad()); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}};
  }
  std::string datei(const std::string& name) const {
    return DATEI_INHALT(laufwerk.pfad() + "/" + name);
  }
};

TEST_F(E2E_ZUTATEN, EnterFindPrintAndShop) {
  PTY_SITZUNG s({HAUPTPRG}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());

  // [ Z ]: the ingredient program; its first task is the entry form.  There
  // is no product file yet: Enter opens a new one.
  s.sende("z");
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Die Datei mit den Zutaten wurde nicht gefunden.")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  // Name, kcal (kJ follow), mark B for Lactasemangel.
  s.tippe({PTY_TASTE::RECHTS, "k", "i", "w", "i", PTY_TASTE::ENTER, "6", "1", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text(" 61< pro 100 g  /    Kilojoule    :  255<")) << s.bildschirm();
  s.tippe({"b"});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return datei("ZUTATEN.LST").size() == 61; })) << s.bildschirm();
  std::string satz = datei("ZUTATEN.LST");
  EXPECT_EQ(satz.substr(0, 5), std::string("\x04KIWI"));
  EXPECT_EQ(static_cast<unsigned char>(satz[50]), 36);
  ASSERT_TRUE(s.warte_auf_ruhe());

  // Again: the product list for Lactasemangel on the printer.
  s.sende("z");
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_bis([&] { return datei("DRUCK.TXT").find('\f') != std::string::npos; },
                          15000))
      << s.bildschirm();
  std::string d = datei("DRUCK.TXT");
  EXPECT_NE(d.find(" Zutaten drucken für Lactasemangel             \r\n"), std::string::npos) << d;
  EXPECT_NE(d.find("KIWI    61 /    255    Besonders geeignet\r\n"), std::string::npos) << d;
  EXPECT_NE(d.find(" Anzahl der gedruckten Eintraege :          1\r\n"), std::string::npos) << d;
  // The notice names the text file's host path, until a key.
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("DRUCK.TXT")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());

  // [ P ] -> MANUELL: a two-line shopping list; "KI" finds KIWI by search.
  s.sende("p");
  ASSERT_TRUE(s.warte_auf_text("MANUELL")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ EINKAUFEN ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe(1500, 15000));
  s.tippe({"k", "i", PTY_TASTE::ENTER, "2", "5", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("152")) << s.bildschirm();  // 250 * 61 div 100
  s.tippe({PTY_TASTE::RUNTER, "k", "i", "w", "i", PTY_TASTE::ENTER, "1", "0", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text(" 61")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Bitte drücken Sie eine Taste...")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_bis([&] {
    std::string t = datei("DRUCK.TXT");
    return t.find("Einkaufszettel vom") != std::string::npos && t.rfind('\f') > t.find("Einkaufszettel");
  }, 15000)) << s.bildschirm();
  d = datei("DRUCK.TXT");
  EXPECT_NE(d.find("     250 Gramm  KIWI\r\n     100 Gramm  KIWI\r\n\r\f\r\n"), std::string::npos)
      << d;
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// Three lines pasted into the name field of the product form (real
// bracketed-paste bytes) set the name only: one beep for what was cut, the
// kcal field and the marks stay untouched, and the form goes on with the
// keys typed after the paste.
TEST_F(E2E_ZUTATEN, DreiEingefuegteZeilenSetzenNurDenNamen) {
  PTY_SITZUNG s({HAUPTPRG}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("z");
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Die Datei mit den Zutaten wurde nicht gefunden.")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::RECHTS);
  ASSERT_TRUE(s.warte_auf_ruhe());
  const int piepen = s.pieptoene();
  s.sende("\x1b[200~kiwi\r\n61\r\nb\x1b[201~");
  ASSERT_TRUE(s.warte_auf_text("KIWI")) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return s.pieptoene() == piepen + 1; })) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.pieptoene(), piepen + 1);
  EXPECT_FALSE(s.enthaelt("Kilojoule    :  255")) << s.bildschirm();
  // Still in the name field: Enter, then kcal as typed.
  s.tippe({PTY_TASTE::ENTER, "7", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text(" 70< pro 100 g  /    Kilojoule    :  293<")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return datei("ZUTATEN.LST").size() == 61; })) << s.bildschirm();
  const std::string satz = datei("ZUTATEN.LST");
  EXPECT_EQ(satz.substr(0, 5), std::string("\x04KIWI"));
  EXPECT_NE(static_cast<unsigned char>(satz[50]), 36) << "no mark B from the pasted third line";
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

}  // namespace
