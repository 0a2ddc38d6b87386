// Test helpers that need a mount namespace of their own: a folder mounted
// read-only, a small tmpfs.  Each works in the calling process only (call
// it in a child process); nothing outside the process sees the mounts, and
// they vanish with it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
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

// What a check in a child process found: each failed point appends its
// text and "; ".
struct PRUEFUNG {
  std::string fehler;
  void operator()(bool gut, const std::string& was) {
    if (!gut) fehler += was + "; ";
  }
};

// The outcome of IM_EIGENEN_NAMENSRAUM: the child's exit code (77: the
// mount could not be made, text says why; -1: it did not exit, text holds
// its wait status) and what it reported.
struct NAMENSRAUMLAUF {
  int code = -1;
  std::string text;
};

// Runs schritt in a child process once einhaengen (one of the helpers
// above, called in the child) has succeeded; the child ends with 0 when
// schritt found nothing, else 1, and hands its findings to the parent.
inline NAMENSRAUMLAUF IM_EIGENEN_NAMENSRAUM(const std::function<std::string()>& einhaengen,
                                             const std::function<void(PRUEFUNG&)>& schritt) {
  NAMENSRAUMLAUF lauf;
  int rohr[2];
  if (pipe(rohr) != 0) {
    lauf.text = std::string("pipe: ") + std::strerror(errno);
    return lauf;
  }
  pid_t kind = fork();
  if (kind < 0) {
    lauf.text = std::string("fork: ") + std::strerror(errno);
    close(rohr[0]);
    close(rohr[1]);
    return lauf;
  }
  if (kind == 0) {
    close(rohr[0]);
    PRUEFUNG pruefen;
    const std::string grund = einhaengen();
    int code = 77;
    if (grund.empty()) {
      schritt(pruefen);
      code = pruefen.fehler.empty() ? 0 : 1;
    } else {
      pruefen.fehler = grund;
    }
    (void)!write(rohr[1], pruefen.fehler.data(), pruefen.fehler.size());
    _exit(code);
  }
  close(rohr[1]);
  char puffer[512];
  for (ssize_t n; (n = read(rohr[0], puffer, sizeof puffer)) > 0;) lauf.text.append(puffer, static_cast<std::size_t>(n));
  close(rohr[0]);
  int status = 0;
  if (waitpid(kind, &status, 0) != kind) {
    lauf.text += std::string("waitpid: ") + std::strerror(errno);
  } else if (WIFEXITED(status)) {
    lauf.code = WEXITSTATUS(status);
  } else {
    lauf.text += "status " + std::to_string(status);
  }
  return lauf;
}

// In a test body: the child exited; a mount that cannot be made skips (a
// chroot always, otherwise only outside the strict run).
#define NAMENSRAUM_SKIP_PRUEFEN(lauf, was)                                                 \
  ASSERT_NE((lauf).code, -1) << (lauf).text;                                               \
  if ((lauf).code == 77 && NAMENSRAUM_UNMOEGLICH((lauf).text)) GTEST_SKIP() << was << ": " << (lauf).text; \
  if ((lauf).code == 77) SKIP_OHNE_WERKZEUG(was << ": " << (lauf).text)
