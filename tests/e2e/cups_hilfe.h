// A private CUPS scheduler for one test: its own ServerRoot, spool, logs and
// Unix socket in a temporary folder, reached through CUPS_SERVER; nothing
// under /etc is read or changed and a system scheduler is neither used nor
// stopped.  It has one queue, "kueche", that writes every job into
// OUT/job.pdf (FileDevice Yes in its cups-files.conf; a pass-through filter
// hands the PDF on unchanged).  The scheduler is started in the foreground
// as a child and ended (and waited for) by the destructor.
//
// When it cannot start, grund() says why and the test skips.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../pdf_hilfe.h"

extern char** environ;

class PRIVATER_CUPSD {
public:
  PRIVATER_CUPSD() {
    namespace fs = std::filesystem;
    if (access(CUPSD, X_OK) != 0) {
      grund_ = std::string(CUPSD) + " fehlt (Debian-Paket cups)";
      return;
    }
    char vorlage[] = "/tmp/kostilo-cups-XXXXXX";
    if (!mkdtemp(vorlage)) {
      grund_ = "kein temporärer Ordner";
      return;
    }
    ordner_ = vorlage;
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "ppd", "ssl", "out", "bin/filter"})
      fs::create_directories(ordner_ / d);
    // The jobs are written by the scheduler's unprivileged user.
    for (const char* d : {"", "out", "tmp"}) chmod((ordner_ / d).c_str(), 0777);
    for (const char* d : {"daemon", "backend", "notifier"})
      fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, ordner_ / "bin" / d);
    schreiben("bin/filter/durchreichen",
              "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
    chmod((ordner_ / "bin/filter/durchreichen").c_str(), 0755);
    schreiben("kueche.ppd",
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"KUECHE.PPD\"\n"
              "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"PDF-Datei\"\n"
              "*ShortNickName: \"PDF-Datei\"\n*NickName: \"PDF-Datei\"\n*PSVersion: \"(3010.000) 0\"\n"
              "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
              "*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
              "*cupsFilter: \"application/pdf 0 durchreichen\"\n"
              "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
              "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
              "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
              "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
    socket_ = (ordner_ / "cups.sock").string();
    schreiben("cupsd.conf", "Listen " + socket_ +
                                "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                "</Policy>\n");
    const std::string o = ordner_.string();
    schreiben("cups-files.conf", "ServerRoot " + o + "\nServerBin " + o + "/bin\nRequestRoot " + o +
                                     "/spool\nTempDir " + o + "/tmp\nCacheDir " + o +
                                     "/cache\nStateDir " + o + "/state\nErrorLog " + o +
                                     "/log/error_log\nAccessLog " + o + "/log/access_log\nPageLog " +
                                     o + "/log/page_log\nServerKeychain " + o +
                                     "/ssl\nFileDevice Yes\n");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (o + "/log/cupsd.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    const std::string c = o + "/cupsd.conf", s = o + "/cups-files.conf";
    const char* argv[] = {CUPSD, "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    int r = posix_spawn(&pid_, CUPSD, &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (r != 0) {
      pid_ = -1;
      grund_ = "cupsd startet nicht";
      return;
    }
    // Ready when lpstat reaches it through the socket.
    bool bereit = false;
    for (int i = 0; i < 100 && !bereit; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        grund_ = "cupsd hat sich beendet: " + lies("log/cupsd.out") + lies("log/error_log");
        return;
      }
      std::string aus;
      bereit = aufrufen({"lpstat", "-r"}, aus) == 0 && aus.find("is running") != std::string::npos &&
               aus.find("not running") == std::string::npos;
    }
    if (!bereit) {
      grund_ = "cupsd antwortet nicht: " + lies("log/error_log");
      return;
    }
    std::string aus;
    if (aufrufen({"lpadmin", "-p", "kueche", "-E", "-v", "file:" + ausgabe().string(), "-P",
                  o + "/kueche.ppd"},
                 aus) != 0) {
      grund_ = "lpadmin: " + aus;
      return;
    }
  }

  ~PRIVATER_CUPSD() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      bool weg = false;
      for (int i = 0; i < 100 && !weg; ++i) {
        weg = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!weg) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!weg) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    std::error_code ec;
    if (!ordner_.empty()) std::filesystem::remove_all(ordner_, ec);
  }

  PRIVATER_CUPSD(const PRIVATER_CUPSD&) = delete;
  PRIVATER_CUPSD& operator=(const PRIVATER_CUPSD&) = delete;

  bool laeuft() const { return grund_.empty(); }
  const std::string& grund() const { return grund_; }
  // The value for CUPS_SERVER.
  const std::string& server() const { return socket_; }
  // Where the queue "kueche" writes each job (the last one).
  std::filesystem::path ausgabe() const { return ordner_ / "out" / "job.pdf"; }

  // Jobs of the queue that have completed.
  int fertige_auftraege() {
    std::string aus;
    if (aufrufen({"lpstat", "-W", "completed", "-o", "kueche"}, aus) != 0) return -1;
    int n = 0;
    for (char ch : aus) n += ch == '\n';
    return n;
  }
  // Waits until n jobs have completed (10 s at most).
  bool warte_auf_auftraege(int n) {
    for (int i = 0; i < 200; ++i) {
      if (fertige_auftraege() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // A CUPS client with CUPS_SERVER set to this scheduler: exit status and
  // its output.
  int aufrufen(const std::vector<std::string>& argv, std::string& aus) const {
    // The C locale: the test reads lpstat's English answers.
    return PROGRAMM_AUSGABE(argv, aus, UMGEBUNG_MIT_SPRACHE("C", {"CUPS_SERVER=" + socket_}), true);
  }

private:
  static constexpr const char* CUPSD = "/usr/sbin/cupsd";
  void schreiben(const std::string& name, const std::string& inhalt) {
    std::ofstream(ordner_ / name, std::ios::binary) << inhalt;
  }
  std::string lies(const std::string& name) const {
    std::ifstream f(ordner_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path ordner_;
  std::string socket_;
  std::string grund_;
  pid_t pid_ = -1;
};
