// Shared helpers of the in-process tests: reading the headless screen and a
// fixture that gives every test a drive of its own, a fresh headless console
// and a fresh window stack.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <cstring>

#include "PLATTFORM.h"
#include "dateihilfe.h"
#include "REZANZEI.h"
#include "SCHREIBZUGRIFF.h"
#include "TESTHAKEN.h"
#include "SP.h"
#include "WINDOWS.h"
#include "ZURUECKSETZEN.h"

// Cell (x, y) of the screen, 1-based absolute.
inline unsigned char ZEICHEN_AN(int x, int y) { return BILDSCHIRM().Z[y - 1][x - 1].ZE; }
inline unsigned char ATTR(int x, int y) { return BILDSCHIRM().Z[y - 1][x - 1].ATTRIBUT; }

// Columns von..bis of row y as code page 437 bytes.
inline std::string ZEILE_CP(int y, int von = 1, int bis = SPALTEN) {
  std::string s;
  for (int x = von; x <= bis; ++x) s += static_cast<char>(ZEICHEN_AN(x, y));
  return s;
}

// Columns von..bis of row y as UTF-8 (the glyphs a terminal would show).
inline std::string ZEILE_TEXT(int y, int von = 1, int bis = SPALTEN) {
  return UTF8_AUS_CP437(ZEILE_CP(y, von, bis));
}

// Row y as UTF-8 without trailing blanks.
inline std::string ZEILE_GEKUERZT(int y) {
  std::string s = ZEILE_TEXT(y);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A file of the drive written as the programs write a data file: by the
// commit of its write access, taken for this one write.  A fixture is laid
// down whatever free space the test forces (that is for the code under
// test).  0 or the error code (EAFEHLER::GESPERRT when a program holds the
// file).
inline int TESTDATEI_SCHREIBEN(std::string_view dos_name, const void* daten, std::size_t laenge) {
  SCHREIBZUGRIFF zugriff;
  if (zugriff.VERSUCHEN(dos_name) != SPERRSTAND::GENOMMEN) return EAFEHLER::GESPERRT;
  const int64_t erzwungen = FREIER_PLATZ_ERZWUNGEN();
  FREIER_PLATZ_ERZWINGEN(-2);
  int code = zugriff.ERSETZEN(daten, laenge).CODE;
  FREIER_PLATZ_ERZWINGEN(erzwungen);
  return code;
}

// The write access of a data file for a test that drives a store's save
// directly; it fails the test when a program holds the file.
inline SCHREIBZUGRIFF TESTZUGRIFF(std::string_view dos_name) {
  SCHREIBZUGRIFF zugriff;
  EXPECT_EQ(zugriff.VERSUCHEN(dos_name), SPERRSTAND::GENOMMEN) << dos_name;
  return zugriff;
}

// The default data paths of a drive root.
inline const SPP STANDARDPFADE{"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST",
                               "\\KOSTDAT\\LST\\HANDBUCH.LST"};

// "PFAD.SPA" with the default paths in the current directory, so that a
// program starts without the first-run path dialog.
inline void STANDARDPFADE_SCHREIBEN() {
  SPP_DATEI d = SPP_KODIEREN(STANDARDPFADE);
  ASSERT_EQ(TESTDATEI_SCHREIBEN(SPF, &d, sizeof d), 0);
}

// A recipe as the entry program stores it: every ingredient line empty, the
// preparation text blank.
inline REZEPTTEXT REZEPT_LEER(const std::string& name, int persohnen, int position = 0) {
  REZEPTTEXT r;
  std::memset(&r, 0, sizeof r);
  r.LISTE.PERSOHNEN = static_cast<int16_t>(persohnen);
  r.LISTE.NAME = name;
  r.LISTE.POSITION = static_cast<uint16_t>(position);
  for (ZU& z : r.ZUTATEN) z.TEXT = LEER;
  std::memset(r.ZUBEREITUNG, ' ', sizeof r.ZUBEREITUNG);
  return r;
}

// Fixture base: temporary drive (current directory), every module in its
// start state with a fresh headless console, PROGRAMM_ENDE throws
// PROGRAMMENDE, and child programs recorded in GESTARTET instead of being
// run.  TearDown resets every module again.
class KOSTILO_TEST : public ::testing::Test {
protected:
  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-test-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    LAUFWERK = std::filesystem::canonical(vorlage);
    LAUFWERK_SETZEN(LAUFWERK.string());
    TASTEN = &ALLES_ZURUECKSETZEN();
    ENDE_WIRFT(true);
    STARTE_PROGRAMM_ABFANGEN([this](const std::string& name, const std::string& zeile) {
      GESTARTET.emplace_back(name, zeile);
    });
  }
  void TearDown() override {
    ALLES_ZURUECKSETZEN();
    if (chdir("/") != 0) {
    }
    std::error_code ec;
    std::filesystem::remove_all(LAUFWERK, ec);
  }

  std::filesystem::path LAUFWERK;
  KOPFLOS* TASTEN = nullptr;
  std::vector<std::pair<std::string, std::string>> GESTARTET;  // (program, command line)
};
