// A fixed pool of worker threads, started at the first parallel pass and joined at exit. One pass
// runs at a time: the caller and the workers claim chunk numbers from one counter until none is left.
// Passes often come in runs (one edit splits several passes in a row), and waking a sleeping thread
// costs far more than a short pass: a worker that has finished a pass, and a caller whose chunks are
// done, wait a little while awake before they sleep.

#include "core/parallel_chunks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a thread waits awake for the next pass or for the last chunks before it sleeps.
constexpr std::chrono::microseconds kAwakeWait{200};

// Polls until done() holds or the awake wait is over; whether it holds.
template <class Done>
bool waitAwake(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kAwakeWait;
  for (int polls = 0;; ++polls) {
    if (done()) return true;
    if ((polls & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
}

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
    unsigned pass;
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      errors_ = &errors;
      chunks_ = chunks;
      finished_ = 0;
      pass = pass_.load() + 1;
      claims_ = std::uint64_t(pass) << 32;
      pass_ = pass;
    }
    wake_.notify_all();
    runClaimedChunks(pass, work, errors, chunks);
    // Only the claimed chunks must end: a worker that comes late finds none left to claim and never
    // touches this pass's work.
    if (!waitAwake([&] { return finished_.load() == chunks; })) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return finished_.load() == chunks; });
    }
    {
      std::lock_guard lock(mutex_);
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
    for (;;) {
      waitAwake([&] { return pass_.load() != seen; });
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (pass_.load() != seen && work_); });
      if (stopping_) return;
      seen = pass_.load();
      const std::function<void(int)>& work = *work_;
      std::vector<std::exception_ptr>& errors = *errors_;
      const int chunks = chunks_;
      lock.unlock();
      runClaimedChunks(seen, work, errors, chunks);
    }
  }

  // The next unclaimed chunk of the pass into k; false once the pass has none left or has ended.
  bool claim(unsigned pass, int chunks, int& k) {
    std::uint64_t next = claims_.load();
    do {
      if (unsigned(next >> 32) != pass || int(std::uint32_t(next)) >= chunks) return false;
    } while (!claims_.compare_exchange_weak(next, next + 1));
    k = int(std::uint32_t(next));
    return true;
  }

  void runClaimedChunks(unsigned pass, const std::function<void(int)>& work, std::vector<std::exception_ptr>& errors,
                        int chunks) {
    for (int k = 0; claim(pass, chunks, k);) {
      try {
        work(k);
      } catch (...) {
        errors[size_t(k)] = std::current_exception();
      }
      if (finished_.fetch_add(1) + 1 == chunks) {
        std::lock_guard lock(mutex_);
        done_.notify_one();
      }
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<bool> busy_{false};
  // The running pass's number (high half) and its next unclaimed chunk (low half).
  std::atomic<std::uint64_t> claims_{0};
  std::atomic<unsigned> pass_{0};
  std::atomic<int> finished_{0};
  const std::function<void(int)>* work_ = nullptr;  // the running pass's, guarded by mutex_
  std::vector<std::exception_ptr>* errors_ = nullptr;
  int chunks_ = 0;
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
  const size_t most = size_t(workerPool().workers()) + 1;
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
