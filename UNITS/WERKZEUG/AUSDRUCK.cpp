// The printouts' side of the printer: checked lines, the end of a printout
// and the messages about it.
#include "AUSDRUCK.h"

#include <algorithm>
#include <string>
#include <vector>

#include "HAKEN.h"
#include "HINWEIS.h"
#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

bool GEMELDET = false;  // the printout in progress failed and was reported
bool WIEDERHOLBAR = false;  // a failure inside it asks at its end

// Lines of `text` wrapped to the current window (one blank in from its
// left edge), from the cursor row on, at most `zeilen`; the cursor stays
// after the last one (no line end, so the last row of a window does not
// scroll).
void UMGEBROCHEN_SCHREIBEN(const std::string& text, int zeilen) {
  int x1, y1, x2, y2;
  AKTUELLES_FENSTER(x1, y1, x2, y2);
  const std::vector<std::string> teile = UMBRECHEN(text, x2 - x1);
  int n = 0;
  for (const std::string& z : teile) {
    if (n == zeilen) break;
    if (n > 0) SCHREIBEZEILE();
    GEHEZU(1, ZEILE());
    SCHREIBE_ROH(" " + z);  // paths and spooler texts: glyphs only
    ++n;
  }
}

// The wait for the print spooler: after a moment a small window says what
// is awaited, and Esc gives the wait up.  On the closing path after a
// signal nothing is shown and no key is read: the command has its deadline.
bool AUF_DIENST_WARTEN(int millisekunden) {
  static bool offen = false;
  if (millisekunden < 0) {
    if (offen) FENSTERZU();
    offen = false;
    return false;
  }
  const auto ende_faellig = HAKEN().ende_faellig;
  if (ende_faellig && ende_faellig()) return false;
  if (!offen && millisekunden >= 250) {
    FENSTERAUF(17, 11, 64, 14, 1, "", 0, 1);  // a framed window has four rows at least
    LOESCHE_FENSTER();
    SCHREIBE(" Warte auf den Druckdienst ... Esc = Abbruch");
    offen = true;
    BILD_ZEIGEN_VOR_BLOCKIEREN();
  }
  // Keys typed ahead belong to the screens that follow; only while the
  // message stands is a key an answer to it.
  if (!offen) return false;
  while (TASTE_BEREIT())
    if (TASTE_NEHMEN() == TASTE::ESC) return true;
  return false;
}

}  // namespace

void DRUCKERGRUND_SCHREIBEN(int zeilen) {
  const std::string grund = DRUCKER_FEHLERTEXT();
  if (grund.empty()) return;
  UMGEBROCHEN_SCHREIBEN(grund, zeilen);
}

void DRUCKERFEHLER_MELDEN() {
  GEMELDET = true;
  if (WIEDERHOLBAR) return;  // the dialog at the end of the printout says it
  const std::string grund = DRUCKER_FEHLERTEXT();
  HINWEIS("\" DRUCKERFEHLER \"...\n\n" + (grund.empty() ? std::string() : grund + "\n\n") +
          "Der Ausdruck ist nicht (ganz) erfolgt."_cp);
}

bool DRUCKERFEHLER_DIALOG(std::string_view taetigkeit, bool jede_taste) {
  const std::string grund = DRUCKER_FEHLERTEXT();
  const std::string hinweis = DRUCKER_EINSTELLUNGSHINWEIS();
  // Inside the frame: 59 columns, the text one blank in.
  const int breite = 58;
  const int zeilen_grund = grund.empty() ? 0 : static_cast<int>(UMBRECHEN(grund, breite).size());
  const int zeilen_hinweis = static_cast<int>(UMBRECHEN(hinweis, breite).size());
  // The designed window, longer when the reason needs more rows.
  const int unten = std::clamp(10 + 6 + zeilen_grund + zeilen_hinweis, 20, 25);
  FENSTERAUF(10, 10, 70, unten, 1, "[ Programminformation ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE();
  SCHREIBEZEILE(" \" DRUCKERFEHLER \"...");
  SCHREIBEZEILE(" Bitte überprüfen Sie Ihren Drucker und "_cp + std::string(CP437_AUS_UTF8(taetigkeit)) + " dann");
  SCHREIBEZEILE(" die Eingabetaste. \" Esc \" beendet diesen Programmteil");
  SCHREIBEZEILE();
  const int frei = (unten - 10 - 1) - 5;  // rows left below the designed text
  const int fuer_grund = std::min(zeilen_grund, std::max(1, frei - zeilen_hinweis));
  if (!grund.empty()) UMGEBROCHEN_SCHREIBEN(grund, fuer_grund);
  if (frei - fuer_grund > 0) {
    if (!grund.empty()) SCHREIBEZEILE();  // not in the last row: it would scroll
    UMGEBROCHEN_SCHREIBEN(hinweis, frei - fuer_grund);
  }
  unsigned char t;
  for (;;) {
    t = TASTE_NEHMEN();
    if (t == TASTE::ENTER || t == TASTE::ESC) break;
    if (jede_taste) break;
  }
  FENSTERZU();
  return t == TASTE::ENTER;
}

void AUSDRUCK_ZEILE(std::string_view text) {
  if (GEMELDET) return;
  DRUCKE_ZEILE(text);
  if (DRUCKER_FEHLER() != 0) DRUCKERFEHLER_MELDEN();
}

void AUSDRUCK_SEITENENDE() {
  if (GEMELDET) return;
  DRUCKE_SEITENENDE();
  if (DRUCKER_FEHLER() != 0) DRUCKERFEHLER_MELDEN();
}

bool AUSDRUCK_GESCHEITERT() { return GEMELDET; }

void AUSDRUCK_MIT_WIEDERHOLUNG() { WIEDERHOLBAR = true; }

AUSDRUCKENDE AUSDRUCK_ABSCHLIESSEN() {
  const bool innen = GEMELDET;  // failed inside the printout
  const bool fragen = WIEDERHOLBAR;
  GEMELDET = false;
  WIEDERHOLBAR = false;
  const bool am_ende = AUSDRUCK_BEENDEN() != 0;
  if (innen && !fragen) return AUSDRUCKENDE::GESCHEITERT;  // reported inside
  if (innen || am_ende) {
    AUSDRUCK_ABBRECHEN();
    return DRUCKERFEHLER_DIALOG("betätigen", true) ? AUSDRUCKENDE::NOCHMAL : AUSDRUCKENDE::ZURUECK;
  }
  AUSDRUCK_ZIEL_ZEIGEN();
  return AUSDRUCKENDE::GEDRUCKT;
}

void AUSDRUCK_ZIEL_ZEIGEN() {
  const std::string text = AUSDRUCK_BESTAETIGUNG();
  if (!text.empty()) HINWEIS(text);
}

void AUSDRUCK_START() {
  GEMELDET = false;
  WIEDERHOLBAR = false;
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(AUSDRUCK_START, SCHICHT::WERKZEUG);
[[maybe_unused]] const bool WARTEN_ANGEMELDET = (HAKEN().auf_dienst_warten = AUF_DIENST_WARTEN, true);
}  // namespace
