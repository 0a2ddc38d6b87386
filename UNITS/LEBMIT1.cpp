// LEBMIT1: the product table — record, file, loading, saving and sorting.
// The search is in LEBMIT1_SUCHEN.cpp, the entry form in LEBMIT1_EINGEBEN.cpp.
#include "LEBMIT1.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BEENDEN.h"
#include "LEBMIT1_INTERN.h"
#include "SATZSPEICHER.h"
#include "SP.h"
#include "SPEICHERN.h"
#include "SPERRMELDUNG.h"
#include "UNVOLLSTAENDIG.h"
#include "WINDOWS.h"

TABELLENARRAY ZUTATENTABELLE = {};
int MAXTEST = 0;
int ANZAHL_DER_EINTRAEGE = -1;
unsigned char GEOEFFNET = 1;
NAEHRWERTE ZUTATENWERTE[MAXIMAL + 1];
namespace LEBMIT1 {
int ANZAHL = 0;
}

namespace {

// The module's own state besides the table's prescribed names.
struct LEBMIT1_ZUSTAND {
  // The product file's write access, held from OPEN_ZUTATEN to CLOSE_ZUTATEN.
  SCHREIBZUGRIFF ZUTATENSPERRE;
  // The table's closing step when the program is ended by a signal: saved
  // as on leaving.
  std::unique_ptr<ENDESICHERUNG> ZUTATENSICHERUNG;
  // HEAPTOP: the records of one opening, released all at once.
  std::vector<std::unique_ptr<TYPE_TABELLE>> HEAPTOP;
  // Pivot and exchange buffers of SORT.
  TYPE_TABELLE SORTBUFX;
  TYPE_TABELLE SORTBUF;
  NAEHRWERTE SORTWERTE;
};
LEBMIT1_ZUSTAND Z;

void SPEICHER_FREIGEBEN() {
  Z.HEAPTOP.clear();
  for (auto& slot : ZUTATENTABELLE) slot = nullptr;
  for (auto& w : ZUTATENWERTE) w = NAEHRWERTE{};
}

const std::string& PFAD() { return SPEICHERPFAD.ZUTATENPFAD; }

// The notice window of the module.
void INFOFENSTER(int yu) {
  FENSTERAUF(10, 10, 70, yu, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
}

// The missing-file dialog.  Returns the key that ended it.
unsigned char DATEI_FEHLT_DIALOG() {
  INFOFENSTER(18);
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Die Datei mit den Zutaten wurde nicht gefunden.");
  SCHREIBEZEILE(" Geben Sie den richtigen Suchpfad ein oder brechen");
  SCHREIBEZEILE(" Sie das Programm mit  \" Esc \"  ab.");
  SCHREIBEZEILE(" Mit \" RETURN \" eröffnen Sie eine neue Zutatenfile"_cp);
  SCHREIBEZEILE(" im Pfad " + PFAD());
  SCHREIBE(" Taste drücken..."_cp);
  unsigned char taste;
  for (;;) {
    taste = TASTE_LESEN();
    if (taste == 0) taste = TASTE_LESEN();  // the second code counts as a character
    if (taste == TASTE::ENTER || taste == TASTE::ESC || taste >= 32) break;
  }
  FENSTERZU();
  return taste;
}

void DREIMAL_PIEPEN() {
  PIEPS();
  PIEPS();
  PIEPS();
}

}  // namespace

// ---------------------------------------------------------------- helpers --

namespace {

const char* const KRANKHEITSNAMEN[KRANKHEITEN] = {
    "Lactasemangel",        "Zöliakie",             "Gastroösophagealer Reflux",
    "Obstipation",          "Leber / Galle / Magen", "Gicht",
    "Diabetes Mellitus",    "Hypertonie",           "Hypertriglycerinämie",
    "Hypercholesterinämie", "Übergewicht",
};

}  // namespace

namespace {

struct MARKENBUCHSTABE {
  unsigned char marke;
  char buchstabe;
};
constexpr MARKENBUCHSTABE MARKENBUCHSTABEN[] = {
    {EIGNUNG_BESONDERS, 'B'}, {EIGNUNG_GEEIGNET, 'G'},  {EIGNUNG_WENIGER, 'W'},
    {EIGNUNG_UNGEEIGNET, 'V'}, {EIGNUNG_NEUTRAL, 'N'},
};

}  // namespace

char MARKE_BUCHSTABE(unsigned char teil) {
  for (const auto& m : MARKENBUCHSTABEN)
    if (m.marke == teil) return m.buchstabe;
  return 'N';
}

unsigned char MARKE_AUS_BUCHSTABE(char buchstabe) {
  char gross = buchstabe >= 'a' && buchstabe <= 'z' ? static_cast<char>(buchstabe - 32) : buchstabe;
  for (const auto& m : MARKENBUCHSTABEN)
    if (m.buchstabe == gross) return m.marke;
  return 0;
}

const char* KRANKHEIT(int k, bool im_satz) {
  if (k < 0 || k >= KRANKHEITEN) return "";
  if (im_satz && k == 2) return "gastroösophagealer Reflux";
  return KRANKHEITSNAMEN[k];
}

std::string KRANKHEITSZEILE(int k, std::string_view vorne, int breite, char fuell, bool im_satz) {
  std::string zeile = CP437_AUS_UTF8(std::string(vorne) + KRANKHEIT(k, im_satz));
  if (fuell == ' ') return AUFGEFUELLT(zeile, breite);
  zeile += ' ';
  if (static_cast<int>(zeile.size()) < breite) zeile.append(static_cast<std::size_t>(breite) - zeile.size(), fuell);
  return zeile;
}

bool NAME_KLEINER(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool UNTER_LEER(std::string_view name) { return NAME_KLEINER(name, LEER); }

bool IST_LEER(const TYPE_TABELLE& satz) { return satz.TEXT == LEER; }

void LEERSATZ(TYPE_TABELLE& satz) {
  satz.TEXT = LEER;
  satz.KCAL = "";
  satz.KJOULE = "";
  for (auto& t : satz.TEIL) t = EIGNUNG_NEUTRAL;
}

void PLATZWERTE_LEEREN(int i) {
  if (i >= 0 && i <= MAXIMAL) ZUTATENWERTE[i] = NAEHRWERTE{};
}

long KJOULE_AUS_KCAL(long kcal) { return std::lround(static_cast<double>(kcal) * 4.187); }
long KCAL_AUS_KJOULE(long kjoule) { return std::lround(static_cast<double>(kjoule) / 4.187); }

long TEXT_ZAHL(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negativ = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negativ = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return 0;
  long wert = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    if (wert > 100000000L) return 0;  // far beyond any field of the suite
    wert = wert * 10 + (text[i] - '0');
  }
  return negativ ? -wert : wert;
}

long KCAL_WERT(const TYPE_TABELLE& satz) { return TEXT_ZAHL(satz.KCAL.S()); }

int LETZTER_FREIER_PLATZ() { return MAXTEST > 0 ? MAXTEST - 1 : 0; }

std::string TABELLE_VOLL_TEXT() {
  return " Die Tabelle ist voll: höchstens "_cp + std::to_string(MAXTEST) + " Zutaten."_cp;
}

int PRODUKTE_IN_TABELLE() {
  int n = 0;
  for (int i = 0; i <= MAXTEST; ++i)
    if (ZUTATENTABELLE[i] && !IST_LEER(*ZUTATENTABELLE[i])) ++n;
  return n;
}

bool TABELLE_VOLL() { return PRODUKTE_IN_TABELLE() >= MAXTEST; }

int NEUER_PLATZ() {
  // Never more than MAXTEST products, wherever they stand: a name that sorts
  // behind the filler is moved into slot MAXTEST by a sort.
  if (TABELLE_VOLL()) return -1;
  // The slot after the last product; a filler slot further on when the file
  // held products behind a filler record, so that none is overwritten.
  int i = ANZAHL_DER_EINTRAEGE < 0 ? 1 : ANZAHL_DER_EINTRAEGE + 1;
  for (; i <= LETZTER_FREIER_PLATZ(); ++i)
    if (ZUTATENTABELLE[i] && IST_LEER(*ZUTATENTABELLE[i])) return i;
  // The entry form raises ANZAHL_DER_EINTRAEGE to every slot it shows, up to
  // the last one: then the first free slot below is taken.
  for (i = 0; i <= LETZTER_FREIER_PLATZ(); ++i)
    if (ZUTATENTABELLE[i] && IST_LEER(*ZUTATENTABELLE[i])) return i;
  return -1;
}

// ------------------------------------------------------ the product file --

DATEIERGEBNIS ZUTATENDATEI_LESEN(std::string_view dos_name, std::vector<TYPE_TABELLE>& saetze) {
  return SAETZE_LESEN(dos_name, saetze);
}

std::vector<TYPE_TABELLE> NUR_PRODUKTE(std::vector<TYPE_TABELLE> saetze) {
  saetze.erase(std::remove_if(saetze.begin(), saetze.end(), [](const TYPE_TABELLE& p) { return IST_LEER(p); }),
               saetze.end());
  return saetze;
}

DATEIERGEBNIS NAEHRWERTDATEI_LESEN(std::string_view dos_name, const std::vector<TYPE_TABELLE>& saetze,
                                   std::vector<NAEHRWERTE>& werte) {
  DATEIERGEBNIS e;
  e.DATEI = NAEHRWERTDATEI(dos_name);
  e.HOSTPFAD = HOSTPFAD(e.DATEI);
  std::string text;
  e.CODE = DATEI_LESEN(e.DATEI, text, true);
  werte = NAEHRWERTE_ZUORDNEN(e.GELUNGEN() ? text : std::string(), saetze);
  return e;
}

DATEIERGEBNIS ZUTATENDATEI_SPEICHERN(const SCHREIBZUGRIFF& zugriff, std::vector<TYPE_TABELLE> produkte,
                                     std::vector<NAEHRWERTE> werte) {
  werte.resize(produkte.size());
  // The products with their values, without the filler records, sorted by
  // name; equal names keep their order.
  std::vector<std::size_t> folge;
  for (std::size_t i = 0; i < produkte.size(); ++i)
    if (!IST_LEER(produkte[i])) folge.push_back(i);
  std::stable_sort(folge.begin(), folge.end(), [&](std::size_t x, std::size_t y) {
    return NAME_KLEINER(produkte[x].TEXT.S(), produkte[y].TEXT.S());
  });
  std::vector<TYPE_TABELLE> saetze;
  std::vector<NAEHRWERTE> satzwerte;
  for (std::size_t i : folge) {
    saetze.push_back(produkte[i]);
    satzwerte.push_back(werte[i]);
  }
  const std::string nwt = NAEHRWERTDATEI(zugriff.DATEI());
  if (!DATEI_EXISTIERT(nwt) && !NAEHRWERTE_BEKANNT(satzwerte)) return SAETZE_SCHREIBEN(zugriff, saetze);
  const BEGLEITDATEI begleit{nwt, NAEHRWERTTEXT(saetze, satzwerte)};
  return zugriff.ERSETZEN(saetze.data(), saetze.size() * sizeof(TYPE_TABELLE), sizeof(TYPE_TABELLE), &begleit);
}

// ----------------------------------------------------------- module start --

void LEBMIT1_START() {
  GETSPEICHERPFAD(PFADLESEN::NUR_LESEN);
  LEBMIT1_ZUSTAND_START();
}

void LEBMIT1_ZUSTAND_START() {
  SPEICHER_FREIGEBEN();
  Z.ZUTATENSICHERUNG.reset();
  Z.ZUTATENSPERRE.FREIGEBEN();
  VERAENDERT = false;
  GEOEFFNET = 1;
  MAXTEST = 0;
  ANZAHL_DER_EINTRAEGE = -1;
  LEBMIT1::ANZAHL = 0;
  PRODUKT_GEWAEHLT = false;
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(LEBMIT1_ZUSTAND_START, SCHICHT::BESTAND);
}  // namespace

// ------------------------------------------------------------ OPEN_ZUTATEN --

namespace {

// The table cannot hold the products: the message on the screen stays two
// seconds, then the program is to stop (exit code 0).
ABLAUF NACH_DER_MELDUNG_VERLASSEN() {
  WARTE(2000);
  ALLEFENSTERZU();
  return ABLAUF::VERLASSEN_MIT(0);
}

// The table's slots, record by record while memory stays free for the
// windows; without a single one the program is to stop (exit code 0).
ABLAUF TABELLE_ANLEGEN() {
  SPEICHER_FREIGEBEN();
  MAXTEST = 0;
  for (int k = 0; k <= MAXIMAL; ++k) {
    if (!SPEICHER_FREI(20000)) continue;
    Z.HEAPTOP.push_back(std::make_unique<TYPE_TABELLE>());
    ZUTATENTABELLE[MAXTEST] = Z.HEAPTOP.back().get();
    ++MAXTEST;
  }
  if (MAXTEST > 0) --MAXTEST;
  for (int i = 0; i < static_cast<int>(Z.HEAPTOP.size()); ++i) LEERSATZ(*ZUTATENTABELLE[i]);

  if (MAXTEST == 0) {
    LOESCHE_FENSTER();
    SCHREIBEZEILE("    Speicher zu klein für diese Option"_cp);
    SCHREIBEZEILE("    Programm wird abgebrochen .");
    return NACH_DER_MELDUNG_VERLASSEN();
  }
  return {};
}

// No product file: the missing-file dialog.  Esc leaves (exit code 1); Enter
// creates a new, empty product file (an existing file that merely could not
// be opened is never truncated); the table stays empty.
ABLAUF ZUTATENDATEI_FEHLT() {
  unsigned char taste = DATEI_FEHLT_DIALOG();
  if (taste == TASTE::ESC) {
    ALLEFENSTERZU();
    return ABLAUF::VERLASSEN_MIT(1);
  }
  if (taste == TASTE::ENTER) {
    DATEIERGEBNIS e = Z.ZUTATENSPERRE.ANLEGEN();
    if (!e.GELUNGEN()) return ABLAUF::FEHLER_IN(e.CODE, PFAD());
  }
  FENSTERZU();
  DREIMAL_PIEPEN();
  LEBMIT1::ANZAHL = 0;
  return {};
}

// The file's records into the table; more than it holds stops the program
// (exit code 0).
ABLAUF TABELLE_FUELLEN(const std::vector<TYPE_TABELLE>& saetze) {
  LEBMIT1::ANZAHL = static_cast<int>(saetze.size());
  GEHEZU(1, 4);
  SCHREIBE("     Lese ");
  SCHREIBE_ZAHL(LEBMIT1::ANZAHL, 10);
  SCHREIBE(" Einträge          "_cp);

  for (int i = 0; i < LEBMIT1::ANZAHL && i < MAXTEST; ++i) *ZUTATENTABELLE[i] = saetze[i];
  if (LEBMIT1::ANZAHL > MAXTEST) {
    LOESCHE_FENSTER();
    SCHREIBE("      Die Zutatendatei hat ");
    SCHREIBE_ZAHL(LEBMIT1::ANZAHL, 5);
    SCHREIBEZEILE(" Einträge"_cp);
    SCHREIBE("      Es können nur "_cp);
    SCHREIBE_ZAHL(MAXTEST);
    SCHREIBEZEILE(" Einträge gelesen werden"_cp);
    SCHREIBE("      Programm wrid abgebrochen.");
    return NACH_DER_MELDUNG_VERLASSEN();
  }
  return {};
}

}  // namespace

ABLAUF OPEN_ZUTATEN() {
  ANZAHL_DER_EINTRAEGE = 0;
  if (GEOEFFNET == 2) {
    DREIMAL_PIEPEN();
    CURSORON();
    return {};
  }
  // Another program working on the same products: wait until it is done
  // (Esc leaves as Esc in the missing-file dialog does).
  if (ABLAUF a = DATEI_SPERREN_ODER_ENDE(PFAD(), Z.ZUTATENSPERRE); !a.GEHT_WEITER()) return a;
  GEOEFFNET = 2;
  Z.ZUTATENSICHERUNG = std::make_unique<ENDESICHERUNG>([] { CLOSE_ZUTATEN(); });
  INFOFENSTER(18);
  SCHREIBEZEILE();
  SCHREIBEZEILE("     Bitte warten Sie einen Augenblick,die Zutaten ");
  SCHREIBEZEILE("     werden gelesen.");
  if (ABLAUF a = TABELLE_ANLEGEN(); !a.GEHT_WEITER()) return a;

  std::vector<TYPE_TABELLE> saetze;
  DATEIERGEBNIS gelesen = ZUTATENDATEI_LESEN(PFAD(), saetze);
  // A product file that is there but cannot be opened (no access, a folder
  // of that name) is not "missing": offering a new table would replace the
  // user's products at the next save.  It ends with the run-time error.
  if (!gelesen.GELUNGEN() && !gelesen.FEHLT()) return ABLAUF::FEHLER_IN(gelesen.CODE, PFAD());
  if (gelesen.FEHLT()) return ZUTATENDATEI_FEHLT();

  if (ABLAUF a = TABELLE_FUELLEN(saetze); !a.GEHT_WEITER()) return a;
  std::vector<NAEHRWERTE> werte;
  NAEHRWERTDATEI_LESEN(PFAD(), saetze, werte);
  for (int i = 0; i < static_cast<int>(werte.size()) && i < MAXTEST; ++i) ZUTATENWERTE[i] = werte[i];
  SCHREIBEZEILE();
  PIEPS();
  SCHREIBE("     Vorgang abgeschlossen...        ");
  WARTE(1000);

  // The products run up to the first filler record.  A name that does not
  // sort below the filler still counts, so that it is never overwritten.
  int n = 0;
  while (n <= MAXTEST && !IST_LEER(*ZUTATENTABELLE[n])) ++n;
  ANZAHL_DER_EINTRAEGE = n - 1;
  FENSTERZU();
  UNVOLLSTAENDIG_MELDEN(PFAD(), sizeof(TYPE_TABELLE));
  return {};
}

// ----------------------------------------------------------- CLOSE_ZUTATEN --

SPEICHERUNG CLOSE_ZUTATEN() {
  SPEICHERUNG stand;
  if (GEOEFFNET == 1) {
    DREIMAL_PIEPEN();
    CURSORON();
    return stand;
  }
  if (VERAENDERT) {
    INFOFENSTER(19);
    SCHREIBEZEILE();
    SCHREIBEZEILE("     Bitte warten Sie einen Augenblick , die Zutaten ");
    SCHREIBEZEILE("     werden Alfabetisch sortiert und gespeichert.");
    SCHREIBEZEILE("     Sortieren... ");
    SORT(0, MAXTEST);

    CURSOROFF();
    LOESCHE_FENSTER();
    GEHEZU(1, 2);
    SCHREIBE("     Prüfen...    "_cp);
    int n = 0;
    for (int i = 0; i <= MAXTEST; ++i) {
      if (!IST_LEER(*ZUTATENTABELLE[i])) ++n;
      GEHEZU(21, 2);
      SCHREIBE(" Nr. : ");
      SCHREIBE_ZAHL(n, 4);
    }
    LOESCHE_FENSTER();
    CURSORON();
    SCHREIBE("     Speicher ");
    SCHREIBE_ZAHL(n, 4);
    SCHREIBE(" Einträge"_cp);

    // Every slot that holds a product is written, in slot order.  After
    // sorting these are the first n slots, except for names that sort
    // behind the filler: they are written too instead of being dropped.
    std::vector<TYPE_TABELLE> satz;
    std::vector<NAEHRWERTE> werte;
    satz.reserve(n);
    for (int i = 0; i <= MAXTEST; ++i)
      if (!IST_LEER(*ZUTATENTABELLE[i])) {
        satz.push_back(*ZUTATENTABELLE[i]);
        werte.push_back(ZUTATENWERTE[i]);
      }
    stand = SPEICHERFOLGE(ZUTATENDATEI_SPEICHERN(Z.ZUTATENSPERRE, satz, werte), PFAD(), satz.data(),
                          satz.size() * sizeof(TYPE_TABELLE));
    if (stand == SPEICHERSTAND::ZURUECK) {
      // Too little space, and the user keeps the work: the table stays open
      // (and locked) for the next try.
      FENSTERZU();
      return stand;
    }
    if (stand == SPEICHERSTAND::GESPEICHERT) WARTE(2000);
    FENSTERZU();
  }
  GEOEFFNET = 1;
  SPEICHER_FREIGEBEN();
  Z.ZUTATENSICHERUNG.reset();
  Z.ZUTATENSPERRE.FREIGEBEN();
  return stand;
}

// -------------------------------------------------------------------- SORT --

void SORT(int L, int R) {
  VERAENDERT = true;
  if (R > MAXIMAL) R = MAXIMAL;
  if (R > MAXTEST) R = MAXTEST;  // slots above MAXTEST own no record
  if (L < 0) L = 0;
  if (L >= R) return;
  int i = L;
  int j = R;
  Z.SORTBUFX = *ZUTATENTABELLE[(L + R) / 2];
  const std::string pivot = Z.SORTBUFX.TEXT.S();
  do {
    while (NAME_KLEINER(ZUTATENTABELLE[i]->TEXT.S(), pivot)) ++i;
    while (NAME_KLEINER(pivot, ZUTATENTABELLE[j]->TEXT.S())) --j;
    if (i <= j) {
      Z.SORTBUF = *ZUTATENTABELLE[i];
      *ZUTATENTABELLE[i] = *ZUTATENTABELLE[j];
      *ZUTATENTABELLE[j] = Z.SORTBUF;
      Z.SORTWERTE = ZUTATENWERTE[i];
      ZUTATENWERTE[i] = ZUTATENWERTE[j];
      ZUTATENWERTE[j] = Z.SORTWERTE;
      ++i;
      --j;
    }
  } while (i <= j);
  if (L < j) SORT(L, j);
  if (i < R) SORT(i, R);
}
