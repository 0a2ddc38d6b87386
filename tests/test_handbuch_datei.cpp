// The manual file: page count, reading and writing pages, inserting and
// deleting pages, the free-space check and the not-found handling.  Each
// test works on a small manual written by the test and checks the file's
// bytes afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HANDBUCH.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "programme/handbuch_hilfe.h"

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
    HILFETEXT = TESTSEITE(9);
    RT();
    EXPECT_EQ(SEITENANZAHL, f.erwartet) << f.seiten << " Seiten + " << f.rest;
    EXPECT_EQ(ALS_BYTES({HILFETEXT}), ALS_BYTES({LEERSEITE()}));
  }
}

TEST_F(HandbuchDateiTest, LesenUndSchreibenEinerSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  TXTLESEN(1);
  EXPECT_EQ(ALS_BYTES({HILFETEXT}), ALS_BYTES({TESTSEITE(2)}));

  // In place: only that record changes.
  HILFETEXT = TESTSEITE(7);
  EXPECT_TRUE(SCHREIBEN(1));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(7), TESTSEITE(3)}));
}

TEST_F(HandbuchDateiTest, SchreibenHinterDemEndeHaengtOhneLueckeAn) {
  for (int seite : {3, 5, 200}) {
    HANDBUCH_ANLEGEN(TESTSEITEN(3));
    HILFETEXT = TESTSEITE(8);
    EXPECT_TRUE(SCHREIBEN(seite));
    EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), TESTSEITE(3), TESTSEITE(8)}))
        << "Seite " << seite;
  }
}

TEST_F(HandbuchDateiTest, EinfuegenVorDerErstenSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  HILFETEXT = TESTSEITE(9);
  EXPECT_TRUE(SEITE_EINFUEGEN(0));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({LEERSEITE(), TESTSEITE(1), TESTSEITE(2), TESTSEITE(3)}));
  EXPECT_EQ(ALS_BYTES({HILFETEXT}), ALS_BYTES({LEERSEITE()}));
  EXPECT_TRUE(GESEHEN(" Vor Seite     1 wird eine Seite eingefügt"));
  EXPECT_TRUE(GESEHEN("[  Programminformation  ]"));
  // The last progress figure: the last page moved.
  EXPECT_TRUE(GESEHEN("║      2"));
  EXPECT_EQ(NR, 1);
}

TEST_F(HandbuchDateiTest, EinfuegenInDerMitteUndHinterDemEnde) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_EINFUEGEN(2));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), LEERSEITE(), TESTSEITE(3)}));

  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_EINFUEGEN(7));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2), TESTSEITE(3), LEERSEITE()}));
  EXPECT_TRUE(GESEHEN(" Vor Seite     8 wird eine Seite eingefügt"));
}

TEST_F(HandbuchDateiTest, EinfuegenVerliertDieAngebrocheneSeiteAmEnde) {
  HANDBUCH_ANLEGEN(TESTSEITEN(2), std::string(100, 'x'));
  EXPECT_TRUE(SEITE_EINFUEGEN(1));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), LEERSEITE(), TESTSEITE(2)}));
}

TEST_F(HandbuchDateiTest, LoeschenDerMittlerenUndDerLetztenSeite) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_LOESCHEN(1));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(3)}));
  EXPECT_TRUE(GESEHEN(" Seite     2 von Insgesammt     4 wird gelöscht."));

  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  EXPECT_TRUE(SEITE_LOESCHEN(2));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({TESTSEITE(1), TESTSEITE(2)}));
  EXPECT_EQ(NR, 1);
}

TEST_F(HandbuchDateiTest, LoeschenHinterDemEndeAendertNichts) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  TASTEN->taste('x');
  EXPECT_FALSE(SEITE_LOESCHEN(3));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3)));
  EXPECT_TRUE(GESEHEN(" Buchende ist bereits erreicht."));
  EXPECT_TRUE(GESEHEN(" Taste drücken..."));
  // The key only ended the wait: the editor does not get it as typing.
  EXPECT_TRUE(TASTEN->tasten.empty());
  EXPECT_EQ(NR, 1);
}

// Too little space: nothing of the three operations happens, the message
// waits for a key and leaves it in the keyboard.
TEST_F(HandbuchDateiTest, FreierPlatzUnter4096VerhindertJedeAenderung) {
  struct FALL {
    const char* name;
    bool (*tun)();
  };
  const FALL faelle[] = {
      {"SCHREIBEN", [] { return SCHREIBEN(0); }},
      {"SCHREIBEN am Ende", [] { return SCHREIBEN(3); }},
      {"SEITE_EINFUEGEN", [] { return SEITE_EINFUEGEN(1); }},
      {"SEITE_LOESCHEN", [] { return SEITE_LOESCHEN(1); }},
  };
  for (const FALL& f : faelle) {
    for (int64_t frei : {4095, -1}) {
      HANDBUCH_ANLEGEN(TESTSEITEN(3));
      FREIER_PLATZ_ERZWINGEN(frei);
      SCHIRM->bilder.clear();
      TASTEN->tasten.clear();
      TASTEN->taste(TASTE::ESC);
      HILFETEXT = TESTSEITE(9);
      EXPECT_FALSE(f.tun()) << f.name;
      EXPECT_EQ(FREI, frei);
      EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(3))) << f.name;
      EXPECT_TRUE(GESEHEN("  Die Speicherplatz des Laufwerkes reicht nicht aus,")) << f.name;
      EXPECT_TRUE(GESEHEN("  um die Änderungen/Ergänzungen zu speichern.")) << f.name;
      EXPECT_EQ(TASTEN->tasten.size(), 1u) << f.name;
      EXPECT_EQ(NR, 1);
    }
  }
}

