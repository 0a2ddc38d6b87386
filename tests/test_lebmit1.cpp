// Product table: record layout, loading, saving, sorting and collation.
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "TESTHAKEN.h"
#include "UNVOLLSTAENDIG.h"
#include "test_lebmit1.h"
#include "../PROGRAMM/PROGRAMMRAHMEN.h"

namespace {

TEST(Lebmit1Satz, RecordLayoutIsByteExact) {
  EXPECT_EQ(sizeof(TYPE_TABELLE), 61u);
  EXPECT_EQ(offsetof(TYPE_TABELLE, TEXT), 0u);
  EXPECT_EQ(offsetof(TYPE_TABELLE, KCAL), 41u);
  EXPECT_EQ(offsetof(TYPE_TABELLE, KJOULE), 45u);
  EXPECT_EQ(offsetof(TYPE_TABELLE, TEIL), 50u);
  // A length byte beyond the capacity is taken at most to the capacity.
  TYPE_TABELLE s{};
  s.KCAL.LAENGE = 200;
  s.KCAL.ZEICHEN[0] = '1';
  s.KCAL.ZEICHEN[1] = '2';
  s.KCAL.ZEICHEN[2] = '3';
  EXPECT_EQ(s.KCAL.S(), "123");
}

TEST(Lebmit1Sortierung, CollationByPlainBytes) {
  struct FALL {
    const char* a;
    const char* b;
  } faelle[] = {
      {"APFEL", "APFELSAFT"}, {"ZWIEBEL", "ÄPFEL"},  {"ÄPFEL", "ÖL"},  {"ÖL", "ÜBER"},
      {" APFEL", "APFEL"},     {"1 EI", "APFEL"},    {"A B", "AB"},    {"ÜBER", "░"},
      {"ZZZ", "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"}, {"░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░", "ß"},
  };
  for (const auto& f : faelle) {
    std::string a = CP437_AUS_UTF8(f.a), b = CP437_AUS_UTF8(f.b);
    EXPECT_TRUE(NAME_KLEINER(a, b)) << f.a << " < " << f.b;
    EXPECT_FALSE(NAME_KLEINER(b, a)) << f.b << " !< " << f.a;
  }
  EXPECT_FALSE(NAME_KLEINER("APFEL", "APFEL"));
  EXPECT_TRUE(UNTER_LEER("ZWIEBEL"));
  EXPECT_FALSE(UNTER_LEER(LEER));
  EXPECT_FALSE(UNTER_LEER("ßIRUP"_cp));
}

TEST(Lebmit1Zahl, NumberTexts) {
  struct FALL {
    const char* text;
    long wert;
  } faelle[] = {{"85", 85}, {" 85", 85}, {"  1", 1}, {"░░░", 0}, {"", 0}, {"8 5", 0}, {"12a", 0}, {"419", 419}};
  for (const auto& f : faelle) EXPECT_EQ(TEXT_ZAHL(CP437_AUS_UTF8(f.text)), f.wert) << f.text;
}

class Lebmit1Datei : public ZUTATEN_TEST {};

TEST_F(Lebmit1Datei, SortedFileLoadsAndSavesByteIdentically) {
  // Written by hand, with odd bytes behind every length.
  std::vector<TYPE_TABELLE> saetze = {
      PRODUKT("APFEL", "52", " 218", 'x'), PRODUKT("APFELSAFT", "48", "201", '\x07'),
      PRODUKT("BROT", "250", "1047", '\xFF'), PRODUKT("ZWIEBEL", "28", " 117", 'q'),
      PRODUKT("ÄPFEL GETROCKNET", "250", "1047", 'z'),
  };
  saetze[2].TEIL[1] = EIGNUNG_UNGEEIGNET;
  saetze[3].TEIL[10] = EIGNUNG_BESONDERS;
  DATEI_SCHREIBEN(saetze);
  std::string vorher = DATEI_ROH();

  OPEN_ZUTATEN();
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 4);
  EXPECT_EQ(LEBMIT1::ANZAHL, 5);
  EXPECT_EQ(MAXTEST, 500);
  EXPECT_EQ(GEOEFFNET, 2);
  EXPECT_TRUE(IST_LEER(SLOT(MAXTEST)));
  SORT(0, MAXTEST);  // marks the table as changed
  CLOSE_ZUTATEN();
  EXPECT_EQ(GEOEFFNET, 1);
  EXPECT_EQ(DATEI_ROH(), vorher);
  EXPECT_EQ(ZUTATENTABELLE[0], nullptr);
}

