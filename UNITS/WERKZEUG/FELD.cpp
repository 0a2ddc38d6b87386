// The single-line field editor and its forms.
//
// All forms run the same editing loop; a table of options says where they
// differ (hint line, end mark, empty result, a few keys).
#include "FELD.h"

#include <algorithm>

#include "BEENDEN.h"
#include "HS.h"
#include "RECHNER.h"
#include "WINDOWS.h"

unsigned char FELD_ENDTASTE = 0;
bool VERAENDERT = false;

void FELD_START() {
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

// The key-hint line.
void HINWEIS_ZEIGEN(const FORMANGABEN& F, const FELDOPTIONEN& o) {
  switch (F.HINWEIS) {
    case HINWEISART::ZEILE:
      if (!ZEILE_IM_FENSTER(o.hinweis_y)) break;
      INVERSEON();
      GEHEZU(1, o.hinweis_y);
      LOESCHE_ZEILENREST();
      SCHREIBE(F.HINWEISTEXT);
      INVERSEOFF();
      break;
    case HINWEISART::BEI_IX_IY:
      if (o.hinweis_x > 0 && ZEILE_IM_FENSTER(o.hinweis_y)) {
        INVERSEON();
        GEHEZU(o.hinweis_x, o.hinweis_y);
        LOESCHE_ZEILENREST();
        SCHREIBE(F.HINWEISTEXT);
        INVERSEOFF();
      }
      break;
    case HINWEISART::KEINE:
      INVERSEOFF();
      break;
  }
}

// The field with its text and the cursor in it.
void FELD_ZEICHNEN(const FORMANGABEN& F, const FELDOPTIONEN& o, const std::string& text, int cursor) {
  GEHEZU(o.x, o.y);
  SCHREIBE(std::string(o.max, ' '));
  SCHREIBE(F.ENDMARKE);
  GEHEZU(o.x, o.y);
  // What fits: a stored text longer than the field (a path file written
  // elsewhere) is shown cut and kept whole; nothing lands beyond the field.
  if (static_cast<int>(text.size()) <= o.max) {
    SCHREIBE_ROH(text);  // data: control bytes show as glyphs
    SCHREIBE('\xAE');  // «
  } else {
    SCHREIBE_ROH(std::string_view(text).substr(0, static_cast<std::size_t>(o.max)));
  }
  GEHEZU(o.x + std::min(cursor, o.max), o.y);
}

// The text being edited and the cursor in it (from 0).
struct FELDSTAND {
  std::string text;
  int cursor;
};

// What became of a typed character.
enum class GETIPPT { GESETZT, VERBOTEN, VOLL };

// A character typed at the cursor, if the field allows it and has room.
GETIPPT ZEICHEN_SETZEN(const FELDOPTIONEN& o, unsigned char taste, FELDSTAND& s) {
  const int laenge = static_cast<int>(s.text.size());
  if (!o.erlaubt.test(taste)) return GETIPPT::VERBOTEN;
  if (laenge >= o.max) return GETIPPT::VOLL;
  char c = UPPER(static_cast<char>(taste));
  if (s.cursor >= laenge)
    s.text.push_back(c);
  else
    s.text.insert(s.text.begin() + s.cursor, c);
  ++s.cursor;
  return GETIPPT::GESETZT;
}

// Pasted text: its first line goes in at the cursor as if typed.  One beep
// when anything was left out: a further line with text, a character past
// the field's length or one the field does not allow, a character without
// a code page 437 code.
void EINGEFUEGT(const FELDOPTIONEN& o, FELDSTAND& s) {
  const EINFUEGUNG e = EINFUEGUNG_NEHMEN();
  bool ausgelassen = e.ausgelassen;
  for (std::size_t i = 0; i < e.zeilen.size(); ++i) {
    if (i > 0) {
      ausgelassen |= !e.zeilen[i].empty();
      continue;
    }
    for (char c : e.zeilen[i])
      if (ZEICHEN_SETZEN(o, static_cast<unsigned char>(c), s) != GETIPPT::GESETZT) ausgelassen = true;
  }
  if (ausgelassen) PIEPS();
}

// A key with a character code; true when it ends the field.
bool ZEICHENTASTE(const FORMANGABEN& F, const FELDOPTIONEN& o, unsigned char taste, FELDSTAND& s) {
  const int laenge = static_cast<int>(s.text.size());
  if (taste >= 32) {
    if (ZEICHEN_SETZEN(o, taste, s) == GETIPPT::VERBOTEN && F.PIEPS_BEI_VERBOTEN) PIEPS();
  } else if (taste == TASTE::RUECK) {
    if (s.cursor > 0 && s.cursor <= laenge) s.text.erase(s.cursor - 1, 1);
    if (s.cursor > 0) --s.cursor;
  } else if (taste == TASTE::CTRL_G) {
    if (s.cursor < laenge) s.text.erase(s.cursor, 1);
  } else if (taste == TASTE::ENTER || taste == TASTE::ESC) {
    return true;
  }
  return false;
}

// An extended key (its scan code); true when it ends the field.  F1 and F5
// come back to the field in its colours; ende: the program is being ended
// meanwhile (the field then ends as if confirmed).
bool ERWEITERTE_TASTE(const FORMANGABEN& F, const FELDOPTIONEN& o, unsigned char scan,
                      unsigned char feldfarbe, FELDSTAND& s, bool& ende) {
  const int laenge = static_cast<int>(s.text.size());
  switch (scan) {
    case TASTE::EINGEFUEGT:
      EINGEFUEGT(o, s);
      break;
    case TASTE::ENTF:
      if (s.cursor < laenge) s.text.erase(s.cursor, 1);
      break;
    case TASTE::LINKS:
      if (s.cursor > 0) --s.cursor;
      break;
    case TASTE::RECHTS:
      if (s.cursor < o.max) ++s.cursor;
      break;
    case TASTE::POS1:
      s.cursor = 0;
      break;
    case TASTE::ENDE:
      s.cursor = laenge;
      break;
    case TASTE::F1:
      ende = IM_FELD([&] { HANDBUCH_ZEIGEN(o.handbuch); });
      SETZE_ATTRIBUT(feldfarbe);
      CURSORON();
      break;
    case TASTE::F5: {
      int fx1, fy1, fx2, fy2;
      AKTUELLES_FENSTER(fx1, fy1, fx2, fy2);
      ende = IM_FELD(RECHNE);
      AUSGABEFENSTER(fx1, fy1, fx2, fy2);
      SETZE_ATTRIBUT(feldfarbe);
      CURSORON();
      break;
    }
    case TASTE::HOCH:
    case TASTE::RUNTER:
    case TASTE::BILDHOCH:
    case TASTE::BILDRUNTER:
      return F.BLAETTERN;
    default:
      break;
  }
  return false;
}

// Cursor target after the field.  A target outside the output window is
// not taken: the cursor then stays on the field.
void CURSOR_ZUM_ZIEL(const FORMANGABEN& F, const FELDOPTIONEN& o, unsigned char taste, int cursor) {
  GEHEZU(o.x + cursor, o.y);
  switch (taste) {
    case TASTE::HOCH: GEHEZU(o.x + cursor, o.y - 1); break;
    case TASTE::RUNTER: GEHEZU(o.x + cursor, o.y + 1); break;
    case TASTE::BILDHOCH:
    case TASTE::BILDRUNTER: GEHEZU(19, 2); break;
    default:
      if (F.ZIEL_GX_GY) GEHEZU(o.ziel_x, o.ziel_y);
      break;
  }
}

// The positional parameters of the modules' names as options: for the
// forms with the hint at (IX, IY), yy and gx carry IX and IY.
FELDOPTIONEN OPTIONEN(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                      const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                      std::string_view handbuch) {
  FELDOPTIONEN o;
  o.form = form;
  o.zeichen = std::move(zeichen);
  o.text = std::move(text);
  o.x = x;
  o.y = y;
  o.pos = pos;
  o.erlaubt = erlaubt;
  o.max = max;
  if (ANGABEN(form).HINWEIS == HINWEISART::BEI_IX_IY) {
    o.hinweis_x = yy;
    o.hinweis_y = gx;
  } else {
    o.hinweis_y = yy;
  }
  o.ziel_x = gx;
  o.ziel_y = gy;
  o.handbuch = handbuch;
  return o;
}

}  // namespace

