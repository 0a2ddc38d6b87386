// Key decoder of the real terminal: turns the bytes a terminal sends into
// DOS key codes.
//
// The decoder is pure: it owns no file descriptor and no clock.  The caller
// feeds it the bytes of each read together with the time of the read, asks
// it how long it may wait before pending bytes must be decided (a lone Esc,
// a sequence cut in two by the kernel), and tells it when that time has come.
//
//   TASTENDEKODER d;
//   d.eingabe("\x1b[B", jetzt);   // Down
//   d.holen() == 0; d.holen() == 80;
//
// Output is a stream of DOS codes: a character as its code page 437 byte, a
// key without a character as 0 followed by its BIOS scan code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TASTATUR.h"

class TASTENDEKODER {
public:
  // How long a lone Esc (or an unfinished sequence) waits for more bytes.
  static constexpr int ESC_WARTEZEIT_MS = 30;
  // Bracketed paste (CSI 200~ text CSI 201~): how long a paste waits for
  // its end after its last byte before it is taken as ended, and how many of
  // its bytes are kept.
  static constexpr int EINFUEGEN_WARTEZEIT_MS = 500;
  static constexpr std::size_t EINFUEGEN_HOECHSTENS = 65536;
  // A key as the table knows it: a plain code (0..255) or ERWEITERT + scan.
  static constexpr int ERWEITERT = 0x100;
  static constexpr int VERSCHLUCKEN = -1;  // recognised, delivers nothing

  TASTENDEKODER();

  // A key string of the running terminal (from terminfo).  Strings that do
  // not begin with ESC are ignored; the built-in sequences remain known.
  void sequenz(std::string_view bytes, int taste);
  // The usual terminfo capabilities (kf1..kf12, khome, kcuu1 ...) for one
  // terminal type; false if terminfo has no entry for it.  Uses
  // setupterm/tigetstr and leaves the global terminfo state as it was.
  bool terminfo_laden(const char* term);
  // The same key strings of the terminal terminfo is set up for now (after
  // setupterm, which the terminal's start does once for everything it
  // reads), as (bytes, key) pairs for sequenz().
  static std::vector<std::pair<std::string, int>> TERMINFO_TASTEN();

  // A terminal that sends ISO-8859 bytes instead of UTF-8 (an 8-bit
  // terminal): bytes 0xA0..0xFF are characters of ISO-8859-1 (latin9:
  // ISO-8859-15) and decode to their code page 437 codes.
  void acht_bit(bool an, bool latin9 = false) {
    acht_bit_ = an;
    latin9_ = latin9;
  }

  // Bytes of one read, arriving at time jetzt_ms (any monotonic clock).
  void eingabe(std::string_view bytes, int64_t jetzt_ms);
  // Time has passed without further bytes: decide what is pending.
  void zeit(int64_t jetzt_ms);
  // Milliseconds the caller may wait for more bytes before it must call
  // zeit(); -1 if nothing is pending (wait as long as you like).
  int frist_ms(int64_t jetzt_ms) const;
  // Forget pending bytes and queued keys (e.g. before handing the terminal
  // to a child program).
  void leeren();

  // The bytes of a key not yet complete (a lone Esc, half a sequence, a
  // paste whose end is still to come), taken out: they go on to a child,
  // which feeds them to its own decoder.
  std::string ausstehende_nehmen() {
    std::string b;
    if (im_einfuegen_) b = "\x1b[200~" + einfuegung_;
    b += puffer_;
    puffer_.clear();
    im_einfuegen_ = false;
    einfuegung_.clear();
    return b;
  }
  // All queued codes taken out (they go on to a child or back to a parent).
  std::string codes_nehmen() {
    std::string c(codes_.begin(), codes_.end());
    geholt_ += codes_.size();
    codes_.clear();
    return c;
  }
  // The finished pastes not yet taken dropped (the hand-over to a child
  // carries keys only); returns how many.
  std::size_t einfuegungen_verwerfen() {
    std::size_t n = einfuegungen_.size();
    einfuegungen_.clear();
    return n;
  }

