// Checks in a real xterm (Debian's, with its default settings) under a
// private X server: Alt+1 on the main menu opens the help page, seen as the
// viewer "hbansehn Z 43" in the process list; frames and the selection bar
// with the entries users set, read from xterm's own print of its screen.  The test starts and stops
// Xvfb and xterm itself; without them it is skipped with the reason.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../streng.h"
#include "e2e_hilfe.h"
#include "vterm_harness.h"
#include "zellentext.h"

// Runs the program in a real xterm on an Xvfb display of its own and judges the outcome by the
// processes found below that xterm, not by the picture. The test reads the display number from a
// pipe, starts xterm with the program inside, sends one key through xdotool and polls until the
// expected argument vector shows up in /proc. The /proc helpers share one method: from a process
// they climb the parent links until they meet the root pid or run out. The fixture holds the two
// server pids, so its teardown also cleans up after a skip or a failed assertion.
extern char** environ;

namespace {

// Starts argv with these extra variables, its standard streams on
// /dev/null.  Returns the pid or -1.
pid_t starten(const std::vector<std::string>& argv, const std::vector<std::string>& zusatz) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& z : zusatz) env.push_back(z);
  // The pointer arrays refer into the strings of argv and env, so env must be complete before this
  // point: a later push_back could move its strings. Both arrays need the closing null pointer.
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t f;
  posix_spawn_file_actions_init(&f);
  posix_spawn_file_actions_addopen(&f, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&f, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&f, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int r = posix_spawn(&pid, a[0], &f, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&f);
  // posix_spawn returns an error number instead of setting -1, and pid is meaningful only when
  // that number is 0.
  return r == 0 ? pid : -1;
}

pid_t elter(pid_t p) {
  std::ifstream f("/proc/" + std::to_string(p) + "/stat");
  std::string z;
  std::getline(f, z);
  // The command name stands in parentheses and may itself hold blanks or parentheses, so the
  // fields are counted from the last one. With "12 (a b) S 7", k + 2 lands on the S, and the
  // parent read is 7. A process that has ended meanwhile gives an empty line and -1, which stops
  // the callers' climb.
  std::size_t k = z.rfind(')');
  if (k == std::string::npos) return -1;
  std::istringstream rest(z.substr(k + 2));
  char zustand;
  pid_t pp = -1;
  rest >> zustand >> pp;
  return pp;
}

