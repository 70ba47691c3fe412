#pragma once

#include <foundation/Random.h>

#include <utility>

namespace Questions {

// The cyclic shuffle: for i from the last index down to 1 the item at i is
// exchanged with one at a random j from 0 to i - 1 (never i itself), so the
// result is a single cycle and no item keeps its place.
template <class List> void cyclicShuffle(List& items, Foundation::Random& random)
{
    for (long long i = static_cast<long long>(items.size()) - 1; i >= 1; --i) {
        const auto j = random.below(int(i));
        using std::swap;
        swap(items[i], items[j]);
    }
}

} // namespace Questions