TEST_F(Lebmit1Datei, UnsortedFileWithFillersIsSavedSortedAndComplete) {
  DATEI_SCHREIBEN({PRODUKT("ZWIEBEL"), FUELLER(), PRODUKT("APFEL"), PRODUKT("ÄPFEL"), FUELLER(),
                   PRODUKT("1 EI")});
  OPEN_ZUTATEN();
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 0);  // the count stops at the first filler
  EXPECT_EQ(NAME(2), "APFEL");         // the records behind it are loaded all the same
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"1 EI", "APFEL", "ZWIEBEL", "ÄPFEL"}));
}

TEST_F(Lebmit1Datei, CountOfProducts) {
  struct FALL {
    const char* name;
    std::vector<TYPE_TABELLE> saetze;
    int anzahl;
  };
  std::vector<FALL> faelle = {
      {"empty file", {}, -1},
      {"one product", {PRODUKT("APFEL")}, 0},
      {"ending in fillers", {PRODUKT("A"), PRODUKT("B"), FUELLER(), FUELLER()}, 1},
      {"filler first", {FUELLER(), PRODUKT("A")}, -1},
  };
  for (const auto& f : faelle) {
    DATEI_SCHREIBEN(f.saetze);
    OPEN_ZUTATEN();
    EXPECT_EQ(ANZAHL_DER_EINTRAEGE, f.anzahl) << f.name;
    CLOSE_ZUTATEN();
  }
}

TEST_F(Lebmit1Datei, ExactlyMaxtestRecordsLoadOneMoreStops) {
  std::vector<TYPE_TABELLE> saetze;
  for (int i = 0; i < 500; ++i) saetze.push_back(PRODUKT("P" + std::to_string(1000 + i)));
  DATEI_SCHREIBEN(saetze);
  OPEN_ZUTATEN();
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 499);
  EXPECT_EQ(NAME(499), "P1499");
  EXPECT_TRUE(IST_LEER(SLOT(500)));
  CLOSE_ZUTATEN();

  saetze.push_back(PRODUKT("P9999"));
  DATEI_SCHREIBEN(saetze);
  std::string vorher = DATEI_ROH();
  const ABLAUF a = OPEN_ZUTATEN();  // reported, not ended
  EXPECT_EQ(a.WIE, ABLAUF::VERLASSEN);
  try {
    ENDE_BEI(a);
    FAIL() << "the program should have ended";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(GEZEIGT("Die Zutatendatei hat   501 Einträge"));
  EXPECT_TRUE(GEZEIGT("Es können nur 500 Einträge gelesen werden"));
  EXPECT_EQ(DATEI_ROH(), vorher);
}

TEST_F(Lebmit1Datei, MissingFileDialog) {
  TASTEN->text("x");  // any character ends the dialog
  OPEN_ZUTATEN();
  EXPECT_FALSE(DATEI_EXISTIERT("C:\\ZUTATEN.LST"));  // any other key: no file
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 0);
  EXPECT_EQ(GEOEFFNET, 2);
  CLOSE_ZUTATEN();

  TASTEN->erweitert(TASTE::F1);  // the scan code counts as a character too
  OPEN_ZUTATEN();
  CLOSE_ZUTATEN();
  EXPECT_FALSE(DATEI_EXISTIERT("C:\\ZUTATEN.LST"));

  // Enter opens a new, empty file.
  TASTEN->taste(TASTE::ENTER);
  OPEN_ZUTATEN();
  EXPECT_TRUE(DATEI_EXISTIERT("C:\\ZUTATEN.LST"));
  EXPECT_EQ(DATEI_ROH(), "");
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 0);
  EXPECT_TRUE(IST_LEER(SLOT(0)));
  CLOSE_ZUTATEN();

  std::remove((LAUFWERK / "ZUTATEN.LST").c_str());
  TASTEN->taste(TASTE::ESC);
  const ABLAUF a = OPEN_ZUTATEN();
  EXPECT_EQ(a.WIE, ABLAUF::VERLASSEN);
  try {
    ENDE_BEI(a);
    FAIL() << "Esc should end the program";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(NR, 1);  // all windows closed
}

