// Shared helpers of the in-process tests: reading the headless screen and a
// fixture that gives every test a drive of its own, a fresh headless console
// and a fresh window stack.
#pragma once

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <cstring>

#include "PLATTFORM.h"
#include "dateihilfe.h"
#include "streng.h"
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
// Whether this process holds the lock of the data file at host path pfad
// (a second open file description cannot take a flock that one holds).  A
// .BAK copy (ZUTATEN.BAK, or ZUTATEN_2.BAK ... beside an earlier one) and a
// .NWT nutrient table belong to the data file of the same name in their
// folder.
inline bool DATENDATEI_GESPERRT(const std::string& pfad) {
  auto gehalten = [](const std::string& sperrdatei) {
    DESKRIPTOR fd(::open(sperrdatei.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && ::flock(fd.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  };
  std::size_t s = pfad.rfind('/');
  std::string ordner = pfad.substr(0, s), name = pfad.substr(s + 1);
  if (gehalten(ordner + "/." + name + ".sperre")) return true;
  if (name.size() <= 4 ||
      (name.compare(name.size() - 4, 4, ".BAK") != 0 && name.compare(name.size() - 4, 4, ".NWT") != 0))
    return false;
  std::string stamm = name.substr(0, name.size() - 4);
  if (name.compare(name.size() - 4, 4, ".BAK") == 0) {
    std::size_t strich = stamm.rfind('_');
    if (strich != std::string::npos && strich + 1 < stamm.size() &&
        stamm.find_first_not_of("0123456789", strich + 1) == std::string::npos)
      stamm.resize(strich);
  }
  std::string praefix = "." + stamm + ".";
  std::error_code f;
  for (const auto& e : std::filesystem::directory_iterator(ordner, f)) {
    std::string n = e.path().filename().string();
    if (n.compare(0, praefix.size(), praefix) == 0 && n.size() > 7 &&
        n.compare(n.size() - 7, 7, ".sperre") == 0 && gehalten(e.path().string()))
      return true;
  }
  return false;
}

class KOSTILO_TEST : public ::testing::Test {
protected:
  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-test-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    LAUFWERK = std::filesystem::canonical(vorlage);
    LAUFWERK_SETZEN(LAUFWERK.string());
    TASTEN = &ALLES_ZURUECKSETZEN();
    // Every test checks the rule of the write access: a file of the drive
    // (a data file or its .BAK copy) is put in place only while this
    // process holds the data file's lock.  Recovery files (.RET) replace
    // nothing and need none.
    SYSTEMAUFRUF_BEOBACHTEN([this](std::string_view art, const std::string& pfad) {
      if (!HOSTPFAD_LIEGT_IN(pfad, LAUFWERK.string())) return;
      if (pfad.size() > 4 && pfad.compare(pfad.size() - 4, 4, ".RET") == 0) return;
      if (!DATENDATEI_GESPERRT(pfad)) OHNE_SPERRE.push_back(std::string(art) + " " + pfad);
    });
    ENDE_WIRFT(true);
    STARTE_PROGRAMM_ABFANGEN([this](const std::string& name, const std::string& zeile) {
      GESTARTET.emplace_back(name, zeile);
    });
  }
  void TearDown() override {
    EXPECT_TRUE(OHNE_SPERRE.empty()) << "written without the lock: " << ::testing::PrintToString(OHNE_SPERRE);
    ALLES_ZURUECKSETZEN();
    if (chdir("/") != 0) {
    }
    std::error_code ec;
    std::filesystem::remove_all(LAUFWERK, ec);
  }

  std::filesystem::path LAUFWERK;
  KOPFLOS* TASTEN = nullptr;
  std::vector<std::pair<std::string, std::string>> GESTARTET;  // (program, command line)
  std::vector<std::string> OHNE_SPERRE;  // files put in place without their lock
};
