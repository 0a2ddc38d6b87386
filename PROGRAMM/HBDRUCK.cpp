// HBDRUCK: prints the whole manual as a booklet.  Every section of 24 lines
// holds two pages side by side, the fold marked by a column of middle dots;
// the sections are cut apart at the printed line, stacked in order, stapled
// in the middle and folded.  Everything printed is also shown on the screen.
#include <vector>
#include <string>
#include <string_view>

#include "HBDRUCK.h"
#include "PROGRAMMRAHMEN.h"
#include "AUSDRUCK.h"
#include "HANDBUCH.h"
#include "HINWEIS.h"
#include "PLATTFORM.h"
#include "SP.h"
#include "WINDOWS.h"

namespace {

// ------------------------------------------------------- program state ----

std::vector<HILFTXT> HANDBUCHSEITEN;  // the manual's pages, read at the start
HILFTXT HILFETEXT1;  // left half of the section
HILFTXT HILFETEXT2;  // right half, or blanks
int LINKS = 0;       // next page index from the front
int RECHTS = 0;      // next page index from the back

constexpr char PUNKT = '\xFA';  // the fold mark, middle dot of code page 437

// The cut line (ZEILE of the design; the name is taken by the cursor-row
// function of the console): a blank, 38 times "─", a blank, 38 times "─".
const std::string SCHNITTZEILE = " " + std::string(38, '\xC4') + " " + std::string(38, '\xC4');

// A message on the plain screen just before the program ends: the caller
// repaints its own screen at once, so the message is given a moment.
void SCHLUSSMELDUNG(const std::string& text) {
  SCHREIBEZEILE(text);
  WARTE(2000);
}

// Printer failure: the windows close, nothing of the booklet is sent on,
// the message and its reason (wrapped, never cut: a refused setting names
// every form) stand in the notice window until a key is pressed, and the
// program ends with exit code 1.  Without `melden` (Esc in the printer-error
// dialog, which has said it all) no notice follows.  Returns that exit code
// for the run routine.
int FEHLER(bool melden = true) {
  AUSDRUCK_ABBRECHEN();
  LOESCHE_FENSTER();
  FENSTERZU();
  FENSTERZU();
  if (melden) {
    const std::string grund = DRUCKER_FEHLERTEXT();
    HINWEIS(grund.empty() ? std::string("Druckerfehler") : "Druckerfehler\n\n" + grund);
  }
  HANDBUCHSEITEN.clear();
  return 1;
}

// Every write to the printer is tested, so that nothing counts as printed
// that did not reach the printer: false on a printer failure, after which
// the printing routines send and show nothing more.
bool DRUCK(std::string_view text) {
  DRUCKE(text);
  return DRUCKER_FEHLER() == 0;
}

bool ZEILENENDE() {
  DRUCKE_ZEILENENDE();
  return DRUCKER_FEHLER() == 0;
}

// The same text to the printer and to the screen, as one line.
bool DRUCKZEILE(const std::string& text) {
  if (!DRUCK(text) || !ZEILENENDE()) return false;
  SCHREIBEZEILE(text);
  return true;
}

// One page character on the screen: put as it is (never acting as a control
// code), the cursor moves on.
void ZEICHEN_ZEIGEN(char c) {
  WIEDERHOLE_ZEICHEN(c, 1);
  GEHEZU(SPALTE() + 1, ZEILE());
}

// Columns 1 to 39 of one line of a page, character by character.
bool HALBE_ZEILE(const HILFTXT& seite, int zeile) {
  for (int x = 0; x < 39; ++x) {
    char c = seite.Z[zeile][x];
    if (!DRUCK(std::string_view(&c, 1))) return false;
    ZEICHEN_ZEIGEN(c);
  }
  return true;
}

// A line of keyboard input, read and thrown away.
void AUF_EINGABETASTE_WARTEN() {
  while (TASTE_NEHMEN() != TASTE::ENTER) {
  }
}

// Enter (true) or Esc (false); other keys are passed over.
bool EINGABETASTE_ODER_ESC() {
  for (;;) {
    unsigned char t = TASTE_NEHMEN();
    if (t == TASTE::ENTER) return true;
    if (t == TASTE::ESC) return false;
  }
}

// The instructions; false when the user leaves them with Esc.
bool ERKLAEHRUNG() {
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Tip :");
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Die Handbuchseiten werden so ausgedruckt, das je 3 Abschnitte auf eine ");
  SCHREIBEZEILE(" 12 Zoll Papierseite passen.Trennen Sie die Abschnitte an der horizon-");
  SCHREIBEZEILE(" tal verlaufenden Vollinie und legen diese der Reihe nach übereinander."_cp);
  SCHREIBEZEILE(" Heften Sie die so übereinanderliegenden Abschnitte in der Mitte mit"_cp);
  SCHREIBEZEILE(" einem Bürohefter zusammen und knicken die Enden nach beiden Seiten ein."_cp);
  SCHREIBEZEILE();
  SCHREIBEZEILE();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" Stellen Sie sicher,das");
  if (DRUCKER_BLATTWEISE()) {
    // Sheets of a PDF or a CUPS queue: the cut-and-stack layout works only
    // single-sided.
    SCHREIBEZEILE(" 1. Die Seiten einseitig (nicht beidseitig) gedruckt werden.");
    SCHREIBEZEILE(" 2. Papier im Format A4 bzw. Letter eingelegt ist."_cp);
  } else {
    SCHREIBEZEILE(" 1. Der Druckkopf genau am Anfang der Seite liegt.");
    SCHREIBEZEILE(" 2. Der Drucker eingeschaltet ist und mit 12 \" Endlospapier bestückt ist."_cp);
  }
  SCHREIBEZEILE();
  SCHREIBE(" Wenn bereit EINGABETASTE drücken"_cp);
  if (!EINGABETASTE_ODER_ESC()) return false;
  LOESCHE_FENSTER();
  return true;
}

