// The screen buffer and the console operations on it and the keyboard entry
// points.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BILDSCHIRM.h"
#include "HAKEN.h"
#include "KONSOLE.h"
#include "TASTATUR.h"
#include "TEXT.h"

namespace {

constexpr unsigned char START_ATTRIBUT = 0x07;  // light grey on black

struct KONSOLENZUSTAND {
  BILD bild;
  int fx1 = 1, fy1 = 1, fx2 = SPALTEN, fy2 = ZEILEN;  // output window, absolute
  int cx = 1, cy = 1;                                 // cursor, absolute
  unsigned char attribut = START_ATTRIBUT;
  bool cursor_sichtbar = true;
  std::unique_ptr<KONSOLE_BACKEND> backend;
  // The scan code already read behind a 0 (the read of a 0 looks at it to
  // see whether it announces a paste), -1 if none; the paste a text read
  // announced and not yet taken.
  int scan_vorgelesen = -1;
  EINFUEGUNG angekuendigt;
  bool angekuendigt_da = false;
};

KONSOLENZUSTAND& K() {
  static KONSOLENZUSTAND k;
  return k;
}

void bild_leeren(BILD& b, unsigned char attr) {
  for (auto& zeile : b.Z)
    for (auto& z : zeile) z = {' ', attr};
}

// When the picture last went to the backend (monotonic ms), and writes
// since the clock was last looked at.
int64_t zuletzt_gezeigt = 0;
int schreibzaehler = 0;

int64_t uhr_ms() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void vor_dem_warten() {
  if (auto haken = HAKEN().ende_pruefen) haken();
}

void zeigen() {
  auto& k = K();
  if (k.backend) k.backend->zeigen(k.bild, k.cx, k.cy, k.cursor_sichtbar);
}

// Long output without a wait: the picture at least every 50 ms.  The
// clock is read only every 64 writes, so short work (one keystroke's
// changes) never shows a picture of its own.
void ausgabe_zaehlen(int zellen = 1) {
  schreibzaehler += zellen;
  if (schreibzaehler < 64) return;
  schreibzaehler = 0;
  if (uhr_ms() - zuletzt_gezeigt >= 50) BILD_ZEIGEN_VOR_BLOCKIEREN();
}

// Scroll the output window up by one row, blank row at the bottom.
void hochrollen() {
  auto& k = K();
  for (int y = k.fy1; y < k.fy2; ++y)
    for (int x = k.fx1; x <= k.fx2; ++x) k.bild.Z[y - 1][x - 1] = k.bild.Z[y][x - 1];
  for (int x = k.fx1; x <= k.fx2; ++x) k.bild.Z[k.fy2 - 1][x - 1] = {' ', k.attribut};
}

void neue_zeile() {
  auto& k = K();
  if (k.cy < k.fy2)
    ++k.cy;
  else
    hochrollen();
}

void glyphe_ausgeben(unsigned char c) {
  ausgabe_zaehlen();
  auto& k = K();
  k.bild.Z[k.cy - 1][k.cx - 1] = {c, k.attribut};
  if (k.cx < k.fx2) {
    ++k.cx;
  } else {
    k.cx = k.fx1;
    neue_zeile();
  }
}

void zeichen_ausgeben(unsigned char c) {
  auto& k = K();
  switch (c) {
    case 7:
      if (k.backend) k.backend->pieps();
      return;
    case 8:
      if (k.cx > k.fx1) --k.cx;
      return;
    case 10:
      neue_zeile();
      return;
    case 13:
      k.cx = k.fx1;
      return;
    default:
      glyphe_ausgeben(c);
  }
}

}  // namespace

// ------------------------------------------------------------- screen ----

void AUSGABEFENSTER(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > SPALTEN || y2 > ZEILEN || x1 > x2 || y1 > y2) return;
  auto& k = K();
  k.fx1 = x1;
  k.fy1 = y1;
  k.fx2 = x2;
  k.fy2 = y2;
  k.cx = x1;
  k.cy = y1;
}

void GEHEZU(int x, int y) {
  auto& k = K();
  int ax = k.fx1 + x - 1, ay = k.fy1 + y - 1;
  if (x < 1 || y < 1 || ax > k.fx2 || ay > k.fy2) return;
  k.cx = ax;
  k.cy = ay;
}

