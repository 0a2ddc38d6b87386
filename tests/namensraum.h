// Test helpers that need a mount namespace of their own: a folder mounted
// read-only, a small tmpfs.  Each works in the calling process only (call
// it in a child process); nothing outside the process sees the mounts, and
// they vanish with it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "streng.h"

// The reason given when "/" is no mount point (a chroot): there a mount
// namespace cannot be made private, so the tests skip even in the strict
// run.
inline constexpr const char* KEIN_EINHAENGEPUNKT = "\"/\" ist kein Einhängepunkt (chroot?)";
inline bool NAMENSRAUM_UNMOEGLICH(const std::string& grund) {
  return grund.rfind(KEIN_EINHAENGEPUNKT, 0) == 0;
}

// Enters a mount namespace of its own: as root directly, otherwise inside a
// user namespace that maps the caller to root.  "" or the reason it failed.
inline std::string EIGENER_MOUNT_NAMENSRAUM() {
  if (unshare(CLONE_NEWNS) != 0) {
    int e = errno;
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("unshare: ") + std::strerror(e) + " / " + std::strerror(errno);
    auto schreiben = [](const char* datei, const std::string& text) {
      int fd = open(datei, O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      bool gut = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      close(fd);
      return gut;
    };
    schreiben("/proc/self/setgroups", "deny");
    if (!schreiben("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !schreiben("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "uid_map: " + std::string(std::strerror(errno));
  }
  // Our mounts must not reach the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    if (errno == EINVAL) return KEIN_EINHAENGEPUNKT;
    return std::string("mount --make-rprivate /: ") + std::strerror(errno);
  }
  return {};
}

// The folder mounted read-only over itself.  "" or the reason it failed.
inline std::string NUR_LESEND_EINHAENGEN(const std::string& ordner) {
  std::string grund = EIGENER_MOUNT_NAMENSRAUM();
  if (!grund.empty()) return grund;
  if (mount(ordner.c_str(), ordner.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return std::string("mount --bind: ") + std::strerror(errno);
  if (mount(nullptr, ordner.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return std::string("mount -o remount,ro: ") + std::strerror(errno);
  // The process may still be inside the folder: step out and back in, so
  // that relative paths see the read-only mount.
  if (chdir("/") != 0 || chdir(ordner.c_str()) != 0) return "chdir: " + std::string(std::strerror(errno));
  return {};
}

// A tmpfs of the given size mounted over the folder.  "" or the reason.
inline std::string TMPFS_EINHAENGEN(const std::string& ordner, long bytes) {
  std::string grund = EIGENER_MOUNT_NAMENSRAUM();
  if (!grund.empty()) return grund;
  std::string optionen = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", ordner.c_str(), "tmpfs", 0, optionen.c_str()) != 0)
    return std::string("mount -t tmpfs: ") + std::strerror(errno);
  if (chdir("/") != 0 || chdir(ordner.c_str()) != 0) return "chdir: " + std::string(std::strerror(errno));
  return {};
}
