// Automation-driver command lines, fed to the driver of one long game session in-process.
// Input: lines, as `drive` reads them from standard input. The session lives across inputs
// (as a long `drive` run would); it starts again, on the same data folder, only after a
// `quit`. Time is bounded per input: frames past kFrameBudget are not run.
// What must hold: nothing crashes, hangs or leaks; every line gets exactly one answer, a
// one-line JSON object with a boolean "ok" (and an "error" text when it is false); the
// entities that survive scene loads (the boot's managers) are there once each.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Session.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"

namespace {

constexpr int kFrameBudget = 240;  // four seconds of game per input

class LongSession {
 public:
  LongSession() {
    options_.dataDir = mf::fuzz::ScratchDir("driver");
    options_.seed = 5;
    options_.echoLog = false;
    Begin();
  }

  void Feed(std::string_view line) {
    bool ok = false;
    const std::string answer = driver_->Handle(std::string(line), &ok);
    MF_FUZZ_EXPECT(answer.find('\n') == std::string::npos, "an answer of more than one line: " + answer);
    const nlohmann::json a = nlohmann::json::parse(answer, nullptr, false);
    MF_FUZZ_EXPECT(a.is_object() && a.contains("ok") && a["ok"].is_boolean() && a["ok"] == ok,
                   "an answer without a boolean ok: " + answer);
    if (!ok)
      MF_FUZZ_EXPECT(a.contains("error") && a["error"].is_string(), "an error answer without its text: " + answer);
    std::set<std::string> survivors;
    for (const mf::Entity* root : session_->engine().world().roots())
      if (root->survivesSceneLoads())
        MF_FUZZ_EXPECT(survivors.insert(root->name()).second, "two surviving entities named " + root->name());
    if (driver_->done() || session_->engine().quitRequested()) Begin();
  }
  void NewInput() { framesLeft_ = kFrameBudget; }

 private:
  void Begin() {
    driver_.reset();
    session_.reset();
    session_ = std::make_unique<mf::Session>(options_);
    MF_FUZZ_EXPECT(session_->Start(), "the game does not start");
    mf::DriverHooks hooks = session_->HeadlessHooks();
    hooks.runFrame = [this] {
      if (framesLeft_ > 0) {
        --framesLeft_;
        session_->RunFrame();
      }
    };
    driver_ = std::make_unique<mf::Driver>(session_->engine(), std::move(hooks));
  }

  mf::SessionOptions options_;
  std::unique_ptr<mf::Session> session_;
  std::unique_ptr<mf::Driver> driver_;
  int framesLeft_ = kFrameBudget;
};

LongSession& TheSession() {
  static LongSession* session = new LongSession();  // never destroyed: it runs until the process ends
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LongSession& session = TheSession();
  session.NewInput();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    const size_t eol = in.find('\n');
    const std::string_view line = in.substr(0, eol);
    in = eol == std::string_view::npos ? std::string_view() : in.substr(eol + 1);
    if (line.empty() || line[0] == '#') continue;  // as `drive` skips them
    session.Feed(line);
  }
  return 0;
}
