// The exchange sort's result without its passes.
//
// Pass P holds P's element and walks Q over the later positions; a Q whose
// element is smaller takes the held one and hands its own over. So pass P
// leaves at P the first smallest element from P on, and the values end in
// sorted order whatever the start: where no two elements compare equal,
// that is the whole result, and any stable sort finds it (a merge sort, or
// with a key for each element and the elements far from any order a radix
// sort by the keys, the comparison deciding among equal keys).
//
// With ties only the order inside each run of equal elements is left to
// work out, and for a value v it depends on nothing but where the smaller
// (L) and the equal (E) elements stood at the start. A held larger element
// is dropped at the first L or E it meets, so in terms of L and E alone a
// pass that starts with an L takes that L away, and one that starts with a
// run of Es takes the first L after the run and moves the run's first E to
// the run's end. Read along the start order, each L therefore turns the Es
// gathered before it by one place: with E1 ... Em at the start, r(i) the Ls
// between Ei and E(i + 1) (after Em for i = m), the equal run comes out as
// B(m), where B(i) is B(i - 1) + Ei turned left by r(i). The Ls before each
// E are counted with a Fenwick tree over the positions, filled value by
// value; the turns are undone from the end with a second one over the free
// places of the run, each step in logarithmic time.
#include "ui/lists/container/exchange_sort.h"

#include <cstdint>
#include <memory>
#include <new>

