// Recipes from web pages: persons, name, preparation, the page's scripts.
#include "WEBREZEPT.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "AUSTAUSCH.h"
#include "ZUTATENZEILE.h"

namespace {

bool ZIFFER(char c) { return c >= '0' && c <= '9'; }


struct ZAHL {
  std::size_t ANFANG, ENDE;
  double WERT;
  bool GANZ;
};

std::vector<ZAHL> ZAHLEN(std::string_view s) {
  std::vector<ZAHL> z;
  for (std::size_t i = 0; i < s.size();) {
    if (!ZIFFER(s[i])) {
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < s.size() && ZIFFER(s[e])) ++e;
    std::string text(s.substr(i, e - i));
    bool ganz = true;
    if (e + 1 < s.size() && (s[e] == '.' || s[e] == ',') && ZIFFER(s[e + 1])) {
      std::size_t n = e + 1;
      while (n < s.size() && ZIFFER(s[n])) ++n;
      text += "." + std::string(s.substr(e + 1, n - e - 1));
      ganz = false;
      e = n;
    }
    z.push_back({i, e, text.size() > 12 ? 1e12 : std::strtod(text.c_str(), nullptr), ganz});
    i = e;
  }
  return z;
}

// A word for persons or portions just after the number, or "serves" /
// "für" / "for" just before it.
bool PERSONENWORT(std::string_view s, const ZAHL& z) {
  std::string danach = KLEINBUCHSTABEN(s.substr(z.ENDE));
  std::size_t a = danach.find_first_not_of(" ");
  danach = a == std::string::npos ? "" : danach.substr(a);
  for (const char* w : {"person", "portion", "serving", "people", "personen", "pers."})
    if (danach.rfind(w, 0) == 0) return true;
  std::string davor = KLEINBUCHSTABEN(s.substr(0, z.ANFANG));
  while (!davor.empty() && davor.back() == ' ') davor.pop_back();
  for (const char* w : {"serves", "für", "fuer", "for", "yield", "makes", "ergibt"}) {
    std::string_view wort(w);
    if (davor.size() >= wort.size() && davor.compare(davor.size() - wort.size(), wort.size(), wort) == 0) return true;
  }
  return false;
}

std::string KLEINE_UTF8(char32_t c) {
  std::string aus;
  if (c < 0x80) {
    aus += static_cast<char>(c);
  } else if (c < 0x800) {
    aus += static_cast<char>(0xC0 | (c >> 6));
    aus += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    aus += static_cast<char>(0xE0 | (c >> 12));
    aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    aus += static_cast<char>(0xF0 | (c >> 18));
    aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    aus += static_cast<char>(0x80 | (c & 0x3F));
  }
  return aus;
}

}  // namespace

// ------------------------------------------------------------ the persons ----

PERSONEN_GELESEN PERSONEN_LESEN(std::string_view s) {
  PERSONEN_GELESEN p;
  std::vector<ZAHL> zahlen = ZAHLEN(s);
  if (zahlen.empty()) return p;
  std::size_t wahl = 0;
  for (std::size_t i = 0; i < zahlen.size(); ++i)
    if (PERSONENWORT(s, zahlen[i])) {
      wahl = i;
      break;
    }
  // A range "6-8", "6 – 8", "6 bis 8", "6 to 8": its lower end.
  auto bereich_zwischen = [&](std::size_t i) {
    std::string zwischen = KLEINBUCHSTABEN(s.substr(zahlen[i].ENDE, zahlen[i + 1].ANFANG - zahlen[i].ENDE));
    std::size_t a = zwischen.find_first_not_of(' ');
    std::size_t e = zwischen.find_last_not_of(' ');
    zwischen = a == std::string::npos ? "" : zwischen.substr(a, e - a + 1);
    return zwischen == "-" || zwischen == "\u2013" || zwischen == "bis" || zwischen == "to" || zwischen == "or" ||
           zwischen == "oder";
  };
  bool bereich = false;
  if (wahl > 0 && bereich_zwischen(wahl - 1)) {
    --wahl;  // "6 bis 8 Portionen": the word stands behind the upper end
    bereich = true;
  } else if (wahl + 1 < zahlen.size() && bereich_zwischen(wahl)) {
    bereich = true;
  }
  const ZAHL& z = zahlen[wahl];
  std::string text(s);
  double wert = z.WERT;
  if (!(wert >= 1) || wert > INT16_MAX) return p;
  p.DA = true;
  p.PERSONEN = static_cast<long>(std::floor(wert));
  if (bereich) {
    p.HINWEIS = "\"" + text + "\": die kleinere Zahl, " + std::to_string(p.PERSONEN) + " Personen, genommen";
  } else if (!z.GANZ) {
    p.HINWEIS = "\"" + text + "\": " + ZAHL_ALS_TEXT(wert) + " abgerundet auf " + std::to_string(p.PERSONEN) + " Personen";
  } else {
    // Exact: the only number, standing as a word of its own.
    bool allein = zahlen.size() == 1 && (z.ENDE == s.size() || s[z.ENDE] == ' ') &&
                  (z.ANFANG == 0 || s[z.ANFANG - 1] == ' ');
    p.GENAU = allein;
    if (!allein) p.HINWEIS = "\"" + text + "\": " + std::to_string(p.PERSONEN) + " Personen genommen";
  }
  return p;
}

