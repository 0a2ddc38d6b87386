// Shared helpers of the manual tests: small manual files with recognisable
// pages, and a headless console that keeps every picture it was asked to
// show, so that messages can be checked after their windows have closed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "../testhilfe.h"
#include "HANDBUCH.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

// Page nr of a test manual: line k reads "S<nr> Z<k>", dots up to column 39,
// "|" in column 40 and "~" in column 41 (both never shown nor printed).
inline HILFTXT TESTSEITE(int nr) {
  HILFTXT s;
  for (int k = 0; k < HB_ZEILEN; ++k) {
    char kopf[16];
    std::snprintf(kopf, sizeof kopf, "S%02d Z%02d", nr, k + 1);
    std::memset(s.Z[k], '.', HB_SPALTEN);
    std::memcpy(s.Z[k], kopf, std::strlen(kopf));
    s.Z[k][39] = '|';
    s.Z[k][40] = '~';
  }
  return s;
}

inline HILFTXT LEERSEITE() {
  HILFTXT s;
  SEITE_LEEREN(s);
  return s;
}

// Pages 1..n.
inline std::vector<HILFTXT> TESTSEITEN(int n) {
  std::vector<HILFTXT> v;
  for (int i = 1; i <= n; ++i) v.push_back(TESTSEITE(i));
  return v;
}

inline std::string ALS_BYTES(const std::vector<HILFTXT>& seiten) {
  return std::string(reinterpret_cast<const char*>(seiten.data()), seiten.size() * sizeof(HILFTXT));
}

// Columns von..bis (1-based) of line k (1-based) of a page.
inline std::string SEITENTEXT(const HILFTXT& s, int k, int von = 1, int bis = 40) {
  return std::string(s.Z[k - 1] + von - 1, s.Z[k - 1] + bis);
}

// The headless console that keeps the pictures, the cursor position at
// every key read, and lets a test act when the program waits.
class AUFZEICHNER : public KOPFLOS {
public:
  std::vector<BILD> bilder;
  std::vector<std::pair<int, int>> cursor_bei_taste;  // absolute (x, y)
  std::function<void(int)> beim_warten;
  std::function<void()> vor_taste;
  int wartezahl = 0;

  void zeigen(const BILD& b, int x, int y, bool sichtbar) override {
    KOPFLOS::zeigen(b, x, y, sichtbar);
    if (bilder.empty() || std::memcmp(&bilder.back(), &b, sizeof b) != 0) bilder.push_back(b);
  }
  unsigned char taste() override {
    cursor_bei_taste.emplace_back(CURSOR_X_ABSOLUT(), CURSOR_Y_ABSOLUT());
    if (vor_taste) vor_taste();
    return KOPFLOS::taste();
  }
  void warten(int ms) override {
    KOPFLOS::warten(ms);
    if (beim_warten) beim_warten(ms);
    // A wait for a key that the script never gives ends the run instead of
    // hanging the test.
    if (++wartezahl > 100000) PROGRAMM_ENDE(98);
  }
};

// Keys of a script: characters as themselves, extended keys as 256 + scan.
inline void TASTEN_SETZEN(KOPFLOS& k, const std::vector<int>& tasten) {
  for (int t : tasten) {
    if (t >= 256)
      k.erweitert(static_cast<unsigned char>(t - 256));
    else
      k.taste(static_cast<unsigned char>(t));
  }
}
constexpr int ERW(unsigned char scan) { return 256 + scan; }

// Runs a program body; the exit code, also when it ends through PROGRAMM_ENDE.
template <typename F>
int LAUFEN(F f) {
  try {
    return f();
  } catch (const PROGRAMMENDE& e) {
    return e.code;
  }
}

inline constexpr const char* HB_PFAD = "C:\\HB.LST";

// A drive with a path file that names C:\HB.LST as the manual, plenty of
// free space, and the recording console.
class HANDBUCH_TEST : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    auto neu = std::make_unique<AUFZEICHNER>();
    SCHIRM = neu.get();
    KONSOLE_SETZEN(std::move(neu));
    TASTEN = SCHIRM;
    INSTALL();
    SPP p{"C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", HB_PFAD};
    SPP_DATEI d = SPP_KODIEREN(p);
    ASSERT_EQ(TESTDATEI_SCHREIBEN(SPF, &d, sizeof d), 0);
    SPEICHERPFAD = p;
    FREIER_PLATZ_ERZWINGEN(1000000);
  }
  void TearDown() override {
    FREIER_PLATZ_ERZWINGEN(-2);
    SICHER_SCHREIBEN_ABBRECHEN_NACH(-1);
    KOSTILO_TEST::TearDown();
  }

  void HANDBUCH_ANLEGEN(const std::vector<HILFTXT>& seiten, const std::string& rest = "") {
    std::string b = ALS_BYTES(seiten) + rest;
    ASSERT_EQ(TESTDATEI_SCHREIBEN(HB_PFAD, b.data(), b.size()), 0);
  }
  std::string HANDBUCH_BYTES() {
    std::string b;
    EXPECT_EQ(DATEI_LESEN(HB_PFAD, b), 0);
    return b;
  }

  // Row y (1-based) of a picture as UTF-8.
  static std::string BILDZEILE(const BILD& b, int y, int von = 1, int bis = SPALTEN) {
    std::string zeile;
    for (int x = von; x <= bis; ++x) zeile += static_cast<char>(b.Z[y - 1][x - 1].ZE);
    return UTF8_AUS_CP437(zeile);
  }
  static bool ENTHAELT(const BILD& b, const std::string& utf8) {
    for (int y = 1; y <= ZEILEN; ++y)
      if (BILDZEILE(b, y).find(utf8) != std::string::npos) return true;
    return false;
  }
  // The last picture with the text (UTF-8) on one of its rows: the screen as
  // it is now, or one shown before.
  const BILD* BILD_MIT(const std::string& utf8) const {
    if (ENTHAELT(BILDSCHIRM(), utf8)) return &BILDSCHIRM();
    for (auto b = SCHIRM->bilder.rbegin(); b != SCHIRM->bilder.rend(); ++b)
      if (ENTHAELT(*b, utf8)) return &*b;
    return nullptr;
  }
  bool GESEHEN(const std::string& utf8) const { return BILD_MIT(utf8) != nullptr; }

  AUFZEICHNER* SCHIRM = nullptr;
};
