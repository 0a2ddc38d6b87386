// The text module: the one UTF-8 decoder and the conversions built on it,
// the right-align and pad routines.
#include <gtest/gtest.h>

#include <string>

#include "PLATTFORM.h"
#include "testnamen.h"

namespace {

// laenge for a broken character is the number of bytes to pass over, for an incomplete one the
// number already there. zeichen is compared only for GANZ; the other cases carry a 0 there.
struct DEKODIERFALL {
  const char* name;
  std::string bytes;
  UTF8_STATUS status;
  char32_t zeichen;  // for GANZ
  std::size_t laenge;
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes.
void PrintTo(const DEKODIERFALL& f, std::ostream* os) { *os << f.name; }

class Utf8Dekodieren : public ::testing::TestWithParam<DEKODIERFALL> {};

TEST_P(Utf8Dekodieren, MeldetGanzUnvollstaendigOderUngueltig) {
  const DEKODIERFALL& f = GetParam();
  // Bytes behind the character must not change the verdict.
  for (const std::string& text : {f.bytes, f.bytes + "x"}) {
    // An added x would break the character off and turn incomplete into invalid: E2 82 could still
    // grow, E2 82 x cannot.
    if (f.status == UTF8_STATUS::UNVOLLSTAENDIG && text != f.bytes) continue;
    UTF8_ZEICHEN z = UTF8_DEKODIEREN(text);
    EXPECT_EQ(z.status, f.status);
    EXPECT_EQ(z.laenge, f.laenge);
    if (f.status == UTF8_STATUS::GANZ) {
      EXPECT_EQ(z.zeichen, f.zeichen);
    }
  }
}

constexpr auto GANZ = UTF8_STATUS::GANZ, HALB = UTF8_STATUS::UNVOLLSTAENDIG,
               FALSCH = UTF8_STATUS::UNGUELTIG;

// A broken character is as long as its bytes were still a possible beginning, at least one. E2 82
// ( gives 2 and leaves the bracket; F0 9F C3 A4 gives 2, so the ä behind it survives. ED A0 and F4
// 90 give 1, since after ED the next byte may be at most 9F and after F4 at most 8F. The same rule
// makes E0 80 invalid at once, because E0 needs A0 or more.
INSTANTIATE_TEST_SUITE_P(
    Folgen, Utf8Dekodieren,
    ::testing::Values(
        // The edges of each length.
        DEKODIERFALL{"Nul", std::string(1, '\0'), GANZ, 0, 1},
        DEKODIERFALL{"Ascii7F", "\x7F", GANZ, 0x7F, 1},
        DEKODIERFALL{"Zwei80", "\xC2\x80", GANZ, 0x80, 2},
        DEKODIERFALL{"Zwei7FF", "\xDF\xBF", GANZ, 0x7FF, 2},
        DEKODIERFALL{"Drei800", "\xE0\xA0\x80", GANZ, 0x800, 3},
        DEKODIERFALL{"DreiVorSurrogaten", "\xED\x9F\xBF", GANZ, 0xD7FF, 3},
        DEKODIERFALL{"DreiFFFF", "\xEF\xBF\xBF", GANZ, 0xFFFF, 3},
        DEKODIERFALL{"Vier10000", "\xF0\x90\x80\x80", GANZ, 0x10000, 4},
        DEKODIERFALL{"Vier10FFFF", "\xF4\x8F\xBF\xBF", GANZ, 0x10FFFF, 4},
        DEKODIERFALL{"Umlaut", "\xC3\xA4", GANZ, U'ä', 2},
        // Overlong forms: C0 80 must not become NUL.
        DEKODIERFALL{"UeberlangNul", "\xC0\x80", FALSCH, 0, 1},
        DEKODIERFALL{"UeberlangC1", "\xC1\xBF", FALSCH, 0, 1},
        DEKODIERFALL{"UeberlangDrei", "\xE0\x9F\xBF", FALSCH, 0, 1},
        DEKODIERFALL{"UeberlangVier", "\xF0\x8F\xBF\xBF", FALSCH, 0, 1},
        // Surrogates, past U+10FFFF, bytes that lead nothing.
        DEKODIERFALL{"Surrogat", "\xED\xA0\x80", FALSCH, 0, 1},
        DEKODIERFALL{"Ueber10FFFF", "\xF4\x90\x80\x80", FALSCH, 0, 1},
        DEKODIERFALL{"LeitbyteF5", "\xF5\x80\x80\x80", FALSCH, 0, 1},
        DEKODIERFALL{"LeitbyteFF", "\xFF", FALSCH, 0, 1},
        DEKODIERFALL{"Folgebyte", "\x80", FALSCH, 0, 1},
        // Broken off: the byte that breaks it is not swallowed.
        DEKODIERFALL{"AbgebrochenNachEinem", "\xE2(", FALSCH, 0, 1},
        DEKODIERFALL{"AbgebrochenNachZwei", "\xE2\x82(", FALSCH, 0, 2},
        DEKODIERFALL{"AbgebrochenVonNeuemLeitbyte", "\xF0\x9F\xC3\xA4", FALSCH, 0, 2},
        // The text ends inside a character that could still come whole.
        DEKODIERFALL{"UnvollstaendigZwei", "\xC3", HALB, 0, 1},
        DEKODIERFALL{"UnvollstaendigDrei", "\xE2\x82", HALB, 0, 2},
        DEKODIERFALL{"UnvollstaendigVier", "\xF0\x9F\x98", HALB, 0, 3},
        DEKODIERFALL{"UnvollstaendigAberSchonUeberlang", "\xE0\x80", FALSCH, 0, 1}),
    NACH_NAME());

TEST(Utf8Umwandlung, UeberlangeFormenWerdenNichtZuSteuerzeichen) {
  bool ganz = true;
  // The bad bytes are replaced one by one, so C0 80 gives two question marks. ganz starts true so
  // that the change to false shows.
  EXPECT_EQ(CP437_AUS_UTF8("A\xC0\x80Z", &ganz), "A??Z");
  EXPECT_FALSE(ganz);
  EXPECT_EQ(CP437_AUS_UTF8("\xE0\x80\x8A"), "???");  // not a line feed
  EXPECT_EQ(CP437_AUS_UTF8("Gr\xC3\xB6\xC3\x9F" "e", &ganz), "Gr\x94\xE1" "e");
  EXPECT_TRUE(ganz);
  // C2 85 is a whole character, U+0085, but a control code, so it is replaced as well, by one mark
  // per byte.
  EXPECT_EQ(UTF8_OHNE_STEUERZEICHEN("a\xC0\x8A" "b\xC2\x85" "c\xE2\x82"), "a??b??c??");
  EXPECT_EQ(UTF8_OHNE_STEUERZEICHEN("\xE2\x82\xAC \xF0\x9F\x98\x80"), "\xE2\x82\xAC \xF0\x9F\x98\x80");
}

// A width no greater than the text, even 0 or -1, leaves it unchanged.
TEST(TextBreite, RechtsbuendigUndAufgefuellt) {
  struct FALL {
    std::string text;
    int breite;
    std::string rechts, aufgefuellt;
  } faelle[] = {
      {"42", 5, "   42", "42   "},
      {"abc", 3, "abc", "abc"},
      {"zulang", 3, "zulang", "zulang"},  // a longer text stays whole
      {"", 2, "  ", "  "},
      {"x", 0, "x", "x"},
      {"x", -1, "x", "x"},
  };
  for (const FALL& f : faelle) {
    EXPECT_EQ(RECHTSBUENDIG(f.text, f.breite), f.rechts) << f.text << "/" << f.breite;
    EXPECT_EQ(AUFGEFUELLT(f.text, f.breite), f.aufgefuellt) << f.text << "/" << f.breite;
  }
  // The sign counts towards the width: -7 has two characters and gets two spaces.
  EXPECT_EQ(RECHTSBUENDIG(-7L, 4), "  -7");
  EXPECT_EQ(RECHTSBUENDIG(12345L, 3), "12345");
}

}  // namespace

namespace {

// The one Latin-9 table, shared by the key decoder and the renderer: the
// eight places where it differs from Latin-1, their neighbours unchanged.
struct LATIN9FALL {
  const char* name;
  unsigned char byte;
  char32_t zeichen;
};

void PrintTo(const LATIN9FALL& f, std::ostream* os) { *os << f.name; }

class Latin9 : public ::testing::TestWithParam<LATIN9FALL> {};

TEST_P(Latin9, ZeichenDesBytes) { EXPECT_EQ(LATIN9_ZEICHEN(GetParam().byte), GetParam().zeichen); }

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Latin9,
    ::testing::Values(LATIN9FALL{"Euro", 0xA4, U'€'}, LATIN9FALL{"SHatschek", 0xA6, U'Š'},
                      LATIN9FALL{"sHatschek", 0xA8, U'š'}, LATIN9FALL{"ZHatschek", 0xB4, U'Ž'},
                      LATIN9FALL{"zHatschek", 0xB8, U'ž'}, LATIN9FALL{"OE", 0xBC, U'Œ'},
                      LATIN9FALL{"oe", 0xBD, U'œ'}, LATIN9FALL{"YPunkte", 0xBE, U'Ÿ'},
                      LATIN9FALL{"Geschuetzt", 0xA0, 0xA0}, LATIN9FALL{"Pfund", 0xA3, U'£'},
                      LATIN9FALL{"Paragraph", 0xA7, U'§'}, LATIN9FALL{"Umlaut", 0xFC, U'ü'},
                      LATIN9FALL{"Ascii", 'A', U'A'}, LATIN9FALL{"Letztes", 0xFF, U'ÿ'}),
    NACH_NAME());

}  // namespace
