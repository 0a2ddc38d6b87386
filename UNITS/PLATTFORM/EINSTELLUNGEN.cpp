// User settings from the environment and the configuration file.
#include "EINSTELLUNGEN.h"

#include <cstdlib>
#include <fstream>

#include "TEXT.h"

namespace {

bool GLEICH_OHNE_FALL(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto klein = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (klein(a[i]) != klein(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string EINSTELLUNGSDATEI() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    return std::string(x) + "/kostilo/kostilo.conf";
  const char* h = std::getenv("HOME");
  return std::string(h && *h ? h : "") + "/.config/kostilo/kostilo.conf";
}

std::optional<std::string> EINSTELLUNG_AUS_DATEI(std::string_view schluessel) {
  std::ifstream datei(EINSTELLUNGSDATEI());
  std::optional<std::string> wert;
  std::string zeile;
  while (datei && std::getline(datei, zeile)) {
    std::string_view z = GETRIMMT(zeile);
    if (z.empty() || z.front() == '#') continue;
    const auto gleich = z.find('=');
    if (gleich == std::string_view::npos) continue;
    if (GLEICH_OHNE_FALL(GETRIMMT(z.substr(0, gleich)), schluessel))
      wert = std::string(GETRIMMT(z.substr(gleich + 1)));
  }
  return wert;
}

std::string EINSTELLUNG(const char* variable, std::string_view schluessel,
                        std::string_view vorgabe) {
  if (const char* e = std::getenv(variable); e && *e) return e;
  if (auto w = EINSTELLUNG_AUS_DATEI(schluessel)) return *w;
  return std::string(vorgabe);
}
