// Owned operating-system resources for the platform layer: a file
// descriptor that is closed exactly once, and a signal disposition that is
// put back when the scope ends.  Both are move-only (the descriptor) or
// fixed to their scope (the guard), so no error path can leak or double-close.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cerrno>
#include <utility>

// One open file descriptor, closed when the owner goes away.  -1 = none.
class DESKRIPTOR {
public:
  DESKRIPTOR() noexcept = default;
  explicit DESKRIPTOR(int fd) noexcept : fd_(fd) {}
  ~DESKRIPTOR() { schliessen(); }

  DESKRIPTOR(const DESKRIPTOR&) = delete;
  DESKRIPTOR& operator=(const DESKRIPTOR&) = delete;
  DESKRIPTOR(DESKRIPTOR&& anderer) noexcept : fd_(anderer.freigeben()) {}
  DESKRIPTOR& operator=(DESKRIPTOR&& anderer) noexcept {
    if (this != &anderer) setzen(anderer.freigeben());
    return *this;
  }

  int fd() const noexcept { return fd_; }
  bool offen() const noexcept { return fd_ >= 0; }
  explicit operator bool() const noexcept { return offen(); }

  // Gives up ownership without closing; returns the descriptor.
  int freigeben() noexcept { return std::exchange(fd_, -1); }
  // Closes the one held (if any) and takes fd instead.
  void setzen(int fd = -1) noexcept {
    int alt = std::exchange(fd_, fd);
    if (alt >= 0 && alt != fd) ::close(alt);
  }
  // Closes now and reports the result of close(): 0, or the errno value.
  // Writes that the kernel delays can fail here (NFS, a full disk), so code
  // that must know whether its data arrived calls this instead of relying
  // on the destructor.  Nothing held counts as success.
  int schliessen() noexcept {
    int fd = std::exchange(fd_, -1);
    if (fd < 0) return 0;
    // Linux releases the descriptor even when close() reports EINTR; a
    // retry could close a descriptor another thread has just been given.
    if (::close(fd) != 0) return errno == EINTR ? 0 : errno;
    return 0;
  }

private:
  int fd_ = -1;
};

// A pipe as two owned ends.  Both stay closed (-1) when pipe() fails; the
// errno value is then in fehler.
struct ROHR {
  DESKRIPTOR lesen;
  DESKRIPTOR schreiben;
  int fehler = 0;

  explicit ROHR(int flags = O_CLOEXEC) {
    int ende[2];
    if (::pipe2(ende, flags) != 0) {
      fehler = errno;
      return;
    }
    lesen.setzen(ende[0]);
    schreiben.setzen(ende[1]);
  }
  explicit operator bool() const noexcept { return fehler == 0; }
};

// Installs a disposition for one signal and puts back the one in force
// before when the scope ends, also on early returns and exceptions.
class SIGNAL_WAECHTER {
public:
  SIGNAL_WAECHTER(int signal, const struct sigaction& neu) noexcept : signal_(signal) {
    aktiv_ = ::sigaction(signal_, &neu, &alt_) == 0;
  }
  // A plain handler (or SIG_IGN / SIG_DFL) with an empty mask.
  SIGNAL_WAECHTER(int signal, void (*handler)(int), int flags = 0) noexcept
      : SIGNAL_WAECHTER(signal, aktion(handler, flags)) {}
  ~SIGNAL_WAECHTER() {
    if (aktiv_) ::sigaction(signal_, &alt_, nullptr);
  }
  SIGNAL_WAECHTER(const SIGNAL_WAECHTER&) = delete;
  SIGNAL_WAECHTER& operator=(const SIGNAL_WAECHTER&) = delete;

  // False if the kernel refused the new disposition (nothing to restore).
  bool aktiv() const noexcept { return aktiv_; }
  // The disposition that was in force before.
  const struct sigaction& vorher() const noexcept { return alt_; }

private:
  static struct sigaction aktion(void (*handler)(int), int flags) noexcept {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    return sa;
  }
  int signal_;
  struct sigaction alt_ {};
  bool aktiv_ = false;
};

// Writes all n bytes to fd: again after EINTR and after a short write.
// False when a write fails (errno tells why) or takes nothing.  schreiben
// is the write call to use (the file routines pass their test seam).
inline bool ALLES_SCHREIBEN(int fd, const void* daten, std::size_t n,
                            ssize_t (*schreiben)(int, const void*, std::size_t) = ::write) {
  const char* p = static_cast<const char*>(daten);
  while (n > 0) {
    ssize_t w = schreiben(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
