// The recipe module: record layout, loading and sorting the index, the file
// writes and their crash safety, scaling, suitability, the recipe list and
// search, and the printout.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../PROGRAMM/PROGRAMMRAHMEN.h"
#include "bildauszug.h"
#include "dateihilfe.h"
#include "testnamen.h"
#include "FELD.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "AUSDRUCK.h"
#include "pdf_hilfe.h"
#include "testhilfe.h"

namespace {

constexpr std::size_t SATZ = sizeof(REZEPTTEXT);

// A recipe as the entry program would store it: all lines empty, the
// preparation text blank.
REZEPTTEXT REZEPT_AUS(const std::string& name, int persohnen, std::vector<int> eignung = {},
                      int position = 0) {
  REZEPTTEXT r = REZEPT_LEER(name, persohnen, position);
  for (std::size_t k = 0; k < eignung.size() && k < 11; ++k)
    r.LISTE.EIGNUNG[k] = static_cast<unsigned char>(eignung[k]);
  return r;
}

void ZEILE_SETZEN(REZEPTTEXT& r, int nr, const std::string& text, int menge, int gesk) {
  r.ZUTATEN[nr - 1].TEXT = text;
  r.ZUTATEN[nr - 1].MENGE = menge;
  r.ZUTATEN[nr - 1].GESK = gesk;
}

std::vector<int> GICHT(int code) {
  std::vector<int> e(11, 0);
  e[5] = code;
  return e;
}

class RezeptTest : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    SPEICHERPFAD = STANDARDPFADE;
    SPP_DATEI d = SPP_KODIEREN(SPEICHERPFAD);
    ASSERT_EQ(TESTDATEI_SCHREIBEN(SPF, &d, sizeof d), 0);
    REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
    DRUCKER_TESTPUFFER(&DRUCK);
    DRUCKER_STOERUNG(false);
  }
  void TearDown() override {
    DIS();
    DRUCKER_TESTPUFFER(nullptr);
    DRUCKER_STOERUNG(false);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
    KOSTILO_TEST::TearDown();
  }

  void DATEI_SCHREIBEN(const std::vector<REZEPTTEXT>& saetze, const std::string& rest = "") {
    std::string inhalt;
    for (const auto& s : saetze) inhalt.append(reinterpret_cast<const char*>(&s), SATZ);
    inhalt += rest;
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", inhalt.data(), inhalt.size()), 0);
  }

  std::vector<REZEPTTEXT> DATEI_LESEN_ALLE() {
    std::string inhalt;
    EXPECT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", inhalt), 0);
    EXPECT_EQ(inhalt.size() % SATZ, 0u);
    std::vector<REZEPTTEXT> v(inhalt.size() / SATZ);
    if (!v.empty()) std::memcpy(v.data(), inhalt.data(), v.size() * SATZ);
    return v;
  }

  // The five recipes of the fixture, in file order, with their Gicht codes.
  void FUENF_REZEPTE() {
    DATEI_SCHREIBEN({REZEPT_AUS("ZWIEBELKUCHEN", 4, GICHT(0), 0),
                     REZEPT_AUS("APFELKUCHEN", 2, GICHT(3), 1),
                     REZEPT_AUS("GULASCH", 4, GICHT(2), 2),
                     REZEPT_AUS("\x8EHRENBROT", 1, GICHT(4), 3),  // ÄHRENBROT
                     REZEPT_AUS("APFEL", 1, GICHT(1), 4)});
  }

  void LADEN(int filter, bool position_neu = false) {
    NE();
    std::vector<REZEPTTEXT> rezepte;
    ASSERT_EQ(REZEPTDATEI_LESEN("C:\\REZEPTE.LST", rezepte).CODE, 0);
    INDEX_LADEN(rezepte, filter, position_neu, true);
    SORT1(0, REZANZEI::Z.MAXVAR + 1);
  }

  std::vector<std::string> NAMEN(int von, int bis) {
    std::vector<std::string> v;
    for (int nr = von; nr <= bis; ++nr) v.push_back(EINTRAG(nr).NAME.S());
    return v;
  }

  std::string DRUCK;
};

// ------------------------------------------------------------- layout ----

TEST_F(RezeptTest, SatzIstByteGenauAufgebaut) {
  REZEPTTEXT r = REZEPT_AUS("SUPPE", 0x0102, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 1}, 0x0A0B);
  ZEILE_SETZEN(r, 1, "KAROTTE", 0x01020304, 450);
  ZEILE_SETZEN(r, 50, "SALZ", 5, 0);
  r.ZUBEREITUNG[0][0] = 'K';
  r.ZUBEREITUNG[19][60] = '!';
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r);

  EXPECT_EQ(b[0], 0x02);  // PERSOHNEN, little-endian
  EXPECT_EQ(b[1], 0x01);
  EXPECT_EQ(b[2], 5);     // NAME length
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 3), 5), "SUPPE");
  EXPECT_EQ(b[43], 0);    // EIGNUNG
  EXPECT_EQ(b[47], 4);
  EXPECT_EQ(b[53], 1);
  EXPECT_EQ(b[54], 0x0B);  // POSITION
  EXPECT_EQ(b[55], 0x0A);
  EXPECT_EQ(b[56], 7);     // line 1: TEXT
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 57), 7), "KAROTTE");
  EXPECT_EQ(b[56 + 41], 0x04);  // MENGE
  EXPECT_EQ(b[56 + 44], 0x01);
  EXPECT_EQ(b[56 + 45], 450 & 0xFF);  // GESK
  EXPECT_EQ(b[56 + 46], 450 >> 8);
  EXPECT_EQ(b[56 + 49 * 49], 4);  // line 50
  EXPECT_EQ(b[56 + 49 * 49 + 41], 5);
  EXPECT_EQ(b[2506], 'K');  // preparation line 1, column 1
  EXPECT_EQ(b[2506 + 61 * 19 + 60], '!');  // line 20, column 61
  EXPECT_EQ(b[3725], '!');
}

// ------------------------------------------------------ loading, sorting ----

TEST_F(RezeptTest, LadenOhneFilterNimmtAlleUndSortiertFuellerAnsEnde) {
  FUENF_REZEPTE();
  LADEN(0);
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 5);
  EXPECT_EQ(REZANZEI::Z.N, 5);
  // APFEL before APFELKUCHEN (prefix first), ZWIEBEL... before Ä (142).
  EXPECT_EQ(NAMEN(1, 7), (std::vector<std::string>{"APFEL", "APFELKUCHEN", "GULASCH",
                                                   "ZWIEBELKUCHEN", "\x8EHRENBROT", LEER, LEER}));
  EXPECT_EQ(+EINTRAG(1).POSITION, 4);
  EXPECT_EQ(+EINTRAG(5).POSITION, 3);
  EXPECT_TRUE(IST_FUELLER(6));
  EXPECT_FALSE(IST_FUELLER(5));
  EXPECT_EQ(+EINTRAG(6).PERSOHNEN, 0);
}

TEST_F(RezeptTest, BedingungsfilterNimmtCodesNullBisZwei) {
  FUENF_REZEPTE();
  LADEN(6);  // Gicht
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 5);
  EXPECT_EQ(REZANZEI::Z.N, 3);
  EXPECT_EQ(NAMEN(1, 4), (std::vector<std::string>{"APFEL", "GULASCH", "ZWIEBELKUCHEN", LEER}));
  // A condition for which every recipe is neutral takes them all.
  LADEN(1);
  EXPECT_EQ(REZANZEI::Z.N, 5);
}

TEST_F(RezeptTest, PositionGespeichertOderNeuGesetzt) {
  DATEI_SCHREIBEN({REZEPT_AUS("B", 1, {}, 7), REZEPT_AUS("A", 1, {}, 9)});
  LADEN(0, false);
  EXPECT_EQ(+EINTRAG(1).POSITION, 9);  // as stored
  EXPECT_EQ(+EINTRAG(2).POSITION, 7);
  LADEN(0, true);
  EXPECT_EQ(+EINTRAG(1).POSITION, 1);  // the record number read
  EXPECT_EQ(+EINTRAG(2).POSITION, 0);
}

