#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreWriter.h"

namespace mf {

namespace {

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Entry {
  ValueType type = ValueType::Int;
  bool live = false;   // false: deleted, the row goes at the next commit
  bool dirty = false;  // listed in Impl::dirty
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

using Table = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using Node = Table::value_type;

// A failing disk would otherwise log four lines a second.
constexpr int kRepeatFailureLogEvery = 40;

}  // namespace

struct PreferenceStore::Impl {
  explicit Impl(Log& l) : log(l), db(l) { batch.Prepare(StoreWriter::kReadyRows, StoreWriter::kReadyKeyRoom); }

  Log& log;
  StoreDatabase db;
  std::unique_ptr<StoreWriter> writer;  // while the file is open
  StoreBatch batch;                     // reused buffers for the next commit
  std::string error;
  std::filesystem::path file;
  Table table;
  // Changed nodes; element pointers stay valid across rehashing, and the vector keeps its
  // capacity across commits, so steady-state writes do not allocate.
  std::vector<Node*> dirty;
  bool clearAll = false;        // DeleteAll waiting for the commit
  size_t live = 0;
  double now = 0.0;             // seconds, last Tick
  double lastAttempt = 0.0;     // seconds, Tick clock: the last commit started
  // Tick clock when the oldest pending change was first seen (none: below zero), and the
  // same for the batch in flight, which comes back pending if it fails.
  double pendingSince = -1.0;
  double inFlightSince = -1.0;
  int failures = 0;             // commits failed in a row
  double nextRetry = 0.0;       // Tick clock: the next try to open a file that cannot be written
  bool remade = false;          // the last Harvest found the file lost and made it anew
  StoreMode mode = StoreMode::Memory;

  // Game code reads and writes the same keys every frame from texts it keeps (the key
  // table, the slot keys): the node last found for a text at that address is tried first,
  // its key compared in full. Nodes stay where they are until erased, which empties this.
  struct Recent {
    const char* data = nullptr;
    size_t size = 0;
    Node* node = nullptr;
  };
  static constexpr size_t kRecent = 64;
  mutable std::array<Recent, kRecent> recent{};

  static size_t RecentSlot(std::string_view key) {
    return ((reinterpret_cast<uintptr_t>(key.data()) >> 3) ^ key.size()) & (kRecent - 1);
  }
  Node* Lookup(std::string_view key) const {
    Recent& r = recent[RecentSlot(key)];
    if (r.data == key.data() && r.size == key.size() && r.node->first == key) return r.node;
    auto it = table.find(key);
    if (it == table.end()) return nullptr;
    Node* n = const_cast<Node*>(&*it);
    r = {key.data(), key.size(), n};
    return n;
  }
  void Erased() { recent.fill({}); }