  // DOS codes to be delivered before anything decoded (keys a parent had
  // read ahead and handed on).
  void voranstellen(std::string_view codes);

  // The codes queued after the first n dropped and the pastes after the
  // first `einfuegungen` (what arrived while nothing could be seen);
  // returns how many pastes went.
  std::size_t verwerfen_ab(std::size_t n, std::size_t einfuegungen = 0);

  // Pasted text arrives as one event, never as keys, in its place among
  // the keys: the finished pastes, oldest first, as the terminal sent
  // their bytes.
  bool einfuegung_bereit() const { return !einfuegungen_.empty(); }
  std::size_t einfuegungen() const { return einfuegungen_.size(); }
  std::string einfuegung_nehmen() {
    std::string t = std::move(einfuegungen_.front().text);
    einfuegungen_.pop_front();
    return t;
  }
  // The oldest paste in lines of code page 437 (EINFUEGUNG_ZERLEGEN in the
  // decoder's 8-bit mode), marked when its bytes went past the most kept.
  EINFUEGUNG einfuegung_zerlegt_nehmen();
  // The oldest paste comes before every key still queued (its turn).
  bool einfuegung_vorn() const {
    return !einfuegungen_.empty() && einfuegungen_.front().stelle <= geholt_;
  }

  bool bereit() const { return !codes_.empty(); }
  std::size_t anzahl() const { return codes_.size(); }
  unsigned char naechster() const { return codes_.front(); }  // peek, bereit() first
  unsigned char holen();                                      // pop, bereit() first
  // All queued codes at once (tests).
  std::vector<unsigned char> alle();
  bool ausstehend() const { return !puffer_.empty() || im_einfuegen_; }

private:
  enum class ERGEBNIS { FERTIG, MEHR };
  void verarbeiten(bool zeit_um);
  // Try to decode puffer_ from its start; on FERTIG, 'verbraucht' bytes were
  // used up (and keys were queued).
  ERGEBNIS escape(bool zeit_um, std::size_t& verbraucht);
  // The parts of escape: the longest of the terminal's own key strings at
  // the start of the buffer (0: none; laenger_moeglich: one might with more
  // bytes), a CSI sequence (ESC [) and an SS3 sequence (ESC O).
  std::size_t terminal_folge(int& taste, bool& laenger_moeglich) const;
  ERGEBNIS csi(bool zeit_um, std::size_t& verbraucht);
  ERGEBNIS ss3(bool zeit_um, std::size_t& verbraucht);
  ERGEBNIS utf8(bool zeit_um, std::size_t& verbraucht);
  ERGEBNIS latin(std::size_t& verbraucht);
  std::size_t einfuegen(std::size_t pos);
  void einfuegung_beenden();
  void liefern(int taste);

  int64_t jetzt_ = 0;                 // time of the bytes being decoded
  int64_t letzte_ankunft_ = 0;        // time the last bytes arrived

  std::string puffer_;              // bytes not yet decided
  int64_t letztes_cr_ = -1000000;   // time of the last CR (CR LF = one Enter)
  bool cr_zuletzt_ = false;
  std::deque<unsigned char> codes_;
  std::vector<std::pair<std::string, int>> sequenzen_;  // terminfo strings
  bool acht_bit_ = false, latin9_ = false;
  bool im_einfuegen_ = false;             // between CSI 200~ and CSI 201~
  std::string einfuegung_;                // the paste so far
  bool abgeschnitten_ = false;            // the paste so far went past EINFUEGEN_HOECHSTENS
  // A finished paste and its place: the number of codes taken (ever) at
  // which it is next.
  struct FERTIGE_EINFUEGUNG {
    std::string text;
    uint64_t stelle;
    bool abgeschnitten;
  };
  std::deque<FERTIGE_EINFUEGUNG> einfuegungen_;  // finished pastes
  uint64_t geholt_ = 0;                          // codes taken from the queue, ever
};
