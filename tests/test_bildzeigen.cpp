// When the picture goes to the terminal without a key wait: before a printer
// write or a save, and every 50 ms during long output, never for the few
// changes of one keystroke.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "testhilfe.h"

namespace {

// A headless console that keeps the pictures shown in between.
struct MITSCHNITT : KOPFLOS {
  std::vector<BILD> zwischenbilder;
  void zwischendurch_zeigen(const BILD& b, int, int, bool) override { zwischenbilder.push_back(b); }
};

struct BildZeigen : KOSTILO_TEST {
  MITSCHNITT* konsole = nullptr;
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    auto k = std::make_unique<MITSCHNITT>();
    konsole = k.get();
    KONSOLE_SETZEN(std::move(k));
  }
  void TearDown() override {
    DRUCKER_TESTPUFFER(nullptr);
    KOSTILO_TEST::TearDown();
  }
  static std::string zeile(const BILD& b, int y) {
    std::string s;
    for (const auto& z : b.Z[y - 1]) s += static_cast<char>(z.ZE);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace

TEST_F(BildZeigen, VorJederDruckerzeile) {
  std::string papier;
  DRUCKER_TESTPUFFER(&papier);
  for (int i = 1; i <= 3; ++i) {
    GEHEZU(1, i);
    SCHREIBE("Zeile " + std::to_string(i));
    DRUCKE_ZEILE("Zeile " + std::to_string(i));
    ASSERT_EQ(konsole->zwischenbilder.size(), static_cast<std::size_t>(i));
    EXPECT_EQ(zeile(konsole->zwischenbilder.back(), i), "Zeile " + std::to_string(i))
        << "the line is on the screen before it goes to the printer";
  }
}

TEST_F(BildZeigen, VorDemSpeichern) {
  SCHREIBE("Speichern...");
  std::string daten = "abc";
  ASSERT_EQ(TESTDATEI_SCHREIBEN("C:\\TEST.DAT", daten.data(), daten.size()), 0);
  ASSERT_EQ(konsole->zwischenbilder.size(), 1u);
  EXPECT_EQ(zeile(konsole->zwischenbilder[0], 1), "Speichern...");
}

TEST_F(BildZeigen, LangeAusgabeAlle50ms) {
  // One keystroke's worth of changes: no picture in between.
  TASTE_BEREIT();
  for (int i = 0; i < 500; ++i) SCHREIBE('x');
  EXPECT_TRUE(konsole->zwischenbilder.empty());
  // Output that goes on for 200 ms without a wait shows pictures meanwhile.
  auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < ende) SCHREIBE('y');
  EXPECT_GE(konsole->zwischenbilder.size(), 2u);
}