TEST_F(RezeptTest, LeereDateiGibtNurFueller) {
  DATEI_SCHREIBEN({});
  LADEN(0);
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 0);
  EXPECT_EQ(REZANZEI::Z.N, 0);
  EXPECT_TRUE(IST_FUELLER(1));
}

TEST_F(RezeptTest, SortierungNachCodepage437OhneFaltung) {
  // "apfel" (lower case) sorts after "ZWIEBEL"; a name beginning with ß
  // (225) sorts behind the LEER fillers of the recipe program.
  DATEI_SCHREIBEN({REZEPT_AUS("apfel", 1), REZEPT_AUS("\xE1MARREN", 1), REZEPT_AUS("ZWIEBEL", 1)});
  LADEN(0);
  EXPECT_EQ(NAMEN(1, 5),
            (std::vector<std::string>{"ZWIEBEL", "apfel", LEER, LEER, "\xE1MARREN"}));
}

TEST_F(RezeptTest, EinkaufslisteSortiertLeereFuellerNachVorn) {
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::EINKAUFA);
  DATEI_SCHREIBEN({REZEPT_AUS("C", 1), REZEPT_AUS("A", 1), REZEPT_AUS("B", 1)});
  LADEN(0);
  EXPECT_EQ(NAMEN(1, 6), (std::vector<std::string>{"", "", "A", "B", "C", ""}));
  EXPECT_TRUE(IST_FUELLER(1));
  EXPECT_FALSE(IST_FUELLER(3));
}

TEST_F(RezeptTest, MehrRezepteAlsPlaetzeStopptAmLetztenPlatz) {
  std::vector<REZEPTTEXT> v;
  for (int i = 0; i < INDEXPLAETZE + 2; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "R%04d", INDEXPLAETZE + 1 - i);
    v.push_back(REZEPT_AUS(name, 1, {}, i));
  }
  DATEI_SCHREIBEN(v);
  FENSTERAUF(10, 10, 70, 18, 1, "", 1, 0);
  LADEN(0);
  EXPECT_EQ(REZANZEI::Z.MAXVAR, INDEXPLAETZE + 2);
  EXPECT_EQ(REZANZEI::Z.N, INDEXPLAETZE);
  EXPECT_FALSE(IST_FUELLER(INDEXPLAETZE));
  EXPECT_EQ(EINTRAG(1).NAME.S(), "R0002");  // the first 501 records, sorted
  EXPECT_EQ(EINTRAG(INDEXPLAETZE).NAME.S(), "R0502");
  EXPECT_TRUE(IST_FUELLER(INDEXPLAETZE + 1));  // outside the slots
  EXPECT_EQ(TASTEN->wartezeiten, std::vector<int>{2000});
}

// --------------------------------------------------------- file writes ----

// A save finds its record by the name it had when it was loaded, never by
// a remembered record number: another program may have deleted or added
// recipes in the meantime.
TEST_F(RezeptTest, AnhaengenUndUeberschreibenFindenDenSatzAmNamen) {
  DATEI_SCHREIBEN({REZEPT_AUS("A", 1, {}, 0)}, "kaputt");  // a partial record at the end
  REZEPTTEXT neu = REZEPT_AUS("B", 2, {}, 0);  // a stale number: still appended
  EXPECT_EQ(REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), neu, "B"), SPEICHERSTAND::GESPEICHERT);
  EXPECT_EQ(+neu.LISTE.POSITION, 1);
  REZEPTTEXT weit = REZEPT_AUS("C", 3, {}, 40);  // beyond the end: appended at 2
  REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), weit, "C");
  EXPECT_EQ(+weit.LISTE.POSITION, 2);
  REZEPTTEXT aenderung = REZEPT_AUS("B", 6, {}, 2);  // the number is ignored
  REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), aenderung, "B");
  REZEPTTEXT umbenannt = REZEPT_AUS("D", 7, {}, 0);  // renamed while editing
  REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), umbenannt, "C");
  auto v = DATEI_LESEN_ALLE();
  ASSERT_EQ(v.size(), 3u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(+v[n].LISTE.POSITION, n);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "A");
  EXPECT_EQ(+v[1].LISTE.PERSOHNEN, 6);
  EXPECT_EQ(v[2].LISTE.NAME.S(), "D");
  EXPECT_EQ(+v[2].LISTE.PERSOHNEN, 7);

  // An edit of a recipe another program deleted in the meantime overwrites
  // nothing else: it is appended.
  REZEPTTEXT weg = REZEPT_AUS("X", 9, {}, 0);
  REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), weg, "GELOESCHT");
  v = DATEI_LESEN_ALLE();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].LISTE.NAME.S(), "A");
  EXPECT_EQ(v[3].LISTE.NAME.S(), "X");
}

TEST_F(RezeptTest, LoeschenRuecktNachUndNummeriertNeu) {
  FUENF_REZEPTE();
  REZEPT_ENTFERNEN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), "GULASCH");
  auto v = DATEI_LESEN_ALLE();
  ASSERT_EQ(v.size(), 4u);
  std::vector<std::string> namen;
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(+v[n].LISTE.POSITION, n);
    namen.push_back(v[n].LISTE.NAME.S());
  }
  EXPECT_EQ(namen, (std::vector<std::string>{"ZWIEBELKUCHEN", "APFELKUCHEN", "\x8EHRENBROT",
                                             "APFEL"}));
}

TEST_F(RezeptTest, LoeschenDesEinzigenSatzesGibtLeereDatei) {
  DATEI_SCHREIBEN({REZEPT_AUS("A", 1)});
  REZEPT_ENTFERNEN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), "A");
  EXPECT_TRUE(DATEI_EXISTIERT("C:\\REZEPTE.LST"));
  EXPECT_TRUE(DATEI_LESEN_ALLE().empty());
}

TEST_F(RezeptTest, AbsturzBeimLoeschenLaesstAlteDateiStehen) {
  FUENF_REZEPTE();
  std::string vorher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", vorher), 0);
  SYSTEMAUFRUF_STOEREN(1, EIO);
  const SPEICHERUNG s = REZEPT_ENTFERNEN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), "APFELKUCHEN");
  EXPECT_EQ(s, SPEICHERSTAND::FEHLER);
  try {
    ENDE_BEI_FEHLER(s);
    FAIL() << "a failed write must end the program";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 2);
  }
  std::string nachher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", nachher), 0);
  EXPECT_EQ(nachher, vorher);
}

TEST_F(RezeptTest, AbsturzBeimAnhaengenLaesstAlteDateiStehen) {
  FUENF_REZEPTE();
  std::string vorher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", vorher), 0);
  SICHER_SCHREIBEN_ABBRECHEN_NACH(5 * SATZ + 10);  // a full disk half way
  REZEPTTEXT neu = REZEPT_AUS("NEU", 1, {}, 5);
  TASTEN->taste('n');
  EXPECT_EQ(REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), neu, "NEU"), SPEICHERSTAND::ZURUECK);
  EXPECT_TRUE(TASTEN->tasten.empty());
  std::string nachher;
  ASSERT_EQ(DATEI_LESEN("C:\\REZEPTE.LST", nachher), 0);
  EXPECT_EQ(nachher, vorher);
}

