// Locks between programs of the suite: flock on ".NAME.sperre".
#include "SPERRE.h"
#include "SCHREIBZUGRIFF.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "BILDSCHIRM.h"
#include "DATEI.h"
#include "FEHLER.h"
#include "LAUFWERK.h"
#include "PRUEFSTELLEN.h"
#include "TASTATUR.h"
#include "TEXT.h"

DATEISPERRE::DATEISPERRE(DATEISPERRE&& andere) noexcept
    : fd_(std::move(andere.fd_)),
      gehalten_(std::exchange(andere.gehalten_, false)),
      pfad_(std::move(andere.pfad_)),
      grund_(std::move(andere.grund_)) {}

DATEISPERRE& DATEISPERRE::operator=(DATEISPERRE&& andere) noexcept {
  if (this != &andere) {
    FREIGEBEN();
    fd_ = std::move(andere.fd_);
    gehalten_ = std::exchange(andere.gehalten_, false);
    pfad_ = std::move(andere.pfad_);
    grund_ = std::move(andere.grund_);
  }
  return *this;
}

void DATEISPERRE::FREIGEBEN() {
  // Closing the only descriptor of this open file gives the lock up.
  fd_.setzen();
  gehalten_ = false;
  pfad_.clear();
  grund_.clear();
}

std::string SPERRDATEI(std::string_view dos_name) {
  std::string host = HOSTPFAD(dos_name);
  if (host.empty()) return {};
  std::size_t schnitt = host.rfind('/');
  return host.substr(0, schnitt + 1) + "." + host.substr(schnitt + 1) + ".sperre";
}

namespace {

int sperren(int fd) {
  if (auto& haken = PRUEFSTELLE().sperren)
    if (int e = haken()) {
      errno = e;
      return -1;
    }
  return ::flock(fd, LOCK_EX | LOCK_NB);
}

// The reasons, in code page 437, naming the lock file by its name (it lies
// beside the data file the caller names).
std::string keine_datei(const std::string& name) {
  return "Die Sperrdatei "_cp + name + " ist keine gewöhnliche Datei."_cp;
}
std::string keine_sperren(const std::string& name) {
  return "Das Dateisystem der Sperrdatei "_cp + name + " kann keine Dateien sperren."_cp;
}
std::string nicht_zu_oeffnen(const std::string& name, int e) {
  return "Die Sperrdatei "_cp + name + " kann nicht geöffnet werden ("_cp +
         CP437_AUS_UTF8(FEHLERTEXT(FEHLERCODE(e, false))) + ").";
}

}  // namespace

SPERRSTAND SPERRE_VERSUCHEN(std::string_view dos_name, DATEISPERRE& s) {
  std::string pfad = SPERRDATEI(dos_name);
  if (s.fd_ && s.pfad_ == pfad) return SPERRSTAND::GENOMMEN;  // held already
  s.FREIGEBEN();
  if (pfad.empty()) {
    // Nothing to guard: see the header.
    s.gehalten_ = true;
    return SPERRSTAND::GENOMMEN;
  }
  const std::string name = CP437_AUS_UTF8(pfad.substr(pfad.rfind('/') + 1));
  auto unmoeglich = [&](std::string grund) {
    s.grund_ = std::move(grund);
    return SPERRSTAND::UNMOEGLICH;
  };
  // O_NOFOLLOW: a link of that name is refused, never followed.  O_NONBLOCK:
  // opening a FIFO or a device of that name must not wait or act.
  constexpr int ART = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  DESKRIPTOR fd(::open(pfad.c_str(), O_RDWR | O_CREAT | ART, 0644));
  int e = fd ? 0 : errno;
  // The folder is missing, or it cannot take a new file and there is no
  // lock file in it: nothing can be saved there either (see the header).
  bool nichts_zu_schuetzen = e == ENOENT || e == ENOTDIR;
  if (!fd && (e == EACCES || e == EROFS || e == EPERM)) {
    fd.setzen(::open(pfad.c_str(), O_RDONLY | ART));  // flock needs no write access
    if (!fd) {
      nichts_zu_schuetzen = errno == ENOENT;
      // A lock file that is there but cannot be opened guards nothing.
      if (errno != EACCES && errno != EPERM) e = errno;
    }
  }
  if (!fd) {
    if (nichts_zu_schuetzen) {
      s.gehalten_ = true;
      return SPERRSTAND::GENOMMEN;
    }
    // A link (ELOOP under O_NOFOLLOW), a folder (EISDIR), a device
    // without its driver (ENXIO): something else has taken the name.
    if (e == ELOOP || e == EISDIR || e == ENXIO || e == ENODEV || e == ETXTBSY)
      return unmoeglich(keine_datei(name));
    return unmoeglich(nicht_zu_oeffnen(name, e));
  }
  struct stat st;
  if (::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return unmoeglich(keine_datei(name));
  for (;;) {
    if (sperren(fd.fd()) == 0) break;
    if (errno == EINTR) continue;
    // The descriptor is closed on return: nothing is held.
    if (errno == EWOULDBLOCK) return SPERRSTAND::BESETZT;
    // ENOLCK, EOPNOTSUPP, ENOSYS: a file system without locks.
    return unmoeglich(keine_sperren(name));
  }
  s.fd_ = std::move(fd);
  s.gehalten_ = true;
  s.pfad_ = pfad;
  return SPERRSTAND::GENOMMEN;
}

SPERRSTAND SPERRE_ABWARTEN(std::string_view dos_name, DATEISPERRE& s,
                           const std::function<void(bool)>& melden, const std::function<bool()>& ende) {
  SPERRSTAND stand = SPERRE_VERSUCHEN(dos_name, s);
  if (stand != SPERRSTAND::BESETZT) return stand;
  if (melden) melden(true);
  for (;;) {
    if (ende && ende()) break;
    if (TASTE_BEREIT()) {
      if (TASTE_NEHMEN() == TASTE::ESC) break;
      continue;
    }
    WARTE(100);
    stand = SPERRE_VERSUCHEN(dos_name, s);
    // Taken, or the lock file was replaced meanwhile by something that
    // cannot be locked: the wait is over either way.
    if (stand != SPERRSTAND::BESETZT) break;
  }
  if (melden) melden(false);
  return stand;
}

// ------------------------------------------------------- write access ----

SPERRSTAND SCHREIBZUGRIFF::VERSUCHEN(std::string_view dos_name) {
  if (dos_name_ != dos_name) FREIGEBEN();
  SPERRSTAND stand = SPERRE_VERSUCHEN(dos_name, sperre_);
  if (stand == SPERRSTAND::GENOMMEN) dos_name_ = dos_name;
  else dos_name_.clear();
  return stand;
}

SPERRSTAND SCHREIBZUGRIFF::ABWARTEN(std::string_view dos_name, const std::function<void(bool)>& melden,
                                    const std::function<bool()>& ende) {
  if (dos_name_ != dos_name) FREIGEBEN();
  SPERRSTAND stand = SPERRE_ABWARTEN(dos_name, sperre_, melden, ende);
  if (stand == SPERRSTAND::GENOMMEN) dos_name_ = dos_name;
  else dos_name_.clear();
  return stand;
}

void SCHREIBZUGRIFF::FREIGEBEN() {
  sperre_.FREIGEBEN();
  dos_name_.clear();
}
