// Speed and size of the hot paths, measured with Google Benchmark:
//   build/bin/kostilo_bench
// Not a test: nothing here asserts a time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LEBMIT1.h"
#include "PLATTFORM.h"
#include "TESTHAKEN.h"
#include "REZANZEI.h"
#include "SCHREIBZUGRIFF.h"
#include "TERMINAL.h"
#include "WINDOWS.h"

namespace fs = std::filesystem;

namespace {

// A data file of the bench drive, written by the commit of its write access.
void ABLEGEN(const char* dos_name, const void* daten, std::size_t laenge) {
  SCHREIBZUGRIFF zugriff;
  zugriff.VERSUCHEN(dos_name);
  zugriff.ERSETZEN(daten, laenge);
}

// A main-menu-like picture: a frame over the whole screen and a menu.
BILD menuebild(int markiert) {
  KOPFLOS_STARTEN();
  INSTALL();
  FENSTERAUF(1, 1, 80, 25, 1, "[  KOSTILO  FÜR VERSCHIEDENE KRANKHEITEN ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  FENSTERAUF(17, 5, 63, 17, 1, "[  Hauptmenü  ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  for (int z = 2; z <= 9; ++z) {
    GEHEZU(1, z);
    if (z == markiert) {
      TEXTFARBE(1);
      HINTERGRUNDFARBE(0);
    } else {
      TEXTFARBE(0);
      HINTERGRUNDFARBE(1);
    }
    SCHREIBE(" [ X ] ein Eintrag des Menüs mit Umlauten äöü"_cp);
  }
  BILD b;
  BILD_LESEN(b);
  ALLEFENSTERZU();
  return b;
}

// Bytes and time to send a whole picture to a terminal whose contents are unknown.
void BM_Renderer_VollesBild(benchmark::State& state) {
  BILD b = menuebild(2);
  BILDMALER maler;
  std::size_t bytes = 0;
  for (auto _ : state) {
    maler.alles_neu();
    bytes = maler.malen(b, 1, 22, false).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Renderer_VollesBild);

// One step of a menu bar: two lines change their colours.
void BM_Renderer_EinMenueschritt(benchmark::State& state) {
  BILD a = menuebild(2), b = menuebild(3);
  BILDMALER maler;
  maler.malen(a, 1, 22, false);
  std::size_t bytes = 0;
  bool hin = true;
  for (auto _ : state) {
    bytes = maler.malen(hin ? b : a, 1, 22, false).size();
    hin = !hin;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Renderer_EinMenueschritt);

// A framed window with shadow opened and closed (two 4000-byte copies).
void BM_Fenster_AufUndZu(benchmark::State& state) {
  KOPFLOS_STARTEN();
  INSTALL();
  for (auto _ : state) {
    FENSTERAUF(10, 5, 70, 20, 1, "[  Titel  ]", 0, 1);
    FENSTERZU();
  }
}
BENCHMARK(BM_Fenster_AufUndZu);

// The product table: a file of n products loaded, sorted and written back.
struct PRODUKTDATEI {
  fs::path laufwerk;
  explicit PRODUKTDATEI(int n) {
    char vorlage[] = "/tmp/kostilo-bench-XXXXXX";
    laufwerk = mkdtemp(vorlage);
    LAUFWERK_SETZEN(laufwerk.string());
    std::string pfad(240, '\0');
    std::string z = "C:\\ZUTATEN.LST";
    pfad[0] = static_cast<char>(z.size());
    pfad.replace(1, z.size(), z);
    ABLEGEN("PFAD.SPA", pfad.data(), pfad.size());
    std::mt19937 zufall(42);
    std::vector<TYPE_TABELLE> saetze(static_cast<std::size_t>(n));
    for (auto& s : saetze) {
      std::string name;
      for (int i = 0; i < 12; ++i) name += static_cast<char>('A' + zufall() % 26);
      s.TEXT = name;
      s.KCAL = std::to_string(zufall() % 900);
      s.KJOULE = std::to_string(zufall() % 3700);
      for (auto& t : s.TEIL) t = EIGNUNG_NEUTRAL;
    }
    ABLEGEN("ZUTATEN.LST", saetze.data(), saetze.size() * sizeof(TYPE_TABELLE));
  }
  ~PRODUKTDATEI() {
    chdir("/");
    fs::remove_all(laufwerk);
  }
};

void BM_Produkttabelle_LadenSortierenSpeichern(benchmark::State& state) {
  PRODUKTDATEI datei(static_cast<int>(state.range(0)));
  KOPFLOS& k = KOPFLOS_STARTEN();
  k.leer = [&k] { k.text(" "); };  // any notice is answered with a key
  INSTALL();
  LEBMIT1_START();
  for (auto _ : state) {
    OPEN_ZUTATEN();
    SORT(0, ANZAHL_DER_EINTRAEGE);  // marks the table changed: it is written back
    CLOSE_ZUTATEN();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Produkttabelle_LadenSortierenSpeichern)->Arg(100)->Arg(499)->Unit(benchmark::kMillisecond);

// The recipe index: the 56-byte headers of a file of n recipes read one by
// one, each after its own positioning, then sorted by name.
void BM_Rezeptindex_LadenUndSortieren(benchmark::State& state) {
  PRODUKTDATEI drive(0);  // a drive with a path file
  const long n = state.range(0);
  std::mt19937 zufall(7);
  std::vector<REZEPTTEXT> saetze(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    REZEPTTEXT& r = saetze[static_cast<std::size_t>(i)];
    std::memset(&r, ' ', sizeof r);
    r.LISTE.PERSOHNEN = 4;
    std::string name;
    for (int k = 0; k < 10; ++k) name += static_cast<char>('A' + zufall() % 26);
    r.LISTE.NAME = name;
    for (auto& e : r.LISTE.EIGNUNG) e = static_cast<unsigned char>(zufall() % 5);
    r.LISTE.POSITION = static_cast<uint16_t>(i);
  }
  ABLEGEN("REZEPTE.LST", saetze.data(), saetze.size() * sizeof(REZEPTTEXT));
  KOPFLOS_STARTEN();
  INSTALL();
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
  for (auto _ : state) {
    NE();
    std::vector<REZEPTTEXT> rezepte;
    REZEPTDATEI_LESEN("REZEPTE.LST", rezepte);
    INDEX_LADEN(rezepte, 6, false, false);  // the recipes for one condition
    SORT1(0, INDEXPLAETZE - 1);
    DIS();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytes_im_speicher"] = static_cast<double>(INDEXPLAETZE * sizeof(LIESTE));
}
BENCHMARK(BM_Rezeptindex_LadenUndSortieren)->Arg(501)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