// A long mixed run of appends, overwrites and deletions, every fourth
// write broken off somewhere in the middle: after each step the file is
// either the old or the new one, and every record n carries POSITION n.
TEST_F(RezeptTest, SatznummernBleibenUeberAnhaengenAendernLoeschenUndAbstuerze) {
  DATEI_SCHREIBEN({});
  std::vector<std::string> modell;  // names in file order
  unsigned zufall = 12345;
  auto naechste = [&zufall](unsigned n) {
    zufall = zufall * 1103515245u + 12345u;
    return (zufall >> 16) % n;
  };
  for (int schritt = 0; schritt < 120; ++schritt) {
    const bool absturz = schritt % 4 == 3;
    const long anzahl = static_cast<long>(modell.size());
    std::vector<std::string> neu = modell;
    unsigned art = anzahl == 0 ? 0 : naechste(3);
    // A broken write: a full disk (the user discards) or another write
    // error (the program ends).
    if (absturz) {
      if (schritt % 8 == 3) SICHER_SCHREIBEN_ABBRECHEN_NACH(static_cast<long>(naechste(SATZ * (anzahl + 1))));
      else SYSTEMAUFRUF_STOEREN(1 + naechste(3), EIO);
      TASTEN->taste('j');
    }
    try {
      SPEICHERSTAND stand;
      if (art == 0) {  // append
        std::string name = "N" + std::to_string(schritt);
        REZEPTTEXT r = REZEPT_AUS(name, 1, {}, 9999);
        SPEICHERUNG s = REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), r, name);
        ENDE_BEI_FEHLER(s);
        stand = s.STAND;
        neu.push_back(name);
      } else if (art == 1) {  // overwrite, renamed
        long nr = static_cast<long>(naechste(static_cast<unsigned>(anzahl)));
        std::string name = "U" + std::to_string(schritt);
        REZEPTTEXT r = REZEPT_AUS(name, 2, {}, 0);
        SPEICHERUNG s = REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), r, modell[nr]);
        ENDE_BEI_FEHLER(s);
        stand = s.STAND;
        neu[nr] = name;
      } else {  // delete
        long d = static_cast<long>(naechste(static_cast<unsigned>(anzahl)));
        SPEICHERUNG s = REZEPT_ENTFERNEN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), modell[d]);
        ENDE_BEI_FEHLER(s);  // the program ends on another write error
        stand = s.STAND;
        neu.erase(neu.begin() + d);
      }
      EXPECT_EQ(stand, absturz ? SPEICHERSTAND::VERWORFEN : SPEICHERSTAND::GESPEICHERT)
          << "step " << schritt;
      if (stand == SPEICHERSTAND::GESPEICHERT) modell = neu;
    } catch (const PROGRAMMENDE&) {
      EXPECT_TRUE(absturz) << "step " << schritt;
    }
    TASTEN->tasten.clear();
    SYSTEMAUFRUF_STOEREN(0, 0);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
    auto v = DATEI_LESEN_ALLE();
    ASSERT_EQ(v.size(), modell.size()) << "step " << schritt;
    for (std::size_t n = 0; n < v.size(); ++n) {
      EXPECT_EQ(+v[n].LISTE.POSITION, static_cast<int>(n)) << "step " << schritt;
      EXPECT_EQ(v[n].LISTE.NAME.S(), modell[n]) << "step " << schritt;
    }
  }
}

// ------------------------------------------------- scaling, suitability ----

struct SKALIERFALL {
  int menge, persohnen, teiler, erwartet;
};

TEST_F(RezeptTest, SkalierenTeiltZuerstDannMalGenommen) {
  const SKALIERFALL faelle[] = {
      {250, 4, 2, 124},  // 250 div 4 = 62, x 2
      {3, 4, 2, 0},      {3, 4, 100, 0},  {500, 4, 6, 750}, {10, 4, 6, 12},
      {250, 4, 0, 62},   // fewer than 1 person: 1
      {250, 0, 2, 500},  // a stored 0 persons counts as 1
      {0, 4, 3, 0},
  };
  for (const auto& f : faelle) {
    REZEPTTEXT r = REZEPT_AUS("X", f.persohnen);
    ZEILE_SETZEN(r, 7, "P", f.menge, f.menge);
    int16_t p = static_cast<int16_t>(f.persohnen);
    SKALIEREN(r, p, f.teiler);
    EXPECT_EQ(+r.ZUTATEN[6].MENGE, f.erwartet) << f.menge << " for " << f.persohnen << " -> "
                                              << f.teiler;
    EXPECT_EQ(+r.ZUTATEN[6].GESK, f.erwartet);
  }
}

TEST_F(RezeptTest, UmrechnenNimmtLeerOderNullAlsEinePerson) {
  for (const char* eingabe : {"", "0", "2"}) {
    DATEI_SCHREIBEN({REZEPT_AUS("A", 4)});
    LADEN(0);
    REZANZEI::Z.AKTUELL = 1;
    REZANZEI::Z.REZEPT = REZEPT_AUS("A", 4);
    ZEILE_SETZEN(REZANZEI::Z.REZEPT, 1, "MEHL", 250, 100);
    TASTEN->text(eingabe).taste(TASTE::ENTER);
    UMRECHNEN();
    int personen = std::string(eingabe) == "2" ? 2 : 1;
    EXPECT_EQ(+GEWAEHLT().PERSOHNEN, personen) << eingabe;
    EXPECT_EQ(+REZANZEI::Z.REZEPT.ZUTATEN[0].MENGE, 62 * personen);
    EXPECT_EQ(+REZANZEI::Z.REZEPT.LISTE.PERSOHNEN, 4);  // the record keeps the stored value
  }
}

TEST_F(RezeptTest, EignungSteigtNurUndFaelltNie) {
  LIESTE kopf;
  std::memset(&kopf, 0, sizeof kopf);
  auto marken = [](unsigned char gicht) {
    std::vector<unsigned char> t(11, EIGNUNG_NEUTRAL);
    t[5] = gicht;
    return t;
  };
  EIGNUNG_ANHEBEN(kopf, marken(EIGNUNG_UNGEEIGNET).data());
  EXPECT_EQ(kopf.EIGNUNG[5], CODE_UNGEEIGNET);
  EIGNUNG_ANHEBEN(kopf, marken(EIGNUNG_BESONDERS).data());  // a later line cannot lower it
  EXPECT_EQ(kopf.EIGNUNG[5], CODE_UNGEEIGNET);
  EXPECT_EQ(kopf.EIGNUNG[0], CODE_NEUTRAL);

  const std::pair<unsigned char, unsigned char> stufen[] = {
      {EIGNUNG_NEUTRAL, 0}, {EIGNUNG_BESONDERS, 1}, {EIGNUNG_GEEIGNET, 2}, {EIGNUNG_WENIGER, 3}};
  std::memset(&kopf, 0, sizeof kopf);
  for (auto [marke, code] : stufen) {
    EIGNUNG_ANHEBEN(kopf, marken(marke).data());
    EXPECT_EQ(kopf.EIGNUNG[5], code) << int(marke);
  }
  EIGNUNG_ANHEBEN(kopf, marken(EIGNUNG_GEEIGNET).data());
  EXPECT_EQ(kopf.EIGNUNG[5], 3);
}

// ------------------------------------------------------ list and search ----

TEST_F(RezeptTest, ListeHatDreizehnEintraegeUndFuellerRufenNurDieGlocke) {
  DATEI_SCHREIBEN({REZEPT_AUS("C", 1, GICHT(3)), REZEPT_AUS("A", 1), REZEPT_AUS("B", 1)});
  LADEN(0);
  // End, Enter on the filler entry 13 (bell), then Esc.
  TASTEN->erweitert(TASTE::ENDE).taste(TASTE::ENTER).taste(TASTE::ESC);
  const WAHL w = AUSWAHL();
  EXPECT_FALSE(w.GEWAEHLT);
  try {
    ENDE_BEI(w.FOLGE);
    FAIL() << "Esc in the list ends the program";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 13);
  EXPECT_EQ(REZANZEI::Z.AKTUELL, 13);
  EXPECT_EQ(TASTEN->pieptoene, 1);
  EXPECT_FALSE(INDEX_DA());
}

