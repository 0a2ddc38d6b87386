// HBANSEHN: the manual viewer.  "Z" and a page number show manual pages one
// at a time; "V" and a page number open the page editor, in which the text
// of pages is changed and pages are inserted and deleted.  Every program of
// the suite starts it for its context help (F1).
#include <string>
#include <string_view>

#include "HBANSEHN.h"
#include "BEENDEN.h"
#include "PROGRAMMRAHMEN.h"
#include "FELD.h"
#include "HANDBUCH.h"
#include "HS.h"
#include "PLATTFORM.h"
#include "RECHNER.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "SPERRMELDUNG.h"
#include "TEXTEDITOR.h"
#include "WINDOWS.h"

// ------------------------------------------------------- program state ----

bool INS = false; // editor typing mode: set = overwrite, cleared = insert

namespace {

// The manual module's page buffer and page count, by their names.
HILFTXT& HILFETEXT = HB::Z.HILFETEXT;
int16_t& SEITENANZAHL = HB::Z.SEITENANZAHL;

std::string P1;   // first argument, at most 3 characters: the mode letter
std::string P2;   // second argument, at most 3 characters: the page number
int P2Z = 0;      // record index to start with (page number - 1)

// The page number of the command line: leading blanks skipped, anything but
// a whole number counts as 0, below 1 counts as 1.
int SEITENNUMMER(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return 1;
  int wert = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 1;
    wert = wert * 10 + (text[i] - '0');
  }
  return wert < 1 ? 1 : wert;
}

void GEBRAUCHSANWEISUNG() {
  SCHREIBEZEILE();
  SCHREIBEZEILE("HANDBUCH ");
  SCHREIBEZEILE();
  SCHREIBEZEILE("Eingabe  :     z.B.   \" HANDBUCH Z 1 \"  = zeigen    Handbuch Seite 1 ");
  SCHREIBEZEILE("               oder   \" HANDBUCH V 1 \"  = verändern Handbuch Seite 1 "_cp);
  // The program ends right after this: give the reader a moment.
  WARTE(3000);
}

// Columns 1 to 40 of the 20 lines of the page buffer, line k on row k of the
// current window.  Each character is put as it is: the page text never acts
// as a control code.
void SEITE_ZEICHNEN() {
  for (int y = 1; y <= HB_ZEILEN; ++y)
    for (int x = 1; x < HB_SPALTEN; ++x) ZEIGE(x, y, 1, HILFETEXT.Z[y - 1][x - 1]);
}

}  // namespace

// Evaluates the two command-line words: 'Z' (show), 'V' (edit) or 0 for
// anything else, and the start index.
char AUFRUF_AUSWERTEN(const std::string& erstes, const std::string& zweites, int& start) {
  P1 = erstes.substr(0, 3);
  P2 = zweites.substr(0, 3);
  P2Z = SEITENNUMMER(P2) - 1;
  start = P2Z;
  char modus = P1.empty() ? 0 : P1[0];
  if (modus == 'z' || modus == 'Z') return 'Z';
  if (modus == 'v' || modus == 'V') return 'V';
  return 0;
}

