#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace wf::engine {

// Random choices that a seed fixes on every standard library: std::mt19937's sequence is fixed
// by the standard, but the distributions and std::shuffle built on it are not.

// A number in [0, bound), each equally likely: draws at or above the largest multiple of
// `bound` that fits in 32 bits are thrown away, so no remainder is favoured. `bound` 0 gives 0
// without drawing.
std::uint32_t uniformBelow(std::mt19937& random, std::uint32_t bound);

// The Fisher-Yates shuffle: from the last place down to the second, the place swapped with one
// drawn by uniformBelow from itself and those before it. Every order equally likely.
template <class T>
void shuffleInPlace(std::vector<T>& items, std::mt19937& random) {
  for (std::size_t i = items.size(); i > 1; --i) {
    const std::size_t j = uniformBelow(random, static_cast<std::uint32_t>(i));
    if (j != i - 1) std::swap(items[i - 1], items[j]);
  }
}

}  // namespace wf::engine
