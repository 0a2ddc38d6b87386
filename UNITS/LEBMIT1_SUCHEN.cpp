// LEBMIT1: the product search and its hit list.
#include <cstdint>
#include <memory>

#include "HS.h"
#include "LEBMIT1.h"
#include "LEBMIT1_INTERN.h"
#include "SONDERTASTEN.h"
#include "WINDOWS.h"

bool PRODUKT_GEWAEHLT = false;

namespace {

// Hit record: a copy of the product and its slot (63 bytes as designed).
#pragma pack(push, 1)
struct HGH {
  TYPE_TABELLE GEFUNDEN;
  int16_t TABSIZE;
};
#pragma pack(pop)
static_assert(sizeof(HGH) == 63);

std::string EIGNUNGSTEXT(unsigned char teil) {
  switch (teil) {
    case EIGNUNG_BESONDERS: return " Besonders gut geeignet ";
    case EIGNUNG_GEEIGNET: return " Geeignet ";
    case EIGNUNG_WENIGER: return " Nicht geeignet ";
    case EIGNUNG_UNGEEIGNET: return " Vollkommen ungeeignet ";
    case EIGNUNG_NEUTRAL: return " Neutral wenn norm. Portionen ";
    default: return "";
  }
}

std::string SUCHWORT_ERFRAGEN() {
  FENSTERAUF(9, 10, 71, 15, 1, "[  Zutaten suchen  ]", 0, 1);
  LOESCHE_FENSTER();
  SCHREIBEZEILE(" Bitte geben Sie hier ein,nach welchem Produkt Sie suchen.");
  SCHREIBE(" >> ");
  std::string wort = EINLESEN2(FELDFORM::EINLESEN2_ZUTAT, "", "", 5, 2, 4, ZEICHENBEREICH(32, 255),
                               40, 4, 1, 1, HS::SEITE_PRODUCKTE_SUCHEN);
  FENSTERZU();
  return wort;
}

// Nothing found: offer to enter the product.  The new slot or ALT; not
// GEFUNDEN when the table stays without a product.
SUCHERGEBNIS NEU_ANBIETEN(int ALT, const std::string& SUCHBEGRIFF, bool gefunden) {
  int NUMMER = ALT;
  FENSTERAUF(5, 10, 75, 20, 1, "", 0, 1);
  LOESCHE_FENSTER();
  PIEPS();
  SCHREIBEZEILE(" Der von  Ihnen  gesuchte  Eintrag ist  nicht  vorhanden.");
  SCHREIBEZEILE(" Drücken Sie die  Taste   >> RETURN <<   um das  Produkt neu"_cp);
  SCHREIBEZEILE(" in die Tabelle  einzutragen oder  >> Esc <<  um diesen Teil");
  SCHREIBE(" des Programmes zu verlassen.");
  unsigned char CH;
  for (;;) {
    CH = TASTE_LESEN();
    if (CH == 0) {
      unsigned char scan = TASTE_LESEN();
      SONDERTASTE(scan, HS::SEITE_ZUTATENEINGEBEN);
      continue;
    }
    if (CH == TASTE::ENTER || CH == TASTE::ESC) break;
  }
  if (CH == TASTE::ENTER) {
    gefunden = true;
    int platz = NEUER_PLATZ();
    if (platz < 0 || !UNTER_LEER(SUCHBEGRIFF)) {
      // No slot may be used (the last one stays free), or the name would
      // sort behind the empty slots and be lost: refuse, with a word why.
      PIEPS();
      LOESCHE_FENSTER();
      SCHREIBEZEILE();
      SCHREIBEZEILE(platz < 0 ? TABELLE_VOLL_TEXT() : NAME_ABGELEHNT_TEXT());
      SCHREIBE(" Taste drücken..."_cp);
      TASTE_NEHMEN();
      if (ANZAHL_DER_EINTRAEGE < 0) gefunden = false;
    } else {
      if (ANZAHL_DER_EINTRAEGE < 0) ANZAHL_DER_EINTRAEGE = 0;
      NUMMER = platz;
      TYPE_TABELLE& satz = *ZUTATENTABELLE[NUMMER];
      LEERSATZ(satz);
      PLATZWERTE_LEEREN(NUMMER);
      satz.TEXT = SUCHBEGRIFF;
      VERAENDERT = true;
      EINGEBEN(NUMMER);
      PRODUKT_GEWAEHLT = true;  // the nested form may have searched too
    }
  }
  FENSTERZU();
  return {NUMMER, gefunden};
}

// The hit list's window with its fixed texts: how many were found, the keys
// and the field names.
void HITLISTE_RAHMEN(int ANZAHL_GEFUNDEN, int ASA) {
  FENSTERAUF(3, 2, 77, 23, 1, "[    Suchauswahl   ]", 0, 1);
  LOESCHE_FENSTER();
  GEHEZU(1, 1);
  SCHREIBE(" Hier sind ");
  INVERSEON();
  SCHREIBE_ZAHL(ANZAHL_GEFUNDEN, 3);
  SCHREIBE(" von ");
  SCHREIBE_ZAHL(ASA, 3);
  INVERSEOFF();
  SCHREIBE(" gefundenen Einträgen.Sie können sich nun alle"_cp);
  GEHEZU(1, 2);
  SCHREIBE(" gefundenen Einträge ansehen.Mit \"PgUp\" & \"PgDn\" können Sie wechseln."_cp);
  GEHEZU(1, 3);
  SCHREIBE(" Bestätigen Sie das richtige Produkt mit >> RETURN <<"_cp);
  INVERSEON();
  GEHEZU(1, 20);
  LOESCHE_ZEILENREST();
  SCHREIBE(" F1  F5   PgUp   PgDn   RETURN    Esc ");
  INVERSEOFF();
  GEHEZU(1, 4);
  SCHREIBE(" Bezeichnung     :");
  GEHEZU(1, 5);
  SCHREIBE(" Kcal. / KJoule. :");
  GEHEZU(1, 7);
  SCHREIBE(" Eignungen       :");
  for (int i = 0; i < 11; ++i) {
    GEHEZU(1, i + 8);
    SCHREIBE(KRANKHEITSZEILE(i, " Für ", 32, '-', true) + "\xAF");  // »
  }
}

// One hit in the hit list: its name, energy, marks and slot.
void HITLISTE_EINTRAG(const HGH& h) {
  INVERSEON();
  GEHEZU(23, 4);
  LOESCHE_ZEILENREST();
  SCHREIBE_ROH(RECHTSBUENDIG(h.GEFUNDEN.TEXT.S(), 41));  // data: bytes as glyphs
  GEHEZU(23, 5);
  SCHREIBE_ROH(RECHTSBUENDIG(h.GEFUNDEN.KCAL.S(), 4));
  SCHREIBE(" / ");
  SCHREIBE_ROH(RECHTSBUENDIG(h.GEFUNDEN.KJOULE.S(), 4));
  SCHREIBE(" ");
  for (int i = 1; i <= 11; ++i) {
    GEHEZU(35, i + 7);
    LOESCHE_ZEILENREST();
    SCHREIBE_BREIT(EIGNUNGSTEXT(h.GEFUNDEN.TEIL[i - 1]), 30);
  }
  GEHEZU(54, 20);
  LOESCHE_ZEILENREST();
  SCHREIBE(" Eintrag :");
  SCHREIBE_ZAHL(h.TABSIZE, 4);
  SCHREIBE(" ");
  INVERSEOFF();
}

// The hit list: hits G[1..ANZAHL_GEFUNDEN]; returns the chosen slot or ALT.
int HITLISTE(int ALT, const HGH* G, int ANZAHL_GEFUNDEN, int ASA) {
  HITLISTE_RAHMEN(ANZAHL_GEFUNDEN, ASA);

  int NUMMER = ALT;
  int AKTUELL = 1;
  for (;;) {
    const HGH& h = G[AKTUELL];
    HITLISTE_EINTRAG(h);

    unsigned char CH = TASTE_LESEN();
    if (CH == 0) {
      switch (unsigned char scan = TASTE_LESEN()) {
        case TASTE::BILDHOCH:
          if (AKTUELL < ANZAHL_GEFUNDEN) ++AKTUELL;
          else PIEPS();
          break;
        case TASTE::BILDRUNTER:
          if (AKTUELL > 1) --AKTUELL;
          else PIEPS();
          break;
        default: SONDERTASTE(scan, HS::SEITE_ZUTATENEINGEBEN); break;
      }
      continue;
    }
    if (CH == TASTE::ENTER) {
      NUMMER = h.TABSIZE;
      PRODUKT_GEWAEHLT = true;
      break;
    }
    if (CH == TASTE::ESC) break;
  }
  FENSTERZU();
  return NUMMER;
}

}  // namespace

