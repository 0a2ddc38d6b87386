// LEBMIT1: the product entry and edit form.  A free cursor moves over the
// whole window; what a key does depends on where the cursor stands.
#include <string>

#include "HS.h"
#include "LEBMIT1.h"
#include "LEBMIT1_INTERN.h"
#include "RECHNER.h"
#include "SONDERTASTEN.h"
#include "WINDOWS.h"

namespace {

const char* const FORM_BEDINGUNG[11] = {
    "   Lactasemangel -------------", "   Zöliakie ------------------",
    "   gastroösophagealer Reflux -", "   Obstipation ---------------",
    "   Leber / Galle / Magen -----", "   Gicht ---------------------",
    "   Diabetes Mellitus ---------", "   Hypertonie ----------------",
    "   Hypertriglycerinämie ------", "   Hypercholesterinämie ------",
    "   Übergewicht ---------------",
};
const char* const HINWEIS_BEDINGUNG[11] = {
    " Für Lactasemangel            ", " Für Zöliakie                 ",
    " Für gastroösophagealer Reflux", " Für Obstipation              ",
    " Für Leber / Galle / Magen    ", " Für Gicht                    ",
    " Für Diabetes Mellitus        ", " Für Hypertonie               ",
    " Für Hypertriglycerinämie     ", " Für Hypercholesterinämie     ",
    " Für Übergewicht              ",
};
// Legend rows 18..22 in the order B, G, W, V, N.
const char* const LEGENDE_TASTE[5] = {"[B]", "[G]", "[W]", "[V]", "[N]"};
const char* const LEGENDE_TEXT[5] = {
    "    Besonders geeignet ", "              Geeignet ", "      Weniger geeignet ",
    " Vollkommen ungeeignet ", "               Neutral ",
};
const unsigned char MARKE[5] = {EIGNUNG_BESONDERS, EIGNUNG_GEEIGNET, EIGNUNG_WENIGER,
                                EIGNUNG_UNGEEIGNET, EIGNUNG_NEUTRAL};
const char* const HINWEIS_MARKE[4] = {"besonders geeignet    ", "geeignet              ",
                                      "weniger geeignet      ", "vollkommen ungeeignet "};

const char F = '\xC5';  // ┼
const char K = '\xD9';  // ┘
const char S = '\xB3';  // │
const char W = '\xC4';  // ─
const std::string R = "<\xC4\xD9 ";  // <─┘

// The mark whose Enter columns hold column x (34..58), 0 for none.
unsigned char MARKE_BEI_SPALTE(int x) {
  if (x < 34 || x > 58) return 0;
  return MARKE[(x - 34) / 5];
}

unsigned char MARKE_ZU_BUCHSTABE(unsigned char ch) {
  switch (static_cast<unsigned char>(UPPER(static_cast<char>(ch)))) {
    case 'B': return EIGNUNG_BESONDERS;
    case 'G': return EIGNUNG_GEEIGNET;
    case 'W': return EIGNUNG_WENIGER;
    case 'V': return EIGNUNG_UNGEEIGNET;
    case 'N': return EIGNUNG_NEUTRAL;
    default: return 0;
  }
}

bool IM_RASTER(int x, int y) { return y >= 6 && y <= 16 && x >= 4 && x <= 58; }

}  // namespace

