// The printer: its settings, the four kinds of target, the page layout of
// the renderer and the PDF it writes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "dateihilfe.h"
#include "namensraum.h"
#include "PLATTFORM.h"
#include "SEITENDRUCK.h"
#include "TESTHAKEN.h"
#include "ZURUECKSETZEN.h"
#include "pdf_hilfe.h"

namespace fs = std::filesystem;

namespace {

void schreib(const fs::path& p, const std::string& inhalt) { std::ofstream(p, std::ios::binary) << inhalt; }

// An environment variable set for one scope and put back afterwards.
class UMGEBUNG {
public:
  UMGEBUNG(const char* name, std::optional<std::string> wert) : name_(name) {
    if (const char* alt = std::getenv(name)) alt_ = alt;
    if (wert) setenv(name, wert->c_str(), 1);
    else unsetenv(name);
  }
  ~UMGEBUNG() {
    if (alt_) setenv(name_, alt_->c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> alt_;
};

class Drucker : public ::testing::Test {
protected:
  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-drucker-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    laufwerk = fs::canonical(vorlage);
    LAUFWERK_SETZEN(laufwerk.string());
    ALLES_ZURUECKSETZEN();
    ENDE_WIRFT(true);
    fs::create_directories(laufwerk / "konfig" / "kostilo");
    xdg.emplace("XDG_CONFIG_HOME", (laufwerk / "konfig").string());
    env.emplace("KOSTILO_DRUCKER", std::nullopt);
    papier.emplace("KOSTILO_PAPIER", std::nullopt);
  }
  void TearDown() override {
    ALLES_ZURUECKSETZEN();
    papier.reset();
    env.reset();
    xdg.reset();
    if (chdir("/") != 0) {
    }
    fs::remove_all(laufwerk);
  }
  void konfiguration(const std::string& inhalt) {
    schreib(laufwerk / "konfig" / "kostilo" / "kostilo.conf", inhalt);
  }
  // One printout: the lines, a page end, the end.  Returns AUSDRUCK_BEENDEN.
  int ausdruck(const std::vector<std::string>& zeilen, std::string_view art = "Rezept",
               std::string_view name = "SUPPE") {
    AUSDRUCK_BEGINNEN(art, name);
    for (const auto& z : zeilen) DRUCKE_ZEILE(z);
    DRUCKE_SEITENENDE();
    return AUSDRUCK_BEENDEN();
  }
  fs::path laufwerk;
  std::optional<UMGEBUNG> xdg, env, papier;
};

// --------------------------------------------------------------- settings ----

struct EINSTELLUNGSFALL {
  const char* name;
  std::optional<std::string> umgebung;  // KOSTILO_DRUCKER
  std::string datei;                    // kostilo.conf
  bool gueltig;
};

TEST_F(Drucker, EinstellungenWerdenGeprueft) {
  const EINSTELLUNGSFALL faelle[] = {
      {"default", std::nullopt, "", true},
      {"pdf", "pdf:C:\\AUSDRUCKE", "", true},
      {"pdf upper case", "PDF:C:\\DRUCK", "", true},
      {"lp", "lp", "", true},
      {"lp queue", "lp:kueche_1", "", true},
      {"datei", "datei:C:\\DRUCKER.TXT", "", true},
      {"roh", "roh:/dev/usb/lp0", "", true},
      {"from the file", std::nullopt, "drucker = lp:buero\npapier = Letter\n", true},
      {"empty variable: the file", "", "drucker = datei:C:\\X.TXT\n", true},
      {"a plain path", "/dev/usb/lp0", "", false},
      {"unknown form", "drucker:lp0", "", false},
      {"pdf without folder", "pdf:", "", false},
      {"lp with empty queue", "lp:", "", false},
      {"queue as option", "lp:-h", "", false},
      {"queue with blank", "lp:a b", "", false},
      {"lpr", "lpr", "", false},
      {"datei without path", "datei:", "", false},
      {"roh relative", "roh:lp0", "", false},
      {"bad value in the file", std::nullopt, "drucker = irgendwo\n", false},
      {"bad paper", std::nullopt, "papier = A5\n", false},
  };
  for (const auto& f : faelle) {
    UMGEBUNG u("KOSTILO_DRUCKER", f.umgebung);
    konfiguration(f.datei);
    std::string meldung;
    EXPECT_EQ(DRUCKER_EINSTELLUNG_PRUEFEN(meldung), f.gueltig) << f.name << ": " << meldung;
    if (f.gueltig) continue;
    // The message names the value and every form.
    EXPECT_NE(meldung.find("ungültig"), std::string::npos) << f.name;
    if (f.datei.find("papier") != std::string::npos) {
      EXPECT_NE(meldung.find("A4, Letter"), std::string::npos) << meldung;
    } else {
      for (const char* form : {"pdf:ORDNER", "lp", "lp:WARTESCHLANGE", "datei:PFAD", "roh:GERÄT"})
        EXPECT_NE(meldung.find(form), std::string::npos) << f.name << ": " << meldung;
    }
  }
}

// A refused setting prints nothing anywhere and says why at the first write.
TEST_F(Drucker, UngueltigeEinstellungDrucktNirgendwohin) {
  UMGEBUNG u("KOSTILO_DRUCKER", "C:\\DRUCKER.TXT");
  DRUCKE_ZEILE("");
  EXPECT_NE(DRUCKER_FEHLER(), 0);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("datei:PFAD"), std::string::npos) << DRUCKER_FEHLERTEXT();
  EXPECT_EQ(AUSDRUCK_BEENDEN(), 0);  // nothing was open
  EXPECT_EQ(std::distance(fs::directory_iterator(laufwerk), fs::directory_iterator()), 1)
      << "only the configuration folder";
}

// ------------------------------------------------------------ targets ----

// Where a printout goes for a target that does or does not work.
TEST_F(Drucker, ZieleDieNichtGehen) {
  schreib(laufwerk / "DATEI", "x");  // a file where a folder should be
  schreib(laufwerk / "geraet", "");
  mkfifo((laufwerk / "rohr").c_str(), 0600);
  struct FALL {
    const char* name;
    std::string einstellung;
    const char* grund;  // part of the reason
  } faelle[] = {
      {"folder is a file", "pdf:C:\\DATEI", "Ordner"},
      {"folder below a file", "pdf:C:\\DATEI\\UNTEN", "Ordner"},
      {"file in a missing folder", "datei:C:\\FEHLT\\DRUCK.TXT", "DRUCK.TXT"},
      {"roh: a plain file", "roh:" + (laufwerk / "geraet").string(), "kein Zeichengerät"},
      {"roh: a pipe", "roh:" + (laufwerk / "rohr").string(), "kein Zeichengerät"},
      {"roh: missing", "roh:" + (laufwerk / "fehlt").string(), "fehlt ist nicht vorhanden"},
  };
  for (const auto& f : faelle) {
    DRUCKER_EINSTELLEN(f.einstellung);
    DRUCKE_ZEILE("");
    EXPECT_EQ(DRUCKER_FEHLER(), EAFEHLER::GERAETEFEHLER) << f.name;
    const std::string grund = UTF8_AUS_CP437(DRUCKER_FEHLERTEXT());
    EXPECT_NE(grund.find(f.grund), std::string::npos) << f.name << ": " << grund;
    AUSDRUCK_ABBRECHEN();
  }
  EXPECT_EQ(DATEI_INHALT(laufwerk / "geraet"), "") << "a plain file is never written as a device";
}

// datei: UTF-8, the printer's own line ends and form feeds kept, control
// bytes of the text as their glyphs; opened and closed per printout, so a
// file deleted between two printouts is made again.
TEST_F(Drucker, DateiJeAusdruckGeoeffnetUndGeschlossen) {
  DRUCKER_EINSTELLEN("datei:C:\\DRUCKER.TXT");
  EXPECT_EQ(ausdruck({"Gem\x81se", "A\x0c" "B\r\n\t\x1b" "C"}), 0);
  EXPECT_EQ(AUSDRUCK_ZIEL(), "C:\\DRUCKER.TXT");
  const std::string erster = "Gemüse\r\nA♀B♪◙○←C\r\n\r\f\r\n";
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DRUCKER.TXT"), erster);
  fs::remove(laufwerk / "DRUCKER.TXT");
  EXPECT_EQ(ausdruck({"zweiter"}), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DRUCKER.TXT"), "zweiter\r\n\r\f\r\n");
  EXPECT_EQ(ausdruck({"dritter"}), 0);
  EXPECT_EQ(DATEI_INHALT(laufwerk / "DRUCKER.TXT"), "zweiter\r\n\r\f\r\ndritter\r\n\r\f\r\n");
}

// datei: on a nearly full drive (a small tmpfs in a mount namespace of a
// child process): a printout that does not fit leaves the file exactly as
// long as it was, the next one that fits is appended whole after it, and
// nothing of the failed one shows up later.
TEST_F(Drucker, DateiAufVollemLaufwerkGanzOderGarNicht) {
  const NAMENSRAUMLAUF lauf = IM_EIGENEN_NAMENSRAUM(
      [&] { return TMPFS_EINHAENGEN(laufwerk.string(), 64 * 1024); },
      [&](PRUEFUNG& pruefen) {
        LAUFWERK_SETZEN(laufwerk.string());
        DRUCKER_EINSTELLEN("datei:C:\\DRUCKER.TXT");
        const fs::path datei = laufwerk / "DRUCKER.TXT";
        pruefen(ausdruck({"erster"}) == 0, "the first printout fits");
        const std::string vorher = DATEI_INHALT(datei);
        // Ballast until less than a page is left.
        struct statvfs s;
        statvfs(laufwerk.c_str(), &s);
        const long frei = static_cast<long>(s.f_bavail * s.f_frsize);
        std::ofstream(laufwerk / "BALLAST", std::ios::binary) << std::string(static_cast<std::size_t>(frei - 2048), 'b');
        const std::vector<std::string> gross(400, std::string(70, 'x'));  // 28 kB
        pruefen(ausdruck(gross) != 0, "a printout that does not fit fails");
        pruefen(DRUCKER_FEHLERTEXT().find("voll") != std::string::npos, "the reason: " + UTF8_AUS_CP437(DRUCKER_FEHLERTEXT()));
        pruefen(AUSDRUCK_ZIEL().empty(), "no target after a failure");
        pruefen(fs::file_size(datei) == vorher.size(), "length before = after: " + std::to_string(fs::file_size(datei)));
        pruefen(DATEI_INHALT(datei) == vorher, "the file unchanged");
        fs::remove(laufwerk / "BALLAST");
        pruefen(ausdruck({"zweiter"}) == 0, "after freeing space the next printout fits");
        pruefen(DATEI_INHALT(datei) == vorher + "zweiter\r\n\r\f\r\n", "appended whole after the first");
      });
  NAMENSRAUM_SKIP_PRUEFEN(lauf, "no small tmpfs");
  EXPECT_EQ(lauf.code, 0);
  EXPECT_EQ(lauf.text, "");
}

// roh: the code page 437 bytes, control bytes of the text as '?', to a
// real character device (a pseudo-terminal in raw mode).
TEST_F(Drucker, RohNurZeichengeraetUndFragezeichen) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string geraet = ptsname(master);
  int slave = open(geraet.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  struct termios t;
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);

  DRUCKER_EINSTELLEN("roh:" + geraet);
  EXPECT_TRUE(DRUCKER_WARTEZEITEN());
  EXPECT_EQ(ausdruck({"\x81\xB0", "A\x1b@B\x07\x0e\x7f\r\f"}), 0);
  EXPECT_EQ(AUSDRUCK_ZIEL(), "");
  std::string bytes;
  char puffer[256];
  struct pollfd p = {master, POLLIN, 0};
  while (poll(&p, 1, 200) > 0) {
    ssize_t n = read(master, puffer, sizeof puffer);
    if (n <= 0) break;
    bytes.append(puffer, n);
  }
  EXPECT_EQ(bytes, "\x81\xB0\r\nA?@B?????\r\n\r\f\r\n");
  close(slave);
  close(master);
}

// The designed waits belong to the matrix printer only.
TEST_F(Drucker, WartezeitenNurFuerRoh) {
  for (const char* e : {"pdf:C:\\A", "lp", "datei:C:\\D.TXT"}) {
    DRUCKER_EINSTELLEN(e);
    EXPECT_FALSE(DRUCKER_WARTEZEITEN()) << e;
  }
}

// pdf: a new file per printout, named by date, time, kind and name (made
// safe for file names), never over an existing one.
TEST_F(Drucker, PdfDateinamenUndNieUeberschreiben) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  ASSERT_EQ(ausdruck({"eins"}, "Rezept", "APFEL/KUCHEN \x84"), 0);
  const std::string ziel = AUSDRUCK_ZIEL();
  // C:\AUSDRUCKE\JJJJ-MM-TT_HHMM_Rezept_APFEL_KUCHEN_ä.pdf
  ASSERT_EQ(ziel.rfind("C:\\AUSDRUCKE\\", 0), 0u) << ziel;
  const std::string name = UTF8_AUS_CP437(ziel.substr(13));
  EXPECT_EQ(name.size(), std::string("2026-12-22_1405_Rezept_APFEL_KUCHEN_ä.pdf").size()) << name;
  EXPECT_EQ(name.substr(15), "_Rezept_APFEL_KUCHEN_ä.pdf") << name;
  EXPECT_EQ(name[4], '-');
  EXPECT_EQ(name[10], '_');
  const std::string stamm = name.substr(0, name.size() - 4);
  // The same name once more (unless the minute changed in between) gets _2,
  // and a file that is there already is kept.
  schreib(laufwerk / "AUSDRUCKE" / (stamm + "_2.pdf"), "nicht anfassen");
  ASSERT_EQ(ausdruck({"zwei"}, "Rezept", "APFEL/KUCHEN \x84"), 0);
  const std::string zweiter = UTF8_AUS_CP437(AUSDRUCK_ZIEL().substr(13));
  if (zweiter.substr(0, 15) == name.substr(0, 15)) {
    EXPECT_EQ(zweiter, stamm + "_3.pdf");
  }
  EXPECT_EQ(DATEI_INHALT(laufwerk / "AUSDRUCKE" / (stamm + "_2.pdf")), "nicht anfassen");
  EXPECT_EQ(PDF_SEITEN(laufwerk / "AUSDRUCKE" / name), 1);
  EXPECT_EQ(PDF_FELD(laufwerk / "AUSDRUCKE" / name, "Title"), "Rezept");
  // No temporary file is left.
  for (auto& e : fs::directory_iterator(laufwerk / "AUSDRUCKE"))
    EXPECT_EQ(e.path().extension(), ".pdf") << e.path();
}

