// Starting a sibling program: name mapping, where it is looked up, the
// argument vector, the screen image handed over.  The child here is a small shell script.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dateihilfe.h"
#include "KIND.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "TERMINAL.h"
#include "testnamen.h"

namespace fs = std::filesystem;

namespace {

// A program folder with a script under the given name that records its
// arguments, its environment variable and the image it was handed.
struct KIND_TEST : ::testing::Test {
  fs::path wurzel;
  fs::path bin;
  std::string altes_verzeichnis;

  void SetUp() override {
    char vorlage[] = "/tmp/kostilo-kind-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    wurzel = fs::canonical(vorlage);
    bin = wurzel / "bin";
    fs::create_directories(bin);
    fs::create_directories(wurzel / "daten");
    altes_verzeichnis = PROGRAMMVERZEICHNIS();
    PROGRAMMVERZEICHNIS_SETZEN(bin.string());
    STARTE_PROGRAMM_ABFANGEN(nullptr);
    KOPFLOS_STARTEN();
    ENDE_WIRFT(true);
  }
  void TearDown() override {
    PROGRAMMVERZEICHNIS_SETZEN(altes_verzeichnis);
    std::error_code ec;
    fs::remove_all(wurzel, ec);
  }

  void skript(const fs::path& wo, const std::string& name) {
    fs::path p = wo / name;
    std::ofstream f(p);
    f << "#!/bin/sh\n"
      << "out='" << (wurzel / "protokoll").string() << "'\n"
      << "echo \"name=$0\" > \"$out\"\n"
      << "for a in \"$@\"; do echo \"arg=$a\" >> \"$out\"; done\n"
      << "echo \"fd=$KOSTILO_BILD_FD\" >> \"$out\"\n"
      << "cat /proc/$$/fd/$KOSTILO_BILD_FD > '" << (wurzel / "bild").string() << "'\n";
    f.close();
    ::chmod(p.c_str(), 0755);
  }
  std::string protokoll() { return DATEI_INHALT(wurzel / "protokoll"); }
};

}  // namespace

TEST_F(KIND_TEST, NameArgumenteUndBild) {
  skript(bin, "rezeptpr");
  // Something on the screen, cursor at (7, 3), hidden.
  GEHEZU(1, 1);
  SETZE_ATTRIBUT(0x1E);
  SCHREIBE("Hauptmenü"_cp);
  GEHEZU(7, 3);
  CURSORFORM(0x20, 0);

  STARTE_PROGRAMM("REZEPTPR.EXE", "  REZEPTE_ZEIGEN   Äpfel "_cp);
  std::string p = protokoll();
  EXPECT_NE(p.find((bin / "rezeptpr").string() + "\n"), std::string::npos) << p;
  EXPECT_NE(p.find("arg=REZEPTE_ZEIGEN\narg=Äpfel\nfd="), std::string::npos)
      << "blank-separated words, UTF-8\n" << p;
  EXPECT_EQ(p.find("arg=\n"), std::string::npos) << "no empty words";

  std::string bild = DATEI_INHALT(wurzel / "bild");
  ASSERT_EQ(bild.size(), static_cast<std::size_t>(UEBERGABEGROESSE) + 1);
  EXPECT_EQ(bild[UEBERGABEGROESSE], 0) << "no keys typed ahead (headless console)";
  BILDUEBERGABE u;
  ASSERT_TRUE(UEBERGABE_LESEN(bild, u));
  EXPECT_EQ(u.cursor_x, 7);
  EXPECT_EQ(u.tasten, "");
  EXPECT_EQ(std::memcmp(bild.data(), &BILDSCHIRM(), BILDGROESSE), 0) << "the screen image";
  EXPECT_EQ(static_cast<unsigned char>(bild[1]), 0x1E) << "attribute of cell (1,1)";
  EXPECT_EQ(bild[BILDGROESSE], 7);
  EXPECT_EQ(bild[BILDGROESSE + 1], 3);
  EXPECT_EQ(bild[BILDGROESSE + 2], 0) << "cursor hidden";
  // Nothing of the hand-over is left in our environment.
  EXPECT_EQ(std::getenv(BILD_FD_VARIABLE), nullptr);
}