  const Entry* Find(std::string_view key) const {
    const Node* n = Lookup(key);
    return n && n->second.live ? &n->second : nullptr;
  }
  Node& Slot(std::string_view key) {
    if (Node* n = Lookup(key)) return *n;
    return *table.emplace(std::string(key), Entry{}).first;
  }
  void Touch(Node& n) {
    if (!n.second.dirty) {
      n.second.dirty = true;
      dirty.push_back(&n);
    }
  }
  // Makes `e` a live value of `type`.
  void Revive(Entry& e, ValueType type) {
    if (!e.live) {
      e.live = true;
      ++live;
    }
    e.type = type;
  }
  void Forget() {
    for (Node* n : dirty) {
      n->second.dirty = false;
      if (!n->second.live) {
        table.erase(table.find(n->first));
        Erased();
      }
    }
    dirty.clear();
    clearAll = false;
  }
  void Load(std::string_view key, const StoredValue& v) {
    Entry& e = Slot(key).second;
    Revive(e, v.type);
    if (v.type == ValueType::Int) e.i = int32_t(v.number);
    if (v.type == ValueType::Float) e.f = std::bit_cast<float>(uint32_t(v.number));
    if (v.type == ValueType::String) e.s.assign(v.text);
  }
  // Copies the changes into a batch and hands it to the writer; false (changes kept) while
  // the previous batch is still being written.
  bool Launch() {
    batch.Clear();
    batch.clearAll = clearAll;
    for (const Node* n : dirty) {
      const Entry& e = n->second;
      StoreRow& r = batch.Add();
      r.key.assign(n->first);
      r.erase = !e.live;
      r.type = e.type;
      r.number = e.type == ValueType::Float ? int64_t(std::bit_cast<uint32_t>(e.f)) : e.i;
      r.text.assign(e.type == ValueType::String ? std::string_view(e.s) : std::string_view());
    }
    if (!writer->Submit(batch)) return false;
    inFlightSince = pendingSince >= 0 ? pendingSince : now;
    pendingSince = -1.0;
    lastAttempt = now;
    Forget();
    return true;
  }
  // Takes in the outcome of a finished batch; a failed one puts its changes back.
  // True unless a batch failed.
  bool Harvest() {
    remade = false;
    if (!writer) return true;
    switch (writer->Collect(batch, error)) {
      case StoreWriter::Outcome::Idle:
      case StoreWriter::Outcome::Pending: return true;
      case StoreWriter::Outcome::Written:
        if (failures > 0)
          log.Info("preference store: saved again after " + std::to_string(failures) +
                   " failed commits");
        failures = 0;
        return true;
      case StoreWriter::Outcome::Lost:
        Recreate(writer->LostAs());
        return false;
      case StoreWriter::Outcome::Failed: break;
    }
    Redirty(batch);
    if (pendingSince < 0 || inFlightSince < pendingSince) pendingSince = inFlightSince;
    if (failures++ % kRepeatFailureLogEvery == 0)
      log.Error("preference store: commit of " + std::to_string(dirty.size()) + " changes to " +
                file.string() + " failed (" + error + "); keeping them for the next try");
    return false;
  }
  // Every live value becomes a change, over a cleared file: the next commit makes the
  // file hold exactly what memory holds.
  void RewriteAll() {
    for (Node* n : dirty) n->second.dirty = false;
    dirty.clear();
    for (auto it = table.begin(); it != table.end();) {
      if (!it->second.live) {
        it = table.erase(it);
        Erased();
        continue;
      }
      Touch(*it);
      ++it;
    }
    clearAll = true;
  }
  // Opens the file for writing again (a file that could not be written, or one re-created);
  // the changes kept in memory are then due at once. Quiet while the file still cannot be
  // written. A file that is missing or broken by now is made anew from memory.
  bool Reconnect() {
    auto report = db.Open(file, {}, /*writeOnly=*/true);
    bool rewrite = report.created;
    if (report.result == StoreDatabase::OpenResult::Broken) {
      log.Error("preference store: " + file.string() + " is not a valid store (" + report.reason + ")" +
                (report.movedTo ? "; moved it to " + report.movedTo->string()
                                : " and could not be moved aside (" + report.moveError + ")"));
      if (!report.movedTo) return false;
      report = db.Open(file, {}, /*writeOnly=*/true);
      rewrite = true;
    }
    if (report.result != StoreDatabase::OpenResult::Opened) return false;
    if (rewrite) RewriteAll();
    writer = std::make_unique<StoreWriter>(db);
    mode = StoreMode::File;
    failures = 0;
    if (!dirty.empty() || clearAll) pendingSince = now - PreferenceStore::kCommitInterval;
    return true;
  }
  // The file at the path is no longer the one open (removed with its folder, renamed over,
  // unlinked) or it is damaged: whatever stands there now is moved aside like a broken
  // store, and the store is made anew from the values in memory.
  void Recreate(StoreDatabase::FileState state) {
    const std::string what = error;
    writer.reset();
    std::optional<std::filesystem::path> moved;
    std::string moveError;
    // Our own damaged file is moved with its connection open, which would otherwise delete
    // the WAL beside it; a stranger's file is moved once ours has closed and taken its WAL.
    if (state == StoreDatabase::FileState::Damaged) moved = StoreDatabase::MoveAside(file, moveError);
    db.Close();
    if (state == StoreDatabase::FileState::Replaced) moved = StoreDatabase::MoveAside(file, moveError);
    RewriteAll();
    mode = StoreMode::ReadOnly;  // until the new file is made
    nextRetry = now + PreferenceStore::kRetryInterval;
    std::string text = "preference store: " + file.string() + " was " + what + " during play";
    if (moved) text += "; moved the file found there to " + moved->string();
    else if (!moveError.empty()) text += "; the file found there could not be moved aside (" + moveError + ")";
    remade = Reconnect();
    if (remade) {
      log.Error(text + "; made the store anew from the " + std::to_string(live) + " values in memory");
    } else {
      log.Error(text + "; it cannot be made anew now: keeping the " + std::to_string(live) +
                " values in memory and trying again every " +
                std::to_string(int(PreferenceStore::kRetryInterval)) + " s");
    }
  }
  // Marks the rows of a failed batch changed again, unless something newer replaced them.
  void Redirty(const StoreBatch& failed) {
    if (clearAll) return;  // a later DeleteAll supersedes the whole batch
    clearAll = failed.clearAll;
    for (size_t i = 0; i < failed.count; ++i) {
      const StoreRow& r = failed.rows[i];
      auto it = table.find(r.key);
      // A row erased by the batch is gone from the table; bring its deletion back.
      if (it == table.end()) it = table.emplace(r.key, Entry{}).first;
      Touch(*it);  // a no-op when a newer change is already pending
    }
  }
};

PreferenceStore::PreferenceStore(Log& log) : impl_(std::make_unique<Impl>(log)) {}

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open(const std::filesystem::path& file) {
  Close();
  Impl& m = *impl_;
  m.file = file;
  m.mode = StoreMode::Memory;
  auto load = [&](std::string_view key, const StoredValue& v) { m.Load(key, v); };
  auto reset = [&] {
    m.table.clear();
    m.Erased();
    m.dirty.clear();
    m.pendingSince = m.inFlightSince = -1.0;
    m.clearAll = false;
    m.live = 0;
  };
  reset();
  auto report = m.db.Open(file, load);
  if (report.result == StoreDatabase::OpenResult::Broken) {
    reset();
    const std::string what = "preference store: " + file.string() + " is not a valid store (" +
                             report.reason + ")";
    if (!report.movedTo) {
      m.log.Error(what + " and could not be moved aside (" + report.moveError + ")");
    } else {
      m.log.Error(what + "; moved it to " + report.movedTo->string() +
                  " and started a fresh store");
      report = m.db.Open(file, load);
    }
  }
  if (report.result == StoreDatabase::OpenResult::ReadOnly) {
    m.mode = StoreMode::ReadOnly;
    m.nextRetry = m.now + kRetryInterval;
    m.log.Warning("preference store: " + file.string() + " cannot be written now (" + report.reason +
                  "); the saved progress (" + std::to_string(m.live) +
                  " keys) is loaded and kept in memory, but progress will not be saved until the file can be "
                  "written: trying again every " + std::to_string(int(kRetryInterval)) + " s");
    return false;
  }
  if (report.result != StoreDatabase::OpenResult::Opened) {
    reset();
    m.log.Error("preference store: cannot use " + file.string() + " (" + report.reason +
                "); keeping preferences in memory only, they will not survive a restart");
    return false;
  }
  m.writer = std::make_unique<StoreWriter>(m.db);
  m.mode = StoreMode::File;
  m.log.Info("preference store: opened " + file.string() + " (" + std::to_string(m.live) +
             " keys)");
  return true;
}

void PreferenceStore::Close() {
  Impl& m = *impl_;
  if (m.mode == StoreMode::ReadOnly && !m.db.IsOpen()) {
    // A last try; what still cannot be written is lost with the process.
    if (!Commit()) {
      m.log.Warning("preference store: " + std::to_string(PendingChanges()) + " changes kept in memory could not be "
                    "written to " + m.file.string() + " before closing");
      m.mode = StoreMode::Memory;
      return;
    }
  }
  if (!m.db.IsOpen()) return;
  if (!Commit())
    m.log.Error("preference store: " + std::to_string(PendingChanges()) +
                " changes could not be saved to " + m.file.string() + " before closing");
  m.writer.reset();
  m.db.Close();
  m.mode = StoreMode::Memory;
}

bool PreferenceStore::IsPersistent() const { return impl_->db.IsOpen(); }

StoreMode PreferenceStore::Mode() const { return impl_->mode; }

const std::filesystem::path& PreferenceStore::File() const { return impl_->file; }

int PreferenceStore::GetInt(std::string_view key, int def) const {
  const Entry* e = impl_->Find(key);
  return e && e->type == ValueType::Int ? e->i : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  const Entry* e = impl_->Find(key);
  return e && e->type == ValueType::Float ? e->f : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  const Entry* e = impl_->Find(key);
  return e && e->type == ValueType::String ? e->s : std::string(def);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Node& n = impl_->Slot(key);
  Entry& e = n.second;
  if (e.live && e.type == ValueType::Int && e.i == value) return;
  impl_->Revive(e, ValueType::Int);
  e.i = value;
  impl_->Touch(n);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Node& n = impl_->Slot(key);
  Entry& e = n.second;
  // Bits, not ==: -0 and 0 differ, and NaN must not be rewritten every time.
  if (e.live && e.type == ValueType::Float &&
      std::bit_cast<uint32_t>(e.f) == std::bit_cast<uint32_t>(value))
    return;
  impl_->Revive(e, ValueType::Float);
  e.f = value;
  impl_->Touch(n);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Node& n = impl_->Slot(key);
  Entry& e = n.second;
  if (e.live && e.type == ValueType::String && e.s == value) return;
  impl_->Revive(e, ValueType::String);
  e.s.assign(value);
  impl_->Touch(n);
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

std::optional<ValueType> PreferenceStore::TypeOf(std::string_view key) const {
  const Entry* e = impl_->Find(key);
  if (!e) return std::nullopt;
  return e->type;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = impl_->table.find(key);
  if (it == impl_->table.end() || !it->second.live) return;
  it->second.live = false;
  it->second.s.clear();
  --impl_->live;
  impl_->Touch(*it);
}

void PreferenceStore::DeleteAll() {
  Impl& m = *impl_;
  m.table.clear();
  m.Erased();
  m.dirty.clear();
  m.live = 0;
  m.clearAll = true;
}

size_t PreferenceStore::Size() const { return impl_->live; }

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->live);
  for (const auto& [key, e] : impl_->table)
    if (e.live) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

size_t PreferenceStore::PendingChanges() const {
  const Impl& m = *impl_;
  return m.dirty.size() + (m.clearAll ? 1 : 0) + (m.writer ? m.writer->InFlight() : 0);
}

void PreferenceStore::Tick(double realtimeSeconds) {
  Impl& m = *impl_;
  const double frame = std::max(0.0, realtimeSeconds - m.now);
  m.now = realtimeSeconds;
  m.Harvest();
  if (m.mode == StoreMode::ReadOnly && !m.writer && m.now >= m.nextRetry) {
    m.nextRetry = m.now + kRetryInterval;
    if (m.Reconnect())
      m.log.Info("preference store: " + m.file.string() + " can be written again; saving the " +
                 std::to_string(m.dirty.size()) + " changes kept in memory");
  }
  if (m.dirty.empty() && !m.clearAll) return;
  if (!m.writer) {
    // Memory only: nothing to write, and nothing would ever succeed. A file that cannot be
    // written now keeps its changes for the next try.
    if (m.mode == StoreMode::Memory) m.Forget();
    return;
  }
  if (m.pendingSince < 0) m.pendingSince = m.now;
  // The oldest change must be in the file before it is kCommitInterval old. Waiting for
  // the next Tick (a frame like this one later) and the write after it (up to a frame more)
  // would pass that, so the commit starts now.
  constexpr double kClockRounding = 1e-6;  // seconds summed frame by frame drift by a few ulps
  if (m.now - m.pendingSince + 2 * frame < kCommitInterval - kClockRounding) return;
  // After a failure, the next try waits a whole interval: a failing disk is not hammered.
  if (m.failures > 0 && m.now - m.lastAttempt < kCommitInterval) return;
  if (m.writer->InFlight() == 0) m.Launch();
}

bool PreferenceStore::Commit() {
  Impl& m = *impl_;
  if (!m.writer && m.mode == StoreMode::ReadOnly && (!m.dirty.empty() || m.clearAll) && m.Reconnect())
    m.log.Info("preference store: " + m.file.string() + " can be written again");
  if (!m.writer) {
    const bool nothing = m.dirty.empty() && !m.clearAll;
    if (m.mode == StoreMode::Memory) m.Forget();
    return nothing;
  }
  m.writer->Wait();
  m.Harvest();
  if (!m.writer) return false;  // the file was lost and cannot be made anew yet
  if (m.dirty.empty() && !m.clearAll) return true;
  m.Launch();  // cannot be refused: the writer is idle and collected
  m.writer->Wait();
  const bool written = m.Harvest();
  // A lost file made anew at once: its rewrite is this commit's to finish.
  if (!written && m.remade) {
    m.Launch();
    m.writer->Wait();
    return m.Harvest();
  }
  return written;
}

void PreferenceStore::WaitForWrites() {
  Impl& m = *impl_;
  if (!m.writer) return;
  m.writer->Wait();
  m.Harvest();
}

}  // namespace mf