FELDERGEBNIS FELDEDITOR(FELDOPTIONEN o) {
  const FORMANGABEN& F = ANGABEN(o.form);
  if (F.SETZT_VERAENDERT) VERAENDERT = true;
  if (F.LEER_ALS_LEERES_FELD && o.text == LEER) o.text.clear();
  if (o.max < 0) o.max = 0;

  CURSORON();
  HINWEIS_ZEIGEN(F, o);
  // The field's colours, set again after the manual viewer or the
  // calculator have run.
  const unsigned char FELDFARBE = ATTRIBUT();

  FELDSTAND s{std::move(o.text), o.pos - 1};
  const int laenge = static_cast<int>(s.text.size());
  if (s.cursor >= laenge) s.cursor = laenge;
  if (s.cursor < 0) s.cursor = 0;

  unsigned char taste = 0;
  bool fertig = false;
  while (!fertig) {
    FELD_ZEICHNEN(F, o, s.text, s.cursor);
    // Take the key: the pre-read one first.  The program being ended
    // while the field waits: the text as it stands, as if confirmed.
    bool erweitert = false;
    bool ende = false;
    std::string vorgelesen = std::move(o.zeichen);
    o.zeichen.clear();
    if (!vorgelesen.empty())
      taste = static_cast<unsigned char>(vorgelesen[0]);
    else
      taste = FELDTASTE_LESEN(ende);
    if (taste == 0 && !ende) {
      erweitert = true;
      taste = vorgelesen.size() > 1 ? static_cast<unsigned char>(vorgelesen[1]) : FELDTASTE_LESEN(ende);
    }
    if (!ende)
      fertig = erweitert ? ERWEITERTE_TASTE(F, o, taste, FELDFARBE, s, ende)
                         : ZEICHENTASTE(F, o, taste, s);
    if (ende) {
      taste = TASTE::ENTER;
      break;
    }
  }

  FELD_ENDTASTE = taste;
  CURSOR_ZUM_ZIEL(F, o, taste, s.cursor);
  CURSOROFF();

  FELDERGEBNIS e;
  e.endtaste = taste;
  e.esc = taste == TASTE::ESC;
  if (s.text.empty())
    e.text = F.LEER_BEI_LEEREM_TEXT ? LEER : std::string();
  else
    e.text = std::move(s.text);
  return e;
}

