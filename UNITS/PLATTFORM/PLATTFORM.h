// Platform layer: console, keyboard, printer, program launch, files and disk.
//
// Everything the programs of the suite need from the machine goes through
// this header.  Text inside the programs is code page 437 bytes held in
// std::string; conversions to UTF-8 happen only inside this layer.
//
// The screen is our own 80 x 25 buffer of (character, attribute) cells.  A
// backend (the real terminal, or the headless console of the tests) is told
// to show the buffer whenever the program is about to wait.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FEHLER.h"
#include "RAII.h"

// ---------------------------------------------------------------- text ----

// One UTF-8 character at the start of a text.  GANZ: a well-formed
// character, zeichen is its code point and laenge its bytes (1 to 4).
// UNVOLLSTAENDIG: the text ends inside a character that more bytes could
// still complete (laenge = the bytes there are).  UNGUELTIG: the first
// laenge bytes (at least one) can never be part of a character: a stray
// continuation byte, a lead byte that no character has, an overlong form
// (C0 80 for NUL), a surrogate, a code point past U+10FFFF, or a lead byte
// whose character breaks off (laenge then stops before the byte that broke
// it, which may start the next character).
enum class UTF8_STATUS { GANZ, UNVOLLSTAENDIG, UNGUELTIG };
struct UTF8_ZEICHEN {
  UTF8_STATUS status;
  char32_t zeichen;  // only for GANZ
  std::size_t laenge;
};
UTF8_ZEICHEN UTF8_DEKODIEREN(std::string_view text);  // text not empty

// A literal written in UTF-8 in the source, turned into code page 437 bytes.
// Characters without a code page 437 code become '?'.
std::string operator""_cp(const char* s, std::size_t n);
std::string CP437_AUS_UTF8(std::string_view utf8, bool *vollstaendig = nullptr);
std::string UTF8_AUS_CP437(std::string_view cp437);
// Host text (UTF-8) made safe for a terminal: every control character
// (C0, DEL, C1) and every byte that is not valid UTF-8 becomes '?'.
std::string UTF8_OHNE_STEUERZEICHEN(std::string_view utf8);
// Append one Unicode code point as UTF-8.
void UTF8_ANHAENGEN(std::string& aus, char32_t u);
// The Unicode code point shown for a code page 437 byte (0x00 and 0xFF are blanks).
char32_t GLYPHE(unsigned char c);
// Code page 437 byte for a Unicode code point, -1 if there is none.
int CP437_CODE(char32_t u);

// Right-aligned in a width: blanks in front; a longer text stays whole.
std::string RECHTSBUENDIG(std::string_view text, int breite);
std::string RECHTSBUENDIG(long zahl, int breite);
// Padded with blanks behind to a width; a longer text stays whole.
std::string AUFGEFUELLT(std::string_view text, int breite);

using SET_OF_CHAR = std::bitset<256>;
SET_OF_CHAR ZEICHENMENGE(std::string_view einzelne);           // the given bytes
SET_OF_CHAR ZEICHENBEREICH(unsigned char von, unsigned char bis);  // von..bis

// ------------------------------------------------------------- screen ----

constexpr int SPALTEN = 80;
constexpr int ZEILEN = 25;
constexpr int BILDGROESSE = SPALTEN * ZEILEN * 2;  // 4000 bytes

struct ZELLE {
  unsigned char ZE;        // character, code page 437
  unsigned char ATTRIBUT;  // fg + 16*bg (+128 blink)
};

// The whole visible screen: row 1 first, character then attribute per cell.
struct BILD {
  ZELLE Z[ZEILEN][SPALTEN];
};
static_assert(sizeof(BILD) == BILDGROESSE);

