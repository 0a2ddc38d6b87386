// Skips for a missing tool, and the strict run.
//
// A test that needs something ./bauen.sh test installs or builds
// (poppler-utils, CUPS, Xvfb, xterm, xdotool, man-db, the built manual and
// starter data, a mount namespace) skips when it is missing, so that a
// partial machine still runs the rest:
//
//     if (!POPPLER_DA()) SKIP_OHNE_WERKZEUG("pdfinfo (poppler-utils) missing");
//
// With KOSTILO_TESTS_STRENG=1 in the environment (.ci/run sets it) such a
// skip fails the test instead, with the same reason: a broken test machine
// never passes quietly.  Skips that no installation can avoid on some
// machines (a sanitizer build, a chroot whose "/" is no mount point) stay
// plain GTEST_SKIP() and say why.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// The name of the switch, for messages and for the tests of the strict run.
inline constexpr const char* STRENG_VARIABLE = "KOSTILO_TESTS_STRENG";

// True when the strict run is on (set, not empty, not "0").
inline bool STRENGER_LAUF() {
  const char* wert = std::getenv(STRENG_VARIABLE);
  return wert != nullptr && *wert != '\0' && std::string_view(wert) != "0";
}

// Skips the test with `grund` (stream expressions allowed: "a: " << b); in
// the strict run the test fails with it.  Only in a test body (it returns).
#define SKIP_OHNE_WERKZEUG(grund)                                                    \
  do {                                                                               \
    if (STRENGER_LAUF())                                                             \
      GTEST_FAIL() << "strict run (" << STRENG_VARIABLE << "=1), would skip: " << grund; \
    GTEST_SKIP() << grund;                                                           \
  } while (false)
