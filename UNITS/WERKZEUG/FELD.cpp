// The single-line field editor and its forms.
//
// All forms run the same editing loop; a table of options says where they
// differ (hint line, end mark, empty result, a few keys).
#include "FELD.h"

#include <algorithm>

#include "HS.h"
#include "RECHNER.h"
#include "WINDOWS.h"

bool FELD_ESC = false;
unsigned char FELD_ENDTASTE = 0;
bool VERAENDERT = false;

void FELD_START() {
  FELD_ESC = false;
  FELD_ENDTASTE = 0;
  VERAENDERT = false;
}

namespace {
[[maybe_unused]] const bool START_ANGEMELDET = ZURUECKSETZEN_ANMELDEN(FELD_START, SCHICHT::WERKZEUG);
}  // namespace

namespace {

const std::string RECHTSPFEIL(1, '\x1a');  // →
const std::string LINKSPFEIL(1, '\x1b');   // ←

enum class HINWEISART {
  ZEILE,      // at column 1 of row YY
  BEI_IX_IY,  // at (IX, IY), only if IX > 0
  KEINE,      // none; the field is drawn in INVERSEOFF colours
};

struct FORMANGABEN {
  HINWEISART HINWEIS;
  std::string HINWEISTEXT;
  std::string ENDMARKE;
  bool LEER_BEI_LEEREM_TEXT;  // empty field returns LEER, else ""
  bool LEER_ALS_LEERES_FELD;  // a TEXT equal to LEER is edited as empty
  bool PIEPS_BEI_VERBOTEN;    // bell on a character outside ERLAUBT
  bool BLAETTERN;             // Up, Down, PgUp, PgDn end the field
  bool ZIEL_GX_GY;            // Enter/Esc put the cursor at (GX, GY)
  bool SETZT_VERAENDERT;
};

std::string TEIL(std::initializer_list<std::string> teile) {
  std::string s;
  for (const auto& t : teile) s += t;
  return s;
}

const std::string HINWEIS_REZEPT =
    TEIL({" F1  F5 ", RECHTSPFEIL, " ", LINKSPFEIL, " Del Del", RECHTSPFEIL, " Del", LINKSPFEIL,
          " Home End Enter Esc"});
const std::string HINWEIS_REZANZEI =
    TEIL({" F1  F5 ", RECHTSPFEIL, "  ", LINKSPFEIL, "  Del  Del", RECHTSPFEIL, "  Del",
          LINKSPFEIL, "  Home  End  Enter  Esc "});
const std::string HINWEIS_ZUTAT2 =
    TEIL({" F1  F5 ", RECHTSPFEIL, "  ", LINKSPFEIL, "  Del  Del", RECHTSPFEIL, "  Del",
          LINKSPFEIL, " Home  End  Enter  Esc "});
const std::string HINWEIS_ZUTAT =
    TEIL({" F1  F5  ", RECHTSPFEIL, "  ", LINKSPFEIL, "  Del  Del", RECHTSPFEIL, "  Del",
          LINKSPFEIL, "  Home  End  Enter  Esc "});
const std::string HINWEIS_PFAD =
    TEIL({" F1  F5  ", "  ", RECHTSPFEIL, "  ", LINKSPFEIL, "  Del  Del", RECHTSPFEIL, "  Del",
          LINKSPFEIL, "  Home  End  Enter  Esc "});
const std::string HINWEIS_KURZ =
    TEIL({" F1  F5  ", RECHTSPFEIL, "  ", LINKSPFEIL, "  Del  Del", RECHTSPFEIL, "  Del",
          LINKSPFEIL, " Home  End  Enter  Esc "});

// A hint row that lies outside the output window is not drawn (the text
// would otherwise land wherever the cursor happens to stand).
bool ZEILE_IM_FENSTER(int zeile) {
  int x1, y1, x2, y2;
  AKTUELLES_FENSTER(x1, y1, x2, y2);
  return zeile >= 1 && zeile <= y2 - y1 + 1;
}

const FORMANGABEN& ANGABEN(FELDFORM form) {
  //                                 hint line             text              end mark
  //                                 LEER  LEER-in bell  pages GX/GY  VERAENDERT
  static const FORMANGABEN LIES_REZEPT{HINWEISART::BEI_IX_IY, HINWEIS_REZEPT, LINKSPFEIL,
                                       true, true, false, false, false, false};
  static const FORMANGABEN LIES_EINKAUF{HINWEISART::KEINE, "", "<",
                                        true, true, false, false, false, false};
  static const FORMANGABEN REZANZEI{HINWEISART::ZEILE, HINWEIS_REZANZEI, "<",
                                    true, false, false, true, true, false};
  static const FORMANGABEN ZUTAT2{HINWEISART::ZEILE, HINWEIS_ZUTAT2, "<",
                                  true, false, false, true, true, false};
  static const FORMANGABEN ZUTAT{HINWEISART::ZEILE, HINWEIS_ZUTAT, "<",
                                 true, false, false, true, true, true};
  static const FORMANGABEN PFAD{HINWEISART::ZEILE, HINWEIS_PFAD, "<",
                                false, false, true, true, true, false};
  static const FORMANGABEN EINKAUFA{HINWEISART::ZEILE, HINWEIS_KURZ, "<",
                                    false, false, false, true, true, false};
  static const FORMANGABEN KALBEDAR{HINWEISART::ZEILE, HINWEIS_KURZ, "<",
                                    false, false, false, true, true, false};
  static const FORMANGABEN HAUPT{HINWEISART::ZEILE, HINWEIS_KURZ, "<",
                                 true, false, false, true, true, false};
  switch (form) {
    case FELDFORM::LIES_REZEPT: return LIES_REZEPT;
    case FELDFORM::LIES_EINKAUF: return LIES_EINKAUF;
    case FELDFORM::EINLESEN2_REZANZEI: return REZANZEI;
    case FELDFORM::EINLESEN2_ZUTAT: return ZUTAT2;
    case FELDFORM::EINLESEN_ZUTAT: return ZUTAT;
    case FELDFORM::EINLESEN2_PFAD: return PFAD;
    case FELDFORM::EINLESEN2_EINKAUFA: return EINKAUFA;
    case FELDFORM::LESEN_KALBEDAR: return KALBEDAR;
    case FELDFORM::EINLESEN_HAUPT: return HAUPT;
  }
  return HAUPT;
}

}  // namespace

