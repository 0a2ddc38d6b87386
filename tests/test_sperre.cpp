// Locks between programs on the same data file: the lock file beside the
// data file, one lock for every spelling of a name, the try-once form and
// the waiting form with its message.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "SPERRE.h"
#include "SPERRMELDUNG.h"
#include "TESTHAKEN.h"
#include "testhilfe.h"
#include "testnamen.h"

namespace fs = std::filesystem;

namespace {

class Sperre : public KOSTILO_TEST {
protected:
  void SetUp() override {
    KOSTILO_TEST::SetUp();
    std::ofstream(LAUFWERK / "ZUTATEN.LST") << "x";
  }
};

// The flags the kernel reports for the descriptor of path (fdinfo), -1 if
// no descriptor of this process is open on it.
long descriptor_flags(const std::string& pfad) {
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) != pfad) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    std::string wort;
    while (info >> wort)
      if (wort == "flags:") {
        info >> wort;
        return std::stol(wort, nullptr, 8);
      }
  }
  return -1;
}

TEST_F(Sperre, LockFileBesideTheDataFileHeldUntilReleased) {
  SCHREIBZUGRIFF a;
  DATEISPERRE b;
  ASSERT_EQ(a.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::GENOMMEN);
  EXPECT_EQ(a.SPERRE().PFAD(), (LAUFWERK / ".ZUTATEN.LST.sperre").string());
  EXPECT_TRUE(fs::exists(a.SPERRE().PFAD()));
  EXPECT_NE(descriptor_flags(a.SPERRE().PFAD()) & O_CLOEXEC, 0) << "a child must not inherit the lock";

  EXPECT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", b), SPERRSTAND::BESETZT);
  EXPECT_FALSE(b.GEHALTEN());
  // A safe write replaces the data file, never the lock file.
  ASSERT_EQ(a.ERSETZEN("neu", 3).CODE, 0);
  EXPECT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", b), SPERRSTAND::BESETZT);

  a.FREIGEBEN();
  EXPECT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", b), SPERRSTAND::GENOMMEN);
  EXPECT_TRUE(fs::exists(b.PFAD())) << "the lock file stays";
}

// Every name of the same file meets one lock: other case, a relative
// name, a link inside the drive.
TEST_F(Sperre, EverySpellingOfOneFileMeetsTheSameLock) {
  fs::create_directory(LAUFWERK / "KOCH");
  fs::create_symlink("../ZUTATEN.LST", LAUFWERK / "KOCH" / "LINK.LST");
  DATEISPERRE halter;
  ASSERT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", halter), SPERRSTAND::GENOMMEN);
  for (const char* name : {"c:\\zutaten.lst", "ZUTATEN.LST", "\\KOCH\\..\\Zutaten.Lst",
                           "C:\\KOCH\\LINK.LST"}) {
    DATEISPERRE zweite;
    EXPECT_EQ(SPERRE_VERSUCHEN(name, zweite), SPERRSTAND::BESETZT) << name;
  }
}

// A lock taken by another process: the waiting form shows the message and
// goes on by itself once the other one lets go; Esc gives up waiting.
class WartendeKonsole : public KOPFLOS {
public:
  std::function<void(int)> beim_warten;
  int gewartet = 0;
  void warten(int ms) override {
    KOPFLOS::warten(ms);
    if (beim_warten) beim_warten(++gewartet);
  }
};

TEST_F(Sperre, WaitingFormShowsTheMessageAndGoesOnOnceFree) {
  int bereit[2], los[2];
  ASSERT_EQ(pipe(bereit), 0);
  ASSERT_EQ(pipe(los), 0);
  pid_t kind = fork();
  if (kind == 0) {
    DATEISPERRE s;
    char c = SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", s) == SPERRSTAND::GENOMMEN ? 'j' : 'n';
    (void)!write(bereit[1], &c, 1);
    (void)!read(los[0], &c, 1);  // holds the lock until the parent says so
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(bereit[0], &c, 1), 1);
  ASSERT_EQ(c, 'j');

  auto eigene = std::make_unique<WartendeKonsole>();
  WartendeKonsole* konsole = eigene.get();
  KONSOLE_SETZEN(std::move(eigene));
  INSTALL();
  std::string meldung;
  konsole->beim_warten = [&](int n) {
    if (n != 3) return;
    for (int y = 11; y <= 16; ++y) meldung += ZEILE_GEKUERZT(y) + "\n";
    (void)!write(los[1], "x", 1);  // the other program ends
    waitpid(kind, nullptr, 0);
  };
  SCHREIBZUGRIFF s;
  EXPECT_TRUE(DATEI_SPERREN("C:\\ZUTATEN.LST", s));
  EXPECT_TRUE(s.GEHALTEN());
  EXPECT_NE(meldung.find("Die Datei C:\\ZUTATEN.LST"), std::string::npos) << meldung;
  EXPECT_NE(meldung.find("wird gerade von einem anderen KOSTILO-Programm benutzt."),
            std::string::npos)
      << meldung;
  EXPECT_NE(meldung.find("Esc = Abbruch"), std::string::npos) << meldung;
  EXPECT_EQ(NR, 1) << "the message window is closed again";
  close(bereit[0]), close(bereit[1]), close(los[0]), close(los[1]);
}

TEST_F(Sperre, EscGivesUpWaitingAndOtherKeysAreIgnored) {
  DATEISPERRE halter;
  SCHREIBZUGRIFF s;
  ASSERT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", halter), SPERRSTAND::GENOMMEN);
  TASTEN->text("ab").taste(TASTE::ESC).text("z");
  EXPECT_FALSE(DATEI_SPERREN("C:\\ZUTATEN.LST", s));
  EXPECT_FALSE(s.GEHALTEN());
  EXPECT_EQ(NR, 1);
  ASSERT_EQ(TASTEN->tasten.size(), 1u) << "only the keys up to Esc are taken";
}

