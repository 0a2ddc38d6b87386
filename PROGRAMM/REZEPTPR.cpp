// REZEPTPR: the recipe program.  Started by the main menu with one task word:
// "REZEPTE_ZEIGEN" shows recipes (the display of REZANZEI), "REZEPTE_EINGEBEN"
// enters a new one, "REZEPTE_BEARBEITEN" changes a stored one and
// "REZEPTE_LOESCHEN" deletes one.  A recipe is a name, a number of persons,
// up to 50 ingredient lines picked from the product table and 20 lines of
// preparation text; its suitability per condition follows from the marks of
// its products.
#include <cstring>
#include <string>

#include "REZEPTPR.h"
#include "BEENDEN.h"
#include "PROGRAMMRAHMEN.h"
#include "FELD.h"
#include "HS.h"
#include "LEBMIT1.h"
#include "LISTE.h"
#include "PLATTFORM.h"
#include "REZANZEI.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "SPEICHERN.h"
#include "SPERRMELDUNG.h"
#include "TEXTEDITOR.h"
#include "UNVOLLSTAENDIG.h"
#include "WINDOWS.h"

// ------------------------------------------------------- program state ----

// The preparation editor's, which its tests drive (REZEPTPR.h).
char WEITER = ' ';          // next editor: 'Z' ingredients, 'E' preparation, ' ' done
bool INS = true;            // preparation editor: true overwrites, false inserts
int X = 1, Y = 1;           // preparation editor: cursor column and row

namespace {

// The recipe index's state this program works on, by its names.
REZEPTTEXT& EINGABE = REZANZEI::Z.EINGABE;
int& AKTUELL = REZANZEI::Z.AKTUELL;
int& ANFANG = REZANZEI::Z.ANFANG;
int& POSY = REZANZEI::Z.POSY;
int& MAXVAR = REZANZEI::Z.MAXVAR;

std::string AUFGABE;        // the task word
REZEPTTEXT PRUEF1;          // record buffer of the duplicate-name scan
long VALKAL = 0;            // kcal per 100 g of the product just picked
std::string STRVAR2;        // the typed number of persons
std::string ERLAUBTARRAY[6];  // texts of the suitability codes 0..4
long FILEZAHL = 0;          // record number during the duplicate-name scan
long GEWAEHLTE_NR = 0;      // record number of the recipe chosen in the list
std::string GELADENER_NAME;  // the stored recipe's name when it was loaded
bool ENTWURF = false;        // a new recipe is being entered and has not reached its ingredients
SCHREIBZUGRIFF REZEPTSPERRE;  // the recipe file's write access, from loading the index to the write

const std::string PFEIL_HOCH(1, '\x18');
const std::string PFEIL_RUNTER(1, '\x19');
const std::string PFEIL_RECHTS(1, '\x1a');
const std::string PFEIL_LINKS(1, '\x1b');

bool AUFGABE_IST(const char* wort) { return AUFGABE == wort; }

void DREI_PIEPSER() { SCHREIBE("\a\a\a"); }

int32_t REZEPTLAUFWERK_FREI() { return LAUFWERK_FREI(SPEICHERPFAD.REZEPTPFAD); }

void PLATZ_MELDUNG() {
  PLATZMELDUNG_ZEIGEN(true, false, "  Taste drücken..."_cp);
  TASTE_NEHMEN();
  FENSTERZU();
}

// The steps of a task report how it goes on: WEITER, or the end that the
// run routine takes (the user left with exit code 1, or a file error).
ABLAUF VERLASSEN() { return ABLAUF::VERLASSEN_MIT(1); }

// Another program working on the recipes: wait until it is done (Esc ends
// the task).  A lock held since the index was loaded is kept.
ABLAUF REZEPTDATEI_SPERREN() { return DATEI_SPERREN_ODER_ENDE(SPEICHERPFAD.REZEPTPFAD, REZEPTSPERRE); }

// A file error of the recipe file, named by its path.
ABLAUF REZEPTDATEIFEHLER(const DATEIERGEBNIS& e) {
  return ABLAUF::FEHLER_IN(e.CODE, SPEICHERPFAD.REZEPTPFAD);
}

// Enter in the missing-file dialog: a new, empty recipe file, created only
// when there is none (an existing file is never truncated).
ABLAUF NEUE_REZEPTDATEI() {
  const ABLAUF gesperrt = REZEPTDATEI_SPERREN();
  if (!gesperrt.GEHT_WEITER()) return gesperrt;
  const DATEIERGEBNIS e = REZEPTSPERRE.ANLEGEN();
  return e.GELUNGEN() ? ABLAUF{} : REZEPTDATEIFEHLER(e);
}

// The index lists at most INDEXPLAETZE recipes: a file that holds as many
// takes no new one, or it could never be found, changed or deleted.
bool REZEPTDATEI_VOLL() {
  std::vector<REZEPTTEXT> rezepte;
  return REZEPTDATEI_LESEN(SPEICHERPFAD.REZEPTPFAD, rezepte).GELUNGEN() &&
         rezepte.size() >= static_cast<std::size_t>(INDEXPLAETZE);
}

void REZEPTDATEI_VOLL_MELDUNG() {
  FENSTERAUF(10, 10, 70, 16, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Es können höchstens "_cp + std::to_string(INDEXPLAETZE) +
                " Rezepte gespeichert werden.");
  SCHREIBEZEILE();
  SCHREIBE(" Taste drücken..."_cp);
  TASTE_NEHMEN();
  FENSTERZU();
}

bool REZEPTDATEI_DA() {
  std::vector<REZEPTTEXT> rezepte;
  return REZEPTDATEI_LESEN(SPEICHERPFAD.REZEPTPFAD, rezepte).GELUNGEN();
}

}  // namespace

