// A FIFO in the place of the recipe file: the shopping-list program does
// not wait for a writer that never comes; it tells that the recipes cannot
// be read, ends on Esc, and leaves the FIFO as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

TEST(KeineDateiE2E, EinkaufaUeberFifoWartetNicht) {
  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  ASSERT_EQ(::mkfifo((c / "REZEPTE.LST").c_str(), 0600), 0);
  PTY_SITZUNG s({std::string(BIN_DIR) + "/einkaufa"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Die Datei mit den Rezepten wurde nicht gefunden", 20000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  for (int i = 0; i < 4 && s.laeuft(); ++i) {
    s.sende(PTY_TASTE::ESC);
    s.warte_auf_ruhe(300, 3000);
  }
  EXPECT_NE(s.warte_auf_ende(10000), -1) << s.bildschirm();
  EXPECT_EQ(fs::symlink_status(c / "REZEPTE.LST").type(), fs::file_type::fifo);
}

}  // namespace
