// Hang-up, SIGTERM and Ctrl+C (SIGINT) while work is open, on the
// pseudo-terminal: the program leaves through its closing path, the work is
// in the file afterwards, and the terminal is put back.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;
constexpr std::size_t PRODUKT = 61, REZEPT = 3726, SEITE = 820;

struct SignalE2E : ::testing::TestWithParam<int> {
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()}, {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"}};
  }
  void SetUp() override { STANDARD_PFADDATEI_ANLEGEN(c()); }
  // Sends the signal, waits for the end: exit 128 + signal, and the
  // terminal back on its normal screen.
  void beenden(PTY_SITZUNG& s) {
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.signal(GetParam());
    EXPECT_EQ(s.warte_auf_ende(), 128 + GetParam()) << s.bildschirm();
    EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  }
};

// The product program from its title: KIWI with 61 kcal typed in and not
// yet saved.  datei_da: the product file exists (no notice about it first).
void kiwi_eintippen(PTY_SITZUNG& s, bool datei_da) {
  ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
  if (datei_da) {
    ASSERT_TRUE(s.warte_auf_ruhe());
  } else {
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("Die Datei mit den Zutaten wurde nicht gefunden.")) << s.bildschirm();
  }
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Bezeichnung  :")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({PTY_TASTE::RECHTS, "k", "i", "w", "i", PTY_TASTE::ENTER, "6", "1", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text(" 61< pro 100 g")) << s.bildschirm();
}

std::string signalname(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case SIGHUP: return "SIGHUP";
    case SIGTERM: return "SIGTERM";
    default: return "SIGINT";
  }
}

TEST_P(SignalE2E, ProduktEingabe) {
  PTY_SITZUNG s({BIN + "/zutatprg"}, env(), laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, false));
  beenden(s);
  std::string datei = DATEI_INHALT(c() / "ZUTATEN.LST");
  ASSERT_EQ(datei.size(), PRODUKT);
  EXPECT_EQ(datei.substr(0, 5), std::string("\x04KIWI"));
}

TEST_P(SignalE2E, RezeptEingabe) {
  DATEI_ANLEGEN(c() / "ZUTATEN.LST", "");
  DATEI_ANLEGEN(c() / "REZEPTE.LST", "");
  PTY_SITZUNG s({BIN + "/rezeptpr", "REZEPTE_EINGEBEN"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Geben Sie hier den Namen des Rezeptes ein")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"s", "u", "p", "p", "e", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"2", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ ZUTATEN EINGEBEN ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::F2);
  ASSERT_TRUE(s.warte_auf_text("Zubereitung ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"H", "a", "l", "l", "o"});
  beenden(s);
  std::string datei = DATEI_INHALT(c() / "REZEPTE.LST");
  ASSERT_EQ(datei.size(), REZEPT);
  EXPECT_NE(datei.find("SUPPE"), std::string::npos);
  EXPECT_NE(datei.find("Hallo"), std::string::npos);
}

TEST_P(SignalE2E, Seitenbearbeitung) {
  fs::path handbuch = c() / "KOSTDAT" / "LST" / "HANDBUCH.LST";
  fs::create_directories(handbuch.parent_path());
  DATEI_ANLEGEN(handbuch, std::string(3 * SEITE, ' '));
  PTY_SITZUNG s({BIN + "/hbansehn", "V", "2"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite    2 Verändern ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"N", "e", "u"});
  beenden(s);
  std::string datei = DATEI_INHALT(handbuch);
  ASSERT_EQ(datei.size(), 3 * SEITE);
  EXPECT_EQ(datei.substr(SEITE, 3), "Neu");
}

INSTANTIATE_TEST_SUITE_P(Signale, SignalE2E, ::testing::Values(SIGHUP, SIGTERM, SIGINT), signalname);

// The main menu with the product program running as its child: the signal
// reaches the parent, which passes it on, waits for the child (which saves)
// and ends without a notice.
TEST(SignalE2EKind, ElternprogrammReichtDasSignalWeiter) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  PTY_SITZUNG s({BIN + "/hauptprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("Hauptmenü")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("z");
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, false));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.signal(SIGTERM);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGTERM) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
}

// Ctrl+C typed on the terminal: the kernel sends SIGINT, the product is
// saved as on leaving.
TEST(SignalE2ETaste, StrgCSpeichertDieProdukte) {
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  PTY_SITZUNG s({BIN + "/zutatprg"}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()}}, laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(kiwi_eintippen(s, true));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::CTRL_C);
  EXPECT_EQ(s.warte_auf_ende(), 128 + SIGINT) << s.bildschirm();
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_EQ(DATEI_INHALT(c / "ZUTATEN.LST").substr(0, 5), std::string("\x04KIWI"));
}

}  // namespace