// The next printout removes the print temporaries that a printout cut
// short left behind (a kill before or after its link()), when they are
// older than the program; a fresh one, one whose lock another printout
// holds, and anything else stay.
TEST_F(Drucker, AlteDrucktemporaereWerdenEntfernt) {
  const fs::path a = laufwerk / "AUSDRUCKE";
  fs::create_directories(a);
  auto alt_machen = [](const fs::path& p) {
    const timespec zeiten[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), zeiten, AT_SYMLINK_NOFOLLOW), 0) << p;
  };
  schreib(a / ".kostilo-druck-AAAAAA", "%PDF halb");
  alt_machen(a / ".kostilo-druck-AAAAAA");
  schreib(a / "FERTIG.pdf", "%PDF fertig");
  fs::create_hard_link(a / "FERTIG.pdf", a / ".kostilo-druck-BBBBBB");  // killed after link()
  alt_machen(a / "FERTIG.pdf");
  schreib(a / ".kostilo-druck-CCCCCC", "frisch");  // newer than the program
  schreib(a / ".kostilo-druck-DDDDDD", "laeuft");  // another program prints into it
  alt_machen(a / ".kostilo-druck-DDDDDD");
  int fremd = open((a / ".kostilo-druck-DDDDDD").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fremd, 0);
  ASSERT_EQ(flock(fremd, LOCK_EX | LOCK_NB), 0);
  schreib(a / ".kostilo-druck-EEE", "anderer Name");
  alt_machen(a / ".kostilo-druck-EEE");
  fs::create_symlink("FERTIG.pdf", a / ".kostilo-druck-FFFFFF");
  alt_machen(a / ".kostilo-druck-FFFFFF");

  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  ASSERT_EQ(ausdruck({"eins"}), 0);
  close(fremd);

  EXPECT_FALSE(fs::exists(a / ".kostilo-druck-AAAAAA"));
  EXPECT_FALSE(fs::exists(a / ".kostilo-druck-BBBBBB"));
  EXPECT_EQ(DATEI_INHALT(a / "FERTIG.pdf"), "%PDF fertig") << "the finished PDF keeps its name";
  EXPECT_EQ(DATEI_INHALT(a / ".kostilo-druck-CCCCCC"), "frisch");
  EXPECT_EQ(DATEI_INHALT(a / ".kostilo-druck-DDDDDD"), "laeuft");
  EXPECT_TRUE(fs::exists(a / ".kostilo-druck-EEE"));
  EXPECT_TRUE(fs::is_symlink(a / ".kostilo-druck-FFFFFF"));
  EXPECT_EQ(PDF_DATEIEN(a).size(), 2u) << "FERTIG.pdf and the new printout";
}

