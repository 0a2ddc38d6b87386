// The manual file: page count, reading and writing pages, inserting and
// deleting pages, the free-space check and the not-found handling.  Each
// test works on a small manual written by the test and checks the file's
// bytes afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HANDBUCH.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "programme/handbuch_hilfe.h"
#include "namensraum.h"
#include "../PROGRAMM/PROGRAMMRAHMEN.h"

namespace {

using HandbuchDateiTest = HANDBUCH_TEST;

TEST_F(HandbuchDateiTest, SeitenzahlZaehltNurGanzeSeitenUndLeertDenPuffer) {
  struct FALL {
    int seiten;
    std::size_t rest;
    int erwartet;
  };
  for (FALL f : {FALL{0, 0, 0}, FALL{0, 819, 0}, FALL{3, 0, 3}, FALL{62, 0, 62},
                 FALL{62, 100, 62}}) {
    HANDBUCH_ANLEGEN(TESTSEITEN(f.seiten), std::string(f.rest, 'x'));
    HB::Z.HILFETEXT = TESTSEITE(9);
    RT();
    EXPECT_EQ(HB::Z.SEITENANZAHL, f.erwartet) << f.seiten << " Seiten + " << f.rest;
    EXPECT_EQ(ALS_BYTES({HB::Z.HILFETEXT}), ALS_BYTES({LEERSEITE()}));
  }
}

TEST_F(HandbuchDateiTest, LesenUndSchreibenEinerSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  TXTLESEN(1);
  EXPECT_EQ(ALS_BYTES({HB::Z.HILFETEXT}), ALS_BYTES({TESTSEITE(2)}));

  // Only that record changes.
  HB::Z.HILFETEXT = TESTSEITE(7);
  EXPECT_EQ(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1), SPEICHERSTAND::GESPEICHERT);
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(7), TESTSEITE(3)}));
}

TEST_F(HandbuchDateiTest, SchreibenHinterDemEndeHaengtOhneLueckeAn) {
  for (int seite : {3, 5, 200}) {
    HANDBUCH_ANLEGEN(TESTSEITEN(3));
    HB::Z.HILFETEXT = TESTSEITE(8);
    EXPECT_EQ(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), seite), SPEICHERSTAND::GESPEICHERT);
    EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), TESTSEITE(3), TESTSEITE(8)}))
        << "Seite " << seite;
  }
}

TEST_F(HandbuchDateiTest, EinfuegenVorDerErstenSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  HB::Z.HILFETEXT = TESTSEITE(9);
  EXPECT_TRUE(SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({LEERSEITE(), TESTSEITE(1), TESTSEITE(2), TESTSEITE(3)}));
  EXPECT_EQ(ALS_BYTES({HB::Z.HILFETEXT}), ALS_BYTES({LEERSEITE()}));
  EXPECT_TRUE(GESEHEN(" Vor Seite     1 wird eine Seite eingefügt"));
  EXPECT_TRUE(GESEHEN("[  Programminformation  ]"));
  // The last progress figure: the last page moved.
  EXPECT_TRUE(GESEHEN("║      2"));
  EXPECT_EQ(NR, 1);
}

TEST_F(HandbuchDateiTest, EinfuegenInDerMitteUndHinterDemEnde) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 2));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), LEERSEITE(), TESTSEITE(3)}));

  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 7));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), TESTSEITE(3), LEERSEITE()}));
  EXPECT_TRUE(GESEHEN(" Vor Seite     8 wird eine Seite eingefügt"));
}

TEST_F(HandbuchDateiTest, EinfuegenVerliertDieAngebrocheneSeiteAmEnde) {
  HANDBUCH_ANLEGEN(TESTSEITEN(2), std::string(100, 'x'));
  EXPECT_TRUE(SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), LEERSEITE(), TESTSEITE(2)}));
}

TEST_F(HandbuchDateiTest, LoeschenDerMittlerenUndDerLetztenSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(3)}));
  EXPECT_TRUE(GESEHEN(" Seite     2 von Insgesammt     4 wird gelöscht."));

  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 2));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2)}));
  EXPECT_EQ(NR, 1);
}