TEST_F(HandbuchDateiTest, Mit4096FreienBytesWirdGeschrieben) {
  HANDBUCH_ANLEGEN(TESTSEITEN(3));
  FREIER_PLATZ_ERZWINGEN(4096);
  HILFETEXT = TESTSEITE(5);
  EXPECT_TRUE(SCHREIBEN(0));
  EXPECT_TRUE(SEITE_EINFUEGEN(0));
  EXPECT_TRUE(SEITE_LOESCHEN(3));
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES({LEERSEITE(), TESTSEITE(5), TESTSEITE(2)}));
  EXPECT_FALSE(GESEHEN("reicht nicht aus"));
}

// The free space is asked for the manual's own drive.
TEST_F(HandbuchDateiTest, FreierPlatzDesHandbuchlaufwerks) {
  FREIER_PLATZ_ERZWINGEN(-2);
  SPEICHERPFAD.HANDBUCHPFAD = "Q:\\HB.LST";
  TASTEN->taste(TASTE::ESC);
  EXPECT_FALSE(PLATZ_REICHT());
  EXPECT_EQ(FREI, -1);
  SPEICHERPFAD.HANDBUCHPFAD = HB_PFAD;
  EXPECT_TRUE(PLATZ_REICHT());
  EXPECT_GT(FREI, 0);
}

// A crash or a full disk while the new manual is written leaves the old one.
TEST_F(HandbuchDateiTest, AbgebrochenesNeuschreibenLaesstDasAlteHandbuch) {
  struct FALL {
    const char* name;
    bool (*tun)();
  };
  const FALL faelle[] = {
      {"SEITE_EINFUEGEN", [] { return SEITE_EINFUEGEN(0); }},
      {"SEITE_LOESCHEN", [] { return SEITE_LOESCHEN(0); }},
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
    for (auto& e : std::filesystem::directory_iterator(LAUFWERK)) {
      (void)e;
      ++dateien;
    }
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
      {"SCHREIBEN", [] { SCHREIBEN(0); }, " Die Datei mit den Handbuchdaten wurde nicht gefunden.",
       " Geben Sie den richtigen Suchpfad ein.", false},
  };
  for (const FALL& f : faelle) {
    SCHIRM->bilder.clear();
    TASTEN->tasten.clear();
    // A key for the message if it takes one, then Esc for the path dialog.
    if (f.taste_genommen) TASTEN->taste('x');
    TASTEN->taste(TASTE::ESC);
    FENSTERAUF(5, 5, 40, 20, 1, "[ Aufrufer ]", 0, 1);
    int code = -1;
    try {
      f.tun();
    } catch (const PROGRAMMENDE& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << f.name;
    EXPECT_TRUE(GESEHEN(f.text)) << f.name;
    EXPECT_TRUE(GESEHEN(f.hinweis)) << f.name;
    EXPECT_TRUE(GESEHEN("[  Suchpfad eingeben ]")) << f.name;
    EXPECT_TRUE(TASTEN->tasten.empty()) << f.name;
    // The caller's window and the message are closed.
    EXPECT_EQ(NR, 1) << f.name;
  }
  EXPECT_FALSE(DATEI_EXISTIERT(HB_PFAD));  // the programs never create the manual
}

TEST_F(HandbuchDateiTest, SchreibgeschuetztesHandbuchWirdGelesenAberNichtGeaendert) {
  if (geteuid() == 0) GTEST_SKIP() << "root darf jede Datei schreiben";
  HANDBUCH_ANLEGEN(TESTSEITEN(2));
  ASSERT_EQ(chmod((LAUFWERK / "HB.LST").c_str(), 0444), 0);
  RT();
  EXPECT_EQ(SEITENANZAHL, 2);
  TXTLESEN(1);
  EXPECT_EQ(ALS_BYTES({HILFETEXT}), ALS_BYTES({TESTSEITE(2)}));
  TASTEN->taste(TASTE::ESC);
  EXPECT_THROW(SEITE_EINFUEGEN(0), PROGRAMMENDE);
  EXPECT_EQ(HANDBUCH_BYTES(), ALS_BYTES(TESTSEITEN(2)));
}

}  // namespace
