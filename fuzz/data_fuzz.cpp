// The designer-data loader on any files: scenes, templates and config assets.
// Input: a bundle of files laid over a copy of the game's assets, each after a line
// "=== scenes/NAME.json", "=== templates/NAME.json" or "=== config/NAME.json" (NAME of
// letters, digits and '_'); an input that does not start with "=== " is one scene,
// scenes/Fuzz.json. Each input goes through `check`'s validation of every asset, then a live
// start of the game (the bundle's first scene, else the boot scene) and a few frames.
// What must hold: nothing crashes, hangs or leaks; every error `check` reports names its file;
// data that `check` passes loads in the game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Assert.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 20;         // a third of a second of game after the start
constexpr size_t kMaxFiles = 6;

struct File {
  std::string path;  // relative to the assets folder
  std::string_view text;
};

std::vector<File> Unbundle(std::string_view in) {
  static const std::regex header(R"((scenes|templates|config)/[A-Za-z0-9_]{1,40}\.json)");
  std::vector<File> files;
  if (!in.starts_with("=== ")) return {{"scenes/Fuzz.json", in}};
  while (in.starts_with("=== ") && files.size() < kMaxFiles) {
    const size_t eol = in.find('\n');
    const std::string path(in.substr(4, eol == std::string_view::npos ? std::string_view::npos : eol - 4));
    in = eol == std::string_view::npos ? std::string_view() : in.substr(eol + 1);
    const size_t next = in.find("\n=== ");
    const std::string_view text = in.substr(0, next);
    in = next == std::string_view::npos ? std::string_view() : in.substr(next + 1);
    if (std::regex_match(path, header)) files.push_back({path, text});
  }
  return files;
}

// The game's assets copied once; each input is laid over the copy and taken off again.
class Assets {
 public:
  Assets() : root_(mf::fuzz::ScratchDir("data")) {
    fs::copy(fs::path(MF_SOURCE_DIR) / "assets", dir(), fs::copy_options::recursive);
    for (const char* sub : {"scenes", "templates", "config"}) fs::create_directories(dir() / sub);
    for (const auto& entry : fs::recursive_directory_iterator(dir()))
      if (entry.is_regular_file())
        originals_[fs::relative(entry.path(), dir()).string()] = mf::fuzz::ReadBytes(entry.path());
  }
  fs::path dir() const { return root_ / "assets"; }
  fs::path data() const { return root_ / "data"; }

  void Lay(const std::vector<File>& files) {
    for (const File& f : files) {
      mf::fuzz::WriteBytes(dir() / f.path, f.text);
      laid_.insert(f.path);
    }
    fs::remove_all(data());
    fs::create_directories(data());
  }
  void Restore() {
    for (const std::string& p : laid_) {
      auto it = originals_.find(p);
      if (it == originals_.end())
        fs::remove(dir() / p);
      else
        mf::fuzz::WriteBytes(dir() / p, it->second);
    }
    laid_.clear();
  }

 private:
  fs::path root_;
  std::map<std::string, std::string> originals_;
  std::set<std::string> laid_;
};

Assets& TheAssets() {
  static Assets assets;
  return assets;
}

std::vector<std::string> Check(const fs::path& assetsDir) {
  mf::Log log;
  mf::Time time;
  mf::World world(log, time);
  mf::AssetDatabase db(assetsDir, log, world);
  return db.CheckAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mf::SetAssertMode(mf::AssertMode::Throw);  // an absent reference is logged and skipped, as in the game
  TheAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<File> files = Unbundle({reinterpret_cast<const char*>(data), size});
  if (files.empty()) return 0;
  Assets& assets = TheAssets();
  assets.Lay(files);

  const std::vector<std::string> errors = Check(assets.dir());
  static const bool verbose = std::getenv("MF_FUZZ_VERBOSE") != nullptr;  // to see why an input was refused
  if (verbose)
    for (const std::string& e : errors) std::fprintf(stderr, "check: %s\n", e.c_str());
  for (const std::string& e : errors)
    MF_FUZZ_EXPECT(e.starts_with("scenes/") || e.starts_with("templates/") || e.starts_with("config/"),
                   "a check error without its file: " + e);

  std::string scene = mf::kBootScene;
  for (const File& f : files)
    if (f.path.starts_with("scenes/")) {
      scene = fs::path(f.path).stem().string();
      break;
    }
  {
    mf::SessionOptions options;
    options.dataDir = assets.data();
    options.assetsDir = assets.dir();
    options.seed = 1;
    options.scene = scene;
    options.echoLog = false;
    mf::Session session(options);
    const bool started = session.Start();
    if (errors.empty())
      MF_FUZZ_EXPECT(started, "`check` passed but scene \"" + scene + "\" does not load");
    for (int i = 0; started && i < kFrames && !session.engine().quitRequested(); ++i) session.RunFrame();
    if (verbose)
      for (const auto& line : session.engine().log().Lines())
        if (line.level != mf::LogLevel::Info) std::fprintf(stderr, "game: %s\n", line.text.c_str());
  }
  assets.Restore();
  return 0;
}
