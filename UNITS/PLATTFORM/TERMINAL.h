// The real terminal behind the console: its
// renderer, the screen image a parent hands to a child, and how the backend
// is opened.  The backend itself lives in TERMINAL.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KIND.h"
#include "KONSOLE.h"

// Output encoding of the terminal.  UTF8: every glyph as itself.  LATIN1
// and LATIN9 (ISO-8859-1/-15): characters that exist there as those bytes;
// ASCII: Latin letters without their accents.  In both 8-bit modes box and
// block characters go through the terminal's alternate character set and
// the rest become the nearest ASCII character, one cell each.
enum class ZEICHENSATZ { UTF8, LATIN1, LATIN9, ASCII };

// What the renderer may use on this terminal (from terminfo).  The optional
// sequences are used only in their ECMA-48 form and only when terminfo
// offers them; erasing needs background-colour erase (bce), since our
// colours are never the terminal's default ones.
struct MALFAEHIGKEITEN {
  bool farben16 = true;  // bright foreground as SGR 90-97, else as bold
  bool bce = false;
  // rep: REP is used only directly after an ASCII character (tmux and
  // several terminals that claim xterm repeat nothing or the wrong thing
  // after a multi-byte one); false where the terminal drops REP altogether.
  bool ech = false, el = false, ed = false, rep = false;
  bool hpa = false, vpa = false;
  ZEICHENSATZ zeichensatz = ZEICHENSATZ::UTF8;
  // Fewer than 8 colours: the inverse colours (coloured text on black) as
  // reverse video where the terminal has it (umkehr), everything else as
  // plain text.
  bool farblos = false, umkehr = false;
  // Alternate character set (8-bit modes): terminfo's acsc pairs, the
  // string that enables it (sent once before the first switch) and the
  // strings that switch it on and off.  Empty: no line drawing; ASCII.
  std::string acsc, enacs, smacs, rmacs;
};

// The renderer, separately testable: it keeps the picture last sent and
// produces the bytes (ECMA-48) that turn it into the next one.
class BILDMALER {
public:
  // farben16: the terminal has 16 colours (bright foreground as SGR 90-97);
  // otherwise bright foreground is shown as bold.  No optional sequences.
  explicit BILDMALER(bool farben16 = true);
  explicit BILDMALER(const MALFAEHIGKEITEN& f);

  // Bytes that bring the terminal from the last picture to this one: the
  // changed cells, then cursor position and visibility.  Updates the state.
  // cursor_x/y are absolute, 1-based.  With the terminal's contents unknown
  // the screen is cleared first and everything else sent.
  std::string malen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar);
  // The terminal's contents are unknown (after a resize, after a child that
  // handed nothing back): the next malen() clears and sends every cell.
  void alles_neu();
  // The terminal is known to show this picture (the image a parent handed
  // over, a child handed back), with the cursor there (column 81: waiting
  // to wrap; anything else outside the screen: unknown) and visible (1),
  // hidden (0) or unknown (anything else).  The attribute stays unknown.
  void bekannt(const BILD& bild, int cursor_x = 0, int cursor_y = 0, int cursor_sichtbar = -1);
  // The attribute in force on the terminal is known (a measurement that
  // starts from a known terminal state).
  void attribut_bekannt(unsigned char attribut) { attr_ = attribut; }
  // The terminal's SGR state or cursor position was changed behind our back
  // (a notice was written, the screen was cleared): forget what we knew.
  void zustand_unbekannt();
  // The picture the terminal shows (valid after a malen() or bekannt()).
  const BILD& gezeigt() const { return alt_; }
  bool gezeigt_gueltig() const { return alt_gueltig_; }
  // The terminal's cursor (1-based, -1 unknown) and visibility (-1 unknown).
  int cursor_x() const { return term_x_; }
  int cursor_y() const { return term_y_; }
  int sichtbar() const { return sichtbar_; }

  bool farben16() const { return f_.farben16; }
  const MALFAEHIGKEITEN& faehigkeiten() const { return f_; }
  // SGR sequence for a DOS attribute from scratch ("\x1b[0;...m").
  std::string sgr_voll(unsigned char attribut) const;
  // Bytes of the glyph shown for a code page 437 byte (never a control);
  // in the 8-bit modes acs() tells whether it is a line-drawing character.
  const std::string& glyphe(unsigned char c) const { return glyphen_[c]; }
  bool acs(unsigned char c) const { return acs_[c]; }
  bool acs_moeglich() const { return f_.zeichensatz != ZEICHENSATZ::UTF8 && !f_.rmacs.empty(); }
  // UTF-8 text (a notice written outside the picture) in the terminal's
  // encoding, one byte or character per cell, controls as blanks.
  std::string text(std::string_view utf8) const;

  // The attribute as this terminal shows it: itself, or without colours
  // 0x07 (plain) or 0x70 (reverse video), blink kept.
  unsigned char anzeige(unsigned char attribut) const;