// A product file that exists but cannot be opened is never taken for a
// missing one: the program ends before a new table could replace it.
TEST_F(Lebmit1Datei, UnopenableFileIsNotTreatedAsMissing) {
  std::filesystem::create_directory(LAUFWERK / "ZUTATEN.LST");
  TASTEN->taste(TASTE::ENTER);
  testing::internal::CaptureStderr();
  const ABLAUF a = OPEN_ZUTATEN();
  EXPECT_EQ(a.WIE, ABLAUF::FEHLER);
  EXPECT_EQ(a.ERGEBNIS.CODE, EAFEHLER::ZUGRIFF_VERWEIGERT);
  try {
    ENDE_BEI(a);
    FAIL() << "the program should end";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_NE(e.code, 0);
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Laufzeitfehler 5"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(LAUFWERK / "ZUTATEN.LST"));
  EXPECT_EQ(TASTEN->tasten.size(), 1u) << "no dialog took the key";
}

TEST_F(Lebmit1Datei, OpeningTwiceAndClosingTwiceOnlyBeep) {
  DATEI_SCHREIBEN({PRODUKT("APFEL")});
  OPEN_ZUTATEN();
  TYPE_TABELLE* slot0 = ZUTATENTABELLE[0];
  int piep = TASTEN->pieptoene;
  OPEN_ZUTATEN();
  EXPECT_EQ(TASTEN->pieptoene, piep + 3);
  EXPECT_EQ(ZUTATENTABELLE[0], slot0);
  CLOSE_ZUTATEN();
  piep = TASTEN->pieptoene;
  CLOSE_ZUTATEN();
  EXPECT_EQ(TASTEN->pieptoene, piep + 3);
}

TEST_F(Lebmit1Datei, TooLittleMemoryEndsTheProgram) {
  SPEICHER_KNAPP_ERZWINGEN(true);
  TASTEN->taste(' ');  // for the window manager's own notice
  const ABLAUF a = OPEN_ZUTATEN();
  EXPECT_EQ(a.WIE, ABLAUF::VERLASSEN);
  try {
    ENDE_BEI(a);
    FAIL();
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 0);
  }
  SPEICHER_KNAPP_ERZWINGEN(false);
  EXPECT_TRUE(GEZEIGT("Speicher zu klein für diese Option"));
}

// Too little space, found by the check beforehand or reported by the write,
// fsync or rename of the safe write: the question; N or Esc keeps the table
// open with the work, and the next close saves once there is room again.
struct PLATZFALL {
  const char* name;
  int64_t frei;  // forced free space, -2 = real
  long aufruf;   // the write-related call that fails with fehler (0 = none)
  int fehler;
};

TEST_F(Lebmit1Datei, TooLittleSpaceAsksAndKeepsTheWorkUntilThereIsRoom) {
  const PLATZFALL faelle[] = {
      {"below 4096 bytes", 4095, 0, 0},        {"below the new file's size", 5000, 0, 0},
      {"ENOSPC from write", -2, 1, ENOSPC},     {"ENOSPC from fsync", -2, 2, ENOSPC},
      {"ENOSPC from rename", -2, 3, ENOSPC},    {"EDQUOT from write", -2, 1, EDQUOT},
  };
  std::vector<TYPE_TABELLE> viele;
  for (int i = 0; i < 100; ++i) viele.push_back(PRODUKT("APFEL " + std::to_string(100 + i)));
  for (const auto& f : faelle) {
    for (unsigned char nein : {static_cast<unsigned char>('n'), TASTE::ESC}) {
      SCOPED_TRACE(std::string(f.name) + (nein == 'n' ? ", N" : ", Esc"));
      DATEI_SCHREIBEN(viele);
      std::string vorher = DATEI_ROH();
      OPEN_ZUTATEN();
      SLOT(100) = PRODUKT("BIRNE");
      VERAENDERT = true;
      FREIER_PLATZ_ERZWINGEN(f.frei);
      SYSTEMAUFRUF_STOEREN(f.aufruf, f.fehler);
      TASTEN->taste('x').taste(nein);  // other keys do not answer
      EXPECT_FALSE(CLOSE_ZUTATEN());
      EXPECT_TRUE(TASTEN->tasten.empty());
      EXPECT_EQ(GEOEFFNET, 2) << "the table stays open";
      EXPECT_EQ(DATEI_ROH(), vorher);
      bool gefunden = false;
      for (int i = 0; i <= MAXTEST; ++i) gefunden |= NAME(i) == "BIRNE";
      EXPECT_TRUE(gefunden) << "the new product is kept";
      for (const auto& e : std::filesystem::directory_iterator(LAUFWERK))
        EXPECT_EQ(e.path().filename().string().find(".neu"), std::string::npos);

      FREIER_PLATZ_ERZWINGEN(-2);
      SYSTEMAUFRUF_STOEREN(0, 0);
      EXPECT_TRUE(CLOSE_ZUTATEN());
      EXPECT_EQ(GEOEFFNET, 1);
      EXPECT_EQ(NAMEN_IN_DATEI().size(), 101u);
      EXPECT_EQ(NAMEN_IN_DATEI().back(), "BIRNE");
    }
  }
}