std::string FELDEDITOR(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                       const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                       std::string_view handbuch) {
  const FORMANGABEN& F = ANGABEN(form);
  if (F.SETZT_VERAENDERT) VERAENDERT = true;
  if (F.LEER_ALS_LEERES_FELD && text == LEER) text.clear();
  if (max < 0) max = 0;

  CURSORON();

  // Key-hint line.  For the LIES forms yy and gx carry IX and IY.
  switch (F.HINWEIS) {
    case HINWEISART::ZEILE:
      if (!ZEILE_IM_FENSTER(yy)) break;
      INVERSEON();
      GEHEZU(1, yy);
      LOESCHE_ZEILENREST();
      SCHREIBE(F.HINWEISTEXT);
      INVERSEOFF();
      break;
    case HINWEISART::BEI_IX_IY:
      if (yy > 0 && ZEILE_IM_FENSTER(gx)) {
        INVERSEON();
        GEHEZU(yy, gx);
        LOESCHE_ZEILENREST();
        SCHREIBE(F.HINWEISTEXT);
        INVERSEOFF();
      }
      break;
    case HINWEISART::KEINE:
      INVERSEOFF();
      break;
  }
  // The field's colours, set again after the manual viewer or the
  // calculator have run.
  const unsigned char FELDFARBE = ATTRIBUT();

  int laenge = static_cast<int>(text.size());
  int cursor = pos - 1;
  if (cursor >= laenge) cursor = laenge;
  if (cursor < 0) cursor = 0;

  unsigned char taste = 0;
  bool fertig = false;
  while (!fertig) {
    // Draw the field.
    GEHEZU(x, y);
    SCHREIBE(std::string(max, ' '));
    SCHREIBE(F.ENDMARKE);
    GEHEZU(x, y);
    // What fits: a stored text longer than the field (a path file written
    // elsewhere) is shown cut and kept whole; nothing lands beyond the field.
    if (static_cast<int>(text.size()) <= max) {
      SCHREIBE_ROH(text);  // data: control bytes show as glyphs
      SCHREIBE('\xAE');  // «
    } else {
      SCHREIBE_ROH(std::string_view(text).substr(0, static_cast<std::size_t>(max)));
    }
    GEHEZU(x + std::min(cursor, max), y);

    // Take the key: the pre-read one first.
    bool erweitert = false;
    if (!zeichen.empty()) {
      taste = static_cast<unsigned char>(zeichen[0]);
      zeichen.clear();
    } else {
      taste = TASTE_LESEN();
    }
    if (taste == 0) {
      erweitert = true;
      taste = TASTE_LESEN();
    }

    laenge = static_cast<int>(text.size());
    if (!erweitert) {
      if (taste >= 32) {
        if (!erlaubt.test(taste)) {
          if (F.PIEPS_BEI_VERBOTEN) PIEPS();
        } else if (laenge < max) {
          char c = UPPER(static_cast<char>(taste));
          if (cursor >= laenge)
            text.push_back(c);
          else
            text.insert(text.begin() + cursor, c);
          ++cursor;
        }
      } else if (taste == TASTE::RUECK) {
        if (cursor > 0 && cursor <= laenge) text.erase(cursor - 1, 1);
        if (cursor > 0) --cursor;
      } else if (taste == TASTE::CTRL_G) {
        if (cursor < laenge) text.erase(cursor, 1);
      } else if (taste == TASTE::ENTER || taste == TASTE::ESC) {
        fertig = true;
      }
      continue;
    }

    switch (taste) {
      case TASTE::ENTF:
        if (cursor < laenge) text.erase(cursor, 1);
        break;
      case TASTE::LINKS:
        if (cursor > 0) --cursor;
        break;
      case TASTE::RECHTS:
        if (cursor < max) ++cursor;
        break;
      case TASTE::POS1:
        cursor = 0;
        break;
      case TASTE::ENDE:
        cursor = laenge;
        break;
      case TASTE::F1:
        HANDBUCH_ZEIGEN(handbuch);
        SETZE_ATTRIBUT(FELDFARBE);
        CURSORON();
        break;
      case TASTE::F5: {
        int fx1, fy1, fx2, fy2;
        AKTUELLES_FENSTER(fx1, fy1, fx2, fy2);
        RECHNE();
        AUSGABEFENSTER(fx1, fy1, fx2, fy2);
        SETZE_ATTRIBUT(FELDFARBE);
        CURSORON();
        break;
      }
      case TASTE::HOCH:
      case TASTE::RUNTER:
      case TASTE::BILDHOCH:
      case TASTE::BILDRUNTER:
        if (F.BLAETTERN) fertig = true;
        break;
      default:
        break;
    }
  }

  FELD_ENDTASTE = taste;
  FELD_ESC = taste == TASTE::ESC;

  // Cursor target.  A target outside the output window is not taken: the
  // cursor then stays on the field.
  GEHEZU(x + cursor, y);
  switch (taste) {
    case TASTE::HOCH: GEHEZU(x + cursor, y - 1); break;
    case TASTE::RUNTER: GEHEZU(x + cursor, y + 1); break;
    case TASTE::BILDHOCH:
    case TASTE::BILDRUNTER: GEHEZU(19, 2); break;
    default:
      if (F.ZIEL_GX_GY) GEHEZU(gx, gy);
      break;
  }
  CURSOROFF();

  if (text.empty()) return F.LEER_BEI_LEEREM_TEXT ? LEER : std::string();
  return text;
}

std::string LIES(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                 const SET_OF_CHAR& erlaubt, int max, int ix, int iy, std::string_view handbuch) {
  return FELDEDITOR(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, ix, iy, 0,
                    handbuch);
}

std::string EINLESEN2(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                      const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                      std::string_view handbuch) {
  return FELDEDITOR(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, yy, gx, gy,
                    handbuch);
}

std::string EINLESEN(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                     const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                     std::string_view handbuch) {
  return FELDEDITOR(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, yy, gx, gy,
                    handbuch);
}

std::string LESEN(std::string zeichen, std::string text, int x, int y, int pos,
                  const SET_OF_CHAR& erlaubt, int max, int infoy, int gezux, int gezuy,
                  std::string_view handbuch) {
  return FELDEDITOR(FELDFORM::LESEN_KALBEDAR, std::move(zeichen), std::move(text), x, y, pos,
                    erlaubt, max, infoy, gezux, gezuy, handbuch);
}