// A printout that its routine left open is ended at the end of the program.
TEST_F(Drucker, ProgrammendeBeendetDenAusdruck) {
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  AUSDRUCK_BEGINNEN("Rezept", "OFFEN");
  DRUCKE_ZEILE("x");
  EXPECT_TRUE(PDF_DATEIEN(laufwerk / "AUSDRUCKE").empty());
  DRUCKER_SCHLIESSEN();
  auto pdfs = PDF_DATEIEN(laufwerk / "AUSDRUCKE");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_NE(pdfs[0].filename().string().find("_Rezept_OFFEN.pdf"), std::string::npos);
}

// The paper: A4 by default, Letter by setting; the font is embedded and
// every glyph of the text is there, control bytes as their symbols.
TEST_F(Drucker, PdfPapierSchriftUndGlyphen) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_EINSTELLEN("pdf:C:\\A4");
  ASSERT_EQ(ausdruck({"Gr\x81\xE1" "e \x0c \x1a \xC9\xCD\xBB \xFA"}), 0);
  fs::path a4 = laufwerk / "A4" / UTF8_AUS_CP437(AUSDRUCK_ZIEL().substr(6));
  EXPECT_NE(PDF_FELD(a4, "Page size").find("(A4)"), std::string::npos) << PDF_FELD(a4, "Page size");
  EXPECT_NE(PDF_TEXT(a4).find("Grüße ♀ → ╔═╗ ·"), std::string::npos) << PDF_TEXT(a4);
  std::string fonts;
  ASSERT_EQ(PDF_PROGRAMM({"pdffonts", a4.string()}, fonts), 0);
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "font not embedded:\n" << fonts;

  DRUCKER_EINSTELLEN("pdf:C:\\LETTER", "Letter");
  ASSERT_EQ(ausdruck({"x"}), 0);
  fs::path letter = laufwerk / "LETTER" / UTF8_AUS_CP437(AUSDRUCK_ZIEL().substr(10));
  EXPECT_NE(PDF_FELD(letter, "Page size").find("(letter)"), std::string::npos)
      << PDF_FELD(letter, "Page size");
}