// The argument vectors of the processes below `wurzel`.
std::vector<std::vector<std::string>> nachkommen(pid_t wurzel) {
  std::vector<std::vector<std::string>> aus;
  DIR* d = ::opendir("/proc");
  if (!d) return aus;
  while (dirent* e = ::readdir(d)) {
    pid_t p = std::atoi(e->d_name);
    // Entries such as "self" or "meminfo" become 0 in atoi and drop out here.
    if (p <= 0) continue;
    bool darunter = false;
    // The climb starts at the parent, so the root process itself is not counted as its own
    // descendant.
    for (pid_t q = elter(p); q > 1; q = elter(q))
      if (q == wurzel) {
        darunter = true;
        break;
      }
    if (!darunter) continue;
    std::ifstream f("/proc/" + std::to_string(p) + "/cmdline", std::ios::binary);
    std::string c((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> w;
    std::string t;
    // Each argument ends with a NUL byte: "Z\0" followed by "43\0" gives two words. Kernel threads
    // and zombies have an empty command line and are left out below.
    for (char ch : c) {
      if (ch == '\0') {
        w.push_back(t);
        t.clear();
      } else {
        t += ch;
      }
    }
    if (!w.empty()) aus.push_back(w);
  }
  ::closedir(d);
  return aus;
}

bool laeuft_darunter(pid_t wurzel, const std::vector<std::string>& argv) {
  for (const auto& w : nachkommen(wurzel)) {
    if (w.size() != argv.size()) continue;
    // The program name is compared by its end only, since it may have been started with a
    // directory in front; the remaining arguments must match exactly.
    bool gleich = w[0].size() >= argv[0].size() &&
                  w[0].compare(w[0].size() - argv[0].size(), argv[0].size(), argv[0]) == 0;
    for (std::size_t i = 1; gleich && i < w.size(); ++i) gleich = w[i] == argv[i];
    if (gleich) return true;
  }
  return false;
}

bool warte_bis(const std::function<bool()>& b, int ms) {
  auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < ende) {
    if (b()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return b();
}

// Allows about 2 s (100 rounds of 20 ms) after SIGTERM before SIGKILL. The pid must be a direct
// child, as waitpid reaps it, and it is set to -1 so that a second call does nothing.
void beenden(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status;
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// The pids of the processes below `wurzel`.
std::vector<pid_t> nachkommen_pids(pid_t wurzel) {
  std::vector<pid_t> aus;
  DIR* d = ::opendir("/proc");
  if (!d) return aus;
  while (dirent* e = ::readdir(d)) {
    pid_t p = std::atoi(e->d_name);
    if (p <= 0) continue;
    for (pid_t q = elter(p); q > 1; q = elter(q))
      if (q == wurzel) {
        aus.push_back(p);
        break;
      }
  }
  ::closedir(d);
  return aus;
}

struct XtermTest : ::testing::Test {
  TEMP_LAUFWERK laufwerk;
  pid_t xvfb = -1, xterm = -1;
  std::optional<std::string> xvfb_pfad = IM_PFAD("Xvfb"), xterm_pfad = IM_PFAD("xterm"),
                             xdotool = IM_PFAD("xdotool");
  std::string display;  // "DISPLAY=:n"

  bool werkzeuge_da() const { return xvfb_pfad && xterm_pfad && xdotool; }

  // A private display; Xvfb names it on a pipe when it is ready.
  bool anzeige_starten() {
    int rohr[2];
    if (::pipe(rohr) != 0) return false;
    {
      std::vector<std::string> argv = {*xvfb_pfad, "-displayfd", std::to_string(rohr[1]),
                                        "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
      std::vector<char*> a;
      for (auto& s : argv) a.push_back(s.data());
      a.push_back(nullptr);
      posix_spawn_file_actions_t f;
      posix_spawn_file_actions_init(&f);
      posix_spawn_file_actions_addopen(&f, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&f, 2, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addclose(&f, rohr[0]);
      if (posix_spawn(&xvfb, a[0], &f, nullptr, a.data(), environ) != 0) xvfb = -1;
      posix_spawn_file_actions_destroy(&f);
    }
    ::close(rohr[1]);
    std::string anzeige;
    {
      char c;
      struct pollfd pf = {rohr[0], POLLIN, 0};
      while (::poll(&pf, 1, 10000) > 0 && ::read(rohr[0], &c, 1) == 1 && c != '\n') anzeige += c;
    }
    ::close(rohr[0]);
    if (xvfb <= 0 || anzeige.empty()) return false;
    display = "DISPLAY=:" + anzeige;
    return true;
  }

  // Keys to the xterm window (no window manager: focus it directly).
  bool tasten(const std::string& taste) {
    pid_t t = starten({*xdotool, "search", "--sync", "--onlyvisible", "--class", "xterm",
                       "windowfocus", "--sync", "%1", "key", "--clearmodifiers", taste},
                      {display});
    if (t <= 0) return false;
    int status = 0;
    return ::waitpid(t, &status, 0) == t && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The descendants are collected before xterm ends, because orphans get a new parent and could no
  // longer be found by climbing. Signal 0 only tests whether a pid still exists; each program gets
  // up to 3 s before SIGKILL. The X server goes last.
  void TearDown() override {
    // The programs in the xterm end with it (hang-up); nothing stays behind.
    std::vector<pid_t> programme = xterm > 0 ? nachkommen_pids(xterm) : std::vector<pid_t>{};
    beenden(xterm);
    for (pid_t p : programme) {
      if (!warte_bis([&] { return ::kill(p, 0) != 0; }, 3000)) ::kill(p, SIGKILL);
    }
    beenden(xvfb);
  }
};

}  // namespace

TEST_F(XtermTest, AltEinsOeffnetDieHilfeseite) {
  if (!werkzeuge_da()) SKIP_OHNE_WERKZEUG("Xvfb, xterm or xdotool is not installed");
  if (!anzeige_starten()) SKIP_OHNE_WERKZEUG("Xvfb did not start");

  STANDARD_PFADDATEI_ANLEGEN(laufwerk.pfad());
  xterm = starten({*xterm_pfad, "-geometry", "80x25", "-e", BIN_DIR "/kostilo"},
                  {display, "KOSTILO_LAUFWERK=" + laufwerk.pfad(), "LC_ALL=C.UTF-8"});
  ASSERT_GT(xterm, 0);
  if (!warte_bis([&] { return laeuft_darunter(xterm, {"hauptprg"}); }, 10000))
    SKIP_OHNE_WERKZEUG("xterm did not start the program (no usable X display?)");
  // The menu is up once the program waits for a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  EXPECT_TRUE(tasten("alt+1")) << "xdotool failed";
  EXPECT_TRUE(warte_bis([&] { return laeuft_darunter(xterm, {"hbansehn", "Z", "43"}); }, 5000))
      << "Alt+1 did not open the help page";
}

// The real xterm with the entries users set: whole frames (in ASCII mode
// through the line-drawing set, which vt100 enables with enacs) and the
// selection bar visible, with and without colours.
TEST_F(XtermTest, RahmenUndAuswahlbalken) {
  if (!werkzeuge_da()) SKIP_OHNE_WERKZEUG("Xvfb, xterm or xdotool is not installed");
  if (!anzeige_starten()) SKIP_OHNE_WERKZEUG("Xvfb did not start");
  struct FALL {
    const char* term;
    const char* zeichensatz;
    char32_t ecke;
  } const faelle[] = {{"xterm-256color", "utf8", U'╔'}, {"vt100", "ascii", U'┌'},
                      {"screen", "ascii", U'┌'}, {"vt100", "utf8", U'╔'}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.term) + " " + f.zeichensatz);
    const std::string druck = laufwerk.pfad() + "/druck";
    bool utf8 = std::string(f.zeichensatz) == "utf8";
    xterm = starten({*xterm_pfad, utf8 ? "-u8" : "+u8", "-geometry", "80x25", "-xrm",
                     "XTerm*printFileImmediate: " + druck, "-xrm", "XTerm*printModeImmediate: 2",
                     "-xrm", "XTerm*VT100.translations: #override <Key>F12: print-immediate()",
                     "-e", "env", std::string("TERM=") + f.term,
                     std::string("KOSTILO_ZEICHENSATZ=") + f.zeichensatz, BIN_DIR "/testkind",
                     "MENUE"},
                    {display, "KOSTILO_LAUFWERK=" + laufwerk.pfad(),
                     utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"});
    ASSERT_GT(xterm, 0);
    if (!warte_bis([&] { return laeuft_darunter(xterm, {"testkind", "MENUE"}); }, 10000))
      SKIP_OHNE_WERKZEUG("xterm did not start the program (no usable X display?)");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // xterm names its print after the time: the one file with that prefix.
    ASSERT_TRUE(tasten("F12"));
    std::string datei;
    ASSERT_TRUE(warte_bis(
        [&] {
          DIR* d = ::opendir(laufwerk.pfad().c_str());
          if (!d) return false;
          while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind("druck", 0) == 0) datei = laufwerk.pfad() + "/" + e->d_name;
          ::closedir(d);
          return !datei.empty();
        },
        5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::ifstream ein(datei, std::ios::binary);
    auto z = ZELLENTEXT_LESEN(
        std::string((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>()));
    ASSERT_GE(z.size(), 18u);
    ASSERT_GE(z[4].size(), 60u);
    ASSERT_GE(z[17].size(), 60u);
    // The window (20,5)-(60,18): its corners and sides where they belong.
    EXPECT_EQ(z[4][19].zeichen, f.ecke);
    EXPECT_EQ(z[4][59].zeichen, utf8 ? U'╗' : U'┐');
    EXPECT_EQ(z[17][19].zeichen, utf8 ? U'╚' : U'└');
    EXPECT_EQ(z[17][59].zeichen, utf8 ? U'╝' : U'┘');
    EXPECT_EQ(z[5][59].zeichen, utf8 ? U'║' : U'│');
    // The bar on item 1 differs from item 2.
    EXPECT_NE(z[5][24].sgr, z[6][24].sgr);
    if (std::string(f.term) == "vt100") {
      EXPECT_NE((";" + z[5][24].sgr + ";").find(";7;"), std::string::npos) << "reverse video";
    }
    ::unlink(datei.c_str());
    std::vector<pid_t> programme = nachkommen_pids(xterm);
    beenden(xterm);
    for (pid_t p : programme)
      if (!warte_bis([&] { return ::kill(p, 0) != 0; }, 3000)) ::kill(p, SIGKILL);
  }
}