namespace {

using Index = uint32_t;  // a position in the array (a list holds < 2^31 nodes)

template <typename T>
std::unique_ptr<T[]> array_of(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Sums over positions [0, i) and the k-th set position, of a 0/1 array.
class Fenwick {
 public:
  bool allocate(std::size_t size) {
    tree_ = array_of<Index>(size + 1);
    return tree_ != nullptr;
  }
  void clear(std::size_t size) {
    size_ = size;
    for (std::size_t i = 0; i <= size; ++i) tree_[i] = 0;
  }
  // Every position of [0, size) set.
  void fill(std::size_t size) {
    size_ = size;
    for (std::size_t i = 1; i <= size; ++i) tree_[i] = static_cast<Index>(i & (~i + 1));
  }
  void add(std::size_t position, int delta) {
    for (std::size_t i = position + 1; i <= size_; i += i & (~i + 1)) {
      tree_[i] = static_cast<Index>(tree_[i] + delta);
    }
  }
  Index before(std::size_t position) const {
    Index sum = 0;
    for (std::size_t i = position; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  // The set position with `rank` set positions before it.
  std::size_t kth(Index rank) const {
    std::size_t at = 0;
    std::size_t step = 1;
    while (step * 2 <= size_) step *= 2;
    for (; step > 0; step /= 2) {
      if (at + step <= size_ && tree_[at + step] <= rank) {
        at += step;
        rank -= tree_[at];
      }
    }
    return at;
  }

 private:
  std::unique_ptr<Index[]> tree_;
  std::size_t size_ = 0;
};

class FastExchangeSort {
 public:
  FastExchangeSort(void** elements, std::size_t count, ListCompareFn compare, ListSortKeyFn key, int (*stop)(),
                   uint64_t grace)
      : elements_(elements), count_(count), compare_(compare), key_(key), stop_(stop), grace_(grace) {}

  ExchangeSortOutcome run();

 private:
  // compare(a, b) > 0, counted for the stop checks.
  bool after(Index a, Index b) {
    if (++calls_ >= next_check_) poll();
    if (keys_) {
      // The keys lie together, the elements all over the heap.
      const uint64_t x = keys_[a], y = keys_[b];
      if (x != y) return x > y;
    }
    return compare_(elements_[a], elements_[b]) > 0;
  }
  void poll();
  // A stable sort of the positions by their elements: by the keys, byte by
  // byte, where there are keys and the elements are far from any order,
  // and otherwise (and inside each run of equal keys) a merge sort.
  void sort_positions();
  bool far_from_order() const;
  void radix_sort_keys();
  // The merge sort of order_[begin, end), taking the runs already in order
  // (and strictly falling ones, turned round) whole, so a sorted book with
  // one entry added costs little more than a scan.
  void merge_sort(std::size_t begin, std::size_t end);
  std::size_t find_runs(std::size_t begin, std::size_t end);
  void merge(const Index* from, Index* to, std::size_t begin, std::size_t middle, std::size_t end);
  // The order inside every run of equal elements.
  bool order_ties();

  void** elements_;
  std::size_t count_;
  ListCompareFn compare_;
  ListSortKeyFn key_;
  std::unique_ptr<uint64_t[]> keys_;  // each position's key, when there is a key
  int (*stop_)();
  uint64_t grace_;  // comparisons a stop request waits for

  std::unique_ptr<Index[]> order_;    // positions, sorted
  std::unique_ptr<Index[]> scratch_;  // merge buffer, then the result
  std::unique_ptr<Index[]> run_ends_;
  std::unique_ptr<uint8_t[]> equal_next_;  // order_[k] ties with order_[k + 1]

  // How often the sort asks `stop_`, in comparisons (a few milliseconds).
  static constexpr uint64_t kCheckEvery = 1u << 16;
  uint64_t calls_ = 0;
  uint64_t next_check_ = kCheckEvery;
  uint64_t stop_deadline_ = 0;
  bool stop_seen_ = false;
  bool stopped_ = false;
};

void FastExchangeSort::poll() {
  next_check_ = calls_ + kCheckEvery;
  if (!stop_seen_) {
    if (stop_ == nullptr || stop_() == 0) return;
    stop_seen_ = true;
    stop_deadline_ = calls_ + grace_;
  }
  if (calls_ >= stop_deadline_) stopped_ = true;
}

std::size_t FastExchangeSort::find_runs(std::size_t first, std::size_t last) {
  std::size_t runs = 0;
  std::size_t begin = first;
  while (begin < last) {
    std::size_t end = begin + 1;
    if (end < last && after(order_[begin], order_[end])) {
      // Strictly falling: no two alike, so turning it round keeps the
      // merge stable.
      while (end + 1 < last && after(order_[end], order_[end + 1])) ++end;
      ++end;
      for (std::size_t i = begin, j = end - 1; i < j; ++i, --j) std::swap(order_[i], order_[j]);
    } else {
      while (end < last && !after(order_[end - 1], order_[end])) ++end;
    }
    run_ends_[runs++] = static_cast<Index>(end);
    begin = end;
  }
  return runs;
}

void FastExchangeSort::merge(const Index* from, Index* to, std::size_t begin, std::size_t middle, std::size_t end) {
  // The left run's head that no right element goes before, and the right
  // run's tail that goes behind the whole left run, are found by halving and
  // copied as they are: one entry added to a sorted book costs a search.
  if (middle == end) {
    for (std::size_t c = begin; c < end; ++c) to[c] = from[c];
    return;
  }
  std::size_t lo = begin, hi = middle;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (after(from[mid], from[middle])) hi = mid;
    else lo = mid + 1;
  }
  std::size_t i = lo;
  lo = middle;
  hi = end;
  if (i < middle) {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (after(from[middle - 1], from[mid])) lo = mid + 1;
      else hi = mid;
    }
  }
  const std::size_t right_end = i < middle ? lo : middle;
  std::size_t k = begin;
  for (std::size_t c = begin; c < i; ++c) to[k++] = from[c];
  std::size_t j = middle;
  while (i < middle && j < right_end) to[k++] = after(from[i], from[j]) ? from[j++] : from[i++];
  while (i < middle) to[k++] = from[i++];
  while (j < end) to[k++] = from[j++];
}

void FastExchangeSort::merge_sort(std::size_t first, std::size_t last) {
  std::size_t runs = find_runs(first, last);
  Index* from = order_.get();
  Index* to = scratch_.get();
  while (runs > 1 && !stopped_) {
    std::size_t merged = 0;
    std::size_t begin = first;
    for (std::size_t r = 0; r < runs; r += 2) {
      const std::size_t middle = run_ends_[r];
      const std::size_t end = r + 1 < runs ? run_ends_[r + 1] : middle;
      merge(from, to, begin, middle, end);
      run_ends_[merged++] = static_cast<Index>(end);
      begin = end;
    }
    runs = merged;
    std::swap(from, to);
  }
  if (from != order_.get()) {
    for (std::size_t k = first; k < last; ++k) order_[k] = from[k];
  }
}

bool FastExchangeSort::far_from_order() const {
  // One place in sixteen out of order: a book sorted once and added to
  // since is left to the merge sort, which takes its runs whole.
  std::size_t falls = 0;
  for (std::size_t i = 1; i < count_; ++i) falls += keys_[i - 1] > keys_[i] ? 1 : 0;
  return falls > count_ / 16;
}

void FastExchangeSort::radix_sort_keys() {
  // Least significant byte first; each pass keeps the order of the last,
  // so equal keys stay in start order. A byte that all keys share costs
  // no pass.
  auto keys = array_of<uint64_t>(count_);
  auto other_keys = array_of<uint64_t>(count_);
  if (!keys || !other_keys) {
    merge_sort(0, count_);
    return;
  }
  static constexpr int kBytes = 8;
  std::unique_ptr<std::size_t[]> counts(new (std::nothrow) std::size_t[kBytes * 256]());
  if (!counts) {
    merge_sort(0, count_);
    return;
  }
  calls_ += count_;
  for (std::size_t i = 0; i < count_; ++i) {
    const uint64_t key = keys_[order_[i]];
    keys[i] = key;
    for (int b = 0; b < kBytes; ++b) ++counts[b * 256 + ((key >> (8 * b)) & 0xFF)];
  }
  Index* from = order_.get();
  Index* to = scratch_.get();
  uint64_t* from_keys = keys.get();
  uint64_t* to_keys = other_keys.get();
  for (int b = 0; b < kBytes; ++b) {
    std::size_t* count = counts.get() + b * 256;
    if (count[(from_keys[0] >> (8 * b)) & 0xFF] == count_) continue;
    std::size_t at = 0;
    for (int v = 0; v < 256; ++v) {
      const std::size_t here = count[v];
      count[v] = at;
      at += here;
    }
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t slot = count[(from_keys[i] >> (8 * b)) & 0xFF]++;
      to[slot] = from[i];
      to_keys[slot] = from_keys[i];
    }
    std::swap(from, to);
    std::swap(from_keys, to_keys);
    // A pass costs about what as many comparisons would: counted so, for
    // the stop checks.
    calls_ += count_;
    if (calls_ >= next_check_) poll();
  }
  if (from != order_.get()) {
    for (std::size_t k = 0; k < count_; ++k) order_[k] = from[k];
  }
  // The comparison orders what the keys leave equal.
  for (std::size_t begin = 0; begin < count_ && !stopped_;) {
    std::size_t end = begin + 1;
    while (end < count_ && from_keys[end] == from_keys[begin]) ++end;
    if (end - begin > 1) merge_sort(begin, end);
    begin = end;
  }
}

void FastExchangeSort::sort_positions() {
  if (keys_ && far_from_order()) {
    radix_sort_keys();
  } else {
    merge_sort(0, count_);
  }
}

bool FastExchangeSort::order_ties() {
  Fenwick smaller;  // positions of the elements of the values done so far
  Fenwick places;   // the free places of the run being placed
  if (!smaller.allocate(count_) || !places.allocate(count_)) return false;
  auto turns = array_of<Index>(count_);
  if (!turns) return false;
  smaller.clear(count_);
  Index* result = scratch_.get();
  std::size_t first = 0;
  while (first < count_) {
    std::size_t end = first + 1;
    while (end < count_ && equal_next_[end - 1]) ++end;
    const std::size_t m = end - first;
    const Index* run = order_.get() + first;  // the equal elements, in start order
    if (m == 1 || first == 0) {
      // Nothing smaller: the passes keep this run in start order.
      for (std::size_t i = 0; i < m; ++i) result[first + i] = run[i];
    } else {
      for (std::size_t i = 0; i < m; ++i) turns[i] = smaller.before(run[i]);
      for (std::size_t i = 0; i + 1 < m; ++i) turns[i] = turns[i + 1] - turns[i];
      turns[m - 1] = static_cast<Index>(first) - turns[m - 1];
      // From the end: E(i) stands at (i - 1 - r(i)) mod i of B(i), and B(i - 1)
      // is B(i) read round from the place after E(i).
      places.fill(m);
      std::size_t origin = 0;  // rank among the free places of B(i)'s first
      for (std::size_t i = m; i >= 1; --i) {
        const std::size_t at = (i - 1) - turns[i - 1] % i;
        const std::size_t rank = (origin + at) % i;
        const std::size_t place = places.kth(static_cast<Index>(rank));
        places.add(place, -1);
        result[first + place] = run[i - 1];
        origin = i > 1 ? rank % (i - 1) : 0;
      }
    }
    for (std::size_t i = 0; i < m; ++i) smaller.add(run[i], 1);
    first = end;
  }
  return true;
}

ExchangeSortOutcome FastExchangeSort::run() {
  order_ = array_of<Index>(count_);
  scratch_ = array_of<Index>(count_);
  run_ends_ = array_of<Index>(count_);
  if (!order_ || !scratch_ || !run_ends_) return ExchangeSortOutcome::NoMemory;
  for (std::size_t i = 0; i < count_; ++i) order_[i] = static_cast<Index>(i);
  if (key_) {
    // Without memory for them the comparison does all the work.
    keys_ = array_of<uint64_t>(count_);
    if (keys_) {
      for (std::size_t i = 0; i < count_; ++i) keys_[i] = key_(elements_[i]);
    }
  }
  sort_positions();
  run_ends_.reset();
  if (stopped_) return ExchangeSortOutcome::Stopped;

  bool ties = false;
  equal_next_ = array_of<uint8_t>(count_);
  if (!equal_next_) return ExchangeSortOutcome::NoMemory;
  for (std::size_t k = 0; k + 1 < count_; ++k) {
    // Sorted, so order_[k] comes after order_[k + 1] for no k: they are
    // equal unless the later one comes after the earlier.
    const bool equal = !after(order_[k + 1], order_[k]);
    equal_next_[k] = equal ? 1 : 0;
    ties = ties || equal;
  }
  equal_next_[count_ - 1] = 0;
  if (stopped_) return ExchangeSortOutcome::Stopped;

  const Index* final_order = order_.get();
  if (ties) {
    if (!order_ties()) return ExchangeSortOutcome::NoMemory;
    final_order = scratch_.get();
  }
  // The elements themselves move only now, once nothing can fail.
  auto moved = array_of<void*>(count_);
  if (!moved) return ExchangeSortOutcome::NoMemory;
  for (std::size_t k = 0; k < count_; ++k) moved[k] = elements_[final_order[k]];
  for (std::size_t k = 0; k < count_; ++k) elements_[k] = moved[k];
  return ExchangeSortOutcome::Done;
}

}  // namespace

ExchangeSortOutcome exchange_sort_result(void** elements, std::size_t count, ListCompareFn compare, ListSortKeyFn key,
                                         int (*stop)(), uint64_t grace) {
  if (count < 2) return ExchangeSortOutcome::Done;
  FastExchangeSort sort(elements, count, compare, key, stop, grace);
  return sort.run();
}