void EINGEBEN(int NR) {
  int POSX = 19;
  int POSY = 2;
  int XPUF = 0;
  int YPUF = 0;
  std::string ZEICHEN;
  const int LETZTER = LETZTER_FREIER_PLATZ();

  FENSTERAUF(1, 1, 80, 25, 1, "[  Zutaten eingeben/löschen/verändern  ]"_cp, 0, 1);
  LOESCHE_FENSTER();

  auto SATZ = [&]() -> TYPE_TABELLE& { return *ZUTATENTABELLE[NR]; };

  // A short notice in the otherwise empty row 1, cleared by the next redraw.
  auto MELDUNG = [&](const std::string& text) {
    GEHEZU(1, 1);
    LOESCHE_ZEILENREST();
    INVERSEON();
    SCHREIBE(text);
    INVERSEOFF();
  };

  auto ZEICHNEN = [&]() {
    CURSOROFF();
    // Slot MAXTEST is never shown: it must stay empty so that the saved
    // table can always be loaded again.
    if (NR > LETZTER) NR = LETZTER;
    if (NR < 0) NR = 0;
    INVERSEOFF();
    GEHEZU(1, 1);
    LOESCHE_ZEILENREST();
    TYPE_TABELLE& satz = SATZ();

    GEHEZU(1, 2);
    SCHREIBE("    Bezeichnung  : ");
    std::string name = satz.TEXT.S();
    if (name.size() < 40) name.append(40 - name.size(), '\xB0');
    SCHREIBE_ROH(name);  // data: bytes as glyphs
    SCHREIBE("<");
    SCHREIBE(" (max. 40 Zeichen)");

    GEHEZU(1, 4);
    SCHREIBE("    Kilokalorien : ");
    INVERSEON();
    SCHREIBE_ROH(RECHTSBUENDIG(satz.KCAL.S(), 3));
    SCHREIBE("<");
    INVERSEOFF();
    SCHREIBE(" pro 100 g  /    Kilojoule    : ");
    INVERSEON();
    SCHREIBE_ROH(RECHTSBUENDIG(satz.KJOULE.S(), 4));
    SCHREIBE("<");
    INVERSEOFF();
    SCHREIBE(" pro 100 g ");

    for (int i = 0; i < 11; ++i) {
      std::string zeile = CP437_AUS_UTF8(FORM_BEDINGUNG[i]) + "\xAF";  // »
      for (int x = 32; x <= 55; ++x) {
        bool knoten = x == 36 || x == 41 || x == 46 || x == 51;
        zeile += knoten ? (i == 0 ? '\xC2' : F) : W;  // ┬ on the first row
      }
      zeile += i == 0 ? '\xBF' : '\xB4';  // ┐ or ┤
      GEHEZU(1, i + 6);
      SCHREIBE(zeile);
    }
    for (int x : {36, 41, 46, 51, 56}) {
      GEHEZU(x, 17);
      SCHREIBE(S);
    }
    for (int k = 0; k < 5; ++k) {
      GEHEZU(1, 18 + k);
      SCHREIBE(" ");
      INVERSEON();
      SCHREIBE(LEGENDE_TASTE[k]);
      INVERSEOFF();
      std::string zeile = std::string(LEGENDE_TEXT[k]) + "\xAF";
      for (int x = 29; x < MARKE[k]; ++x) zeile += W;
      zeile += K;
      for (int x = MARKE[k] + 1; x <= 56; ++x) zeile += (x - 36) % 5 == 0 ? S : ' ';
      SCHREIBE(zeile);
    }

    CURSORON();
    if (NR > ANZAHL_DER_EINTRAEGE) ANZAHL_DER_EINTRAEGE = NR;
    for (int i = 1; i <= 11; ++i) {
      GEHEZU(satz.TEIL[i - 1], i + 5);
      if (satz.TEIL[i - 1] >= 1 && satz.TEIL[i - 1] <= 78) SCHREIBE('\xFB');  // √
    }
  };

  auto STATUS = [&]() {
    XPUF = POSX;
    YPUF = POSY;
    GEHEZU(1, 23);
    INVERSEON();
    SCHREIBE(std::string(56, ' '));
    INVERSEOFF();
    GEHEZU(57, 23);
    LOESCHE_ZEILENREST();
    SCHREIBE(" Nr.:" + RECHTSBUENDIG(NR, 4) + "/" + RECHTSBUENDIG(ANZAHL_DER_EINTRAEGE, 4));

    INVERSEON();
    const std::string knopf[9] = {
        "[ SUCHEN     F10  ]",
        "[ Zu    0    Home ]",
        "[ Zu" + RECHTSBUENDIG(ANZAHL_DER_EINTRAEGE, 5) + "    End  ]",
        "[ 9 vor      +    ]",
        "[ 9 zurück   -    ]"_cp,
        "[ 1 vor      PgUp ]",
        "[ 1 zurück   PgDn ]"_cp,
        "[ ENDE       Esc  ]",
        "[ LÖSCKEN    F2   ]"_cp,
    };
    for (int k = 0; k < 9; ++k) {
      GEHEZU(59, 6 + 2 * k);
      SCHREIBE(knopf[k]);
    }

    GEHEZU(1, 23);
    if (YPUF == 2 && XPUF >= 5 && XPUF <= 60) {
      SCHREIBE(AUFGEFUELLT(" Bezeichnung eingeben", 56));
    } else if (YPUF == 4 && XPUF >= 5 && XPUF <= 24) {
      SCHREIBE(AUFGEFUELLT(" Brennwert in Kilokalorien eingeben", 56));
    } else if (YPUF == 4 && XPUF >= 42 && XPUF <= 60) {
      SCHREIBE(AUFGEFUELLT(" Brennwert in Kilojoule eingeben", 56));
    } else if (IM_RASTER(XPUF, YPUF)) {
      SCHREIBE(CP437_AUS_UTF8(HINWEIS_BEDINGUNG[YPUF - 6]));
      if (XPUF >= 34 && XPUF <= 53) SCHREIBE(HINWEIS_MARKE[(XPUF - 34) / 5] + R);
      if (XPUF >= 54) {
        GEHEZU(1, 23);
        SCHREIBE("Neutral wenn normale Portionen      " + R);
      }
    }
    INVERSEOFF();
    POSX = XPUF;
    POSY = YPUF;
  };

  auto NACH_FELD = [&]() {
    POSX = SPALTE();
    POSY = ZEILE();
  };

  auto NAME_BEARBEITEN = [&](unsigned char CH) {
    // An empty slot gets no name once MAXTEST products are held (one that
    // sorts behind the filler may stand in slot MAXTEST after F2).
    if (IST_LEER(SATZ()) && TABELLE_VOLL()) {
      PIEPS();
      MELDUNG(TABELLE_VOLL_TEXT());
      GEHEZU(POSX, POSY);
      return;
    }
    ZEICHEN = CH >= 32 ? std::string(1, static_cast<char>(CH)) : std::string();
    const std::string vorher = SATZ().TEXT.S();
    std::string text = vorher;
    if (text == LEER) text.clear();
    int pos = POSX - 19;
    bool zurueck = false;
    for (;;) {
      text = EINLESEN(FELDFORM::EINLESEN_ZUTAT, ZEICHEN, text, 20, 2, pos, ZEICHENBEREICH(32, 255),
                      40, 23, 20, 4, HS::SEITE_ZUTATENEINGEBEN);
      // A name that sorts behind the empty slots could not be kept: the
      // field is offered again.  Esc there gives up the edit and brings
      // back the name as it was, so the user is never held in the field.
      if (text == LEER || UNTER_LEER(text)) break;
      if (FELD_ESC) {
        text = vorher;
        zurueck = true;
        break;
      }
      PIEPS();
      MELDUNG(NAME_ABGELEHNT_TEXT());
      ZEICHEN.clear();
      pos = 1;
    }
    SATZ().TEXT = text;
    NACH_FELD();
    if (zurueck) {
      ZEICHNEN();  // the name row still shows the refused text
    } else {
      GEHEZU(1, 1);
      LOESCHE_ZEILENREST();
    }
    GEHEZU(POSX, POSY);
  };

  auto KCAL_BEARBEITEN = [&](unsigned char CH) {
    ZEICHEN = CH >= '0' && CH <= '9' ? std::string(1, static_cast<char>(CH)) : std::string();
    SATZ().KCAL = "";
    std::string text = EINLESEN(FELDFORM::EINLESEN_ZUTAT, ZEICHEN, "", 20, 4, POSX - 19,
                                ZEICHENMENGE("0123456789"), 3, 23, 4, 6, HS::SEITE_ZUTATENEINGEBEN);
    NACH_FELD();
    SATZ().KCAL = text;
    long kj = KJOULE_AUS_KCAL(TEXT_ZAHL(text));
    SATZ().KJOULE = RECHTSBUENDIG(kj, 4);
    ZEICHNEN();
  };

  auto KJOULE_BEARBEITEN = [&](unsigned char CH) {
    ZEICHEN = CH >= '0' && CH <= '9' ? std::string(1, static_cast<char>(CH)) : std::string();
    const TYPE_TABELLE vorher = SATZ();
    SATZ().KJOULE = "";
    int pos = POSX - 55;
    std::string text;
    long kcal;
    bool abgelehnt = false;
    for (;;) {
      text = EINLESEN(FELDFORM::EINLESEN_ZUTAT, ZEICHEN, "", 56, 4, pos, ZEICHENMENGE("0123456789"),
                      4, 23, 4, 6, HS::SEITE_ZUTATENEINGEBEN);
      kcal = KCAL_AUS_KJOULE(TEXT_ZAHL(text));
      // The file keeps three kcal characters: from 4185 kJ on the value
      // would be cut, so the field is offered again, with the reason.  Esc
      // on a refused value keeps both values as they were.
      if (FELD_ESC && (abgelehnt || kcal > 999)) {
        abgelehnt = true;
        break;
      }
      if (kcal <= 999) {
        abgelehnt = false;
        break;
      }
      abgelehnt = true;
      PIEPS();
      MELDUNG(KJOULE_ZU_GROSS_TEXT());
      ZEICHEN.clear();
      pos = 1;
    }
    NACH_FELD();
    if (abgelehnt) {
      SATZ().KCAL = vorher.KCAL;
      SATZ().KJOULE = vorher.KJOULE;
    } else {
      SATZ().KJOULE = text;
      SATZ().KCAL = RECHTSBUENDIG(kcal, 3).substr(0, 3);
    }
    ZEICHNEN();
  };

  // Marks: set by letter or Enter; the cursor goes to the next row.
  auto MARKE_SETZEN = [&](unsigned char wert) {
    if (wert != 0) {
      SATZ().TEIL[POSY - 6] = wert;
      VERAENDERT = true;
    }
    if (POSY == 16) {
      POSX = 20;
      POSY = 2;
    } else {
      POSX = 4;
      ++POSY;
    }
    ZEICHNEN();
  };

  auto LOESCHEN = [&]() {
    FENSTERAUF(10, 10, 70, 14, 1, "[  Programminformation  ]", 1, 0);
    LOESCHE_FENSTER();
    SCHREIBEZEILE();
    SCHREIBE("  Lösche ..."_cp);
    LEERSATZ(SATZ());
    SORT(0, MAXTEST);
    FENSTERZU();
    POSX = 20;
    POSY = 2;
    ZEICHNEN();
  };

  // F10 and the search button.  Returns false when the form must close.
  auto SUCHE = [&](bool knopf) {
    NR = SUCHEN(NR, "");
    if (!GEFUNDEN) return false;
    if (knopf && PRODUKT_GEWAEHLT) {
      POSX = 20;
      POSY = 2;
    }
    ZEICHNEN();
    return true;
  };

  // Browsing: the move is made only when its condition holds.
  auto BLAETTERN = [&](bool erlaubt, int neu, bool cursor_zum_namen) {
    if (!erlaubt) return false;
    NR = neu;
    if (cursor_zum_namen) {
      POSX = 20;
      POSY = 2;
    }
    ZEICHNEN();
    return true;
  };

  auto AM_ENDE = [&]() {
    // Browsing stops silently at the last slot that may be filled; only a
    // table that holds all the products it can keep says so.
    if (NR >= LETZTER && TABELLE_VOLL()) MELDUNG(TABELLE_VOLL_TEXT());
  };

  ZEICHNEN();
  for (;;) {
    STATUS();
    GEHEZU(POSX, POSY);
    CURSORON();
    unsigned char CH = TASTE_LESEN();

    if (CH == 0) {
      switch (unsigned char scan = TASTE_LESEN()) {
        case TASTE::HOCH: if (POSY > 1) --POSY; break;
        case TASTE::RUNTER: if (POSY < 23) ++POSY; break;
        case TASTE::LINKS: if (POSX > 1) --POSX; break;
        case TASTE::RECHTS: if (POSX < 78) ++POSX; break;
        case TASTE::BILDHOCH:
          if (!BLAETTERN(NR < LETZTER, NR + 1, true)) AM_ENDE();
          break;
        case TASTE::BILDRUNTER: BLAETTERN(NR > 0, NR - 1, true); break;
        case TASTE::POS1: BLAETTERN(true, 0, true); break;
        case TASTE::ENDE: BLAETTERN(true, ANZAHL_DER_EINTRAEGE, true); break;
        case TASTE::F2: LOESCHEN(); break;
        case TASTE::F10:
          if (!SUCHE(false)) {
            FENSTERZU();
            CURSORON();
            return;
          }
          break;
        default: SONDERTASTE(scan, HS::SEITE_ZUTATENEINGEBEN); break;
      }
      continue;
    }

    if (CH == TASTE::ESC) {
      FENSTERZU();
      CURSORON();
      return;
    }

    if (CH == TASTE::ENTER) {
      if (POSY == 2 && POSX >= 5 && POSX <= 60) {
        POSX = 20;
      } else if (POSY == 4 && ((POSX >= 5 && POSX <= 24) || (POSX >= 42 && POSX <= 60))) {
        POSX = 4;
        POSY = 6;
      } else if (IM_RASTER(POSX, POSY)) {
        MARKE_SETZEN(MARKE_BEI_SPALTE(POSX));
      } else if (POSX >= 59 && POSX <= 77 && POSY >= 6 && POSY <= 22 && POSY % 2 == 0) {
        switch (POSY) {
          case 6:
            if (!SUCHE(true)) {
              FENSTERZU();
              CURSORON();
              return;
            }
            break;
          case 8: BLAETTERN(true, 0, true); break;
          case 10: BLAETTERN(true, ANZAHL_DER_EINTRAEGE, true); break;
          case 12: BLAETTERN(NR + 9 < MAXTEST, NR + 9, true); break;
          case 14: BLAETTERN(NR >= 9, NR - 9, true); break;
          case 16:
            if (!BLAETTERN(NR < LETZTER, NR + 1, true)) AM_ENDE();
            break;
          case 18: BLAETTERN(NR >= 1, NR - 1, true); break;
          case 20:
            FENSTERZU();
            CURSORON();
            return;
          case 22:
            LEERSATZ(SATZ());
            VERAENDERT = true;
            POSX = 20;
            POSY = 2;
            ZEICHNEN();
            break;
        }
      }
      continue;
    }

    if (CH == '-' && NR >= 9) {
      BLAETTERN(true, NR - 9, false);
      continue;
    }
    if (CH == '+' && NR + 9 < MAXTEST) {
      BLAETTERN(true, NR + 9, false);
      continue;
    }
    unsigned char marke = MARKE_ZU_BUCHSTABE(CH);
    if (marke != 0 && IM_RASTER(POSX, POSY)) {
      MARKE_SETZEN(marke);
      continue;
    }
    if (CH < 14) continue;
    if (POSY == 2 && POSX >= 20 && POSX <= 59) {
      NAME_BEARBEITEN(CH);
    } else if (POSY == 4 && POSX >= 20 && POSX <= 22) {
      KCAL_BEARBEITEN(CH);
    } else if (POSY == 4 && POSX >= 56 && POSX <= 59) {
      KJOULE_BEARBEITEN(CH);
    }
  }
}