// Console operations.  Coordinates are 1-based and relative to the current
// output window unless said otherwise.
void AUSGABEFENSTER(int x1, int y1, int x2, int y2);  // absolute; ignored if empty/outside
void GEHEZU(int x, int y);                              // ignored outside the window
int SPALTE();                                           // cursor column in the window
int ZEILE();                                            // cursor row in the window
void SCHREIBE(std::string_view text);                   // controls 7, 8, 10, 13 act
void SCHREIBE(char zeichen);
// Data as it stands: every byte, controls included, is shown as its glyph.
void SCHREIBE_ROH(std::string_view text);
void SCHREIBE_BREIT(std::string_view text, int breite); // right-aligned, blank-filled
void SCHREIBE_ZAHL(long wert, int breite = 0);
void SCHREIBEZEILE(std::string_view text = {});         // text + CR LF
void LOESCHE_FENSTER();
void LOESCHE_ZEILENREST();
void TEXTFARBE(int farbe);        // 0..15, 16 and more also set blink
void HINTERGRUNDFARBE(int farbe); // 0..7
void NORMALFARBE();               // attribute in force at program start
unsigned char ATTRIBUT();
void SETZE_ATTRIBUT(unsigned char a);
void BILD_LESEN(BILD& bild);
void BILD_SCHREIBEN(const BILD& bild);
void WIEDERHOLE_ZEICHEN(char zeichen, int anzahl);  // cursor does not move
void CURSORFORM(int start, int ende);               // 0x20 in start hides
bool CURSOR_SICHTBAR();
void RANDFARBE(int farbe);                          // no terminal equivalent
void WARTE(int millisekunden);
void PIEPS();                                       // bell
// Absolute cursor position on the screen (1-based).
int CURSOR_X_ABSOLUT();
int CURSOR_Y_ABSOLUT();
// Output window, absolute.
void AKTUELLES_FENSTER(int& x1, int& y1, int& x2, int& y2);
// Read access to the buffer, for tests and for the renderer.
const BILD& BILDSCHIRM();

// ----------------------------------------------------------- keyboard ----

// DOS key codes: characters as code page 437 bytes; a key without a
// character is 0 followed by its scan code on the next read.
namespace TASTE {
constexpr unsigned char ENTER = 13, ESC = 27, RUECK = 8, CTRL_G = 7;
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                        F8 = 66, F9 = 67, F10 = 68, POS1 = 71, HOCH = 72, BILDHOCH = 73,
                        LINKS = 75, RECHTS = 77, ENDE = 79, RUNTER = 80, BILDRUNTER = 81,
                        EINFG = 82, ENTF = 83;
}
unsigned char TASTE_LESEN();  // blocks; flushes the screen first
bool TASTE_BEREIT();          // never consumes
// One whole key taken: an extended key with its scan code.  Returns the
// first code (0 for an extended key).
unsigned char TASTE_NEHMEN();
// Waits until a key is there and leaves it for the next read.
void AUF_TASTE_WARTEN();

// ------------------------------------------------------------ backends ----

// What a console backend must provide.  The screen buffer itself lives in
// the platform layer; the backend only shows it and supplies keys.
struct BILDUEBERGABE;  // KIND.h

class KONSOLE_BACKEND {
public:
  virtual ~KONSOLE_BACKEND() = default;
  // Show the buffer (called before every wait).  cursor_x/y are absolute.
  virtual void zeigen(const BILD& bild, int cursor_x, int cursor_y, bool cursor_sichtbar) = 0;
  // One DOS key code (0 and scan code arrive as two calls).  Blocks.
  virtual unsigned char taste() = 0;
  virtual bool taste_bereit() = 0;
  virtual void warten(int millisekunden) = 0;
  virtual void pieps() = 0;
  // Around a child program.  Before: the backend adds to the hand-over what
  // the child takes over besides the buffer (keys read ahead, the bytes of
  // an unfinished key, what the terminal really shows).  After: the child's
  // return record, nullptr if none came back (the terminal's contents are
  // unknown then).
  virtual void kind_vorher(BILDUEBERGABE& uebergabe) { (void)uebergabe; }
  virtual void kind_nachher(const BILDUEBERGABE* rueckgabe) { (void)rueckgabe; }
  // At the end of a child program: what the terminal shows and the keys not
  // used.  False if the backend does not know.
  virtual bool rueckgabe(BILDUEBERGABE& r) {
    (void)r;
    return false;
  }
  // Show the picture now if it changed (before an operation that may block,
  // or during long output).
  virtual void zwischendurch_zeigen(const BILD& bild, int cursor_x, int cursor_y,
                                    bool cursor_sichtbar) {
    zeigen(bild, cursor_x, cursor_y, cursor_sichtbar);
  }
  // Restore the terminal for good (exit, fatal error).  Must be idempotent.
  virtual void wiederherstellen() {}
};

// Show the picture now, even with keys waiting: before an operation that
// may block (a printer write, a save); long output calls it by itself every
// 50 ms.  Sends nothing when the picture has not changed.
void BILD_ZEIGEN_VOR_BLOCKIEREN();
// The program works again after waiting (for a key, a child): the 50 ms of
// long output count from here.
void ARBEIT_BEGINNT();

