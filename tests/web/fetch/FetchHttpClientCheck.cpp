// The browser's HTTP client against a loopback server, run by tests/web/fetch_test.mjs under
// node (whose fetch() is the browser's): every way a request ends, delivered through Poll.
// Prints one JSON line of outcomes and exits.
#include <emscripten.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/services/web/FetchHttpClient.h"

namespace {

mf::Log logText;
std::unique_ptr<mf::FetchHttpClient> client;
std::unique_ptr<mf::FetchHttpClient> dropped;  // destroyed with its request in flight
nlohmann::json outcomes = nlohmann::json::object();
int expected = 0;
int polls = 0;

mf::HttpDone Record(const std::string& name) {
  ++expected;
  return [name](mf::HttpResult r) {
    outcomes[name] = {{"ok", r.ok}, {"status", r.status}, {"body", r.body}, {"error", r.error}};
  };
}

void Poll() {
  client->Poll();
  ++polls;
  if (int(outcomes.size()) < expected && polls < 600) return;  // 60 s at most
  std::printf("%s\n", outcomes.dump().c_str());
  std::fflush(stdout);
  emscripten_force_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: web_fetch_check SERVER_URL CLOSED_URL\n");
    return 2;
  }
  const std::string server = argv[1], closed = argv[2];
  client = std::make_unique<mf::FetchHttpClient>(logText);
  client->Post(server + "/echo", "hello", {{"X-Test", "1"}}, Record("echo"));
  client->Post(server + "/status/500", "{}", {}, Record("status500"));
  client->Post("ftp://example.com/x", "", {}, Record("badAddress"));
  client->Post(server + "/echo", "", {{"Bad Name", "1"}}, Record("badHeader"));
  client->Post(server + "/echo", "", {{"X-Split", "a\r\nInjected: 1"}}, Record("badValue"));
  client->Post(closed + "/echo", "", {}, Record("refused"));
  {
    mf::FetchHttpSettings small;
    small.queueCapacity = 1;
    dropped = std::make_unique<mf::FetchHttpClient>(logText, small);
    dropped->Post(server + "/slow", "", {}, Record("cancelled"));
    dropped->Post(server + "/echo", "", {}, Record("queueFull"));
    dropped->Poll();  // the full queue answers at once
    dropped.reset();  // the slow one ends now, cancelled; its late answer is dropped
  }
  emscripten_set_main_loop(Poll, 10, 0);
  return 0;
}