int SPALTE() { return K().cx - K().fx1 + 1; }
int ZEILE() { return K().cy - K().fy1 + 1; }
int CURSOR_X_ABSOLUT() { return K().cx; }
int CURSOR_Y_ABSOLUT() { return K().cy; }

void AKTUELLES_FENSTER(int& x1, int& y1, int& x2, int& y2) {
  auto& k = K();
  x1 = k.fx1;
  y1 = k.fy1;
  x2 = k.fx2;
  y2 = k.fy2;
}

void SCHREIBE(std::string_view text) {
  for (char c : text) zeichen_ausgeben(static_cast<unsigned char>(c));
}

void SCHREIBE_ROH(std::string_view text) {
  for (char c : text) glyphe_ausgeben(static_cast<unsigned char>(c));
}

void SCHREIBE(char zeichen) { zeichen_ausgeben(static_cast<unsigned char>(zeichen)); }

void SCHREIBE_BREIT(std::string_view text, int breite) { SCHREIBE(RECHTSBUENDIG(text, breite)); }

void SCHREIBE_ZAHL(long wert, int breite) { SCHREIBE(RECHTSBUENDIG(wert, breite)); }

void SCHREIBEZEILE(std::string_view text) {
  SCHREIBE(text);
  zeichen_ausgeben(13);
  zeichen_ausgeben(10);
}

void LOESCHE_FENSTER() {
  auto& k = K();
  for (int y = k.fy1; y <= k.fy2; ++y)
    for (int x = k.fx1; x <= k.fx2; ++x) k.bild.Z[y - 1][x - 1] = {' ', k.attribut};
  k.cx = k.fx1;
  k.cy = k.fy1;
}

void LOESCHE_ZEILENREST() {
  auto& k = K();
  for (int x = k.cx; x <= k.fx2; ++x) k.bild.Z[k.cy - 1][x - 1] = {' ', k.attribut};
}

void TEXTFARBE(int farbe) {
  auto& k = K();
  unsigned char blink = farbe >= 16 ? 0x80 : 0;
  k.attribut = static_cast<unsigned char>((k.attribut & 0x70) | (farbe & 0x0F) | blink);
}

void HINTERGRUNDFARBE(int farbe) {
  auto& k = K();
  k.attribut = static_cast<unsigned char>((k.attribut & 0x8F) | ((farbe & 0x07) << 4));
}

void NORMALFARBE() { K().attribut = START_ATTRIBUT; }
unsigned char ATTRIBUT() { return K().attribut; }
void SETZE_ATTRIBUT(unsigned char a) { K().attribut = a; }

void BILD_LESEN(BILD& bild) { bild = K().bild; }
void BILD_SCHREIBEN(const BILD& bild) { K().bild = bild; }
const BILD& BILDSCHIRM() { return K().bild; }

void WIEDERHOLE_ZEICHEN(char zeichen, int anzahl) {
  ausgabe_zaehlen(anzahl > 0 ? anzahl : 0);
  auto& k = K();
  int stelle = (k.cy - 1) * SPALTEN + (k.cx - 1);
  for (int i = 0; i < anzahl && stelle < SPALTEN * ZEILEN; ++i, ++stelle)
    k.bild.Z[stelle / SPALTEN][stelle % SPALTEN] = {static_cast<unsigned char>(zeichen),
                                                     k.attribut};
}

void CURSORFORM(int start, int /*ende*/) { K().cursor_sichtbar = (start & 0x20) == 0; }
bool CURSOR_SICHTBAR() { return K().cursor_sichtbar; }
void RANDFARBE(int) {}

void BILD_ZEIGEN_VOR_BLOCKIEREN() {
  auto& k = K();
  zuletzt_gezeigt = uhr_ms();
  schreibzaehler = 0;
  if (k.backend) k.backend->zwischendurch_zeigen(k.bild, k.cx, k.cy, k.cursor_sichtbar);
}

void ARBEIT_BEGINNT() {
  zuletzt_gezeigt = uhr_ms();
  schreibzaehler = 0;
}

void WARTE(int millisekunden) {
  vor_dem_warten();
  zeigen();
  KONSOLE().warten(millisekunden);
  ARBEIT_BEGINNT();
}

void PIEPS() { KONSOLE().pieps(); }

// ----------------------------------------------------------- keyboard ----

