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

// The booklet printed through its instructions (`bestaetigung` is the start
// of the notice that says where it went); the program ends with 0.
void BROSCHUERE_DRUCKEN(const PTY_UMGEBUNG& umgebung, const std::string& laufwerk,
                        const std::string& bestaetigung) {
  PTY_SITZUNG s({BIN_DIR "/hbdruck"}, umgebung, laufwerk);
  ASSERT_TRUE(s.warte_auf_text(" Wenn bereit EINGABETASTE drücken")) << s.bildschirm();
  // Sheets, single-sided: not the endless paper of a matrix printer.
  EXPECT_TRUE(s.enthaelt(" 1. Die Seiten einseitig (nicht beidseitig) gedruckt werden.")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt(" 2. Papier im Format A4 bzw. Letter eingelegt ist.")) << s.bildschirm();
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text(bestaetigung, 60000)) << s.bildschirm();
  s.sende(" ");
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
  // The notice names the host folder (wrapped where the path is long).
  const std::string HINWEIS = "Gedruckt in";
  {
    PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, umgebung, laufwerk.pfad());
    ASSERT_NO_FATAL_FAILURE(REZEPT_DRUCKEN(s, "4"));
    ASSERT_TRUE(s.warte_auf_text(HINWEIS)) << s.bildschirm();
    ASSERT_TRUE(s.warte_auf_text("_Rezept_SUPPE.pdf")) << s.bildschirm();
    EXPECT_TRUE(s.enthaelt("AUSDRUCKE/")) << s.bildschirm();
    // The notice stays until a key is pressed.
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_TRUE(s.enthaelt(HINWEIS)) << s.bildschirm();
    s.sende(" ");
    ASSERT_TRUE(s.warte_bis_weg(HINWEIS)) << s.bildschirm();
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
    s.sende(" ");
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
    s.sende(" ");
    EXPECT_EQ(s.warte_auf_ende(), 0);
  }
  ASSERT_NO_FATAL_FAILURE(BROSCHUERE_DRUCKEN(umgebung, laufwerk.pfad(), HINWEIS));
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
  ASSERT_NO_FATAL_FAILURE(BROSCHUERE_DRUCKEN(umgebung, laufwerk.pfad(), "An kueche gesendet (Auftrag kueche-"));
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
    ASSERT_TRUE(s.warte_auf_text("An kueche gesendet (Auftrag kueche-")) << s.bildschirm();
    EXPECT_FALSE(s.enthaelt("DRUCKERFEHLER")) << s.bildschirm();
    s.sende(" ");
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
    // The message stays until a key is pressed.
    ASSERT_TRUE(s.warte_auf_ruhe());
    EXPECT_TRUE(s.laeuft());
    s.sende(" ");
    EXPECT_EQ(s.warte_auf_ende(), 1);
  }
  EXPECT_EQ(cups.fertige_auftraege(), 2);
}

// The scheduler, the drive and the environment for one printing program
// with lp:kueche.
struct CUPS_AUFBAU {
  PRIVATER_CUPSD cups;
  TEMP_LAUFWERK laufwerk;
  PTY_UMGEBUNG umgebung;
  CUPS_AUFBAU() {
    const fs::path c = laufwerk.pfad();
    STANDARD_PFADDATEI_ANLEGEN(c);
    fs::create_directories(c / "KOSTDAT" / "LST");
    fs::create_directories(c / "konfig");
    DATEI_ANLEGEN(c / "KOSTDAT" / "LST" / "HANDBUCH.LST", DATEI_INHALT(HANDBUCH_LST));
    DATEI_ANLEGEN(c / "REZEPTE.LST", REZEPTDATEI());
    DATEI_ANLEGEN(c / "ZUTATEN.LST", PRODUKT("KAROTTE", " 41") + PRODUKT("ZWIEBEL", " 40"));
    umgebung = {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                {"KOSTILO_DRUCKER", "lp:kueche"},
                {"KOSTILO_PAPIER", std::nullopt},
                {"XDG_CONFIG_HOME", (c / "konfig").string()},
                {"CUPS_SERVER", cups.server()}};
  }
  int aufrufen(const std::vector<std::string>& argv) {
    std::string aus;
    return cups.aufrufen(argv, aus);
  }
};