TEST_F(HandbuchDateiTest, LoeschenHinterDemEndeAendertNichts) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  TASTEN->taste('x');
  EXPECT_FALSE(SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 3));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
  EXPECT_TRUE(GESEHEN(" Buchende ist bereits erreicht."));
  EXPECT_TRUE(GESEHEN(" Taste drücken..."));
  // The key only ended the wait: the editor does not get it as typing.
  EXPECT_TRUE(TASTEN->tasten.empty());
  EXPECT_EQ(NR, 1);
}

// Too little space: inserting or deleting does not happen, the message
// waits for a key and leaves it in the keyboard.
TEST_F(HandbuchDateiTest, FreierPlatzUnter4096VerhindertEinfuegenUndLoeschen) {
  struct FALL {
    const char* name;
    bool (*tun)();
  };
  const FALL faelle[] = {
      {"SEITE_EINFUEGEN", [] { return SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1); }},
      {"SEITE_LOESCHEN", [] { return SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1); }},
  };
  for (const FALL& f : faelle) {
    for (int64_t frei : {4095, -1}) {
      HANDBUCH_ANLEGEN(TESTSEITEN(3));
      FREIER_PLATZ_ERZWINGEN(frei);
      SCHIRM->bilder.clear();
      TASTEN->tasten.clear();
      TASTEN->taste(TASTE::ESC);
      HB::Z.HILFETEXT = TESTSEITE(9);
      EXPECT_FALSE(f.tun()) << f.name;
      EXPECT_EQ(SP::FREI, frei);
      EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3))) << f.name;
      EXPECT_TRUE(GESEHEN("  Die Speicherplatz des Laufwerkes reicht nicht aus,")) << f.name;
      EXPECT_TRUE(GESEHEN("  um die Änderungen/Ergänzungen zu speichern.")) << f.name;
      EXPECT_EQ(TASTEN->tasten.size(), 1u) << f.name;
      EXPECT_EQ(NR, 1);
    }
  }
}

// Too little space for the saved page, found beforehand (below 4096 bytes,
// or below what the new manual needs) or reported by the write, fsync or
// rename: the question; N and Esc keep the page (nothing written), J
// discards it.
TEST_F(HandbuchDateiTest, ZuWenigPlatzFuerDieSeiteFragtObVerworfenWird) {
  struct FALL {
    const char* name;
    int64_t frei;
    long aufruf;
    int seite;
  };
  const FALL faelle[] = {
      {"unter 4096", 4095, 0, 0},        {"unter der Dateigröße", 5000, 0, 0},
      {"am Ende", 5000, 0, 3},           {"ENOSPC beim Schreiben", -2, 1, 0},
      {"ENOSPC bei fsync", -2, 2, 1},    {"ENOSPC beim Umbenennen", -2, 3, 2},
  };
  for (const FALL& f : faelle)
    for (auto [taste, erwartet] : {std::pair{'n', SPEICHERSTAND::ZURUECK},
                                   std::pair{static_cast<char>(TASTE::ESC), SPEICHERSTAND::ZURUECK},
                                   std::pair{'J', SPEICHERSTAND::VERWORFEN}}) {
      SCOPED_TRACE(std::string(f.name) + " " + taste);
      HANDBUCH_ANLEGEN(TESTSEITEN(3));
      RT();
      FREIER_PLATZ_ERZWINGEN(f.frei);
      SYSTEMAUFRUF_STOEREN(f.aufruf, ENOSPC);
      SCHIRM->bilder.clear();
      TASTEN->tasten.clear();
      TASTEN->taste('x').taste(static_cast<unsigned char>(taste));
      HB::Z.HILFETEXT = TESTSEITE(9);
      EXPECT_EQ(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), f.seite), erwartet);
      EXPECT_TRUE(TASTEN->tasten.empty());
      EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
      EXPECT_EQ(HB::Z.SEITENANZAHL, 3);
      EXPECT_TRUE(GESEHEN("  Die Speicherplatz des Laufwerkes reicht nicht aus,"));
      EXPECT_TRUE(GESEHEN("  Änderungen verwerfen? (J/N)"));
      EXPECT_EQ(ALS_BYTES({HB::Z.HILFETEXT}), ALS_BYTES({TESTSEITE(9)})) << "the page is kept";
      EXPECT_EQ(NR, 1);
      SYSTEMAUFRUF_STOEREN(0, 0);
    }
}

