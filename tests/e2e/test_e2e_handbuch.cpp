// The manual as a user meets it: F1 in the main menu opens the real viewer
// over the menu, the pages are turned, Esc brings the menu back; the menu's
// "Handbuch verändern" edits a page of the manual on the drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;
constexpr std::size_t SEITE = 820, ZEILENLAENGE = 41;

// Columns 1 to 40 of line k of page n (both 1-based), as UTF-8 without
// trailing blanks.
std::string seitenzeile(const std::string& handbuch, int n, int k) {
  std::string z = handbuch.substr((n - 1) * SEITE + (k - 1) * ZEILENLAENGE, 40);
  while (!z.empty() && z.back() == ' ') z.pop_back();
  return UTF8_AUS_CP437(z);
}

// The first line of page n that holds text: (line, text).
std::pair<int, std::string> erste_textzeile(const std::string& handbuch, int n) {
  for (int k = 1; k <= 20; ++k)
    if (std::string t = seitenzeile(handbuch, n, k); !t.empty()) return {k, t};
  return {0, ""};
}

struct HandbuchE2E : ::testing::Test {
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
            {"KOSTILO_DRUCKER", "datei:C:\\DRUCKER.TXT"}};
  }
  fs::path handbuch() const { return c() / "KOSTDAT" / "LST" / "HANDBUCH.LST"; }
  void SetUp() override {
    gebaut = DATEI_INHALT(HANDBUCH_LST);
    ASSERT_EQ(gebaut.size(), 63 * SEITE) << "das Handbuch ist nicht gebaut";
  }
  std::string gebaut;
};

}  // namespace

// A fresh drive: kostilo brings the manual along, and F1 on the first menu
// entry shows its page 43 at once, over the menu.
TEST_F(HandbuchE2E, F1ImHauptmenueZeigtSeite43UndEscBringtDasMenueZurueck) {
  // --leer: a new drive without the starter data keeps the first-run dialog.
  PTY_SITZUNG s({BIN + "/kostilo", "--leer"}, env(), laufwerk.pfad());
  // First start: the path dialog opens before the menu.
  ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
  EXPECT_EQ(DATEI_INHALT(handbuch()), gebaut);
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD menue = SCHNAPPSCHUSS(s);

  s.sende(PTY_TASTE::F1);
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite  43  ]")) << s.bildschirm();
  auto [k43, text43] = erste_textzeile(gebaut, 43);
  ASSERT_GT(k43, 0) << "Seite 43 ist leer";
  ASSERT_TRUE(s.warte_auf_zeile(2 + k43, text43)) << s.bildschirm();
  // The viewer's window stands over the menu, which shows around it.
  EXPECT_NE(s.zeile(24).find(" F5   PgUp   PgDn  Enter  ESC "), std::string::npos);
  EXPECT_EQ(s.zelle(17, 1).text, "╔");
  EXPECT_EQ(s.zelle(1, 1).text, "╔");  // the main frame underneath

  s.sende(PTY_TASTE::BILDRUNTER);
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite  44  ]")) << s.bildschirm();
  auto [k44, text44] = erste_textzeile(gebaut, 44);
  if (k44 > 0) {
    EXPECT_TRUE(s.warte_auf_zeile(2 + k44, text44)) << s.bildschirm();
  }
  s.sende(PTY_TASTE::BILDHOCH);
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite  43  ]")) << s.bildschirm();
  EXPECT_TRUE(s.warte_auf_zeile(2 + k43, text43)) << s.bildschirm();

  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("[ Handbuch Seite")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(GLEICHE_ZELLEN(SCHNAPPSCHUSS(s), menue)) << s.bildschirm();

  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
  // Viewing changed nothing.
  EXPECT_EQ(DATEI_INHALT(handbuch()), gebaut);
}

