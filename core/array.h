#pragma once

// M_<T>: the program's growable array. Every list of the program is one: field
// values, children of groups, a part's coordinates and triangles, route lists,
// declaration tables and the program-wide registries.
//
// Layout and rules are part of the program's behaviour, so they are kept exact:
//   - storage is `capacity` slots, every slot constructed with T's default,
//     except slots of plain values (numbers, and vectors and colours of
//     them), which are left unset: every slot is written before it is read,
//     and a slot never written costs no memory; a growing operation
//     reallocates to twice the count it needs;
//   - storage of plain values may be a copy-on-write copy of a shared snapshot
//     (platform/shared_pages.h): the system copies a page on its first write,
//     and the array gives such storage back by unmapping it;
//   - shrinking only lowers `count`; slots past the count keep their values
//     (and, for counted pointers, their references) until a later length
//     increase overwrites them with the default or the storage is freed;
//   - checked access outside 0 .. count - 1 throws the array's address as
//     M_<T>* (writable array) or const M_<T>* (read-only array); an impossible
//     length throws M_<T>::Length* carrying the same address.
// Handlers catch these pointer types and delete nothing.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/shared_pages.h"

template <class C>
struct Vec3;

template <class T>
class M_ {
 public:
  // Thrown, as a pointer carrying the array's address, for a length that
  // cannot be: a removal below zero elements, a negative length, or a run of
  // scalars that is not a whole number of elements.
  class Length {};
  // Tag of the constructor that sizes the copy by the source's count.
  struct DoublingCopy {};

  // Elements that are plain values: their slots are not constructed ahead.
  static constexpr bool kPlainValues = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

  unsigned capacity = 0;
  int count = 0;
  T* data = nullptr;

  M_() = default;

  M_(const M_& src) : capacity(src.capacity), count(src.count), data(allocate(src.capacity)) {
    std::copy(src.data, src.data + src.count, data);
  }

  M_(M_&& src)
  noexcept
      : capacity(std::exchange(src.capacity, 0)),
        count(std::exchange(src.count, 0)),
        data(std::exchange(src.data, nullptr)) {}

  // Capacity 20 whatever the number of elements (more only for longer lists).
  M_(std::initializer_list<T> elements)
      : capacity(std::max(20u, unsigned(elements.size()))),
        count(int(elements.size())),
        data(allocate(capacity)) {
    std::copy(elements.begin(), elements.end(), data);
  }

  // Capacity twice the source's count; a multiple-value field builds its value
  // this way from its initial array.
  M_(const M_& src, DoublingCopy)
      : capacity(checkedCapacity(2 * std::uint64_t(src.count))), count(src.count), data(allocate(capacity)) {
    for (int i = 0; i < count; ++i) data[i] = src[unsigned(i)];
  }

  // A copy of src with one more element at the end.
  M_(const M_& src, T extra) : M_(src) { append(std::move(extra)); }

  // A run of n scalars read as whole elements (for instance 3n floats as n
  // Vec3<float>); capacity equals the element count.
  template <class Scalar>
  requires std::is_arithmetic_v<Scalar> && std::is_trivially_copyable_v<T> M_(const Scalar* run, int n) {
    std::uint64_t bytes = std::uint64_t(n < 0 ? 0 : n) * sizeof(Scalar);
    if (n < 0 || bytes % sizeof(T) != 0) throw lengthError();
    unsigned elements = checkedCapacity(bytes / sizeof(T));
    data = allocate(elements);
    capacity = elements;
    count = int(elements);
    if (bytes)
      std::copy_n(reinterpret_cast<const unsigned char*>(run), bytes, reinterpret_cast<unsigned char*>(data));
  }

  ~M_() { freeStorage(data); }

  // Checked access; the index is compared unsigned, so a negative one fails.
  T& operator[](unsigned i) {
    if (i >= unsigned(count)) throw this;
    return data[i];
  }
  const T& operator[](unsigned i) const {
    if (i >= unsigned(count)) throw this;
    return data[i];
  }

  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

  // The element is taken by value, so appending an element of this same array
  // is safe across the reallocation.
  M_& append(T value) {
    if (std::uint64_t(count) + 1 > capacity) reallocate(checkedCapacity(2 * (std::uint64_t(count) + 1)));
    data[count] = std::move(value);
    ++count;
    return *this;
  }
  M_& operator+=(T value) { return append(std::move(value)); }

  // Appends the element default; returns the index of the new element.
  int appendDefault() {
    int index = count;
    append(T{});
    return index;
  }

  int resize(int n) {
    if (n < 0) throw lengthError();
    if (unsigned(n) > capacity) reallocate(checkedCapacity(2 * std::uint64_t(n)));
    for (int i = count; i < n; ++i) data[i] = T{};
    count = n;
    return n;
  }

  int grow(int k) { return resize(count + k); }

  // Empties the array and frees its storage: unlike resize(0), which keeps
  // the elements past the count alive until they are overwritten.
  void releaseStorage() {
    freeStorage(std::exchange(data, nullptr));
    capacity = 0;
    count = 0;
  }

  template <class U>
  int resizeLike(const M_<U>& other) {
    return resize(other.count);
  }

  M_& appendArray(const M_& other) {
    int otherCount = other.count;
    std::uint64_t n = std::uint64_t(count) + unsigned(otherCount);
    if (n > capacity) reallocate(checkedCapacity(2 * n));
    // Read through other.data only after the reallocation: other may be this array.
    for (int i = 0; i < otherCount; ++i) data[count + i] = other.data[i];
    count += otherCount;
    return *this;
  }

