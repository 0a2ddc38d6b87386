// Symbolic links under the drive: every file named by a DOS path is
// checked after its links are resolved.  A link whose target lies outside
// the drive is refused (the file outside is never read, changed or
// created); a link that stays inside is honoured, and a safe write replaces
// its target, not the link.
#include <fstream>
#include <sstream>

#include "../PROGRAMM/PROGRAMMRAHMEN.h"
#include "LEBMIT1.h"
#include "TESTHAKEN.h"
#include "test_lebmit1.h"

namespace fs = std::filesystem;

namespace {

std::string lies(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Verweise : public ZUTATEN_TEST {
protected:
  void SetUp() override {
    ZUTATEN_TEST::SetUp();
    char vorlage[] = "/tmp/kostilo-draussen-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    DRAUSSEN = fs::canonical(vorlage);
    fs::create_directory(LAUFWERK / "DATEN");
  }
  void TearDown() override {
    DRUCKER_EINSTELLEN("datei:C:\\DRUCKER.TXT");
    ZUTATEN_TEST::TearDown();
    fs::remove_all(DRAUSSEN);
  }
  fs::path DRAUSSEN;
};

// What a link points at, and what the file's users must then see.
struct VERWEISFALL {
  const char* name;
  const char* ziel;  // "D/..." outside the drive, "L/..." inside it
  bool ziel_da;      // the target exists (else the link dangles)
  bool erlaubt;
};

const VERWEISFALL FAELLE[] = {
    {"nach draussen", "D/ZIEL.LST", true, false},
    {"haengend nach draussen", "D/ZIEL.LST", false, false},
    {"ueber .. nach draussen", "L/../../ZIEL.LST", false, false},
    {"nach drinnen", "L/DATEN/ZIEL.LST", true, true},
    {"haengend nach drinnen", "L/DATEN/ZIEL.LST", false, true},
};

// The file operations of the platform layer that every caller goes
// through: the safe write (every save), creating and opening a record file
// (a new product or recipe file, the manual), reading a whole file, and
// the printer file.
TEST_F(Verweise, JederZugriffPrueftDasZielNachDemAufloesen) {
  struct ART {
    const char* name;
    std::function<int()> tun;  // 0 done, else the error code
    const char* danach;        // what the target holds afterwards ("" = as before)
  };
  const ART arten[] = {
      {"sicheres Schreiben", [] { return TESTDATEI_SCHREIBEN("C:\\VERWEIS.LST", "neu", 3); },
       "neu"},
      {"Datei anlegen",
       [] {
         SCHREIBZUGRIFF z;
         z.VERSUCHEN("C:\\VERWEIS.LST");
         DATEIERGEBNIS e = z.ANLEGEN();
         if (e.GELUNGEN()) e = z.ERSETZEN("neu", 3);
         return e.CODE;
       },
       "neu"},
      {"Datei oeffnen",
       [] {
         SATZDATEI d("C:\\VERWEIS.LST", 3);
         d.OEFFNEN();
         return d.FEHLER();
       },
       ""},
      {"Datei lesen",
       [] {
         std::string inhalt;
         return DATEI_LESEN("C:\\VERWEIS.LST", inhalt);
       },
       ""},
      {"Druckerdatei",
       [] {
         DRUCKER_EINSTELLEN("datei:C:\\VERWEIS.LST");
         DRUCKE("neu");
         int f = DRUCKER_FEHLER();
         DRUCKER_SCHLIESSEN();
         return f;
       },
       "altneu"},
  };
  for (const ART& art : arten)
    for (const VERWEISFALL& f : FAELLE) {
      SCOPED_TRACE(std::string(art.name) + ", " + f.name);
      std::string z = f.ziel;
      fs::path ziel = (z[0] == 'D' ? DRAUSSEN : LAUFWERK) / z.substr(2);
      fs::remove(LAUFWERK / "VERWEIS.LST");
      fs::remove(ziel);
      if (f.ziel_da) std::ofstream(ziel) << "alt";
      fs::create_symlink(z[0] == 'D' ? ziel : fs::path(z.substr(2)), LAUFWERK / "VERWEIS.LST");

      int fehler = art.tun();
      if (!f.erlaubt) {
        EXPECT_NE(fehler, 0);
        EXPECT_EQ(fs::exists(ziel), f.ziel_da) << "nothing is created outside";
        if (f.ziel_da) {
          EXPECT_EQ(lies(ziel), "alt") << "the file outside is never changed";
        }
        continue;
      }
      if (!f.ziel_da && (std::string(art.name) == "Datei oeffnen" ||
                         std::string(art.name) == "Datei lesen")) {
        EXPECT_EQ(fehler, EAFEHLER::DATEI_NICHT_GEFUNDEN);
        continue;
      }
      EXPECT_EQ(fehler, 0);
      EXPECT_TRUE(fs::is_symlink(LAUFWERK / "VERWEIS.LST")) << "the link stays a link";
      std::string erwartet = *art.danach ? art.danach : "alt";
      if (!f.ziel_da && erwartet == "altneu") erwartet = "neu";
      EXPECT_EQ(lies(ziel), erwartet);
    }
  for (const auto& e : fs::directory_iterator(DRAUSSEN))
    EXPECT_EQ(e.path().filename().string().find(".neu"), std::string::npos)
        << "no temporary file outside";
}

// A product file linked inside the drive: the save replaces the target and
// the link stays; linked outside: the table is not opened at all.
TEST_F(Verweise, VerlinkteProduktdatei) {
  std::string b = BYTES({PRODUKT("APFEL")});
  std::ofstream(LAUFWERK / "DATEN" / "ECHT.LST", std::ios::binary) << b;
  fs::remove(LAUFWERK / "ZUTATEN.LST");
  fs::create_symlink("DATEN/ECHT.LST", LAUFWERK / "ZUTATEN.LST");
  OPEN_ZUTATEN();
  SLOT(1) = PRODUKT("BIRNE");
  VERAENDERT = true;
  EXPECT_TRUE(CLOSE_ZUTATEN());
  EXPECT_TRUE(fs::is_symlink(LAUFWERK / "ZUTATEN.LST"));
  EXPECT_EQ(NAMEN_IN_DATEI(), (std::vector<std::string>{"APFEL", "BIRNE"}));

  std::ofstream(DRAUSSEN / "ECHT.LST", std::ios::binary) << b;
  fs::remove(LAUFWERK / "ZUTATEN.LST");
  fs::create_symlink(DRAUSSEN / "ECHT.LST", LAUFWERK / "ZUTATEN.LST");
  const ABLAUF a = OPEN_ZUTATEN();
  EXPECT_EQ(a.WIE, ABLAUF::FEHLER);
  try {
    ENDE_BEI(a);
    FAIL() << "a product file outside the drive must not be opened";
  } catch (const PROGRAMMENDE& e) {
    EXPECT_EQ(e.code, 2);  // the run-time error: access denied
  }
  EXPECT_EQ(lies(DRAUSSEN / "ECHT.LST"), b);
}

}  // namespace
