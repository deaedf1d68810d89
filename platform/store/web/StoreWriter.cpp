// The store's writer in the browser, which runs the game on one thread: a batch is written
// when it is handed over, and the page is told that the data folder changed, so it copies
// the folder into the browser's storage (IndexedDB) right after the commit.
#include "platform/store/StoreWriter.h"

#include <emscripten.h>

EM_JS(void, mf_store_written, (), {
  if (Module.onStoreWritten) Module.onStoreWritten();
});

namespace mf {

StoreWriter::StoreWriter(StoreDatabase& db) : db_(db) { batch_.Prepare(kReadyRows, kReadyKeyRoom); }

StoreWriter::~StoreWriter() = default;

bool StoreWriter::Submit(StoreBatch& batch) {
  if (stop_ || state_ != State::Idle) return false;
  std::swap(batch_, batch);
  state_ = State::Writing;
  Run();
  return true;
}

StoreWriter::Outcome StoreWriter::Collect(StoreBatch& failed, std::string& error) {
  if (state_ == State::Idle) return Outcome::Idle;
  if (state_ == State::Writing) return Outcome::Pending;
  state_ = State::Idle;
  if (ok_) return Outcome::Written;
  std::swap(batch_, failed);
  error = error_;
  return lost_ != StoreDatabase::FileState::Same ? Outcome::Lost : Outcome::Failed;
}

StoreDatabase::FileState StoreWriter::LostAs() const { return lost_; }

void StoreWriter::Wait() {}

size_t StoreWriter::InFlight() const {
  if (state_ == State::Idle) return 0;
  return batch_.count + (batch_.clearAll ? 1 : 0);
}

// One batch, at once, on the caller's thread.
void StoreWriter::Run() {
  std::string error;
  StoreDatabase::FileState lost = StoreDatabase::FileState::Same;
  const bool ok = Write(lost, error);
  ok_ = ok;
  lost_ = lost;
  error_ = std::move(error);
  state_ = State::Done;
  if (ok) mf_store_written();
}

}  // namespace mf
