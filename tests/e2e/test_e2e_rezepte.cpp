// A recipe from the main menu to the printer and back out of the file: the
// real hauptprg, rezeptpr and einkaufa on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LEBMIT1.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {



std::string produkt(const std::string& name, const std::string& kcal, unsigned char gicht) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  t.TEXT = name;
  t.KCAL = kcal;
  t.KJOULE = "";
  for (unsigned char& m : t.TEIL) m = EIGNUNG_NEUTRAL;
  t.TEIL[5] = gicht;
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(RezepteE2E, EingebenZeigenDruckenEinkaufenLoeschen) {
  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  // Both products suit Gicht, so the recipe passes the Gicht filter.
  DATEI_ANLEGEN(c / "ZUTATEN.LST",
          produkt("KAROTTE", "180", EIGNUNG_GEEIGNET) + produkt("ZWIEBEL", " 40", EIGNUNG_BESONDERS));

  PTY_SITZUNG s({BIN_DIR "/hauptprg"},
                {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCKER.TXT"}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();

  // ---- enter the recipe
  s.sende("r");
  ASSERT_TRUE(s.warte_auf_text("REZEPTE  EINGEBEN")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein")) << s.bildschirm();
  s.tippe({"S", "u", "p", "p", "e", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("eröffnen Sie eine neue Rezeptdatei")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  s.tippe({"4", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]", 8000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"k", "a", "r", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"2", "5", "0", PTY_TASTE::ENTER, PTY_TASTE::RUNTER, "z", "w", "i", "e", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"1", "0", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("ZWIEBEL")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("450")) << s.bildschirm();  // 250 g x 180 kcal div 100
  s.sende(PTY_TASTE::F2);
  ASSERT_TRUE(s.warte_auf_text("[ Erläuterungen für Zubereitung ]")) << s.bildschirm();
  s.tippe({"W", "a", "s", "s", "e", "r", " ", "k", "o", "c", "h", "e", "n", ".", PTY_TASTE::ENTER,
           "G", "e", "m", "ü", "s", "e", " ", "d", "a", "z", "u", "."});
  ASSERT_TRUE(s.warte_auf_text("Gemüse dazu.")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü", 8000)) << s.bildschirm();
  EXPECT_EQ(fs::file_size(c / "REZEPTE.LST"), 3726u);

  // ---- show it for Gicht, scaled to 2 persons, and print it
  s.sende("s");
  ASSERT_TRUE(s.warte_auf_text("Auswahl treffen für :")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::RUNTER, PTY_TASTE::RUNTER, PTY_TASTE::RUNTER,
           PTY_TASTE::RUNTER, PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[   Rezeptauswahl  ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Rezept : SUPPE")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  s.tippe({"2", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Wasser kochen.")) << s.bildschirm();
  s.sende(PTY_TASTE::F3);
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_bis_weg("Gedruckt in")) << s.bildschirm();
  s.sende(PTY_TASTE::F2);
  ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN ZEIGEN ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Für 2 Person /en")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("124")) << s.bildschirm();  // 250 div 4 x 2
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("[ ZUTATEN ZEIGEN ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();

  // ---- the shopping list for it
  s.sende("p");
  ASSERT_TRUE(s.warte_auf_text("AUTOMATISCH")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Rezeptauswahl ( einkaufen )", 8000)) << s.bildschirm();
  // Two blank filler rows come first.
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::RUNTER});
  ASSERT_TRUE(s.warte_auf_text("Nr. :  3  SUPPE")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Einkaufen für")) << s.bildschirm();
  s.tippe({"6", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();

  // ---- delete it
  s.sende("r");
  ASSERT_TRUE(s.warte_auf_text("REZEPTE  LÖSCHEN")) << s.bildschirm();
  s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[   Rezeptauswahl  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("wirklich löschen (J/N) ?")) << s.bildschirm();
  s.sende("j");
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  EXPECT_EQ(fs::file_size(c / "REZEPTE.LST"), 0u);

  const std::string druck = DATEI_INHALT(c / "DRUCKER.TXT");
  EXPECT_NE(druck.find(" Rezept SUPPE\r\n"), std::string::npos) << druck;
  EXPECT_NE(druck.find("beziehen sich auf 2 Portionen."), std::string::npos);
  EXPECT_NE(druck.find(std::string(33, ' ') + "KAROTTE          124          224          938\r\n"),
            std::string::npos)
      << druck;
  EXPECT_NE(druck.find(std::string(10, ' ') + "Gemüse dazu."), std::string::npos);
  EXPECT_NE(druck.find(" Für Gicht geeignet.\r\n"), std::string::npos);
  EXPECT_NE(druck.find(" Einkaufen für Rezept SUPPE\r\n"), std::string::npos);
  EXPECT_NE(druck.find("beziehen sich auf 6 Portionen."), std::string::npos);
  EXPECT_NE(druck.find(std::string(31, ' ') + "KAROTTE          372          672         2814\r\n"),
            std::string::npos)
      << druck;
}


// Two lines pasted (real bracketed-paste bytes) on an ingredient line of a
// new recipe open the line's field with the first line: one beep for the
// second, the product search and the grams as typed after it.
TEST(RezepteE2E, EinfuegenOeffnetDieZutatenzeile) {
  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST",
                produkt("KAROTTE", "180", EIGNUNG_GEEIGNET) + produkt("ZWIEBEL", " 40", EIGNUNG_BESONDERS));
  PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_EINGEBEN"},
                {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCKER.TXT"}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein")) << s.bildschirm();
  s.tippe({"S", "u", "p", "p", "e", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("eröffnen Sie eine neue Rezeptdatei")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  s.tippe({"4", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]", 8000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  const int piepen = s.pieptoene();
  s.sende("\x1b[200~zwie\r\nkarotte\x1b[201~");
  ASSERT_TRUE(s.warte_auf_text("ZWIE«")) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis([&] { return s.pieptoene() == piepen + 1; })) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_EQ(s.pieptoene(), piepen + 1);
  EXPECT_FALSE(s.enthaelt("KAROTTE")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("ZWIEBEL")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"1", "0", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0) << s.bildschirm();
  const std::string satz = DATEI_INHALT(c / "REZEPTE.LST");
  ASSERT_EQ(satz.size(), 3726u);
  REZEPTTEXT r;
  std::memcpy(&r, satz.data(), sizeof r);
  EXPECT_EQ(r.ZUTATEN[0].TEXT.S(), "ZWIEBEL");
  EXPECT_EQ(+r.ZUTATEN[0].MENGE, 100);
}

}  // namespace
