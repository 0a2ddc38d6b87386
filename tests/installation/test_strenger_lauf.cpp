// The strict run of the test runner: a test whose tool is missing skips
// and says why; with KOSTILO_TESTS_STRENG=1 the same test fails with that
// reason, so a broken test machine cannot pass quietly.
//
// Each case runs one real test of the suite with a PATH on which exactly
// one tool is missing: a folder of links to everything on the caller's
// PATH but that tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "../programmhilfe.h"
#include "../streng.h"
#include "../testnamen.h"

namespace {

namespace fs = std::filesystem;

// A folder of links to every program on PATH except `fehlt`, removed with
// everything in it.
struct PFAD_OHNE {
  explicit PFAD_OHNE(const std::string& fehlt) {
    char vorlage[] = "/tmp/kostilo-pfad-XXXXXX";
    if (mkdtemp(vorlage) == nullptr) return;
    ordner = vorlage;
    std::set<std::string> schon;
    const char* pfad = std::getenv("PATH");
    std::istringstream teile(pfad ? pfad : "/usr/bin:/bin");
    for (std::string d; std::getline(teile, d, ':');) {
      std::error_code f;
      for (const auto& e : fs::directory_iterator(d, f)) {
        const std::string name = e.path().filename();
        if (name == fehlt || !schon.insert(name).second) continue;
        fs::create_symlink(e.path(), ordner / name, f);
      }
    }
  }
  ~PFAD_OHNE() {
    std::error_code f;
    if (!ordner.empty()) fs::remove_all(ordner, f);
  }
  fs::path ordner;
};

struct FALL {
  const char* name;      // of the case
  const char* programm;  // test executable in BIN_DIR
  const char* test;      // the one test it runs
  const char* werkzeug;  // taken off PATH
  const char* grund;     // in the skip message
};

const FALL FAELLE[] = {
    {"poppler", "kostilo_tests", "Drucker.PdfDateinamenUndNieUeberschreiben", "pdfinfo",
     "pdfinfo (poppler-utils) missing"},
    {"xvfb", "kostilo_e2e", "XtermTest.AltEinsOeffnetDieHilfeseite", "Xvfb",
     "Xvfb, xterm or xdotool is not installed"},
    {"cups", "kostilo_e2e", "CupsE2E.RezeptUndBroschuereAlsJeEinAuftrag", "lpstat",
     "kein privater CUPS-Druckdienst"},
    {"man", "kostilo_installation", "Handbuchseite.OhneWarnungenGesetzt", "man",
     "man ist nicht installiert (Debian-Paket man-db)"},
};

class StrengerLauf : public ::testing::TestWithParam<FALL> {};

TEST_P(StrengerLauf, FehlendesWerkzeugSchlaegtFehlStattZuUeberspringen) {
  const FALL& f = GetParam();
  PFAD_OHNE pfad(f.werkzeug);
  ASSERT_FALSE(pfad.ordner.empty());
  ASSERT_FALSE(fs::exists(pfad.ordner / f.werkzeug));
  const std::vector<std::string> argv = {std::string(BIN_DIR) + "/" + f.programm,
                                         std::string("--gtest_filter=") + f.test};
  for (bool streng : {false, true}) {
    SCOPED_TRACE(streng ? "streng" : "ohne Strenge");
    std::string aus;
    const int code = PROGRAMM_AUSGABE(
        argv, aus,
        UMGEBUNG_MIT_SPRACHE("C.UTF-8", {"PATH=" + pfad.ordner.string(),
                                         std::string(STRENG_VARIABLE) + (streng ? "=1" : "=0")}),
        true);
    EXPECT_NE(aus.find("Running 1 test from 1 test suite"), std::string::npos) << aus;
    EXPECT_NE(aus.find(f.grund), std::string::npos) << aus;
    if (streng) {
      EXPECT_EQ(code, 1) << aus;
      EXPECT_NE(aus.find("[  FAILED  ] " + std::string(f.test)), std::string::npos) << aus;
      EXPECT_NE(aus.find(STRENG_VARIABLE), std::string::npos) << aus;
    } else {
      EXPECT_EQ(code, 0) << aus;
      EXPECT_NE(aus.find("[  SKIPPED ] " + std::string(f.test)), std::string::npos) << aus;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Werkzeuge, StrengerLauf, ::testing::ValuesIn(FAELLE), NACH_NAME());

}  // namespace
