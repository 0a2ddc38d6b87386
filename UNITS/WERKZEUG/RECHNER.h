// The pop-up pocket calculator (F5 everywhere).
#pragma once

#include <string>

void RECHNE();

// Key codes of the calculator besides digits, '.', the operators + - * / :
// and '=' (code page 437: π, ², √).
namespace RECHENTASTE {
constexpr unsigned char PI = 227, QUADRAT = 253, WURZEL = 251;
}

// The calculator without its window: the typed number and the pending
// calculation, changed key by key.  RECHNE draws what it says.
struct RECHENWERK {
  std::string DISPLAY;            // the number being typed ("" = none)
  std::string ZWISCHENERGEBNISS;  // the pending calculation, e.g. "12*"
  bool FEST = false;  // DISPLAY holds a computed value (π, ², √): no digits follow

  struct ERGEBNIS {
    std::string anzeige;  // what the display shows now ("" = unchanged)
    bool pieps = false;   // the key was refused
  };
  ERGEBNIS TASTE(unsigned char taste);

private:
  void ZEIGEN(ERGEBNIS& e);
  void FEHLER(ERGEBNIS& e, int art);
  bool ERGEBNISS(ERGEBNIS& e, double wert, int fehler);
  double BERECHNE(int& fehler) const;
  void ZIFFER(ERGEBNIS& e, unsigned char t);
  void OPERATOR(ERGEBNIS& e, unsigned char t);
  void GLEICH(ERGEBNIS& e);
  void QUADRAT_ODER_WURZEL(ERGEBNIS& e, unsigned char t);
  void KREISZAHL(ERGEBNIS& e);
};