// ------------------------------------------------------------ the record ----

void RESET_TEXT() {
  for (REZEPTTEXT* r : {&EINGABE, &PRUEF1}) {
    for (auto& zeile : r->ZUBEREITUNG)
      for (char& c : zeile) c = ' ';
    r->LISTE.PERSOHNEN = 0;
    r->LISTE.NAME = "";
    for (unsigned char& e : r->LISTE.EIGNUNG) e = 0;
    r->LISTE.POSITION = 1;
  }
}

namespace {

ABLAUF RESET_ZUTATEN() {
  if (!SPEICHER_FREI(30001)) {
    LOESCHE_FENSTER();
    SCHREIBEZEILE("Speicher zu klein !! ABBRUCH !!");
    ALLEFENSTERZU();
    return VERLASSEN();
  }
  for (ZU& z : EINGABE.ZUTATEN) {
    z.TEXT = LEER;
    z.MENGE = 0;
    z.GESK = 0;
  }
  return {};
}

// The name of a new recipe; an empty one ends the task.
ABLAUF REZEPTNAME() {
  FENSTERAUF(18, 9, 69, 14, 1, "[  Rezept erstellen ]", 0, 1);
  LOESCHE_FENSTER();
  EINGABE.LISTE.NAME = "";
  for (unsigned char& e : EINGABE.LISTE.EIGNUNG) e = 0;
  SCHREIBEZEILE(" Geben Sie hier den Namen des Rezeptes ein");
  SCHREIBEZEILE();
  SCHREIBE(" ");
  SCHREIBE_ROH(EINGABE.LISTE.NAME.S());
  std::string name = LIES(FELDFORM::LIES_REZEPT, "", EINGABE.LISTE.NAME.S(), 2, 3, 1,
                          ZEICHENBEREICH(32, 255), 40, 1, 4, HS::SEITE_REZEPTEEINGEBEN);
  EINGABE.LISTE.NAME = name;
  if (name == LEER || name.empty()) {
    DREI_PIEPSER();
    FENSTERZU();
    return VERLASSEN();
  }
  FENSTERZU();
  return {};
}

// The number of persons of a new recipe.  A number that PERSOHNEN cannot
// hold is refused with the bell and asked again; none ends the task.
ABLAUF PERSONEN_EINGEBEN() {
  FENSTERAUF(10, 10, 70, 15, 1, "[ Eingabe ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Bitte geben Sie die Anzahl der Personen ein.");
  SCHREIBEZEILE();
  SCHREIBE(" Rezept ist für "_cp);
  SCHREIBE_BREIT("", 7);
  SCHREIBEZEILE("  Personen");
  long wert = 0;
  for (;;) {
    STRVAR2 = LIES(FELDFORM::LIES_REZEPT, "", "", 17, 3, 1, ZEICHENBEREICH('0', '9'), 7, 1, 4,
                   HS::SEITE_REZEPTEEINGEBEN);
    if (STRVAR2 == LEER || STRVAR2.empty()) break;
    wert = TEXT_ZAHL(STRVAR2);
    if (wert <= INT16_MAX) break;
    PIEPS();
  }
  FENSTERZU();
  if (STRVAR2 == LEER || STRVAR2.empty()) {
    DREI_PIEPSER();
    return VERLASSEN();
  }
  EINGABE.LISTE.PERSOHNEN = static_cast<int16_t>(wert == 0 ? 1 : wert);
  return {};
}

// The question before the deletion; N ends the task.
ABLAUF LOESCHE(long POSITION) {
  FENSTERAUF(10, 10, 70, 18, 1, "[  Programminformation  ]", 1, 0);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Wollen Sie das Rezept");
  SCHREIBE(" ");
  SCHREIBE_ROH(EINGABE.LISTE.NAME.S());
  SCHREIBEZEILE();
  SCHREIBE(" Filesize Nr.: " + std::to_string(POSITION) + " wirklich löschen (J/N) ?"_cp);
  unsigned char t;
  do {
    t = static_cast<unsigned char>(UPPER(static_cast<char>(TASTE_NEHMEN())));
  } while (t != 'J' && t != 'N');
  FENSTERZU();
  if (t == 'N') return VERLASSEN();
  // Without room for the rewrite nothing is deleted (the user has been
  // told); the task ends either way.
  const ABLAUF gesperrt = REZEPTDATEI_SPERREN();
  if (!gesperrt.GEHT_WEITER()) return gesperrt;
  const ABLAUF entfernt = ABLAUF_BEI_FEHLER(REZEPT_ENTFERNEN(REZEPTSPERRE, EINGABE.LISTE.NAME.S()));
  if (!entfernt.GEHT_WEITER()) return entfernt;
  REZEPTSPERRE.FREIGEBEN();
  return {};
}

// The duplicate check, the number of persons, and the fetch of the record
// to change or delete.
// A new recipe whose name is stored already (in EINGABE now): its
// suitability is shown and the user is asked whether to overwrite it; N
// ends the task.
ABLAUF UEBERSCHREIBEN_ODER_ENDE() {
  FENSTERAUF(5, 2, 75, 22, 1, "[  ÜBERPRÜFEN  ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  SCHREIBE('\a');
  SCHREIBE("  Das Rezept ");
  SCHREIBE_ROH(EINGABE.LISTE.NAME.S());
  SCHREIBEZEILE();
  SCHREIBEZEILE("  für"_cp);
  SCHREIBEZEILE();
  for (int k = 1; k <= KRANKHEITEN; ++k) {
    unsigned char code = EINGABE.LISTE.EIGNUNG[k - 1];
    SCHREIBEZEILE(KRANKHEITSTEXT[k] + ERLAUBTARRAY[code <= 5 ? code : 5]);
  }
  SCHREIBEZEILE();
  SCHREIBEZEILE("  ist schohn vorhanden.");
  SCHREIBEZEILE();
  SCHREIBEZEILE("  Wollen Sie dieses Rezept überschreiben ? (J/N)"_cp);
  unsigned char t;
  do {
    t = TASTE_NEHMEN();
  } while (t != 'J' && t != 'N' && t != 'j' && t != 'n');
  FENSTERZU();
  if (t == 'N' || t == 'n') {
    CURSORON();
    return VERLASSEN();
  }
  return {};
}

// The recipe file as it is now, into rezepte.  A missing file offers a new
// one (Enter) or ends the task (Esc); any other key asks again (geladen
// false).  A recipe file that is there but cannot be read is not
// "missing": a new file is never offered in its place, the task ends with
// the run-time error.
ABLAUF REZEPTDATEI_HOLEN(std::vector<REZEPTTEXT>& rezepte, bool& geladen) {
  const DATEIERGEBNIS gelesen = REZEPTDATEI_LESEN(SPEICHERPFAD.REZEPTPFAD, rezepte);
  geladen = gelesen.GELUNGEN();
  if (geladen) return {};
  if (!gelesen.FEHLT()) return REZEPTDATEIFEHLER(gelesen);
  const unsigned char t = DATEI_FEHLT_FRAGE(true, true);
  if (t == TASTE::ESC) return VERLASSEN();
  if (t == TASTE::ENTER) return NEUE_REZEPTDATEI();
  return {};
}

ABLAUF LESEN_DER_EINTRAEGE() {
  if (REZEPTLAUFWERK_FREI() < MINDESTFREI_BYTES) {
    PLATZ_MELDUNG();
    if (AUFGABE_IST("REZEPTE_EINGEBEN")) return VERLASSEN();
  }
  if (const ABLAUF a = REZEPTDATEI_SPERREN(); !a.GEHT_WEITER()) return a;
  for (;;) {
    ERLAUBTARRAY[0] = " Neutral wenn norm. Portionen,";
    ERLAUBTARRAY[1] = " Besonders geeignet,          ";
    ERLAUBTARRAY[2] = " Geeignet,                    ";
    ERLAUBTARRAY[3] = " Nicht geeignet,              ";
    ERLAUBTARRAY[4] = " Vollkommen ungeeignet,       ";
    ERLAUBTARRAY[5] = "";

    std::vector<REZEPTTEXT> rezepte;
    bool geladen = false;
    if (const ABLAUF a = REZEPTDATEI_HOLEN(rezepte, geladen); !a.GEHT_WEITER()) return a;
    if (!geladen) continue;

    // Scan for a stored recipe of the same name.
    bool gefunden = false;
    long anzahl = static_cast<long>(rezepte.size());
    for (FILEZAHL = 0; FILEZAHL < anzahl; ++FILEZAHL) {
      PRUEF1 = rezepte[static_cast<std::size_t>(FILEZAHL)];
      if (!(PRUEF1.LISTE.NAME == EINGABE.LISTE.NAME.S())) continue;
      gefunden = true;
      if (AUFGABE_IST("REZEPTE_LOESCHEN") || AUFGABE_IST("REZEPTE_BEARBEITEN")) break;
      EINGABE = PRUEF1;
      if (const ABLAUF a = UEBERSCHREIBEN_ODER_ENDE(); !a.GEHT_WEITER()) return a;
      break;
    }

    // The save finds the record again by this name.
    GELADENER_NAME = EINGABE.LISTE.NAME.S();
    if (!gefunden) {
      // A new recipe: it will be appended.
      EINGABE.LISTE.POSITION = static_cast<uint16_t>(anzahl);
      return PERSONEN_EINGEBEN();
    }

    CURSORON();
    if (AUFGABE_IST("REZEPTE_LOESCHEN")) return LOESCHE(GEWAEHLTE_NR + 1);
    // The record to change: the recipe of that name (the one chosen in the
    // list, or the stored one to be overwritten), found by the scan above
    // in the file as it is now.
    long nr = FILEZAHL;
    const REZEPTLESUNG satz = REZEPT_HOLEN(nr, EINGABE);
    if (!satz.FOLGE.GEHT_WEITER()) return satz.FOLGE;
    if (!satz.DA) {
      if (DATEI_FEHLT_FRAGE(true, false) == TASTE::ESC) return VERLASSEN();
      continue;
    }
    EINGABE.LISTE.POSITION = static_cast<uint16_t>(nr);
    return {};
  }
}

// Writes the recipe.  gespeichert: the work has left the editor (saved, or
// in the recovery file); false: too little space and the work kept, back
// to the editor.
ABLAUF SPEICHER_DATEN(bool& gespeichert) {
  gespeichert = true;
  for (;;) {
    std::vector<REZEPTTEXT> rezepte;
    DATEIERGEBNIS gelesen = REZEPTDATEI_LESEN(SPEICHERPFAD.REZEPTPFAD, rezepte);
    if (gelesen.GELUNGEN()) break;
    // Ended by a signal: no dialog; the recipe goes to a recovery file.
    if (ENDE_ANGEFORDERT()) {
      RETTUNGSDATEI_SCHREIBEN(SPEICHERPFAD.REZEPTPFAD, &EINGABE, sizeof EINGABE);
      return {};
    }
    // There but unreadable: never replaced by a new file.  The recipe
    // typed goes to a recovery file before the run-time error.
    if (!gelesen.FEHLT()) {
      RETTUNGSDATEI_SCHREIBEN(SPEICHERPFAD.REZEPTPFAD, &EINGABE, sizeof EINGABE);
      return REZEPTDATEIFEHLER(gelesen);
    }
    unsigned char t = DATEI_FEHLT_FRAGE(true, true);
    if (t == TASTE::ESC) return VERLASSEN();
    if (t == TASTE::ENTER)
      if (const ABLAUF a = NEUE_REZEPTDATEI(); !a.GEHT_WEITER()) return a;
  }
  // Held since the entries were read; kept.
  if (const ABLAUF a = REZEPTDATEI_SPERREN(); !a.GEHT_WEITER()) return a;
  const SPEICHERUNG ergebnis = REZEPT_SPEICHERN(REZEPTSPERRE, EINGABE, GELADENER_NAME);
  if (const ABLAUF a = ABLAUF_BEI_FEHLER(ergebnis); !a.GEHT_WEITER()) return a;
  gespeichert = !(ergebnis == SPEICHERSTAND::ZURUECK);
  if (gespeichert) REZEPTSPERRE.FREIGEBEN();
  return {};
}

// ----------------------------------------------------- ingredient list ----

void ZEILE_LEEREN(ZU& z) {
  z.TEXT = LEER;
  z.MENGE = 0;
  z.GESK = 0;
}

// Edits the selected line: the product name through the product search,
// then the quantity.  erst is the key that opened the edit (0 and
// TASTE::EINGEFUEGT: the paste just announced), or empty.
void ZUTAT_BEARBEITEN(const std::string& erst) {
  ZU& z = EINGABE.ZUTATEN[AKTUELL - 1];
  const int y = POSY + 3;
  INVERSEON();
  std::string text = LIES(FELDFORM::LIES_REZEPT, erst, z.TEXT.S(), 1, y, 1,
                          ZEICHENBEREICH(32, 255), 40, 0, 0, HS::SEITE_ZUTATENEINGEBEN);
  if (ENDE_ANGEFORDERT()) {
    // Being ended: the product would be chosen in the search list.  The
    // recipe with the line as typed goes to the recovery file; the recipe
    // file gets the line as it was.
    if (text != z.TEXT.S()) {
      REZEPTTEXT entwurf = EINGABE;
      entwurf.ZUTATEN[AKTUELL - 1].TEXT = text;
      RETTUNGSDATEI_SCHREIBEN(SPEICHERPFAD.REZEPTPFAD, &entwurf, sizeof entwurf);
    }
    return;
  }
  z.TEXT = text;
  const SUCHERGEBNIS such = SUCHEN(1001, text);
  const int nr = such.NUMMER;
  if (nr == 1001 || !such.GEFUNDEN || nr < 0 || nr > MAXTEST || ZUTATENTABELLE[nr] == nullptr ||
      IST_LEER(*ZUTATENTABELLE[nr])) {
    ZEILE_LEEREN(z);
    return;
  }
  const TYPE_TABELLE& produkt = *ZUTATENTABELLE[nr];
  z.TEXT = produkt.TEXT.S();
  VALKAL = KCAL_WERT(produkt);
  INVERSEON();
  GEHEZU(1, y);
  SCHREIBE_BREIT(LEER, 41);
  GEHEZU(1, y);
  SCHREIBE_ROH(z.TEXT.S());
  std::string menge = LIES(FELDFORM::LIES_REZEPT, "", "", 42, y, 1, ZEICHENBEREICH('0', '9'), 4,
                           0, 0, HS::SEITE_ZUTATENEINGEBEN);
  z.MENGE = static_cast<int32_t>(TEXT_ZAHL(menge));
  // Name, kcal of the line and the recipe's codes (a line of 0 g is emptied).
  REZEPT_BEWERTEN(EINGABE.LISTE, z, produkt);
}

// The ingredient list of the recipe being entered: Enter, a typed key or a
// paste opens the selected line (the key or the paste its first), F2 goes
// to the preparation text, Esc ends the editing.
void ZUTATEN_EINGEBEN() {
  WEITER = ' ';
  ZUTATENLISTENFORM form;
  form.X2 = 72;
  form.Y2 = 24;
  form.TITEL = "[ ZUTATEN EINGEBEN ]";
  form.NAMENVOR = " ";
  form.MENGENBREITE = 6;
  form.NUMMERNBREITE = 5;
  form.KCALBREITE = 8;
  form.HINWEISZEILE = 21;
  form.HINWEIS = " F1  F5  " + PFEIL_HOCH + "  " + PFEIL_RUNTER +
                 "  PgUp  PgDn  Home  End  Enter  Esc ";
  form.F2TEXT = " F2 ";
  form.NIMMT_EINFUEGUNG = true;
  form.SONDER = [](unsigned char scan) {
    if (scan == TASTE::EINGEFUEGT) ZUTAT_BEARBEITEN({'\0', static_cast<char>(TASTE::EINGEFUEGT)});
    else SONDERTASTE(scan, HS::SEITE_REZEPTEEINGEBEN, "Z ");
  };
  form.ZEICHEN = [](unsigned char t) {
    if (t == TASTE::ENTER || t >= 32)
      ZUTAT_BEARBEITEN(t == TASTE::ENTER ? std::string() : std::string(1, static_cast<char>(t)));
  };
  POSY = ANFANG = AKTUELL = 1;
  if (ZUTATENLISTE(EINGABE.LISTE, EINGABE, form, AKTUELL, ANFANG, POSY) == TASTE::F2) WEITER = 'E';
}

// ---------------------------------------------------- preparation text ----

// Puts the character at column X, row Y of the window and into line Y of
// the preparation text: screen and record never differ.
void ZEIGE(int X, int Y, char ZEICHEN) {
  ::ZEIGE(X, Y, 1, ZEICHEN);  // the window module's, not this one
  EINGABE.ZUBEREITUNG[Y - 1][X - 1] = ZEICHEN;
}

}  // namespace

void ZUBEREITUNG_EINGEBEN() {
  WEITER = ' ';
  FENSTERAUF(9, 1, 70, 23, 1, "[ Erläuterungen für Zubereitung ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  CURSOROFF();
  TASTENFUSS(21,
             " F1  F5  " + PFEIL_HOCH + "  " + PFEIL_RUNTER + "  " + PFEIL_RECHTS + "  " +
                 PFEIL_LINKS + "  Del  Del" + PFEIL_RECHTS + "  Del" + PFEIL_LINKS + "  Enter  Esc ",
             " F2");
  for (int r = 0; r < TEXTZEILEN; ++r) {
    GEHEZU(1, r + 1);
    SCHREIBE_ROH(std::string_view(EINGABE.ZUBEREITUNG[r], 60));
  }
  X = 1;
  Y = 1;
  INS = true;
  CURSORON();

  // 60 columns, typing up to column 59; End sees columns 1 to 58, and
  // Backspace leaves a blank in column 60.
  const TEXTFORM FORM{60, TEXTZEILEN, 58, false,
                      [](int zeile) { return EINGABE.ZUBEREITUNG[zeile - 1]; }, ZEIGE};

  for (;;) {
    GEHEZU(X, Y);
    // The text takes pastes: one comes as its own event.
    unsigned char t = TEXTTASTE_LESEN();
    if (t == TASTE::ESC) break;
    unsigned char scan = t == 0 ? TEXTTASTE_LESEN() : 0;
    if (EDITIERTASTE(FORM, t, scan, X, Y, INS)) continue;
    if (t == 0) {
      if (scan == TASTE::F2) {
        WEITER = 'Z';
        break;
      }
      if (SONDERTASTE(scan, HS::SEITE_REZEPTEEINGEBEN, "Z ")) CURSORON();
    }
  }
  FENSTERZU();
}

namespace {

ABLAUF EINGEBEN_DES_REZEPTES() {
  STRVAR2.clear();
  if (const ABLAUF a = OPEN_ZUTATEN(); !a.GEHT_WEITER()) return a;
  {
    // Ended by a signal while editing: saved as on Esc.  The closing step
    // has no caller to report to, and ends the program on its result.
    ENDESICHERUNG sicherung([] {
      bool gespeichert = false;
      ENDE_BEI(SPEICHER_DATEN(gespeichert));
    });
    ENTWURF = false;  // from here on the recipe is saved into the file
    // Too little space to save, and the work kept: back to the editor.
    bool gespeichert = false;
    do {
      WEITER = 'Z';
      do {
        if (WEITER == 'Z') ZUTATEN_EINGEBEN();
        else if (WEITER == 'E') ZUBEREITUNG_EINGEBEN();
      } while (WEITER != ' ');
      if (const ABLAUF a = SPEICHER_DATEN(gespeichert); !a.GEHT_WEITER()) return a;
    } while (!gespeichert);
  }
  return ABLAUF_BEI_FEHLER(CLOSE_ZUTATEN());
}

// ------------------------------------------- editing and deleting tasks ----

// The editing and deleting tasks: the recipe chosen in the list, then the
// editor or the deletion.
ABLAUF AUSWAHL_FOLGE() {
  RESET_TEXT();
  if (const ABLAUF a = RESET_ZUTATEN(); !a.GEHT_WEITER()) return a;
  if (const ABLAUF a = REZEPTDATEI_SPERREN(); !a.GEHT_WEITER()) return a;
  std::vector<REZEPTTEXT> rezepte;
  if (!LESEN_BEGINNEN(SPEICHERPFAD.REZEPTPFAD, rezepte)) {
    DATEI_FEHLT_MELDUNG();
    DIS();
    return {};
  }
  GEHEZU(1, 4);
  SCHREIBE(" Lese ");
  SCHREIBE_ZAHL(static_cast<long>(rezepte.size()), 5);
  SCHREIBE(" Einträge"_cp);
  INDEX_LADEN(rezepte, 0, true, false);
  SCHREIBEZEILE();
  SCHREIBEZEILE(" " + std::to_string(REZANZEI::Z.N) + " von Insgesammt " + std::to_string(MAXVAR) +
                " Rezepten ausgewählt."_cp);
  if (REZANZEI::Z.N == 0) {
    KEINE_REZEPTE_MELDUNG();
    FENSTERZU();
    DIS();
    return {};
  }
  INDEX_SORTIEREN();
  FENSTERZU();
  const WAHL w = AUSWAHL();
  if (!w.FOLGE.GEHT_WEITER()) return w.FOLGE;
  if (!w.GEWAEHLT) {
    DIS();
    return {};
  }
  if (!REZEPTDATEI_DA()) {
    DATEI_FEHLT_MELDUNG();
    DIS();
    return {};
  }
  EINGABE.LISTE.NAME = GEWAEHLT().NAME.S();
  GEWAEHLTE_NR = GEWAEHLT().POSITION;
  DIS();
  if (const ABLAUF a = LESEN_DER_EINTRAEGE(); !a.GEHT_WEITER()) return a;
  if (AUFGABE_IST("REZEPTE_LOESCHEN")) return {};
  return EINGEBEN_DES_REZEPTES();
}

// A new recipe: its name, the check for a stored one of that name, the
// number of persons, then the editor.
ABLAUF NEUES_REZEPT() {
  if (const ABLAUF a = REZEPTNAME(); !a.GEHT_WEITER()) return a;
  if (const ABLAUF a = LESEN_DER_EINTRAEGE(); !a.GEHT_WEITER()) return a;
  return EINGEBEN_DES_REZEPTES();
}

}  // namespace

void REZEPTPR_START() {
  AUFGABE.clear();
  std::memset(&PRUEF1, 0, sizeof PRUEF1);
  WEITER = ' ';
  VALKAL = 0;
  STRVAR2.clear();
  for (auto& text : ERLAUBTARRAY) text.clear();
  FILEZAHL = GEWAEHLTE_NR = 0;
  INS = true;
  X = Y = 1;
  GELADENER_NAME.clear();
  ENTWURF = false;
  REZEPTSPERRE.FREIGEBEN();
}

int REZEPTPR_LAUF() {
  REZANZEI_EINSTELLEN(REZEPTPROGRAMM::REZEPTPR);
  SPEICHERPFADE_HOLEN();
  LEBMIT1_START();
  AUFGABE = PARAMETER(1).substr(0, 30);
  if (AUFGABE_IST("REZEPTE_EINGEBEN")) {
    UNVOLLSTAENDIG_MELDEN(SPEICHERPFAD.REZEPTPFAD, sizeof(REZEPTTEXT));
    if (REZEPTDATEI_VOLL()) {
      REZEPTDATEI_VOLL_MELDUNG();
      ENDE_BEI(VERLASSEN());
    }
    RESET_TEXT();
    ENDE_BEI(RESET_ZUTATEN());
    // Ended by a signal before the ingredients are reached: the recipe as
    // far as it was entered goes to the recipe file's recovery file, never
    // into the file (it would be a recipe without its ingredients).
    ENTWURF = true;
    ENDESICHERUNG entwurf([] {
      const std::string name = EINGABE.LISTE.NAME.S();
      if (ENTWURF && !name.empty() && name != LEER)
        RETTUNGSDATEI_SCHREIBEN(SPEICHERPFAD.REZEPTPFAD, &EINGABE, sizeof EINGABE);
    });
    ENDE_BEI(NEUES_REZEPT());
    CURSORON();
  } else if (AUFGABE_IST("REZEPTE_ZEIGEN")) {
    ENDE_BEI(REZEPTE_ZEIGEN());
  } else if (AUFGABE_IST("REZEPTE_LOESCHEN") || AUFGABE_IST("REZEPTE_BEARBEITEN")) {
    UNVOLLSTAENDIG_MELDEN(SPEICHERPFAD.REZEPTPFAD, sizeof(REZEPTTEXT));
    ENDE_BEI(AUSWAHL_FOLGE());
  }
  return 0;
}

KOSTILO_PROGRAMM(REZEPTPR_LAUF, REZEPTPR_START)
