// Running other programs from the tests: with an argument vector (no
// shell), reading what they print, in a locale the test chooses (the
// caller's locale never reaches them, so that a machine without one, or
// with another one, gives the same output).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// A variable that chooses the locale: LANG, LANGUAGE or LC_*.
inline bool IST_SPRACHVARIABLE(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || name.substr(0, 3) == "LC_";
}

extern char** environ;

// Runs argv (looked up on PATH) in the environment umgebung, returns its
// exit status and its standard output (with standard error when
// mit_fehlerausgabe, else that goes to /dev/null) in `aus`; -1 when it
// could not start.
inline int PROGRAMM_AUSGABE(const std::vector<std::string>& argv, std::string& aus,
                            char* const* umgebung, bool mit_fehlerausgabe) {
  aus.clear();
  int rohr[2];
  if (pipe2(rohr, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, rohr[1], 1);
  if (mit_fehlerausgabe)
    posix_spawn_file_actions_adddup2(&fa, rohr[1], 2);
  else
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int r = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), umgebung);
  posix_spawn_file_actions_destroy(&fa);
  close(rohr[1]);
  if (r != 0) {
    close(rohr[0]);
    return -1;
  }
  char puffer[65536];
  for (ssize_t n; (n = read(rohr[0], puffer, sizeof puffer)) > 0;) aus.append(puffer, n);
  close(rohr[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The caller's environment with the locale fixed, for a program whose
// output a test reads: LANG, LANGUAGE and LC_* taken out, LC_ALL=sprache
// put in, then the variables of `dazu` ("NAME=wert", replacing one of the
// same name).
inline std::vector<std::string> UMGEBUNG_MIT_SPRACHE(const std::string& sprache,
                                                     const std::vector<std::string>& dazu = {}) {
  auto name = [](std::string_view e) { return e.substr(0, e.find('=')); };
  std::vector<std::string> umgebung{"LC_ALL=" + sprache};
  umgebung.insert(umgebung.end(), dazu.begin(), dazu.end());
  for (char** e = environ; *e; ++e) {
    const std::string_view n = name(*e);
    if (IST_SPRACHVARIABLE(n)) continue;
    if (std::none_of(dazu.begin(), dazu.end(), [&](const std::string& d) { return name(d) == n; }))
      umgebung.emplace_back(*e);
  }
  return umgebung;
}

// The same as PROGRAMM_AUSGABE with such an environment.
inline int PROGRAMM_AUSGABE(const std::vector<std::string>& argv, std::string& aus,
                            std::vector<std::string> umgebung, bool mit_fehlerausgabe) {
  std::vector<char*> env;
  for (auto& e : umgebung) env.push_back(e.data());
  env.push_back(nullptr);
  return PROGRAMM_AUSGABE(argv, aus, env.data(), mit_fehlerausgabe);
}
