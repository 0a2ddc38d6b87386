// The exchange tasks of the kostilo command: export and import of the
// products (CSV) and the recipes (JSON-LD) on the files that PFAD.SPA names.
//
// An import first reads and checks the whole input, record by record (it
// never holds the input whole, and stops at the first entry more than the
// table can ever hold); only when nothing was rejected (or a partial import
// is asked for) does it merge the entries into the data file.  When that
// adds or changes nothing, nothing is written; else it takes the file's
// lock, without waiting, merges again into the file as it is then and
// writes the file anew in one safe whole-file write.  An export writes its
// file by the safe write too, never over one of the drive's own files.
#include "AUSTAUSCH.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "FEHLER.h"
#include "FELD.h"
#include "SP.h"
#include "SATZSPEICHER.h"
#include "SPEICHERN.h"
#include "SPERRMELDUNG.h"
#include "SCHREIBZUGRIFF.h"
#include "SPERRE.h"

namespace {

constexpr std::size_t GROESSTE_EINGABE = 64u << 20;  // bytes of an input file
constexpr int HOECHSTENS_PRODUKTE = EINGABE_HOECHSTENS_PRODUKTE;  // the table keeps slot 500 free
constexpr int HOECHSTENS_REZEPTE = EINGABE_HOECHSTENS_REZEPTE;

std::string UTF8(std::string_view cp437) { return AUSTAUSCH_UTF8(cp437); }

// Report text for the terminal: every line without control characters.
std::string OHNE_STEUERZEICHEN_ZEILEN(const std::string& text) {
  // The text is cut at its line ends first, because a line feed is itself a control character and
  // would be lost in the cleaning. "a\n\nb" becomes "a\n\nb\n": blank lines stay, the last line
  // gains its end, and an empty text stays empty.
  std::string aus;
  for (std::size_t a = 0; a < text.size();) {
    std::size_t n = text.find('\n', a);
    if (n == std::string::npos) n = text.size();
    aus += UTF8_OHNE_STEUERZEICHEN(text.substr(a, n - a)) + "\n";
    a = n + 1;
  }
  return aus;
}

// Thrown to leave a task from any depth with its exit code and message. AUSTAUSCH_AUSFUEHREN
// catches it and turns it into an ordinary result, so the helpers need no error returns of their
// own.
struct ABBRUCH {
  int CODE;
  std::string TEXT;
};
[[noreturn]] void ABBRECHEN(int code, const std::string& text) { throw ABBRUCH{code, text}; }

// ------------------------------------------------------------ host files --

// An input file (or standard input) read piece by piece.  A read error or
// more than 64 MB end the task.
struct HOSTEINGABE {
  int FD = -1;
  std::string PFAD, WOFUER;
  std::vector<char> PUFFER = std::vector<char>(65536);
  std::size_t GELESEN = 0;
  HOSTEINGABE() = default;
  HOSTEINGABE(const HOSTEINGABE&) = delete;
  HOSTEINGABE& operator=(const HOSTEINGABE&) = delete;
  ~HOSTEINGABE() {
    if (FD > 0) close(FD);
  }
};

void HOSTEINGABE_OEFFNEN(HOSTEINGABE& h, const std::string& pfad, const std::string& wofuer) {
  h.PFAD = pfad;
  h.WOFUER = wofuer;
  h.FD = pfad == "-" ? 0 : open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
  if (h.FD < 0)
    ABBRECHEN(AUSTAUSCH_DATEIFEHLER, wofuer + " " + pfad + " kann nicht geöffnet werden (" + FEHLERTEXT(FEHLERCODE(errno, true)) + ").");
}

EINGABESTROM HOSTSTROM(HOSTEINGABE& h) {
  EINGABESTROM e;
  e.HOLEN = [&h]() -> std::string_view {
    for (;;) {
      ssize_t r = read(h.FD, h.PUFFER.data(), h.PUFFER.size());
      if (r < 0 && errno == EINTR) continue;
      if (r < 0)
        ABBRECHEN(AUSTAUSCH_DATEIFEHLER, h.WOFUER + " " + h.PFAD + " kann nicht gelesen werden (" +
                                             FEHLERTEXT(FEHLERCODE(errno, true)) + ").");
      h.GELESEN += static_cast<std::size_t>(r);
      if (h.GELESEN > GROESSTE_EINGABE) ABBRECHEN(AUSTAUSCH_ABGELEHNT, h.WOFUER + " " + h.PFAD + " ist größer als 64 MB.");
      return std::string_view(h.PUFFER.data(), static_cast<std::size_t>(r));
    }
  };
  return e;
}

// A small host file whole (the starter data), read as any input.
std::string HOSTTEXT_LESEN(const std::string& pfad, const std::string& wofuer) {
  HOSTEINGABE datei;
  HOSTEINGABE_OEFFNEN(datei, pfad, wofuer);
  EINGABESTROM ein = HOSTSTROM(datei);
  std::string inhalt;
  for (std::string_view stueck; !(stueck = ein.HOLEN()).empty();) inhalt.append(stueck);
  return inhalt;
}

// The export file gets the safe whole-file write of the data files, so that
// a full disk never leaves half a file under its name.
void HOSTTEXT_SCHREIBEN(const std::string& pfad, const std::string& text) {
  auto fehler = [&](int code) {
    ABBRECHEN(AUSTAUSCH_DATEIFEHLER, "Die Datei " + pfad + " kann nicht geschrieben werden (" + FEHLERTEXT(code) + ").");
  };
  auto alles = [](int fd, const std::string& t) { return ALLES_SCHREIBEN(fd, t.data(), t.size()); };
  if (pfad == "-") {
    if (!alles(1, text)) fehler(FEHLERCODE(errno, false));
    return;
  }
  namespace fs = std::filesystem;
  struct stat st;
  if (stat(pfad.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or pipe (/dev/stdout, a FIFO) is written as it is.
    int fd = open(pfad.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) fehler(FEHLERCODE(errno, false));
    bool gut = alles(fd, text);
    int e = errno;
    if (close(fd) != 0 && gut) {
      gut = false;
      e = errno;
    }
    if (!gut) fehler(FEHLERCODE(e, false));
    return;
  }
  // A link keeps pointing at the new file: the file it names is replaced.
  std::error_code f;
  fs::path ziel = fs::absolute(pfad, f);
  if (f) ziel = pfad;
  if (fs::is_symlink(ziel, f)) {
    fs::path echt = fs::canonical(ziel, f);
    if (!f) ziel = echt;
  }
  if (int code = HOSTDATEI_SICHER_SCHREIBEN(ziel.string(), text.data(), text.size()); code != 0) fehler(code);
}

// ------------------------------------------------------------ drive files --

// Whether a read failed because the entry is no regular file (a folder,
// FIFO, socket or device in its place, also behind a link).
bool KEINE_DATEI(const std::string& dos_name, int code) {
  return code == EAFEHLER::KEINE_DATEI || (code == EAFEHLER::ZUGRIFF_VERWEIGERT && KEINE_GEWOEHNLICHE_DATEI(dos_name));
}

// A data file that cannot be read ends the task: one that is no regular
// file is a wrong drive, not an I/O error, and ends it as a wrong call does.
[[noreturn]] void LESEN_GING_NICHT(const std::string& dos_name, int code) {
  if (KEINE_DATEI(dos_name, code))
    ABBRECHEN(AUSTAUSCH_AUFRUF, "Die Datei " + UTF8(dos_name) + " ist keine gewöhnliche Datei.");
  ABBRECHEN(AUSTAUSCH_DATEIFEHLER, "Die Datei " + UTF8(dos_name) + " kann nicht gelesen werden (" + FEHLERTEXT(code) + ").");
}
[[noreturn]] void SCHREIBEN_GING_NICHT(const std::string& dos_name, int code) {
  ABBRECHEN(AUSTAUSCH_DATEIFEHLER,
            "Die Datei " + UTF8(dos_name) + " kann nicht geschrieben werden (" + FEHLERTEXT(code) + ").  Sie ist unverändert.");
}

// The paths of PFAD.SPA; the path module's defaults when the drive has none.
SPP PFADE(bool& pfaddatei_da) {
  SPP pfade;
  DATEIERGEBNIS fehler;
  PFADSTAND stand = PFADDATEI_LESEN(pfade, fehler);
  pfaddatei_da = stand == PFADSTAND::DA;
  if (stand == PFADSTAND::FEHLT) return SPP_VORGABEN(AKTUELLES_VERZEICHNIS());
  // A damaged path file is left as it is (the programs set it aside and
  // open the path dialog): the task does not guess the drive's paths.
  if (stand == PFADSTAND::BESCHAEDIGT) {
    if (KEINE_DATEI(SPF, fehler.CODE))
      ABBRECHEN(AUSTAUSCH_AUFRUF, "Die Pfaddatei " + UTF8(SPF) + " ist keine gewöhnliche Datei.");
    ABBRECHEN(AUSTAUSCH_AUFRUF, "Die Pfaddatei " + UTF8(SPF) +
                                    " ist beschädigt (" + FEHLERTEXT(fehler.CODE) +
                                    ") und bleibt, wie sie ist; beim nächsten Start legt kostilo sie beiseite "
                                    "und fragt nach den Pfaden.");
  }
  return pfade;
}


// The result of a store's load: da is false when the file does not exist;
// a file that cannot be read ends the task.
void GELESEN(const DATEIERGEBNIS& e, bool& da) {
  da = e.GELUNGEN();
  if (!da && !e.FEHLT()) LESEN_GING_NICHT(e.DATEI, e.CODE);
}

std::vector<TYPE_TABELLE> PRODUKTDATEI(const std::string& dos_name, bool& da,
                                       std::vector<NAEHRWERTE>* werte = nullptr) {
  std::vector<TYPE_TABELLE> saetze;
  GELESEN(ZUTATENDATEI_LESEN(dos_name, saetze), da);
  if (werte) {
    // The nutrients of the products, from the table beside the file.
    std::vector<NAEHRWERTE> alle;
    NAEHRWERTDATEI_LESEN(dos_name, saetze, alle);
    werte->clear();
    for (std::size_t i = 0; i < saetze.size(); ++i)
      if (!IST_LEER(saetze[i])) werte->push_back(alle[i]);
  }
  return NUR_PRODUKTE(std::move(saetze));
}

std::vector<REZEPTTEXT> REZEPTDATEI(const std::string& dos_name, bool& da) {
  std::vector<REZEPTTEXT> saetze;
  GELESEN(REZEPTDATEI_LESEN(dos_name, saetze), da);
  return saetze;
}


// The write access of the target file, taken once: a running program that
// holds it makes the import fail at once.
void SPERREN(const std::string& dos_name, SCHREIBZUGRIFF& zugriff) {
  if (SPERRSTAND stand = zugriff.VERSUCHEN(dos_name); stand != SPERRSTAND::GENOMMEN)
    stand == SPERRSTAND::BESETZT
        ? ABBRECHEN(AUSTAUSCH_DATEIFEHLER, "Die Datei " + UTF8(dos_name) + " " + WIRD_BENUTZT)
        : ABBRECHEN(AUSTAUSCH_AUFRUF, "Die Datei " + UTF8(dos_name) + " kann nicht gesperrt werden: " +
                                          UTF8(zugriff.SPERRE().GRUND()));
}

// The report of a store's save of the data file: an error ends the task
// (the file is unchanged), a .BAK copy it made is noted for the report
// ("" when there is none).
std::string GESPEICHERT(const DATEIERGEBNIS& e, const std::string& dos_name) {
  if (e.ZU_WENIG_PLATZ)
    ABBRECHEN(AUSTAUSCH_DATEIFEHLER,
              std::string("Der ") + PLATZ_REICHT_NICHT + ", um " + UTF8(dos_name) + " zu speichern.");
  if (!e.GELUNGEN()) SCHREIBEN_GING_NICHT(e.DATEI, e.CODE);
  if (!e.SICHERUNG) return {};
  return "Die Datei " + UTF8(dos_name) + " endete mit einem unvollständigen Satz; sie liegt unverändert in " +
         UTF8(e.SICHERUNGSDATEI) + ".\n";
}

void PFADDATEI_ANLEGEN(const SPP& pfade) {
  SCHREIBZUGRIFF zugriff;
  SPERREN(SPF, zugriff);
  if (DATEIERGEBNIS e = PFADDATEI_SCHREIBEN(zugriff, pfade); !e.GELUNGEN()) SCHREIBEN_GING_NICHT(SPF, e.CODE);
}

// ---------------------------------------------------------------- report --

struct BILANZ {
  std::vector<std::string> HINZU, ERSETZT, UNVERAENDERT, UEBERSPRUNGEN, NEU_BERECHNET;
};

// A group of the report: its count, then at most BERICHT_HOECHSTENS_NAMEN
// names and how many more there are.
std::string LISTENZEILE(const std::string& titel, const std::vector<std::string>& namen) {
  std::string z = titel + " (" + std::to_string(namen.size()) + ")";
  // Names may hold commas: "; " between them.
  const std::size_t gezeigt = std::min(namen.size(), BERICHT_HOECHSTENS_NAMEN);
  for (std::size_t i = 0; i < gezeigt; ++i) z += (i ? "; " : ": ") + UTF8(namen[i]);
  if (namen.size() > gezeigt) z += " … und " + std::to_string(namen.size() - gezeigt) + " weitere";
  return z + "\n";
}

std::string BERICHT(const BILANZ& b, std::size_t abgelehnt) {
  std::string t = LISTENZEILE(std::string("Hinzugefügt"), b.HINZU) + LISTENZEILE("Ersetzt", b.ERSETZT);
  if (!b.UNVERAENDERT.empty()) t += LISTENZEILE(std::string("Unverändert"), b.UNVERAENDERT);
  t += LISTENZEILE(std::string("Übersprungen, weil schon vorhanden (ersetzen mit --ersetzen)"), b.UEBERSPRUNGEN);
  if (!b.NEU_BERECHNET.empty())
    t += LISTENZEILE(std::string("Neu berechnet aus der Zutatentabelle (kcal und Eignung)"), b.NEU_BERECHNET);
  if (abgelehnt > 0) t += "Abgelehnt (" + std::to_string(abgelehnt) + "): die Meldungen nennen Ort und Grund\n";
  return t;
}

// teilweise picks the closing sentence: true when the good entries were imported all the same,
// false when the whole import was given up.
std::string ABGELEHNT_TEXT(const std::vector<std::string>& fehler, bool teilweise) {
  std::string t;
  for (const std::string& f : fehler) t += f + "\n";
  t += "Abgelehnte Einträge: " + std::to_string(fehler.size()) +
       (teilweise ? "." : "; nichts wurde importiert (nur die guten importieren mit --teilweise).");
  return t + "\n";
}

// The end of an import: the data file saved by its store (speichern) only
// when an entry was added or changed, then a path file for a drive without
// one; an import that changes nothing writes nothing.  And the report.
AUSTAUSCH_ERGEBNIS ABSCHLIESSEN(const SPP& pfade, bool pfaddatei_da, const std::string& dos_name,
                                const std::function<DATEIERGEBNIS()>& speichern, const BILANZ& b,
                                const std::vector<std::string>& fehler) {
  std::string hinweis;
  if (!b.HINZU.empty() || !b.ERSETZT.empty()) {
    hinweis = GESPEICHERT(speichern(), dos_name);
    // A drive without a path file gets the one the programs would make.
    if (!pfaddatei_da) PFADDATEI_ANLEGEN(pfade);
  }
  AUSTAUSCH_ERGEBNIS e;
  e.BERICHT = BERICHT(b, fehler.size()) + hinweis;
  if (!fehler.empty()) {
    e.CODE = AUSTAUSCH_ABGELEHNT;
    e.MELDUNGEN = ABGELEHNT_TEXT(fehler, true);
  }
  return e;
}

// The notes of a partial import, at most BERICHT_HOECHSTENS_NAMEN of them.
std::string ANGEPASST(const std::vector<std::string>& hinweise) {
  if (hinweise.empty()) return {};
  std::string t = "Beim Import angepasst (" + std::to_string(hinweise.size()) + "):\n";
  const std::size_t gezeigt = std::min(hinweise.size(), BERICHT_HOECHSTENS_NAMEN);
  for (std::size_t i = 0; i < gezeigt; ++i) t += "  " + hinweise[i] + "\n";
  if (hinweise.size() > gezeigt) t += "  … und " + std::to_string(hinweise.size() - gezeigt) + " weitere\n";
  return t;
}

// ---------------------------------------------------------- export target --

// The files of the drive that an export must never write: the data files
// that PFAD.SPA names, the nutrient table, the path file and each one's lock.
struct GESCHUETZT {
  std::string HOST;
  std::string WAS;  // for the message
};

std::vector<GESCHUETZT> GESCHUETZTE_DATEIEN(const SPP& pfade) {
  std::vector<GESCHUETZT> liste;
  const std::string dateien[] = {pfade.ZUTATENPFAD, NAEHRWERTDATEI(pfade.ZUTATENPFAD), pfade.REZEPTPFAD,
                                 pfade.HANDBUCHPFAD, SPF};
  for (const std::string& d : dateien) {
    if (std::string h = HOSTPFAD(d); !h.empty()) liste.push_back({h, "die Datei " + UTF8(d) + " des Laufwerks"});
    if (std::string l = SPERRDATEI(d); !l.empty())
      liste.push_back({l, "die Sperrdatei der Datei " + UTF8(d) + " des Laufwerks"});
  }
  return liste;
}

std::string GROSS(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An export target: never one of the drive's own files (the same file after
// links, or the same resolved path with the name in any case, as the drive
// finds names, also for a file not there yet); an existing file only with
// --ersetzen.
void ZIEL_PRUEFEN(const std::string& ziel, bool ersetzen, const SPP& pfade) {
  if (ziel == "-") return;
  namespace fs = std::filesystem;
  std::error_code f;
  struct stat zs;
  const bool ziel_da = stat(ziel.c_str(), &zs) == 0;
  // Links followed, also one that points at a file not there yet.
  fs::path echt = fs::absolute(ziel, f);
  for (int schritte = 0; schritte < 40 && fs::is_symlink(echt, f); ++schritte) {
    fs::path weiter = fs::read_symlink(echt, f);
    if (f) break;
    echt = weiter.is_absolute() ? weiter : echt.parent_path() / weiter;
  }
  fs::path aufgeloest = fs::weakly_canonical(echt, f);
  echt = f ? echt.lexically_normal() : aufgeloest;
  for (const GESCHUETZT& g : GESCHUETZTE_DATEIEN(pfade)) {
    struct stat gs;
    const bool g_da = stat(g.HOST.c_str(), &gs) == 0;
    bool gleich = g_da && ziel_da && gs.st_dev == zs.st_dev && gs.st_ino == zs.st_ino;
    fs::path gp = fs::weakly_canonical(g.HOST, f);
    if (f) gp = g.HOST;
    gleich = gleich || (gp.parent_path() == echt.parent_path() &&
                        GROSS(gp.filename().string()) == GROSS(echt.filename().string()));
    if (gleich)
      ABBRECHEN(AUSTAUSCH_AUFRUF, "Der Export schreibt nicht nach " + ziel + ": das ist " + g.WAS +
                                      ".  Bitte eine Datei außerhalb der Daten angeben.");
  }
  if (ziel_da && S_ISREG(zs.st_mode) && !ersetzen)
    ABBRECHEN(AUSTAUSCH_AUFRUF, "Die Datei " + ziel + " gibt es schon; ersetzen mit --ersetzen.");
}

// ------------------------------------------------------------- the tasks --

// An export: the data file as its store reads it, in the exchange form to
// the file of the task, and the count for the report.  A new drive (no
// path file) without the file exports what it holds: nothing.
template <typename SATZ>
AUSTAUSCH_ERGEBNIS EXPORTIEREN(const AUSTAUSCH_AUFTRAG& a, const SPP& pfade, bool pfaddatei_da,
                               const std::string& dos_name, const char* art,
                               const std::function<std::vector<SATZ>(const std::string&, bool&)>& laden,
                               const std::function<std::string(const std::vector<SATZ>&)>& als_text,
                               const char* was) {
  ZIEL_PRUEFEN(a.DATEI, a.ERSETZEN, pfade);
  bool da = false;
  std::vector<SATZ> saetze = laden(dos_name, da);
  if (!da && pfaddatei_da)
    ABBRECHEN(AUSTAUSCH_DATEIFEHLER, std::string("Die ") + art + " " + UTF8(dos_name) + " gibt es nicht.");
  HOSTTEXT_SCHREIBEN(a.DATEI, als_text(saetze));
  AUSTAUSCH_ERGEBNIS e;
  e.BERICHT = std::string(was) + " exportiert: " + std::to_string(saetze.size()) + ".\n";
  return e;
}

AUSTAUSCH_ERGEBNIS ZUTATEN_EXPORTIEREN(const AUSTAUSCH_AUFTRAG& a) {
  bool pfaddatei_da = false;
  const SPP pfade = PFADE(pfaddatei_da);
  // The products with their nutrients from the table beside the file.
  std::vector<NAEHRWERTE> werte;
  return EXPORTIEREN<TYPE_TABELLE>(
      a, pfade, pfaddatei_da, pfade.ZUTATENPFAD, "Zutatendatei",
      [&](const std::string& name, bool& da) { return PRODUKTDATEI(name, da, &werte); },
      [&](const std::vector<TYPE_TABELLE>& produkte) { return ZUTATEN_ALS_CSV(produkte, werte); }, "Zutaten");
}

AUSTAUSCH_ERGEBNIS REZEPTE_EXPORTIEREN(const AUSTAUSCH_AUFTRAG& a) {
  bool pfaddatei_da = false;
  const SPP pfade = PFADE(pfaddatei_da);
  // The nutrients of a serving from the product table; without a readable
  // one the export has the kcal alone.
  std::vector<TYPE_TABELLE> produkte;
  std::vector<NAEHRWERTE> werte;
  if (ZUTATENDATEI_LESEN(pfade.ZUTATENPFAD, produkte).GELUNGEN())
    NAEHRWERTDATEI_LESEN(pfade.ZUTATENPFAD, produkte, werte);
  else
    produkte.clear();
  return EXPORTIEREN<REZEPTTEXT>(
      a, pfade, pfaddatei_da, pfade.REZEPTPFAD, "Rezeptdatei",
      [](const std::string& name, bool& da) { return REZEPTDATEI(name, da); },
      [&](const std::vector<REZEPTTEXT>& rezepte) { return REZEPTE_ALS_JSON(rezepte, produkte, werte); },
      "Rezepte");
}

// The same product: name, energy, marks and nutrients as stored.
bool GLEICHES_PRODUKT(const TYPE_TABELLE& a, const NAEHRWERTE& wa, const TYPE_TABELLE& b, const NAEHRWERTE& wb) {
  return a.TEXT.S() == b.TEXT.S() && a.KCAL.S() == b.KCAL.S() && a.KJOULE.S() == b.KJOULE.S() &&
         std::memcmp(a.TEIL, b.TEIL, sizeof a.TEIL) == 0 && wa == wb;
}

// The same recipe, byte for byte but for its record number.
bool GLEICHES_REZEPT(const REZEPTTEXT& neu, const REZEPTTEXT& alt) {
  REZEPTTEXT kopie = neu;
  kopie.LISTE.POSITION = alt.LISTE.POSITION;
  return std::memcmp(&kopie, &alt, sizeof kopie) == 0;
}

std::string STARTDATEI(const AUSTAUSCH_AUFTRAG& a, const char* name) {
  return (std::filesystem::path(a.STARTORDNER) / name).string();
}

// The starter products with the values of the starter nutrient table (an
// installation without it gives unknown values); a name the table cannot
// take is a message in fehler.
void STARTPRODUKTE(const AUSTAUSCH_AUFTRAG& a, std::vector<TYPE_TABELLE>& neue, std::vector<NAEHRWERTE>& neue_werte,
                   std::vector<std::string>& fehler) {
  const std::vector<TYPE_TABELLE> start =
      SAETZE_AUS<TYPE_TABELLE>(HOSTTEXT_LESEN(STARTDATEI(a, "ZUTATEN.LST"), "Die Startdatei"));
  std::string nwt;
  if (std::filesystem::exists(STARTDATEI(a, "ZUTATEN.NWT")))
    nwt = HOSTTEXT_LESEN(STARTDATEI(a, "ZUTATEN.NWT"), "Die Startdatei");
  const std::vector<NAEHRWERTE> startwerte = NAEHRWERTE_ZUORDNEN(nwt, start);
  for (std::size_t i = 0; i < start.size(); ++i) {
    const TYPE_TABELLE& p = start[i];
    if (IST_LEER(p)) continue;
    if (UNTER_LEER(p.TEXT.S())) {
      neue.push_back(p);
      neue_werte.push_back(startwerte[i]);
    } else {
      fehler.push_back("Startdatei: Die Bezeichnung " + UTF8(p.TEXT.S()) + " kann nicht gespeichert werden.");
    }
  }
}

// The imported products merged into the table and its nutrients: a new
// name is appended, a changed product replaced only with ersetzen.
BILANZ PRODUKTE_EINFUEGEN(const std::vector<TYPE_TABELLE>& neue, const std::vector<NAEHRWERTE>& neue_werte,
                          bool ersetzen, std::vector<TYPE_TABELLE>& tabelle, std::vector<NAEHRWERTE>& werte) {
  BILANZ b;
  std::map<std::string, std::size_t> platz;
  for (std::size_t i = 0; i < tabelle.size(); ++i) platz[tabelle[i].TEXT.S()] = i;
  for (std::size_t n = 0; n < neue.size(); ++n) {
    const TYPE_TABELLE& p = neue[n];
    std::string name = p.TEXT.S();
    if (auto it = platz.find(name); it != platz.end()) {
      if (GLEICHES_PRODUKT(p, neue_werte[n], tabelle[it->second], werte[it->second])) {
        b.UNVERAENDERT.push_back(name);
      } else if (ersetzen) {
        // A replaced product takes the values of the import (unknown when
        // it brings none): values always belong to the record they came with.
        tabelle[it->second] = p;
        werte[it->second] = neue_werte[n];
        b.ERSETZT.push_back(name);
      } else {
        b.UEBERSPRUNGEN.push_back(name);
      }
    } else {
      platz[name] = tabelle.size();
      tabelle.push_back(p);
      werte.push_back(neue_werte[n]);
      b.HINZU.push_back(name);
    }
  }
  return b;
}

AUSTAUSCH_ERGEBNIS ZUTATEN_IMPORTIEREN(const AUSTAUSCH_AUFTRAG& a) {
  std::vector<TYPE_TABELLE> neue;
  std::vector<NAEHRWERTE> neue_werte;  // one per entry of neue
  std::vector<std::string> fehler;
  if (a.STARTDATEN) {
    STARTPRODUKTE(a, neue, neue_werte, fehler);
  } else {
    HOSTEINGABE datei;
    HOSTEINGABE_OEFFNEN(datei, a.DATEI, "Die Datei");
    EINGABESTROM ein = HOSTSTROM(datei);
    if (!ZUTATEN_AUS_CSV(ein, neue, fehler, &neue_werte, EINGABE_HOECHSTENS_PRODUKTE))
      ABBRECHEN(AUSTAUSCH_ABGELEHNT, fehler.empty() ? "Die Datei kann nicht gelesen werden." : fehler.front());
  }
  if (!fehler.empty() && !a.TEILWEISE) ABBRECHEN(AUSTAUSCH_ABGELEHNT, ABGELEHNT_TEXT(fehler, false));

  bool pfaddatei_da = false, da = false;
  SPP pfade = PFADE(pfaddatei_da);
  // The first round merges without the lock: an import that adds or
  // changes nothing ends there and leaves the drive as it is (not even a
  // lock file).  The second merges again into the file as it is under the lock.
  SCHREIBZUGRIFF zugriff;
  for (int runde = 0;; ++runde) {
    if (runde == 1) SPERREN(pfade.ZUTATENPFAD, zugriff);
    std::vector<NAEHRWERTE> werte;  // the table's nutrients, kept with their products
    std::vector<TYPE_TABELLE> tabelle = PRODUKTDATEI(pfade.ZUTATENPFAD, da, &werte);
    BILANZ b = PRODUKTE_EINFUEGEN(neue, neue_werte, a.ERSETZEN, tabelle, werte);
    if (runde == 0 && b.HINZU.empty() && b.ERSETZT.empty())
      return ABSCHLIESSEN(pfade, pfaddatei_da, pfade.ZUTATENPFAD, {}, b, fehler);
    if (runde == 0) continue;
    if (!b.HINZU.empty() && static_cast<int>(tabelle.size()) > HOECHSTENS_PRODUKTE)
      ABBRECHEN(AUSTAUSCH_ABGELEHNT,
                "Die Zutatentabelle fasst höchstens 500 Produkte; mit diesem Import wären es " +
                    std::to_string(tabelle.size()) + ".  Nichts wurde importiert.");
    // The product store writes the table as the programs do: only products,
    // sorted by name, with their nutrient table.
    return ABSCHLIESSEN(pfade, pfaddatei_da, pfade.ZUTATENPFAD,
                        [&] { return ZUTATENDATEI_SPEICHERN(zugriff, tabelle, werte); }, b, fehler);
  }
}

// The starter recipes, recomputed with the product table; a record that
// cannot be stored or names a missing product is a message in fehler.
void STARTREZEPTE(const AUSTAUSCH_AUFTRAG& a, const std::vector<TYPE_TABELLE>& produkte,
                  std::vector<EINGELESENES_REZEPT>& neue, std::vector<std::string>& fehler) {
  std::vector<REZEPTTEXT> saetze =
      SAETZE_AUS<REZEPTTEXT>(HOSTTEXT_LESEN(STARTDATEI(a, "REZEPTE.LST"), "Die Startdatei"));
  std::map<std::string, std::size_t> gesehen;
  for (std::size_t i = 0; i < saetze.size(); ++i) {
    EINGELESENES_REZEPT r;
    r.SATZ = saetze[i];
    std::string name = r.SATZ.LISTE.NAME.S();
    std::string ort = "Startdatei, Rezept " + std::to_string(i + 1) + " (" + UTF8(name) + "): ";
    if (name.empty() || !UNTER_LEER(name) || r.SATZ.LISTE.PERSOHNEN < 1 || !gesehen.emplace(name, i).second) {
      fehler.push_back(ort + "Der Satz kann so nicht gespeichert werden (Name oder Personen).");
      continue;
    }
    std::vector<std::string> fehlend;
    REZEPT_NACHRECHNEN(r.SATZ, produkte, fehlend);
    if (!fehlend.empty()) {
      std::string liste;
      for (const std::string& f : fehlend) liste += (liste.empty() ? "" : "; ") + UTF8(f);
      fehler.push_back(ort + "Diese Produkte fehlen in der Zutatentabelle: " + liste + ".");
      continue;
    }
    r.NEU_BERECHNET = std::memcmp(&r.SATZ, &saetze[i], sizeof(REZEPTTEXT)) != 0;
    neue.push_back(r);
  }
}

// The imported recipes merged into the recipe file: a new name appended, a
// changed recipe replaced only with ersetzen; the notes of those taken go
// to hinweise.
BILANZ REZEPTE_EINFUEGEN(const std::vector<EINGELESENES_REZEPT>& neue, bool ersetzen, std::vector<REZEPTTEXT>& datei,
                         std::vector<std::string>& fehler, std::vector<std::string>& hinweise) {
  BILANZ b;
  for (const EINGELESENES_REZEPT& r : neue) {
    std::string name = r.SATZ.LISTE.NAME.S();
    const int nr = REZEPT_NR(datei, name);
    bool vorhanden = nr >= 0;
    // A name cut to 40 characters is not the stored recipe's: the name is the key.
    if (vorhanden && r.NAME_GEKUERZT) {
      fehler.push_back(UTF8(name) + ": Ein Rezept mit dem gekürzten Namen gibt es schon.");
      continue;
    }
    if (vorhanden && GLEICHES_REZEPT(r.SATZ, datei[static_cast<std::size_t>(nr)])) {
      b.UNVERAENDERT.push_back(name);
      continue;
    }
    if (vorhanden && !ersetzen) {
      b.UEBERSPRUNGEN.push_back(name);
      continue;
    }
    // As the recipe program saves: a changed recipe is written back at its
    // own record number, a new one is appended.
    REZEPTTEXT satz = r.SATZ;
    REZEPT_EINSETZEN(datei, satz, name);
    (vorhanden ? b.ERSETZT : b.HINZU).push_back(name);
    if (r.NEU_BERECHNET) b.NEU_BERECHNET.push_back(name);
    hinweise.insert(hinweise.end(), r.HINWEISE.begin(), r.HINWEISE.end());
  }
  return b;
}

AUSTAUSCH_ERGEBNIS REZEPTE_IMPORTIEREN(const AUSTAUSCH_AUFTRAG& a) {
  bool pfaddatei_da = false, da = false;
  SPP pfade = PFADE(pfaddatei_da);
  std::vector<TYPE_TABELLE> produkte = PRODUKTDATEI(pfade.ZUTATENPFAD, da);

  std::vector<EINGELESENES_REZEPT> neue;
  std::vector<std::string> fehler;
  if (a.STARTDATEN) {
    STARTREZEPTE(a, produkte, neue, fehler);
  } else {
    HOSTEINGABE datei;
    HOSTEINGABE_OEFFNEN(datei, a.DATEI, "Die Datei");
    EINGABESTROM ein = HOSTSTROM(datei);
    if (!REZEPTE_AUS_JSON(ein, produkte, neue, fehler, a.TEILWEISE, EINGABE_HOECHSTENS_REZEPTE))
      ABBRECHEN(AUSTAUSCH_ABGELEHNT, fehler.empty() ? "Die Datei kann nicht gelesen werden." : fehler.front());
  }
  if (!fehler.empty() && !a.TEILWEISE) ABBRECHEN(AUSTAUSCH_ABGELEHNT, ABGELEHNT_TEXT(fehler, false));

  // Two rounds as for the products: the lock only when something is written.
  SCHREIBZUGRIFF zugriff;
  const std::size_t fehler_vorher = fehler.size();
  for (int runde = 0;; ++runde) {
    if (runde == 1) SPERREN(pfade.REZEPTPFAD, zugriff);
    fehler.resize(fehler_vorher);
    std::vector<REZEPTTEXT> datei = REZEPTDATEI(pfade.REZEPTPFAD, da);
    std::vector<std::string> hinweise;  // what a partial import made of the recipes it takes
    BILANZ b = REZEPTE_EINFUEGEN(neue, a.ERSETZEN, datei, fehler, hinweise);
    if (runde == 0 && b.HINZU.empty() && b.ERSETZT.empty())
      return ABSCHLIESSEN(pfade, pfaddatei_da, pfade.REZEPTPFAD, {}, b, fehler);
    if (runde == 0) continue;
    if (!b.HINZU.empty() && static_cast<int>(datei.size()) > HOECHSTENS_REZEPTE)
      ABBRECHEN(AUSTAUSCH_ABGELEHNT, "Die Rezeptdatei fasst höchstens 501 Rezepte; mit diesem Import wären es " +
                                         std::to_string(datei.size()) + ".  Nichts wurde importiert.");
    AUSTAUSCH_ERGEBNIS e = ABSCHLIESSEN(pfade, pfaddatei_da, pfade.REZEPTPFAD,
                                        [&] { return REZEPTDATEI_SPEICHERN(zugriff, datei); }, b, fehler);
    e.BERICHT += ANGEPASST(hinweise);
    return e;
  }
}

const char* const AUFRUF =
    "Aufruf: kostilo [--laufwerk VERZEICHNIS] export zutaten|rezepte DATEI [--ersetzen]\n"
    "        kostilo [--laufwerk VERZEICHNIS] import zutaten|rezepte DATEI [--ersetzen] [--teilweise]\n"
    "        kostilo [--laufwerk VERZEICHNIS] import zutaten|rezepte --startdaten [--ersetzen]\n"
    "DATEI \"-\" ist die Standardausgabe bzw. -eingabe.";

}  // namespace

AUSTAUSCH_ERGEBNIS AUSTAUSCH_AUSFUEHREN(const AUSTAUSCH_AUFTRAG& auftrag) {
  try {
    if (auftrag.EXPORT) return auftrag.REZEPTE ? REZEPTE_EXPORTIEREN(auftrag) : ZUTATEN_EXPORTIEREN(auftrag);
    return auftrag.REZEPTE ? REZEPTE_IMPORTIEREN(auftrag) : ZUTATEN_IMPORTIEREN(auftrag);
  } catch (const ABBRUCH& a) {
    AUSTAUSCH_ERGEBNIS e;
    e.CODE = a.CODE;
    // A message ends with a line feed, but an empty one stays empty, so that no blank line is
    // reported.
    e.MELDUNGEN = a.TEXT.empty() || a.TEXT.back() == '\n' ? a.TEXT : a.TEXT + "\n";
    return e;
  }
}

bool AUSTAUSCH_AUFRUF_LESEN(const std::vector<std::string>& worte, AUSTAUSCH_AUFTRAG& auftrag,
                            std::string& fehler) {
  auftrag = AUSTAUSCH_AUFTRAG{};
  std::vector<std::string> frei;
  for (const std::string& w : worte) {
    if (w == "--ersetzen")
      auftrag.ERSETZEN = true;
    else if (w == "--teilweise")
      auftrag.TEILWEISE = true;
    else if (w == "--startdaten")
      auftrag.STARTDATEN = true;
    else if (w.size() > 1 && w[0] == '-' && w != "-") {
      fehler = "Unbekannte Angabe \"" + w + "\".\n" + AUFRUF;
      return false;
    } else
      frei.push_back(w);
  }
  std::size_t erwartet = auftrag.STARTDATEN ? 2 : 3;
  if (frei.size() != erwartet || (frei[0] != "export" && frei[0] != "import") ||
      (frei[1] != "zutaten" && frei[1] != "rezepte")) {
    fehler = AUFRUF;
    return false;
  }
  auftrag.EXPORT = frei[0] == "export";
  auftrag.REZEPTE = frei[1] == "rezepte";
  if (!auftrag.STARTDATEN) auftrag.DATEI = frei[2];
  if (auftrag.EXPORT && (auftrag.TEILWEISE || auftrag.STARTDATEN)) {
    fehler = "--teilweise und --startdaten gehören zum Import.\n" + std::string(AUFRUF);
    return false;
  }
  if (auftrag.DATEI.empty() && !auftrag.STARTDATEN) {
    fehler = AUFRUF;
    return false;
  }
  return true;
}

int AUSTAUSCH_BEFEHL(const std::vector<std::string>& worte, const std::string& laufwerk,
                     const std::string& startordner, const std::function<void()>& vorbereiten) {
  // Every line of a message with the command's name in front.
  auto melden = [](const std::string& text) {
    std::string t = OHNE_STEUERZEICHEN_ZEILEN(text);
    for (std::size_t a = 0, n; a < t.size(); a = n + 1) {
      n = t.find('\n', a);
      std::fprintf(stderr, "kostilo: %s\n", t.substr(a, n - a).c_str());
    }
  };
  AUSTAUSCH_AUFTRAG auftrag;
  std::string fehler;
  if (!AUSTAUSCH_AUFRUF_LESEN(worte, auftrag, fehler)) {
    melden(fehler);
    return AUSTAUSCH_AUFRUF;
  }
  // The file is named from the shell's current directory.
  if (!auftrag.DATEI.empty() && auftrag.DATEI != "-") {
    std::error_code f;
    std::filesystem::path p = std::filesystem::absolute(auftrag.DATEI, f);
    if (!f) auftrag.DATEI = p.string();
  }
  auftrag.STARTORDNER = startordner;
  LAUFWERK_SETZEN(laufwerk);
  // The drive as the kostilo command prepares it for the programs.
  if (vorbereiten) vorbereiten();
  AUSTAUSCH_ERGEBNIS e = AUSTAUSCH_AUSFUEHREN(auftrag);
  // The report goes to standard output unless the data went there.
  FILE* bericht = auftrag.EXPORT && auftrag.DATEI == "-" ? stderr : stdout;
  std::fputs(OHNE_STEUERZEICHEN_ZEILEN(e.BERICHT).c_str(), bericht);
  std::fflush(bericht);
  melden(e.MELDUNGEN);
  return e.CODE;
}
