/*
 * Keeps the window's rectangle as a small JSON object in the data folder. Load checks each
 * number's type and range before narrowing it to int, then runs Valid on the result, so a
 * placement it returns has passed both. Save writes the fields as they are, without calling Valid.
 */
#include "app/play/WindowPlacement.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/log/PrivateFiles.h"

namespace mf {

namespace fs = std::filesystem;

// Both ends of a range count: a width of 200 or 16384 passes, 199 fails. A default placement, 0 by
// 0, is not valid.
bool WindowPlacement::Valid() const {
  const auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  return inRange(width, kMinSize, kMaxSize) && inRange(height, kMinSize, kMaxSize) &&
         inRange(x, -kMaxOffset, kMaxOffset) && inRange(y, -kMaxOffset, kMaxOffset);
}

std::optional<WindowPlacement> WindowPlacement::Load(const fs::path& folder, Log& log) {
  const fs::path file = folder / kFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto ignored = [&](const std::string& why) {
    log.Warning("window placement " + file.string() + " ignored: " + why);
    return std::nullopt;
  };
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw; an
  // empty file ends up there too.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return ignored("not a JSON object");
  WindowPlacement p;
  const std::pair<const char*, int*> fields[] = {{"x", &p.x}, {"y", &p.y}, {"width", &p.width}, {"height", &p.height}};
  for (const auto& [name, value] : fields) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return ignored(std::string("\"") + name + "\" is not a whole number");
    const auto v = it->get<int64_t>();
    // Checked while still 64 bits wide: 4294967297 would narrow to 1 and look fine. This limit is
    // the widest of the ranges, so it suits sizes too, and Valid narrows them afterwards.
    if (v < -kMaxOffset || v > kMaxOffset) return ignored(std::string("\"") + name + "\" is out of range");
    *value = int(v);
  }
  if (!p.Valid()) return ignored("the size or place is out of range");
  return p;
}

bool WindowPlacement::Save(const fs::path& folder, Log& log) const {
  const fs::path file = folder / kFileName;
  const nlohmann::json j = {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
  std::string error;
  if (!PrivateFiles::Replace(file, j.dump(2) + "\n", error)) {
    log.Warning("cannot write the window placement " + file.string() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace mf
