#include "base/hashing_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corralix::cloud {
namespace {

// Runs on one thread while a gate holds it, so the order the queue gives its turns shows.
TEST(HashingQueue, TakesTurnsBetweenBlocksAndRefusesWhatItCannotHold) {
  HashingQueue queue({1, 6, 3});
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  std::atomic<bool> started{false};
  std::thread first([&] {
    queue.run("10.0.0.0/24", "10.0.0.1", [&] {
      started = true;
      gate.wait();
    });
  });
  while (!started) std::this_thread::yield();

  std::mutex order_mutex;
  std::vector<std::string> order;
  std::vector<std::thread> waiting;
  const auto queue_one = [&](const std::string& block, const std::string& address) {
    waiting.emplace_back([&, block, address] {
      queue.run(block, address, [&] {
        std::lock_guard lock(order_mutex);
        order.push_back(address);
      });
    });
  };
  // One address floods; another address of its block and one of another block come after.
  for (int i = 0; i < 3; ++i) queue_one("10.0.0.0/24", "10.0.0.1");
  const auto until_waiting = [&](std::size_t n) {
    while (queue.waiting() < n) std::this_thread::yield();
  };
  until_waiting(3);
  queue_one("10.0.0.0/24", "10.0.0.2");
  queue_one("192.0.2.0/24", "192.0.2.7");
  until_waiting(5);
  // The flooding address's part of the queue is full; the whole queue then too.
  EXPECT_THROW(queue.run("10.0.0.0/24", "10.0.0.1", [] {}), HashingBusy);
  queue_one("198.51.100.0/24", "198.51.100.1");
  until_waiting(6);
  EXPECT_THROW(queue.run("203.0.113.0/24", "203.0.113.1", [] {}), HashingBusy);

  open.set_value();
  first.join();
  for (auto& t : waiting) t.join();
  ASSERT_EQ(order.size(), 6u);
  // The other block and the other address are served before the flood's second and third.
  const auto at = [&](const std::string& a) {
    return std::find(order.begin(), order.end(), a) - order.begin();
  };
  EXPECT_LT(at("192.0.2.7"), 2);
  EXPECT_LT(at("10.0.0.2"), 4);
  EXPECT_EQ(order.back(), "10.0.0.1");
}

}  // namespace
}  // namespace corralix::cloud
