// What the fuzz targets share: the starter product table that the imports
// match against (with its nutrient table), a drive of their own in a fresh
// temporary folder for the routines that read files, and the stop of a run
// when a property of a result does not hold.
//
// A target calls the library routine the programs and the kostilo command
// call, on the input as it comes; a crash, a sanitizer report or a broken
// property stops libFuzzer, which keeps the input (-artifact_prefix).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "LEBMIT1.h"
#include "NAEHRWERTE.h"
#include "PLATTFORM.h"

// A property of the result does not hold: the input is a finding.
#define FUZZ_PRUEFEN(bedingung, was)                                                  \
  do {                                                                                \
    if (!(bedingung)) {                                                               \
      std::fprintf(stderr, "Eigenschaft verletzt (%s:%d): %s\n", __FILE__, __LINE__, \
                   was);                                                              \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// The same with what the routine said about it (UTF-8 text, shown as it is).
#define FUZZ_PRUEFEN_MIT(bedingung, was, gesagt)                                        \
  do {                                                                                \
    if (!(bedingung)) std::fprintf(stderr, "Meldung: %s\n", std::string(gesagt).c_str()); \
    FUZZ_PRUEFEN(bedingung, was);                                                     \
  } while (0)

// The whole contents of a host file ("" when it cannot be read).
inline std::string FUZZ_DATEI(const char* pfad) {
  std::string inhalt;
  int fd = open(pfad, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return inhalt;
  char puffer[65536];
  for (ssize_t n; (n = read(fd, puffer, sizeof puffer)) > 0;) inhalt.append(puffer, static_cast<std::size_t>(n));
  close(fd);
  return inhalt;
}

// The starter products, as the build made them (KOSTILO_STARTZUTATEN).
inline const std::vector<TYPE_TABELLE>& STARTPRODUKTE() {
  static const std::vector<TYPE_TABELLE> produkte = [] {
    const std::string d = FUZZ_DATEI(KOSTILO_STARTZUTATEN);
    std::vector<TYPE_TABELLE> t(d.size() / sizeof(TYPE_TABELLE));
    if (!t.empty()) std::memcpy(t.data(), d.data(), t.size() * sizeof(TYPE_TABELLE));
    if (t.empty()) {
      std::fprintf(stderr, "Die Startzutaten %s fehlen.\n", KOSTILO_STARTZUTATEN);
      std::exit(2);
    }
    return NUR_PRODUKTE(t);
  }();
  return produkte;
}

// Their nutrients, one per product (KOSTILO_STARTWERTE, the .NWT beside them).
inline const std::vector<NAEHRWERTE>& STARTWERTE() {
  static const std::vector<NAEHRWERTE> werte =
      NAEHRWERTE_ZUORDNEN(FUZZ_DATEI(KOSTILO_STARTWERTE), STARTPRODUKTE());
  return werte;
}

// The drive C: of the run: a fresh temporary folder, removed at the end.
// The run changes into it, as a program changes into its drive: the paths
// libFuzzer is given must be absolute (fuzz/laufen.sh makes them so).
// The name is never freed: the removal at exit runs after the static
// objects are gone.
inline const std::string& FUZZ_LAUFWERK() {
  static const std::string& ordner = *[] {
    auto* muster = new std::string((std::filesystem::temp_directory_path() / "kostilo-fuzz-XXXXXX").string());
    if (mkdtemp(muster->data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(2);
    }
    std::atexit([] {
      std::error_code f;
      std::filesystem::remove_all(FUZZ_LAUFWERK(), f);
    });
    LAUFWERK_SETZEN(*muster);
    return muster;
  }();
  return ordner;
}

// A file of the drive's root with these bytes (the fixture of a run, not a
// data file written by a program).
inline void FUZZ_ABLEGEN(const char* name, std::string_view bytes) {
  const std::string pfad = FUZZ_LAUFWERK() + "/" + name;
  int fd = open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_PRUEFEN(fd >= 0, "Datei im Laufwerk anlegen");
  FUZZ_PRUEFEN(ALLES_SCHREIBEN(fd, bytes.data(), bytes.size()), "Datei im Laufwerk schreiben");
  close(fd);
}

inline void FUZZ_ENTFERNEN(const char* name) { unlink((FUZZ_LAUFWERK() + "/" + name).c_str()); }
