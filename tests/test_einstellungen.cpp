// Settings: environment first, then the configuration file, then the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EINSTELLUNGEN.h"

namespace {

struct EinstellungenTest : ::testing::Test {
  std::filesystem::path ordner;
  std::string altes_xdg;
  void SetUp() override {
    ordner = std::filesystem::temp_directory_path() /
             ("kostilo_einst_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner / "kostilo");
    if (const char* x = std::getenv("XDG_CONFIG_HOME")) altes_xdg = x;
    ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
    ::unsetenv("KOSTILO_TESTWERT");
  }
  void TearDown() override {
    if (altes_xdg.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", altes_xdg.c_str(), 1);
    std::filesystem::remove_all(ordner);
  }
  void datei(const std::string& inhalt) {
    std::ofstream(ordner / "kostilo" / "kostilo.conf") << inhalt;
  }
};

TEST_F(EinstellungenTest, UmgebungVorDateiVorVorgabe) {
  EXPECT_EQ(EINSTELLUNG("KOSTILO_TESTWERT", "drucker", "vorgabe"), "vorgabe");
  datei("# Kommentar\n  DRUCKER =  lp:buero \r\npapier=Letter\n");
  EXPECT_EQ(EINSTELLUNG("KOSTILO_TESTWERT", "drucker", "vorgabe"), "lp:buero");
  EXPECT_EQ(EINSTELLUNG("KOSTILO_TESTWERT", "Papier", "A4"), "Letter");
  ::setenv("KOSTILO_TESTWERT", "datei:C:\\X.TXT", 1);
  EXPECT_EQ(EINSTELLUNG("KOSTILO_TESTWERT", "drucker", "vorgabe"), "datei:C:\\X.TXT");
}

TEST_F(EinstellungenTest, ZeilenOhneGleichheitszeichenUndLetzterWertGewinnt) {
  datei("drucker\nzeichensatz = utf8\nzeichensatz = latin1\n=nichts\n");
  EXPECT_FALSE(EINSTELLUNG_AUS_DATEI("drucker").has_value());
  EXPECT_EQ(EINSTELLUNG_AUS_DATEI("zeichensatz").value_or(""), "latin1");
}

// A fresh account has no configuration folder at all (nor, with
// XDG_CONFIG_HOME unset, a ~/.config): that is "no settings", as is a
// configuration "file" that is a folder.
TEST_F(EinstellungenTest, FehlenderOrdnerIstKeineEinstellung) {
  struct FALL {
    const char* name;
    void (*vorbereiten)(const std::filesystem::path& ordner);
  };
  const FALL faelle[] = {
      {"ohne kostilo/", [](const std::filesystem::path& o) { std::filesystem::remove_all(o / "kostilo"); }},
      {"ohne XDG_CONFIG_HOME und ~/.config",
       [](const std::filesystem::path& o) {
         std::filesystem::remove_all(o / "kostilo");
         ::unsetenv("XDG_CONFIG_HOME");
         ::setenv("HOME", o.c_str(), 1);
       }},
      {"kostilo.conf als Ordner",
       [](const std::filesystem::path& o) { std::filesystem::create_directories(o / "kostilo" / "kostilo.conf"); }},
  };
  const char* home = std::getenv("HOME");
  const std::string altes_home = home ? home : "";
  for (const FALL& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
    f.vorbereiten(ordner);
    EXPECT_FALSE(EINSTELLUNG_AUS_DATEI("papier").has_value());
    EXPECT_EQ(EINSTELLUNG("KOSTILO_TESTWERT", "papier", "A4"), "A4");
  }
  if (home) ::setenv("HOME", altes_home.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
