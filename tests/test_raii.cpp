// The owned descriptor and the signal guard of the platform layer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "RAII.h"

namespace {

// Checks two owners of system state against what the kernel reports: fcntl tells whether a
// descriptor number is open, sigaction which handler is installed. The descriptor tests hand a raw
// number to an owner, move, release or close it, and then probe that number. The signal tests nest
// guards or let one be refused and read the handler back.
bool offen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int neuer_deskriptor() {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(Deskriptor, SchliesstBeimVerlassenGenauEinmal) {
  int fd = neuer_deskriptor();
  {
    DESKRIPTOR d(fd);
    DESKRIPTOR verschoben(std::move(d));
    EXPECT_FALSE(d.offen());
    EXPECT_EQ(verschoben.fd(), fd);
    EXPECT_TRUE(offen(fd));
  }
  EXPECT_FALSE(offen(fd));
}

TEST(Deskriptor, ZuweisungSchliesstDenAlten) {
  int a = neuer_deskriptor(), b = neuer_deskriptor();
  DESKRIPTOR da(a), db(b);
  da = std::move(db);
  EXPECT_FALSE(offen(a));
  EXPECT_TRUE(offen(b));
  EXPECT_EQ(da.fd(), b);
  da = std::move(da);  // self-move keeps it
  EXPECT_TRUE(offen(b));
}

TEST(Deskriptor, FreigebenUndSchliessenMitErgebnis) {
  int fd = neuer_deskriptor();
  DESKRIPTOR d(fd);
  EXPECT_EQ(d.freigeben(), fd);
  EXPECT_FALSE(d);
  EXPECT_TRUE(offen(fd));  // given up, not closed
  d.setzen(fd);
  EXPECT_EQ(d.schliessen(), 0);
  EXPECT_FALSE(offen(fd));
  EXPECT_EQ(d.schliessen(), 0);  // nothing held
  // A descriptor that was closed behind our back: close() reports EBADF.
  DESKRIPTOR fremd(fd);
  // Relies on no open between the two closes, since the kernel hands out the lowest free number
  // again.
  EXPECT_EQ(fremd.schliessen(), EBADF);
}

TEST(Deskriptor, RohrHatZweiEnden) {
  ROHR r;
  ASSERT_TRUE(r);
  ASSERT_EQ(::write(r.schreiben.fd(), "x", 1), 1);
  // Must come before the second read, which would block while a writing end is open. The byte
  // already in the pipe stays readable.
  r.schreiben.schliessen();
  char c = 0;
  EXPECT_EQ(::read(r.lesen.fd(), &c, 1), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(::read(r.lesen.fd(), &c, 1), 0);  // writing end closed: EOF
  EXPECT_TRUE(::fcntl(r.lesen.fd(), F_GETFD) & FD_CLOEXEC);
}

void (*handler_von(int sig))(int) {
  struct sigaction sa {};
  ::sigaction(sig, nullptr, &sa);
  return sa.sa_handler;
}

void zaehler(int) {}

TEST(SignalWaechter, StelltDieVorigeBehandlungWiederHer) {
  SIGNAL_WAECHTER aussen(SIGUSR1, zaehler);
  ASSERT_TRUE(aussen.aktiv());
  EXPECT_EQ(handler_von(SIGUSR1), zaehler);
  try {
    SIGNAL_WAECHTER innen(SIGUSR1, SIG_IGN);
    EXPECT_EQ(innen.vorher().sa_handler, zaehler);
    EXPECT_EQ(handler_von(SIGUSR1), SIG_IGN);
    throw std::runtime_error("früher Ausstieg");
  } catch (const std::runtime_error&) {
  }
  // Unwinding destroyed innen before the catch clause ran, so the handler is that of aussen again.
  EXPECT_EQ(handler_von(SIGUSR1), zaehler);
}

TEST(SignalWaechter, AbgelehnteBehandlungLaesstAllesStehen) {
  // POSIX lets no process ignore SIGKILL, so sigaction refuses and there is nothing to restore.
  SIGNAL_WAECHTER w(SIGKILL, SIG_IGN);
  EXPECT_FALSE(w.aktiv());
  EXPECT_EQ(handler_von(SIGKILL), SIG_DFL);
}

}  // namespace
