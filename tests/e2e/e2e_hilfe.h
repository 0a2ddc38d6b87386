// Shared helpers of the end-to-end tests: files on the test drive and
// whole-screen snapshots compared cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../dateihilfe.h"
#include "../streng.h"
#include "vterm_harness.h"


// The full path of a program found through PATH, if there is one.
inline std::optional<std::string> IM_PFAD(const std::string& name) {
  const char* p = std::getenv("PATH");
  std::stringstream s(p ? p : "/usr/bin:/bin");
  for (std::string d; std::getline(s, d, ':');) {
    std::string v = d + "/" + name;
    if (::access(v.c_str(), X_OK) == 0) return v;
  }
  return std::nullopt;
}

// The 240 bytes of a path file with the three given paths (code page 437
// bytes, taken as they are: the tests also write damaged paths).
inline std::string PFADDATEI(const std::string& a, const std::string& b, const std::string& c) {
  std::string d(240, '\0');
  const std::string* p[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    d[i * 80] = static_cast<char>(p[i]->size());
    d.replace(i * 80 + 1, p[i]->size(), *p[i]);
  }
  return d;
}

// A path file with the default paths in the drive's root, so that the
// programs start without the first-run path dialog.
inline void STANDARD_PFADDATEI_ANLEGEN(const std::filesystem::path& laufwerk) {
  DATEI_ANLEGEN(laufwerk / "PFAD.SPA",
                PFADDATEI("C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"));
}

// The terminal's 80 x 25 cells at one moment.
struct ZELLBILD {
  std::vector<PTY_ZELLE> zellen;  // row by row
};

inline ZELLBILD SCHNAPPSCHUSS(const PTY_SITZUNG& s) {
  ZELLBILD b;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) b.zellen.push_back(s.zelle(x, y));
  return b;
}

// Cell for cell: text and colours.  A failure names the first cell that
// differs.
inline ::testing::AssertionResult GLEICHE_ZELLEN(const ZELLBILD& a, const ZELLBILD& b) {
  if (a.zellen.size() != b.zellen.size())
    return ::testing::AssertionFailure() << a.zellen.size() << " statt " << b.zellen.size() << " Zellen";
  for (std::size_t i = 0; i < a.zellen.size(); ++i) {
    const auto &p = a.zellen[i], &q = b.zellen[i];
    if (p.text != q.text || p.fg != q.fg || p.bg != q.bg || p.blinken != q.blinken)
      return ::testing::AssertionFailure()
             << "Zelle (" << i % 80 + 1 << ", " << i / 80 + 1 << "): '" << p.text << "' " << p.fg
             << "/" << p.bg << " statt '" << q.text << "' " << q.fg << "/" << q.bg;
  }
  return ::testing::AssertionSuccess();
}
