// handbuch_bauen QUELLE ZIEL
//
// Builds the manual page file ZIEL (HANDBUCH.LST) from the UTF-8 text
// source QUELLE.  The file is written to a temporary file beside ZIEL,
// flushed and renamed over it, so ZIEL is either the old or the new manual.
// Exit code 0 on success, 1 with a message on standard error otherwise.
#include "handbuch_bauen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "RAII.h"

namespace {

int FEHLER(const std::string& text) {
  std::cerr << "handbuch_bauen: " << text << '\n';
  return 1;
}

// Writes `daten` to `ziel` through a temporary file in the same folder.
bool SICHER_SCHREIBEN(const std::string& ziel, const std::string& daten, std::string& fehler) {
  std::string muster = ziel + ".XXXXXX";
  int fd = mkstemp(muster.data());
  if (fd < 0) {
    fehler = "kann keine temporäre Datei neben " + ziel + " anlegen: " + std::strerror(errno);
    return false;
  }
  if (!ALLES_SCHREIBEN(fd, daten.data(), daten.size())) {
    fehler = "Schreibfehler in " + muster + ": " + std::strerror(errno);
    close(fd);
    unlink(muster.c_str());
    return false;
  }
  if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
    fehler = "kann " + muster + " nicht sichern: " + std::strerror(errno);
    close(fd);
    unlink(muster.c_str());
    return false;
  }
  if (close(fd) != 0) {
    fehler = "kann " + muster + " nicht schließen: " + std::strerror(errno);
    unlink(muster.c_str());
    return false;
  }
  if (std::rename(muster.c_str(), ziel.c_str()) != 0) {
    fehler = "kann " + muster + " nicht in " + ziel + " umbenennen: " + std::strerror(errno);
    unlink(muster.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Aufruf: handbuch_bauen QUELLE ZIEL\n"
                 "  QUELLE  Handbuchtext (UTF-8), Seiten durch Zeilen \"@@SEITE\" getrennt\n"
                 "  ZIEL    zu schreibende Handbuchdatei (z.B. HANDBUCH.LST)\n";
    return 1;
  }
  const std::string quelle_name = argv[1];
  const std::string ziel_name = argv[2];

  std::ifstream ein(quelle_name, std::ios::binary);
  if (!ein) return FEHLER("kann " + quelle_name + " nicht lesen: " + std::strerror(errno));
  std::ostringstream puffer;
  puffer << ein.rdbuf();
  if (ein.bad()) return FEHLER("Lesefehler in " + quelle_name);

  const HANDBUCH_BAU bau = HANDBUCH_UEBERSETZEN(puffer.str());
  if (!bau.OK) return FEHLER(quelle_name + ": " + bau.FEHLER);

  std::string fehler;
  if (!SICHER_SCHREIBEN(ziel_name, bau.SEITEN, fehler)) return FEHLER(fehler);
  return 0;
}
