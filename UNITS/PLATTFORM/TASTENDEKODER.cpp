// Key decoder of the real terminal (see TASTENDEKODER.h).
#include "TASTENDEKODER.h"

#include <algorithm>

#include "TASTATUR.h"
#include "TEXT.h"

// <term.h> defines macros for every capability name (lines, columns, ...):
// it comes last and is used only in terminfo_laden().
#include <curses.h>
#include <term.h>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr int E = TASTENDEKODER::ERWEITERT;
constexpr int WEG = TASTENDEKODER::VERSCHLUCKEN;

// Extended keys without a named constant in TASTE.
constexpr int SCAN_SHIFT_TAB = 15, SCAN_F11 = 133, SCAN_F12 = 134;

// CSI n ~ (also rxvt's $ ^ @ finals for shifted keys): the number.
int tilde_taste(int n) {
  switch (n) {
    case 1: case 7: return E + TASTE::POS1;
    case 2: return E + TASTE::EINFG;
    case 3: return E + TASTE::ENTF;
    case 4: case 8: return E + TASTE::ENDE;
    case 5: return E + TASTE::BILDHOCH;
    case 6: return E + TASTE::BILDRUNTER;
    case 11: return E + TASTE::F1;
    case 12: return E + TASTE::F2;
    case 13: return E + TASTE::F3;
    case 14: return E + TASTE::F4;
    case 15: return E + TASTE::F5;
    case 17: return E + TASTE::F6;
    case 18: return E + TASTE::F7;
    case 19: return E + TASTE::F8;
    case 20: return E + TASTE::F9;
    case 21: return E + TASTE::F10;
    case 23: return E + SCAN_F11;
    case 24: return E + SCAN_F12;
    default: return WEG;
  }
}

// Final letters shared by CSI and SS3 (modifiers are ignored: Ctrl+Up is Up).
int buchstaben_taste(unsigned char f) {
  switch (f) {
    case 'A': case 'a': return E + TASTE::HOCH;
    case 'B': case 'b': return E + TASTE::RUNTER;
    case 'C': case 'c': return E + TASTE::RECHTS;
    case 'D': case 'd': return E + TASTE::LINKS;
    case 'H': return E + TASTE::POS1;
    case 'F': return E + TASTE::ENDE;
    case 'P': return E + TASTE::F1;
    case 'Q': return E + TASTE::F2;
    case 'R': return E + TASTE::F3;
    case 'S': return E + TASTE::F4;
    default: return WEG;
  }
}

int csi_taste(std::string_view param, unsigned char final) {
  // The first number; private markers (<=>?) make it a report, not a key.
  if (!param.empty() && param[0] >= '<' && param[0] <= '?') return WEG;
  int n = 0;
  bool zahl = false;
  for (char c : param) {
    if (c < '0' || c > '9') break;
    zahl = true;
    n = n * 10 + (c - '0');
    if (n > 10000) return WEG;
  }
  switch (final) {
    case '~': case '$': case '^': case '@':
      return zahl ? tilde_taste(n) : WEG;
    case 'Z':
      return E + SCAN_SHIFT_TAB;
    default:
      break;
  }
  // Letters: CSI A, CSI 1;5A.  A first number other than 1 is no key.
  if (zahl && n != 1) return WEG;
  return buchstaben_taste(final);
}

int ss3_taste(unsigned char final) {
  // The numeric keypad in application mode.
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'M': return TASTE::ENTER;
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return buchstaben_taste(final);
  }
}

}  // namespace

TASTENDEKODER::TASTENDEKODER() = default;

void TASTENDEKODER::sequenz(std::string_view bytes, int taste) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != ESC) return;
  // The application keypad (ESC O l .. ESC O y) stays the keypad's
  // characters whatever terminfo says (vt100 names keypad keys kf5..kf10).
  if (bytes.size() == 3 && bytes[1] == 'O' && bytes[2] >= 'l' && bytes[2] <= 'y') return;
  for (auto& [s, t] : sequenzen_)
    if (s == bytes) {
      t = taste;
      return;
    }
  sequenzen_.emplace_back(std::string(bytes), taste);
}

