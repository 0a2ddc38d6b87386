// The main menu as a user meets it: the real hauptprg on a pseudo-terminal,
// read back through libvterm, keys as xterm sends them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "e2e_hilfe.h"
#include "../testnamen.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;

struct Hauptmenue : ::testing::Test {
  TEMP_LAUFWERK laufwerk;
  fs::path c() const { return laufwerk.pfad(); }
  PTY_UMGEBUNG env() const {
    return {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
            {"KOSTILO_DRUCKER", "datei:C:\\DRUCKER.TXT"}};
  }
  // A drive whose path file exists: the menu opens at once.
  void pfade_anlegen() {
    STANDARD_PFADDATEI_ANLEGEN(c());
  }
  // A folder of programs holding only hauptprg and, under a child's name,
  // the test child that opens a window over the screen it inherits.
  fs::path programme(const std::vector<std::string>& kinder) {
    fs::path bin = c() / ".." / (fs::path(laufwerk.pfad()).filename().string() + "-bin");
    fs::create_directories(bin);
    fs::copy_file(BIN + "/hauptprg", bin / "hauptprg", fs::copy_options::overwrite_existing);
    for (const auto& k : kinder)
      fs::copy_file(BIN + "/testkind", bin / k, fs::copy_options::overwrite_existing);
    eigene_programme = bin;
    return bin;
  }
  void TearDown() override {
    if (!eigene_programme.empty()) fs::remove_all(eigene_programme);
  }
  fs::path eigene_programme;
};

constexpr int MENUE_X = 17, MENUE_Y = 5;  // outer top-left of the main menu

}  // namespace

TEST_F(Hauptmenue, ErsterStartOeffnetDenPfaddialog) {
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Pfad und Datei für Zutatenfile"));
  EXPECT_TRUE(fs::exists(c() / "PFAD.SPA"));
  EXPECT_EQ(fs::file_size(c() / "PFAD.SPA"), 240u);
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(Hauptmenue, SiehtAusWieEntworfen) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.alternativer_schirm());
  // The full-screen frame and its title, the waiting text underneath.
  EXPECT_EQ(s.zelle(1, 1).text, "╔");
  EXPECT_EQ(s.zelle(80, 25).text, "╝");
  EXPECT_NE(s.zeile(1).find("[  KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN ]"), std::string::npos);
  // The menu: double frame, title, lines, black on blue.
  EXPECT_EQ(s.zelle(MENUE_X, MENUE_Y).text, "╔");
  EXPECT_EQ(s.zelle(63, 17).text, "╝");
  EXPECT_EQ(s.zelle(MENUE_X, 10).text, "║");
  EXPECT_NE(s.zeile(MENUE_Y).find("[  Hauptmenü  ]"), std::string::npos);
  EXPECT_NE(s.zeile(8).find(" [ R ] ezept eingeben / löschen / bearbeiten"), std::string::npos);
  EXPECT_NE(s.zeile(11).find(" [ K ] alorienbedarf berechnen"), std::string::npos);
  EXPECT_EQ(s.zelle(20, 8).fg, 0);
  EXPECT_EQ(s.zelle(20, 8).bg, 1);
  EXPECT_EQ(s.zelle(MENUE_X, MENUE_Y).fg, 0);
  EXPECT_EQ(s.zelle(MENUE_X, MENUE_Y).bg, 1);
  // The first entry is highlighted: blue on black.
  EXPECT_NE(s.zeile(7).find(" [ S ] uchen / zeigen / drucken von Rezepten"), std::string::npos);
  EXPECT_EQ(s.zelle(20, 7).fg, 1);
  EXPECT_EQ(s.zelle(20, 7).bg, 0);
  // Shadow: two columns right, one row below, blue on black.
  for (auto [x, y] : {std::pair{64, 6}, {65, 12}, {65, 18}, {20, 18}}) {
    EXPECT_EQ(s.zelle(x, y).fg, 1) << x << "," << y;
    EXPECT_EQ(s.zelle(x, y).bg, 0) << x << "," << y;
  }
  EXPECT_EQ(s.zelle(17, 18).bg, 1) << "the shadow starts one column right of the frame";
  EXPECT_EQ(s.zelle(18, 18).bg, 0);
  EXPECT_FALSE(s.cursor_sichtbar());
}

