// Locks between programs of the suite: flock on ".NAME.sperre".
#include "SPERRE.h"
#include "SCHREIBZUGRIFF.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "BILDSCHIRM.h"
#include "DATEI.h"
#include "LAUFWERK.h"
#include "TASTATUR.h"

DATEISPERRE::DATEISPERRE(DATEISPERRE&& andere) noexcept
    : fd_(std::move(andere.fd_)),
      gehalten_(std::exchange(andere.gehalten_, false)),
      pfad_(std::move(andere.pfad_)) {}

DATEISPERRE& DATEISPERRE::operator=(DATEISPERRE&& andere) noexcept {
  if (this != &andere) {
    FREIGEBEN();
    fd_ = std::move(andere.fd_);
    gehalten_ = std::exchange(andere.gehalten_, false);
    pfad_ = std::move(andere.pfad_);
  }
  return *this;
}

void DATEISPERRE::FREIGEBEN() {
  // Closing the only descriptor of this open file gives the lock up.
  fd_.setzen();
  gehalten_ = false;
  pfad_.clear();
}

std::string SPERRDATEI(std::string_view dos_name) {
  std::string host = HOSTPFAD(dos_name);
  if (host.empty()) return {};
  std::size_t schnitt = host.rfind('/');
  return host.substr(0, schnitt + 1) + "." + host.substr(schnitt + 1) + ".sperre";
}

SPERRSTAND SPERRE_VERSUCHEN(std::string_view dos_name, DATEISPERRE& s) {
  std::string pfad = SPERRDATEI(dos_name);
  if (s.fd_ && s.pfad_ == pfad) return SPERRSTAND::GENOMMEN;  // held already
  s.FREIGEBEN();
  DESKRIPTOR fd(pfad.empty() ? -1
                            : ::open(pfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd && !pfad.empty() && (errno == EACCES || errno == EROFS))
    fd.setzen(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));  // flock needs no write access
  if (!fd) {
    // Nothing to guard: see the header.
    s.gehalten_ = true;
    return SPERRSTAND::GENOMMEN;
  }
  for (;;) {
    if (::flock(fd.fd(), LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    // The descriptor is closed on return: nothing is held.
    if (errno == EWOULDBLOCK) return SPERRSTAND::BESETZT;
    // A file system without locks: there is nothing to take.
    s.gehalten_ = true;
    return SPERRSTAND::GENOMMEN;
  }
  s.fd_ = std::move(fd);
  s.gehalten_ = true;
  s.pfad_ = pfad;
  return SPERRSTAND::GENOMMEN;
}

bool SPERRE_ABWARTEN(std::string_view dos_name, DATEISPERRE& s,
                     const std::function<void(bool)>& melden, const std::function<bool()>& ende) {
  if (SPERRE_VERSUCHEN(dos_name, s) == SPERRSTAND::GENOMMEN) return true;
  if (melden) melden(true);
  bool genommen = false;
  for (;;) {
    if (ende && ende()) break;
    if (TASTE_BEREIT()) {
      if (TASTE_NEHMEN() == TASTE::ESC) break;
      continue;
    }
    WARTE(100);
    if (SPERRE_VERSUCHEN(dos_name, s) == SPERRSTAND::GENOMMEN) {
      genommen = true;
      break;
    }
  }
  if (melden) melden(false);
  return genommen;
}

// ------------------------------------------------------- write access ----

SPERRSTAND SCHREIBZUGRIFF::VERSUCHEN(std::string_view dos_name) {
  if (dos_name_ != dos_name) FREIGEBEN();
  SPERRSTAND stand = SPERRE_VERSUCHEN(dos_name, sperre_);
  if (stand == SPERRSTAND::GENOMMEN) dos_name_ = dos_name;
  else dos_name_.clear();
  return stand;
}

bool SCHREIBZUGRIFF::ABWARTEN(std::string_view dos_name, const std::function<void(bool)>& melden,
                              const std::function<bool()>& ende) {
  if (dos_name_ != dos_name) FREIGEBEN();
  bool genommen = SPERRE_ABWARTEN(dos_name, sperre_, melden, ende);
  if (genommen) dos_name_ = dos_name;
  else dos_name_.clear();
  return genommen;
}

void SCHREIBZUGRIFF::FREIGEBEN() {
  sperre_.FREIGEBEN();
  dos_name_.clear();
}
