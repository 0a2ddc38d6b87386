// Included by every test program that runs sessions of the end-to-end
// harness: each session's bytes are checked when it ends, and a REP after a
// non-ASCII byte (which tmux, GNU screen and several terminals that claim
// xterm do not repeat) fails the test that ran it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vterm_harness.h"

inline void KEIN_REP_NACH_NICHT_ASCII(const std::string& bytes) {
  std::size_t p = REP_NACH_NICHT_ASCII(bytes);
  if (p == std::string::npos) return;
  std::size_t von = p < 12 ? 0 : p - 12;
  std::string stelle;
  for (unsigned char c : bytes.substr(von, 20))
    stelle += c == 0x1B ? std::string("\\e") : std::string(1, static_cast<char>(c));
  ADD_FAILURE() << "REP after a non-ASCII byte at " << p << ": " << stelle;
}

inline const bool REP_PRUEFUNG_AN = [] {
  PTY_SITZUNG::ausgabe_pruefen = KEIN_REP_NACH_NICHT_ASCII;
  return true;
}();
