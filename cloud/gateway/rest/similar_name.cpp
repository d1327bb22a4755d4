/*
 * Picks the candidate with the smallest edit distance to a wanted name, or nothing when none is
 * close enough.
 */
#include "rest/similar_name.hpp"

#include <algorithm>

namespace corralix::cloud::rest {
namespace {

size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves the whole table, so `diagonal` saves the upper-left value that writing row[j]
    // would otherwise lose.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> similar_name(const std::string& wanted,
                                        const std::vector<std::string>& candidates) {
  // Names longer than this are not compared: a hint is not worth quadratic work on hostile input.
  constexpr size_t kLongest = 128;
  if (wanted.size() > kLongest) return std::nullopt;
  // Four letters allow 2 edits and twelve allow 4. Starting one above the limit lets a distance
  // equal to it pass the strict comparison, and on a tie the earlier candidate stays.
  const size_t allowed = std::max<size_t>(2, wanted.size() / 3);
  std::optional<std::string> best;
  size_t best_distance = allowed + 1;
  for (const auto& candidate : candidates) {
    if (candidate.size() > kLongest) continue;
    const size_t d = edit_distance(wanted, candidate);
    if (d < best_distance) {
      best_distance = d;
      best = candidate;
    }
  }
  return best;
}

}  // namespace corralix::cloud::rest