// Without its font the renderer does not print at all (no silent
// substitute): the first write already fails and names the font.
TEST_F(Drucker, FehlendeSchriftIstEinDruckerfehler) {
  DRUCKSCHRIFT_SETZEN((laufwerk / "fehlt.ttf").string());
  for (const char* e : {"pdf:C:\\AUSDRUCKE", "lp"}) {
    DRUCKER_EINSTELLEN(e);
    DRUCKE_ZEILE("");
    EXPECT_NE(DRUCKER_FEHLER(), 0) << e;
    EXPECT_NE(DRUCKER_FEHLERTEXT().find("fehlt.ttf"), std::string::npos) << DRUCKER_FEHLERTEXT();
  }
  // A file that is no font fails when the pages are drawn.
  schreib(laufwerk / "kaputt.ttf", "keine Schrift");
  DRUCKSCHRIFT_SETZEN((laufwerk / "kaputt.ttf").string());
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  EXPECT_NE(ausdruck({"x"}), 0);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("Druckschrift"), std::string::npos) << DRUCKER_FEHLERTEXT();
  EXPECT_TRUE(PDF_DATEIEN(laufwerk / "AUSDRUCKE").empty());
}

// ----------------------------------------------------------------- lp ----

// A stand-in spooler on PATH records its arguments and each job.
class DruckerLp : public Drucker {
protected:
  void SetUp() override {
    Drucker::SetUp();
    bin = laufwerk / "bin";
    fs::create_directories(bin);
    skript("lpstat",
           "case \"$1\" in -r) echo 'scheduler is running';;"
           " -d) echo 'system default destination: kueche';;"
           " -p) [ \"$2\" = kueche ] || { echo \"lpstat: Invalid destination name\"; exit 1; };; esac\n");
    skript("lp", "PATH=/usr/bin:/bin\nn=$(ls \"$0.d\" 2>/dev/null | grep -c args)\nmkdir -p \"$0.d\"\n"
                 "echo \"$@\" > \"$0.d/args$n\"\ncat > \"$0.d/job$n\"\n");
    pfad.emplace("PATH", bin.string() + ":/usr/bin:/bin");
  }
  void TearDown() override {
    pfad.reset();
    Drucker::TearDown();
  }
  void skript(const std::string& name, const std::string& rumpf) {
    schreib(bin / name, "#!/bin/sh\n" + rumpf);
    chmod((bin / name).c_str(), 0755);
  }
  fs::path bin;
  std::optional<UMGEBUNG> pfad;
};