namespace {

void ignorieren() {
  K().angekuendigt = {};
  K().angekuendigt_da = false;
  PIEPS();
}

// Every wait for a key or for time passes the end hook before and after
// it (the closing steps of an end that is due: BEENDEN.h).  A paste is
// ignored with one beep unless the read takes text: this is the one place
// that decides what a paste does where nobody asked for one.
unsigned char taste_lesen(bool text) {
  if (K().scan_vorgelesen >= 0) {
    // The scan code of the extended key whose 0 was just returned (it was
    // there with it: nothing to wait or show for).
    vor_dem_warten();
    auto c = static_cast<unsigned char>(K().scan_vorgelesen);
    K().scan_vorgelesen = -1;
    return c;
  }
  // A paste announced and left untaken was for no field: it is ignored.
  if (K().angekuendigt_da) ignorieren();
  for (;;) {
    vor_dem_warten();
    zeigen();
    unsigned char c = KONSOLE().taste();
    vor_dem_warten();
    ARBEIT_BEGINNT();
    if (c != 0) return c;
    unsigned char scan = KONSOLE().taste();  // comes with the 0
    if (scan != TASTE::EINGEFUEGT) {
      K().scan_vorgelesen = scan;
      return 0;
    }
    K().angekuendigt = KONSOLE().einfuegung_nehmen();
    K().angekuendigt_da = true;
    if (!text) {
      ignorieren();
      continue;
    }
    K().scan_vorgelesen = TASTE::EINGEFUEGT;
    return 0;
  }
}

}  // namespace

unsigned char TASTE_LESEN() { return taste_lesen(false); }
unsigned char TEXTTASTE_LESEN() { return taste_lesen(true); }

EINFUEGUNG EINFUEGUNG_NEHMEN() {
  EINFUEGUNG e = std::move(K().angekuendigt);
  K().angekuendigt = {};
  K().angekuendigt_da = false;
  return e;
}

void EINFUEGUNG_IGNORIEREN() {
  if (K().angekuendigt_da) ignorieren();
}

bool TASTE_BEREIT() {
  if (K().scan_vorgelesen >= 0) return true;
  for (;;) {
    vor_dem_warten();
    zeigen();
    bool bereit = KONSOLE().taste_bereit();
    ARBEIT_BEGINNT();
    // A paste first in line is no key: ignored, as every key read does.
    if (!bereit || !KONSOLE().einfuegung_vorn()) return bereit;
    K().angekuendigt = KONSOLE().einfuegung_nehmen();
    K().angekuendigt_da = true;
    ignorieren();
  }
}

unsigned char TASTE_NEHMEN() {
  unsigned char t = TASTE_LESEN();
  if (t == 0) TASTE_LESEN();
  return t;
}

void AUF_TASTE_WARTEN() {
  while (!TASTE_BEREIT()) WARTE(50);
}

// ------------------------------------------------------------ backends ----

void KONSOLE_SETZEN(std::unique_ptr<KONSOLE_BACKEND> backend) {
  auto& k = K();
  k.backend = std::move(backend);
  bild_leeren(k.bild, START_ATTRIBUT);
  k.fx1 = k.fy1 = 1;
  k.fx2 = SPALTEN;
  k.fy2 = ZEILEN;
  k.cx = k.cy = 1;
  k.attribut = START_ATTRIBUT;
  k.cursor_sichtbar = true;
  k.scan_vorgelesen = -1;
  k.angekuendigt = {};
  k.angekuendigt_da = false;
  // A new backend starts its own count towards the next intermediate picture.
  schreibzaehler = 0;
  zuletzt_gezeigt = uhr_ms();
}

KONSOLE_BACKEND& KONSOLE() {
  auto& k = K();
  if (!k.backend) {
    // A program reaches the console only after PROGRAMM_START; without a
    // backend there is nothing to show to or read from.
    std::fputs("kostilo: keine Konsole eingerichtet\n", stderr);
    std::abort();
  }
  return *k.backend;
}

bool KONSOLE_DA() { return K().backend != nullptr; }

namespace {
// Files and the printer show the picture before they may block.
const bool BLOCKIEREN_ANGEMELDET = (HAKEN().vor_blockieren = BILD_ZEIGEN_VOR_BLOCKIEREN, true);
}  // namespace
