// The desktop's services: libcurl for HTTP, xdg-open for addresses.
#include "platform/services/CurlHttpClient.h"
#include "platform/services/TargetServices.h"
#include "platform/services/XdgUrlOpener.h"

namespace mf {

std::unique_ptr<HttpClient> MakeHttpClient(Log& log) { return std::make_unique<CurlHttpClient>(log); }

std::unique_ptr<UrlOpener> MakeUrlOpener(Log& log) { return std::make_unique<XdgUrlOpener>(log); }

}  // namespace mf