// The manual shopping list typed up to its print prompt: one line, 250 g
// of KAROTTE.
void EINKAUFSZETTEL_TIPPEN(PTY_SITZUNG& s) {
  ASSERT_TRUE(s.warte_auf_text("[ EINKAUFEN ]")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"k", "a", "r", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.tippe({"2", "5", "0", PTY_TASTE::ENTER});
  ASSERT_TRUE(s.warte_auf_text("KAROTTE")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Bitte drücken Sie eine Taste...")) << s.bildschirm();
}

// A queue that refuses jobs (cupsreject): lpstat -p still answers, so the
// list is printed and the job refused at its end.  The printer-error dialog
// names lp's words and where the printer is set; Esc goes back to the
// typed list, which is all there; Enter after cupsaccept sends the whole
// list again, as exactly one job.
TEST(CupsE2E, AbgelehnteWarteschlangeBehaeltDenEinkaufszettel) {
  CUPS_AUFBAU a;
  if (!a.cups.laeuft()) SKIP_OHNE_WERKZEUG("kein privater CUPS-Druckdienst: " << a.cups.grund());
  ASSERT_EQ(a.aufrufen({"cupsreject", "kueche"}), 0);
  PTY_SITZUNG s({BIN_DIR "/einkaufm"}, a.umgebung, a.laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(EINKAUFSZETTEL_TIPPEN(s));
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("DRUCKERFEHLER", 15000)) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.enthaelt("not accepting jobs")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("/usr/bin/lp")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("kostilo.conf")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("KOSTILO_DRUCKER")) << s.bildschirm();

  // Esc: back to the list, the typed line still there.
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("DRUCKERFEHLER")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.enthaelt("KAROTTE")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("250")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("[ DRUCKEN ]")) << s.bildschirm();
  EXPECT_TRUE(s.laeuft());

  // Again to the prompt; refused again; the queue accepts; Enter.
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("Bitte drücken Sie eine Taste...")) << s.bildschirm();
  s.sende(" ");
  ASSERT_TRUE(s.warte_auf_text("DRUCKERFEHLER", 15000)) << s.bildschirm();
  ASSERT_EQ(a.aufrufen({"cupsaccept", "kueche"}), 0);
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("An kueche gesendet (Auftrag kueche-", 15000)) << s.bildschirm();
  ASSERT_TRUE(a.cups.warte_auf_auftraege(1));
  s.sende(" ");
  EXPECT_EQ(s.warte_auf_ende(), 0);
  EXPECT_EQ(a.cups.fertige_auftraege(), 1);
  EXPECT_NE(EINFACH(PDF_TEXT(a.cups.ausgabe())).find("250 Gramm KAROTTE"), std::string::npos)
      << PDF_TEXT(a.cups.ausgabe());
}

