#include "TEXTEDITOR.h"

#include <algorithm>
#include <string>
#include <vector>

#include "HINWEIS.h"
#include "PLATTFORM.h"

namespace {

// One line of the text: its shown columns 1 .. BREITE, and the hidden
// column, which stays at the end of the line it belongs to.
struct TEXTZEILE {
  std::string sichtbar;
  char versteckt = ' ';
};

// The length of a line without its trailing blanks.
std::size_t GENUTZT(const std::string& zeile) {
  std::size_t n = zeile.find_last_not_of(' ');
  return n == std::string::npos ? 0 : n + 1;
}

// The editor's lines after pasting the lines P at column X of line Y
// (INS: overwriting); the result may have more lines than the editor.
std::vector<TEXTZEILE> ZEILEN_MIT_EINFUEGUNG(const std::vector<TEXTZEILE>& alt, const std::vector<std::string>& P,
                                             int X, int Y, bool INS) {
  const TEXTZEILE& hier = alt[static_cast<std::size_t>(Y - 1)];
  const std::string kopf = hier.sichtbar.substr(0, static_cast<std::size_t>(X - 1));
  std::string rest = hier.sichtbar.substr(static_cast<std::size_t>(X - 1));
  std::vector<TEXTZEILE> neu(alt.begin(), alt.begin() + (Y - 1));
  if (!INS) {
    // The first line goes in before the rest; with more lines the rest
    // moves behind the last of them.
    if (P.size() == 1) {
      neu.push_back({kopf + P[0] + rest, hier.versteckt});
    } else {
      neu.push_back({kopf + P[0], ' '});
      for (std::size_t i = 1; i + 1 < P.size(); ++i) neu.push_back({P[i], ' '});
      neu.push_back({P.back() + rest, hier.versteckt});
    }
  } else {
    // Overwritten: the first line over the characters at the cursor, what
    // it does not cover stays; further lines are new lines below.
    rest.erase(0, std::min(rest.size(), P[0].size()));
    neu.push_back({kopf + P[0] + rest, hier.versteckt});
    for (std::size_t i = 1; i < P.size(); ++i) neu.push_back({P[i], ' '});
  }
  neu.insert(neu.end(), alt.begin() + Y, alt.end());
  return neu;
}

// Why the lines do not fit an editor of B columns and N lines (text would
// be lost), or empty.
std::string PASST_NICHT(const std::vector<TEXTZEILE>& neu, int B, int N) {
  std::string grund;
  for (const TEXTZEILE& z : neu)
    if (GENUTZT(z.sichtbar) > static_cast<std::size_t>(B))
      grund = "eine Zeile wäre länger als "_cp + std::to_string(B) + " Zeichen"_cp;
  if (grund.empty())
    for (std::size_t i = static_cast<std::size_t>(N); i < neu.size(); ++i)
      if (GENUTZT(neu[i].sichtbar) > 0 || neu[i].versteckt != ' ')
        grund = "der Text hätte mehr als "_cp + std::to_string(N) + " Zeilen"_cp;
  return grund;
}

// The lines into the editor: every changed character through ZEIGE, the
// hidden column into the text alone (it is never shown).
void ZEILEN_UEBERNEHMEN(const TEXTFORM& FORM, std::vector<TEXTZEILE>& neu) {
  const int B = FORM.BREITE;
  for (int z = 1; z <= FORM.ZEILENZAHL; ++z) {
    TEXTZEILE& n = neu[static_cast<std::size_t>(z - 1)];
    n.sichtbar.resize(static_cast<std::size_t>(B), ' ');
    char* zeile = FORM.ZEILE(z);
    for (int s = 1; s <= B; ++s)
      if (zeile[s - 1] != n.sichtbar[static_cast<std::size_t>(s - 1)])
        FORM.ZEIGE(s, z, n.sichtbar[static_cast<std::size_t>(s - 1)]);
    zeile[B] = n.versteckt;
  }
}

// Pasted text at the cursor.  Its lines go in as lines: the first goes on
// at the cursor (inserted, or in overwrite mode over the characters there,
// as typing does), each further one is a new line below, pushing the lines
// below down; inserted, the rest of the cursor's line follows the last
// pasted line.  If that would lose text (a line wider than the editor, text
// pushed past its last line) the paste is refused whole with a notice and
// nothing changes.  Taken, the cursor stands behind the pasted text; one
// beep if characters without a code were left out.
void EINGEFUEGT(const TEXTFORM& FORM, int& X, int& Y, bool INS) {
  const EINFUEGUNG e = EINFUEGUNG_NEHMEN();
  if (e.zeilen.empty()) return;
  const int B = FORM.BREITE, N = FORM.ZEILENZAHL;
  std::vector<TEXTZEILE> alt;
  for (int z = 1; z <= N; ++z) {
    const char* zeile = FORM.ZEILE(z);
    alt.push_back({std::string(zeile, static_cast<std::size_t>(B)), zeile[B]});
  }

  const std::vector<std::string>& P = e.zeilen;
  std::vector<TEXTZEILE> neu = ZEILEN_MIT_EINFUEGUNG(alt, P, X, Y, INS);
  const std::size_t kopf = static_cast<std::size_t>(X - 1);
  const int spalte_danach = static_cast<int>(P.size() == 1 ? kopf + P[0].size() : P.back().size()) + 1;
  const int cursorzeile = P.size() == 1 ? Y : Y + static_cast<int>(P.size()) - 1;

  if (const std::string grund = PASST_NICHT(neu, B, N); !grund.empty()) {
    HINWEIS("Der eingefügte Text passt nicht in den Editor: "_cp + grund +
            ". Nichts wurde eingefügt."_cp);
    return;
  }
  ZEILEN_UEBERNEHMEN(FORM, neu);
  Y = std::min(cursorzeile, N);
  X = std::min(spalte_danach, B);
  if (e.ausgelassen) PIEPS();
}

// The characters right of column X move one column left; column BREITE
// takes the hidden column's character.
void ZIEHE_NACH(const TEXTFORM& FORM, int X, int Y) {
  const char* zeile = FORM.ZEILE(Y);
  for (int s = X; s <= FORM.BREITE; ++s) FORM.ZEIGE(s, Y, zeile[s]);
}

// An extended key (scan code): the paste, Del, the cursor keys, Home, End
// and Ins; false: no key of the editor.
bool ERWEITERTE_EDITIERTASTE(const TEXTFORM& FORM, unsigned char scan, int& X, int& Y, bool& INS) {
  const char* zeile = FORM.ZEILE(Y);
  switch (scan) {
    case TASTE::EINGEFUEGT:
      EINGEFUEGT(FORM, X, Y, INS);
      return true;
    case TASTE::ENTF:
      ZIEHE_NACH(FORM, X, Y);
      return true;
    case TASTE::LINKS:
      if (X > 1) --X; else PIEPS();
      return true;
    case TASTE::RECHTS:
      if (X < FORM.BREITE) ++X; else PIEPS();
      return true;
    case TASTE::HOCH:
      if (Y > 1) --Y; else PIEPS();
      return true;
    case TASTE::RUNTER:
      if (Y < FORM.ZEILENZAHL) ++Y; else PIEPS();
      return true;
    case TASTE::POS1:
      X = 1;
      return true;
    case TASTE::ENDE: {
      int letzte = 0;
      for (int s = 1; s <= FORM.ENDE_BIS; ++s)
        if (zeile[s - 1] != ' ') letzte = s;
      X = letzte + 1;
      return true;
    }
    case TASTE::EINFG:
      INS = !INS;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EDITIERTASTE(const TEXTFORM& FORM, unsigned char taste, unsigned char scan, int& X, int& Y,
                  bool& INS) {
  const char* zeile = FORM.ZEILE(Y);
  if (taste == 0) {
    return ERWEITERTE_EDITIERTASTE(FORM, scan, X, Y, INS);
  }
  if (taste == TASTE::ENTER) {
    if (Y < FORM.ZEILENZAHL) {
      X = 1;
      ++Y;
    } else {
      PIEPS();
    }
    return true;
  }
  if (taste == TASTE::CTRL_G) {
    ZIEHE_NACH(FORM, X, Y);
    return true;
  }
  if (taste == TASTE::RUECK) {
    if (X > 1) {
      for (int s = X - 1; s < FORM.BREITE; ++s) FORM.ZEIGE(s, Y, zeile[s]);
      FORM.ZEIGE(FORM.BREITE, Y, FORM.RUECK_ZIEHT_NACH ? zeile[FORM.BREITE] : ' ');
      --X;
    } else {
      PIEPS();
    }
    return true;
  }
  if (taste >= 32) {
    if (X >= FORM.BREITE) {
      PIEPS();
    } else {
      if (!INS)
        for (int s = FORM.BREITE; s > X; --s) FORM.ZEIGE(s, Y, zeile[s - 2]);
      FORM.ZEIGE(X, Y, static_cast<char>(taste));
      ++X;
    }
    return true;
  }
  return false;
}