TEST_F(RezeptTest, ListeZeigtNamenMarkenUndLegende) {
  DATEI_SCHREIBEN({REZEPT_AUS("C", 1, GICHT(3)), REZEPT_AUS("A", 1), REZEPT_AUS("B", 1)});
  LADEN(0);
  TASTEN->erweitert(TASTE::RUNTER).erweitert(TASTE::RUNTER);
  TASTEN->leer = [this] {
    // Window (7,1)-(72,25): interior from column 8, row 2.
    EXPECT_EQ(ZEILE_CP(2, 8, 30), " Nr. :  3 Rezept : C   ");
    // Row 3: entry 1, normal colours, cleared with a LEER bar.
    EXPECT_EQ(ZEILE_CP(4, 8, 71), std::string(39, ' ') + "A " + "+ + + + + + + + + + + " + " ");
    // The selected entry C is not suitable for Gicht and ends in the arrow.
    std::string marken = "+ + + + +   + + + + + ";
    EXPECT_EQ(ZEILE_CP(6, 8, 71), std::string(39, ' ') + "C " + marken + "\x1b");
    EXPECT_EQ(ATTR(71, 6) & 0x80, 0x80);  // blinking arrow
    // Entry 4, a filler: the bar of 40 x 176.
    EXPECT_EQ(ZEILE_CP(7, 8, 48), LEER + " ");
    // Legend: Gicht is condition 6, its corner in column 52 of the window.
    EXPECT_EQ(ZEICHEN_AN(7 + 52, 18), 0xD9);
    EXPECT_EQ(ZEILE_CP(18, 8, 46), std::string(13, ' ') + "Gicht" + std::string(21, ' '));
    EXPECT_EQ(ZEICHEN_AN(7 + 54, 18), 0xB3);
    EXPECT_EQ(ZEICHEN_AN(7 + 42, 11), 0x18);
    TASTEN->taste(TASTE::ENTER);
    TASTEN->leer = nullptr;
  };
  EXPECT_TRUE(AUSWAHL().GEWAEHLT);
  EXPECT_EQ(GEWAEHLT().NAME.S(), "C");
}

TEST_F(RezeptTest, SucheIstGrossKleinGenau) {
  DATEI_SCHREIBEN({REZEPT_AUS("Apfelkuchen", 1), REZEPT_AUS("APFELKUCHEN", 1),
                   REZEPT_AUS("BROT", 1)});
  LADEN(0);
  REZANZEI::Z.MAXVAR = 13;
  REZANZEI::Z.AKTUELL = REZANZEI::Z.ANFANG = REZANZEI::Z.POSY = 1;
  TASTEN->text("kuchen").taste(TASTE::ENTER);  // typed text is upper-cased
  SUCH();
  EXPECT_EQ(EINTRAG(REZANZEI::Z.AKTUELL).NAME.S(), "APFELKUCHEN");
  EXPECT_EQ(REZANZEI::Z.POSY, 1);

  REZANZEI::Z.AKTUELL = REZANZEI::Z.ANFANG = 2;
  TASTEN->text("TORTE").taste(TASTE::ENTER);
  SUCH();
  EXPECT_EQ(REZANZEI::Z.AKTUELL, 2);  // unchanged
  EXPECT_EQ(TASTEN->wartezeiten, std::vector<int>{3000});
}

// ------------------------------------------------- keys of the screens ----

// Key scripts: codes of 256 and more are extended keys (0, code - 256).
constexpr int BILDAB = 256 + TASTE::BILDRUNTER, BILDAUF = 256 + TASTE::BILDHOCH,
              AB = 256 + TASTE::RUNTER, AUF = 256 + TASTE::HOCH, ENDE = 256 + TASTE::ENDE,
              POS1 = 256 + TASTE::POS1, F1 = 256 + TASTE::F1, F2 = 256 + TASTE::F2,
              F5 = 256 + TASTE::F5, F9 = 256 + TASTE::F9, F10 = 256 + TASTE::F10;

void TASTEN_GEBEN(KOPFLOS& k, const std::vector<int>& folge) {
  for (int t : folge) {
    if (t >= 256) k.erweitert(static_cast<unsigned char>(t - 256));
    else k.taste(static_cast<unsigned char>(t));
  }
}

class TastenTest : public RezeptTest {
protected:
  // Twenty recipes R01..R20: the list has 26 entries.
  void ZWANZIG_REZEPTE() {
    std::vector<REZEPTTEXT> v;
    for (int i = 1; i <= 20; ++i) {
      char name[4];
      std::snprintf(name, sizeof name, "R%02d", i);
      v.push_back(REZEPT_AUS(name, 1, {}, i - 1));
    }
    DATEI_SCHREIBEN(v);
    LADEN(0);
  }
  // Runs the list on the keys, then Esc, on which the program ends.
  void LISTE_MIT(const std::vector<int>& folge) {
    TASTEN_GEBEN(*TASTEN, folge);
    TASTEN->taste(TASTE::ESC);
    EXPECT_THROW(ENDE_BEI(AUSWAHL().FOLGE), PROGRAMMENDE);
  }
};

struct LISTENFALL {
  const char* name;
  std::vector<int> tasten;
  int aktuell, anfang, posy;
};

class ListenTastenTest : public TastenTest, public ::testing::WithParamInterface<LISTENFALL> {};

TEST_P(ListenTastenTest, BlaetternUndSpringen) {
  const LISTENFALL& f = GetParam();
  ZWANZIG_REZEPTE();
  TASTEN_GEBEN(*TASTEN, f.tasten);
  TASTEN->leer = [this, &f] {
    // Row 1 names the selection; row 3 shows the entry ANFANG, the bar the
    // entry AKTUELL at row POSY + 2 (window (7,1)-(72,25)).
    EXPECT_EQ(ZEILE_CP(2, 8, 16), " Nr. :" + RECHTSBUENDIG(f.aktuell, 3));
    auto name_in = [](int zeile) {
      std::string z = ZEILE_CP(zeile + 1, 8, 47);
      return z.substr(z.find_last_of(' ') + 1);
    };
    EXPECT_EQ(name_in(3), EINTRAG(f.anfang).NAME.S().empty() ? LEER : EINTRAG(f.anfang).NAME.S());
    EXPECT_EQ(ATTR(8 + 40, f.posy + 3), 0x01) << "bar in the inverse colours";
    TASTEN->taste(TASTE::ESC);
    TASTEN->leer = nullptr;
  };
  EXPECT_THROW(ENDE_BEI(AUSWAHL().FOLGE), PROGRAMMENDE);
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 26);
  EXPECT_EQ(REZANZEI::Z.AKTUELL, f.aktuell);
  EXPECT_EQ(REZANZEI::Z.ANFANG, f.anfang);
  EXPECT_EQ(REZANZEI::Z.POSY, f.posy);
}

INSTANTIATE_TEST_SUITE_P(
    Liste, ListenTastenTest,
    ::testing::Values(LISTENFALL{"BildRunter", {BILDAB}, 7, 7, 1},
                      LISTENFALL{"ZweimalBildRunter", {BILDAB, BILDAB}, 13, 13, 1},
                      LISTENFALL{"BildRunterNichtUeberDasEnde", {BILDAB, BILDAB, BILDAB}, 13, 13, 1},
                      LISTENFALL{"BildHochAmAnfang", {BILDAUF}, 1, 1, 1},
                      LISTENFALL{"BildRunterUndHoch", {BILDAB, BILDAUF}, 1, 1, 1},
                      LISTENFALL{"RunterDannBildRunter", {AB, AB, AB, BILDAB}, 10, 7, 4},
                      LISTENFALL{"EndeDannBildHoch", {ENDE, BILDAUF}, 20, 14, 7},
                      LISTENFALL{"RunterRolltNachSieben", {AB, AB, AB, AB, AB, AB, AB, AB}, 9, 3, 7},
                      LISTENFALL{"HochAmAnfang", {AUF}, 1, 1, 1},
                      LISTENFALL{"RunterAmEnde", {ENDE, AB}, 26, 20, 7},
                      LISTENFALL{"Pos1", {ENDE, AUF, POS1}, 1, 1, 1}),
    NACH_NAME());

