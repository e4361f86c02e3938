#include "solver/iterate_history.hpp"

namespace solver {

IterateHistory::IterateHistory(std::size_t dimension) : dimension_(dimension) {
    points_.reserve(capacity);
    slots_.reserve(std::size_t{1} << max_slot_bits);
    slots_.assign(std::size_t{1} << slot_bits_, empty_slot);
}

// Within the reserved storage: assign never reallocates below the capacity.
void IterateHistory::double_the_index() {
    ++slot_bits_;
    slots_.assign(std::size_t{1} << slot_bits_, empty_slot);
    for (std::size_t position = 0; position < points_.size(); ++position) {
        index(position);
    }
}

}  // namespace solver
