// A small test-only program for the end-to-end tests of the platform layer.
//
//   testkind                 top level: a base picture, a window over it;
//                            started as a child (under any name, with any
//                            other command line): only the window, over
//                            the inherited screen.
//   testkind FENSTER n       a window of level n over the inherited screen.
//     In the window: 'k' starts another testkind (FENSTER n+1) as a child,
//     'f' one that ends with a run-time error (FEHLER); any other key
//     closes the window and ends with exit code 0.
//   testkind TASTEN [BEREIT] key log: every DOS code read is written as a
//                            number; 'q' ends.  BEREIT: wait with
//                            TASTE_BEREIT first (which must not consume).
//   testkind GLYPHEN         every code page 437 byte and every colour; a key ends.
//   testkind MENUE           a menu of 10 lines, Up/Down move the bar, Esc ends.
//   testkind FEHLER          a run-time error (exit code 2).
//   testkind ABSTURZ         a fatal signal (SIGSEGV).
//   testkind PIEPS           a bell, then a key ends.
//   testkind HAENGT          the base picture and a closing step that never
//                            finishes; a key ends.
//   testkind KIND_HAENGT     the base picture, then testkind HAENGT as its
//                            child.
//   testkind LANGSAM         the base picture and a closing step that is a
//                            save at work for longer than the closing
//                            path's deadline (as on a slow drive); at its
//                            end it writes C:\FERTIG.  A key ends.
//   testkind KIND_LANGSAM    the base picture, then testkind LANGSAM as
//                            its child.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "BEENDEN.h"
#include "PLATTFORM.h"
#include "SIGNALE.h"
#include "WINDOWS.h"

namespace {

void hauptbild() {
  AUSGABEFENSTER(1, 1, 80, 25);
  TEXTFARBE(7);
  HINTERGRUNDFARBE(1);
  LOESCHE_FENSTER();
  for (int y = 2; y <= 25; ++y) {
    GEHEZU(1, y);
    WIEDERHOLE_ZEICHEN(static_cast<char>(177), 80);  // ▒
  }
  GEHEZU(1, 1);
  TEXTFARBE(0);
  HINTERGRUNDFARBE(7);
  WIEDERHOLE_ZEICHEN(' ', 80);
  SCHREIBE(" Testkind: Hauptbild"_cp);
  GEHEZU(1, 25);
  SCHREIBE(" Verzeichnis: "_cp + AKTUELLES_VERZEICHNIS());
}

void zeige_taste(int zeile, unsigned char c, unsigned char scan, bool erweitert) {
  GEHEZU(2, zeile);
  LOESCHE_ZEILENREST();
  SCHREIBE("Taste: "_cp);
  SCHREIBE_ZAHL(c);
  if (erweitert) {
    SCHREIBE(" ");
    SCHREIBE_ZAHL(scan);
  }
}

int fenster(int stufe) {
  INSTALL();
  CURSOROFF();
  int x = 10 + 4 * stufe, y = 4 + 2 * stufe;
  std::string titel = "[ Testkind " + std::to_string(stufe) + " ]";
  FENSTERAUF(x, y, x + 40, y + 7, 1, titel, 14, 4);
  LOESCHE_FENSTER();  // opening does not clear the interior
  GEHEZU(2, 1);
  SCHREIBE("Stufe "_cp);
  SCHREIBE_ZAHL(stufe);
  GEHEZU(2, 2);
  SCHREIBE("Taste drücken...  (k = Kind)"_cp);
  for (;;) {
    unsigned char c = TASTE_LESEN();
    unsigned char scan = 0;
    if (c == 0) scan = TASTE_LESEN();
    zeige_taste(4, c, scan, c == 0);
    if (c == 'k') {
      STARTE_PROGRAMM("TESTKIND.EXE", "FENSTER " + std::to_string(stufe + 1));
      GEHEZU(2, 5);
      SCHREIBE("Kind beendet"_cp);
      continue;
    }
    if (c == 'f') {
      STARTE_PROGRAMM("TESTKIND.EXE", "FEHLER");
      GEHEZU(2, 5);
      SCHREIBE("Kind mit Fehler"_cp);
      continue;
    }
    break;
  }
  FENSTERZU();
  return 0;
}

int tasten(bool bereit) {
  AUSGABEFENSTER(1, 1, 80, 25);
  NORMALFARBE();
  LOESCHE_FENSTER();
  SCHREIBE("Tastenprotokoll (q = Ende)"_cp);
  AUSGABEFENSTER(1, 3, 80, 25);
  for (;;) {
    if (bereit) {
      while (!TASTE_BEREIT()) WARTE(5);
      // Asking again changes nothing: the key is still there.
      if (!TASTE_BEREIT()) SCHREIBE("VERLOREN "_cp);
    }
    unsigned char c = TASTE_LESEN();
    SCHREIBE_ZAHL(c);
    SCHREIBE(" ");
    if (c == 'q') break;
  }
  return 0;
}

int glyphen() {
  AUSGABEFENSTER(1, 1, 80, 25);
  NORMALFARBE();
  LOESCHE_FENSTER();
  // Rows 1-4: the 256 bytes, 64 per row.
  for (int c = 0; c < 256; ++c) {
    GEHEZU(c % 64 + 1, c / 64 + 1);
    WIEDERHOLE_ZEICHEN(static_cast<char>(c), 1);
  }
  // Rows 6-13: background 0-7; columns 1-16: foreground 0-15, letter 'X'.
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      GEHEZU(fg + 1, bg + 6);
      SETZE_ATTRIBUT(static_cast<unsigned char>(fg + 16 * bg));
      WIEDERHOLE_ZEICHEN('X', 1);
    }
  // Row 15: blinking yellow on red.
  GEHEZU(1, 15);
  SETZE_ATTRIBUT(0xCE);
  SCHREIBE("Blinken");
  NORMALFARBE();
  GEHEZU(1, 17);
  SCHREIBE("Taste = Ende"_cp);
  CURSORFORM(0x20, 0);
  TASTE_LESEN();
  return 0;
}

