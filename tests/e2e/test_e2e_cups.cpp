// Printing through a real CUPS scheduler (a private one, see cups_hilfe.h):
// the booklet and a recipe printed by the real programs with lp:QUEUE are
// one job each with the right number of pages; a queue that does not exist
// gives the printer message and the program's exit code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../pdf_hilfe.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "cups_hilfe.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

std::string lesen(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// One recipe with two ingredient lines and a line of preparation.
std::string REZEPTDATEI() {
  REZEPTTEXT r;
  std::memset(&r, 0, sizeof r);
  r.LISTE.PERSOHNEN = 4;
  r.LISTE.NAME = "SUPPE";
  for (ZU& z : r.ZUTATEN) z.TEXT = LEER;
  r.ZUTATEN[0].TEXT = "KAROTTE";
  r.ZUTATEN[0].MENGE = 250;
  r.ZUTATEN[0].GESK = 450;
  r.ZUTATEN[1].TEXT = "ZWIEBEL";
  r.ZUTATEN[1].MENGE = 100;
  r.ZUTATEN[1].GESK = 40;
  std::memset(r.ZUBEREITUNG, ' ', sizeof r.ZUBEREITUNG);
  std::memcpy(r.ZUBEREITUNG[0], "Wasser kochen.", 14);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST(CupsE2E, RezeptUndBroschuereAlsJeEinAuftrag) {
  PRIVATER_CUPSD cups;
  if (!cups.laeuft()) GTEST_SKIP() << "kein privater CUPS-Druckdienst: " << cups.grund();
  if (!POPPLER_DA()) GTEST_SKIP() << "pdfinfo (poppler-utils) missing";
  std::printf("[ CUPS     ] private scheduler at %s\n", cups.server().c_str());

  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  fs::create_directories(c / "KOSTDAT" / "LST");
  DATEI_ANLEGEN(c / "KOSTDAT" / "LST" / "HANDBUCH.LST", lesen(HANDBUCH_LST));
  DATEI_ANLEGEN(c / "REZEPTE.LST", REZEPTDATEI());
  PTY_UMGEBUNG umgebung{{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                        {"KOSTILO_DRUCKER", "lp:kueche"},
                        {"CUPS_SERVER", cups.server()}};

  // The booklet: 61 manual pages, 31 sections, three to a sheet.
  {
    PTY_SITZUNG s({BIN_DIR "/hbdruck"}, umgebung, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text(" Wenn bereit EINGABETASTE drücken")) << s.bildschirm();
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("\" Eingabetaste betätigen...\"", 60000)) << s.bildschirm();
    s.sende(PTY_TASTE::ENTER);
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
  ASSERT_TRUE(cups.warte_auf_auftraege(1));
  EXPECT_EQ(cups.fertige_auftraege(), 1);
  const int broschuere = PDF_SEITEN(cups.ausgabe());
  EXPECT_EQ(broschuere, 11);
  std::printf("[ CUPS     ] booklet: 1 job, %d pages\n", broschuere);

  // The recipe, shown for 2 persons (250 g for 4 become 250 div 4 x 2) and
  // printed with F3.
  {
    PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, umgebung, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("Auswahl treffen für :")) << s.bildschirm();
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("Rezeptauswahl")) << s.bildschirm();
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
    s.tippe({"2", PTY_TASTE::ENTER});
    ASSERT_TRUE(s.warte_auf_text("Wasser kochen.")) << s.bildschirm();
    s.sende(PTY_TASTE::F3);
    ASSERT_TRUE(cups.warte_auf_auftraege(2)) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_FALSE(s.enthaelt("DRUCKERFEHLER")) << s.bildschirm();
    for (int i = 0; i < 4 && s.laeuft(); ++i) {
      s.sende(PTY_TASTE::ESC);
      s.warte_auf_ruhe();
    }
  }
  EXPECT_EQ(cups.fertige_auftraege(), 2);
  const int rezept = PDF_SEITEN(cups.ausgabe());
  EXPECT_EQ(rezept, 2);
  EXPECT_NE(EINFACH(PDF_TEXT(cups.ausgabe(), 1, 1)).find("KAROTTE 124 224 938"), std::string::npos)
      << PDF_TEXT(cups.ausgabe(), 1, 1);
  std::printf("[ CUPS     ] recipe: 1 job, %d pages\n", rezept);

  // A queue that is not there: the message names it, the booklet ends with
  // exit code 1, no job is added.
  {
    umgebung["KOSTILO_DRUCKER"] = "lp:gibtsnicht";
    PTY_SITZUNG s({BIN_DIR "/hbdruck"}, umgebung, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text(" Wenn bereit EINGABETASTE drücken")) << s.bildschirm();
    s.sende(PTY_TASTE::ENTER);
    ASSERT_TRUE(s.warte_auf_text("Druckerfehler")) << s.bildschirm();
    EXPECT_TRUE(s.enthaelt("gibtsnicht ist nicht eingerichtet")) << s.bildschirm();
    EXPECT_EQ(s.warte_auf_ende(), 1);
  }
  EXPECT_EQ(cups.fertige_auftraege(), 2);
}

}  // namespace
