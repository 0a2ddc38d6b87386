// The crash matrix: every write path is killed (SIGKILL) at each of its
// write-related system calls in turn (write, fsync, rename, ftruncate of a
// data file), in a child process.  Afterwards the file must hold exactly
// its old or exactly its new contents: never a torn file.  The next save
// removes what a killed one left behind.  The matrix is printed.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "HANDBUCH.h"
#include "REZANZEI.h"
#include "TESTHAKEN.h"
#include "test_lebmit1.h"

namespace fs = std::filesystem;

namespace {

class Absturzmatrix : public ZUTATEN_TEST {
protected:
  std::string lies(const char* dos) {
    std::string s;
    DATEI_LESEN(dos, s);
    return s;
  }
  void schreib(const char* dos, const std::string& s) {
    ASSERT_EQ(TESTDATEI_SCHREIBEN(dos, s.data(), s.size()), 0);
  }
  // Runs tun in a child; n > 0: killed at the n-th write-related call.
  // Returns the number of calls made (n = 0) or the child's status.
  int im_kind(const std::function<void()>& tun, long n) {
    pid_t kind = fork();
    if (kind == 0) {
      SYSTEMAUFRUF_STOEREN(n > 0 ? n : 1000000, -SIGKILL);
      try {
        tun();
      } catch (...) {
        _exit(120);
      }
      _exit(static_cast<int>(std::min<long>(SYSTEMAUFRUFE(), 100)));
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return status;
  }
  void temporaere_entfernen() {
    for (const auto& e : fs::recursive_directory_iterator(LAUFWERK))
      if (e.path().filename().string().find(".neu") != std::string::npos) fs::remove(e.path());
  }
};

TEST_F(Absturzmatrix, KeinSchreibwegHinterlaesstEineZerrisseneDatei) {
  std::vector<TYPE_TABELLE> produkte = {PRODUKT("APFEL"), PRODUKT("KIWI")};
  std::string rezepte;
  for (const char* n : {"A", "B", "C"}) {
    REZEPTTEXT r = REZEPT_LEER(n, 2, static_cast<int>(rezepte.size() / sizeof(REZEPTTEXT)));
    rezepte.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  std::vector<HILFTXT> seiten(4);
  for (auto& s : seiten) SEITE_LEEREN(s);
  std::string handbuch(reinterpret_cast<const char*>(seiten.data()), 4 * sizeof(HILFTXT));
  SPP_DATEI pfade_alt = SPP_KODIEREN(STANDARDPFADE);
  std::string pfade(reinterpret_cast<const char*>(&pfade_alt), sizeof pfade_alt);

  struct WEG {
    const char* name;
    const char* datei;
    std::string alt;
    std::function<void()> tun;
  };
  const WEG wege[] = {
      {"Produkttabelle", "C:\\ZUTATEN.LST", BYTES(produkte),
       [this] {
         OPEN_ZUTATEN();
         SLOT(2) = PRODUKT("BIRNE");
         VERAENDERT = true;
         CLOSE_ZUTATEN();
       }},
      {"Rezept speichern", "C:\\REZEPTE.LST", rezepte,
       [] {
         REZEPTTEXT r = REZEPT_LEER("B", 7);
         REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), r, "B");
       }},
      {"Rezept anhaengen", "C:\\REZEPTE.LST", rezepte,
       [] {
         REZEPTTEXT r = REZEPT_LEER("D", 1);
         REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), r, "D");
       }},
      {"Rezept loeschen", "C:\\REZEPTE.LST", rezepte, [] { REZEPT_ENTFERNEN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), "A"); }},
      {"Handbuchseite", "C:\\HB.LST", handbuch,
       [] {
         SPEICHERPFAD.HANDBUCHPFAD = "C:\\HB.LST";
         HB::Z.HILFETEXT.Z[0][0] = 'X';
         SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1);
       }},
      {"Seite einfuegen", "C:\\HB.LST", handbuch,
       [] {
         SPEICHERPFAD.HANDBUCHPFAD = "C:\\HB.LST";
         SEITE_EINFUEGEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1);
       }},
      {"Seite loeschen", "C:\\HB.LST", handbuch,
       [] {
         SPEICHERPFAD.HANDBUCHPFAD = "C:\\HB.LST";
         SEITE_LOESCHEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 1);
       }},
      {"Pfaddatei", "PFAD.SPA", pfade,
       [this] {
         TASTEN->taste(TASTE::ENTER).text("X").taste(TASTE::ENTER).taste(TASTE::ESC);
         SETSPEICHERPFAD();
       }},
  };
  int punkte = 0, zerrissen = 0;
  std::string matrix;
  for (const WEG& w : wege) {
    SCOPED_TRACE(w.name);
    schreib(w.datei, w.alt);
    int status = im_kind(w.tun, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 120) << "status " << status;
    int aufrufe = WEXITSTATUS(status);
    std::string neu = lies(w.datei);
    ASSERT_NE(neu, w.alt) << "the path must change the file";
    int zerrissen_hier = 0;
    for (int k = 1; k <= aufrufe; ++k) {
      schreib(w.datei, w.alt);
      temporaere_entfernen();
      status = im_kind(w.tun, k);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "call " << k;
      std::string jetzt = lies(w.datei);
      if (jetzt != w.alt && jetzt != neu) {
        ++zerrissen_hier;
        ADD_FAILURE() << "torn at call " << k << ": " << jetzt.size() << " bytes";
      }
    }
    // The next save removes the temporary file a killed one left behind.
    schreib(w.datei, w.alt);
    im_kind(w.tun, 0);
    for (const auto& e : fs::recursive_directory_iterator(LAUFWERK))
      EXPECT_EQ(e.path().filename().string().find(".neu"), std::string::npos) << e.path();
    punkte += aufrufe;
    zerrissen += zerrissen_hier;
    char zeile[128];
    std::snprintf(zeile, sizeof zeile, "  %-18s %2d Abbruchpunkte, %d zerrissen\n", w.name, aufrufe,
                  zerrissen_hier);
    matrix += zeile;
  }
  std::printf("Absturzmatrix (SIGKILL bei jedem schreibenden Systemaufruf):\n%s"
              "  zusammen %d Abbruchpunkte, %d zerrissene Dateien\n",
              matrix.c_str(), punkte, zerrissen);
  EXPECT_EQ(zerrissen, 0);
}

}  // namespace