// One section: the cut line, two lines with the fold mark, 20 page lines and
// the footer with the two page numbers.  False on a printer failure.
bool ABSCHNITT() {
  const std::string falz = std::string(39, ' ') + PUNKT;
  if (!DRUCKZEILE(SCHNITTZEILE) || !DRUCKZEILE(falz) || !DRUCKZEILE(falz)) return false;

  HILFETEXT1 = HANDBUCHSEITEN[static_cast<std::size_t>(LINKS)];
  ++LINKS;
  if (LINKS <= RECHTS) {
    HILFETEXT2 = HANDBUCHSEITEN[static_cast<std::size_t>(RECHTS)];
    --RECHTS;
  } else {
    SEITE_LEEREN(HILFETEXT2);
  }

  for (int k = 0; k < HB_ZEILEN; ++k) {
    if (!HALBE_ZEILE(HILFETEXT1, k) || !DRUCK(std::string_view(&PUNKT, 1))) return false;
    ZEICHEN_ZEIGEN(PUNKT);
    if (!HALBE_ZEILE(HILFETEXT2, k) || !ZEILENENDE()) return false;
    SCHREIBEZEILE();
  }

  if (!DRUCKZEILE(RECHTSBUENDIG(std::to_string(LINKS), 20) +
                  RECHTSBUENDIG(std::string(1, PUNKT), 20) +
                  RECHTSBUENDIG(std::to_string(RECHTS + 2), 20)))
    return false;
  // The matrix printer's pause after a section; a file or spooler needs none.
  if (DRUCKER_WARTEZEITEN()) WARTE(500);
  return true;
}

}  // namespace

void HBDRUCK_START() {
  HANDBUCHSEITEN.clear();
  SEITE_LEEREN(HILFETEXT1);
  SEITE_LEEREN(HILFETEXT2);
  LINKS = RECHTS = 0;
}

// Everything the program does after the platform has started.
int HBDRUCK_LAUF() {
  SPEICHERPFADE_HOLEN();
  FENSTERAUF(1, 1, 80, 25, 0, "", 1, 0);
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  SCHREIBE("                               HANDBUCH DRUCKEN");
  FENSTERAUF(1, 2, 80, 25, 0, "", 0, 1);
  LOESCHE_FENSTER();

  // The pages through the manual's store, once: the booklet prints them
  // as they were when it began.
  if (!HANDBUCH_LESEN(SPEICHERPFAD.HANDBUCHPFAD, HANDBUCHSEITEN).GELUNGEN()) {
    HANDBUCHSEITEN.clear();
    FENSTERZU();
    FENSTERZU();
    SCHLUSSMELDUNG(" Handbuchdatei in " + SPEICHERPFAD.HANDBUCHPFAD + " nicht gefunden.");
    return 1;
  }
  if (!ERKLAEHRUNG()) {
    // Esc: nothing is printed.
    HANDBUCHSEITEN.clear();
    FENSTERZU();
    FENSTERZU();
    return 1;
  }

  // A failure at the end of the booklet (the spooler refusing the job, a
  // PDF that cannot be written) asks whether to send it all again.
  for (;;) {
    AUSDRUCK_BEGINNEN("Handbuch");
    LINKS = 0;
    RECHTS = static_cast<int>(HANDBUCHSEITEN.size()) - 1;
    while (LINKS <= RECHTS)
      if (!ABSCHNITT()) return FEHLER();

    if (!DRUCK(SCHNITTZEILE + " ")) return FEHLER();
    SCHREIBE(SCHNITTZEILE + " ");
    // CR, form feed and CR LF in one write, then the end of the printout:
    // the whole booklet is one file or one spooler job.
    DRUCKE_SEITENENDE();
    if (DRUCKER_FEHLER() != 0) return FEHLER();
    const AUSDRUCKENDE ende = AUSDRUCK_ABSCHLIESSEN();
    if (ende == AUSDRUCKENDE::GEDRUCKT) break;
    // Esc in the printer-error dialog: it has said it all; back, unprinted.
    if (ende == AUSDRUCKENDE::ZURUECK) return FEHLER(false);
    if (ende != AUSDRUCKENDE::NOCHMAL) return FEHLER();
    LOESCHE_FENSTER();
  }

  HANDBUCHSEITEN.clear();
  for (int i = 0; i < 3; ++i) PIEPS();
  SCHREIBE("   \" Eingabetaste betätigen...\" "_cp);
  AUF_EINGABETASTE_WARTEN();
  FENSTERZU();
  FENSTERZU();
  return 0;
}

KOSTILO_PROGRAMM(HBDRUCK_LAUF, HBDRUCK_START)