TEST_F(Hauptmenue, HochAufDemErstenEintragSpringtZumEnde) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::HOCH_APP);
  ASSERT_TRUE(s.warte_bis([&] { return s.zelle(20, 14).bg == 0; })) << s.bildschirm();
  EXPECT_NE(s.zeile(14).find(" [ E ] nde des Programms"), std::string::npos);
  EXPECT_EQ(s.zelle(20, 7).bg, 1) << "the first entry is no longer highlighted";
  s.sende(PTY_TASTE::RUNTER_APP);
  ASSERT_TRUE(s.warte_bis([&] { return s.zelle(20, 7).bg == 0; })) << s.bildschirm();
  EXPECT_EQ(s.zelle(20, 14).bg, 1);
}

TEST_F(Hauptmenue, TaschenrechnerUndDerSchirmDanach) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD vorher = SCHNAPPSCHUSS(s);
  s.sende(PTY_TASTE::F5);
  ASSERT_TRUE(s.warte_auf_text("┌─┬─┬─┐")) << s.bildschirm();
  s.tippe({"7", "*", "6", "="});
  ASSERT_TRUE(s.warte_auf_text("42.000")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("42.000")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(GLEICHE_ZELLEN(vorher, SCHNAPPSCHUSS(s)));
  // Alt+5 works as F5 where the terminal keeps F5 for itself.
  s.sende("\x1b" "5");
  ASSERT_TRUE(s.warte_auf_text("┌─┬─┬─┐")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("┌─┬─┬─┐"));
}

