// KALBEDAR: the calorie calculator.  One full-screen mask takes a person's
// name, sex, height, weight, daily working hours and the energy spent per
// hour of work, and shows after every key the daily energy requirement and
// the normal and ideal weight.  The same result can be printed.  Nothing is
// stored: every value lives only while the program runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "KALBEDAR.h"
#include "PROGRAMMRAHMEN.h"
#include "AUSDRUCK.h"
#include "FELD.h"
#include "HS.h"
#include "MENUE.h"
#include "PLATTFORM.h"
#include "RECHNER.h"
#include "SONDERTASTEN.h"
#include "SP.h"
#include "WINDOWS.h"

// ------------------------------------------------------- program state ----

std::string KUNDE;           // the person's name, upper case, at most 30 characters
std::string SEX;             // "MÄNNLICH", "WEIBLICH" or empty; never cleared once set
double GROESSE = 0;          // height in cm
double GEWICHT = 0;          // weight in kg
double ARBEITSZEIT = 0;      // working hours per day
double ARBEITSFAKTOR = 0;    // kcal spent per hour of work

namespace {

// The rest of the state is kept out of the linker's sight: the shared
// modules have variables of the same names (the recipe list's POSY).
std::string GROESSESTR, GEWICHTSTR, ARBEITSZEITSTR;  // the typed texts
std::string HANDBUCHAUSWAHL;  // manual page for F1
unsigned char POSY = 2;       // highlighted row of the mask, 2..8
unsigned char CH = 0;         // last key read in the mask

}  // namespace

// Number text -> number.  Leading blanks are skipped; anything that is not a
// complete number (digits with at most one decimal point, at least one
// digit) gives 0.  The value is built from its digits, so it does not depend
// on the locale's decimal separator.
double ZAHLWERT(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double ganz = 0, teiler = 1;
  bool punkt = false, ziffer = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ziffer = true;
      ganz = ganz * 10 + (c - '0');
      if (punkt) teiler *= 10;
    } else if (c == '.' && !punkt) {
      punkt = true;
    } else {
      return 0;
    }
  }
  if (!ziffer) return 0;
  return ganz / teiler;
}

// Number -> text: right-aligned in 9 characters with 2 decimals, rounded
// half away from zero; a longer number widens the field.  A value that
// rounds to zero is written without a minus sign.
std::string ZAHLTEXT(double wert) {
  std::string s;
  double hundertstel = std::round(wert * 100.0);
  if (std::isfinite(hundertstel) && std::fabs(hundertstel) < 9e15) {
    long long h = static_cast<long long>(hundertstel);
    bool negativ = h < 0;
    if (negativ) h = -h;
    char rest[3] = {static_cast<char>('0' + h % 100 / 10), static_cast<char>('0' + h % 10), 0};
    s = (negativ ? "-" : "") + std::to_string(h / 100) + "." + rest;
  } else {
    char puffer[400];
    std::snprintf(puffer, sizeof puffer, "%.2f", wert);
    s = puffer;
  }
  if (s.size() < 9) s.insert(0, 9 - s.size(), ' ');
  return s;
}