// A file that ends with an incomplete record is first kept as its .BAK
// copy; no room for the copy is no room for the save: the question, not
// the run-time error.
TEST_F(Lebmit1Datei, NoRoomForTheBackupCopyAsksToo) {
  std::string roh = BYTES({PRODUKT("APFEL")}) + "kaputt";
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", roh.data(), roh.size()), 0);
  TASTEN->taste(TASTE::ENTER);  // the notice about the incomplete record
  OPEN_ZUTATEN();
  SLOT(1) = PRODUKT("BIRNE");
  VERAENDERT = true;
  SYSTEMAUFRUF_STOEREN(1, ENOSPC);  // the copy's write
  TASTEN->tasten.clear();
  TASTEN->taste('n');
  EXPECT_FALSE(CLOSE_ZUTATEN());
  EXPECT_TRUE(TASTEN->tasten.empty());
  EXPECT_EQ(DATEI_ROH(), roh);
  SYSTEMAUFRUF_STOEREN(0, 0);
  EXPECT_TRUE(CLOSE_ZUTATEN());
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"APFEL", "BIRNE"}));
  std::ifstream bak(LAUFWERK / "ZUTATEN.BAK", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bak), std::istreambuf_iterator<char>()), roh);
}

TEST_F(Lebmit1Datei, TooLittleSpaceMessageAndJDiscards) {
  DATEI_SCHREIBEN({PRODUKT("APFEL")});
  std::string vorher = DATEI_ROH();
  OPEN_ZUTATEN();
  SLOT(1) = PRODUKT("BIRNE");
  VERAENDERT = true;
  SYSTEMAUFRUF_STOEREN(1, ENOSPC);
  std::string frage;
  TASTEN->leer = [&] {
    for (int y = 11; y <= 18; ++y) frage += ZEILE_GEKUERZT(y) + "\n";
    TASTEN->taste('J');
  };
  EXPECT_TRUE(CLOSE_ZUTATEN());
  for (const char* zeile : {"║  Die Speicherplatz des Laufwerkes reicht nicht aus,",
                            "║  um die Änderungen/Ergänzungen zu speichern.",
                            "║  Änderungen verwerfen? (J/N)"})
    EXPECT_NE(frage.find(zeile), std::string::npos) << frage;
  EXPECT_EQ(GEOEFFNET, 1);
  EXPECT_EQ(DATEI_ROH(), vorher);
}

// Any other write error is no lack of space: the run-time error report, and
// the old file stays.
TEST_F(Lebmit1Datei, OtherWriteErrorEndsWithTheReportAndLeavesTheOldFile) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE")});
  std::string vorher = DATEI_ROH();
  OPEN_ZUTATEN();
  SLOT(0) = PRODUKT("ZITRONE");
  SLOT(2) = PRODUKT("MELONE");
  VERAENDERT = true;
  SYSTEMAUFRUF_STOEREN(2, EIO);  // the fsync of the new file
  const SPEICHERUNG s = CLOSE_ZUTATEN();
  EXPECT_EQ(s, SPEICHERSTAND::FEHLER);
  EXPECT_EQ(s.ERGEBNIS.CODE, EAFEHLER::SCHREIBFEHLER);
  EXPECT_EQ(GEOEFFNET, 1) << "closed; the products are in the recovery file";
  try {
    ENDE_BEI_FEHLER(s);
    FAIL() << "a failed save must end the program with the error report";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 2);
  }
  EXPECT_EQ(DATEI_ROH(), vorher);
  for (const auto& eintrag : std::filesystem::directory_iterator(LAUFWERK))
    EXPECT_EQ(eintrag.path().filename().string().find(".neu"), std::string::npos);
}

