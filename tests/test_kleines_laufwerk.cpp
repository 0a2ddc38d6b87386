// A real, nearly full drive: a small tmpfs mounted over the test drive in a
// mount namespace of a child process of its own.  Its free space lies
// between 4096 bytes and what the save needs; each write path shows the
// question, keeps the work on N, and saves once space has been freed.  A
// save whose check is passed (a forced free-space figure) meets the
// kernel's ENOSPC instead and is handled the same way.
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "HANDBUCH.h"
#include "REZANZEI.h"
#include "TESTHAKEN.h"
#include "namensraum.h"
#include "test_lebmit1.h"

namespace fs = std::filesystem;

namespace {

class KleinesLaufwerk : public ZUTATEN_TEST {
protected:
  // The free bytes of the drive, as the kernel tells them.
  long frei() {
    struct statvfs s;
    return statvfs(LAUFWERK.c_str(), &s) == 0 ? static_cast<long>(s.f_bavail * s.f_frsize) : -1;
  }
  // A ballast file that leaves about `bleiben` bytes free.
  void fuellen(long bleiben) {
    fs::remove(LAUFWERK / "BALLAST");
    long n = frei() - bleiben;
    if (n > 0) std::ofstream(LAUFWERK / "BALLAST", std::ios::binary) << std::string(n, 'b');
  }
  void freigeben() { fs::remove(LAUFWERK / "BALLAST"); }
};

TEST_F(KleinesLaufwerk, JederSchreibwegFragtUndSpeichertNachDemFreigeben) {
  const NAMENSRAUMLAUF lauf = IM_EIGENEN_NAMENSRAUM(
      [&] { return TMPFS_EINHAENGEN(LAUFWERK.string(), 96 * 1024); },
      [&](PRUEFUNG& pruefen) {
        LAUFWERK_SETZEN(LAUFWERK.string());
        STANDARDPFADE_SCHREIBEN();
        GETSPEICHERPFAD();

        // Product table: 100 products (6100 bytes); the rewrite needs 12288.
        std::vector<TYPE_TABELLE> viele;
        for (int i = 0; i < 100; ++i) viele.push_back(PRODUKT("APFEL " + std::to_string(100 + i)));
        for (bool kernel : {false, true}) {
          std::string art = kernel ? "Produkte (ENOSPC): " : "Produkte: ";
          DATEI_SCHREIBEN(viele);
          OPEN_ZUTATEN();
          SLOT(100) = PRODUKT("BIRNE");
          VERAENDERT = true;
          fuellen(kernel ? 4096 : 8192);
          if (kernel) FREIER_PLATZ_ERZWINGEN(1 << 30);  // the check says yes
          TASTEN->tasten.clear();
          TASTEN->taste('n');
          pruefen(!CLOSE_ZUTATEN(), art + "N hält die Tabelle offen");
          pruefen(TASTEN->tasten.empty(), art + "die Frage nahm das N");
          pruefen(NAMEN_IN_DATEI().size() == 100, art + "Datei unverändert");
          for (const auto& e : fs::directory_iterator(LAUFWERK))
            pruefen(e.path().filename().string().find(".neu") == std::string::npos,
                    art + "keine temporäre Datei");
          FREIER_PLATZ_ERZWINGEN(-2);
          freigeben();
          pruefen(static_cast<bool>(CLOSE_ZUTATEN()), art + "nach dem Freigeben geschlossen");
          pruefen(NAMEN_IN_DATEI().size() == 101, art + "nach dem Freigeben gespeichert");
        }

        // A recipe: three stored (11178 bytes); the rewrite needs 16384.
        {
          std::string inhalt;
          for (int i = 0; i < 3; ++i) {
            REZEPTTEXT r = REZEPT_LEER("R" + std::to_string(i), 2, i);
            inhalt.append(reinterpret_cast<const char*>(&r), sizeof r);
          }
          TESTDATEI_SCHREIBEN("C:\\REZEPTE.LST", inhalt.data(), inhalt.size());
          fuellen(12288);
          REZEPTTEXT neu = REZEPT_LEER("NEU", 4);
          TASTEN->tasten.clear();
          TASTEN->taste('n');
          pruefen(REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), neu, "NEU") == SPEICHERSTAND::ZURUECK, "Rezept: N");
          std::string jetzt;
          DATEI_LESEN("C:\\REZEPTE.LST", jetzt);
          pruefen(jetzt == inhalt, "Rezept: Datei unverändert");
          freigeben();
          pruefen(REZEPT_SPEICHERN(TESTZUGRIFF(SPEICHERPFAD.REZEPTPFAD), neu, "NEU") == SPEICHERSTAND::GESPEICHERT, "Rezept: gespeichert");
          DATEI_LESEN("C:\\REZEPTE.LST", jetzt);
          pruefen(jetzt.size() == 4 * sizeof(REZEPTTEXT), "Rezept: angehängt");
        }

        // A manual page: ten pages (8200 bytes); the rewrite needs 12288.
        {
          SPEICHERPFAD.HANDBUCHPFAD = "C:\\HB.LST";
          std::vector<HILFTXT> seiten(10);
          for (auto& s : seiten) SEITE_LEEREN(s);
          TESTDATEI_SCHREIBEN("C:\\HB.LST", seiten.data(), seiten.size() * sizeof(HILFTXT));
          fuellen(8192);
          RT();
          HB::Z.HILFETEXT.Z[0][0] = 'X';
          TASTEN->tasten.clear();
          TASTEN->taste('n');
          pruefen(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 3) == SPEICHERSTAND::ZURUECK, "Handbuch: N");
          pruefen(HB::Z.HILFETEXT.Z[0][0] == 'X', "Handbuch: Seite behalten");
          freigeben();
          pruefen(SCHREIBEN(TESTZUGRIFF(SPEICHERPFAD.HANDBUCHPFAD), 3) == SPEICHERSTAND::GESPEICHERT, "Handbuch: gespeichert");
          std::string jetzt;
          DATEI_LESEN("C:\\HB.LST", jetzt);
          pruefen(jetzt.size() == 8200 && jetzt[3 * sizeof(HILFTXT)] == 'X', "Handbuch: Seite 4");
        }

        // The path dialog: the 240-byte path file, the rewrite needs 8192.
        {
          fuellen(4096);
          TASTEN->tasten.clear();
          TASTEN->taste(TASTE::ENTER).text("X").taste(TASTE::ENTER).taste('n');
          bool frei_gemacht = false;
          TASTEN->leer = [&] {
            if (frei_gemacht) PROGRAMM_ENDE(99);
            frei_gemacht = true;
            freigeben();
            TASTEN->taste(TASTE::ESC);  // leaving the dialog saves
          };
          SETSPEICHERPFAD();
          TASTEN->leer = nullptr;
          pruefen(frei_gemacht, "Pfade: zurück im Dialog");
          GETSPEICHERPFAD();
          pruefen(SPEICHERPFAD.ZUTATENPFAD == "C:\\ZUTATEN.LSTX", "Pfade: gespeichert");
        }
      });
  NAMENSRAUM_SKIP_PRUEFEN(lauf, "kein tmpfs");
  EXPECT_EQ(lauf.code, 0) << lauf.text;
}

}  // namespace
