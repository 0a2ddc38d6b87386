// The menu loop of the suite: a highlighted row moved with Up and Down,
// chosen with Enter, left with Esc; F1 shows the manual page of the row
// (or of the menu), F5 opens the calculator.  The menus differ only in a
// few options, which one table holds (MENUEART); one routine serves all.
#pragma once

#include <string>
#include <string_view>

enum class MENUEART {
  // The lines TEXTE drawn from row ERSTE, the chosen one in INVERSEON
  // colours; Up and Down wrap around; hot letters select at once.
  LISTE,
  // As LISTE, but the rows are cleared to the window's edge (the bar runs
  // across the whole row) and Up and Down stop at the first and last line.
  OHNE_UMLAUF,
  // A mask the caller draws (ZEICHNEN, with the highlighted row): Up and
  // Down wrap around, and any character key ends the choice like Enter, so
  // that typing starts the entry of the row.
  MASKE,
};

struct MENUE {
  MENUEART ART;
  const std::string* TEXTE;  // ANZAHL lines; unused for MASKE
  int ANZAHL;
  int ERSTE;                               // row of the first line in the window
  const std::string_view* SEITEN = nullptr;  // manual page of each line, or none
  const char* KENNBUCHSTABEN = nullptr;      // upper-case hot letter of each line (0: none)
  void (*ZEICHNEN)(int zeile) = nullptr;     // MASKE: draws the mask, row zeile highlighted
};

// Runs the menu with row ZEILE highlighted.  With SEITEN the chosen line's
// page becomes SEITE; F1 shows SEITE.  Returns the key that ended it: Enter
// (also for a hot letter), Esc, or for MASKE the character typed.  ZEILE is
// the highlighted row; the cursor is hidden on return.
unsigned char MENUE_WAHL(const MENUE& menue, int& zeile, std::string& seite);

// The key legend of a menu, " F1  F5  ↑  ↓  Enter  Esc", as an INVERSEON bar
// across row zeile of the current window.
void MENUE_LEGENDE(int zeile);

// The LISTE menu in one call.
unsigned char MENUE_WAHL(const std::string* texte, int anzahl, int erste, int& zeile,
                         const std::string_view* seiten, std::string& seite,
                         const char* kennbuchstaben);