namespace {

const std::string MAENNLICH = "MÄNNLICH"_cp;
const std::string WEIBLICH = "WEIBLICH";

// The occupation categories: each menu row 78 characters, and the kcal that
// an hour of such work costs.
const std::string ARBEIT[5] = {
    AUFGEFUELLT(" Büroarbeit     (Berufe mit sitzender Tätigkeit)"_cp, 78),
    AUFGEFUELLT(" Leichtarbeit   (Verkäufer,Friseur,Feinmechaniker,Hausarbeit...)"_cp, 78),
    AUFGEFUELLT(" Mittelschwer   (Tischler,Automechaniker,Bauarbeit,Maler,Krankenschwester...)", 78),
    AUFGEFUELLT(" Schwerarbeit   (Zimmermann,Maurer,Landwirt,Winzer,Waldarbeit,Masseur...)", 78),
    AUFGEFUELLT(" Schwerstarbeit (Steinbruch,Hochofen-,Stahl-,Bergarbeiter...)", 78),
};
const double ARBEITSKALORIEN[5] = {50, 100, 150, 200, 300};

// The labels of rows 2 to 7, 35 characters each.
const std::string MARKE_PERSON = " Person                          : ";
const std::string MARKE_GESCHLECHT = " Geschlecht  ( M / W )           : ";
const std::string MARKE_GROESSE = " Größe       ( in cm )           : "_cp;
const std::string MARKE_GEWICHT = " Gewicht     ( in kg )           : ";
const std::string MARKE_ARBEITSZEIT = " Arbeitszeit                     : ";
const std::string MARKE_ARBEIT = " Energieverbrauch bei der Arbeit : ";

// The weight assessment, decided on the difference to the ideal weight as
// it is shown (to the hundredth): a weight equal to the shown ideal weight
// is neither over- nor under-weight, whatever binary fractions the division
// leaves behind.
int GEWICHTSBEFUND(double idealgewicht) {
  double d = std::round((GEWICHT - idealgewicht) * 100.0);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// The text of mask row `zeile` (2..24) for the current values; rows without
// content give the empty string.  The printout uses the same lines.
std::string ZEILENTEXT(int zeile) {
  const double W = ARBEITSZEIT * ARBEITSFAKTOR;  // energy at work per day
  const double B = GEWICHT * 24;                 // basal energy per day
  const double T = W + B;                        // total without leisure
  const double N = GROESSE - 100;                // normal weight
  double I = 0;                                  // ideal weight: divide first, then multiply
  if (SEX == MAENNLICH) I = N / 100 * 90;
  if (SEX == WEIBLICH) I = N / 100 * 85;
  const int befund = GEWICHTSBEFUND(I);
  const std::string gewicht_wort = befund > 0 ? "Übergewicht"_cp : "Untergewicht";

  switch (zeile) {
    case 2: return MARKE_PERSON + KUNDE;
    case 3: return MARKE_GESCHLECHT + SEX;
    case 4: return MARKE_GROESSE + ZAHLTEXT(GROESSE);
    case 5: return MARKE_GEWICHT + ZAHLTEXT(GEWICHT);
    case 6: return MARKE_ARBEITSZEIT + ZAHLTEXT(ARBEITSZEIT) + " Std.";
    case 7: return MARKE_ARBEIT + ZAHLTEXT(ARBEITSFAKTOR) + " Kcal/Std";
    case 8: return " Ergebnis drucken";
    case 11:
      return MARKE_ARBEIT + ZAHLTEXT(ARBEITSFAKTOR) + " Kcal/Std ergibt " + ZAHLTEXT(W) +
             " Kcal/Tag";
    case 12:
      return AUFGEFUELLT(" Energieverbrauch für Herzschlag-/Atmung-/Verdauung u.s.w."_cp, 61) +
             ZAHLTEXT(B) + " Kcal/Tag";
    case 13: return std::string(62, ' ') + std::string(9, '-');
    case 14:
      return AUFGEFUELLT(" Gesamtenergiebedarf (ohne Freizeit)", 61) + ZAHLTEXT(T) + " Kcal/Tag";
    case 15: return std::string(62, ' ') + std::string(9, '=');
    case 17:
      return " Sie dürfen pro Stunde intensiver Freizeitbetätigung je nach Art ca.100 - 1000 "_cp;
    case 18:
      return " Kcal dazurechnen.(Autofahren=60 Kcal/Std; Rudern (Wettkampf)=1160 Kcal/Std ) ";
    default: break;
  }
  if (SEX.empty()) return {};
  switch (zeile) {
    case 20:
      return AUFGEFUELLT(" Normalgewicht für "_cp + KUNDE + " beträgt "_cp, 61) + ZAHLTEXT(N) + " kg";
    case 21:
      return AUFGEFUELLT(" Idealgewicht  für "_cp + KUNDE + " beträgt"_cp, 61) + ZAHLTEXT(I) + " kg";
    case 23:
      if (befund == 0) return {};
      return " Daraus ergibt sich ein " + gewicht_wort + " von " + ZAHLTEXT(GEWICHT - N) +
             " kg zum Normalgewicht";
    case 24:
      if (befund == 0) return {};
      return " und es ergibt sich ein " + gewicht_wort + " von " + ZAHLTEXT(GEWICHT - I) +
             " kg zum Idealgewicht";
    default: return {};
  }
}

// Draws rows 2 to 25 of the mask (row 1 keeps a printer message) and the
// highlighted row once more in inverse colours.
void MASKE_ZEICHNEN() {
  INVERSEOFF();
  for (int zeile = 2; zeile <= 25; ++zeile) {
    GEHEZU(1, zeile);
    LOESCHE_ZEILENREST();
    SCHREIBE(ZEILENTEXT(zeile));
  }
  INVERSEON();
  GEHEZU(1, POSY);
  SCHREIBE(ZEILENTEXT(POSY));
  INVERSEOFF();
}

// The occupation menu: sets ARBEITSFAKTOR to the kcal of the chosen row.
// Esc here closes every window and ends the program with exit code 1.
ABLAUF BERUF() {
  FENSTERAUF(1, 5, 80, 16, 1, "[     Beruf angeben     ]", 0, 1);
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  SCHREIBE(" Bitte bewegen Sie den Menübalken mit Hilfe der Bewegungstasten auf den"_cp);
  GEHEZU(1, 2);
  SCHREIBE(" für Sie zutreffenden Berufszweig."_cp);
  CURSOROFF();
  MENUE_LEGENDE(10);
  // The highlight starts on the first category, whatever the factor was.
  // The factor follows the highlight; it is not shown while the menu is
  // open, so taking it from the row the menu ends on is the same thing.
  int zeile = 4;
  unsigned char taste = MENUE_WAHL(ARBEIT, 5, 4, zeile, nullptr, HANDBUCHAUSWAHL, nullptr);
  ARBEITSFAKTOR = ARBEITSKALORIEN[zeile - 4];
  CURSORON();
  if (taste == TASTE::ESC) {
    ALLEFENSTERZU();
    return ABLAUF::VERLASSEN_MIT(1);
  }
  FENSTERZU();
  return {};
}

// Reads one number row (height, weight or working hours) until its value
// lies in [von, bis].  A value outside is answered with three bells and the
// editor opens again, empty and with the same first key; the row's value
// only ever takes a number in range.
void ZAHL_LESEN(const std::string& zeichen, std::string& text, double& wert, double von,
                double bis) {
  static const SET_OF_CHAR ZAHLZEICHEN = ZEICHENMENGE(".") | ZEICHENBEREICH('0', '9');
  for (;;) {
    text.clear();
    text = LESEN(zeichen, text, 39, POSY, 1, ZAHLZEICHEN, 5, 25, 1, 1, HANDBUCHAUSWAHL);
    double zahl = ZAHLWERT(text);
    if (zahl >= von && zahl <= bis) {
      wert = zahl;
      return;
    }
    PIEPS();
    PIEPS();
    PIEPS();
  }
}

// The printer-error message: the mask window is cleared and the message
// (with its reason, as far as the row holds it, cut after a whole word)
// stands on its first row until a later printout succeeds.
void DRUCKERFEHLER_ZEIGEN() {
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  SCHREIBE(" Druckerfehler");
  const std::string grund = DRUCKER_FEHLERTEXT();
  if (grund.empty()) return;
  int x1, y1, x2, y2;
  AKTUELLES_FENSTER(x1, y1, x2, y2);
  const int platz = (x2 - x1 + 1) - SPALTE() - 1;
  std::string rest = ": " + grund;
  if (static_cast<int>(rest.size()) > platz) {
    // Cut after a whole word, marked.
    rest.resize(static_cast<std::size_t>(std::max(0, platz - 4)));
    const std::size_t blank = rest.rfind(' ');
    if (blank != std::string::npos && blank > 2) rest.resize(blank);
    rest += " ...";
  }
  if (platz > 2) SCHREIBE_ROH(rest);
}

// Prints the result.  Every line is checked: a printer that fails at any
// point, the closing form feed included, gives the printer-error message, so
// that an unfinished printout never passes for a finished one.
void DRUCKEN() {
  std::vector<std::string> zeilen;
  for (int zeile = 2; zeile <= 7; ++zeile) zeilen.push_back(ZEILENTEXT(zeile));
  zeilen.insert(zeilen.end(), 3, std::string());
  for (int zeile = 11; zeile <= 18; ++zeile) zeilen.push_back(ZEILENTEXT(zeile));
  zeilen.emplace_back();
  if (!SEX.empty()) {
    zeilen.push_back(ZEILENTEXT(20));
    zeilen.push_back(ZEILENTEXT(21));
    zeilen.emplace_back();
    if (!ZEILENTEXT(23).empty()) {
      zeilen.push_back(ZEILENTEXT(23));
      zeilen.push_back(ZEILENTEXT(24));
    }
  }
  // On a failure at its end the whole printout is sent again on request;
  // otherwise the message stands on the first row.
  for (;;) {
    AUSDRUCK_BEGINNEN("Kalorienbedarf", KUNDE);
    for (const std::string& zeile : zeilen) {
      DRUCKE_ZEILE(zeile);
      if (DRUCKER_FEHLER() != 0) {
        AUSDRUCK_ABBRECHEN();
        DRUCKERFEHLER_ZEIGEN();
        return;
      }
    }
    // The page end, then the end of the printout: only now does a PDF or a
    // spooler job exist, and only its success counts as printed.
    DRUCKE_SEITENENDE();
    if (DRUCKER_FEHLER() != 0) {
      AUSDRUCK_ABBRECHEN();
      DRUCKERFEHLER_ZEIGEN();
      return;
    }
    const AUSDRUCKENDE ende = AUSDRUCK_ABSCHLIESSEN();
    if (ende == AUSDRUCKENDE::NOCHMAL) continue;
    if (ende != AUSDRUCKENDE::GEDRUCKT) {
      DRUCKERFEHLER_ZEIGEN();
      return;
    }
    break;
  }
  // Done: an earlier printer message no longer holds.
  GEHEZU(1, 1);
  LOESCHE_ZEILENREST();
}

// The action of the highlighted row.  Enter opens an editor with no key
// typed yet; a printable key is handed on as its first key.  Reports the
// end that Esc in the occupation menu asks for.
ABLAUF ZEILE_AUSFUEHREN() {
  const std::string zeichen = CH == TASTE::ENTER ? std::string() : std::string(1, static_cast<char>(CH));
  switch (POSY) {
    case 2:
      KUNDE = LESEN(zeichen, KUNDE, 36, 2, 1, ZEICHENBEREICH(32, 255), 30, 25, 1, 1,
                    HANDBUCHAUSWAHL);
      break;
    case 3:
      SEX = UPPER(static_cast<char>(CH)) == 'M' ? MAENNLICH : WEIBLICH;
      break;
    case 4:
      ZAHL_LESEN(zeichen, GROESSESTR, GROESSE, 30, 300);
      break;
    case 5:
      ZAHL_LESEN(zeichen, GEWICHTSTR, GEWICHT, 0.5, 500);
      break;
    case 6:
      ZAHL_LESEN(zeichen, ARBEITSZEITSTR, ARBEITSZEIT, 0.1, 24);
      break;
    case 7:
      return BERUF();
    case 8:
      DRUCKEN();
      break;
    default:
      break;
  }
  return {};
}

}  // namespace

void KALBEDAR_START() {
  KUNDE.clear();
  SEX.clear();
  GROESSE = GEWICHT = ARBEITSZEIT = ARBEITSFAKTOR = 0;
  GROESSESTR.clear();
  GEWICHTSTR.clear();
  ARBEITSZEITSTR.clear();
  HANDBUCHAUSWAHL = std::string(HS::SEITE_KALORIENBEDARF);
  POSY = 2;
  CH = 0;
}

// Everything the program does after the platform has started.
int KALBEDAR_LAUF() {
  SPEICHERPFADE_HOLEN();  // read like every program of the suite; no path is used here
  KALBEDAR_START();

  FENSTERAUF(1, 1, 80, 25, 0, "", 0, 1);
  LOESCHE_FENSTER();
  // Up and Down choose a row of the mask, Enter or a typed character
  // starts its entry (the character is its first), Esc ends.
  const MENUE maske{MENUEART::MASKE, nullptr, 7, 2, nullptr, nullptr, [](int zeile) {
                      POSY = static_cast<unsigned char>(zeile);
                      MASKE_ZEICHNEN();
                    }};
  for (;;) {
    int zeile = POSY;
    CH = MENUE_WAHL(maske, zeile, HANDBUCHAUSWAHL);
    POSY = static_cast<unsigned char>(zeile);
    if (CH == TASTE::ESC) break;
    ENDE_BEI(ZEILE_AUSFUEHREN());
  }
  CURSORON();
  FENSTERZU();
  return 0;
}

KOSTILO_PROGRAMM(KALBEDAR_LAUF, KALBEDAR_START)