TEST_F(DruckerLp, EinAuftragJeAusdruck) {
  DRUCKER_EINSTELLEN("lp:kueche");
  AUSDRUCK_BEGINNEN("Handbuch");
  for (int i = 0; i < 100; ++i) DRUCKE_ZEILE("Zeile " + std::to_string(i));
  DRUCKE_SEITENENDE();
  EXPECT_EQ(AUSDRUCK_BEENDEN(), 0);
  EXPECT_EQ(AUSDRUCK_ZIEL(), "");
  EXPECT_EQ(ausdruck({"K\x84se"}), 0);
  // Every job says its paper and that it is printed single-sided.
  DRUCKER_EINSTELLEN("lp:kueche", "Letter");
  EXPECT_EQ(ausdruck({"x"}), 0);
  EXPECT_EQ(DATEI_INHALT(bin / "lp.d" / "args0"), "-t Handbuch -o media=A4 -o sides=one-sided -d kueche\n");
  EXPECT_EQ(DATEI_INHALT(bin / "lp.d" / "args1"), "-t Rezept -o media=A4 -o sides=one-sided -d kueche\n");
  EXPECT_EQ(DATEI_INHALT(bin / "lp.d" / "args2"), "-t Rezept -o media=Letter -o sides=one-sided -d kueche\n");
  EXPECT_FALSE(fs::exists(bin / "lp.d" / "args3"));
  EXPECT_EQ(DATEI_INHALT(bin / "lp.d" / "job0").rfind("%PDF-", 0), 0u);
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  EXPECT_EQ(PDF_SEITEN(bin / "lp.d" / "job0"), 2);  // 100 lines and the page end: 72 + 28
  EXPECT_EQ(PDF_SEITEN(bin / "lp.d" / "job1"), 1);
  EXPECT_NE(PDF_TEXT(bin / "lp.d" / "job1").find("Käse"), std::string::npos);
}

