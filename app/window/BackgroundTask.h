// One job run away from the frame where the target has threads: the desktop starts a thread
// for it; the browser build, which runs on one thread, does it at once (web/BackgroundTask.cpp).
#pragma once

#include <functional>
#include <thread>

namespace mf::gfx {

class BackgroundTask {
 public:
  BackgroundTask() = default;
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  ~BackgroundTask() { Join(); }

  /// Runs `job`, on a thread of its own where there are threads. One job per task.
  void Start(std::function<void()> job);
  /// Waits for the job to end.
  void Join();

 private:
  std::thread thread_;
};

}  // namespace mf::gfx