std::string LIES(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                 const SET_OF_CHAR& erlaubt, int max, int ix, int iy, std::string_view handbuch) {
  return FELDEDITOR(OPTIONEN(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, ix,
                            iy, 0, handbuch))
      .text;
}

std::string EINLESEN2(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                      const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                      std::string_view handbuch) {
  return FELDEDITOR(OPTIONEN(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, yy,
                            gx, gy, handbuch))
      .text;
}

std::string EINLESEN(FELDFORM form, std::string zeichen, std::string text, int x, int y, int pos,
                     const SET_OF_CHAR& erlaubt, int max, int yy, int gx, int gy,
                     std::string_view handbuch) {
  return FELDEDITOR(OPTIONEN(form, std::move(zeichen), std::move(text), x, y, pos, erlaubt, max, yy,
                            gx, gy, handbuch))
      .text;
}

std::string LESEN(std::string zeichen, std::string text, int x, int y, int pos,
                  const SET_OF_CHAR& erlaubt, int max, int infoy, int gezux, int gezuy,
                  std::string_view handbuch) {
  return FELDEDITOR(OPTIONEN(FELDFORM::LESEN_KALBEDAR, std::move(zeichen), std::move(text), x, y,
                            pos, erlaubt, max, infoy, gezux, gezuy, handbuch))
      .text;
}
