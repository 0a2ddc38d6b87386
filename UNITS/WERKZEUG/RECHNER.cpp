// The pop-up pocket calculator (F5).
//
// A keypad is drawn in a window at a fixed place; numbers and operators come
// from the keyboard or from the pictured keys (cursor keys and Enter).
// Calculations run strictly from left to right like a pocket calculator:
// every operator first evaluates what is pending.
//
// Cases the keypad cannot show as a number:
//   - division by zero:            "Fehler: ÷ 0"
//   - square root of a negative:   "Fehler: √ negativ"
//   - a value outside the number type (infinite): "Überlaufen"
// After one of these the calculation is dropped: the display word stays until
// the next key, the next number starts afresh.
//   - a finite result of 10^12 or more, or of -10^12 or less (which would need
//     more than the 17 display columns), shows "Überlaufen" as well, but the
//     chain goes on with the large value.
// "²" and "√" act on the typed number; with nothing typed on the last
// result.  With an operator pending and nothing typed they take the operand
// in front of the operator, and the outcome becomes the typed number, as on
// a pocket calculator: "7 * ² =" gives 7 * 49 = 343.
#include "RECHNER.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "BASIS.h"
#include "HS.h"
#include "PLATTFORM.h"
#include "WINDOWS.h"

namespace {

bool AUF = false;  // set when the user closes the calculator

constexpr int STELLEN = 11;        // typed characters of a number
constexpr int BREITE = 17;         // display columns
constexpr double GRENZE = 1e12;    // from here on the display overflows

// Key codes as ZAHL yields them besides the plain characters.
constexpr unsigned char PI = RECHENTASTE::PI;
constexpr unsigned char QUADRAT = RECHENTASTE::QUADRAT;
constexpr unsigned char WURZEL = RECHENTASTE::WURZEL;
constexpr unsigned char ZU = 1;         // DEL, END: close
constexpr unsigned char LUECKE = ' ';   // blank column between the key blocks

// Keys under the key cursor, by row (Y = 1, 3, 5, 7) and column (X = 1 .. 15).
constexpr unsigned char TASTENFELD[4][8] = {
    {'7', '8', '9', LUECKE, '*', '+', '-', '/'},
    {'4', '5', '6', LUECKE, PI, PI, QUADRAT, WURZEL},
    {'1', '2', '3', LUECKE, '=', '=', '=', '='},
    {'.', '0', ZU, ZU, ZU, ZU, ZU, ZU},
};

// The window of the calculator and its keypad.
constexpr int XO = 6, YO = 5, XU = XO + 18, YU = YO + 13;

enum FEHLERART { KEIN_FEHLER, DURCH_NULL, WURZEL_NEGATIV };

bool IST_OPERATOR(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == ':'; }

bool ENDET_MIT_OPERATOR(const std::string& s) { return !s.empty() && IST_OPERATOR(s.back()); }

// A value as text at full precision, as the pending calculation holds it.
std::string ZAHLTEXT(double wert) {
  char puffer[40];
  std::snprintf(puffer, sizeof puffer, "%.17g", wert);
  return puffer;
}

// Decimal conversion of a typed number: leading blanks skipped, anything
// that is not a number as a whole counts as 0 ("12." is 12).
double WERT(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const char* anfang = text.c_str() + i;
  char* ende = nullptr;
  double w = std::strtod(anfang, &ende);
  if (ende == anfang || *ende != '\0') return 0;
  return w;
}

// Evaluate a pending calculation: operands separated by operators, "*",
// "/" and ":" bind into the current term, "+" and "-" close it into the sum.
// An empty operand counts as 0.
double RE(const std::string& s, FEHLERART& fehler) {
  std::size_t p = 0;
  auto OPERAND = [&]() -> double {
    if (p >= s.size() || IST_OPERATOR(s[p])) return 0;
    const char* anfang = s.c_str() + p;
    char* ende = nullptr;
    double w = std::strtod(anfang, &ende);
    p += static_cast<std::size_t>(ende - anfang);
    return w;
  };
  double summe = 0, term = OPERAND();
  while (p < s.size()) {
    char op = s[p++];
    double w = OPERAND();
    switch (op) {
      case '*': term *= w; break;
      case '/':
      case ':':
        if (w == 0) fehler = DURCH_NULL;
        term = w == 0 ? 0 : term / w;
        break;
      case '+': summe += term; term = w; break;
      case '-': summe += term; term = -w; break;
      default: break;  // not produced by the input loop
    }
  }
  return summe + term;
}

// A value with 3 decimals; passt is false if it does not fit ("Überlaufen").
struct ANZEIGEWERT {
  std::string text;
  bool passt;
};

ANZEIGEWERT ANZEIGE_FUER(double wert) {
  if (wert == 0) wert = 0;  // no "-0.000"
  char puffer[64] = "";
  bool passt = std::isfinite(wert) && std::fabs(wert) < GRENZE;
  if (passt) {
    std::snprintf(puffer, sizeof puffer, "%.3f", wert);
    passt = static_cast<int>(std::string(puffer).size()) <= BREITE;
  }
  return {passt ? std::string(puffer) : "Überlaufen"_cp, passt};
}

// ------------------------------------------------------------- screen ----

// Write a text into the display.
void ANZEIGE(const std::string& text) {
  AUSGABEFENSTER(XO, YO, XU, YU);
  INVERSEON();
  GEHEZU(2, 2);
  SCHREIBE_BREIT(text, BREITE);
  INVERSEOFF();
}

void MASKE() {
  static const char* const ZEILEN_MITTE[] = {
      "│┌─┬─┬─┐ ┌─┬─┬─┬─┐│", "││7│8│9│ │*│+│-│÷││", "│├─┼─┼─┤ ├─┴─┼─┼─┤│",
      "││4│5│6│ │ π │²│√││", "│├─┼─┼─┤ ├───┴─┴─┤│", "││1│2│3│ │   =   ││",
      "│├─┼─┼─┴─┴─┬─────┤│", "││■│0│ DEL │ END ││", "│└─┴─┴─────┴─────┘│",
  };
  AUSGABEFENSTER(XO, YO, XU, YU);
  INVERSEOFF();
  GEHEZU(1, 1);
  SCHREIBE("┌"_cp + std::string(17, '\xC4') + "┐"_cp);
  GEHEZU(1, 2);
  SCHREIBE("│"_cp);
  GEHEZU(19, 2);
  SCHREIBE("│"_cp);
  GEHEZU(1, 3);
  SCHREIBE("╞"_cp + std::string(17, '\xCD') + "╡"_cp);
  int zeile = 4;
  for (const char* z : ZEILEN_MITTE) {
    GEHEZU(1, zeile++);
    SCHREIBE(CP437_AUS_UTF8(z));
  }
  GEHEZU(1, 13);
  SCHREIBE("└"_cp + std::string(17, '\xC4') + "┘"_cp);
  GEHEZU(1, 14);
  INVERSEON();
  LOESCHE_ZEILENREST();
  INVERSEOFF();
  ANZEIGE(ANZEIGE_FUER(0).text);
}

// Read keys until one of the calculator's keys comes; ZU closes.  X, Y:
// the key cursor on the keypad.
unsigned char ZAHL(int& X, int& Y) {
  for (;;) {
    AUSGABEFENSTER(XO + 2, YO + 4, XO + 16, YO + 10);
    GEHEZU(X, Y);
    unsigned char t = TASTE_LESEN();
    if (t != 0) {
      switch (t) {
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
        case '.': case '+': case '-': case '*': case ':': case '/': case '=':
          return t;
        case TASTE::ENTER: {
          unsigned char k = TASTENFELD[(Y - 1) / 2][(X - 1) / 2];
          if (k == LUECKE) break;
          if (k == ZU) AUF = true;
          return k;
        }
        case TASTE::ESC:
          AUF = true;
          return ZU;
        default:
          break;
      }
      continue;
    }
    switch (TASTE_LESEN()) {
      case TASTE::LINKS: if (X > 1) X -= 2; break;
      case TASTE::RECHTS: if (X < 14) X += 2; break;
      case TASTE::HOCH: if (Y > 2) Y -= 2; break;
      case TASTE::RUNTER: if (Y < 7) Y += 2; break;
      case TASTE::F1:
        HANDBUCH_ZEIGEN(HS::SEITE_RECHNER);
        CURSORON();
        break;
      case TASTE::ENDE:
      case TASTE::ENTF:
        AUF = true;
        return ZU;
      default:
        break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- core ----

// The typed number in the display; a number that does not fit is dropped.
void RECHENWERK::ZEIGEN(ERGEBNIS& e) {
  ANZEIGEWERT a = ANZEIGE_FUER(WERT(DISPLAY));
  e.anzeige = a.text;
  if (!a.passt) {
    DISPLAY.clear();
    FEST = false;
  }
}

// Drop the calculation after an error and say why.
void RECHENWERK::FEHLER(ERGEBNIS& e, int art) {
  if (art == DURCH_NULL)
    e.anzeige = "Fehler: ÷ 0"_cp;
  else if (art == WURZEL_NEGATIV)
    e.anzeige = "Fehler: √ negativ"_cp;
  else
    e.anzeige = "Überlaufen"_cp;
  DISPLAY.clear();
  FEST = false;
  ZWISCHENERGEBNISS.clear();
}

// A result: shown, and false if the calculation had to be dropped.
bool RECHENWERK::ERGEBNISS(ERGEBNIS& e, double wert, int fehler) {
  if (fehler != KEIN_FEHLER || !std::isfinite(wert)) {
    FEHLER(e, fehler);
    return false;
  }
  ANZEIGEWERT a = ANZEIGE_FUER(wert);
  e.anzeige = a.text;
  if (!a.passt) DISPLAY.clear();
  return true;
}

// The pending calculation followed by the typed number.
double RECHENWERK::BERECHNE(int& fehler) const {
  std::string s = ZWISCHENERGEBNISS;
  if ((s.empty() || ENDET_MIT_OPERATOR(s)) && !DISPLAY.empty()) s += ZAHLTEXT(WERT(DISPLAY));
  FEHLERART art = KEIN_FEHLER;
  double r = RE(s, art);
  fehler = art;
  return r;
}

void RECHENWERK::ZIFFER(ERGEBNIS& e, unsigned char t) {
  if (FEST || static_cast<int>(DISPLAY.size()) >= STELLEN) {
    e.pieps = true;
    return;
  }
  DISPLAY.push_back(static_cast<char>(t));
  ZEIGEN(e);
  if (!ENDET_MIT_OPERATOR(ZWISCHENERGEBNISS)) ZWISCHENERGEBNISS.clear();
}

void RECHENWERK::OPERATOR(ERGEBNIS& e, unsigned char t) {
  if (!ZWISCHENERGEBNISS.empty()) {
    int fehler = KEIN_FEHLER;
    double r = BERECHNE(fehler);
    if (!ERGEBNISS(e, r, fehler)) return;
    ZWISCHENERGEBNISS = ZAHLTEXT(r) + static_cast<char>(t);
  } else {
    ZWISCHENERGEBNISS = ZAHLTEXT(WERT(DISPLAY)) + static_cast<char>(t);
  }
  DISPLAY.clear();
  FEST = false;
}

void RECHENWERK::GLEICH(ERGEBNIS& e) {
  if (DISPLAY.empty()) return;
  int fehler = KEIN_FEHLER;
  double r = BERECHNE(fehler);
  if (!ERGEBNISS(e, r, fehler)) return;
  ZWISCHENERGEBNISS = ZAHLTEXT(r);
  DISPLAY.clear();
  FEST = false;
}

void RECHENWERK::QUADRAT_ODER_WURZEL(ERGEBNIS& e, unsigned char t) {
  auto RECHNEN = [&](double w, FEHLERART& fehler) {
    if (t == QUADRAT) return w * w;
    if (w < 0) {
      fehler = WURZEL_NEGATIV;
      return 0.0;
    }
    return std::sqrt(w);
  };
  FEHLERART fehler = KEIN_FEHLER;
  if (!DISPLAY.empty() || ENDET_MIT_OPERATOR(ZWISCHENERGEBNISS)) {
    // The typed number, or, with nothing typed after an operator, the
    // operand in front of it: its square (root) becomes the typed number.
    double w = !DISPLAY.empty()
                   ? WERT(DISPLAY)
                   : RE(ZWISCHENERGEBNISS.substr(0, ZWISCHENERGEBNISS.size() - 1), fehler);
    w = RECHNEN(w, fehler);
    if (fehler != KEIN_FEHLER || !std::isfinite(w)) {
      FEHLER(e, fehler);
      return;
    }
    DISPLAY = ZAHLTEXT(w);
    FEST = true;
    ZEIGEN(e);
  } else if (!ZWISCHENERGEBNISS.empty()) {
    // The last result is replaced.
    double w = RECHNEN(RE(ZWISCHENERGEBNISS, fehler), fehler);
    if (!ERGEBNISS(e, w, fehler)) return;
    ZWISCHENERGEBNISS = ZAHLTEXT(w);
  }
}

void RECHENWERK::KREISZAHL(ERGEBNIS& e) {
  if (!DISPLAY.empty()) return;
  DISPLAY = ZAHLTEXT(std::numbers::pi);
  FEST = true;
  ZEIGEN(e);
  if (!ENDET_MIT_OPERATOR(ZWISCHENERGEBNISS)) ZWISCHENERGEBNISS.clear();
}

RECHENWERK::ERGEBNIS RECHENWERK::TASTE(unsigned char t) {
  ERGEBNIS e;
  if ((t >= '0' && t <= '9') || t == '.')
    ZIFFER(e, t);
  else if (IST_OPERATOR(static_cast<char>(t)))
    OPERATOR(e, t);
  else if (t == '=')
    GLEICH(e);
  else if (t == QUADRAT || t == WURZEL)
    QUADRAT_ODER_WURZEL(e, t);
  else if (t == PI)
    KREISZAHL(e);
  return e;
}

// -------------------------------------------------------------- window ----

void RECHNE() {
  AUF = false;
  TEXTFARBE(0);
  HINTERGRUNDFARBE(1);
  // If no window could be opened (memory notice, or the stack is full)
  // there is nothing to close either: the caller's window stays.
  const int EBENE = NR;
  FENSTERAUF(XO - 1, YO - 1, XU + 1, YU + 1, 1, "", 0, 1);
  if (NR == EBENE) return;
  LOESCHE_FENSTER();
  MASKE();
  CURSORON();
  int X = 1, Y = 1;
  RECHENWERK werk;
  while (!AUF) {
    unsigned char t = ZAHL(X, Y);
    if (t == ZU) break;
    RECHENWERK::ERGEBNIS e = werk.TASTE(t);
    if (e.pieps) PIEPS();
    if (!e.anzeige.empty()) ANZEIGE(e.anzeige);
  }
  FENSTERZU();
}