TEST_F(TastenTest, F10SuchtInDerListe) {
  ZWANZIG_REZEPTE();
  TASTEN_GEBEN(*TASTEN, {AB, F10});
  TASTEN->text("r15").taste(TASTE::ENTER);
  TASTEN->leer = [this] {
    EXPECT_EQ(REZANZEI::Z.AKTUELL, 15);
    EXPECT_EQ(REZANZEI::Z.ANFANG, 15);
    EXPECT_EQ(REZANZEI::Z.POSY, 1);
    EXPECT_EQ(ZEILE_CP(2, 8, 26), " Nr. : 15 Rezept : ");
    TASTEN->taste(TASTE::ENTER);
    TASTEN->leer = nullptr;
  };
  EXPECT_TRUE(AUSWAHL().GEWAEHLT);
  EXPECT_EQ(GEWAEHLT().NAME.S(), "R15");
  EXPECT_FALSE(REZANZEI::Z.NOCHMAHL);
}

TEST_F(TastenTest, SucheNaheDemEndeRolltNichtUeberDenLetztenEintrag) {
  // 501 recipes fill the index: the list has no filler rows behind them.
  std::vector<REZEPTTEXT> v;
  for (int i = 0; i <= 500; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "R%03d", i);
    v.push_back(REZEPT_AUS(name, 1, {}, i));
  }
  DATEI_SCHREIBEN(v);
  LADEN(0);
  TASTEN_GEBEN(*TASTEN, {F10});
  TASTEN->text("499").taste(TASTE::ENTER);
  TASTEN_GEBEN(*TASTEN, {AB});
  std::vector<std::string> zeilen;
  TASTEN->leer = [&] {
    for (int y = 4; y <= 10; ++y) zeilen.push_back(ZEILE_CP(y, 8, 47));
    TASTEN->taste(TASTE::ENTER);
    TASTEN->leer = nullptr;
  };
  EXPECT_TRUE(AUSWAHL().GEWAEHLT);
  EXPECT_EQ(REZANZEI::Z.MAXVAR, 501);
  EXPECT_EQ(GEWAEHLT().NAME.S(), "R500");
  EXPECT_EQ(REZANZEI::Z.ANFANG, 495);
  EXPECT_EQ(REZANZEI::Z.POSY, 7);
  // The seven rows are the last seven recipes, each once.
  ASSERT_EQ(zeilen.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "R%03d", 494 + i);
    EXPECT_EQ(zeilen[i], std::string(36, ' ') + name) << i;
  }
}

TEST_F(TastenTest, F9PfaddialogZaehltAlsEnter) {
  ZWANZIG_REZEPTE();
  REZANZEI::Z.NOCHMAHL = false;
  TASTEN_GEBEN(*TASTEN, {AB, F9, TASTE::ESC});  // the path dialog left at once
  EXPECT_TRUE(AUSWAHL().GEWAEHLT);
  EXPECT_EQ(GEWAEHLT().NAME.S(), "R02");
  EXPECT_TRUE(REZANZEI::Z.NOCHMAHL);
  EXPECT_EQ(TASTEN->pieptoene, 0);

  // On a filler row there is no recipe: the list ends without one.
  REZANZEI::Z.NOCHMAHL = false;
  TASTEN_GEBEN(*TASTEN, {ENDE, F9, TASTE::ESC});
  EXPECT_FALSE(AUSWAHL().GEWAEHLT);
  EXPECT_TRUE(REZANZEI::Z.NOCHMAHL);
  EXPECT_EQ(TASTEN->pieptoene, 0);
  REZANZEI::Z.NOCHMAHL = false;
}

TEST_F(TastenTest, F9MitNeuemRezeptpfadHoltDenEintragAusDerGeladenenDatei) {
  ZWANZIG_REZEPTE();
  // The dialog's second line is the recipe path: clear it, type another.
  TASTEN_GEBEN(*TASTEN, {AB, F9, AB, TASTE::ENTER});
  for (int i = 0; i < 20; ++i) TASTEN->taste(TASTE::RUECK);
  TASTEN->text("C:\\ANDERE.LST").taste(TASTE::ENTER).taste(TASTE::ESC);
  EXPECT_TRUE(AUSWAHL().GEWAEHLT);
  EXPECT_TRUE(REZANZEI::Z.NOCHMAHL);
  // The chosen entry is still read from the file the list came from ...
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "C:\\REZEPTE.LST");
  REZEPTTEXT r;
  ASSERT_TRUE(REZEPT_HOLEN(GEWAEHLT().POSITION, r).DA);
  EXPECT_EQ(r.LISTE.NAME.S(), "R02");
  // ... and the next round reads the new path from the path file.
  GETSPEICHERPFAD();
  EXPECT_EQ(SPEICHERPFAD.REZEPTPFAD, "C:\\ANDERE.LST");
  REZANZEI::Z.NOCHMAHL = false;
}

// F1 in the list starts the viewer with the program's page; F5 opens the
// calculator over the list and the list goes on afterwards.
TEST_F(TastenTest, F1UndF5InDerListe) {
  for (auto programm : {REZEPTPROGRAMM::REZEPTPR, REZEPTPROGRAMM::EINKAUFA}) {
    REZANZEI_EINSTELLEN(programm);
    ZWANZIG_REZEPTE();
    GESTARTET.clear();
    int ebene = NR;
    TASTEN_GEBEN(*TASTEN, {F1, F5});
    TASTEN->leer = [this, ebene] {
      EXPECT_EQ(NR, ebene + 2);  // the list and the calculator
      TASTEN->taste(TASTE::ESC);  // closes the calculator
      TASTEN->leer = [this, ebene] {
        EXPECT_EQ(NR, ebene + 1);
        TASTEN->taste(TASTE::ESC);
        TASTEN->leer = nullptr;
      };
    };
    EXPECT_THROW(ENDE_BEI(AUSWAHL().FOLGE), PROGRAMMENDE);
    ASSERT_EQ(GESTARTET.size(), 1u);
    EXPECT_EQ(GESTARTET[0].second,
              programm == REZEPTPROGRAMM::EINKAUFA ? "Z  53" : "Z 43");
  }
}

// The ingredient display: 15 of the 50 lines, paged by 14.
struct ZUTATENFALL {
  const char* name;
  std::vector<int> tasten;
  int ak;        // the selected line, shown in row 1
  int erste;     // the line shown in the first row
};

class ZutatenZeigenTest : public TastenTest,
                          public ::testing::WithParamInterface<ZUTATENFALL> {};

TEST_P(ZutatenZeigenTest, BlaetternUndSpringen) {
  const ZUTATENFALL& f = GetParam();
  DATEI_SCHREIBEN({REZEPT_AUS("A", 1)});
  LADEN(0);
  REZANZEI::Z.AKTUELL = 1;
  REZANZEI::Z.REZEPT = REZEPT_AUS("A", 1);
  for (int nr = 1; nr <= ZUTATENZEILEN; ++nr) {
    char name[16];
    std::snprintf(name, sizeof name, "Z%02d", nr);
    ZEILE_SETZEN(REZANZEI::Z.REZEPT, nr, name, nr, 0);
  }
  TASTEN_GEBEN(*TASTEN, f.tasten);
  TASTEN->leer = [this, &f] {
    // Window (7,2)-(74,23): row 1 at screen row 3, the first line at row 6.
    EXPECT_EQ(ZEILE_CP(3, 8, 17), " Nr. :" + RECHTSBUENDIG(f.ak, 4));
    char name[16];
    std::snprintf(name, sizeof name, "Z%02d", f.erste);
    EXPECT_EQ(ZEILE_CP(6, 8, 10), name);
    std::snprintf(name, sizeof name, "Z%02d", f.ak);
    int zeile = 6 + f.ak - f.erste;
    EXPECT_EQ(ZEILE_CP(zeile, 8, 10), name);
    EXPECT_EQ(ATTR(8, zeile), 0x01) << "bar in the inverse colours";
    TASTEN_GEBEN(*TASTEN, {F2});
    TASTEN->leer = nullptr;
  };
  const int ebene = NR;
  ZUTATEN_ZEIGEN();
  EXPECT_EQ(NR, ebene);
}