// --------------------------------------------------------------- the name ----

std::string NAME_KUERZEN(std::string_view cp437) {
  constexpr std::size_t MAX = 40;
  if (cp437.size() <= MAX) return std::string(cp437);
  std::size_t schnitt = MAX;
  if (cp437[MAX] != ' ') {
    std::size_t blank = cp437.substr(0, MAX).find_last_of(' ');
    if (blank != std::string_view::npos && blank > 0) schnitt = blank;
  }
  std::string name(cp437.substr(0, schnitt));
  while (!name.empty() && (name.back() == ' ' || name.back() == ',' || name.back() == '-' || name.back() == ':' ||
                           name.back() == ';' || name.back() == '&'))
    name.pop_back();
  return name.empty() ? std::string(cp437.substr(0, MAX)) : name;
}

// -------------------------------------------------------- the preparation ----

ZUBEREITUNG_GEBAUT ZUBEREITUNG_ZUSAMMENSTELLEN(const std::vector<std::string>& nicht_uebernommen,
                                               const std::vector<std::string>& zeilen, std::size_t breite,
                                               std::size_t hoechstens) {
  ZUBEREITUNG_GEBAUT g;
  const std::string GEKUERZT = "(gek\x81rzt)";  // code page 437
  std::vector<std::string> block;
  if (!nicht_uebernommen.empty()) {
    std::vector<std::string> absaetze = {"Nicht \x81" "bernommen:"};
    for (const std::string& z : nicht_uebernommen) absaetze.push_back("- " + z);
    block = UMBRECHEN(absaetze, breite);
  }
  if (block.size() > hoechstens) {
    block.resize(hoechstens - 1);
    block.push_back(GEKUERZT);
    g.BLOCK_GEKUERZT = true;
    g.TEXT_GEKUERZT = !zeilen.empty();
    g.ZEILEN = block;
    return g;
  }
  g.ZEILEN = block;
  if (zeilen.empty()) return g;
  std::size_t frei = hoechstens - block.size();
  bool trenner = !block.empty();
  if (trenner) {
    if (frei == 0) {
      g.TEXT_GEKUERZT = true;
      return g;
    }
    g.ZEILEN.push_back("");
    --frei;
  }
  if (zeilen.size() <= frei) {
    g.ZEILEN.insert(g.ZEILEN.end(), zeilen.begin(), zeilen.end());
    g.BEHALTEN = zeilen.size();
    return g;
  }
  g.TEXT_GEKUERZT = true;
  if (frei == 0) return g;
  g.BEHALTEN = frei - 1;
  g.ZEILEN.insert(g.ZEILEN.end(), zeilen.begin(), zeilen.begin() + static_cast<std::ptrdiff_t>(frei - 1));
  g.ZEILEN.push_back(GEKUERZT);
  return g;
}

// ------------------------------------------------------------- a web page ----

bool IST_HTML_SEITE(std::string_view text) {
  std::size_t i = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return i < text.size() && text[i] == '<';
}

