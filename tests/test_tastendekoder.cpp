// The key decoder of the real terminal: byte sequences of the usual
// terminals -> DOS key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PLATTFORM.h"
#include "TASTENDEKODER.h"
#include "streng.h"
#include "testnamen.h"

#include <curses.h>
#include <term.h>

namespace {

using CODES = std::vector<unsigned char>;

// An extended key is expected as two codes, 0 and then the scan code.
CODES ext(unsigned char scan) { return {0, scan}; }

// a is a copy, so the caller's list stays as it was; pruefen doubles an expectation with it, {0,
// s} becoming {0, s, 0, s}.
CODES operator+(CODES a, const CODES& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Feed one read, let the Esc time pass, return everything decoded.
CODES dekodieren(const std::string& bytes, TASTENDEKODER* d0 = nullptr) {
  TASTENDEKODER eigen;
  TASTENDEKODER& d = d0 ? *d0 : eigen;
  d.eingabe(bytes, 1000);
  // Time is a number handed in by the test, so nothing really waits. This one lies 1 ms past the
  // wait, which settles a lone Esc or an unfinished sequence before alle() collects.
  d.zeit(1000 + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
  return d.alle();
}

// The same bytes arriving one by one, 5 ms apart (well within the Esc time).
CODES einzeln(const std::string& bytes) {
  TASTENDEKODER d;
  int64_t t = 1000;
  CODES aus;
  for (char c : bytes) {
    // A length of one keeps even a NUL byte, which the Ctrl+Space case feeds.
    d.eingabe(std::string(1, c), t);
    // Asking right after each byte would reveal a decoder that settles a sequence before its last
    // byte has come.
    d.zeit(t);
    t += 5;
  }
  d.zeit(t + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
  return d.alle();
}

// bytes is a std::string so that a case can hold a NUL; empty codes mean the input must vanish.
struct FALL {
  const char* was;
  std::string bytes;
  CODES codes;
};

// The terminal name only labels a failure and reaches no decoder, so one built-in table has to
// serve all the cases passed in here.
void pruefen(const char* terminal, const std::vector<FALL>& faelle) {
  for (const auto& f : faelle) {
    EXPECT_EQ(dekodieren(f.bytes), f.codes) << terminal << ": " << f.was;
    EXPECT_EQ(einzeln(f.bytes), f.codes) << terminal << " (byte by byte): " << f.was;
    // Twice in one read: both keys, nothing in between.
    EXPECT_EQ(dekodieren(f.bytes + f.bytes), f.codes + f.codes) << terminal << " twice: " << f.was;
  }
}

}  // namespace

// Normal and application forms give the same codes, and modifiers are dropped: 1;5A counts as A.
// On the keypad the final letter is the character plus 0x40: p is 0x70 and gives 0x30, the '0'; M
// is 0x4D and gives 13.
TEST(Tastendekoder, Xterm) {
  pruefen("xterm", {
      {"Up", "\x1b[A", ext(TASTE::HOCH)},
      {"Down", "\x1b[B", ext(TASTE::RUNTER)},
      {"Right", "\x1b[C", ext(TASTE::RECHTS)},
      {"Left", "\x1b[D", ext(TASTE::LINKS)},
      {"Up (application)", "\x1bOA", ext(TASTE::HOCH)},
      {"Down (application)", "\x1bOB", ext(TASTE::RUNTER)},
      {"Right (application)", "\x1bOC", ext(TASTE::RECHTS)},
      {"Left (application)", "\x1bOD", ext(TASTE::LINKS)},
      {"Home", "\x1b[H", ext(TASTE::POS1)},
      {"End", "\x1b[F", ext(TASTE::ENDE)},
      {"Home (application)", "\x1bOH", ext(TASTE::POS1)},
      {"End (application)", "\x1bOF", ext(TASTE::ENDE)},
      {"Ctrl+Up", "\x1b[1;5A", ext(TASTE::HOCH)},
      {"Shift+End", "\x1b[1;2F", ext(TASTE::ENDE)},
      {"F1", "\x1bOP", ext(TASTE::F1)},
      {"F2", "\x1bOQ", ext(TASTE::F2)},
      {"F3", "\x1bOR", ext(TASTE::F3)},
      {"F4", "\x1bOS", ext(TASTE::F4)},
      {"Shift+F1", "\x1b[1;2P", ext(TASTE::F1)},
      {"F5", "\x1b[15~", ext(TASTE::F5)},
      {"F6", "\x1b[17~", ext(TASTE::F6)},
      {"F7", "\x1b[18~", ext(TASTE::F7)},
      {"F8", "\x1b[19~", ext(TASTE::F8)},
      {"F9", "\x1b[20~", ext(TASTE::F9)},
      {"F10", "\x1b[21~", ext(TASTE::F10)},
      {"F11", "\x1b[23~", ext(133)},
      {"F12", "\x1b[24~", ext(134)},
      {"Ctrl+F5", "\x1b[15;5~", ext(TASTE::F5)},
      {"Ins", "\x1b[2~", ext(TASTE::EINFG)},
      {"Del", "\x1b[3~", ext(TASTE::ENTF)},
      {"PgUp", "\x1b[5~", ext(TASTE::BILDHOCH)},
      {"PgDn", "\x1b[6~", ext(TASTE::BILDRUNTER)},
      {"Shift+Tab", "\x1b[Z", ext(15)},
      {"keypad Enter", "\x1bOM", {13}},
      {"keypad 7", "\x1bOw", {'7'}},
      {"keypad 0", "\x1bOp", {'0'}},
      {"keypad -", "\x1bOm", {'-'}},
  });
}

// After ESC [ [ one more letter belongs to the key; were the second bracket the end, F1 would
// leave an 'A' as text. Keypad 5 yields no code at all.
TEST(Tastendekoder, LinuxKonsole) {
  pruefen("linux", {
      {"F1", "\x1b[[A", ext(TASTE::F1)},
      {"F2", "\x1b[[B", ext(TASTE::F2)},
      {"F3", "\x1b[[C", ext(TASTE::F3)},
      {"F4", "\x1b[[D", ext(TASTE::F4)},
      {"F5", "\x1b[[E", ext(TASTE::F5)},
      {"F6", "\x1b[17~", ext(TASTE::F6)},
      {"F10", "\x1b[21~", ext(TASTE::F10)},
      {"Home", "\x1b[1~", ext(TASTE::POS1)},
      {"End", "\x1b[4~", ext(TASTE::ENDE)},
      {"Ins", "\x1b[2~", ext(TASTE::EINFG)},
      {"Del", "\x1b[3~", ext(TASTE::ENTF)},
      {"PgUp", "\x1b[5~", ext(TASTE::BILDHOCH)},
      {"PgDn", "\x1b[6~", ext(TASTE::BILDRUNTER)},
      {"Up", "\x1b[A", ext(TASTE::HOCH)},
      {"keypad 5", "\x1b[G", {}},
  });
}

// $, ^ and @ end a sequence here in place of ~. If $ were not taken as an end, the doubled read
// would draw the second key into the first.
TEST(Tastendekoder, Rxvt) {
  pruefen("rxvt", {
      {"F1", "\x1b[11~", ext(TASTE::F1)},
      {"F2", "\x1b[12~", ext(TASTE::F2)},
      {"F3", "\x1b[13~", ext(TASTE::F3)},
      {"F4", "\x1b[14~", ext(TASTE::F4)},
      {"F5", "\x1b[15~", ext(TASTE::F5)},
      {"Home", "\x1b[7~", ext(TASTE::POS1)},
      {"End", "\x1b[8~", ext(TASTE::ENDE)},
      {"Shift+Home", "\x1b[7$", ext(TASTE::POS1)},
      {"Ctrl+Del", "\x1b[3^", ext(TASTE::ENTF)},
      {"Ctrl+Shift+PgUp", "\x1b[5@", ext(TASTE::BILDHOCH)},
      {"Shift+Up", "\x1b[a", ext(TASTE::HOCH)},
      {"Ctrl+Down", "\x1bOb", ext(TASTE::RUNTER)},
  });
}

// Home comes as on the Linux console but F1 as in xterm, so a change for one terminal can break
// this one.
TEST(Tastendekoder, ScreenUndTmux) {
  pruefen("screen/tmux", {
      {"Home", "\x1b[1~", ext(TASTE::POS1)},
      {"End", "\x1b[4~", ext(TASTE::ENDE)},
      {"F1", "\x1bOP", ext(TASTE::F1)},
      {"F5", "\x1b[15~", ext(TASTE::F5)},
      {"Up", "\x1bOA", ext(TASTE::HOCH)},
      {"PgDn", "\x1b[6~", ext(TASTE::BILDRUNTER)},
  });
}

// Characters come out in code page 437: ä, C3 A4, becomes 132. ♪ is 13 there and would act as
// Enter, so it must vanish. A NUL let through would look like the start of an extended key.
TEST(Tastendekoder, ZeichenUndSteuertasten) {
  pruefen("plain", {
      {"letters", "ab", {'a', 'b'}},
      {"Enter CR", "\r", {13}},
      {"Enter LF", "\n", {13}},
      {"Backspace 127", "\x7f", {8}},
      {"Backspace 8", "\x08", {8}},
      {"Ctrl+G", "\x07", {7}},
      {"Tab", "\t", {9}},
      {"ä", "\xc3\xa4", {132}},
      {"Ö ü ß", "\xc3\x96\xc3\xbc\xc3\x9f", {153, 129, 225}},
      {"½ (two-byte)", "\xc2\xbd", {171}},
      {"box char (three-byte)", "\xe2\x95\x90", {205}},
      {"€ has no CP437 code", "\xe2\x82\xac", {}},
      {"emoji (four-byte) has none", "\xf0\x9f\x98\x80", {}},
      {"♪ would be a control code", "\xe2\x99\xaa", {}},
      {"Ctrl+Space (NUL)", std::string(1, '\0'), {}},
  });
}

// An LF is absorbed only directly behind a CR; in "\ra\n" the letter parts them and both count.
TEST(Tastendekoder, CrLfIstEinEnter) {
  EXPECT_EQ(dekodieren("\r\n"), CODES({13}));
  EXPECT_EQ(dekodieren("\r\r"), CODES({13, 13}));
  EXPECT_EQ(dekodieren("\n\n"), CODES({13, 13}));
  EXPECT_EQ(dekodieren("\r\n\r\n"), CODES({13, 13}));
  EXPECT_EQ(dekodieren("\ra\n"), CODES({13, 'a', 13}));
  // CR and LF in two reads close together: still one Enter.
  TASTENDEKODER d;
  d.eingabe("\r", 100);
  d.eingabe("\n", 105);
  EXPECT_EQ(d.alle(), CODES({13}));
  // Far apart: two Enters.
  d.eingabe("\r", 1000);
  // alle() has removed the earlier Enter, and 4000 ms lie between these two reads.
  d.eingabe("\n", 5000);
  EXPECT_EQ(d.alle(), CODES({13, 13}));
}

TEST(Tastendekoder, EinzelnesEscNachWartezeit) {
  TASTENDEKODER d;
  d.eingabe("\x1b", 1000);
  EXPECT_FALSE(d.bereit());
  // frist_ms() gives what is left of the wait at the given time, and -1 once nothing is undecided.
  EXPECT_EQ(d.frist_ms(1000), TASTENDEKODER::ESC_WARTEZEIT_MS);
  EXPECT_EQ(d.frist_ms(1010), TASTENDEKODER::ESC_WARTEZEIT_MS - 10);
  d.zeit(1010);  // too early
  EXPECT_FALSE(d.bereit());
  // Reaching the wait exactly is enough.
  d.zeit(1000 + TASTENDEKODER::ESC_WARTEZEIT_MS);
  ASSERT_TRUE(d.bereit());
  EXPECT_EQ(d.holen(), 27);
  EXPECT_FALSE(d.bereit());
  EXPECT_EQ(d.frist_ms(2000), -1);
}

// The second Esc settles the first as 27 and may itself begin a sequence; it is not read as
// Alt+Esc.
TEST(Tastendekoder, EscEscIstZweimalEsc) {
  EXPECT_EQ(dekodieren("\x1b\x1b"), CODES({27, 27}));
  // Esc followed at once by a key sequence: Esc, then the key.
  EXPECT_EQ(dekodieren("\x1b\x1b[B"), CODES({27, 0, TASTE::RUNTER}));
}

TEST(Tastendekoder, SequenzUeberMehrereLesevorgaenge) {
  TASTENDEKODER d;
  d.eingabe("\x1b", 1000);
  d.zeit(1020);
  EXPECT_FALSE(d.bereit());
  d.eingabe("[", 1025);
  d.zeit(1050);  // 25 ms after the last byte: still waiting
  EXPECT_FALSE(d.bereit());
  d.eingabe("1", 1052);
  // These bytes complete ESC [ 1 5 ~, so F5 comes out with no further zeit() call.
  d.eingabe("5~", 1060);
  EXPECT_EQ(d.alle(), ext(TASTE::F5));
  EXPECT_FALSE(d.ausstehend());

  // A UTF-8 character cut in two.
  d.eingabe("\xc3", 2000);
  // A lead byte at the end of a read is held, not rejected, since the rest may follow.
  EXPECT_FALSE(d.bereit());
  d.eingabe("\xa4", 2003);
  EXPECT_EQ(d.alle(), CODES({132}));
}

TEST(Tastendekoder, AltZifferIstFunktionstaste) {
  // The literals are split because a hex escape takes in all hex digits behind it; "\x1b1" would
  // be one number.
  EXPECT_EQ(dekodieren("\x1b" "1"), ext(TASTE::F1));
  EXPECT_EQ(dekodieren("\x1b" "5"), ext(TASTE::F5));
  EXPECT_EQ(dekodieren("\x1b" "9"), ext(TASTE::F9));
  EXPECT_EQ(dekodieren("\x1b" "0"), ext(TASTE::F10));
  // Esc, then (after the wait) a digit: Esc and the digit.
  TASTENDEKODER d;
  d.eingabe("\x1b", 1000);
  d.zeit(1000 + TASTENDEKODER::ESC_WARTEZEIT_MS);
  // zeit() has already settled the Esc, so this digit can no longer join it as F1.
  d.eingabe("1", 1100);
  EXPECT_EQ(d.alle(), CODES({27, '1'}));
}

TEST(Tastendekoder, UnbekanntesWirdGanzVerschluckt) {
  EXPECT_EQ(dekodieren("\x1b[99~x"), CODES({'x'}));
  EXPECT_EQ(dekodieren("\x1b[1;5Jx"), CODES({'x'}));           // unknown final
  EXPECT_EQ(dekodieren("\x1b[?1;2cx"), CODES({'x'}));          // a terminal report
  EXPECT_EQ(dekodieren("\x1b[[Zx"), CODES({'x'}));             // linux, unknown letter
  EXPECT_EQ(dekodieren("\x1bOzx"), CODES({'x'}));
  EXPECT_EQ(dekodieren("\x1b[1;5"), CODES({}));                // cut off for good
}

namespace {

// Esc, then after `abstand` ms the bytes `danach` (each in its own read),
// then a long pause: what the programs get.
struct ESC_FALL {
  const char* name;
  std::string danach;
  int abstand;
  CODES codes;
};

class EscUndTaste : public ::testing::TestWithParam<ESC_FALL> {};

TEST_P(EscUndTaste, Codes) {
  const ESC_FALL& f = GetParam();
  TASTENDEKODER d;
  d.eingabe("\x1b", 1000);
  d.zeit(1000 + f.abstand);
  d.eingabe(f.danach, 1000 + f.abstand);
  d.zeit(1000 + f.abstand + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
  EXPECT_EQ(d.alle(), f.codes);
  EXPECT_FALSE(d.ausstehend());
}

constexpr int NAH = 5, KNAPP = 20, FERN = TASTENDEKODER::ESC_WARTEZEIT_MS + 10;

// Only Alt+digit is a key of the suite's; Esc with anything else arriving
// together (typed quickly, pasted) is Esc and then that key, never lost.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, EscUndTaste,
    ::testing::Values(
        ESC_FALL{"Buchstabe_nah", "e", NAH, {27, 'e'}},
        ESC_FALL{"Buchstabe_knapp", "e", KNAPP, {27, 'e'}},
        ESC_FALL{"Buchstabe_fern", "e", FERN, {27, 'e'}},
        ESC_FALL{"Grossbuchstabe_nah", "J", NAH, {27, 'J'}},
        ESC_FALL{"Umlaut_nah", "\xc3\xa4", NAH, {27, 132}},
        ESC_FALL{"Enter_nah", "\r", NAH, {27, 13}},
        ESC_FALL{"Leerzeichen_nah", " ", NAH, {27, ' '}},
        ESC_FALL{"Klammer_allein_nah", "[", NAH, {27, '['}},
        ESC_FALL{"O_allein_nah", "O", NAH, {27, 'O'}},
        ESC_FALL{"Buchstaben_gepastet", "ja", NAH, {27, 'j', 'a'}},
        ESC_FALL{"Ziffer_nah_ist_F1", "1", NAH, ext(TASTE::F1)},
        ESC_FALL{"Ziffer_knapp_ist_F5", "5", KNAPP, ext(TASTE::F5)},
        ESC_FALL{"Null_nah_ist_F10", "0", NAH, ext(TASTE::F10)},
        ESC_FALL{"Ziffer_fern", "1", FERN, {27, '1'}},
        ESC_FALL{"Sequenz_nah", "[B", NAH, ext(TASTE::RUNTER)},
        ESC_FALL{"Sequenz_fern", "[B", FERN, CODES({27, '[', 'B'})}),
    NACH_NAME{});

}  // namespace

TEST(Tastendekoder, UngueltigesUtf8WirdVerworfen) {
  EXPECT_EQ(dekodieren("\x80x"), CODES({'x'}));
  EXPECT_EQ(dekodieren("\xffx"), CODES({'x'}));
  EXPECT_EQ(dekodieren("\xc3x"), CODES({'x'}));        // lead byte without continuation
  // Taken at face value, C0 A4 would give 0x24, a '$'.
  EXPECT_EQ(dekodieren("\xc0\xa4x"), CODES({'x'}));    // overlong
  EXPECT_EQ(dekodieren("\xe0\x80\x80x"), CODES({'x'}));
  EXPECT_EQ(dekodieren("\xed\xa0\x80x"), CODES({'x'}));  // surrogate
  EXPECT_EQ(dekodieren("\xe2\x95"), CODES({}));        // cut off for good
  // Latin-1 "ä" (a non-UTF-8 terminal) is dropped, not shown as garbage.
  EXPECT_EQ(dekodieren("\xe4x"), CODES({'x'}));
}

TEST(Tastendekoder, LeerenVergisstAlles) {
  TASTENDEKODER d;
  d.eingabe("ab\x1b[", 10);
  EXPECT_TRUE(d.bereit());
  EXPECT_TRUE(d.ausstehend());
  d.leeren();
  EXPECT_FALSE(d.bereit());
  EXPECT_FALSE(d.ausstehend());
  // Had ESC [ survived leeren(), this B would complete the Down key.
  d.eingabe("B", 11);
  EXPECT_EQ(d.alle(), CODES({'B'}));
}

TEST(Tastendekoder, NaechsterNimmtNichts) {
  TASTENDEKODER d;
  d.eingabe("\x1b[B", 10);
  // anzahl() counts codes, so one Down key makes two. naechster() only looks, holen() removes.
  ASSERT_EQ(d.anzahl(), 2u);
  EXPECT_EQ(d.naechster(), 0);
  EXPECT_EQ(d.anzahl(), 2u);
  EXPECT_EQ(d.holen(), 0);
  EXPECT_EQ(d.holen(), TASTE::RUNTER);
}

TEST(Tastendekoder, EigeneSequenzGehtVor) {
  TASTENDEKODER d;
  d.sequenz("\x1b[25~", TASTENDEKODER::ERWEITERT + TASTE::F1);  // a strange terminal
  // The generic form ends one letter behind ESC O and would leave the second Z as text.
  d.sequenz("\x1bOZZ", TASTENDEKODER::ERWEITERT + TASTE::F2);   // longer than the generic form
  EXPECT_EQ(dekodieren("\x1b[25~", &d), ext(TASTE::F1));
  EXPECT_EQ(dekodieren("\x1bOZZ", &d), ext(TASTE::F2));
  d.sequenz("no escape", 'x');  // ignored
  EXPECT_EQ(dekodieren("no", &d), CODES({'n', 'o'}));
}

// The key strings of each terminal's terminfo entry are known, both with
// the entry loaded and from the built-in table alone.
TEST(Tastendekoder, TerminfoEintraege) {
  struct KAPPE {
    const char* name;
    CODES codes;
  } const kappen[] = {
      {"kf1", ext(TASTE::F1)},   {"kf2", ext(TASTE::F2)},     {"kf3", ext(TASTE::F3)},
      {"kf4", ext(TASTE::F4)},   {"kf5", ext(TASTE::F5)},     {"kf6", ext(TASTE::F6)},
      {"kf7", ext(TASTE::F7)},   {"kf8", ext(TASTE::F8)},     {"kf9", ext(TASTE::F9)},
      {"kf10", ext(TASTE::F10)}, {"khome", ext(TASTE::POS1)}, {"kend", ext(TASTE::ENDE)},
      {"kpp", ext(TASTE::BILDHOCH)}, {"knp", ext(TASTE::BILDRUNTER)},
      {"kich1", ext(TASTE::EINFG)},  {"kdch1", ext(TASTE::ENTF)},
      {"kcuu1", ext(TASTE::HOCH)},   {"kcud1", ext(TASTE::RUNTER)},
      {"kcub1", ext(TASTE::LINKS)},  {"kcuf1", ext(TASTE::RECHTS)},
  };
  // Terminals without an entry are skipped; this count keeps the test from passing with nothing
  // compared.
  int geprueft = 0;
  for (const char* term : {"xterm", "xterm-256color", "linux", "rxvt", "rxvt-unicode", "screen",
                           "screen-256color", "tmux", "tmux-256color", "vte", "konsole"}) {
    TASTENDEKODER mit;
    if (!mit.terminfo_laden(term)) continue;
    // Read the strings ourselves.
    int fehler = 0;
    // setupterm() replaces cur_term, so the old one is kept and put back before the new one is
    // deleted.
    TERMINAL* vorher = cur_term;
    ASSERT_EQ(setupterm(const_cast<char*>(term), -1, &fehler), OK) << term;
    std::vector<std::pair<std::string, CODES>> strings;
    for (const auto& k : kappen) {
      char* s = tigetstr(const_cast<char*>(k.name));
      // tigetstr() gives null for an absent string and -1 for a name that is no string capability.
      if (!s || s == reinterpret_cast<char*>(-1) || s[0] != '\x1b') continue;
      // The copy is needed because del_curterm() frees the entry that s points into.
      strings.emplace_back(s, k.codes);
    }
    TERMINAL* t = cur_term;
    set_curterm(vorher);
    del_curterm(t);
    for (const auto& [s, codes] : strings) {
      EXPECT_EQ(dekodieren(s, &mit), codes) << term << " with terminfo";
      EXPECT_EQ(dekodieren(s), codes) << term << " built-in";
      ++geprueft;
    }
  }
  EXPECT_GT(geprueft, 0) << "no terminfo entry found at all";
}

// vt100's terminfo names the application keypad's 4..8 (and ',') as
// kf5..kf10: the keypad keys stay characters, the real F-keys stay F-keys.
TEST(Tastendekoder, Vt100Tastenfeld) {
  TASTENDEKODER d;
  if (!d.terminfo_laden("vt100")) SKIP_OHNE_WERKZEUG("no terminfo entry for vt100 (ncurses-base)");
  const std::vector<FALL> faelle = {
      {"keypad 4", "\x1bOt", {'4'}}, {"keypad 5", "\x1bOu", {'5'}}, {"keypad 6", "\x1bOv", {'6'}},
      {"keypad 7", "\x1bOw", {'7'}}, {"keypad 8", "\x1bOx", {'8'}}, {"keypad ,", "\x1bOl", {','}},
      {"PF1", "\x1bOP", ext(TASTE::F1)}, {"Up", "\x1bOA", ext(TASTE::HOCH)},
  };
  for (const auto& f : faelle) EXPECT_EQ(dekodieren(f.bytes, &d), f.codes) << f.was;
}

// An 8-bit terminal sends ISO-8859 bytes; Alt still comes as Esc + key.
TEST(Tastendekoder, AchtBitTerminal) {
  // latin9 selects the other character set: A4 is € there and ¤ otherwise, neither of which has a
  // code.
  struct ACHTFALL {
    const char* was;
    bool latin9;
    std::string bytes;
    CODES codes;
  } const faelle[] = {
      {"ä", false, "\xe4", {0x84}},
      {"Ö", false, "\xd6", {0x99}},
      {"ß", false, "\xdf", {0xE1}},
      {"±", false, "\xb1", {0xF1}},
      {"C1 control", false, "\x85", {}},
      {"¤ (none in code page 437)", false, "\xa4", {}},
      {"€ in latin9 (none in code page 437)", true, "\xa4", {}},
      {"ü in latin9", true, "\xfc", {0x81}},
      {"Alt+1", false, "\x1b" "1", ext(TASTE::F1)},
      {"text", false, "a\xe4z", {'a', 0x84, 'z'}},
  };
  for (const auto& f : faelle) {
    TASTENDEKODER d;
    d.acht_bit(true, f.latin9);
    EXPECT_EQ(dekodieren(f.bytes, &d), f.codes) << f.was;
  }
  // The same bytes from a UTF-8 terminal are broken characters.
  EXPECT_EQ(dekodieren("\xe4"), CODES{});
}

// A lone Esc or half a sequence, still undecided when a child starts, goes
// over with the keys already decoded and completes in the child's decoder.
TEST(Tastendekoder, AusstehendesGehtAnsKind) {
  struct UEBERFALL {
    const char* was;
    std::string vorher, nachher;
    std::string tasten;
    CODES im_kind;
  } const faelle[] = {
      {"lone Esc", "z\x1b", "", "z", {TASTE::ESC}},
      {"half a sequence", "k\x1b[", "B", "k", ext(TASTE::RUNTER)},
      {"half a character", "\xc3", "\xa4", "", {0x84}},
      {"half a paste", "q\x1b[200~ab", "c\r\x1b[201~x", "q", {'x'}},
  };
  for (const auto& f : faelle) {
    TASTENDEKODER eltern;
    eltern.eingabe(f.vorher, 1000);
    eltern.zeit(1005);
    std::string tasten = eltern.codes_nehmen();
    std::string roh = eltern.ausstehende_nehmen();
    EXPECT_EQ(tasten, f.tasten) << f.was;
    EXPECT_FALSE(eltern.ausstehend()) << f.was;
    TASTENDEKODER kind;
    kind.eingabe(roh, 2000);
    if (!f.nachher.empty()) kind.eingabe(f.nachher, 2005);
    kind.zeit(2005 + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
    EXPECT_EQ(kind.alle(), f.im_kind) << f.was;
  }
}

namespace {

// A paste as terminals send it with bracketed paste on, in reads of the
// given sizes (0: all at once), 5 ms apart: the keys around it, and the
// pasted text as one event.
struct EINFUEGE_FALL {
  const char* name;
  std::string bytes;
  std::size_t stueck;
  CODES codes;
  std::vector<std::string> einfuegungen;
};

class Einfuegen : public ::testing::TestWithParam<EINFUEGE_FALL> {};

TEST_P(Einfuegen, EinEreignisKeineTasten) {
  const EINFUEGE_FALL& f = GetParam();
  TASTENDEKODER d;
  int64_t t = 1000;
  std::size_t n = f.stueck ? f.stueck : f.bytes.size();
  for (std::size_t i = 0; i < f.bytes.size(); i += n, t += 5) {
    d.eingabe(std::string_view(f.bytes).substr(i, n), t);
    d.zeit(t);
  }
  d.zeit(t + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
  EXPECT_EQ(d.alle(), f.codes);
  std::vector<std::string> e;
  while (d.einfuegung_bereit()) e.push_back(d.einfuegung_nehmen());
  EXPECT_EQ(e, f.einfuegungen);
  EXPECT_FALSE(d.ausstehend());
}

const std::string AN = "\x1b[200~", AUS = "\x1b[201~";

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Einfuegen,
    ::testing::Values(
        EINFUEGE_FALL{"Ein_Wort", AN + "hallo" + AUS, 0, {}, {"hallo"}},
        EINFUEGE_FALL{"Drei_Zeilen_keine_Enter", AN + "a\rb\r\nc" + AUS, 0, {}, {"a\rb\r\nc"}},
        EINFUEGE_FALL{"Folgen_darin_sind_Text", AN + "\x1b[B\x1b" "1\x1b" + AUS, 0, {}, {"\x1b[B\x1b" "1\x1b"}},
        EINFUEGE_FALL{"Tasten_davor_und_danach", "x" + AN + "ä" + AUS + "\x1b[B", 0,
                      CODES({'x'}) + ext(TASTE::RUNTER), {"ä"}},
        EINFUEGE_FALL{"Byteweise", AN + "ab\rc" + AUS + "y", 1, {'y'}, {"ab\rc"}},
        EINFUEGE_FALL{"In_Dreierstuecken", AN + "abcdefgh" + AUS + "y", 3, {'y'}, {"abcdefgh"}},
        EINFUEGE_FALL{"Zwei_Einfuegungen", AN + "a" + AUS + AN + "b" + AUS, 0, {}, {"a", "b"}},
        EINFUEGE_FALL{"Leer", AN + AUS + "q", 0, {'q'}, {""}},
        EINFUEGE_FALL{"Ende_allein_verschluckt", AUS + "q", 0, {'q'}, {}}),
    NACH_NAME{});

}  // namespace

// A paste whose end never comes is ended after a pause, and the keys after
// that are keys again.
TEST(Tastendekoder, EinfuegenOhneEndeEndetNachEinerPause) {
  TASTENDEKODER d;
  d.eingabe("\x1b[200~abc\x1b[20", 1000);
  EXPECT_FALSE(d.einfuegung_bereit());
  EXPECT_TRUE(d.ausstehend());
  EXPECT_EQ(d.frist_ms(1000), TASTENDEKODER::EINFUEGEN_WARTEZEIT_MS);
  d.zeit(1000 + TASTENDEKODER::ESC_WARTEZEIT_MS + 1);
  EXPECT_FALSE(d.einfuegung_bereit()) << "an Esc wait is no end of a paste";
  d.zeit(1000 + TASTENDEKODER::EINFUEGEN_WARTEZEIT_MS);
  ASSERT_TRUE(d.einfuegung_bereit());
  EXPECT_EQ(d.einfuegung_nehmen(), "abc");
  d.eingabe("x", 2000);
  EXPECT_EQ(d.alle(), CODES({'x'}));

  // Very long pastes are kept to their first bytes.
  d.eingabe("\x1b[200~" + std::string(TASTENDEKODER::EINFUEGEN_HOECHSTENS + 10, 'a') + "\x1b[201~z", 3000);
  ASSERT_TRUE(d.einfuegung_bereit());
  EXPECT_EQ(d.einfuegung_nehmen().size(), TASTENDEKODER::EINFUEGEN_HOECHSTENS);
  EXPECT_EQ(d.alle(), CODES({'z'}));
}

// The decoder keeps each paste's place among the keys: it is next when the
// keys before it are taken, also across keys handed on from a parent and
// keys dropped while a notice stood.
TEST(Tastendekoder, EinfuegungBehaeltIhrenPlatz) {
  TASTENDEKODER d;
  d.eingabe("ab\x1b[200~x\x1b[201~c", 1000);
  EXPECT_FALSE(d.einfuegung_vorn());
  EXPECT_EQ(d.holen(), 'a');
  EXPECT_FALSE(d.einfuegung_vorn());
  EXPECT_EQ(d.holen(), 'b');
  EXPECT_TRUE(d.einfuegung_vorn());
  EXPECT_EQ(d.einfuegung_zerlegt_nehmen().zeilen, std::vector<std::string>{"x"});
  EXPECT_EQ(d.holen(), 'c');

  // Keys handed on come before it.
  d.eingabe("\x1b[200~y\x1b[201~", 2000);
  d.voranstellen(std::string(1, 'q'));
  EXPECT_FALSE(d.einfuegung_vorn());
  EXPECT_EQ(d.holen(), 'q');
  EXPECT_TRUE(d.einfuegung_vorn());
  EXPECT_EQ(d.einfuegung_nehmen(), "y");

  // What came after the first n keys and the first m pastes is dropped;
  // the pastes are counted, a kept one stands before the keys after it.
  d.eingabe("k\x1b[200~1\x1b[201~l\x1b[200~2\x1b[201~m", 3000);
  EXPECT_EQ(d.verwerfen_ab(1, 1), 1u);
  EXPECT_EQ(d.holen(), 'k');
  EXPECT_TRUE(d.einfuegung_vorn());
  EXPECT_EQ(d.einfuegung_nehmen(), "1");
  EXPECT_FALSE(d.bereit());
  EXPECT_FALSE(d.einfuegung_bereit());
}

namespace {

// Pasted bytes in lines of code page 437: line ends, tabs, and what is
// left out (marked, so that the place taking it beeps).
struct ZERLEGEFALL {
  const char* name;
  std::string bytes;
  bool acht_bit;
  std::vector<std::string> zeilen;  // code page 437
  bool ausgelassen;
};

class Zerlegen : public ::testing::TestWithParam<ZERLEGEFALL> {};

TEST_P(Zerlegen, ZeilenInCodepage437) {
  const ZERLEGEFALL& f = GetParam();
  EINFUEGUNG e = EINFUEGUNG_ZERLEGEN(f.bytes, f.acht_bit);
  EXPECT_EQ(e.zeilen, f.zeilen);
  EXPECT_EQ(e.ausgelassen, f.ausgelassen);
}

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Zerlegen,
    ::testing::Values(
        ZERLEGEFALL{"Leer", "", false, {""}, false},
        ZERLEGEFALL{"Zeilenenden", "a\r\nb\rc\nd", false, {"a", "b", "c", "d"}, false},
        ZERLEGEFALL{"CR_CR_ist_eine_Leerzeile", "a\r\rb", false, {"a", "", "b"}, false},
        ZERLEGEFALL{"Ende_am_Schluss", "a\r\n", false, {"a", ""}, false},
        ZERLEGEFALL{"Tabulator", "a\tb", false, {"a b"}, false},
        ZERLEGEFALL{"Umlaute", "Käse ß", false, {"K\x84se \xe1"}, false},
        ZERLEGEFALL{"Euro_hat_keinen_Code", "5 \xe2\x82\xac", false, {"5 "}, true},
        ZERLEGEFALL{"Smiley_waere_ein_Steuercode", "\xe2\x98\xba!", false, {"!"}, true},
        ZERLEGEFALL{"Steuerzeichen", "a\x1b[1;5Ab\x7f\x01", false, {"a[1;5Ab"}, true},
        ZERLEGEFALL{"Kaputtes_UTF8", "a\xc3(b\xe2\x82", false, {"a(b"}, true},
        ZERLEGEFALL{"Latin1", "K\xe4se \x80", true, {"K\x84se "}, true}),
    NACH_NAME{});

}  // namespace

// A paste cut at the most a paste keeps is marked as such.
TEST(Tastendekoder, AbgeschnitteneEinfuegungIstMarkiert) {
  TASTENDEKODER d;
  d.eingabe("\x1b[200~" + std::string(TASTENDEKODER::EINFUEGEN_HOECHSTENS + 1, 'a') + "\x1b[201~", 1000);
  EINFUEGUNG e = d.einfuegung_zerlegt_nehmen();
  EXPECT_TRUE(e.ausgelassen);
  ASSERT_EQ(e.zeilen.size(), 1u);
  EXPECT_EQ(e.zeilen[0].size(), TASTENDEKODER::EINFUEGEN_HOECHSTENS);
  d.eingabe("\x1b[200~abc\x1b[201~", 2000);
  EXPECT_FALSE(d.einfuegung_zerlegt_nehmen().ausgelassen) << "the next paste starts afresh";
}