// Processes of the spooler's client that talk to this scheduler.
std::vector<std::string> CLIENTS_AM_SOCKET(const std::string& socket) {
  std::vector<std::string> gefunden;
  const std::string merkmal = "CUPS_SERVER=" + socket;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream env(e.path() / "environ", std::ios::binary);
    std::string inhalt((std::istreambuf_iterator<char>(env)), std::istreambuf_iterator<char>());
    if (inhalt.find(merkmal + '\0') == std::string::npos) continue;
    std::ifstream cmd(e.path() / "cmdline", std::ios::binary);
    std::string zeile((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    const std::string programm = zeile.substr(0, zeile.find('\0'));
    const std::string kurz = programm.substr(programm.rfind('/') + 1);
    if (kurz == "lp" || kurz == "lpstat") gefunden.push_back(name + " " + programm);
  }
  return gefunden;
}

// A scheduler that stops answering (SIGSTOP): the screen says what is
// awaited, Esc ends the wait and the client with it, and the printer-error
// dialog tells why; without Esc the deadline ends the wait the same way.
TEST(CupsE2E, StehenderDruckdienstHaeltNichtAuf) {
  CUPS_AUFBAU a;
  if (!a.cups.laeuft()) SKIP_OHNE_WERKZEUG("kein privater CUPS-Druckdienst: " << a.cups.grund());
  a.cups.anhalten();
  ASSERT_TRUE(a.cups.warte_bis_angehalten());
  PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, a.umgebung, a.laufwerk.pfad());
  ASSERT_NO_FATAL_FAILURE(REZEPT_DRUCKEN(s, "4"));
  ASSERT_TRUE(s.warte_auf_text("Warte auf den Druckdienst ... Esc = Abbruch")) << s.bildschirm();
  EXPECT_FALSE(CLIENTS_AM_SOCKET(a.cups.server()).empty()) << "lpstat is waiting";
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_auf_text("DRUCKERFEHLER")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_ruhe());
  EXPECT_TRUE(s.enthaelt("abgebrochen")) << s.bildschirm();
  EXPECT_FALSE(s.enthaelt("Warte auf den Druckdienst")) << s.bildschirm();
  EXPECT_EQ(CLIENTS_AM_SOCKET(a.cups.server()), std::vector<std::string>{});

  // Enter tries again; this time nobody presses Esc: after the deadline
  // the dialog is back with the reason.
  ASSERT_TRUE(a.cups.angehalten());
  s.sende(PTY_TASTE::ENTER);
  ASSERT_TRUE(s.warte_auf_text("Warte auf den Druckdienst")) << s.bildschirm();
  ASSERT_TRUE(s.warte_auf_text("antwortet nicht", 30000)) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("DRUCKERFEHLER")) << s.bildschirm();
  EXPECT_EQ(CLIENTS_AM_SOCKET(a.cups.server()), std::vector<std::string>{});
  s.sende(PTY_TASTE::ESC);
  ASSERT_TRUE(s.warte_bis_weg("DRUCKERFEHLER")) << s.bildschirm();
  EXPECT_TRUE(s.enthaelt("Wasser kochen.")) << s.bildschirm();  // the recipe as it was
  a.cups.fortsetzen();
  for (int i = 0; i < 4 && s.laeuft(); ++i) {
    s.sende(PTY_TASTE::ESC);
    s.warte_auf_ruhe();
  }
  EXPECT_EQ(a.cups.fertige_auftraege(), 0);
}

// Every job says its paper and that it is printed single-sided: both stand
// in the attributes the scheduler keeps for the job.
TEST(CupsE2E, AuftragNenntPapierUndEinseitig) {
  CUPS_AUFBAU a;
  if (!a.cups.laeuft()) SKIP_OHNE_WERKZEUG("kein privater CUPS-Druckdienst: " << a.cups.grund());
  int n = 0;
  for (const char* papier : {"A4", "Letter"}) {
    a.umgebung["KOSTILO_PAPIER"] = papier;
    {
      PTY_SITZUNG s({BIN_DIR "/rezeptpr", "REZEPTE_ZEIGEN"}, a.umgebung, a.laufwerk.pfad());
      ASSERT_NO_FATAL_FAILURE(REZEPT_DRUCKEN(s, "4"));
      ASSERT_TRUE(a.cups.warte_auf_auftraege(++n)) << s.bildschirm();
      ASSERT_TRUE(s.warte_auf_text("An kueche gesendet (Auftrag kueche-" + std::to_string(n) + ")."))
          << s.bildschirm();
      s.sende(" ");
      for (int i = 0; i < 4 && s.laeuft(); ++i) {
        s.sende(PTY_TASTE::ESC);
        s.warte_auf_ruhe();
      }
    }
    const std::string attribute = a.cups.auftragsdatei(n);
    ASSERT_FALSE(attribute.empty()) << papier;
    const std::string medium = std::string("media") + '\0' + static_cast<char>(std::strlen(papier)) + papier;
    EXPECT_NE(attribute.find(medium), std::string::npos) << papier;
    EXPECT_NE(attribute.find(std::string("sides") + '\0' + '\x09' + "one-sided"), std::string::npos) << papier;
  }
}

}  // namespace