private:
  // What a malen() step did with the cells from x on.
  enum class SCHRITT { WEITER, ZEILE_FERTIG, SCHIRM_FERTIG, NICHTS };
  void sgr(std::string& aus, unsigned char attribut);
  std::string bewegung(int x, int y) const;
  void gehe(std::string& aus, int x, int y);
  void zeichen(std::string& aus, unsigned char c);
  bool loeschbar(const ZELLE& z) const;
  bool umschalten(unsigned char c) const;
  bool gleich(const ZELLE& a, const ZELLE& b) const;
  bool geaendert(const BILD& bild, int y, int x) const;
  bool wiederholbar(unsigned char c) const;
  void erst_loeschen(std::string& aus, const BILD& bild);
  void luecke_schreiben(std::string& aus, const BILD& bild, int y, int x);
  SCHRITT leerflaeche(std::string& aus, const BILD& bild, int y, int& x);
  void wiederholen(std::string& aus, const BILD& bild, int y, int& x);

  MALFAEHIGKEITEN f_;
  std::string glyphen_[256];
  bool acs_[256] = {};
  BILD alt_{};
  bool alt_gueltig_ = false;
  int attr_ = -1;                  // attribute in force on the terminal, -1 unknown
  int term_x_ = -1, term_y_ = -1;  // terminal cursor (1-based, 81 = wrap pending), -1 unknown
  int sichtbar_ = -1;              // cursor visibility on the terminal, -1 unknown
  int acs_an_ = -1;                // alternate character set in force, -1 unknown
  bool acs_bereit_ = false;        // enacs sent since the state was last unknown
  bool alles_ = false;             // this malen() sends every cell
};

// The words of a notice in lines of at most `breite` characters, so that a
// terminal of any width shows it without wrapping: '\n' starts a new line,
// a non-breaking space (U+00A0) joins words and is shown as a blank, a word
// longer than the line is cut.
std::vector<std::string> HINWEIS_UMBRECHEN(std::string_view utf8, int breite);

// The output encoding: KOSTILO_ZEICHENSATZ or `zeichensatz =` (utf8, latin1,
// ascii) if set, else UTF-8 inside tmux (TMUX set), else from the locale's
// character set (LC_CTYPE only).  kein_urteil: the terminal is to be asked:
// the locale is C/POSIX, which says nothing about the terminal (UTF-8 is
// returned, see ZEICHENSATZ_AUS_ANTWORT), or it is an 8-bit one under the
// TERM of a multiplexer that may be tmux (the 8-bit set is returned; UTF-8
// if the answer says tmux, see TMUX_AUS_ANTWORT).
ZEICHENSATZ ZEICHENSATZ_BESTIMMEN(bool& kein_urteil);
// Whether the bytes hold a version report (DCS > | ... ST) from tmux.
// Every version report is taken out of `bytes`.
bool TMUX_AUS_ANTWORT(std::string& bytes);
// From the reply to a cursor-position request sent after a carriage return
// and one two-byte UTF-8 character: column 2 is a UTF-8 terminal, column 3
// an 8-bit one (ASCII then); no reply keeps UTF-8.  The reply is taken out
// of `bytes` (keys typed meanwhile stay).
ZEICHENSATZ ZEICHENSATZ_AUS_ANTWORT(std::string& bytes);

// Open the real terminal.  The top-level program sets raw mode, the
// alternate screen, keypad-transmit and xterm's "meta sends escape" (each
// saved first) and puts them back on every way out.  A child program
// (als_kind) leaves all modes alone, since its parent restores them after
// it has ended; with an image handed in it keeps showing the parent's
// screen and the renderer starts from what the terminal shows.  als_kind
// without an image (it could not be read): the first picture is sent whole.
// Returns nullptr if there is no terminal to talk to.
std::unique_ptr<KONSOLE_BACKEND> TERMINAL_OEFFNEN(const BILDUEBERGABE* uebergabe, bool als_kind);