bool TASTENDEKODER::terminfo_laden(const char* term) {
  if (!term || !*term) return false;
  TERMINAL* vorher = cur_term;
  int fehler = 0;
  // setupterm makes a new cur_term; it is taken down again below.
  if (setupterm(const_cast<char*>(term), -1, &fehler) != OK) {
    if (cur_term != vorher) set_curterm(vorher);
    return false;
  }
  TERMINAL* neu = cur_term;
  for (const auto& [bytes, taste] : TERMINFO_TASTEN()) sequenz(bytes, taste);
  set_curterm(vorher);
  del_curterm(neu);
  return true;
}

std::vector<std::pair<std::string, int>> TASTENDEKODER::TERMINFO_TASTEN() {
  struct {
    const char* name;
    int taste;
  } const tabelle[] = {
      {"kf1", E + TASTE::F1},       {"kf2", E + TASTE::F2},       {"kf3", E + TASTE::F3},
      {"kf4", E + TASTE::F4},       {"kf5", E + TASTE::F5},       {"kf6", E + TASTE::F6},
      {"kf7", E + TASTE::F7},       {"kf8", E + TASTE::F8},       {"kf9", E + TASTE::F9},
      {"kf10", E + TASTE::F10},     {"kf11", E + SCAN_F11},       {"kf12", E + SCAN_F12},
      {"khome", E + TASTE::POS1},   {"kend", E + TASTE::ENDE},    {"kpp", E + TASTE::BILDHOCH},
      {"knp", E + TASTE::BILDRUNTER}, {"kich1", E + TASTE::EINFG}, {"kdch1", E + TASTE::ENTF},
      {"kcuu1", E + TASTE::HOCH},   {"kcud1", E + TASTE::RUNTER}, {"kcub1", E + TASTE::LINKS},
      {"kcuf1", E + TASTE::RECHTS}, {"kcbt", E + SCAN_SHIFT_TAB}, {"kent", TASTE::ENTER},
  };
  std::vector<std::pair<std::string, int>> tasten;
  if (!cur_term) return tasten;
  for (const auto& e : tabelle) {
    char* s = tigetstr(const_cast<char*>(e.name));
    if (s && s != reinterpret_cast<char*>(-1)) tasten.emplace_back(s, e.taste);
  }
  return tasten;
}

void TASTENDEKODER::liefern(int taste) {
  if (taste == WEG) return;
  if (taste >= E) {
    codes_.push_back(0);
    codes_.push_back(static_cast<unsigned char>(taste - E));
  } else {
    codes_.push_back(static_cast<unsigned char>(taste));
  }
}

void TASTENDEKODER::voranstellen(std::string_view codes) {
  codes_.insert(codes_.begin(), codes.begin(), codes.end());
  // The keys handed on come before the pastes decoded here.
  for (auto& e : einfuegungen_) e.stelle += codes.size();
}

unsigned char TASTENDEKODER::holen() {
  unsigned char c = codes_.front();
  codes_.pop_front();
  ++geholt_;
  return c;
}

std::vector<unsigned char> TASTENDEKODER::alle() {
  std::vector<unsigned char> v(codes_.begin(), codes_.end());
  geholt_ += codes_.size();
  codes_.clear();
  return v;
}

std::size_t TASTENDEKODER::verwerfen_ab(std::size_t n, std::size_t einfuegungen) {
  if (codes_.size() > n) codes_.erase(codes_.begin() + static_cast<std::ptrdiff_t>(n), codes_.end());
  std::size_t weg = einfuegungen_.size() > einfuegungen ? einfuegungen_.size() - einfuegungen : 0;
  einfuegungen_.resize(einfuegungen_.size() - weg);
  // A paste kept stands no later than the keys kept.
  for (auto& e : einfuegungen_) e.stelle = std::min<uint64_t>(e.stelle, geholt_ + codes_.size());
  return weg;
}

EINFUEGUNG TASTENDEKODER::einfuegung_zerlegt_nehmen() {
  if (einfuegungen_.empty()) return {};
  FERTIGE_EINFUEGUNG f = std::move(einfuegungen_.front());
  einfuegungen_.pop_front();
  EINFUEGUNG e = EINFUEGUNG_ZERLEGEN(f.text, acht_bit_, latin9_);
  e.ausgelassen |= f.abgeschnitten;
  return e;
}