// The missing-file message in its forms: the reading tasks leave their part,
// the writing tasks end the program and may offer a new file (Enter).
TEST_F(TastenTest, DateiFehltInSeinenFormen) {
  struct FALL {
    const char* name;
    bool programm, neu;
    std::vector<std::string> zeilen;  // rows 12 to 16, trimmed
    int taste;                        // the key given; returned
  } const faelle[] = {
      {"Lesen", false, false,
       {" Die Datei mit den Rezepten wurde nicht gefunden.",
        " geben Sie den richtigen Suchpfad ein oder brechen",
        " Sie diesen Programmteil mit  \" Esc \"  ab.", "", " Taste drücken..."},
       TASTE::ESC},
      {"Schreiben", true, false,
       {" Die Datei mit den Rezepten wurde nicht gefunden.",
        " Geben Sie den richtigen Suchpfad ein oder brechen",
        " Sie das Programm mit  \" Esc \"  ab.", "", " Taste drücken..."},
       'x'},
      {"SchreibenNeu", true, true,
       {" Die Datei mit den Rezepten wurde nicht gefunden.",
        " Geben Sie den richtigen Suchpfad ein oder brechen",
        " Sie das Programm mit  \" Esc \"  ab.", " Mit \" RETURN \" eröffnen Sie eine neue Rezeptdatei",
        " im Pfad C:\\REZEPTE.LST"},
       TASTE::ENTER},
  };
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> gesehen;
    TASTEN->leer = [&] {
      // The window (10,10)-(70,18) stands: its rows 2 to 6.
      for (int y = 12; y <= 16; ++y) {
        std::string z = ZEILE_TEXT(y, 11, 69);
        while (!z.empty() && z.back() == ' ') z.pop_back();
        gesehen.push_back(z);
      }
      // Enter is passed over where no new file is offered.
      if (!f.neu) TASTEN->taste(TASTE::ENTER);
      TASTEN->taste(static_cast<unsigned char>(f.taste));
      TASTEN->leer = nullptr;
    };
    const int ebene = NR;
    EXPECT_EQ(DATEI_FEHLT_FRAGE(f.programm, f.neu), f.taste);
    EXPECT_EQ(gesehen, f.zeilen);
    EXPECT_EQ(NR, ebene);
  }
}