// The new manual fits: it is written.
TEST_F(HandbuchDateiTest, MitPlatzFuerDasNeueHandbuchWirdGeschrieben) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  FREIER_PLATZ_ERZWINGEN(8192);  // 3 or 4 pages in one block, and one block more
  HB::Z.HILFETEXT = TESTSEITE(5);
  EXPECT_EQ(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0), SPEICHERSTAND::GESPEICHERT);
  EXPECT_TRUE(SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0));
  EXPECT_TRUE(SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 3));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({LEERSEITE(), TESTSEITE(5), TESTSEITE(2)}));
  EXPECT_FALSE(GESEHEN("reicht nicht aus"));
}

// The free space is asked for the manual's own drive.
TEST_F(HandbuchDateiTest, FreierPlatzDesHandbuchlaufwerks) {
  FREIER_PLATZ_ERZWINGEN(-2);
  SPEICHERPFAD.HANDBUCHPFAD = "Q:\\HB.LST";
  TASTEN->taste(TASTE::ESC);
  EXPECT_FALSE(PLATZ_REICHT());
  EXPECT_EQ(SP::FREI, -1);
  SPEICHERPFAD.HANDBUCHPFAD = HB_PFAD;
  EXPECT_TRUE(PLATZ_REICHT());
  EXPECT_GT(SP::FREI, 0);
}

// A crash or a full disk while the new manual is written leaves the old one.
TEST_F(HandbuchDateiTest, AbgebrochenesNeuschreibenLaesstDasAlteHandbuch) {
  struct FALL {
    const char* name;
    bool (*tun)();
  };
  const FALL faelle[] = {
      {"SEITE_EINFUEGEN", [] { return SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0); }},
      {"SEITE_LOESCHEN", [] { return SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0); }},
  };
  for (const FALL& f : faelle) {
    HANDBUCH_ANLEGEN(TESTSEITEN(3));
    SCHIRM->bilder.clear();
    TASTEN->tasten.clear();
    TASTEN->taste(TASTE::ESC);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(1000);
    EXPECT_FALSE(f.tun()) << f.name;
    EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3))) << f.name;
    EXPECT_TRUE(GESEHEN("  um die Änderungen/Ergänzungen zu speichern.")) << f.name;
    EXPECT_EQ(NR, 1);
    // No temporary file is left behind.
    int dateien = 0;
    for (auto& e : std::filesystem::directory_iterator(LAUFWERK))
      if (e.path().extension() != ".sperre") ++dateien;  // the write access's lock file stays
    EXPECT_EQ(dateien, 2) << f.name;  // PFAD.SPA and HB.LST
  }
}

