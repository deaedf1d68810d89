// Runs `mergefront drive` as a child process and talks to it line by line.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mf::test {

extern "C" char** environ;

class DriverProcess {
 public:
  explicit DriverProcess(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string exe = std::string(MF_BINARY_DIR) + "/mergefront";
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~DriverProcess() { Finish(); }

  [[nodiscard]] bool running() const { return pid_ > 0; }

  /// Sends one line and returns the parsed answer line (null on end of output).
  nlohmann::json Ask(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
    std::string answer;
    int c;
    while ((c = std::fgetc(from_)) != EOF && c != '\n') answer.push_back(char(c));
    if (answer.empty()) return nullptr;
    return nlohmann::json::parse(answer);
  }
  nlohmann::json Ask(const nlohmann::json& cmd) { return Ask(cmd.dump()); }

  /// Closes the input (the game quits as a player would) and waits; the exit status.
  int Finish() {
    if (pid_ <= 0) return -1;
    if (to_) std::fclose(to_);
    to_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (from_) std::fclose(from_);
    from_ = nullptr;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

}  // namespace mf::test
