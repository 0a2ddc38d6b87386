// Fixture of the product-table tests: a drive with a path file, the module
// reset, and helpers to write and read product files byte by byte.
#pragma once

#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LEBMIT1.h"
#include "SP.h"
#include "testhilfe.h"

// The headless console that also keeps the screen of every delay, so that
// notices shown just before a window closes can be checked.
class BILDFANG : public KOPFLOS {
public:
  std::vector<BILD> bilder;
  void warten(int ms) override {
    bilder.push_back(BILDSCHIRM());
    KOPFLOS::warten(ms);
  }
};

class ZUTATEN_TEST : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    auto fang = std::make_unique<BILDFANG>();
    FANG = fang.get();
    TASTEN = fang.get();
    KONSOLE_SETZEN(std::move(fang));
    INSTALL();
    STANDARDPFADE_SCHREIBEN();
    LEBMIT1_START();
  }
  void TearDown() override {
    FREIER_PLATZ_ERZWINGEN(-2);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
    DRUCKER_TESTPUFFER(nullptr);
    DRUCKER_STOERUNG(false);
    LEBMIT1_START();
    KOSTILO_TEST::TearDown();
  }

  // A product record; bytes behind the lengths are filled with `rest`.
  static TYPE_TABELLE PRODUKT(const std::string& name_utf8, const std::string& kcal = "",
                              const std::string& kj = "", char rest = 0) {
    TYPE_TABELLE s;
    std::memset(&s, rest, sizeof s);
    s.TEXT = CP437_AUS_UTF8(name_utf8);
    s.KCAL = kcal;
    s.KJOULE = kj;
    for (auto& t : s.TEIL) t = EIGNUNG_NEUTRAL;
    return s;
  }
  static TYPE_TABELLE FUELLER() {
    TYPE_TABELLE s{};
    LEERSATZ(s);
    return s;
  }
  static std::string BYTES(const std::vector<TYPE_TABELLE>& saetze) {
    return std::string(reinterpret_cast<const char*>(saetze.data()),
                       saetze.size() * sizeof(TYPE_TABELLE));
  }
  void DATEI_SCHREIBEN(const std::vector<TYPE_TABELLE>& saetze) {
    std::string b = BYTES(saetze);
    ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\ZUTATEN.LST", b.data(), b.size()), 0);
  }
  std::string DATEI_ROH() {
    std::string inhalt;
    EXPECT_EQ(DATEI_LESEN("C:\\ZUTATEN.LST", inhalt), 0);
    return inhalt;
  }
  std::vector<std::string> NAMEN_IN_DATEI() {
    std::string roh = DATEI_ROH();
    std::vector<std::string> namen;
    for (std::size_t i = 0; i + sizeof(TYPE_TABELLE) <= roh.size(); i += sizeof(TYPE_TABELLE)) {
      TYPE_TABELLE s;
      std::memcpy(&s, roh.data() + i, sizeof s);
      namen.push_back(UTF8_AUS_CP437(s.TEXT.S()));
    }
    return namen;
  }
  // Slot i of the loaded table.  A slot that is not there (the table did not
  // load, or i is beyond MAXTEST) ends the test with the reason instead of
  // dereferencing nothing: GoogleTest reports the exception and goes on
  // with the next test.
  TYPE_TABELLE& SLOT(int i) {
    if (i < 0 || i > MAXTEST || i >= static_cast<int>(std::size(ZUTATENTABELLE)) ||
        !ZUTATENTABELLE[i])
      throw std::logic_error("Vorbedingung verletzt: Platz " + std::to_string(i) +
                             " ist nicht belegt (MAXTEST " + std::to_string(MAXTEST) + ")");
    return *ZUTATENTABELLE[i];
  }
  std::string NAME(int i) { return UTF8_AUS_CP437(SLOT(i).TEXT.S()); }

  // Screen text anywhere on the screen (UTF-8).
  static bool AUF(const BILD& bild, const std::string& utf8) {
    for (int y = 0; y < ZEILEN; ++y) {
      std::string zeile;
      for (int x = 0; x < SPALTEN; ++x) zeile += static_cast<char>(bild.Z[y][x].ZE);
      if (UTF8_AUS_CP437(zeile).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  bool AUF_DEM_SCHIRM(const std::string& utf8) { return AUF(BILDSCHIRM(), utf8); }
  // Shown during one of the delays so far.
  bool GEZEIGT(const std::string& utf8) {
    for (const auto& b : FANG->bilder)
      if (AUF(b, utf8)) return true;
    return false;
  }

  BILDFANG* FANG = nullptr;
};