void TASTENDEKODER::leeren() {
  puffer_.clear();
  codes_.clear();
  cr_zuletzt_ = false;
  im_einfuegen_ = false;
  einfuegung_.clear();
  abgeschnitten_ = false;
  einfuegungen_.clear();
}

void TASTENDEKODER::eingabe(std::string_view bytes, int64_t jetzt_ms) {
  if (bytes.empty()) return;
  jetzt_ = jetzt_ms;
  letzte_ankunft_ = jetzt_ms;
  puffer_.append(bytes);
  verarbeiten(false);
}

void TASTENDEKODER::zeit(int64_t jetzt_ms) {
  if (im_einfuegen_) {
    // The end of a paste never came: what arrived is the paste.
    if (jetzt_ms - letzte_ankunft_ < EINFUEGEN_WARTEZEIT_MS) return;
    einfuegen(0);
    puffer_.clear();
    einfuegung_beenden();
    return;
  }
  if (puffer_.empty()) return;
  if (jetzt_ms - letzte_ankunft_ < ESC_WARTEZEIT_MS) return;
  jetzt_ = jetzt_ms;
  verarbeiten(true);
}

int TASTENDEKODER::frist_ms(int64_t jetzt_ms) const {
  if (puffer_.empty() && !im_einfuegen_) return -1;
  int64_t rest = letzte_ankunft_ + (im_einfuegen_ ? EINFUEGEN_WARTEZEIT_MS : ESC_WARTEZEIT_MS) - jetzt_ms;
  return rest < 0 ? 0 : static_cast<int>(rest);
}

namespace {
constexpr std::string_view EINFUEGEN_ENDE = "\x1b[201~";
}  // namespace

// Inside a paste: its bytes from pos up to its end (or, without the end
// yet, up to what could be the beginning of the end).  Returns where
// decoding goes on; im_einfuegen_ stays set while the end is still to come.
std::size_t TASTENDEKODER::einfuegen(std::size_t pos) {
  std::size_t ende = puffer_.find(EINFUEGEN_ENDE, pos);
  std::size_t bis = ende;
  if (ende == std::string::npos) {
    bis = puffer_.size();
    for (std::size_t n = std::min(EINFUEGEN_ENDE.size() - 1, puffer_.size() - pos); n > 0; --n)
      if (puffer_.compare(puffer_.size() - n, n, EINFUEGEN_ENDE.substr(0, n)) == 0) {
        bis = puffer_.size() - n;
        break;
      }
  }
  std::size_t platz = EINFUEGEN_HOECHSTENS - std::min(EINFUEGEN_HOECHSTENS, einfuegung_.size());
  if (bis - pos > platz) abgeschnitten_ = true;
  einfuegung_.append(puffer_, pos, std::min(bis - pos, platz));
  if (ende == std::string::npos) return bis;
  einfuegung_beenden();
  return ende + EINFUEGEN_ENDE.size();
}

void TASTENDEKODER::einfuegung_beenden() {
  im_einfuegen_ = false;
  cr_zuletzt_ = false;
  // Its place: after the keys decoded before it.
  einfuegungen_.push_back({std::move(einfuegung_), geholt_ + codes_.size(), abgeschnitten_});
  einfuegung_.clear();
  abgeschnitten_ = false;
}

void TASTENDEKODER::verarbeiten(bool zeit_um) {
  std::size_t pos = 0;
  while (pos < puffer_.size()) {
    if (im_einfuegen_) {
      pos = einfuegen(pos);
      if (im_einfuegen_) break;  // the rest waits for the paste's end
      continue;
    }
    unsigned char c = static_cast<unsigned char>(puffer_[pos]);
    std::size_t verbraucht = 1;
    if (c == ESC || c >= 0x80) {
      // Decode from pos: the helpers look at puffer_ from its start.
      if (pos > 0) {
        puffer_.erase(0, pos);
        pos = 0;
      }
      ERGEBNIS e = c == ESC   ? escape(zeit_um, verbraucht)
                   : acht_bit_ ? latin(verbraucht)
                               : utf8(zeit_um, verbraucht);
      if (e == ERGEBNIS::MEHR) return;  // wait for more bytes (or the time)
      cr_zuletzt_ = false;
      pos += verbraucht;
      continue;
    }
    // A plain byte.
    bool war_cr = cr_zuletzt_;
    cr_zuletzt_ = false;
    switch (c) {
      case 13:
        liefern(TASTE::ENTER);
        cr_zuletzt_ = true;
        letztes_cr_ = jetzt_;
        break;
      case 10:
        // CR LF (also split over two reads) is one Enter.
        if (!(war_cr && jetzt_ - letztes_cr_ <= ESC_WARTEZEIT_MS)) liefern(TASTE::ENTER);
        break;
      case 127:
      case 8:
        liefern(TASTE::RUECK);
        break;
      case 0:
        break;  // Ctrl+Space: a lone 0 would start an extended key
      default:
        liefern(c);
        break;
    }
    ++pos;
  }
  puffer_.erase(0, pos);
}

