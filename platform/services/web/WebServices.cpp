// The browser's services: fetch() for HTTP, a new tab for addresses.
#include "platform/services/TargetServices.h"
#include "platform/services/web/FetchHttpClient.h"
#include "platform/services/web/TabUrlOpener.h"

namespace mf {

std::unique_ptr<HttpClient> MakeHttpClient(Log& log) { return std::make_unique<FetchHttpClient>(log); }

std::unique_ptr<UrlOpener> MakeUrlOpener(Log& log) { return std::make_unique<TabUrlOpener>(log); }

}  // namespace mf