// Install a backend (the platform layer owns it).  Resets the screen buffer
// to blanks in light grey on black unless a start image is handed over.
void KONSOLE_SETZEN(std::unique_ptr<KONSOLE_BACKEND> backend);
KONSOLE_BACKEND& KONSOLE();


// Program start for every program's main(): chooses the backend (real
// terminal), takes over the parent's screen image when one is handed in,
// installs signal handlers, maps the drive.  argv is kept for PARAMETER().
void PROGRAMM_START(int argc, char** argv);

// ------------------------------------------------------- program start ----

int PARAMETERZAHL();
std::string PARAMETER(int i);   // 1-based, code page 437; "" beyond the end

// Ends the program: restores the terminal, exits with the code.  (Tests
// make it throw instead: TESTHAKEN.h.)
[[noreturn]] void PROGRAMM_ENDE(int code);

// Start a sibling program (looked up next to the running executable, never
// in the current directory or on PATH) with a command line that is split
// into blank-separated words.  Waits for it.  A child that cannot be started
// is passed over.  The child gets our screen image through an inherited
// descriptor named in KOSTILO_BILD_FD (KIND.h) and hands its last picture
// and the keys it did not use back; then we send only the difference.  A
// child that failed (KINDENDE_AUS in KIND.h: a signal ended it, or exit
// status 2) is shown in a notice with the last line of its error output
// until a key.
void STARTE_PROGRAMM(std::string_view name, std::string_view kommandozeile);
// Directory holding the suite's executables (that of /proc/self/exe).
std::string PROGRAMMVERZEICHNIS();

// --------------------------------------------------------- drive, paths ----

// Host directory that stands for drive C:.
std::string LAUFWERK_WURZEL();
void LAUFWERK_SETZEN(const std::string& host_dir);   // also chdir() there
// DOS path -> host path (exact match, then case-insensitive, else as given).
// Symbolic links are followed: the result is the real file (for a dangling
// link, the file its target names), and it must lie inside the drive.  ""
// when the path names no drive, holds a host separator, or leads out of the
// drive; HOSTPFAD_FEHLER() then tells which (3 or 5).
std::string HOSTPFAD(std::string_view dos_pfad);
int HOSTPFAD_FEHLER();
// Host path pfad is the folder ordner or lies below it ("/" holds all).
bool HOSTPFAD_LIEGT_IN(std::string_view pfad, std::string_view ordner);
// Current directory in DOS form: "C:\" at the root, "C:\KOCH" below it.
std::string AKTUELLES_VERZEICHNIS();
// Split: directory up to and including the last '\' or ':', name without
// extension, extension from the last '.' of the name, dot included.
void PFAD_TEILEN(std::string_view pfad, std::string& dir, std::string& name, std::string& ext);
// Free bytes for drive 0 (current), 1 = A, 2 = B, 3 = C ...; -1 if none.
// Capped at 2^31-1.
int32_t FREIER_PLATZ(int laufwerk);
struct DATUMSANGABE {
  int jahr, monat, tag, wochentag;  // wochentag 0 = Sunday
};
DATUMSANGABE HEUTE();
// Memory checks of the design: true unless an allocation fails (or a test
// forces failure).
bool SPEICHER_FREI(std::size_t bytes);

// ---------------------------------------------------------------- files ----

// Error codes of the last file operation (0 = success): EAFEHLER in FEHLER.h.

// A file of fixed-size records, for reading.  Each operation sets FEHLER();
// in checked mode (the default) an error ends the program with a run-time
// error report instead, as the design requires where callers do not test.
// A data file changes only through a write access (SCHREIBZUGRIFF.h).
class SATZDATEI {
public:
  SATZDATEI(std::string_view dos_name, std::size_t satzgroesse);
  ~SATZDATEI();
  SATZDATEI(const SATZDATEI&) = delete;
  SATZDATEI& operator=(const SATZDATEI&) = delete;

  void PRUEFEN(bool ja) { pruefen_ = ja; }  // false: caller tests FEHLER()
  int FEHLER() const { return fehler_; }

  void OEFFNEN();               // existing file, for reading
  void SUCHEN(long satz);       // 0-based record number
  void LESEN(void* satz);       // one record; a short read is error 100
  long ANZAHL();                // whole records (a partial one does not count)
  void SCHLIESSEN();
  const std::string& NAME() const { return dos_name_; }
  // Whether the open file may be written: the kernel's answer to opening
  // it for writing, asked when it was opened (a file that refuses it, by
  // its mode or a read-only mount, is not), right for root too, unlike
  // access().
  bool SCHREIBBAR() const { return fd_.offen() && schreibbar_; }

private:
  void fehler(int code, const char* was);
  std::string dos_name_;
  std::size_t groesse_;
  DESKRIPTOR fd_;
  long pos_ = 0;
  int fehler_ = 0;
  bool pruefen_ = true;
  bool schreibbar_ = false;
};

