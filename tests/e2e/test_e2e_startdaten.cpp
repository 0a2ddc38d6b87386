// A new user's first start: kostilo on an empty drive puts the starter data
// there and opens the main menu; the recipes are listed, shown and printed
// and the products are found by the search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace {

std::string rechts(const std::string& text, std::size_t breite) {
  return text.size() >= breite ? text : std::string(breite - text.size(), ' ') + text;
}

TEST(StartdatenE2E, NeuesLaufwerkZeigtRezepteUndFindetProdukte) {
  TEMP_LAUFWERK laufwerk;
  PTY_SITZUNG s({BIN_DIR "/kostilo", "--laufwerk", laufwerk.pfad()},
                {{"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}}, "/");
  // No path dialog: the drive was set up with the defaults.
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]", 8000)) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("Suchpfad eingeben"));
  ASSERT_TRUE(s.warte_auf_ruhe());

  // [ S ], "Alle Rezepte": the first recipe in name order, shown and printed.
  s.sende("s");
  ASSERT_TRUE(s.warte_auf_text("Auswahl treffen für :")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("[   Rezeptauswahl  ]", 8000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("APFELKUCHEN VOM BLECH")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  s.tippe({"1", "6", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Butter, Zucker und Eier schaumig rühren.")) << s.bildschirm();
  s.sende(PTY_TASTE::F3);
  const std::string druck = laufwerk.pfad() + "/DRUCK.TXT";
  ASSERT_TRUE(s.warte_bis([&] { return DATEI_INHALT(druck).find('\f') != std::string::npos; }, 8000))
      << s.bildschirm();
  // 1500 g apples of 52 kcal give 780 kcal; scaled to 16 persons (divided
  // by the stored 16 first, then multiplied) 1488 g, 768 kcal, 3216 kJ.
  const std::string zeile = rechts("APFEL", 40) + rechts("1488", 13) + rechts("768", 13) +
                            rechts("3216", 13) + "\r\n";
  EXPECT_NE(DATEI_INHALT(druck).find(zeile), std::string::npos) << DATEI_INHALT(druck);
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_ruhe());
  for (int i = 0; i < 3 && !s.enthaelt("[  Hauptmenü  ]"); ++i) {
    s.sende(PTY_TASTE::ESC);
    ASSERT_TRUE(s.warte_auf_ruhe());
  }
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]", 8000)) << s.bildschirm();

  // [ Z ]: the entry form's search finds the apple with its kcal and kJ.
  s.sende("z");
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :", 8000)) << s.bildschirm();
  s.sende(PTY_TASTE::F10);
  ASSERT_TRUE(s.warte_auf_text("[  Zutaten suchen  ]")) << s.bildschirm();
  s.tippe({"a", "p", "f", "e", "l", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[    Suchauswahl   ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("APFEL")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("  52 /  218")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("[    Suchauswahl   ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]", 15000)) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// kostilo without the files that ship with it (its programs copied to a
// folder with no share/kostilo beside them): the messages are on standard
// error and in a notice over the main menu that stays until a key.  A
// variable set by someone else never makes the menu read its terminal.
TEST(StartdatenE2E, FehlendeMitgelieferteDateienImHinweisDesMenues) {
  TEMP_LAUFWERK laufwerk, programme;
  const std::filesystem::path bin = std::filesystem::path(programme.pfad()) / "bin";
  std::filesystem::create_directories(bin);
  for (const char* p : {"kostilo", "hauptprg"})
    std::filesystem::copy_file(std::filesystem::path(BIN_DIR) / p, bin / p);
  {
    PTY_SITZUNG s({(bin / "kostilo").string(), "--laufwerk", laufwerk.pfad()}, {}, "/");
    ASSERT_TRUE(s.warte_auf_text("Das Handbuch wurde nicht gefunden", 8000)) << s.bildschirm();
    EXPECT_TRUE(s.enthaelt("Die Startdaten wurden nicht gefunden")) << s.bildschirm();
    EXPECT_TRUE(s.enthaelt("Taste drücken...")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_TRUE(s.enthaelt("Das Handbuch wurde nicht gefunden")) << s.bildschirm();
    s.sende(" ");
    ASSERT_TRUE(s.warte_bis_weg("Das Handbuch wurde nicht gefunden")) << s.bildschirm();
    // The missing starter data: the first-run path dialog, then the menu.
    for (int i = 0; i < 3 && !s.enthaelt("[  Hauptmenü  ]"); ++i) {
      s.sende(PTY_TASTE::ESC);
      ASSERT_TRUE(s.warte_auf_ruhe());
    }
    for (int i = 0; i < 4 && s.laeuft(); ++i) {
      s.sende(PTY_TASTE::ESC);
      s.warte_auf_ruhe();
    }
  }
  {
    const std::string stdin_text = "0";
    PTY_SITZUNG s({BIN_DIR "/hauptprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                                         {"KOSTILO_STARTMELDUNGEN_FD", stdin_text}},
                  laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_ruhe(300, 8000));
    EXPECT_FALSE(s.enthaelt("Taste drücken...")) << s.bildschirm();
    for (int i = 0; i < 4 && s.laeuft(); ++i) {
      s.sende(PTY_TASTE::ESC);
      s.warte_auf_ruhe();
    }
  }
}

}  // namespace
