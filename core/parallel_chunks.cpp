// A fixed pool of worker threads, started at the first parallel pass and joined at exit. One pass
// runs at a time: the caller and the workers claim chunk numbers from one counter until none is left.

#include "core/parallel_chunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class WorkerPool {
 public:
  explicit WorkerPool(int workers) {
    for (int w = 0; w < workers; ++w) workers_.emplace_back([this] { serve(); });
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  int workers() const { return int(workers_.size()); }

  // False when a pass is already running (a nested call, or another thread's): the caller then runs
  // its chunks itself.
  bool run(int chunks, const std::function<void(int)>& work) {
    if (busy_.exchange(true)) return false;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(chunks));
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      errors_ = &errors;
      chunks_ = chunks;
      next_ = 0;
      finished_ = 0;
      ++pass_;
    }
    wake_.notify_all();
    runClaimedChunks(work, errors, chunks);
    {
      // Every worker that joined this pass has left it before the next can reuse the counters.
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return finished_ == chunks && joined_ == 0; });
      work_ = nullptr;
      errors_ = nullptr;
    }
    busy_ = false;
    for (const std::exception_ptr& error : errors)
      if (error) std::rethrow_exception(error);
    return true;
  }

 private:
  void serve() {
    unsigned seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (pass_ != seen && work_); });
      if (stopping_) return;
      seen = pass_;
      const std::function<void(int)>& work = *work_;
      std::vector<std::exception_ptr>& errors = *errors_;
      const int chunks = chunks_;
      ++joined_;
      lock.unlock();
      runClaimedChunks(work, errors, chunks);
      lock.lock();
      --joined_;
      if (finished_ == chunks && joined_ == 0) done_.notify_one();
    }
  }

  void runClaimedChunks(const std::function<void(int)>& work, std::vector<std::exception_ptr>& errors, int chunks) {
    for (int k = next_.fetch_add(1); k < chunks; k = next_.fetch_add(1)) {
      try {
        work(k);
      } catch (...) {
        errors[size_t(k)] = std::current_exception();
      }
      std::lock_guard lock(mutex_);
      if (++finished_ == chunks && joined_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<bool> busy_{false};
  std::atomic<int> next_{0};
  const std::function<void(int)>* work_ = nullptr;  // the running pass's, guarded by mutex_
  std::vector<std::exception_ptr>* errors_ = nullptr;
  int chunks_ = 0, finished_ = 0, joined_ = 0;
  unsigned pass_ = 0;
  bool stopping_ = false;
};

int poolWorkerCount() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 7);
}

// Process wiring, not editor state: it holds no value between passes.
WorkerPool& workerPool() {
  static WorkerPool pool(poolWorkerCount());
  return pool;
}

void runInOrder(int chunks, const std::function<void(int)>& work) {
  std::exception_ptr first;
  for (int k = 0; k < chunks; ++k) {
    try {
      work(k);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

int parallelChunkCount(size_t items, size_t minimumPerChunk) {
  const size_t least = std::max<size_t>(minimumPerChunk, 1);
  if (items < 2 * least) return 1;
  const size_t most = size_t(poolWorkerCount()) + 1;
  return int(std::min(most, items / least));
}

void runChunks(int chunks, const std::function<void(int)>& work) {
  if (chunks <= 0) return;
  if (chunks == 1 || workerPool().workers() == 0 || !workerPool().run(chunks, work)) runInOrder(chunks, work);
}

ChunkSlice chunkSlice(size_t items, int chunks, int k) {
  const size_t n = size_t(std::max(chunks, 1)), share = items / n, extra = items % n, at = size_t(k);
  const size_t first = at * share + std::min(at, extra);
  return {first, first + share + (at < extra ? 1 : 0)};
}