std::size_t TASTENDEKODER::terminal_folge(int& taste, bool& laenger_moeglich) const {
  const std::string& b = puffer_;
  const std::size_t L = b.size();
  std::size_t bester = 0;
  laenger_moeglich = false;
  for (const auto& [s, t] : sequenzen_) {
    if (L >= s.size()) {
      if (b.compare(0, s.size(), s) == 0 && s.size() > bester) {
        bester = s.size();
        taste = t;
      }
    } else if (s.compare(0, L, b) == 0) {
      laenger_moeglich = true;
    }
  }
  return bester;
}

TASTENDEKODER::ERGEBNIS TASTENDEKODER::csi(bool zeit_um, std::size_t& n) {
  const std::string& b = puffer_;
  const std::size_t L = b.size();
  // Linux console: ESC [ [ A..E = F1..F5.
  if (L >= 3 && b[2] == '[') {
    if (L < 4) {
      if (!zeit_um) return ERGEBNIS::MEHR;
      n = L;
      return ERGEBNIS::FERTIG;
    }
    unsigned char f = static_cast<unsigned char>(b[3]);
    if (f >= 'A' && f <= 'E') liefern(E + TASTE::F1 + (f - 'A'));
    n = 4;
    return ERGEBNIS::FERTIG;
  }
  // ECMA-48 CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F
  // (except '$', rxvt's final for shifted keys), a final 0x40-0x7E.
  std::size_t i = 2;
  while (i < L && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  std::size_t param_ende = i;
  while (i < L && b[i] >= 0x20 && b[i] <= 0x2F && !(b[i] == '$' && i == param_ende && i > 2)) ++i;
  if (i == L) {
    if (!zeit_um) return ERGEBNIS::MEHR;
    n = L;  // an unfinished sequence: swallowed
    return ERGEBNIS::FERTIG;
  }
  unsigned char f = static_cast<unsigned char>(b[i]);
  bool final_ok = (f >= 0x40 && f <= 0x7E) || (f == '$' && i == param_ende);
  if (!final_ok) {
    n = i;  // malformed: swallow what belonged to it, decode the rest anew
    return ERGEBNIS::FERTIG;
  }
  std::string_view param = std::string_view(b).substr(2, param_ende - 2);
  if (f == '~' && param == "200") {
    im_einfuegen_ = true;  // a paste begins: text, no keys, until CSI 201~
    einfuegung_.clear();
    abgeschnitten_ = false;
  } else if (i == param_ende) {
    liefern(csi_taste(param, f));
  }
  n = i + 1;
  return ERGEBNIS::FERTIG;
}

TASTENDEKODER::ERGEBNIS TASTENDEKODER::ss3(bool zeit_um, std::size_t& n) {
  const std::string& b = puffer_;
  const std::size_t L = b.size();
  // SS3, possibly with a modifier number (ESC O 2 P).
  std::size_t i = 2;
  while (i < L && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  if (i == L) {
    if (!zeit_um) return ERGEBNIS::MEHR;
    n = L;
    return ERGEBNIS::FERTIG;
  }
  unsigned char f = static_cast<unsigned char>(b[i]);
  if (f < 0x40 || f > 0x7E) {
    n = i;
    return ERGEBNIS::FERTIG;
  }
  liefern(i == 2 ? ss3_taste(f) : buchstaben_taste(f));
  n = i + 1;
  return ERGEBNIS::FERTIG;
}

TASTENDEKODER::ERGEBNIS TASTENDEKODER::escape(bool zeit_um, std::size_t& n) {
  const std::string& b = puffer_;
  const std::size_t L = b.size();
  if (L == 1) {
    if (!zeit_um) return ERGEBNIS::MEHR;
    liefern(TASTE::ESC);  // a lone Esc
    n = 1;
    return ERGEBNIS::FERTIG;
  }

  // The terminal's own key strings first.
  int beste_taste = WEG;
  bool laenger_moeglich = false;
  const std::size_t bester = terminal_folge(beste_taste, laenger_moeglich);
  if (laenger_moeglich && !zeit_um) return ERGEBNIS::MEHR;
  if (bester > 0) {
    liefern(beste_taste);
    n = bester;
    return ERGEBNIS::FERTIG;
  }

  unsigned char z = static_cast<unsigned char>(b[1]);
  if ((z == '[' || z == 'O') && L == 2 && zeit_um) {
    // Nothing followed: Esc, then the character typed after it.
    liefern(TASTE::ESC);
    n = 1;
    return ERGEBNIS::FERTIG;
  }
  if (z == '[') return csi(zeit_um, n);
  if (z == 'O') return ss3(zeit_um, n);
  if (z >= '0' && z <= '9') {
    // Alt+1 .. Alt+9, Alt+0 = F1 .. F10.
    liefern(z == '0' ? E + TASTE::F10 : E + TASTE::F1 + (z - '1'));
    n = 2;
    return ERGEBNIS::FERTIG;
  }
  // Esc and then that key: only the digits act with Alt in this suite, so
  // ESC arriving together with anything else (typed quickly after Esc, or
  // pasted) is two keys; a second ESC starts anew.
  liefern(TASTE::ESC);
  n = 1;
  return ERGEBNIS::FERTIG;
}

TASTENDEKODER::ERGEBNIS TASTENDEKODER::latin(std::size_t& n) {
  n = 1;
  unsigned char c = static_cast<unsigned char>(puffer_[0]);
  if (c < 0xA0) return ERGEBNIS::FERTIG;  // C1 controls: no key
  char32_t u = latin9_ ? LATIN9_ZEICHEN(c) : c;
  int code = CP437_CODE(u);
  if (code >= 0x80) liefern(code);
  return ERGEBNIS::FERTIG;
}

TASTENDEKODER::ERGEBNIS TASTENDEKODER::utf8(bool zeit_um, std::size_t& n) {
  const UTF8_ZEICHEN z = UTF8_DEKODIEREN(puffer_);
  n = z.laenge;
  switch (z.status) {
    case UTF8_STATUS::UNVOLLSTAENDIG:
      if (!zeit_um) return ERGEBNIS::MEHR;
      return ERGEBNIS::FERTIG;  // an unfinished character: dropped
    case UTF8_STATUS::UNGUELTIG:
      return ERGEBNIS::FERTIG;  // the broken part dropped, what follows decoded anew
    case UTF8_STATUS::GANZ:
      break;
  }
  int code = CP437_CODE(z.zeichen);
  // Only real characters: a typed "♪" must not act as Enter.
  if (code >= 0x80) liefern(code);
  return ERGEBNIS::FERTIG;
}

EINFUEGUNG EINFUEGUNG_ZERLEGEN(const std::string& bytes, bool acht_bit, bool latin9) {
  EINFUEGUNG e;
  e.zeilen.emplace_back();
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      // CR LF, CR and LF are each one line end.
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      e.zeilen.emplace_back();
      continue;
    }
    int code = -1;
    std::size_t n = 1;
    if (c == '\t') {
      code = ' ';
    } else if (c < 0x80) {
      // Control characters (Esc among them) are no text.
      if (c >= 0x20 && c < 0x7F) code = c;
    } else if (acht_bit) {
      if (c >= 0xA0) code = CP437_CODE(latin9 ? LATIN9_ZEICHEN(c) : c);
    } else {
      const UTF8_ZEICHEN z = UTF8_DEKODIEREN(std::string_view(bytes).substr(i));
      n = z.laenge > 0 ? z.laenge : 1;
      if (z.status == UTF8_STATUS::GANZ) code = CP437_CODE(z.zeichen);
    }
    i += n;
    // A character whose code would be a control (a smiley, a note, the
    // house) is left out, as typing leaves it out.
    if (code >= 0x20 && code != 0x7F)
      e.zeilen.back() += static_cast<char>(code);
    else
      e.ausgelassen = true;
  }
  return e;
}
