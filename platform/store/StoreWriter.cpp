/*
 * Passes one batch at a time between the caller and the writer thread through state_, guarded by
 * mutex_. Submit moves Idle to Writing, Run writes and sets Done, and Collect takes the result and
 * returns to Idle. Batches are swapped, not copied, so their rows are reused.
 */
#include "platform/store/StoreWriter.h"

namespace mf {

StoreWriter::StoreWriter(StoreDatabase& db) : db_(db), thread_([this] { Run(); }) {
  batch_.Prepare(kReadyRows, kReadyKeyRoom);
}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool StoreWriter::Submit(StoreBatch& batch) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Idle) return false;
    std::swap(batch_, batch);
    state_ = State::Writing;
  }
  wake_.notify_all();
  return true;
}

StoreWriter::Outcome StoreWriter::Collect(StoreBatch& failed, std::string& error) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Idle) return Outcome::Idle;
  if (state_ == State::Writing) return Outcome::Pending;
  state_ = State::Idle;
  if (ok_) return Outcome::Written;
  std::swap(batch_, failed);
  error = error_;
  return lost_ != StoreDatabase::FileState::Same ? Outcome::Lost : Outcome::Failed;
}

StoreDatabase::FileState StoreWriter::LostAs() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void StoreWriter::Wait() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return state_ != State::Writing; });
}

size_t StoreWriter::InFlight() const {
  std::lock_guard lock(mutex_);
  if (state_ == State::Idle) return 0;
  return batch_.count + (batch_.clearAll ? 1 : 0);
}

void StoreWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || state_ == State::Writing; });
    // A stop request does not drop a batch: one still in Writing is written first, and the next
    // pass returns.
    if (state_ != State::Writing) return;  // stopping with nothing in flight
    // Released for the write, so Collect and InFlight need not wait for the disk. Submit and
    // Collect leave batch_ alone while Writing.
    lock.unlock();
    std::string error;
    StoreDatabase::FileState lost = StoreDatabase::FileState::Same;
    const bool ok = Write(lost, error);
    lock.lock();
    ok_ = ok;
    lost_ = lost;
    error_ = std::move(error);
    state_ = State::Done;
    wake_.notify_all();
  }
}

}  // namespace mf