// The whole ingredient display, cell by cell: window, head, lines, bar and
// key hints.
TEST_F(TastenTest, ZutatenanzeigeBildGenau) {
  DATEI_SCHREIBEN({REZEPT_AUS("A", 1)});
  LADEN(0);
  REZANZEI::Z.AKTUELL = 1;
  REZANZEI::Z.REZEPT = REZEPT_AUS("A", 4);
  ZEILE_SETZEN(REZANZEI::Z.REZEPT, 1, "KAROTTE", 250, 450);
  ZEILE_SETZEN(REZANZEI::Z.REZEPT, 2, "ZWIEBEL", 40, 16);
  std::string bild;
  TASTEN_GEBEN(*TASTEN, {AB});
  TASTEN->leer = [this, &bild] {
    bild = BILDAUSZUG(1, 1, 80, 25);
    TASTEN_GEBEN(*TASTEN, {F2});
    TASTEN->leer = nullptr;
  };
  ZUTATEN_ZEIGEN();
  EXPECT_EQ(bild, REFERENZBILD("zutatenanzeige.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Zutaten, ZutatenZeigenTest,
    ::testing::Values(ZUTATENFALL{"Anfang", {}, 1, 1},
                      ZUTATENFALL{"BildRunter", {BILDAB}, 15, 15},
                      ZUTATENFALL{"ZweimalBildRunter", {BILDAB, BILDAB}, 29, 29},
                      ZUTATENFALL{"BildRunterNichtUeberDasEnde", {BILDAB, BILDAB, BILDAB}, 29, 29},
                      ZUTATENFALL{"BildHochAmAnfang", {BILDAUF}, 1, 1},
                      ZUTATENFALL{"BildRunterUndHoch", {AB, BILDAB, BILDAUF}, 2, 1},
                      ZUTATENFALL{"Ende", {ENDE}, 50, 36},
                      ZUTATENFALL{"EndeRunter", {ENDE, AB}, 50, 36},
                      ZUTATENFALL{"EndeBildHoch", {ENDE, BILDAUF}, 36, 22},
                      ZUTATENFALL{"RunterRollt", std::vector<int>(16, AB), 17, 3},
                      ZUTATENFALL{"Pos1", {ENDE, POS1}, 1, 1}),
    NACH_NAME());

// F1 and F5 in both recipe displays; F2 switches from the preparation text
// to the ingredients and back.
TEST_F(TastenTest, F1F2UndF5InDenAnzeigen) {
  DATEI_SCHREIBEN({REZEPT_AUS("A", 1)});
  LADEN(0);
  REZANZEI::Z.AKTUELL = 1;
  REZANZEI::Z.REZEPT = REZEPT_AUS("A", 1);
  const int ebene = NR;
  TASTEN_GEBEN(*TASTEN, {F1, F5});
  TASTEN->leer = [this, ebene] {
    EXPECT_EQ(NR, ebene + 2);
    TASTEN_GEBEN(*TASTEN, {TASTE::ESC, F2, F1, F5});
    TASTEN->leer = [this, ebene] {
      EXPECT_EQ(NR, ebene + 3);  // preparation, ingredients, calculator
      EXPECT_NE(ZEILE_GEKUERZT(2).find("[ ZUTATEN ZEIGEN ]"), std::string::npos);
      TASTEN_GEBEN(*TASTEN, {TASTE::ESC, F2});
      TASTEN->leer = [this, ebene] {
        EXPECT_EQ(NR, ebene + 1);
        TASTEN->taste(TASTE::ESC);
        TASTEN->leer = nullptr;
      };
    };
  };
  ZUBEREITUNG_ZEIGEN();
  EXPECT_EQ(NR, ebene);
  ASSERT_EQ(GESTARTET.size(), 2u);
  EXPECT_EQ(GESTARTET[0].second, "Z 43");
  EXPECT_EQ(GESTARTET[1].second, "Z 43");
}

// ------------------------------------------------------------ printout ----

class DruckTest : public RezeptTest {
protected:
  void VORBEREITEN(bool mit_zutaten) {
    REZEPTTEXT r = REZEPT_AUS("SUPPE", 4, {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0});
    DATEI_SCHREIBEN({r});
    LADEN(0);
    REZANZEI::Z.AKTUELL = 1;
    REZANZEI::Z.REZEPT = r;
    if (mit_zutaten) {
      ZEILE_SETZEN(REZANZEI::Z.REZEPT, 3, "KAROTTE", 124, 100);
      ZEILE_SETZEN(REZANZEI::Z.REZEPT, 9, "WASSER", 500, 0);
    }
    std::memcpy(REZANZEI::Z.REZEPT.ZUBEREITUNG[0], "Kochen.", 7);
    GEWAEHLT().PERSOHNEN = 2;
  }

  std::string ERWARTET(const std::string& zutaten) {
    const std::string Z = "\r\n";
    std::string s = Z;  // the printer check
    s += std::string(39, ' ') + "1" + Z + Z;
    s += " Rezept SUPPE" + Z + Z;
    s += " Die Mengen und Kcal. bzw KJoule.- zahlen beziehen sich auf 2 Portionen." + Z + Z;
    s += std::string(29, ' ') + "Bezeichnung       Gramm        Kcal      KJoule" + Z + Z;
    s += zutaten;
    s += "\r\f" + Z;
    s += Z + std::string(39, ' ') + "2" + Z + Z;
    s += " Rezept SUPPE Zubereitung" + Z + Z;
    s += std::string(10, ' ') + "Kochen." + std::string(53, ' ') + Z + Z;
    for (int i = 1; i < 20; ++i) s += std::string(70, ' ') + Z + Z;
    s += " F\x81r Lactasemangel neutral wenn norm. Portionen." + Z;
    s += " F\x81r Z\x94liakie besonders geeignet." + Z;
    s += " F\x81r Gastro\x94sophagealer Reflux geeignet." + Z;
    s += " F\x81r Obstipation nicht geeignet." + Z;
    s += " F\x81r Leber / Galle / Magen vollkommen ungeeignet." + Z;
    for (const char* k : {"Gicht", "Diabetes Mellitus", "Hypertonie", "Hypertriglycerin\x84mie",
                          "Hypercholesterin\x84mie", "\x9A" "bergewicht"})
      s += std::string(" F\x81r ") + k + " neutral wenn norm. Portionen." + Z;
    s += "\r\f" + Z;
    return s;
  }
};

TEST_F(DruckTest, RezeptMitZutaten) {
  VORBEREITEN(true);
  DRUCKEN();
  std::string zeilen = std::string(33, ' ') + "KAROTTE" + "          124" + "          100" +
                       "          419\r\n" + std::string(34, ' ') + "WASSER" + "          500" +
                       "            0" + "            0\r\n";
  EXPECT_EQ(DRUCK, ERWARTET(zeilen));
  // Printing again prints the same pages again.
  DRUCK.clear();
  DRUCKEN();
  EXPECT_EQ(DRUCK, ERWARTET(zeilen));
}

// With values in the product table the printout gains a third page, the
// table of one portion from the stored amounts (stored for 4 persons,
// shown for 2); "naehrwerte = nein" leaves the two pages alone.
TEST_F(DruckTest, DritteSeiteMitDenNaehrwertenJePortion) {
  TYPE_TABELLE karotte{}, wasser{};
  karotte.TEXT = "KAROTTE";
  karotte.KCAL = "41";
  wasser.TEXT = "WASSER";
  wasser.KCAL = "0";
  for (TYPE_TABELLE* p : {&karotte, &wasser})
    for (auto& t : p->TEIL) t = EIGNUNG_NEUTRAL;
  const std::string lst = std::string(reinterpret_cast<const char*>(&karotte), sizeof karotte) +
                          std::string(reinterpret_cast<const char*>(&wasser), sizeof wasser);
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", lst.data(), lst.size()), 0);
  const std::string nwt = "# KOSTILO-NWT 1\nKAROTTE\t0.93\t0.24\t0.037\t0\t6.78\t4.74\t2.8\t0\t69\t0\n"
                          "WASSER\t0\t0\t0\t0\t0\t0\t0\t0\t\t0\n";
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.NWT", nwt.data(), nwt.size()), 0);
  VORBEREITEN(true);
  REZANZEI::Z.REZEPT_GESPEICHERT = REZANZEI::Z.REZEPT;  // the amounts as stored, for 4 persons
  std::string zeilen = std::string(33, ' ') + "KAROTTE" + "          124" + "          100" +
                       "          419\r\n" + std::string(34, ' ') + "WASSER" + "          500" +
                       "            0" + "            0\r\n";
  const std::string zwei = ERWARTET(zeilen);
  DRUCKEN();
  ASSERT_EQ(DRUCK.substr(0, zwei.size()), zwei);
  const std::string drei = DRUCK.substr(zwei.size());
  const std::string Z = "\r\n";
  const std::string kopf = Z + std::string(39, ' ') + "3" + Z + Z + " Rezept SUPPE N\x84hrwerte je Portion" + Z +
                           " Je Portion (1 Person), aus den Mengen f\x81r 4 Personen und den Zutaten" + Z;
  EXPECT_EQ(drei.substr(0, kopf.size()), kopf);
  // 31 g KAROTTE and 125 g WASSER a portion; WASSER has no sodium value.
  for (const std::string zeile :
       {" Energie            25 kcal                         \x9A" "bergewicht\r\n",
        " Kohlenhydrate     2,1 g     = 0,2 KE = 0,2 BE      Diabetes Mellitus\r\n",
        " Salz              0,1 g     (1 Zutat ohne Wert)    Hypertonie (6 g/Tag)\r\n",
        " Ballaststoffe     0,9 g                            Obstipation (30 g/Tag)\r\n"})
    EXPECT_NE(drei.find(zeile), std::string::npos) << zeile << drei;
  EXPECT_EQ(drei.substr(drei.size() - 4), "\r\f\r\n");

  setenv("KOSTILO_NAEHRWERTE", "Nein", 1);
  DRUCK.clear();
  DRUCKEN();
  unsetenv("KOSTILO_NAEHRWERTE");
  EXPECT_EQ(DRUCK, zwei);
}

// F4 in the preparation text: the window of one portion; on a drive
// without values every value is unknown, never 0.
TEST_F(DruckTest, F4ZeigtDieNaehrwerteJePortion) {
  VORBEREITEN(true);
  REZANZEI::Z.REZEPT_GESPEICHERT = REZANZEI::Z.REZEPT;
  std::string fenster, tastenzeile;
  int leer = 0;
  TASTEN->erweitert(TASTE::F4).erweitert(TASTE::F1);  // F1 there: its manual page
  TASTEN->leer = [&] {
    if (++leer == 1) {
      for (int y = 1; y <= ZEILEN; ++y) fenster += ZEILE_TEXT(y) + "\n";
    } else {
      for (int y = 1; y <= ZEILEN; ++y)
        if (ZEILE_TEXT(y).find("F3=drucken") != std::string::npos) tastenzeile = ZEILE_TEXT(y);
    }
    TASTEN->taste(TASTE::ESC);
  };
  ZUBEREITUNG_ZEIGEN();
  TASTEN->leer = nullptr;
  EXPECT_NE(fenster.find("[ Nährwerte je Portion ]"), std::string::npos) << fenster;
  EXPECT_NE(fenster.find(" Fett           unbekannt    (2 Zutaten ohne Wert)  Reflux,"), std::string::npos)
      << fenster;
  EXPECT_NE(fenster.find(" Energie            25 kcal"), std::string::npos) << fenster;
  EXPECT_NE(tastenzeile.find(" F3=drucken  F4=Nährwerte "), std::string::npos) << tastenzeile;
  ASSERT_EQ(GESTARTET.size(), 1u);
  EXPECT_EQ(GESTARTET[0].second, "Z 63");
  EXPECT_EQ(NR, 1);
}

TEST_F(DruckTest, RezeptOhneZutatenNurKoepfe) {
  VORBEREITEN(false);
  DRUCKEN();
  EXPECT_EQ(DRUCK, ERWARTET(""));
}

TEST_F(DruckTest, DruckerfehlerMitEscDrucktNichts) {
  VORBEREITEN(true);
  DRUCKER_STOERUNG(true);
  TASTEN->taste(TASTE::ENTER).taste(TASTE::ESC);  // one retry, then give up
  DRUCKEN();
  DRUCKER_STOERUNG(false);
  EXPECT_EQ(DRUCK, "");
  EXPECT_TRUE(TASTEN->tasten.empty());
}

// Text anywhere on the screen (UTF-8).
bool SCHIRM_ZEIGT(const std::string& utf8) {
  for (int y = 1; y <= ZEILEN; ++y)
    if (ZEILE_TEXT(y).find(utf8) != std::string::npos) return true;
  return false;
}

// The recipe as PDF: two pages and no blank one, also when an ingredient
// name and the preparation text from a damaged file hold control bytes.
TEST_F(DruckTest, RezeptAlsPdfZweiSeiten) {
  if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("pdf:C:\\AUSDRUCKE");
  const std::filesystem::path ordner = LAUFWERK / "AUSDRUCKE";
  for (bool beschaedigt : {false, true}) {
    std::filesystem::remove_all(ordner);
    VORBEREITEN(true);
    if (beschaedigt) {
      ZEILE_SETZEN(REZANZEI::Z.REZEPT, 5, "SALZ\f\r\nX", 5, 0);
      std::memcpy(REZANZEI::Z.REZEPT.ZUBEREITUNG[1], "Ofen\f\fan.", 10);
    }
    TASTEN->taste(' ');  // the notice of where the PDF went
    DRUCKEN();
    const std::filesystem::path pdf = EINZIGE_PDF(ordner);
    ASSERT_FALSE(pdf.empty());
    EXPECT_NE(pdf.filename().string().find("_Rezept_SUPPE.pdf"), std::string::npos) << pdf;
    EXPECT_EQ(PDF_SEITEN(pdf), 2) << beschaedigt;
    const std::string seite1 = EINFACH(PDF_TEXT(pdf, 1, 1)), seite2 = EINFACH(PDF_TEXT(pdf, 2, 2));
    EXPECT_NE(seite1.find("Rezept SUPPE\n"), std::string::npos) << seite1;
    EXPECT_NE(seite1.find("KAROTTE 124 100 419"), std::string::npos) << seite1;
    EXPECT_NE(seite2.find("Rezept SUPPE Zubereitung"), std::string::npos) << seite2;
    EXPECT_NE(seite2.find("Für Übergewicht neutral wenn norm. Portionen."), std::string::npos);
    if (beschaedigt) {
      EXPECT_NE(seite1.find("SALZ♀♪◙X"), std::string::npos) << seite1;
      EXPECT_NE(seite2.find("Ofen♀♀an."), std::string::npos) << seite2;
    } else {
      EXPECT_EQ(MIT_REFERENZ_VERGLEICHEN(PDF_SEITENBILD(pdf, 1), "rezept_1"), "");
    }
  }
}

// A printer failing in the middle of the printout: the message once, the
// rest of the printout dropped, the program goes on (no run-time error).
TEST_F(DruckTest, AusfallMittenImAusdruck) {
  VORBEREITEN(true);
  DRUCKER_STOERUNG_NACH(4);
  int meldungen = 0;
  TASTEN->leer = [&] {
    ++meldungen;
    EXPECT_TRUE(SCHIRM_ZEIGT("\" DRUCKERFEHLER \"..."));
    EXPECT_TRUE(SCHIRM_ZEIGT("Der Ausdruck ist nicht (ganz) erfolgt."));
    TASTEN->taste(' ');
  };
  DRUCKEN();
  EXPECT_EQ(meldungen, 1);
  EXPECT_EQ(DRUCK, "\r\n" + std::string(39, ' ') + "1\r\n\r\n Rezept SUPPE\r\n");
  EXPECT_EQ(NR, 1);
}

// A spooler that refuses the job: the message with lp's words stands until
// a key is pressed, the program goes on, nothing counts as printed.
TEST_F(DruckTest, AbgelehnterAuftragWirdGemeldet) {
  const std::filesystem::path bin = LAUFWERK / "bin";
  std::filesystem::create_directories(bin);
  auto skript = [&](const char* name, const std::string& rumpf) {
    std::ofstream(bin / name) << "#!/bin/sh\n" << rumpf;
    chmod((bin / name).c_str(), 0755);
  };
  skript("lpstat", "case \"$1\" in -r) echo 'scheduler is running';; -p) [ \"$2\" = kueche ] || exit 1;; esac\n");
  skript("lp", "cat >/dev/null\necho 'lp: Error - printer kueche is not accepting jobs.' >&2\nexit 1\n");
  const std::string alter_pfad = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + alter_pfad).c_str(), 1);
  DRUCKER_TESTPUFFER(nullptr);
  VORBEREITEN(true);

  // A queue that does not exist: the retry dialog says so; Esc gives up.
  DRUCKER_EINSTELLEN("lp:buero");
  TASTEN->leer = [this] {
    EXPECT_TRUE(SCHIRM_ZEIGT("DRUCKERFEHLER"));
    EXPECT_TRUE(SCHIRM_ZEIGT("Die Warteschlange buero ist nicht eingerichtet."));
    TASTEN->leer = nullptr;
    TASTEN->taste(TASTE::ESC);
  };
  DRUCKEN();
  EXPECT_EQ(NR, 1);

  // The queue is there but refuses the job.
  DRUCKER_EINSTELLEN("lp:kueche");
  bool gemeldet = false;
  TASTEN->leer = [&] {
    gemeldet = true;
    EXPECT_TRUE(SCHIRM_ZEIGT("DRUCKERFEHLER"));
    EXPECT_TRUE(SCHIRM_ZEIGT("not accepting jobs"));
    TASTEN->leer = nullptr;
    TASTEN->taste(' ');
  };
  DRUCKEN();
  EXPECT_TRUE(gemeldet);
  EXPECT_EQ(NR, 1);
  setenv("PATH", alter_pfad.c_str(), 1);
}