// No lock file can be made: nothing is guarded, the caller meets the real
// error when it opens the file.
TEST_F(Sperre, NoLockFileWhereNoFileCanBe) {
  for (const char* name : {"C:\\FEHLT\\ZUTATEN.LST", "A:\\ZUTATEN.LST"}) {
    DATEISPERRE s;
    EXPECT_EQ(SPERRE_VERSUCHEN(name, s), SPERRSTAND::GENOMMEN) << name;
    EXPECT_TRUE(s.GEHALTEN());
    EXPECT_EQ(s.PFAD(), "");
  }
  EXPECT_FALSE(fs::exists(LAUFWERK / "FEHLT"));
}

// A lock file that is not a regular file guards nothing: the attempt says
// why, the waiting form does not wait, the commit writes nothing, and the
// programs' window gives the reason until Esc.
// The headless console that looks at the screen before each key is read.
class LESENDE_KONSOLE : public KOPFLOS {
public:
  std::function<void()> vor_taste;
  unsigned char taste() override {
    if (vor_taste) vor_taste();
    return KOPFLOS::taste();
  }
};

struct FREMDE_SPERRDATEI {
  std::string name;
  std::function<void(const fs::path& sperre)> anlegen;
};

class FremdeSperrdatei : public Sperre, public ::testing::WithParamInterface<FREMDE_SPERRDATEI> {};

TEST_P(FremdeSperrdatei, IstEinFehlerMitGrund) {
  const fs::path sperre = LAUFWERK / ".ZUTATEN.LST.sperre";
  GetParam().anlegen(sperre);
  const std::string grund = "Die Sperrdatei .ZUTATEN.LST.sperre ist keine gewöhnliche Datei."_cp;

  DATEISPERRE s;
  EXPECT_EQ(SPERRE_VERSUCHEN("C:\\ZUTATEN.LST", s), SPERRSTAND::UNMOEGLICH);
  EXPECT_FALSE(s.GEHALTEN());
  EXPECT_EQ(s.GRUND(), grund);

  // The waiting form returns at once, without its message.
  int gemeldet = 0;
  EXPECT_EQ(SPERRE_ABWARTEN("C:\\ZUTATEN.LST", s, [&](bool) { ++gemeldet; }), SPERRSTAND::UNMOEGLICH);
  EXPECT_EQ(gemeldet, 0);

  SCHREIBZUGRIFF zugriff;
  EXPECT_EQ(zugriff.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::UNMOEGLICH);
  EXPECT_EQ(zugriff.ERSETZEN("neu", 3).CODE, EAFEHLER::GESPERRT);
  EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN.LST"), "x");

  // The programs' window: the reason instead of "wird gerade benutzt".
  auto eigene = std::make_unique<LESENDE_KONSOLE>();
  LESENDE_KONSOLE* konsole = eigene.get();
  KONSOLE_SETZEN(std::move(eigene));
  INSTALL();
  std::string bild;
  konsole->text("a").taste(TASTE::ENTER).taste(TASTE::ESC).text("z");
  konsole->vor_taste = [&] {
    for (int y = 11; y <= 16; ++y) bild += ZEILE_GEKUERZT(y) + "\n";
  };
  EXPECT_FALSE(DATEI_SPERREN("C:\\ZUTATEN.LST", zugriff));
  EXPECT_NE(bild.find("Die Datei C:\\ZUTATEN.LST"), std::string::npos) << bild;
  EXPECT_NE(bild.find(UTF8_AUS_CP437("Die Sperrdatei .ZUTATEN.LST.sperre ist keine gewöhnliche"_cp)),
            std::string::npos)
      << bild;
  EXPECT_EQ(bild.find("benutzt"), std::string::npos) << bild;
  EXPECT_EQ(NR, 1) << "the window is closed again";
  EXPECT_EQ(konsole->tasten.size(), 1u) << "the keys up to Esc are taken";
  EXPECT_TRUE(fs::exists(fs::symlink_status(sperre))) << "the lock file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Art, FremdeSperrdatei,
    ::testing::Values(
        FREMDE_SPERRDATEI{"Verweis",
                          [](const fs::path& p) {
                            std::ofstream(p.parent_path() / "ZIEL") << "";
                            fs::create_symlink("ZIEL", p);
                          }},
        FREMDE_SPERRDATEI{"VerweisInsLeere", [](const fs::path& p) { fs::create_symlink("FEHLT", p); }},
        FREMDE_SPERRDATEI{"Ordner", [](const fs::path& p) { fs::create_directory(p); }},
        FREMDE_SPERRDATEI{"Rohr", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}),
    NACH_NAME{});

// A file system whose flock fails: said so, nothing written.
TEST_F(Sperre, DateisystemOhneSperrenIstEinFehler) {
  for (int e : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
    SCOPED_TRACE(e);
    SPERREN_STOEREN(e);
    SCHREIBZUGRIFF zugriff;
    EXPECT_EQ(zugriff.VERSUCHEN("C:\\ZUTATEN.LST"), SPERRSTAND::UNMOEGLICH);
    EXPECT_EQ(zugriff.SPERRE().GRUND(),
              "Das Dateisystem der Sperrdatei .ZUTATEN.LST.sperre kann keine Dateien sperren.");
    EXPECT_EQ(zugriff.ERSETZEN("neu", 3).CODE, EAFEHLER::GESPERRT);
    EXPECT_EQ(DATEI_INHALT(LAUFWERK / "ZUTATEN.LST"), "x");
  }
  SPERREN_STOEREN(0);
}

}  // namespace