// When no descriptor is left for the image, the child still learns that it
// is a child (it must not switch to the alternate screen nor clear it, or
// the parent's picture is gone): the variable names no descriptor then.
TEST_F(KIND_TEST, OhneBildWeissDasKindDassEsEinKindIst) {
#if defined(__SANITIZE_ADDRESS__)
  // The run-time checks of a sanitizer build need descriptors of their own.
  GTEST_SKIP() << "needs a build without sanitizers";
#endif
  skript(bin, "kalbedar");
  struct rlimit alt {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &alt), 0);
  struct rlimit eng = alt;
  eng.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &eng), 0);
  // Every free descriptor taken, close-on-exec: the child has room again.
  std::vector<int> belegt;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) belegt.push_back(fd);
  STARTE_PROGRAMM("KALBEDAR.EXE", "");
  for (int fd : belegt) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &alt), 0);
  std::string p = protokoll();
  EXPECT_NE(p.find("\nfd=-1\n"), std::string::npos) << p;
  BILDUEBERGABE u;
  EXPECT_FALSE(UEBERGABE_LESEN(DATEI_INHALT(wurzel / "bild"), u));
}

TEST_F(KIND_TEST, NameOhneEndungUndGrossKlein) {
  skript(bin, "hbansehn");
  STARTE_PROGRAMM("HbAnSeHn", "Z 43");
  EXPECT_NE(protokoll().find("arg=Z\narg=43\n"), std::string::npos) << protokoll();
}

TEST_F(KIND_TEST, NurImProgrammverzeichnis) {
  // A file planted in the current directory (the data directory) never runs.
  skript(wurzel / "daten", "zutatprg");
  ASSERT_EQ(::chdir((wurzel / "daten").c_str()), 0);
  STARTE_PROGRAMM("ZUTATPRG.EXE", "");
  EXPECT_FALSE(fs::exists(wurzel / "protokoll"));
  ASSERT_EQ(::chdir("/"), 0);
}

TEST_F(KIND_TEST, PfadeImNamenWerdenAbgewiesen) {
  skript(bin, "rezeptpr");
  fs::create_directories(bin / "unter");
  skript(bin / "unter", "kind");
  skript(wurzel, "kind");
  for (const char* name : {"unter/kind", "unter\\kind", "..\\kind.exe", "../kind", "C:\\REZEPTPR.EXE",
                           "/bin/sh", ".", "..", ""}) {
    STARTE_PROGRAMM(name, "x");
    EXPECT_FALSE(fs::exists(wurzel / "protokoll")) << name;
  }
}

TEST_F(KIND_TEST, FehlendesKindWirdUebergangen) {
  STARTE_PROGRAMM("GIBTSNICHT.EXE", "a b");
  std::ofstream(bin / "keinexe") << "#!/bin/sh\ntouch '" << (wurzel / "protokoll").string() << "'\n";
  ::chmod((bin / "keinexe").c_str(), 0644);  // not executable
  STARTE_PROGRAMM("KEINEXE.EXE", "");
  EXPECT_FALSE(fs::exists(wurzel / "protokoll"));
}

TEST_F(KIND_TEST, HakenStattStart) {
  skript(bin, "rezeptpr");
  std::string name, zeile;
  STARTE_PROGRAMM_ABFANGEN([&](const std::string& n, const std::string& z) {
    name = n;
    zeile = z;
  });
  STARTE_PROGRAMM("REZEPTPR.EXE", "REZEPTE_EINGEBEN");
  STARTE_PROGRAMM_ABFANGEN(nullptr);
  EXPECT_EQ(name, "rezeptpr");
  EXPECT_EQ(zeile, "REZEPTE_EINGEBEN");
  EXPECT_FALSE(fs::exists(wurzel / "protokoll"));
}

TEST(Uebergabe, BytesHinUndZurueck) {
  BILDUEBERGABE u;
  for (int i = 0; i < 2000; ++i) u.bild.Z[i / 80][i % 80] = {static_cast<unsigned char>(i), 0x1E};
  u.cursor_x = 80;
  u.cursor_y = 25;
  u.sichtbar = 0;
  u.tasten = std::string("\0\x50x", 3);
  std::string b = UEBERGABE_BYTES(u);
  EXPECT_EQ(b.size(), static_cast<std::size_t>(UEBERGABEGROESSE) + 1 + 3);
  BILDUEBERGABE v;
  ASSERT_TRUE(UEBERGABE_LESEN(b, v));
  EXPECT_EQ(std::memcmp(&u.bild, &v.bild, sizeof u.bild), 0);
  EXPECT_EQ(v.cursor_x, 80);
  EXPECT_EQ(v.cursor_y, 25);
  EXPECT_EQ(v.sichtbar, 0);
  EXPECT_EQ(v.tasten, u.tasten);
  // The older form without keys, and too short.
  ASSERT_TRUE(UEBERGABE_LESEN(std::string_view(b).substr(0, UEBERGABEGROESSE), v));
  EXPECT_EQ(v.tasten, "");
  EXPECT_FALSE(UEBERGABE_LESEN(std::string_view(b).substr(0, UEBERGABEGROESSE - 1), v));
}