// A failure at the end of the printout asks again: Enter sends the whole
// recipe once more, with the printer setting read again (here changed in
// the meantime from a refusing spooler to a text file), and the notice
// then names the file's host path; Esc leaves the recipe screen as it was.
TEST_F(DruckTest, AmEndeGescheitertWirdGanzNochmalGesendet) {
  const std::filesystem::path bin = LAUFWERK / "bin";
  std::filesystem::create_directories(bin);
  auto skript = [&](const char* name, const std::string& rumpf) {
    std::ofstream(bin / name) << "#!/bin/sh\n" << rumpf;
    chmod((bin / name).c_str(), 0755);
  };
  skript("lpstat", "case \"$1\" in -r) echo 'scheduler is running';; -p) exit 0;; esac\n");
  skript("lp", "cat >/dev/null\necho '/usr/bin/lp: Error - printer kueche is not accepting jobs.' >&2\nexit 1\n");
  const std::string alter_pfad = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + alter_pfad).c_str(), 1);
  setenv("KOSTILO_DRUCKER", "lp:kueche", 1);
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_EINSTELLEN("");  // the user's setting, read for every try
  VORBEREITEN(true);
  BILD vorher;
  BILD_LESEN(vorher);

  // Esc: nothing printed, the screen as it was.
  TASTEN->leer = [this] {
    EXPECT_TRUE(SCHIRM_ZEIGT("DRUCKERFEHLER"));
    EXPECT_TRUE(SCHIRM_ZEIGT("Error - printer kueche is not"));  // lp's words, without its path
    EXPECT_FALSE(SCHIRM_ZEIGT("/usr/bin/lp"));
    EXPECT_TRUE(SCHIRM_ZEIGT("KOSTILO_DRUCKER"));
    TASTEN->taste(TASTE::ESC);
    TASTEN->leer = nullptr;
  };
  DRUCKEN();
  EXPECT_EQ(NR, 1);
  BILD nachher;
  BILD_LESEN(nachher);
  EXPECT_EQ(std::memcmp(&vorher, &nachher, sizeof vorher), 0);

  // Enter after the setting has changed: the whole recipe into the file.
  int schritt = 0;
  TASTEN->leer = [this, &schritt] {
    if (schritt++ == 0) {
      EXPECT_TRUE(SCHIRM_ZEIGT("DRUCKERFEHLER"));
      setenv("KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT", 1);
      TASTEN->taste(TASTE::ENTER);
    } else {
      EXPECT_TRUE(SCHIRM_ZEIGT("Gedruckt in"));
      TASTEN->taste(' ');
      TASTEN->leer = nullptr;
    }
  };
  DRUCKEN();
  EXPECT_EQ(schritt, 2);
  EXPECT_EQ(NR, 1);
  const std::string text = DATEI_INHALT(LAUFWERK / "DRUCK.TXT");
  EXPECT_EQ(text.rfind("\r\n" + std::string(39, ' ') + "1\r\n", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "the whole recipe, once";
  unsetenv("KOSTILO_DRUCKER");
  setenv("PATH", alter_pfad.c_str(), 1);
}

TEST(KJoule, GerundetAusKcal) {
  EXPECT_EQ(KJOULE_AUS_KCAL(100), 419);
  EXPECT_EQ(KJOULE_AUS_KCAL(0), 0);
  EXPECT_EQ(KJOULE_AUS_KCAL(450), 1884);  // 1884.15
  EXPECT_EQ(KJOULE_AUS_KCAL(2), 8);       // 8.374
}

}  // namespace
