/*
 * Runs the job on one std::thread; starting another before Join would terminate the program.
 */
#include "app/window/BackgroundTask.h"

#include <utility>

namespace mf::gfx {

void BackgroundTask::Start(std::function<void()> job) { thread_ = std::thread(std::move(job)); }

void BackgroundTask::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace mf::gfx
