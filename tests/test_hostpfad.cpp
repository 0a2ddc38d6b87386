// Whether a host path lies in a folder: the check that keeps a link or a
// path out of the drive, and that tells a program started outside the drive.
#include <gtest/gtest.h>

#include "PLATTFORM.h"

namespace {

TEST(HostpfadLiegtIn, NurGanzeOrdnernamenZaehlen) {
  struct FALL {
    const char* pfad;
    const char* ordner;
    bool drin;
  } faelle[] = {
      {"/srv/kostilo", "/srv/kostilo", true},
      {"/srv/kostilo/KOCH/A.LST", "/srv/kostilo", true},
      {"/srv/kostilo2", "/srv/kostilo", false},  // a longer name is another folder
      {"/srv/kost", "/srv/kostilo", false},
      {"/srv", "/srv/kostilo", false},
      {"/etc/passwd", "/", true},  // a drive at the host's root holds everything
      {"", "/srv/kostilo", false},
  };
  for (const FALL& f : faelle)
    EXPECT_EQ(HOSTPFAD_LIEGT_IN(f.pfad, f.ordner), f.drin) << f.pfad << " in " << f.ordner;
}

}  // namespace