  // The decision compares capacities, the new capacity follows the source's count.
  M_& operator=(const M_& src) {
    if (!src.data) {
      count = 0;
      return *this;
    }
    if (src.data == data) return *this;
    if (capacity < src.capacity) {
      unsigned newCapacity = checkedCapacity(2 * std::uint64_t(src.count));
      T* fresh = allocate(newCapacity);
      freeStorage(data);
      data = fresh;
      capacity = newCapacity;
    }
    count = src.count;
    std::copy(src.data, src.data + count, data);
    return *this;
  }

  // Removes element i; an index at or past count - 1 removes the last element.
  void erase(int i) {
    if (count == 0) throw lengthError();
    for (int k = i; k < count - 1; ++k) (*this)[unsigned(k)] = (*this)[unsigned(k + 1)];
    --count;
  }

  void eraseRange(int i, int n) {
    if (n < 0 || count - n < 0) throw lengthError();
    for (int k = i; k < count - n; ++k) (*this)[unsigned(k)] = (*this)[unsigned(k + n)];
    count -= n;
  }

  void eraseFirst(int n) { eraseRange(0, n); }

  // Inserts before element i; i == count appends. A position outside
  // 0 .. count throws M_<T>* before anything changes.
  void insert(int i, T value) {
    if (unsigned(i) > unsigned(count)) throw this;
    appendDefault();
    for (int k = count - 1; k > i; --k) data[k] = std::move(data[k - 1]);
    data[i] = std::move(value);
  }

  // Replaces the n elements from start by src's elements. A range outside the
  // array throws M_<T>* before anything changes.
  void replaceRange(int n, int start, const M_& src) {
    if (&src == this) return replaceRange(n, start, M_(src));
    if (n < 0 || start < 0 || std::int64_t(start) + n > count) throw this;
    int d = n - src.count;
    if (d < 0) {
      int oldCount = count;
      grow(-d);
      for (int k = oldCount - 1; k >= start + n; --k) data[k - d] = std::move(data[k]);
    } else if (d > 0) {
      for (int k = start + n; k < count; ++k) data[k - d] = std::move(data[k]);
      count -= d;
    }
    for (int k = src.count - 1; k >= 0; --k) data[start + k] = src.data[k];
  }

  // Makes this array a copy of src's n elements from start; a range outside
  // src throws src's address as M_<T>* and leaves this array unchanged.
  void assignRange(const M_& src, int start, int n) {
    if (n < 0 || start < 0 || std::int64_t(start) + n > src.count) throw const_cast<M_*>(&src);
    if (&src == this) {
      std::move(data + start, data + start + n, data);
      count = n;
      return;
    }
    resize(n);
    std::copy(src.data + start, src.data + start + n, data);
  }

  // Elements compare with their own equality: floats exactly (a NaN differs),
  // counted pointers by identity.
  bool operator!=(const M_& other) const {
    if (count != other.count) return true;
    for (int i = count - 1; i >= 0; --i)
      if (!(data[i] == other.data[i])) return true;
    return false;
  }
  bool operator==(const M_& other) const { return !(*this != other); }

  // Ascending; equal elements keep their order.
  void sort() {
    bool swapped = count > 1;
    while (swapped) {
      swapped = false;
      for (int k = 0; k + 1 < count; ++k) {
        if (!(data[k + 1] < data[k])) continue;
        std::swap(data[k], data[k + 1]);
        swapped = true;
      }
    }
  }

  // Adds an offset to every point of a coordinate list.
  void translate(float dx, float dy, float dz) requires std::same_as<T, Vec3<float>> {
    for (T& p : *this) {
      p.x += dx;
      p.y += dy;
      p.z += dz;
    }
  }

  // Storage of the given number of slots (none for zero), as the array makes
  // and frees it; for those who fill an array's storage themselves.
  static T* newStorage(unsigned slots) {
    if (!slots) return nullptr;
    if constexpr (kPlainValues) {
      // Plain values come into being as the storage does; nothing to construct.
      return static_cast<T*>(::operator new[](sizeof(T) * std::size_t(slots)));
    } else {
      return new T[slots];
    }
  }
  static void freeStorage(T* storage) {
    if constexpr (kPlainValues) {
      if (mayBeSharedCopy(storage) && releaseSharedCopy(storage)) return;
      ::operator delete[](storage);
    } else {
      delete[] storage;
    }
  }

 private:
  Length* lengthError() { return reinterpret_cast<Length*>(this); }

  // A storage whose byte size would not fit in 32 bits fails as an allocation.
  static unsigned checkedCapacity(std::uint64_t slots) {
    if (slots * sizeof(T) > UINT32_MAX) throw std::bad_alloc();
    return unsigned(slots);
  }

  static T* allocate(unsigned slots) { return newStorage(slots); }

  // New storage of the given capacity receives the elements in use; the old
  // storage, stale slots included, is freed. A failed allocation changes nothing.
  void reallocate(unsigned newCapacity) {
    T* fresh = allocate(newCapacity);
    try {
      std::move(data, data + count, fresh);
    } catch (...) {
      freeStorage(fresh);
      throw;
    }
    freeStorage(data);
    data = fresh;
    capacity = newCapacity;
  }
};
