// Two programs on the same files, each on its own pseudo-terminal: the
// second one waits with the lock message and goes on by itself once the
// first is done; nothing either of them saved is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;
constexpr const char* BENUTZT = "wird gerade von einem anderen KOSTILO-Programm benutzt.";
constexpr std::size_t PRODUKT = 61, REZEPT = 3726, SEITE = 820;

struct SperrenE2E : ::testing::Test {
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}};
  }
  void SetUp() override { STANDARD_PFADDATEI_ANLEGEN(c()); }
};

void produktform_oeffnen(PTY_SITZUNG& s) {
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ENTER);
}

// A product in the form; weiterblaettern: to the slot after the last
// product first (the form opens on the last one).
void produkt_eingeben(PTY_SITZUNG& s, const std::string& name, bool weiterblaettern) {
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :", 10000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  std::vector<std::string> tasten;
  if (weiterblaettern) tasten.push_back(PTY_TASTE::BILDHOCH);
  tasten.push_back(PTY_TASTE::RECHTS);
  for (char ch : name) tasten.emplace_back(1, ch);
  tasten.insert(tasten.end(), {PTY_TASTE::ENTER, "5", "0", PTY_TASTE::ENTER});
  s.tippe(tasten);
  ASSERT_TRUE(s.warte_auf_text(" 50< pro 100 g")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
}

TEST_F(SperrenE2E, ZweiProduktprogramme) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  PTY_SITZUNG a({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  produktform_oeffnen(a);
  ASSERT_TRUE(a.warte_auf_text("Bezeichnung  :")) << a.bildschirm();

  PTY_SITZUNG b({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  produktform_oeffnen(b);
  ASSERT_TRUE(b.warte_auf_text(BENUTZT)) << b.bildschirm();
  EXPECT_TRUE(b.enthaelt("Die Datei C:\\ZUTATEN.LST"));
  EXPECT_TRUE(b.enthaelt("Esc = Abbruch"));

  produkt_eingeben(a, "kiwi", false);
  EXPECT_EQ(a.warte_auf_ende(15000), 0) << a.bildschirm();
  // The second one goes on by itself and loads what the first saved.
  produkt_eingeben(b, "apfel", true);
  EXPECT_EQ(b.warte_auf_ende(15000), 0) << b.bildschirm();
  std::string datei = DATEI_INHALT(c() / "ZUTATEN.LST");
  ASSERT_EQ(datei.size(), 2 * PRODUKT);
  EXPECT_EQ(datei.substr(0, 6), std::string("\x05""APFEL"));
  EXPECT_EQ(datei.substr(PRODUKT, 5), std::string("\x04KIWI"));
}

TEST_F(SperrenE2E, ZweiNeueRezepte) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  DATEI_ANLEGEN(c() / "REZEPTE.LST", "");
  auto name_geben = [](PTY_SITZUNG& s, const char* name) {
    ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.tippe({name, PTY_TASTE::ENTER});
  };
  auto fertig = [](PTY_SITZUNG& s) {
    ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen", 10000)) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.tippe({"2", PTY_TASTE::ENTER});
    ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.sende(PTY_TASTE::ESC);
    EXPECT_EQ(s.warte_auf_ende(15000), 0) << s.bildschirm();
  };
  PTY_SITZUNG a({BIN + "/rezeptpr", "REZEPTE_EINGEBEN"}, env(), laufwerk.pfad());
  name_geben(a, "a");
  ASSERT_TRUE(a.warte_auf_text("Anzahl der Personen")) << a.bildschirm();
  PTY_SITZUNG b({BIN + "/rezeptpr", "REZEPTE_EINGEBEN"}, env(), laufwerk.pfad());
  name_geben(b, "b");
  ASSERT_TRUE(b.warte_auf_text(BENUTZT)) << b.bildschirm();
  fertig(a);
  fertig(b);
  std::string datei = DATEI_INHALT(c() / "REZEPTE.LST");
  ASSERT_EQ(datei.size(), 2 * REZEPT);
  // Two records, each with its own record number as POSITION.
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(datei[n * REZEPT + 3], static_cast<char>('A' + n));
    // POSITION after PERSOHNEN (2), NAME (41) and EIGNUNG (11)
    unsigned pos = static_cast<unsigned char>(datei[n * REZEPT + 54]) |
                   static_cast<unsigned char>(datei[n * REZEPT + 55]) << 8;
    EXPECT_EQ(pos, static_cast<unsigned>(n));
  }
}

TEST_F(SperrenE2E, ZweiSeitenbearbeitungen) {
  fs::path handbuch = c() / "KOSTDAT" / "LST" / "HANDBUCH.LST";
  fs::create_directories(handbuch.parent_path());
  DATEI_ANLEGEN(handbuch, std::string(3 * SEITE, ' '));
  PTY_SITZUNG a({BIN + "/hbansehn", "V", "2"}, env(), laufwerk.pfad());
  ASSERT_TRUE(a.warte_auf_text("[ Handbuch Seite    2 Verändern ]")) << a.bildschirm();
  PTY_SITZUNG b({BIN + "/hbansehn", "V", "2"}, env(), laufwerk.pfad());
  ASSERT_TRUE(b.warte_auf_text(BENUTZT)) << b.bildschirm();
  ASSERT_TRUE(a.warte_auf_ruhe());
  a.tippe({"A"});
  ASSERT_TRUE(a.warte_auf_ruhe());
  a.sende(PTY_TASTE::ESC);
  EXPECT_EQ(a.warte_auf_ende(), 0);
  // The second editor opens on the page as the first saved it.
  ASSERT_TRUE(b.warte_auf_text("[ Handbuch Seite    2 Verändern ]")) << b.bildschirm();
  ASSERT_TRUE(b.warte_auf_ruhe());
  b.tippe({"B"});
  ASSERT_TRUE(b.warte_auf_ruhe());
  b.sende(PTY_TASTE::ESC);
  EXPECT_EQ(b.warte_auf_ende(), 0);
  std::string datei = DATEI_INHALT(handbuch);
  ASSERT_EQ(datei.size(), 3 * SEITE);
  EXPECT_EQ(datei.substr(SEITE, 2), "BA");
}

// Esc while waiting gives up: the program ends, nothing is changed.
TEST_F(SperrenE2E, EscBeimWartenBrichtAb) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  PTY_SITZUNG a({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  produktform_oeffnen(a);
  ASSERT_TRUE(a.warte_auf_text("Bezeichnung  :")) << a.bildschirm();
  PTY_SITZUNG b({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  produktform_oeffnen(b);
  ASSERT_TRUE(b.warte_auf_text(BENUTZT)) << b.bildschirm();
  b.sende(PTY_TASTE::ESC);
  EXPECT_EQ(b.warte_auf_ende(), 1);
  EXPECT_EQ(DATEI_INHALT(c() / "ZUTATEN.LST"), "");
}

// A link in the lock file's place (it would let two windows edit at once):
// the program says why it cannot lock the file, in the lock window, and
// edits nothing.
TEST_F(SperrenE2E, SperrdateiAlsVerweisWirdGenannt) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  fs::create_symlink("NIRGENDS", c() / ".ZUTATEN.LST.sperre");
  PTY_SITZUNG s({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  produktform_oeffnen(s);
  ASSERT_TRUE(s.warte_auf_text("ist keine gewöhnliche")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Die Datei C:\\ZUTATEN.LST"));
  EXPECT_TRUE(s.enthaelt("Die Sperrdatei .ZUTATEN.LST.sperre"));
  EXPECT_FALSE(s.enthaelt(BENUTZT));
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 1);
  EXPECT_EQ(DATEI_INHALT(c() / "ZUTATEN.LST"), "");
  EXPECT_TRUE(fs::is_symlink(c() / ".ZUTATEN.LST.sperre"));
}

}  // namespace