TEST_F(DruckerLp, FehlerDesSpoolersWerdenGemeldet) {
  // An unknown queue, no scheduler, no lp at all: the first write fails.
  DRUCKER_EINSTELLEN("lp:gibtsnicht");
  DRUCKE_ZEILE("");
  EXPECT_NE(DRUCKER_FEHLER(), 0);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("gibtsnicht"), std::string::npos) << DRUCKER_FEHLERTEXT();
  AUSDRUCK_ABBRECHEN();

  // lp refuses the job: the end of the printout fails with lp's words.
  skript("lp", "cat > /dev/null\necho 'lp: Error - The printer or class does not exist.' >&2\nexit 1\n");
  DRUCKER_EINSTELLEN("lp");
  DRUCKE_ZEILE("");
  EXPECT_EQ(DRUCKER_FEHLER(), 0);
  EXPECT_EQ(AUSDRUCK_BEENDEN(), EAFEHLER::GERAETEFEHLER);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("does not exist"), std::string::npos) << DRUCKER_FEHLERTEXT();

  skript("lpstat", "echo 'scheduler is not running'\n");
  DRUCKER_EINSTELLEN("lp");
  DRUCKE_ZEILE("");
  EXPECT_NE(DRUCKER_FEHLER(), 0);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("CUPS"), std::string::npos) << DRUCKER_FEHLERTEXT();

  pfad.emplace("PATH", (laufwerk / "leer").string());
  DRUCKER_EINSTELLEN("lp");
  DRUCKE_ZEILE("");
  EXPECT_NE(DRUCKER_FEHLER(), 0);
  EXPECT_NE(DRUCKER_FEHLERTEXT().find("cups-client"), std::string::npos) << DRUCKER_FEHLERTEXT();
}

