#include "base/hashing_queue.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <future>

namespace corralix::cloud {

struct HashingQueue::Job {
  std::function<void()> work;
  std::promise<void> done;
};

std::size_t HashingQueue::threads_for_this_machine() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 1, 4);
}

HashingQueue::HashingQueue(Limits limits) : limits_(limits) {
  for (std::size_t i = 0; i < std::max<std::size_t>(1, limits_.threads); ++i) {
    threads_.emplace_back([this] { work(); });
  }
}

HashingQueue::~HashingQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  // Nothing runs now: whoever still waits is told the queue is closed.
  for (auto& [key, block] : blocks_) {
    for (auto& [address, jobs] : block.addresses) {
      for (Job* job : jobs) job->done.set_exception(std::make_exception_ptr(HashingBusy()));
    }
  }
}

void HashingQueue::run(const std::string& block_key, const std::string& address,
                       const std::function<void()>& work) {
  Job job{work, {}};
  std::future<void> done = job.done.get_future();
  {
    std::lock_guard lock(mutex_);
    Block& block = blocks_[block_key];
    std::deque<Job*>& mine = block.addresses[address];
    if (stopping_ || queued_ >= limits_.queued || mine.size() >= limits_.queued_per_address) {
      if (mine.empty()) block.addresses.erase(address);
      if (block.addresses.empty()) blocks_.erase(block_key);
      throw HashingBusy();
    }
    if (mine.empty()) block.turns.push_back(address);
    if (block.turns.size() == 1 && mine.empty()) block_turns_.push_back(block_key);
    mine.push_back(&job);
    ++queued_;
  }
  wake_.notify_one();
  done.get();
}

std::size_t HashingQueue::waiting() {
  std::lock_guard lock(mutex_);
  return queued_;
}

HashingQueue::Job* HashingQueue::next_job() {
  if (block_turns_.empty()) return nullptr;
  const std::string block_key = block_turns_.front();
  block_turns_.pop_front();
  Block& block = blocks_[block_key];
  const std::string address = block.turns.front();
  block.turns.pop_front();
  std::deque<Job*>& jobs = block.addresses[address];
  Job* job = jobs.front();
  jobs.pop_front();
  --queued_;
  // Each goes to the back of its line when it has more waiting.
  if (jobs.empty()) {
    block.addresses.erase(address);
  } else {
    block.turns.push_back(address);
  }
  if (block.turns.empty()) {
    blocks_.erase(block_key);
  } else {
    block_turns_.push_back(block_key);
  }
  return job;
}

void HashingQueue::work() {
  // Below the requests that do not hash and below the database: a flood of sign-ins then takes
  // only the processor time nothing else wants.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  for (;;) {
    Job* job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !block_turns_.empty(); });
      if (stopping_) return;
      job = next_job();
    }
    try {
      job->work();
      job->done.set_value();
    } catch (...) {
      job->done.set_exception(std::current_exception());
    }
  }
}

}  // namespace corralix::cloud