// The longer forms: an unfinished key's bytes, what the terminal shows, a
// child's return record; a record cut short loses only its optional tail.
TEST(Uebergabe, GezeigtUndRueckgabe) {
  for (unsigned char art : {BILDUEBERGABE::GEZEIGT, BILDUEBERGABE::UNBEKANNT,
                            BILDUEBERGABE::RUECKGABE}) {
    SCOPED_TRACE(static_cast<int>(art));
    BILDUEBERGABE u;
    u.bild.Z[0][0] = {'A', 0x17};
    u.tasten = "q";
    u.roh = "\x1b[";
    u.art = art;
    u.gezeigt.Z[24][79] = {'Z', 0x4F};
    u.gezeigt_x = 81;
    u.gezeigt_y = 25;
    u.gezeigt_sichtbar = 0;
    std::string b = UEBERGABE_BYTES(u);
    BILDUEBERGABE v;
    ASSERT_TRUE(UEBERGABE_LESEN(b, v));
    EXPECT_EQ(v.art, art);
    EXPECT_EQ(v.tasten, "q");
    EXPECT_EQ(v.roh, "\x1b[");
    EXPECT_EQ(v.bild.Z[0][0].ZE, 'A');
    if (art != BILDUEBERGABE::UNBEKANNT) {
      EXPECT_EQ(v.gezeigt_x, 81);
      EXPECT_EQ(v.gezeigt_y, 25);
      EXPECT_EQ(v.gezeigt_sichtbar, 0);
    }
    EXPECT_EQ(v.gezeigt.Z[24][79].ZE, art == BILDUEBERGABE::GEZEIGT ? 'Z' : 0);
    // Cut in the tail: the keys stay, the kind falls back to the plain one.
    ASSERT_TRUE(UEBERGABE_LESEN(std::string_view(b).substr(0, b.size() - 1), v));
    EXPECT_EQ(v.tasten, "q");
    EXPECT_EQ(v.art, BILDUEBERGABE::WIE_BILD);
  }
}

TEST(Programmverzeichnis, IstDasDerLaufendenDatei) {
  PROGRAMMVERZEICHNIS_SETZEN("");
  std::string v = PROGRAMMVERZEICHNIS();
  EXPECT_EQ(v, fs::canonical("/proc/self/exe").parent_path().string());
}

// ------------------------------------------------- how a child ended ----

namespace {

// A real child process ends the way the case says; its wait status decides
// whether the parent reports it as failed.
struct KINDAUSGANG {
  const char* name;
  int exitcode;  // -1: ended by the signal instead
  int signal;
  KINDENDE erwartet;
};

void PrintTo(const KINDAUSGANG& f, std::ostream* os) { *os << f.name; }

class Kindende : public ::testing::TestWithParam<KINDAUSGANG> {};

TEST_P(Kindende, AusDemWarteStatus) {
  const KINDAUSGANG& f = GetParam();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (f.exitcode < 0) {
      signal(f.signal, SIG_DFL);
      raise(f.signal);
    }
    _exit(f.exitcode < 0 ? 0 : f.exitcode);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(KINDENDE_AUS(status), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Kindende,
    ::testing::Values(KINDAUSGANG{"erledigt", 0, 0, KINDENDE::NORMAL},
                      KINDAUSGANG{"Esc", 1, 0, KINDENDE::NORMAL},
                      KINDAUSGANG{"Laufzeitfehler", 2, 0, KINDENDE::GESCHEITERT},
                      KINDAUSGANG{"nach SIGINT", 128 + SIGINT, 0, KINDENDE::NORMAL},
                      KINDAUSGANG{"nach SIGTERM", 128 + SIGTERM, 0, KINDENDE::NORMAL},
                      KINDAUSGANG{"nach SIGHUP", 128 + SIGHUP, 0, KINDENDE::NORMAL},
                      KINDAUSGANG{"durch SIGKILL", -1, SIGKILL, KINDENDE::GESCHEITERT},
                      KINDAUSGANG{"durch SIGSEGV", -1, SIGSEGV, KINDENDE::GESCHEITERT},
                      KINDAUSGANG{"durch SIGTERM", -1, SIGTERM, KINDENDE::GESCHEITERT}),
    NACH_NAME());

}  // namespace