// A missing manual: message, then the path dialog (left here with Esc), then
// the end of the program with exit code 1.  The texts and whether the key
// is taken differ by caller.
TEST_F(HandbuchDateiTest, FehlendeHandbuchdateiJeAufrufer) {
  struct FALL {
    const char* name;
    void (*tun)();
    const char* text;
    const char* hinweis;
    bool taste_genommen;
  };
  const FALL faelle[] = {
      {"RT", [] { RT(); }, " Die Datei mit den Hanbuchdaten wurde nicht gefunden.",
       " Geben Sie den richtigen Suchpfad ein .", false},
      {"TXTLESEN", [] { TXTLESEN(0); }, " Die Datei mit den Handbuchdaten wurde nicht gefunden.",
       " Geben Sie den richtigen Suchpfad ein .", true},
      {"SCHREIBEN", [] { SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0); }, " Die Datei mit den Handbuchdaten wurde nicht gefunden.",
       " Geben Sie den richtigen Suchpfad ein.", false},
  };
  // The routines report the end to the program's handler; the frame's
  // ends the program.
  static ABLAUF gemeldet;
  HANDBUCH_ENDE_BEHANDELN([](const ABLAUF& a) { gemeldet = a; });
  TASTEN->taste(TASTE::ESC);
  RT();
  EXPECT_EQ(gemeldet.WIE, ABLAUF::VERLASSEN);
  EXPECT_EQ(gemeldet.ENDECODE, 1);
  RAHMEN_EINRICHTEN();
  for (const FALL& f : faelle) {
    SCHIRM->bilder.clear();
    TASTEN->tasten.clear();
    // A key for the message if it takes one, then Esc for the path dialog.
    if (f.taste_genommen) TASTEN->taste('x');
    TASTEN->taste(TASTE::ESC);
    FENSTERAUF(5, 5, 40, 20, 1, "[ Aufrufer ]", 0, 1);
    int code = -1;
    testing::internal::CaptureStderr();
    try {
      f.tun();
    } catch (const PROGRAMMENDE& e) {
      code = e.code;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << f.name;
    EXPECT_TRUE(GESEHEN(f.text)) << f.name;
    EXPECT_TRUE(GESEHEN(f.hinweis)) << f.name;
    EXPECT_TRUE(GESEHEN("[  Suchpfad eingeben ]")) << f.name;
    EXPECT_TRUE(TASTEN->tasten.empty()) << f.name;
    // The caller's window and the message are closed.
    EXPECT_EQ(NR, 1) << f.name;
  }
  HANDBUCH_ENDE_BEHANDELN(nullptr);
  FENSTERFEHLER_BEHANDELN(nullptr);
  EXPECT_FALSE(DATEI_EXISTIERT(HB_PFAD));  // the programs never create the manual
}

// A manual on a read-only mount is read but never changed; a page saved
// there is kept in the recovery file of the user's state folder before the
// program ends.  The mount is made read-only in a mount namespace of a
// child process of its own, which holds for root too (root may write a
// file whatever its mode).
TEST_F(HandbuchDateiTest, SchreibgeschuetztesHandbuchWirdGelesenAberNichtGeaendert) {
  HANDBUCH_ANLEGEN(TESTSEITEN(2));
  const std::filesystem::path zustand = LAUFWERK.string() + "-zustand";
  std::filesystem::create_directories(zustand);
  const NAMENSRAUMLAUF lauf = IM_EIGENEN_NAMENSRAUM(
      [&] { return NUR_LESEND_EINHAENGEN(LAUFWERK.string()); },
      [&](PRUEFUNG& pruefen) {
        setenv("XDG_STATE_HOME", zustand.c_str(), 1);
        RAHMEN_EINRICHTEN();
        std::string& fehler = pruefen.fehler;
        RT();
        if (HB::Z.SEITENANZAHL != 2) fehler += "Seitenzahl; ";
        TXTLESEN(1);
        if (ALS_BYTES({HB::Z.HILFETEXT}) != ALS_BYTES({TESTSEITE(2)})) fehler += "Seite 2; ";
        for (int fall = 0; fall < 2; ++fall) {
          TASTEN->tasten.clear();
          TASTEN->taste(TASTE::ESC);  // the path dialog
          if (fall == 1) HB::Z.HILFETEXT = TESTSEITE(7);
          try {
            if (fall == 0) SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0);
            else SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 0);
            fehler += "kein Ende; ";
          } catch (const PROGRAMMENDE& e) {
            if (e.code != 1) fehler += "Code " + std::to_string(e.code) + "; ";
          }
        }
        if (!GESEHEN(" Die Datei mit den Handbuchdaten wurde nicht gefunden.")) fehler += "Meldung; ";
        if (HANDBUCH_BYTES() != ALS_BYTES(TESTSEITEN(2))) fehler += "Datei verändert; ";
      });
  NAMENSRAUM_SKIP_PRUEFEN(lauf, "kein schreibgeschütztes Einhängen");
  EXPECT_EQ(lauf.code, 0) << lauf.text;
  // The page the manual could not take.
  EXPECT_EQ(DATEI_INHALT(zustand / "kostilo" / "HB.RET"), ALS_BYTES({TESTSEITE(7)}));
  std::filesystem::remove_all(zustand);
}

}  // namespace
