// The starter product table as the build made it, read once per test
// program (the tests of the ingredient-line reader and of the web import
// match against it).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "LEBMIT1.h"
#include "dateihilfe.h"

inline const std::vector<TYPE_TABELLE>& STARTPRODUKTE() {
  static const std::vector<TYPE_TABELLE> v = [] {
    const std::string d = DATEI_INHALT(STARTZUTATEN_DATEI);
    std::vector<TYPE_TABELLE> t(d.size() / sizeof(TYPE_TABELLE));
    if (!t.empty()) std::memcpy(t.data(), d.data(), t.size() * sizeof(TYPE_TABELLE));
    return t;
  }();
  return v;
}