// Ended by a signal while the table is open: saved as on leaving, at the
// next wait for a key.  Without room nothing is asked: the table goes to the
// recovery file beside it, an earlier one being kept.
TEST_F(Lebmit1Datei, SignalSavesTheTableOrWritesTheRecoveryFile) {
  struct FALL {
    const char* name;
    int64_t frei;
    bool alte_rettung;
    const char* ziel;
  };
  const FALL faelle[] = {
      {"room", -2, false, "ZUTATEN.LST"},
      {"no room", 100, false, "ZUTATEN.RET"},
      {"no room, earlier recovery file", 100, true, "ZUTATEN_2.RET"},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const char* n : {"ZUTATEN.RET", "ZUTATEN_2.RET"}) std::filesystem::remove(LAUFWERK / n);
    if (f.alte_rettung) std::ofstream(LAUFWERK / "ZUTATEN.RET") << "alt";
    DATEI_SCHREIBEN({PRODUKT("APFEL")});
    std::string vorher = DATEI_ROH();
    OPEN_ZUTATEN();
    SLOT(1) = PRODUKT("BIRNE");
    VERAENDERT = true;
    FREIER_PLATZ_ERZWINGEN(f.frei);
    ENDE_ERZWINGEN(SIGINT);
    TASTEN->taste('x');
    try {
      TASTE_LESEN();
      FAIL() << "the program must end";
    } catch (const PROGRAMMENDE& e) {
      EXPECT_EQ(e.code, 128 + SIGINT);
    }
    EXPECT_EQ(TASTEN->tasten.size(), 1u) << "nothing waits for a key";
    EXPECT_EQ(GEOEFFNET, 1);
    std::string gesichert;
    {
      std::ifstream ein(LAUFWERK / f.ziel, std::ios::binary);
      gesichert.assign(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(gesichert, BYTES({PRODUKT("APFEL"), PRODUKT("BIRNE")}));
    if (f.frei != -2) {
      EXPECT_EQ(DATEI_ROH(), vorher);
    }
    if (f.alte_rettung) {
      std::ifstream alt(LAUFWERK / "ZUTATEN.RET");
      std::string text;
      alt >> text;
      EXPECT_EQ(text, "alt");
    }
    TASTEN->tasten.clear();
    FREIER_PLATZ_ERZWINGEN(-2);
  }
}

TEST_F(Lebmit1Datei, NamesSortingBehindTheFillerAreNeverLost) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("ZWIEBEL")});
  OPEN_ZUTATEN();
  // A name that sorts behind the empty slots, put in by hand.
  SLOT(2) = PRODUKT("ßIRUP");
  SLOT(3) = PRODUKT("BIRNE");
  ANZAHL_DER_EINTRAEGE = 3;
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"APFEL", "BIRNE", "ZWIEBEL", "ßIRUP"}));
  // Loaded again, it counts as a product and is saved again.
  OPEN_ZUTATEN();
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 3);
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(NAMEN_IN_DATEI().size(), 4u);
}

TEST_F(Lebmit1Datei, DeletedProductsVanishAtSaving) {
  DATEI_SCHREIBEN({PRODUKT("APFEL"), PRODUKT("BIRNE"), PRODUKT("KIWI")});
  OPEN_ZUTATEN();
  LEERSATZ(SLOT(1));
  SLOT(4) = PRODUKT("ANANAS");
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"ANANAS", "APFEL", "KIWI"}));
}

TEST_F(Lebmit1Datei, ClosingUnchangedWritesNothing) {
  DATEI_SCHREIBEN({PRODUKT("BIRNE"), PRODUKT("APFEL")});  // unsorted on purpose
  std::string vorher = DATEI_ROH();
  OPEN_ZUTATEN();
  CLOSE_ZUTATEN();
  EXPECT_EQ(DATEI_ROH(), vorher);
}

