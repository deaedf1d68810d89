// The browser build runs the game on one thread (std::thread would throw there): the job
// runs at once, on the caller's thread.
#include "app/window/BackgroundTask.h"

#include <utility>

namespace mf::gfx {

void BackgroundTask::Start(std::function<void()> job) { job(); }

void BackgroundTask::Join() {}

}  // namespace mf::gfx
