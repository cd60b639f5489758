/*
 * Creates the search storage on first use and turns a raised abandon flag into an exception.
 */
#include "operations/SearchBuffers.h"

namespace vantor {

SearchBuffers::SearchBuffers() = default;
// Defined here because unique_ptr can destroy Storage only where it is complete.
SearchBuffers::~SearchBuffers() = default;

SearchBuffers::Storage& SearchBuffers::storage()
{
    if (!storage_)
        storage_ = std::make_unique<Storage>();
    return *storage_;
}

void SearchBuffers::checkAbandoned() const
{
    if (abandon_ != nullptr && abandon_->load(std::memory_order_relaxed))
        throw SearchAbandoned{};
}

}  // namespace vantor
