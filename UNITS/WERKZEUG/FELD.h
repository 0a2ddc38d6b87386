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
  EINLESEN_HAUPT,      // reports Esc in FELD_ESC
};

// Parameters as in the full form; for the LIES forms yy/gx are IX/IY and gy
// is unused.  The result is the edited text, or LEER / "" when empty.
std::string FELDEDITOR(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                       const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                       std::string_view handbuch);

// Module start: the flags below cleared.
void FELD_START();

// Set by every call: true if the field was left with Esc.
extern bool FELD_ESC;
// The key that ended the field (13, 27, or the scan code of Up/Down/PgUp/PgDn).
extern unsigned char FELD_ENDTASTE;
// Set by the EINLESEN_ZUTAT form on entry; the product table owns its meaning.
extern bool VERAENDERT;

// The names the modules use.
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
