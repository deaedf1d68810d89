// The services whose implementation differs by target (desktop or browser). CMake links one
// implementation of these functions.
#pragma once

#include <memory>

#include "platform/log/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/UrlOpener.h"

namespace mf {

/// The HTTP client of this target; `log` must outlive it.
std::unique_ptr<HttpClient> MakeHttpClient(Log& log);
/// The browser opener of this target; `log` must outlive it.
std::unique_ptr<UrlOpener> MakeUrlOpener(Log& log);

}  // namespace mf