TEST_F(Hauptmenue, KindprogrammErscheintUeberDemMenueUndGibtEsZurueck) {
  pfade_anlegen();
  fs::path bin = programme({"kalbedar"});
  PTY_SITZUNG s({(bin / "hauptprg").string()}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD vorher = SCHNAPPSCHUSS(s);
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  // The child's window stands over the full-screen frame with "Bitte warten..."
  // that the menu left when it closed its window.
  EXPECT_TRUE(s.enthaelt("KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN")) << s.bildschirm();
  EXPECT_TRUE(s.alternativer_schirm()) << "a child does not switch screens";
  s.sende("x");
  ASSERT_TRUE(s.warte_bis_weg("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]"));
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(GLEICHE_ZELLEN(vorher, SCHNAPPSCHUSS(s)));
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// "z" and Esc typed in one go: the product program gets the Esc that was
// still undecided when it started, and leaves at once.
TEST_F(Hauptmenue, ZUndEscInEinemZugZurueckImMenue) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD vorher = SCHNAPPSCHUSS(s);
  s.sende("z\x1b");
  ASSERT_TRUE(s.warte_auf_ruhe(400)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  EXPECT_TRUE(GLEICHE_ZELLEN(vorher, SCHNAPPSCHUSS(s))) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// Keys typed into a child just before it ends reach the menu: "x" ends the
// child, the Down after it moves the menu bar.
TEST_F(Hauptmenue, TastenAusDemKindErreichenDasMenue) {
  pfade_anlegen();
  fs::path bin = programme({"kalbedar"});
  PTY_SITZUNG s({(bin / "hauptprg").string()}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD vorher = SCHNAPPSCHUSS(s);
  s.sende(PTY_TASTE::RUNTER);
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD unten = SCHNAPPSCHUSS(s);
  s.sende(PTY_TASTE::HOCH);
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende("k");
  ASSERT_TRUE(s.warte_auf_text("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(std::string("x") + PTY_TASTE::RUNTER);
  ASSERT_TRUE(s.warte_bis_weg("[ Testkind 1 ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_FALSE(GLEICHE_ZELLEN(vorher, SCHNAPPSCHUSS(s))) << "the Down was lost";
  EXPECT_TRUE(GLEICHE_ZELLEN(unten, SCHNAPPSCHUSS(s))) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

// LANG=C on a terminal that is not UTF-8: the program asks the terminal,
// sends no byte above 127, draws the frames with the terminal's line
// drawing set and the text in plain ASCII, one cell per character.
TEST_F(Hauptmenue, AchtBitTerminalImCLocale) {
  pfade_anlegen();
  PTY_UMGEBUNG u = env();
  u["LANG"] = "C";
  u["LC_ALL"] = std::nullopt;
  u["LC_CTYPE"] = std::nullopt;
  u["KOSTILO_ZEICHENSATZ"] = std::nullopt;
  PTY_OPTIONEN o;
  o.utf8 = false;
  PTY_SITZUNG s({BIN + "/hauptprg"}, u, laufwerk.pfad(), o);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenu  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  // Beyond the question itself (a two-byte character after CR, then the
  // cursor position request) nothing above 127.
  std::string a = s.ausgabe();
  const std::string frage = "\r\xc3\xa4\x1b[6n";
  std::size_t p = a.find(frage);
  ASSERT_NE(p, std::string::npos);
  a.erase(p, frage.size());
  for (unsigned char c : a) ASSERT_LT(c, 0x80) << s.bildschirm();
  // Frames (double lines drawn single) where the UTF-8 picture has them.
  EXPECT_EQ(s.zelle(1, 1).text, "\xe2\x94\x8c") << s.bildschirm();  // ┌
  EXPECT_EQ(s.zelle(MENUE_X, MENUE_Y).text, "\xe2\x94\x8c") << s.bildschirm();
  EXPECT_EQ(s.zelle(2, 1).text, "\xe2\x94\x80");  // ─
  EXPECT_TRUE(s.enthaelt("KOSTILO  FUR VERSCHIEDENE KRANKHEITEN")) << s.bildschirm();
  // The menu works as always; the end leaves the line-drawing set too.
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_NE(s.ausgabe().rfind("\x1b(B\x1b[?1049l"), std::string::npos);
}

// The same with the setting: no question to the terminal.
TEST_F(Hauptmenue, ZeichensatzEinstellung) {
  pfade_anlegen();
  PTY_UMGEBUNG u = env();
  u["KOSTILO_ZEICHENSATZ"] = "ascii";
  PTY_OPTIONEN o;
  o.utf8 = false;
  PTY_SITZUNG s({BIN + "/hauptprg"}, u, laufwerk.pfad(), o);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenu  ]")) << s.bildschirm();
  EXPECT_EQ(s.ausgabe().find("\x1b[6n"), std::string::npos);
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_NE(s.ausgabe().rfind("\x1b(B\x1b[?1049l"), std::string::npos);
}

// Ctrl+L paints the whole screen again.
TEST_F(Hauptmenue, StrgLZeichnetNeu) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  ZELLBILD vorher = SCHNAPPSCHUSS(s);
  s.bytes_nullen();
  s.sende("\x0c");
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_NE(s.ausgabe().find("\x1b[2J"), std::string::npos) << "cleared and painted";
  EXPECT_TRUE(GLEICHE_ZELLEN(vorher, SCHNAPPSCHUSS(s)));
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

TEST_F(Hauptmenue, EscBeendetUndStelltDasTerminalWiederHer) {
  pfade_anlegen();
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_FALSE(s.alternativer_schirm());
  EXPECT_TRUE(s.cursor_sichtbar());
  EXPECT_FALSE(s.enthaelt("Hauptmenü"));
}

// kostilo starts the main menu as the top-level program, whatever image
// variable its own environment carries: it owns the alternate screen.
TEST_F(Hauptmenue, KostiloStartetDasHauptmenueAlsOberstesProgramm) {
  pfade_anlegen();
  PTY_UMGEBUNG umgebung = env();
  umgebung["KOSTILO_BILD_FD"] = "-1";
  PTY_SITZUNG s({BIN + "/kostilo", "--laufwerk", c().string()}, umgebung, "/");
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.alternativer_schirm());
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_FALSE(s.alternativer_schirm());
}

// A path file that cannot be read as its three records: set aside as
// PFAD.BAK with what it held, and the path dialog opens as on a first
// start, over new default paths.  An earlier PFAD.BAK stays.
struct KAPUTTE_PFADDATEI {
  const char* name;
  std::function<void(const fs::path& c)> anlegen;
  std::string inhalt;         // the old bytes, for a file
  bool alte_sicherung = false;  // a PFAD.BAK of the user's is there already
};

struct PfaddateiKaputt : Hauptmenue, ::testing::WithParamInterface<KAPUTTE_PFADDATEI> {};

TEST_P(PfaddateiKaputt, WirdBeiseiteGelegtUndDerDialogOeffnetSich) {
  const KAPUTTE_PFADDATEI& f = GetParam();
  if (f.alte_sicherung) DATEI_ANLEGEN(c() / "PFAD.BAK", "meine Sicherung");
  f.anlegen(c());
  const fs::file_status vorher = fs::symlink_status(c() / "PFAD.SPA");
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("Laufzeitfehler")) << s.bildschirm();
  const fs::path bak = c() / (f.alte_sicherung ? "PFAD_2.BAK" : "PFAD.BAK");
  EXPECT_EQ(fs::symlink_status(bak).type(), vorher.type()) << "the entry itself moved";
  if (vorher.type() == fs::file_type::regular) {
    EXPECT_EQ(DATEI_INHALT(bak), f.inhalt);
  }
  if (f.alte_sicherung) {
    EXPECT_EQ(DATEI_INHALT(c() / "PFAD.BAK"), "meine Sicherung");
  }
  EXPECT_EQ(fs::symlink_status(c() / "PFAD.SPA").type(), fs::file_type::regular);
  EXPECT_EQ(fs::file_size(c() / "PFAD.SPA"), 240u);
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, PfaddateiKaputt,
    ::testing::Values(
        KAPUTTE_PFADDATEI{"leer", [](const fs::path& c) { DATEI_ANLEGEN(c / "PFAD.SPA", ""); }, ""},
        KAPUTTE_PFADDATEI{"ein_Byte", [](const fs::path& c) { DATEI_ANLEGEN(c / "PFAD.SPA", "x"); }, "x"},
        KAPUTTE_PFADDATEI{"zwei_Saetze",
                          [](const fs::path& c) { DATEI_ANLEGEN(c / "PFAD.SPA", std::string(160, 'p')); },
                          std::string(160, 'p')},
        KAPUTTE_PFADDATEI{"zu_kurz_mit_alter_Sicherung",
                          [](const fs::path& c) { DATEI_ANLEGEN(c / "PFAD.SPA", std::string(100, '\0')); },
                          std::string(100, '\0'), true},
        KAPUTTE_PFADDATEI{"Ordner", [](const fs::path& c) { fs::create_directory(c / "PFAD.SPA"); }, ""},
        KAPUTTE_PFADDATEI{"Verweis_ins_Leere",
                          [](const fs::path& c) { fs::create_symlink("WEG.SPA", c / "PFAD.SPA"); }, ""},
        KAPUTTE_PFADDATEI{"Verweis_auf_Ordner",
                          [](const fs::path& c) {
                            fs::create_directory(c / "ORT");
                            fs::create_directory_symlink("ORT", c / "PFAD.SPA");
                          },
                          ""}),
    NACH_NAME());

// A hand-edited path file with control bytes and an ESC sequence: the path
// dialog shows them as glyphs and the terminal never acts on them.
TEST_F(Hauptmenue, SteuerzeichenInPfadenSindNurGlyphen) {
  std::string boese = "C:\\\x1b[2J\x1b]0;x\x07\x0e\x9b" "1mZ.LST";
  DATEI_ANLEGEN(c() / "PFAD.SPA", PFADDATEI(boese, "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"));
  PTY_SITZUNG s({BIN + "/hauptprg"}, env(), laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende("a");
  ASSERT_TRUE(s.warte_auf_text("[  Suchpfad eingeben ]")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Zuteatenfile")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  // ESC shows as ←, BEL as •, SO as ♫, CSI (0x9B) as ¢.
  EXPECT_TRUE(s.enthaelt("C:\\←[2J←]0;x•♫¢1mZ.LST")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("[  KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN ]")) << "screen was cleared";
  EXPECT_EQ(s.pieptoene(), 0);
  // No raw control byte of the data reached the terminal.
  EXPECT_EQ(s.ausgabe().find("\x1b[2J\x1b]"), std::string::npos);
  EXPECT_EQ(s.ausgabe().find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(s.ausgabe().find('\x0e'), std::string::npos);
}

// Programs are looked up only beside the running executable: a file in the
// drive named like a child is never run.
TEST_F(Hauptmenue, ProgrammImLaufwerkWirdNieGestartet) {
  pfade_anlegen();
  fs::path bin = programme({});
  fs::path marke = c() / "GESTARTET";
  for (const char* name : {"kalbedar", "KALBEDAR.EXE", "kalbedar.exe"}) {
    DATEI_ANLEGEN(c() / name, "#!/bin/sh\ntouch '" + marke.string() + "'\n");
    chmod((c() / name).c_str(), 0755);
  }
  PTY_SITZUNG s({(bin / "hauptprg").string()}, {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                                                 {"PATH", laufwerk.pfad() + ":/usr/bin:/bin"}},
                laufwerk.pfad());
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]")) << s.bildschirm();
  s.sende("k");  // no kalbedar beside hauptprg: passed over without a message
  ASSERT_TRUE(s.warte_auf_text("[  Hauptmenü  ]"));
  ASSERT_TRUE(s.warte_auf_ruhe(300));
  EXPECT_FALSE(fs::exists(marke));
  s.sende(PTY_TASTE::ESC);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}
