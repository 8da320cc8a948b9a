/*
 * Starts python's HTTP server as a child process on a port the system picks, and learns that port
 * by reading the server's log. The same log later answers how often a file was requested. A port
 * of 0 means the server did not start or did not report in time, so tests should check get_Port
 * before using Url.
 */
#pragma once

// python's plain HTTP server handing out a folder on a free 127.0.0.1 port,
// with its request log, for the tests of downloaded sources.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/TestSupport.h"

extern char** environ;

namespace zrtest {

// python3 -m http.server over a folder; stopped when destroyed.
class HttpFolderServer {
 public:
  explicit HttpFolderServer(std::string const& folder) : mLog(folder + "/.server.log") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC clears an earlier log, whose old port would otherwise be read. Standard error then
    // joins the same file, because python writes its request lines there.
    posix_spawn_file_actions_addopen(&actions, 1, mLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // With -u the port line reaches the log without waiting in a buffer, and port 0 asks the
    // system for a free one.
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-u"), const_cast<char*>("-m"),
                    const_cast<char*>("http.server"), const_cast<char*>("0"), const_cast<char*>("--bind"),
                    const_cast<char*>("127.0.0.1"), const_cast<char*>("--directory"),
                    const_cast<char*>(folder.c_str()), nullptr};
    if (posix_spawnp(&mPid, "python3", &actions, nullptr, argv, environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Waits at most 200 times 25 ms, about 5 seconds.
    for (int i = 0; mPid > 0 && i < 200 && mPort == 0; ++i) {
      std::string const log = ReadFile(mLog);
      std::size_t const at = log.find(" port ");
      // Skips the six characters of the search text; atoi stops at the first character after the
      // digits.
      if (at != std::string::npos) mPort = std::atoi(log.c_str() + at + 6);
      else std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~HttpFolderServer() {
    if (mPid > 0) {
      kill(mPid, SIGTERM);
      // Collects the ended child so that it does not remain as a zombie.
      waitpid(mPid, nullptr, 0);
    }
  }
  // A copy would stop the same process a second time.
  HttpFolderServer(HttpFolderServer const&) = delete;
  HttpFolderServer& operator=(HttpFolderServer const&) = delete;

  int get_Port() const { return mPort; }
  std::string Url(std::string const& name) const { return "http://127.0.0.1:" + std::to_string(mPort) + "/" + name; }
  // GET requests for the file logged so far.
  int Requests(std::string const& name) const {
    std::string const log = ReadFile(mLog);
    // The quote in front and the blank behind make the whole path match, so a request for a.png is
    // not counted for a.
    std::string const needle = "\"GET /" + name + " ";
    int n = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

 private:
  std::string mLog;
  pid_t mPid = -1;
  int mPort = 0;
};

}  // namespace zrtest
