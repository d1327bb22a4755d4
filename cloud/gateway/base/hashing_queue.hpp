#pragma once
// Password hashing (see auth/passwords.hpp) on a few threads of its own, so a flood of sign-ins
// cannot take the processor from requests that do not hash: the threads run at a lower priority
// than the rest of the process and the database, the work waits in a bounded queue, and a
// request that finds it full is refused at once (the caller answers 429).
//
// The queue takes turns between client address blocks (an IPv4 /24, an IPv6 /64) and, within a
// block, between addresses: one address's burst of sign-ins waits behind itself, and someone
// signing in from elsewhere is next.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corralix::cloud {

struct HashingBusy : std::runtime_error {
  HashingBusy() : std::runtime_error("the password hashing queue is full") {}
};

class HashingQueue {
 public:
  struct Limits {
    std::size_t threads = 2;
    std::size_t queued = 64;             // jobs waiting at once, in all
    std::size_t queued_per_address = 8;  // jobs one address may have waiting
  };
  // Threads for this machine: a quarter of its processors, from one to four.
  static std::size_t threads_for_this_machine();

  explicit HashingQueue(Limits limits);
  // Waits for the running jobs; jobs still waiting are refused.
  ~HashingQueue();
  HashingQueue(const HashingQueue&) = delete;
  HashingQueue& operator=(const HashingQueue&) = delete;

  // Runs `work` in the queue's turn for a client at `address`, whose block is `block`, and
  // waits for it. Throws HashingBusy when the queue, or the address's part of it, is full.
  void run(const std::string& block, const std::string& address, const std::function<void()>& work);
  // Jobs waiting for a thread now.
  std::size_t waiting();

 private:
  struct Job;
  struct Block {
    std::map<std::string, std::deque<Job*>> addresses;
    std::deque<std::string> turns;  // addresses with jobs, next first
  };
  void work();
  Job* next_job();  // with the mutex held; null when none waits

  Limits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Block> blocks_;
  std::deque<std::string> block_turns_;  // blocks with jobs, next first
  std::size_t queued_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace corralix::cloud
