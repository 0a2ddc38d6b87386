// The single-line field editor of the suite, with its forms.  The filler,
// UPPER and the colour pairs it uses live below it (BASIS.h).
#pragma once

#include <string>
#include <string_view>

#include "BASIS.h"
#include "PLATTFORM.h"

// The forms of the editor.  They differ only in the hint line, the end mark,
// the empty result and a few keys; one routine serves all of them.
enum class FELDFORM {
  LIES_REZEPT,     // recipe entry: hint at (IX, IY) if IX > 0, end mark "←", LEER edited as empty
  LIES_EINKAUF,    // manual shopping list: no hint line, otherwise as LIES_REZEPT
  EINLESEN2_REZANZEI,
  EINLESEN2_ZUTAT,
  EINLESEN_ZUTAT,  // sets VERAENDERT on entry
  EINLESEN2_PFAD,  // bell on refused characters, empty result ""
  EINLESEN2_EINKAUFA,  // empty result ""
  LESEN_KALBEDAR,      // empty result ""
  EINLESEN_HAUPT,
};

// What one field is: its form, where it stands and what it starts with.
struct FELDOPTIONEN {
  FELDFORM form = FELDFORM::EINLESEN_HAUPT;
  // A key already read, taken first ("" = none): a character, or 0 and
  // the scan code of an extended key (TASTE::EINGEFUEGT: the paste just
  // announced goes in).
  std::string zeichen{};
  std::string text{};     // the text to edit
  int x = 1, y = 1;       // the field's first column and its row
  int pos = 1;            // the cursor in the text, from 1
  SET_OF_CHAR erlaubt{};  // the characters that may be typed
  int max = 0;            // the width of the field
  // The hint line: its row, at column 1; the LIES forms put it at
  // (hinweis_x, hinweis_y), and nowhere when hinweis_x is 0.
  int hinweis_x = 0, hinweis_y = 0;
  int ziel_x = 0, ziel_y = 0;  // where Enter and Esc put the cursor (forms that move it)
  std::string_view handbuch{};  // the manual page of F1
};

struct FELDERGEBNIS {
  std::string text{};          // the edited text, or LEER / "" when empty
  unsigned char endtaste = 0;  // 13, 27, or the scan code of Up/Down/PgUp/PgDn
  bool esc = false;            // the field was left with Esc
};

FELDERGEBNIS FELDEDITOR(FELDOPTIONEN optionen);

// Module start: the flags below cleared.
void FELD_START();

// Set by every call: the key that ended the field (FELDERGEBNIS::endtaste).
extern unsigned char FELD_ENDTASTE;
// Set by the EINLESEN_ZUTAT form on entry; the product table owns its meaning.
extern bool VERAENDERT;

// The names the modules use: the result's text.  For the LIES forms ix/iy
// place the hint; the others have the hint row yy and the target (gx, gy).
std::string LIES(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                 const SET_OF_CHAR& erlaubt, int max, int ix, int iy, std::string_view handbuch);
std::string EINLESEN2(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                      const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                      std::string_view handbuch);
std::string EINLESEN(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                     const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                     std::string_view handbuch);
std::string LESEN(std::string zeichen, std::string text, int x, int y, int pos,
                  const SET_OF_CHAR& erlaubt, int max, int infoy, int gezux, int gezuy,
                  std::string_view handbuch);
