/*
 * Starts the plotting program as a child process, waits for it to end and turns the outcome into
 * text, empty for success. Both public calls come down to Spawn, which sends the child's output to
 * the log; when the child fails, Tail reads that log back into the message.
 */
#include "app/ReportPlotter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>

extern char** environ;

namespace mf {
namespace {

// The last lines of the log: gnuplot says there what it could not do.
std::string Tail(const std::filesystem::path& log) {
  // Of six lines a to f this gives "c / d / e / f"; a log that cannot be opened gives an empty
  // text.
  std::ifstream in(log);
  std::deque<std::string> last;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    last.push_back(line);
    if (last.size() > 4) last.pop_front();
  }
  std::string out;
  for (const std::string& l : last) out += (out.empty() ? "" : " / ") + l;
  return out;
}

}  // namespace

std::string ReportPlotter::Spawn(std::vector<std::string> args, const std::filesystem::path& log) const {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the log is opened as 1, so that errors land in the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string program = program_;
  std::vector<char*> argv{program.data()};
  // These pointers reach into `args` and `program`, so both must stay alive and unchanged until
  // the spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == ENOENT)
    return program_ + " was not found on PATH; the report's plots need it (Debian package gnuplot-nox: "
                      "scripts/install-deps.sh installs it)";
  if (spawned != 0) return "cannot start " + program_ + ": " + std::strerror(spawned);
  int status = 0;
  // A signal may interrupt the wait while the child still runs; then it waits again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return "lost " + program_ + ": " + std::strerror(errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  const std::string why = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                            : "was stopped by signal " + std::to_string(WTERMSIG(status));
  return program_ + " " + why + " on " + args.front() + " (" + log.string() + "): " + Tail(log);
}

}  // namespace mf