TEST_F(Lebmit1Datei, TruncatedLastRecordIsReportedOnceAndTheOriginalKept) {
  // Two products and 30 bytes of a third, cut short; an older copy lies
  // beside it.
  std::string roh = BYTES({PRODUKT("APFEL", "52", " 218"), PRODUKT("BIRNE", "55", " 230")});
  const std::string original = roh + BYTES({PRODUKT("KIWI")}).substr(0, 30);
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", original.data(), original.size()), 0);
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.BAK", "alt", 3), 0);
  std::string bak;
  auto BAK = [&] {
    bak.clear();
    return DATEI_LESEN("C:\\ZUTATEN.BAK", bak) == 0 ? bak : std::string("(keine)");
  };

  // Loading says so and waits for a key, which it takes.
  std::vector<std::string> notiz;
  TASTEN->leer = [&] {
    for (int y = 1; y <= ZEILEN; ++y) notiz.push_back(ZEILE_GEKUERZT(y));
    TASTEN->leer = nullptr;
    TASTEN->taste('x');
  };
  OPEN_ZUTATEN();
  std::string alles;
  for (const auto& z : notiz) alles += z + "\n";
  EXPECT_NE(alles.find("Die Datei C:\\ZUTATEN.LST"), std::string::npos) << alles;
  EXPECT_NE(alles.find("endet mit einem unvollständigen Eintrag; er wird beim Speichern entfernt."),
            std::string::npos)
      << alles;
  // The older copy is never replaced: the notice names the file written.
  EXPECT_NE(alles.find("Die Datei bleibt vorher als C:\\ZUTATEN_2.BAK erhalten."), std::string::npos)
      << alles;
  EXPECT_TRUE(TASTEN->tasten.empty());
  EXPECT_EQ(ANZAHL_DER_EINTRAEGE, 1);

  // Once per run: opening again says nothing (no key is there to take).
  CLOSE_ZUTATEN();
  OPEN_ZUTATEN();
  EXPECT_EQ(DATEI_ROH(), original) << "an unchanged table is not written";
  EXPECT_EQ(BAK(), "alt");

  // The first save that changes the file keeps the original as
  // ZUTATEN_2.BAK; the older ZUTATEN.BAK stays as it was.
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(DATEI_ROH(), roh);
  EXPECT_EQ(BAK(), "alt");
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN_2.BAK"), original);

  // The file is whole now: the next run neither reports nor copies it.
  UNVOLLSTAENDIG_START();
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.BAK", "alt", 3), 0);
  OPEN_ZUTATEN();
  VERAENDERT = true;
  CLOSE_ZUTATEN();
  EXPECT_EQ(DATEI_ROH(), roh);
  EXPECT_EQ(BAK(), "alt");
}

TEST(Unvollstaendig, NameOfTheCopy) {
  struct FALL {
    const char* pfad;
    const char* kopie;
  } faelle[] = {{"C:\\ZUTATEN.LST", "C:\\ZUTATEN.BAK"},
                {"\\KOSTDAT\\LST\\REZEPTE.LST", "\\KOSTDAT\\LST\\REZEPTE.BAK"},
                {"C:\\DATEN.V1\\ZUTATEN", "C:\\DATEN.V1\\ZUTATEN.BAK"},
                {"A.B.LST", "A.B.BAK"}};
  for (const auto& f : faelle) EXPECT_EQ(SICHERUNGSNAME(f.pfad), f.kopie) << f.pfad;
}

}  // namespace

// The one table of condition names gives every screen's row as the design
// spells it: the product screens with "gastroösophagealer" in lower case.
TEST(Krankheitszeile, JedeFormAusEinerTabelle) {
  EXPECT_EQ(KRANKHEITSZEILE(2, " Für ", 32, '-', true), " Für gastroösophagealer Reflux -"_cp);
  EXPECT_EQ(KRANKHEITSZEILE(10, " Für ", 32, '-', true), " Für Übergewicht ---------------"_cp);
  EXPECT_EQ(KRANKHEITSZEILE(4, "   ", 30, '-', true), "   Leber / Galle / Magen -----"_cp);
  EXPECT_EQ(KRANKHEITSZEILE(2, " Für ", 30, ' ', true), " Für gastroösophagealer Reflux"_cp);
  EXPECT_EQ(KRANKHEITSZEILE(2, "  ", 28), "  Gastroösophagealer Reflux "_cp);
  EXPECT_EQ(KRANKHEITSZEILE(9, " Zutaten drucken für ", 47), " Zutaten drucken für Hypercholesterinämie      "_cp);
  EXPECT_STREQ(KRANKHEIT(2), "Gastroösophagealer Reflux");
  EXPECT_STREQ(KRANKHEIT(11), "");
}
