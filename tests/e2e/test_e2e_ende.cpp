// Programs that end through exit() while a data file is open (a product
// file that is a folder, a recipe file that cannot be read: the run-time
// error ends them; a path file cut short: set aside, and Esc leaves the
// path dialog that opens), and nothing of their state is
// used after exit() has begun to destroy it.  Under the sanitizer build
// each case runs with the report written to a file the test reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../testnamen.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string BIN = BIN_DIR;

enum class SCHADEN { PRODUKTE_ORDNER, REZEPTE_ORDNER, PFAD_KURZ };

struct ENDEFALL {
  std::string name;
  std::vector<std::string> programm;  // name and arguments
  SCHADEN schaden;
};

std::vector<ENDEFALL> ENDEFAELLE() {
  return {
      {"zutatprg_Produktdatei", {"zutatprg"}, SCHADEN::PRODUKTE_ORDNER},
      {"einkaufm_Produktdatei", {"einkaufm"}, SCHADEN::PRODUKTE_ORDNER},
      {"rezeptpr_Rezeptdatei", {"rezeptpr", "REZEPTE_EINGEBEN"}, SCHADEN::REZEPTE_ORDNER},
      {"zutatprg_Pfaddatei", {"zutatprg"}, SCHADEN::PFAD_KURZ},
      {"hauptprg_Pfaddatei", {"hauptprg"}, SCHADEN::PFAD_KURZ},
  };
}

class EndeE2E : public ::testing::TestWithParam<ENDEFALL> {};

TEST_P(EndeE2E, SanitizerMeldetNichts) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only the sanitizer build can see a use after free";
#else
  const auto& f = GetParam();
  TEMP_LAUFWERK laufwerk;
  fs::path c = laufwerk.pfad();
  STANDARD_PFADDATEI_ANLEGEN(c);
  DATEI_ANLEGEN(c / "ZUTATEN.LST", "");
  DATEI_ANLEGEN(c / "REZEPTE.LST", "");
  switch (f.schaden) {
    case SCHADEN::PRODUKTE_ORDNER:
      fs::remove(c / "ZUTATEN.LST");
      fs::create_directory(c / "ZUTATEN.LST");
      break;
    case SCHADEN::REZEPTE_ORDNER:
      fs::remove(c / "REZEPTE.LST");
      fs::create_directory(c / "REZEPTE.LST");
      break;
    case SCHADEN::PFAD_KURZ: DATEI_ANLEGEN(c / "PFAD.SPA", std::string(100, '\0')); break;
  }
  fs::path berichte = c / "BERICHTE";
  fs::create_directory(berichte);
  std::vector<std::string> argv = f.programm;
  argv[0] = BIN + "/" + argv[0];
  {
    PTY_SITZUNG s(argv,
                  {{"KOSTILO_LAUFWERK", laufwerk.pfad()},
                   {"KOSTILO_DRUCKER", "datei:C:\\DRUCK.TXT"},
                   {"ASAN_OPTIONS", "log_path=" + (berichte / "asan").string()},
                   {"UBSAN_OPTIONS", "log_path=" + (berichte / "ubsan").string()}},
                  laufwerk.pfad());
    s.warte_auf_ruhe(300, 10000);
    // The first screen's question or menu entry, where there is one.
    s.sende(PTY_TASTE::ENTER);
    // A damaged path file is set aside and the path dialog opens: Esc
    // leaves it, and the program with it.
    if (f.schaden == SCHADEN::PFAD_KURZ) {
      ASSERT_TRUE(s.warte_auf_text("Speicherpfad", 10000)) << s.bildschirm();
      for (int i = 0; i < 4 && s.laeuft(); ++i) {
        s.sende(PTY_TASTE::ESC);
        s.warte_auf_ruhe(300, 3000);
      }
    }
    int code = s.warte_auf_ende(20000);
    EXPECT_NE(code, -1) << s.bildschirm();
    EXPECT_FALSE(s.alternativer_schirm()) << "the terminal is restored";
  }
  for (const auto& e : fs::directory_iterator(berichte)) {
    std::ifstream in(e.path());
    std::stringstream bericht;
    bericht << in.rdbuf();
    ADD_FAILURE() << e.path().filename() << ":\n" << bericht.str();
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Schaden, EndeE2E, ::testing::ValuesIn(ENDEFAELLE()), NACH_NAME{});

}  // namespace