int menue() {
  hauptbild();
  INSTALL();
  CURSOROFF();
  FENSTERAUF(20, 5, 60, 18, 1, "[ Menü ]"_cp, 0, 1);
  LOESCHE_FENSTER();
  const int n = 10;
  auto zeile = [&](int i, bool markiert) {
    GEHEZU(2, i + 1);
    if (markiert) {
      TEXTFARBE(1);
      HINTERGRUNDFARBE(0);
    } else {
      TEXTFARBE(0);
      HINTERGRUNDFARBE(1);
    }
    SCHREIBE(" Menüpunkt "_cp);
    SCHREIBE_ZAHL(i + 1, 2);
    SCHREIBE("                   ");
  };
  for (int i = 0; i < n; ++i) zeile(i, i == 0);
  int wahl = 0;
  for (;;) {
    unsigned char c = TASTE_LESEN();
    if (c == 27) break;
    if (c != 0) continue;
    unsigned char scan = TASTE_LESEN();
    int neu = wahl;
    if (scan == TASTE::RUNTER) neu = (wahl + 1) % n;
    if (scan == TASTE::HOCH) neu = (wahl + n - 1) % n;
    if (neu != wahl) {
      zeile(wahl, false);
      zeile(neu, true);
      wahl = neu;
    }
  }
  FENSTERZU();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Started by a parent (any name, any command line): the window goes over
  // the inherited screen, nothing else is drawn.
  bool als_kind = std::getenv("KOSTILO_BILD_FD") != nullptr;
  PROGRAMM_START(argc, argv);
  std::string modus = PARAMETER(1);
  int code = 0;
  if (modus == "FENSTER") {
    int stufe = std::atoi(PARAMETER(2).c_str());
    code = fenster(stufe > 0 ? stufe : 1);
  } else if (modus == "TASTEN") {
    code = tasten(PARAMETER(2) == "BEREIT");
  } else if (modus == "GLYPHEN") {
    code = glyphen();
  } else if (modus == "MENUE") {
    code = menue();
  } else if (modus == "FEHLER") {
    hauptbild();
    TASTE_BEREIT();  // shows the picture
    LAUFZEITFEHLER(EAFEHLER::LESEFEHLER, "TEST.DAT");
  } else if (modus == "ABSTURZ") {
    hauptbild();
    TASTE_BEREIT();
    ::raise(SIGSEGV);
  } else if (modus == "HAENGT") {
    // A closing step that never finishes, as on a file system that hangs.
    hauptbild();
    ENDESICHERUNG haengt([] {
      for (;;) ::pause();
    });
    TASTE_LESEN();
  } else if (modus == "LANGSAM") {
    hauptbild();
    ENDESICHERUNG langsam([] {
      SPEICHERVORGANG speichern;
      // At work the whole time (a busy process, as one in a disk wait),
      // past the deadline of this program and that of its parent.
      const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(KIND_FRIST_S + 1);
      volatile unsigned long zaehler = 0;
      while (std::chrono::steady_clock::now() < bis) zaehler = zaehler + 1;
      HOSTDATEI_SICHER_SCHREIBEN(LAUFWERK_WURZEL() + "/FERTIG", "fertig", 6);
    });
    TASTE_LESEN();
  } else if (modus == "KIND_LANGSAM") {
    hauptbild();
    STARTE_PROGRAMM("TESTKIND.EXE", "LANGSAM");
    TASTE_LESEN();
  } else if (modus == "KIND_HAENGT") {
    hauptbild();
    STARTE_PROGRAMM("TESTKIND.EXE", "HAENGT");
    TASTE_LESEN();
  } else if (modus == "PIEPS") {
    hauptbild();
    PIEPS();
    TASTE_LESEN();
  } else {
    if (!als_kind) hauptbild();
    code = fenster(1);
  }
  PROGRAMM_ENDE(code);
}