namespace {

// Puts ZEICHEN at column X, line Y of the editor window, leaves the cursor
// where it is, and keeps the page buffer in step with the screen.
void ZEIGE(int X, int Y, char ZEICHEN) {
  GEHEZU(X, Y);
  WIEDERHOLE_ZEICHEN(ZEICHEN, 1);
  HILFETEXT.Z[Y - 1][X - 1] = ZEICHEN;
}

// The page display from index S on.
void WIEDERGABE(int S) {
  FENSTERAUF(17, 1, 62, 25, 1, "[ Handbuch Seite      ]", 0, 1);
  LOESCHE_FENSTER();
  GEHEZU(1, 23);
  INVERSEON();
  LOESCHE_ZEILENREST();
  SCHREIBE(" F5   PgUp   PgDn  Enter  ESC ");
  INVERSEOFF();
  for (;;) {
    CURSOROFF();
    // The page number goes into the blank part of the title.
    AUSGABEFENSTER(1, 1, SPALTEN, ZEILEN);
    GEHEZU(45, 1);
    SCHREIBE_ZAHL(S + 1, 3);
    AUSGABEFENSTER(18, 2, 61, 24);

    FENSTERAUF(20, 3, 59, 23, 0, "", 0, 1);
    RT();
    LOESCHE_FENSTER();
    if (S < SEITENANZAHL) {
      TXTLESEN(S);
      SEITE_ZEICHNEN();
    } else {
      GEHEZU(1, 4);
      SCHREIBE("Ende des Handbuches");
    }

    unsigned char taste = TASTE_LESEN();
    if (taste == 0) {
      switch (unsigned char scan = TASTE_LESEN()) {
        case TASTE::BILDHOCH:
          if (S > 0)
            --S;
          else
            PIEPS();
          break;
        case TASTE::BILDRUNTER:
          if (S < SEITENANZAHL)
            ++S;
          else
            PIEPS();
          break;
        default:
          SONDERTASTE(scan, HS::SEITE_HANDBUCH_ANSEHEN);
          break;
      }
    }
    FENSTERZU();
    if (taste == TASTE::ENTER || taste == TASTE::ESC) {
      CURSORON();
      FENSTERZU();
      return;
    }
  }
}

// The editor's (re)start on index SEITE (kept within the pages and the one
// after the last): the page read anew from the file, its window with the
// key hints, the page drawn.
void SEITE_OEFFNEN(int& SEITE) {
  RT();
  if (SEITE > SEITENANZAHL + 1) SEITE = SEITENANZAHL + 1;
  if (SEITE < 0) SEITE = 0;
  if (SEITE < SEITENANZAHL) TXTLESEN(SEITE);

  std::string titel = "[ Handbuch Seite ";
  std::string nummer = std::to_string(SEITE + 1);
  if (nummer.size() < 4) titel.append(4 - nummer.size(), ' ');
  titel += nummer + " Verändern ]"_cp;
  FENSTERAUF(19, 2, 60, 25, 1, titel, 0, 1);
  LOESCHE_FENSTER();
  // The window has 22 rows inside: the page takes rows 1 to 20, the key
  // hints the two rows below it.
  CURSOROFF();
  GEHEZU(1, 21);
  INVERSEON();
  LOESCHE_ZEILENREST();
  SCHREIBE(" F1    F5    PgUp   PgDn   Enter   ESC ");
  INVERSEOFF();
  GEHEZU(1, 22);
  LOESCHE_ZEILENREST();
  SCHREIBE(" Seite einfügen=F3  :  Seite löschen=F4"_cp);
  SEITE_ZEICHNEN();
}

// What a key does to the open page: it stays, or the editor restarts on
// another page (or the same one anew).
enum class SEITENFOLGE { BLEIBEN, NEU };

// The extended keys of the open page that are no editing keys.  PgDn,
// PgUp and F1 leave the page and save it first (without room the user may
// keep the page and stay); F3 and F4 insert and delete a page.
SEITENFOLGE SEITENTASTE(unsigned char scan, SCHREIBZUGRIFF& sperre, int& SEITE,
                        bool& seite_offen) {
  auto verlassen = [&] {
    if (SCHREIBEN(sperre, SEITE) == SPEICHERSTAND::ZURUECK) return false;
    seite_offen = false;
    FENSTERZU();
    return true;
  };
  switch (scan) {
    case TASTE::BILDRUNTER:
      if (!verlassen()) return SEITENFOLGE::BLEIBEN;
      ++SEITE;
      return SEITENFOLGE::NEU;
    case TASTE::BILDHOCH:
      if (!verlassen()) return SEITENFOLGE::BLEIBEN;
      --SEITE;
      return SEITENFOLGE::NEU;
    case TASTE::F1:
      if (!verlassen()) return SEITENFOLGE::BLEIBEN;
      WIEDERGABE(55);
      return SEITENFOLGE::NEU;
    case TASTE::F3:
      seite_offen = false;  // the pages move: the buffer is no page of the file
      SEITE_EINFUEGEN(sperre, SEITE);
      FENSTERZU();
      return SEITENFOLGE::NEU;
    case TASTE::F4:
      seite_offen = false;
      // After the last page the editor goes to the new last page: the page
      // after the end would be added again on leaving.
      if (SEITE_LOESCHEN(sperre, SEITE) && SEITE >= SEITENANZAHL && SEITENANZAHL > 0)
        SEITE = SEITENANZAHL - 1;
      FENSTERZU();
      return SEITENFOLGE::NEU;
    case TASTE::F5:
      RECHNE();
      return SEITENFOLGE::BLEIBEN;
    default:
      return SEITENFOLGE::BLEIBEN;
  }
}

// The open page's keys until it is left: true when the editor restarts,
// false after Esc (the page saved; without room the user may keep the page
// and stay).
bool SEITE_BEARBEITEN(SCHREIBZUGRIFF& sperre, int& SEITE, bool& seite_offen) {
  // 40 columns, typing up to column 39; End sees columns 1 to 38, and
  // Backspace pulls column 41 into column 40 like Del.
  const TEXTFORM SEITENFORM{40, HB_ZEILEN, 38, true,
                            [](int zeile) { return HILFETEXT.Z[zeile - 1]; }, ZEIGE};
  int X = 1, Y = 1;
  GEHEZU(X, Y);
  CURSORON();
  seite_offen = true;
  for (;;) {
    // The page takes text: a paste comes as its own event.
    unsigned char taste = TEXTTASTE_LESEN();
    if (taste == TASTE::ESC) {
      if (SCHREIBEN(sperre, SEITE) == SPEICHERSTAND::ZURUECK) {
        GEHEZU(X, Y);
        continue;
      }
      seite_offen = false;
      FENSTERZU();
      return false;
    }
    unsigned char scan = taste == 0 ? TEXTTASTE_LESEN() : 0;
    if (!EDITIERTASTE(SEITENFORM, taste, scan, X, Y, INS) && taste == 0 &&
        SEITENTASTE(scan, sperre, SEITE, seite_offen) == SEITENFOLGE::NEU)
      return true;
    GEHEZU(X, Y);
  }
}

// The page editor from index SEITE on.
void EINGEBEN(int SEITE) {
  if (!PLATZ_REICHT()) return;
  // Another program editing the manual: wait until it is done (Esc leaves).
  SCHREIBZUGRIFF sperre;
  if (!DATEI_SPERREN(SPEICHERPFAD.HANDBUCHPFAD, sperre)) return;
  // Ended by a signal while a page is open: saved as on leaving the editor.
  bool seite_offen = false;
  ENDESICHERUNG sicherung([&] {
    if (seite_offen) SCHREIBEN(sperre, SEITE);
  });
  do SEITE_OEFFNEN(SEITE);
  while (SEITE_BEARBEITEN(sperre, SEITE, seite_offen));
}

}  // namespace

void HBANSEHN_START() {
  P1.clear();
  P2.clear();
  P2Z = 0;
  INS = false;
}

// Everything the program does after the platform has started.
int HBANSEHN_LAUF() {
  SPEICHERPFADE_HOLEN();
  int start = 0;
  switch (AUFRUF_AUSWERTEN(PARAMETER(1), PARAMETER(2), start)) {
    case 'Z':
      WIEDERGABE(start);
      break;
    case 'V':
      EINGEBEN(start);
      break;
    default:
      GEBRAUCHSANWEISUNG();
      break;
  }
  return 0;
}

KOSTILO_PROGRAMM(HBANSEHN_LAUF, HBANSEHN_START)