// "Handbuch verändern" in the manual sub-menu: the page number prompt, the
// editor on that page, typing, Esc saves into the manual on the drive.
TEST_F(HandbuchE2E, HandbuchVeraendernSchreibtDieSeite) {
  fs::create_directories(handbuch().parent_path());
  DATEI_ANLEGEN(handbuch(), gebaut);
  // --leer: a new drive without the starter data keeps the first-run dialog.
  PTY_SITZUNG s({BIN + "/kostilo", "--leer"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();

  s.sende("h");
  ASSERT_TRUE(s.warte_auf_text("[  Handbuch ansehen  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::HOCH);  // from the first line round to the last
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Welche Seite im Handbuch verändern ? :")) << s.bildschirm();
  s.tippe({"3", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite    3 Verändern ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt(" Seite einfügen=F3  :  Seite löschen=F4"));
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"X", "y"});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_bis_weg("Verändern ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);

  // Insert mode: "Xy" before the old text of line 1, column 41 untouched.
  std::string neu = DATEI_INHALT(handbuch());
  ASSERT_EQ(neu.size(), gebaut.size());
  std::string alt_zeile = gebaut.substr(2 * SEITE, ZEILENLAENGE);
  std::string erwartet = "Xy" + alt_zeile.substr(0, 38) + alt_zeile[40];
  EXPECT_EQ(neu.substr(2 * SEITE, ZEILENLAENGE), erwartet);
  EXPECT_EQ(neu.substr(0, 2 * SEITE), gebaut.substr(0, 2 * SEITE));
  EXPECT_EQ(neu.substr(2 * SEITE + ZEILENLAENGE), gebaut.substr(2 * SEITE + ZEILENLAENGE));
}

// Text pasted into the page editor with real bracketed-paste bytes: its
// lines become lines of the page (no Enter moves the cursor, nothing lands
// past column 40); a line that would not fit refuses the paste with a
// notice and the page stays as it was.
TEST_F(HandbuchE2E, EinfuegenInDenSeiteneditor) {
  struct FALL {
    const char* name;
    std::string bytes;
    std::vector<std::string> zeilen;  // lines 1.. of the page afterwards
    bool abgelehnt;
  } const faelle[] = {
      {"Zwei Zeilen", "Neu A\r\nNeu B\r\n", {"Neu A", "Neu B", "Erste Zeile", "Zweite Zeile"}, false},
      {"Zu breit", std::string(30, '-'), {"Erste Zeile", "Zweite Zeile"}, true},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    STANDARD_PFADDATEI_ANLEGEN(c());
    fs::create_directories(handbuch().parent_path());
    std::string seite(SEITE, ' ');
    seite.replace(0, 11, "Erste Zeile");
    seite.replace(ZEILENLAENGE, 12, "Zweite Zeile");
    DATEI_ANLEGEN(handbuch(), seite);
    PTY_SITZUNG s({BIN + "/hbansehn", "V", "1"}, env(), laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[ Handbuch Seite    1 Verändern ]")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    // The cursor on "Zeile" of line 1: a paste there would push it past
    // column 40 in the refused case.
    s.tippe({PTY_TASTE::RECHTS, PTY_TASTE::RECHTS, PTY_TASTE::RECHTS, PTY_TASTE::RECHTS,
             PTY_TASTE::RECHTS, PTY_TASTE::RECHTS});
    if (!f.abgelehnt) s.sende(PTY_TASTE::POS1);
    ASSERT_TRUE(s.warte_auf_ruhe());
    const int piepen = s.pieptoene();
    s.sende("\x1b[200~" + f.bytes + "\x1b[201~");
    if (f.abgelehnt) {
      ASSERT_TRUE(s.warte_auf_text("Der eingefügte Text passt nicht in den Editor")) << s.bildschirm();
      EXPECT_TRUE(s.enthaelt("länger als 40 Zeichen")) << s.bildschirm();
      ASSERT_TRUE(s.warte_auf_ruhe());
      s.sende(" ");
      ASSERT_TRUE(s.warte_bis_weg("passt nicht")) << s.bildschirm();
    } else {
      ASSERT_TRUE(s.warte_auf_zeile(5, "Erste Zeile")) << s.bildschirm();
    }
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_EQ(s.pieptoene(), piepen) << "no beep: the notice says why";
    s.sende(PTY_TASTE::ESC);
    EXPECT_EQ(s.warte_auf_ende(), 0);
    const std::string neu = DATEI_INHALT(handbuch());
    ASSERT_EQ(neu.size(), SEITE);
    for (int k = 1; k <= 20; ++k)
      EXPECT_EQ(seitenzeile(neu, 1, k), k <= static_cast<int>(f.zeilen.size()) ? f.zeilen[k - 1] : "")
          << "Zeile " << k;
  }
}

// The booklet into a printer file: 32 sections in the order 1|63, 2|62,
// ..., 31|33, 32|blank.
TEST_F(HandbuchE2E, HbdruckDrucktDieBroschuereInDieDruckerdatei) {
  fs::create_directories(handbuch().parent_path());
  DATEI_ANLEGEN(handbuch(), gebaut);
  STANDARD_PFADDATEI_ANLEGEN(c());
  PTY_UMGEBUNG umgebung = env();
  umgebung["KOSTILO_DRUCKER"] = "datei:C:\\DRUCKER.TXT";
  PTY_SITZUNG s({BIN + "/hbdruck"}, umgebung, laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("HANDBUCH DRUCKEN")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text(" Wenn bereit EINGABETASTE drücken")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Gedruckt in", 60000)) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("\" Eingabetaste betätigen...\"", 60000)) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  EXPECT_EQ(s.warte_auf_ende(), 0);

  std::string druck = DATEI_INHALT(c() / "DRUCKER.TXT");
  std::vector<std::string> fuesse;
  std::size_t pos = 0;
  int zeilen = 0;
  for (std::size_t ende; (ende = druck.find("\r\n", pos)) != std::string::npos; pos = ende + 2)
    if (++zeilen % 24 == 0) fuesse.push_back(druck.substr(pos, ende - pos));
  auto fuss = [](int l, const std::string& r) {
    return std::string(20 - std::to_string(l).size(), ' ') + std::to_string(l) +
           std::string(19, ' ') + "·" + std::string(20 - r.size(), ' ') + r;
  };
  ASSERT_EQ(fuesse.size(), 32u) << druck.substr(0, 2000);
  for (int k = 1; k <= 31; ++k) EXPECT_EQ(fuesse[k - 1], fuss(k, std::to_string(64 - k)));
  EXPECT_EQ(fuesse[31], fuss(32, "33"));
  // Each section opens with the cut line; the printout ends with it, CR
  // and form feed.
  std::string strich;
  for (int i = 0; i < 38; ++i) strich += "─";
  const std::string schnitt = " " + strich + " " + strich;
  EXPECT_EQ(druck.substr(0, druck.find("\r\n")), schnitt);
  EXPECT_EQ(druck.size() - druck.rfind(schnitt), schnitt.size() + 5);
  EXPECT_NE(druck.find("\r\f\r\n"), std::string::npos);
}