// The spooler's client is looked up on the absolute entries of PATH only:
// an empty or relative entry names the current directory, the drive, and a
// file planted there must never run.
TEST_F(DruckerLp, StartetKeinLpAusDemLaufwerk) {
  fs::create_directories(laufwerk / "unter");
  for (const fs::path& wo : {laufwerk, laufwerk / "unter"}) {
    schreib(wo / "lpstat", "#!/bin/sh\necho 'scheduler is running'\n");
    schreib(wo / "lp", "#!/bin/sh\ncat > '" + (laufwerk / "GELAUFEN").string() + "'\n");
    chmod((wo / "lpstat").c_str(), 0755);
    chmod((wo / "lp").c_str(), 0755);
  }
  ASSERT_EQ(chdir(laufwerk.c_str()), 0);
  for (const char* p : {":", "/gibtsnicht::/auch/nicht", ".", "unter", "/gibtsnicht:"}) {
    UMGEBUNG u("PATH", p);
    DRUCKER_EINSTELLEN("lp");
    DRUCKE_ZEILE("x");
    EXPECT_NE(DRUCKER_FEHLER(), 0) << p;
    AUSDRUCK_BEENDEN();
    EXPECT_FALSE(fs::exists(laufwerk / "GELAUFEN")) << p;
  }
}

// ------------------------------------------------------------- layout ----

// The printer head on the pages: what each byte sequence leaves.
TEST(Seitensatz, KopfUndSeiten) {
  auto satz = [](std::string_view folge) {
    SEITENSATZ s;
    std::string text;
    auto glyphen = [&] {
      s.ZEICHEN(text);
      text.clear();
    };
    for (char c : folge) {
      if (c == '\r' || c == '\n' || c == '\f') glyphen();
      if (c == '\r') s.WAGENRUECKLAUF();
      else if (c == '\n') s.ZEILENVORSCHUB();
      else if (c == '\f') s.SEITENVORSCHUB();
      else text += c;
    }
    glyphen();
    return s.SEITEN();
  };
  const std::string zeilen72 = [] {
    std::string s;
    for (int i = 0; i < 72; ++i) s += "z\r\n";
    return s;
  }();
  struct FALL {
    const char* name;
    std::string folge;
    std::vector<std::vector<std::string>> seiten;  // trailing empty lines left out
  } faelle[] = {
      {"nothing: one blank page", "", {{}}},
      {"line ends only: one blank page", "\r\n\r\n", {{}}},
      {"page end and its line end: no extra page", "a\r\n\r\f\r\n", {{"a"}}},
      {"form feed at the top of a fresh page: no empty page", "\f\fa", {{"a"}}},
      {"form feed starts a page", "a\r\n\r\f\r\nb\r\n\r\f\r\n", {{"a"}, {"", "b"}}},
      {"CR alone: back to column 1", "abc\rX", {{"Xbc"}}},
      {"LF alone: next line, same column", "ab\ncd", {{"ab", "  cd"}}},
      {"long line goes on in the next", std::string(85, 'x'), {{std::string(80, 'x'), "xxxxx"}}},
      {"72 lines fill a page", zeilen72, {std::vector<std::string>(72, "z")}},
      {"line 73 starts page 2", zeilen72 + "n", {std::vector<std::string>(72, "z"), {"n"}}},
      {"72 lines and a form feed: no blank page", zeilen72 + "\r\f\r\n", {std::vector<std::string>(72, "z")}},
      {"trailing blanks are no content", "a\r\n\r\f\r\n   ", {{"a"}}},
  };
  for (const auto& f : faelle) {
    auto seiten = satz(f.folge);
    for (auto& seite : seiten)
      while (!seite.empty() && seite.back().empty()) seite.pop_back();
    EXPECT_EQ(seiten, f.seiten) << f.name;
  }
}

}  // namespace
