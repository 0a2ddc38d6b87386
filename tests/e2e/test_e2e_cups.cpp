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
#include "LEBMIT1.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "cups_hilfe.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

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

// The recipe of REZEPTDATEI shown for `personen` persons and printed with F3.
void REZEPT_DRUCKEN(PTY_SITZUNG& s, const char* personen) {
  ASSERT_TRUE(s.warte_auf_text("Auswahl treffen für :")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Rezeptauswahl")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Anzahl der Personen")) << s.bildschirm();
  s.tippe({personen, PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("Wasser kochen.")) << s.bildschirm();
  s.sende(PTY_TASTE::F3);
}

// The booklet printed through its instructions; the program ends with 0.
void BROSCHUERE_DRUCKEN(const PTY_UMGEBUNG& umgebung, const std::string& laufwerk) {
  PTY_SITZUNG s({BIN_DIR "/hbdruck"}, umgebung, laufwerk);
  ASSERT_TRUE(s.warte_auf_text(" Wenn bereit EINGABETASTE drücken")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("\" Eingabetaste betätigen...\"", 60000)) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  EXPECT_EQ(s.warte_auf_ende(), 0);
}

std::string PRODUKT(const std::string& name, const std::string& kcal) {
  TYPE_TABELLE t;
  std::memset(&t, 0, sizeof t);
  t.TEXT = name;
  t.KCAL = kcal;
  t.KJOULE = "";
  for (unsigned char& m : t.TEIL) m = EIGNUNG_GEEIGNET;
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

// With no setting at all a recipe, a product list, a shopping list and the
// booklet become four PDF files in C:\AUSDRUCKE, each with its right page
// count and not one blank page; each program says where its file went.
TEST(DruckE2E, StandardeinstellungLegtVierPdfsAb) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  fs::create_directories(c / "KOSTDAT" / "LST");
  fs::create_directories(c / "konfig");
  DATEI_ANLEGEN(c / "KOSTDAT" / "LST" / "HANDBUCH.LST", DATEI_INHALT(HANDBUCH_LST));
  DATEI_ANLEGEN(c / "REZEPTE.LST", REZEPTDATEI());
  DATEI_ANLEGEN(c / "ZUTATEN.LST", PRODUKT("KAROTTE", " 41") + PRODUKT("ZWIEBEL", " 40"));
  PTY_UMGEBUNG umgebung{{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                        {"KOSTILO_DRUCKER", std::nullopt},
                        {"KOSTILO_PAPIER", std::nullopt},
                        {"XDG_CONFIG_HOME", (c / "konfig").string()}};
  const std::string HINWEIS = "Gedruckt in C:\\AUSDRUCKE\\";
  {
    PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, umgebung, laufwerk.pfad());
    ASSERT_NO_FATAL_FAILURE(REZEPT_DRUCKEN(s, "4"));
    ASSERT_TRUE(s.warte_auf_text(HINWEIS)) << s.bildschirm();
    EXPECT_TRUE(s.enthaelt("_Rezept_SUPPE.pdf")) << s.bildschirm();
    ASSERT_TRUE(s.warte_bis_weg(HINWEIS)) << s.bildschirm();  // a notice, gone by itself
    for (int i = 0; i < 4 && s.laeuft(); ++i) {
      s.sende(PTY_TASTE::ESC);
      s.warte_auf_ruhe();
    }
  }
  {
    PTY_SITZUNG s({BIN_DIR "/zutatprg"}, umgebung, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[  ZUTATEN  ]")) << s.bildschirm();
    s.tippe({PTY_TASTE::RUNTER, PTY_TASTE::ENTER});
    ASSERT_TRUE(s.warte_auf_text(HINWEIS, 15000)) << s.bildschirm();
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
  {
    PTY_SITZUNG s({BIN_DIR "/einkaufm"}, umgebung, laufwerk.pfad());
    ASSERT_TRUE(s.warte_auf_text("[ EINKAUFEN ]")) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.tippe({"k", "a", "r", PTY_TASTE::ENTER});
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.tippe({"2", "5", "0", PTY_TASTE::ENTER});
    ASSERT_TRUE(s.warte_auf_ruhe());
    s.sende(PTY_TASTE::ESC);
    ASSERT_TRUE(s.warte_auf_text("Bitte drücken Sie eine Taste...")) << s.bildschirm();
    s.sende(" ");
    ASSERT_TRUE(s.warte_auf_text(HINWEIS)) << s.bildschirm();
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
  ASSERT_NO_FATAL_FAILURE(BROSCHUERE_DRUCKEN(umgebung, laufwerk.pfad()));
  const auto pdfs = PDF_DATEIEN(c / "AUSDRUCKE");
  ASSERT_EQ(pdfs.size(), 4u);
  const std::pair<const char*, int> erwartet[] = {
      {"_Einkaufszettel.pdf", 1}, {"_Handbuch.pdf", 11}, {"_Rezept_SUPPE.pdf", 2},
      {"_Zutatenliste_Lactasemangel.pdf", 1}};
  for (const auto& [endung, seiten] : erwartet) {
    fs::path pdf;
    for (const auto& p : pdfs)
      if (p.filename().string().find(endung) != std::string::npos) pdf = p;
    ASSERT_FALSE(pdf.empty()) << endung;
    EXPECT_EQ(PDF_SEITEN(pdf), seiten) << pdf;
    for (int n = 1; n <= seiten; ++n)
      EXPECT_FALSE(EINFACH(PDF_TEXT(pdf, n, n)).find_first_not_of("\n\f") == std::string::npos)
          << pdf << " page " << n << " is blank";
    std::printf("[ DRUCK    ] %s: %d pages\n", pdf.filename().c_str(), PDF_SEITEN(pdf));
  }
}

TEST(CupsE2E, RezeptUndBroschuereAlsJeEinAuftrag) {
  PRIVATER_CUPSD cups;
  if (!cups.laeuft()) SKIP_OHNE_WERKZEUG("kein privater CUPS-Druckdienst: " << cups.grund());
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  std::printf("[ CUPS     ] private scheduler at %s\n", cups.server().c_str());

  TEMP_LAUFWERK laufwerk;
  const fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  fs::create_directories(c / "KOSTDAT" / "LST");
  DATEI_ANLEGEN(c / "KOSTDAT" / "LST" / "HANDBUCH.LST", DATEI_INHALT(HANDBUCH_LST));
  DATEI_ANLEGEN(c / "REZEPTE.LST", REZEPTDATEI());
  PTY_UMGEBUNG umgebung{{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                        {"KOSTILO_DRUCKER", "lp:kueche"},
                        {"CUPS_SERVER", cups.server()}};

  // The booklet: 61 manual pages, 31 sections, three to a sheet.
  ASSERT_NO_FATAL_FAILURE(BROSCHUERE_DRUCKEN(umgebung, laufwerk.pfad()));
  ASSERT_TRUE(cups.warte_auf_auftraege(1));
  EXPECT_EQ(cups.fertige_auftraege(), 1);
  const int broschuere = PDF_SEITEN(cups.ausgabe());
  EXPECT_EQ(broschuere, 11);
  std::printf("[ CUPS     ] booklet: 1 job, %d pages\n", broschuere);

  // The recipe, shown for 2 persons (250 g for 4 become 250 div 4 x 2) and
  // printed with F3.
  {
    PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, umgebung, laufwerk.pfad());
    ASSERT_NO_FATAL_FAILURE(REZEPT_DRUCKEN(s, "2"));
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
