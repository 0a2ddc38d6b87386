// Messages of the start command for the main menu.
#include "STARTMELDUNG.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "RAII.h"

namespace {

const char* const VARIABLE = "KOSTILO_STARTMELDUNGEN_FD";
const char* const NAME = "kostilo-startmeldungen";
constexpr std::size_t HOECHSTENS = 16384;

}  // namespace

bool STARTMELDUNGEN_UEBERGEBEN(const std::string& utf8) {
  if (utf8.empty()) return true;
  // Inherited by the main menu: no close-on-exec.
  DESKRIPTOR fd(memfd_create(NAME, 0));
  if (!fd) return false;
  const std::string text = utf8.substr(0, HOECHSTENS);
  std::size_t geschrieben = 0;
  while (geschrieben < text.size()) {
    ssize_t n = write(fd.fd(), text.data() + geschrieben, text.size() - geschrieben);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    geschrieben += static_cast<std::size_t>(n);
  }
  if (lseek(fd.fd(), 0, SEEK_SET) != 0) return false;
  if (setenv(VARIABLE, std::to_string(fd.fd()).c_str(), 1) != 0) return false;
  fd.freigeben();
  return true;
}

std::string STARTMELDUNGEN_NEHMEN() {
  const char* wert = std::getenv(VARIABLE);
  if (!wert) return {};
  const std::string zahl = wert;
  unsetenv(VARIABLE);  // not for the programs the menu starts
  if (zahl.empty() || zahl.size() > 6 || zahl.find_first_not_of("0123456789") != std::string::npos)
    return {};
  const int nummer = std::atoi(zahl.c_str());
  if (nummer <= 2) return {};  // never the terminal
  // Only our memory file: its link reads "/memfd:kostilo-startmeldungen".
  char ziel[128];
  const std::string link = "/proc/self/fd/" + zahl;
  ssize_t n = readlink(link.c_str(), ziel, sizeof ziel - 1);
  if (n <= 0) return {};
  const std::string_view gelesen(ziel, static_cast<std::size_t>(n));
  if (gelesen.rfind(std::string("/memfd:") + NAME, 0) != 0) return {};
  DESKRIPTOR fd(nummer);
  std::string text;
  char puffer[4096];
  while (text.size() < HOECHSTENS) {
    ssize_t m = read(fd.fd(), puffer, sizeof puffer);
    if (m < 0 && errno == EINTR) continue;
    if (m <= 0) break;
    text.append(puffer, static_cast<std::size_t>(m));
  }
  if (text.size() > HOECHSTENS) text.resize(HOECHSTENS);
  return text;
}
