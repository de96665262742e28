// Fixed-capacity tables of the shared model.
//
// Every dimension runs from 0 to its upper bound inclusive; the program uses
// indices from 1 and leaves slot 0 unused unless a routine says otherwise.
// Tables are never resized. operator() checks bounds when OVALYX_BOUNDS_CHECK
// is set (sanitizer builds) or in debug builds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if !defined(OVALYX_BOUNDS_CHECK) && !defined(NDEBUG)
#define OVALYX_BOUNDS_CHECK 1
#endif

namespace ovalyx {

namespace detail {
[[noreturn]] inline void tableIndexOutOfRange() { std::abort(); }
inline void checkIndex([[maybe_unused]] std::int64_t i, [[maybe_unused]] std::int64_t upper) {
#if OVALYX_BOUNDS_CHECK
    if (i < 0 || i > upper) tableIndexOutOfRange();
#endif
}
}  // namespace detail

// One dimension, indices 0..Upper.
template <typename T, std::int64_t Upper>
struct Table1 {
    static constexpr std::int64_t upper = Upper;
    std::array<T, Upper + 1> data{};

    T& operator()(std::int64_t i) {
        detail::checkIndex(i, Upper);
        return data[static_cast<std::size_t>(i)];
    }
    const T& operator()(std::int64_t i) const {
        detail::checkIndex(i, Upper);
        return data[static_cast<std::size_t>(i)];
    }
    void fill(const T& v) { data.fill(v); }
};

// Two dimensions, indices (0..U1, 0..U2); the first index varies fastest.
template <typename T, std::int64_t U1, std::int64_t U2>
struct Table2 {
    static constexpr std::int64_t upper1 = U1;
    static constexpr std::int64_t upper2 = U2;
    std::array<T, (U1 + 1) * (U2 + 1)> data{};

    T& operator()(std::int64_t i, std::int64_t j) {
        detail::checkIndex(i, U1);
        detail::checkIndex(j, U2);
        return data[static_cast<std::size_t>(i + (U1 + 1) * j)];
    }
    const T& operator()(std::int64_t i, std::int64_t j) const {
        detail::checkIndex(i, U1);
        detail::checkIndex(j, U2);
        return data[static_cast<std::size_t>(i + (U1 + 1) * j)];
    }
    void fill(const T& v) { data.fill(v); }
};

// Three dimensions, indices (0..U1, 0..U2, 0..U3).
template <typename T, std::int64_t U1, std::int64_t U2, std::int64_t U3>
struct Table3 {
    std::array<T, (U1 + 1) * (U2 + 1) * (U3 + 1)> data{};

    T& operator()(std::int64_t i, std::int64_t j, std::int64_t k) {
        detail::checkIndex(i, U1);
        detail::checkIndex(j, U2);
        detail::checkIndex(k, U3);
        return data[static_cast<std::size_t>(i + (U1 + 1) * (j + (U2 + 1) * k))];
    }
    const T& operator()(std::int64_t i, std::int64_t j, std::int64_t k) const {
        detail::checkIndex(i, U1);
        detail::checkIndex(j, U2);
        detail::checkIndex(k, U3);
        return data[static_cast<std::size_t>(i + (U1 + 1) * (j + (U2 + 1) * k))];
    }
    void fill(const T& v) { data.fill(v); }
};

// A 3x3 real matrix of the model, (row, column) from 1.
using Matrix3 = Table2<float, 3, 3>;

}  // namespace ovalyx
