// kostilo: the command the user runs.  It prepares the drive (the host
// directory that stands for drive C:), puts the manual there on the first
// start, changes into the drive's root and runs the main menu program.
//
//   kostilo [--laufwerk VERZEICHNIS] [--leer] [--help] [--version]
//   kostilo [--laufwerk VERZEICHNIS] export|import zutaten|rezepte ...
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "AUSTAUSCH.h"
#include "PLATTFORM.h"
#include "STARTMELDUNG.h"
#include "SCHREIBZUGRIFF.h"
#include "SP.h"
#include "SPERRMELDUNG.h"

namespace fs = std::filesystem;

namespace {

const char* const HILFETEXT =
    "Aufruf: kostilo [--laufwerk VERZEICHNIS] [--leer]\n"
    "        kostilo --help | --version\n"
    "\n"
    "KOSTILO, das Kochbuch für verschiedene Krankheiten.  Startet das Hauptmenü.\n"
    "\n"
    "Das Laufwerk C: der Programme ist ein Verzeichnis, in dem alle Daten liegen\n"
    "(Pfaddatei PFAD.SPA, Zutaten, Rezepte, Handbuch).  Es wird angelegt, wenn es\n"
    "fehlt, und beim ersten Start bekommt es das Handbuch; ein neues Laufwerk\n"
    "bekommt außerdem die Startdaten (Zutatentabelle und Rezepte).\n"
    "\n"
    "Optionen:\n"
    "  --laufwerk VERZEICHNIS  dieses Verzeichnis als Laufwerk C: benutzen\n"
    "  --leer                  ein neues Laufwerk ohne die Startdaten anlegen\n"
    "                          (nur mit dem Handbuch)\n"
    "  --help                  diese Hilfe zeigen und beenden\n"
    "  --version               die Version zeigen und beenden\n"
    "\n"
    "Austausch der Daten (DATEI \"-\" = Standardein-/-ausgabe):\n"
    "  kostilo [--laufwerk VERZEICHNIS] export zutaten DATEI.csv [--ersetzen]\n"
    "  kostilo [--laufwerk VERZEICHNIS] import zutaten DATEI.csv [--ersetzen] [--teilweise]\n"
    "  kostilo [--laufwerk VERZEICHNIS] export rezepte DATEI.json [--ersetzen]\n"
    "  kostilo [--laufwerk VERZEICHNIS] import rezepte DATEI.json [--ersetzen] [--teilweise]\n"
    "  kostilo [--laufwerk VERZEICHNIS] import zutaten|rezepte --startdaten [--ersetzen]\n"
    "  Zutaten als CSV (Tabellenkalkulation), Rezepte als schema.org-Recipe (JSON-LD).\n"
    "  --ersetzen: beim Import vorhandene Einträge gleichen Namens ersetzen, beim\n"
    "  Export eine vorhandene DATEI ersetzen (nie die Dateien des Laufwerks);\n"
    "  --teilweise: die guten Einträge importieren, auch wenn andere abgelehnt\n"
    "  werden; --startdaten: die mitgelieferten Startdaten importieren.  Ein neues\n"
    "  Laufwerk wird zuerst wie beim Start angelegt (mit --leer ohne Startdaten).\n"
    "  Beispiel:\n"
    "    kostilo export zutaten zutaten.csv\n"
    "  Ende mit 0 (erledigt), 1 (Eingabe abgelehnt), 2 (Aufruf falsch),\n"
    "  3 (Datei in Benutzung oder Ein-/Ausgabefehler).\n"
    "\n"
    "Ohne --laufwerk gilt $KOSTILO_LAUFWERK, sonst $XDG_DATA_HOME/kostilo,\n"
    "sonst ~/.local/share/kostilo.\n"
    "\n"
    "Wohin gedruckt wird, bestimmt $KOSTILO_DRUCKER oder \"drucker = ...\" in\n"
    "~/.config/kostilo/kostilo.conf.  Tasten, Drucker, Dateien: man kostilo\n";

// Paths and arguments in a message are shown without their control
// characters: they must not act on the terminal.
[[noreturn]] void FEHLER(const std::string& text, int code = 1) {
  std::fprintf(stderr, "kostilo: %s\n", UTF8_OHNE_STEUERZEICHEN(text).c_str());
  std::exit(code);
}

// What the preparation of the drive has to report: on standard error at
// once, and in a notice of the main menu, whose full screen would hide it.
std::vector<std::string> STARTMELDUNGEN;

void MELDEN(const std::string& text) {
  const std::string sauber = UTF8_OHNE_STEUERZEICHEN(text);
  std::fprintf(stderr, "kostilo: %s\n", sauber.c_str());
  STARTMELDUNGEN.push_back(sauber);
}

// The drive: --laufwerk, else the platform's choice ($KOSTILO_LAUFWERK,
// else the XDG data folder).
fs::path LAUFWERK_WAEHLEN(const std::string& angegeben) {
  if (!angegeben.empty()) return angegeben;
  std::string w = LAUFWERK_VORGABE();
  if (w.empty()) FEHLER("Kein Heimatverzeichnis bekannt; bitte --laufwerk VERZEICHNIS angeben.");
  return w;
}

// Directory of our own executable.
fs::path EIGENES_VERZEICHNIS() {
  std::error_code f;
  fs::path selbst = fs::read_symlink("/proc/self/exe", f);
  if (f) return {};
  return selbst.parent_path();
}

// Where the programs and the files that ship with the suite (the manual,
// the starter data) are.  In an installed tree both folders were fixed
// when the suite was configured, relative to the folder of kostilo (or
// absolute), so a tree moved as a whole still works.  In the build tree the
// programs lie beside kostilo and the shipped files in ../share/kostilo.
// When neither holds the main program, the installed folders are the ones
// a message names.
struct ORTE {
  fs::path programme;
  fs::path daten;
};

fs::path ORDNER_VON(const fs::path& bin, const char* ordner) {
  fs::path p(ordner);
  return (p.is_absolute() ? p : bin / p).lexically_normal();
}

ORTE ORTE_BESTIMMEN(const fs::path& bin) {
  const ORTE installiert{ORDNER_VON(bin, KOSTILO_PROGRAMMORDNER),
                         ORDNER_VON(bin, KOSTILO_DATENORDNER)};
  if (access((installiert.programme / "hauptprg").c_str(), X_OK) != 0 &&
      access((bin / "hauptprg").c_str(), X_OK) == 0)
    return {bin, (bin / ".." / "share" / "kostilo").lexically_normal()};
  return installiert;
}

// The write access of a new drive's file, taken once.  Returns "" when it
// is held, else why not (UTF-8): another program holds the file, or its
// lock cannot be taken at all (the lock's reason).
std::string ZUGRIFF_NEHMEN(SCHREIBZUGRIFF& zugriff, const char* dos_name) {
  switch (zugriff.VERSUCHEN(dos_name)) {
    case SPERRSTAND::GENOMMEN: return {};
    case SPERRSTAND::BESETZT: return "Die Datei " + UTF8_AUS_CP437(dos_name) + " " + WIRD_BENUTZT;
    case SPERRSTAND::UNMOEGLICH: break;
  }
  return UTF8_AUS_CP437(zugriff.SPERRE().GRUND());
}

// Why a new drive's write failed ("" when it did not).
std::string SCHREIBGRUND(const DATEIERGEBNIS& e, const char* dos_name) {
  return e.GELUNGEN() ? std::string() : FEHLERMELDUNG(e.CODE, e.DATEI.empty() ? dos_name : e.DATEI) + ".";
}

// A data file of a new drive, written by the commit of its write access.
// Returns "" when it is written, else why not.
std::string NEU_ABLEGEN(const char* dos_name, const void* daten, std::size_t laenge,
                        const BEGLEITDATEI* begleit = nullptr) {
  SCHREIBZUGRIFF zugriff;
  if (std::string grund = ZUGRIFF_NEHMEN(zugriff, dos_name); !grund.empty()) return grund;
  return SCHREIBGRUND(zugriff.ERSETZEN(daten, laenge, 0, begleit), dos_name);
}

// On the first start the drive gets the manual that ships with the suite,
// so that F1 works and the manual can be changed.  An existing manual is
// never touched.  A shipped manual that is missing is reported with the
// path searched; the suite still starts (only F1 has nothing to show).
void HANDBUCH_BEREITSTELLEN(const ORTE& orte) {
  static const char* const ZIEL = "\\KOSTDAT\\LST\\HANDBUCH.LST";
  if (EINTRAG_DA(ZIEL)) return;
  fs::path quelle = orte.daten / "HANDBUCH.LST";
  std::ifstream ein(quelle, std::ios::binary);
  if (!ein) {
    MELDEN("Das Handbuch wurde nicht gefunden (gesucht: " + quelle.string() + ").");
    return;
  }
  std::string inhalt((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
  if (ein.bad()) {
    MELDEN("Das Handbuch " + quelle.string() + " kann nicht gelesen werden.");
    return;
  }
  std::error_code f;
  fs::create_directories(HOSTPFAD("\\KOSTDAT\\LST"), f);
  const std::string grund = f ? f.message() : NEU_ABLEGEN(ZIEL, inhalt.data(), inhalt.size());
  if (!grund.empty()) MELDEN("Das Handbuch kann nicht nach C:\\KOSTDAT\\LST kopiert werden: " + grund);
}

// The starter data on a new drive: when there is no path file and neither
// C:\ZUTATEN.LST nor C:\REZEPTE.LST (in any case; any entry of such a
// name counts, a folder or a dangling link too), the installed product
// table and recipe collection are copied there and PFAD.SPA is written with
// the path module's defaults for the drive's root, so that the first start
// opens the main menu with a working cookbook.  Otherwise nothing is
// copied: an existing drive keeps its data and its first-run dialog.  The
// path file is written last, after both data files are in place.  The
// nutrient table ZUTATEN.NWT comes along when the installation has it.
void STARTDATEN_BEREITSTELLEN(const ORTE& orte) {
  static const char* const ZUTATEN = "C:\\ZUTATEN.LST";
  static const char* const REZEPTE = "C:\\REZEPTE.LST";
  if (EINTRAG_DA(SPF) || EINTRAG_DA(ZUTATEN) || EINTRAG_DA(REZEPTE)) return;
  std::string inhalt[2];
  const char* const name[2] = {"ZUTATEN.LST", "REZEPTE.LST"};
  for (int i = 0; i < 2; ++i) {
    const fs::path quelle = orte.daten / name[i];
    std::ifstream ein(quelle, std::ios::binary);
    if (!ein) {
      MELDEN("Die Startdaten wurden nicht gefunden (gesucht: " + quelle.string() + ").");
      return;
    }
    inhalt[i].assign(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
    if (ein.bad()) {
      MELDEN("Die Startdaten " + quelle.string() + " können nicht gelesen werden.");
      return;
    }
  }
  // The nutrient table of the starter products goes with the product file
  // (written first, under its lock); an installation without it gives a
  // drive without one.
  BEGLEITDATEI nwt{"C:\\ZUTATEN.NWT", {}};
  std::ifstream nwt_ein(orte.daten / "ZUTATEN.NWT", std::ios::binary);
  if (nwt_ein) nwt.INHALT.assign(std::istreambuf_iterator<char>(nwt_ein), std::istreambuf_iterator<char>());
  const bool mit_nwt = nwt_ein && !nwt_ein.bad();
  std::string grund = NEU_ABLEGEN(ZUTATEN, inhalt[0].data(), inhalt[0].size(), mit_nwt ? &nwt : nullptr);
  if (grund.empty()) grund = NEU_ABLEGEN(REZEPTE, inhalt[1].data(), inhalt[1].size());
  if (!grund.empty()) {
    MELDEN("Die Startdaten können nicht auf das Laufwerk kopiert werden: " + grund);
    return;
  }
  SCHREIBZUGRIFF pfaddatei;
  grund = ZUGRIFF_NEHMEN(pfaddatei, SPF);
  if (grund.empty()) grund = SCHREIBGRUND(PFADDATEI_SCHREIBEN(pfaddatei, SPP_VORGABEN(AKTUELLES_VERZEICHNIS())), SPF);
  if (!grund.empty())
    MELDEN("Die Pfaddatei PFAD.SPA kann nicht geschrieben werden: " + grund);
}

// A drive made ready for the programs, the same for the main menu and for
// the exchange commands: the manual on the first start, and on a new drive
// the starter data with the path file unless leer.
void LAUFWERK_VORBEREITEN(const ORTE& orte, bool leer) {
  HANDBUCH_BEREITSTELLEN(orte);
  if (!leer) STARTDATEN_BEREITSTELLEN(orte);
}

// What the command line asks for.
struct KOMMANDOZEILE {
  std::string LAUFWERK;
  std::vector<std::string> AUSTAUSCH;  // export/import and its words
  bool LEER = false;
};

// The command line read; --help and --version are answered here (the
// return code then in fertig), a wrong word ends the program.
KOMMANDOZEILE KOMMANDOZEILE_LESEN(int argc, char** argv, int& fertig) {
  KOMMANDOZEILE aufruf;
  fertig = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "export" || a == "import") {
      aufruf.AUSTAUSCH.assign(argv + i, argv + argc);
      break;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(HILFETEXT, stdout);
      fertig = 0;
      return aufruf;
    }
    if (a == "--version") {
      std::printf("kostilo %s\n", KOSTILO_VERSION);
      fertig = 0;
      return aufruf;
    }
    if (a == "--leer") {
      aufruf.LEER = true;
    } else if (a == "--laufwerk") {
      if (i + 1 >= argc) FEHLER("Bei --laufwerk fehlt das Verzeichnis.", 2);
      aufruf.LAUFWERK = argv[++i];
      if (aufruf.LAUFWERK.empty()) FEHLER("Bei --laufwerk fehlt das Verzeichnis.", 2);
    } else if (a.rfind("--laufwerk=", 0) == 0) {
      aufruf.LAUFWERK = a.substr(std::strlen("--laufwerk="));
      if (aufruf.LAUFWERK.empty()) FEHLER("Bei --laufwerk fehlt das Verzeichnis.", 2);
    } else {
      FEHLER("Unbekannte Angabe \"" + a + "\".  Hilfe mit: kostilo --help", 2);
    }
  }
  return aufruf;
}

// The drive's directory as an absolute path without a trailing slash,
// made when it is not there.
fs::path LAUFWERK_ANLEGEN(const std::string& laufwerk) {
  std::error_code f;
  fs::path wurzel = fs::absolute(LAUFWERK_WAEHLEN(laufwerk), f);
  if (f) FEHLER("Das Laufwerk kann nicht bestimmt werden: " + f.message());
  wurzel = wurzel.lexically_normal();
  if (wurzel.has_filename() == false && wurzel != wurzel.root_path())
    wurzel = wurzel.parent_path();  // no trailing slash
  fs::create_directories(wurzel, f);
  if (f || !fs::is_directory(wurzel))
    FEHLER("Das Laufwerk " + wurzel.string() + " kann nicht angelegt werden" +
           (f ? ": " + f.message() : std::string(".")));
  return wurzel;
}

// The main menu started in place of this program, in the drive, with the
// messages of the start handed on.  Returns only to end with the reason.
[[noreturn]] void HAUPTMENUE_STARTEN(const fs::path& wurzel, const fs::path& haupt) {
  if (chdir(wurzel.c_str()) != 0)
    FEHLER("In das Laufwerk " + wurzel.string() + " kann nicht gewechselt werden: " +
           std::strerror(errno));
  if (setenv("KOSTILO_LAUFWERK", wurzel.c_str(), 1) != 0)
    FEHLER(std::string("Die Umgebung kann nicht gesetzt werden: ") + std::strerror(errno));

  // The main menu is the top-level program: an image variable left in the
  // environment must not make it take itself for a child.
  unsetenv("KOSTILO_BILD_FD");
  unsetenv("KOSTILO_STARTMELDUNGEN_FD");
  if (!STARTMELDUNGEN.empty()) {
    std::string alle;
    for (const auto& m : STARTMELDUNGEN) alle += (alle.empty() ? "" : "\n") + m;
    STARTMELDUNGEN_UEBERGEBEN(alle);
  }
  char name[] = "hauptprg";
  char* argumente[] = {name, nullptr};
  execv(haupt.c_str(), argumente);
  FEHLER("Das Hauptprogramm " + haupt.string() + " kann nicht gestartet werden: " +
         std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  int fertig = -1;
  const KOMMANDOZEILE aufruf = KOMMANDOZEILE_LESEN(argc, argv, fertig);
  if (fertig >= 0) return fertig;
  const fs::path wurzel = LAUFWERK_ANLEGEN(aufruf.LAUFWERK);

  fs::path bin = EIGENES_VERZEICHNIS();
  if (bin.empty()) FEHLER("Der eigene Programmordner ist nicht bekannt (/proc/self/exe).");
  const ORTE orte = ORTE_BESTIMMEN(bin);
  // The exchange tasks find the drive prepared as the programs do (once
  // their words are right), but start no main menu.
  if (!aufruf.AUSTAUSCH.empty())
    return AUSTAUSCH_BEFEHL(aufruf.AUSTAUSCH, wurzel.string(), orte.daten.string(),
                            [&] { LAUFWERK_VORBEREITEN(orte, aufruf.LEER); });
  const fs::path haupt = orte.programme / "hauptprg";
  if (access(haupt.c_str(), X_OK) != 0)
    FEHLER("Das Hauptprogramm wurde nicht gefunden (gesucht: " + haupt.string() + ").");
  LAUFWERK_SETZEN(wurzel.string());
  LAUFWERK_VORBEREITEN(orte, aufruf.LEER);
  HAUPTMENUE_STARTEN(wurzel, haupt);
}