// The safe write of a whole file to a host path (an absolute one), for
// files that are not data files of the drive (recovery files, exported
// files): temporary file in the same folder, fsync, rename, fsync of the
// folder, so that a crash or a full disk leaves the old or the new
// contents.  Returns 0 or an error code.  Data files are written only by
// the commit of their write access (SCHREIBZUGRIFF.h).
int HOSTDATEI_SICHER_SCHREIBEN(const std::string& host_pfad, const void* daten, std::size_t laenge);
// Read a whole file.  Returns 0 or an error code.  wie_satzdatei: a folder
// of that name is refused as SATZDATEI refuses it (ZUGRIFF_VERWEIGERT),
// not reported as a read error.
int DATEI_LESEN(std::string_view dos_name, std::string& inhalt, bool wie_satzdatei = false);
bool DATEI_EXISTIERT(std::string_view dos_name);

// The run-time error report: restores the terminal, writes FEHLERMELDUNG,
// for example "Laufzeitfehler 100 (Lesefehler) in ZUTATEN.LST", to stderr,
// ends with 2.
[[noreturn]] void LAUFZEITFEHLER(int code, std::string_view datei);

// -------------------------------------------------------------- printer ----

// The first parallel printer.  The setting KOSTILO_DRUCKER, else
// "drucker = ..." in the configuration file, else pdf:C:\AUSDRUCKE:
//   pdf:ORDNER       every printout a new PDF file in that drive folder,
//                    named JJJJ-MM-TT_HHMM_Art_NAME.pdf (_2, _3 ... when taken)
//   lp, lp:QUEUE     every printout one CUPS job, rendered to PDF
//   datei:PFAD       appended to a text file of the drive, as UTF-8
//   roh:GERAET       the raw code page 437 bytes to a character device
// and "papier = A4|Letter" (KOSTILO_PAPIER) for the PDF pages.
//
// A printout begins with its first write, which opens the target: the
// printing routines' test line fails when the target cannot be reached.  It
// ends with AUSDRUCK_BEENDEN() at the end of the printing routine (or at the
// program's end).  Text is data: every byte of it is printed as its glyph
// ("?" on a raw device); only DRUCKE_ZEILE's line end, DRUCKE_ZEILENENDE and
// DRUCKE_SEITENENDE move the paper.  After each write DRUCKER_FEHLER() tells
// whether it reached the printer; a failure inside a printout is kept, the
// rest of it is dropped and AUSDRUCK_BEENDEN() reports it.
void DRUCKE(std::string_view text);        // code page 437 text
void DRUCKE_ZEILE(std::string_view text);  // text + CR LF
void DRUCKE_ZEILENENDE();                  // CR LF
void DRUCKE_SEITENENDE();                  // CR FF CR LF, the page end of the printouts
int DRUCKER_FEHLER();
// Kind and name of the next printout ("Rezept", "APFELKUCHEN"): the PDF's
// file name and title, the CUPS job's title.
void AUSDRUCK_BEGINNEN(std::string_view art, std::string_view name = {});
// Ends the printout: writes the PDF, sends the job, closes the file.
// Returns 0 when it reached its target, else the error code.
int AUSDRUCK_BEENDEN();
// Drops the printout in progress: nothing more is sent, the PDF is not
// made, the file or device is closed.  The reason of a failure and the
// kind and name of the printout stay (for the next try).
void AUSDRUCK_ABBRECHEN();
// Where the last printout went: the DOS path of the PDF or text file (code
// page 437, "C:\AUSDRUCKE\2026-12-22_1405_Rezept_APFELKUCHEN.pdf"), empty for
// lp and raw devices and after a failure.
std::string AUSDRUCK_ZIEL();
// Why the last write or printout failed, in the system's words (code page
// 437); empty after success.
std::string DRUCKER_FEHLERTEXT();
// The design's printer waits apply only to a raw device.
bool DRUCKER_WARTEZEITEN();
// Is the user's setting one of the forms above?  Else false and a message
// (UTF-8) that names the forms.
bool DRUCKER_EINSTELLUNG_PRUEFEN(std::string& meldung);
void DRUCKER_SCHLIESSEN();  // end of program: ends an open printout
