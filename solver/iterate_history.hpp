// The start points of the iterations of one solve, with an index over their
// bit patterns, so that the first exact repeat of an earlier iterate is found
// in constant time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "solver/iterate_history_storage.hpp"
#include "solver/problem.hpp"

namespace solver {

// Multiplicative hashing of the bits of a point's first `dimension`
// coordinates: the multiplications carry every bit into the top bits, and the
// top bits pick the point's first slot in an index of a power-of-two size.
inline std::uint64_t iterate_hash(const Point& point, std::size_t dimension) {
    // 2^64 divided by the golden ratio, rounded down, an odd number: Knuth's
    // multiplier for Fibonacci hashing, which spreads the top bits of the
    // products of consecutive keys evenly over the slots. The iterates of a
    // cycle are such keys: neighbouring singles differ in their lowest bits.
    constexpr std::uint64_t multiplier = 0x9E37'79B9'7F4A'7C15;
    std::uint64_t hash = 0;
    for (std::size_t k = 0; k < dimension; ++k) {
        hash = (hash ^ std::bit_cast<std::uint32_t>(point[k])) * multiplier;
    }
    // Every coordinate but the last is multiplied more than once: with y = 0,
    // a planar hash is x times the multiplier squared, which spreads
    // neighbouring keys far less evenly, and other fixed later coordinates
    // do not make up for it. The high half folded into the low and one more
    // product spread such points as evenly as single keys.
    return (hash ^ (hash >> 32)) * multiplier;
}

// The points are kept in order. Up to `compared_one_by_one` of them, a
// look-up compares the point with each; from there on an open-addressing
// index with linear probing maps their bits to their positions. The index uses
// a part of its storage that doubles whenever it is more than half full, so
// that every probe ends at an empty slot.
class IterateHistory {
  public:
    // One point per iteration, for the longest solve.
    static constexpr std::size_t capacity = IterateHistoryStorage::capacity;
    // A solve that ends within 64 iterations compares at most 64 points per
    // look-up, a few hundred instructions, and never clears the index nor
    // touches its storage, a page that the solve would otherwise fault in for
    // a few slots.
    static constexpr std::size_t compared_one_by_one = 64;
    // The index, once made, begins with 256 slots, at most half of them taken
    // by the points it is made with.
    static constexpr int initial_slot_bits = 8;
    static_assert((std::size_t{1} << initial_slot_bits) >= 2 * (compared_one_by_one + 1));

    // An empty history in `storage`, whatever it held before, which it uses
    // alone while it lives.
    IterateHistory(IterateHistoryStorage& storage, std::size_t dimension)
        : dimension_(dimension), storage_(storage) {}

    // Records a point that is not yet recorded: the solve ends at the first
    // repeat, so the recorded points are all different. At most `capacity`
    // points are recorded, one per iteration.
    void record(const Point& point) {
        storage_.points[count_] = point;
        ++count_;
        if (count_ <= compared_one_by_one) {
            return;
        }
        if (count_ == compared_one_by_one + 1) {
            make_the_index();
        } else if (2 * count_ > slot_count()) {
            double_the_index();
        } else {
            index(count_ - 1);
        }
    }

    // The position of the recorded point whose coordinates have the bits of
    // `point`, if there is one.
    std::optional<std::size_t> find(const Point& point) const {
        if (count_ <= compared_one_by_one) {
            for (std::size_t position = 0; position < count_; ++position) {
                if (same_bits(storage_.points[position], point)) {
                    return position;
                }
            }
            return std::nullopt;
        }
        for (std::size_t slot = first_slot(point); storage_.slots[slot] != empty_slot;
             slot = next_slot(slot)) {
            const std::size_t position = storage_.slots[slot];
            if (same_bits(storage_.points[position], point)) {
                return position;
            }
        }
        return std::nullopt;
    }

    // The points recorded from `position` on.
    std::span<const Point> since(std::size_t position) const {
        return std::span(storage_.points).first(count_).subspan(position);
    }

  private:
    static constexpr std::uint32_t empty_slot = std::numeric_limits<std::uint32_t>::max();

    static std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

    bool same_bits(const Point& left, const Point& right) const {
        for (std::size_t k = 0; k < dimension_; ++k) {
            if (bits_of(left[k]) != bits_of(right[k])) {
                return false;
            }
        }
        return true;
    }

    std::size_t slot_count() const { return std::size_t{1} << slot_bits_; }

    std::size_t first_slot(const Point& point) const {
        return static_cast<std::size_t>(iterate_hash(point, dimension_) >> (64 - slot_bits_));
    }

    std::size_t next_slot(std::size_t slot) const { return (slot + 1) & (slot_count() - 1); }

    void clear_index() {
        const std::span<std::uint32_t> used = std::span(storage_.slots).first(slot_count());
        std::fill(used.begin(), used.end(), empty_slot);
    }

    void index(std::size_t position) {
        std::size_t slot = first_slot(storage_.points[position]);
        while (storage_.slots[slot] != empty_slot) {
            slot = next_slot(slot);
        }
        storage_.slots[slot] = static_cast<std::uint32_t>(position);
    }

    // Clears the slots in use and indexes every point recorded.
    void make_the_index() {
        clear_index();
        for (std::size_t position = 0; position < count_; ++position) {
            index(position);
        }
    }

    void double_the_index() {
        ++slot_bits_;
        make_the_index();
    }

    std::size_t dimension_;
    IterateHistoryStorage& storage_;
    int slot_bits_ = initial_slot_bits;
    std::size_t count_ = 0;  // the points recorded, at the start of storage_.points
};

}  // namespace solver
