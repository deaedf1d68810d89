// UrlOpener for the Linux desktop: starts `xdg-open URL` directly with posix_spawnp, never
// through a shell, so nothing in the address is interpreted. Only addresses WebAddress
// accepts are passed on, and the child starts with no descriptor but 0, 1 and 2. Children are reaped without waiting (WNOHANG) on the next call and
// at destruction, so no SIGCHLD handler is needed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/log/Log.h"
#include "platform/services/UrlOpener.h"

namespace mf {

class XdgUrlOpener final : public UrlOpener {
 public:
  /// `program` is looked up on PATH unless it holds a slash (tests point it at a script).
  /// `log` must outlive the opener.
  explicit XdgUrlOpener(Log& log, std::string program = "xdg-open");
  /// Reaps children that have already ended; does not wait for the others.
  ~XdgUrlOpener() override;
  XdgUrlOpener(const XdgUrlOpener&) = delete;
  XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

  /// See UrlOpener::OpenUrl. Runs `program url` with exactly those two arguments.
  bool OpenUrl(std::string_view url) override;

  /// See UrlOpener::SetUnopened: when the opener program cannot be started. The warning is
  /// logged either way.
  void SetUnopened(std::function<void(const std::string& url)> unopened) override { unopened_ = std::move(unopened); }

  /// Children started and not yet seen to end.
  [[nodiscard]] size_t RunningChildren() const { return children_.size(); }
  /// Collects children that have ended, without blocking.
  void ReapChildren();

 private:
  Log& log_;
  std::string program_;
  std::vector<pid_t> children_;
  std::function<void(const std::string&)> unopened_;
};

}  // namespace mf