namespace {

// The first place from ab where wort (lower case) stands in text, in any case.
std::size_t FINDEN_OHNE_FALL(std::string_view text, std::string_view wort, std::size_t ab) {
  auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = ab; i + wort.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < wort.size() && klein(text[i + k]) == wort[k]) ++k;
    if (k == wort.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

bool LD_JSON_TAG(std::string_view innen) {
  // The type attribute (only the tag is copied, in lower case).
  const std::string tag = KLEINBUCHSTABEN(innen);
  std::size_t t = 0;
  while ((t = tag.find("type", t)) != std::string::npos) {
    bool wortanfang = t == 0 || tag[t - 1] == ' ' || tag[t - 1] == '\t' || tag[t - 1] == '\n' || tag[t - 1] == '\r';
    std::size_t g = t + 4;
    while (g < tag.size() && tag[g] == ' ') ++g;
    t += 4;
    if (!wortanfang || g >= tag.size() || tag[g] != '=') continue;
    ++g;
    while (g < tag.size() && tag[g] == ' ') ++g;
    char quote = g < tag.size() && (tag[g] == '"' || tag[g] == '\'') ? tag[g] : 0;
    if (quote) ++g;
    std::size_t e = g;
    while (e < tag.size() && (quote ? tag[e] != quote : (tag[e] != ' ' && tag[e] != '\t' && tag[e] != '\n')))
      ++e;
    std::string_view wert = std::string_view(tag).substr(g, e - g);
    while (!wert.empty() && wert.front() == ' ') wert.remove_prefix(1);
    std::size_t semikolon = wert.find(';');
    if (semikolon != std::string_view::npos) wert = wert.substr(0, semikolon);
    while (!wert.empty() && wert.back() == ' ') wert.remove_suffix(1);
    return wert == "application/ld+json";
  }
  return false;
}

std::vector<std::string_view> LD_JSON_SKRIPTE(std::string_view html) {
  std::vector<std::string_view> skripte;
  std::size_t i = 0;
  for (;;) {
    std::size_t a = FINDEN_OHNE_FALL(html, "<script", i);
    if (a == std::string_view::npos) break;
    std::size_t tag_ende = html.find('>', a);
    if (tag_ende == std::string_view::npos) break;
    std::size_t ende = FINDEN_OHNE_FALL(html, "</script", tag_ende);
    if (ende == std::string_view::npos) ende = html.size();
    i = ende;
    char nach = a + 7 < html.size() ? html[a + 7] : '>';
    if (nach != ' ' && nach != '\t' && nach != '\n' && nach != '\r' && nach != '>') continue;
    if (LD_JSON_TAG(html.substr(a + 7, tag_ende - a - 7))) skripte.push_back(html.substr(tag_ende + 1, ende - tag_ende - 1));
  }
  return skripte;
}

std::string HTML_ZEICHEN_AUFLOESEN(std::string_view text) {
  static const std::pair<std::string_view, char32_t> NAMEN[] = {
      {"amp", U'&'},       {"lt", U'<'},         {"gt", U'>'},        {"quot", U'"'},       {"apos", U'\''},
      {"nbsp", U' '},      {"deg", U'\u00B0'},   {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"hellip", U'\u2026'},
      {"frac12", U'\u00BD'}, {"frac14", U'\u00BC'}, {"frac34", U'\u00BE'}, {"auml", U'\u00E4'}, {"ouml", U'\u00F6'},
      {"uuml", U'\u00FC'}, {"Auml", U'\u00C4'},  {"Ouml", U'\u00D6'},  {"Uuml", U'\u00DC'},  {"szlig", U'\u00DF'},
      {"eacute", U'\u00E9'}, {"egrave", U'\u00E8'}, {"rsquo", U'\u2019'}, {"lsquo", U'\u2018'}, {"rdquo", U'\u201D'},
      {"ldquo", U'\u201C'}, {"bdquo", U'\u201E'}, {"times", U'\u00D7'},
  };
  std::string aus;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      aus += text[i];
      continue;
    }
    std::size_t semikolon = text.find(';', i);
    if (semikolon == std::string_view::npos || semikolon - i > 10) {
      aus += '&';
      continue;
    }
    std::string_view name = text.substr(i + 1, semikolon - i - 1);
    char32_t zeichen = 0;
    if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string ziffern(name.substr(hex ? 2 : 1));
      char* ende = nullptr;
      unsigned long w = ziffern.empty() ? 0 : std::strtoul(ziffern.c_str(), &ende, hex ? 16 : 10);
      if (ende != nullptr && *ende == '\0' && w > 0 && w < 0x110000 && !(w >= 0xD800 && w < 0xE000))
        zeichen = static_cast<char32_t>(w);
    } else {
      for (const auto& [n, z] : NAMEN)
        if (n == name) zeichen = z;
    }
    if (zeichen == 0) {
      aus += '&';
      continue;
    }
    aus += KLEINE_UTF8(zeichen);
    i = semikolon;
  }
  return aus;
}