SUCHERGEBNIS SUCHEN(int ALT, std::string SUCHBEGRIFF) {
  PRODUKT_GEWAEHLT = false;
  int NUMMER = ALT;
  int ANZAHL_GEFUNDEN = 0;
  bool gefunden = true;
  if (SUCHBEGRIFF.size() > 40) SUCHBEGRIFF.resize(40);
  if (SUCHBEGRIFF.empty()) SUCHBEGRIFF = SUCHWORT_ERFRAGEN();

  // G[1..101]; element 0 is not used.
  std::unique_ptr<HGH[]> G(new HGH[102]);
  int ASA = 0;
  if (ANZAHL_DER_EINTRAEGE >= 0) {
    for (int i = 0; i <= ANZAHL_DER_EINTRAEGE && i <= MAXTEST; ++i) {
      const TYPE_TABELLE& satz = *ZUTATENTABELLE[i];
      std::string name = satz.TEXT.S();
      if (!UNTER_LEER(name) || name.find(SUCHBEGRIFF) == std::string::npos) continue;
      ++ASA;
      if (ANZAHL_GEFUNDEN < 101) ++ANZAHL_GEFUNDEN;
      G[ANZAHL_GEFUNDEN].GEFUNDEN = satz;
      G[ANZAHL_GEFUNDEN].TABSIZE = static_cast<int16_t>(i);
    }
  } else {
    ANZAHL_GEFUNDEN = 0;
    gefunden = false;
  }

  if (ANZAHL_GEFUNDEN >= 100) {
    ANZAHL_GEFUNDEN = 100;
    FENSTERAUF(10, 10, 70, 16, 1, "[  Programminformation  ]", 0, 1);
    LOESCHE_FENSTER();
    SCHREIBEZEILE(" Es wurden " + std::to_string(ASA) + " Einträge gefunden, so das"_cp);
    SCHREIBEZEILE(" nicht alle Einträge dargestellt werden können,die"_cp);
    SCHREIBEZEILE(" " + SUCHBEGRIFF + " enthalten");
    SCHREIBE(" Taste drücken..."_cp);
    AUF_TASTE_WARTEN();  // the key is left for the hit list
    FENSTERZU();
  }
  if (ANZAHL_GEFUNDEN == 0 && SUCHBEGRIFF != LEER) {
    const SUCHERGEBNIS neu = NEU_ANBIETEN(ALT, SUCHBEGRIFF, gefunden);
    NUMMER = neu.NUMMER;
    gefunden = neu.GEFUNDEN;
  }
  if (ANZAHL_GEFUNDEN == 1) {
    NUMMER = G[1].TABSIZE;
    PRODUKT_GEWAEHLT = true;
  }
  if (ANZAHL_GEFUNDEN > 1) NUMMER = HITLISTE(ALT, G.get(), ANZAHL_GEFUNDEN, ASA);
  return {NUMMER, gefunden};
}
