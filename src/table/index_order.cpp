/*
 * Sorts a vector of indexes in place by the caller's comparison, using heap sort. SiftDown keeps a
 * max-heap in which "largest" means the index that comes last under before. SortIndexes builds
 * that heap and then swaps its top to the end, one position at a time. Indexes gives the identity
 * order that callers sort from.
 */
#include "table/index_order.h"

namespace {

// Moves order[root] down the heap of the first `count` entries.
void SiftDown(std::vector<std::size_t>& order, std::size_t root, std::size_t count,
              IndexBefore before, const void* context) {
  for (;;) {
    std::size_t largest = root;
    const std::size_t left = 2 * root + 1;
    const std::size_t right = left + 1;
    if (left < count && before(context, order[largest], order[left])) largest = left;
    if (right < count && before(context, order[largest], order[right])) largest = right;
    if (largest == root) return;
    const std::size_t kept = order[root];
    order[root] = order[largest];
    order[largest] = kept;
    root = largest;
  }
}

}  // namespace

// Heap sort: n log n at worst, no recursion and no scratch space.
void SortIndexes(std::vector<std::size_t>& order, IndexBefore before, const void* context) {
  const std::size_t count = order.size();
  // Starts at count / 2 - 1, the last entry that has a child. For fewer than two entries, neither
  // loop runs.
  for (std::size_t root = count / 2; root-- > 0;) SiftDown(order, root, count, before, context);
  // Each pass moves the last-ordered of the first end + 1 entries to position end, then re-heaps
  // the entries before it.
  for (std::size_t end = count; end-- > 1;) {
    const std::size_t largest = order[0];
    order[0] = order[end];
    order[end] = largest;
    SiftDown(order, 0, end, before, context);
  }
}

std::vector<std::size_t> Indexes(std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t at = 0; at < count; ++at) order[at] = at;
  return order;
}
