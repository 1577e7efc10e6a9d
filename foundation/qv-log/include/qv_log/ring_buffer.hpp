#pragma once
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace qv_log {

// The newest `capacity` values, oldest first. Storage is reserved once, at the first push, and a
// push into a full ring overwrites the oldest in place and hands it back.
template <class T>
class RingBuffer {
public:
    explicit RingBuffer(std::size_t capacity) : capacity_(capacity) {}

    std::optional<T> push(T value) {
        if (capacity_ == 0) return value;
        if (items_.capacity() < capacity_) items_.reserve(capacity_);
        if (items_.size() < capacity_) {
            items_.push_back(std::move(value));
            return std::nullopt;
        }
        std::optional<T> removed(std::exchange(items_[head_], std::move(value)));
        head_ = (head_ + 1) % capacity_;
        return removed;
    }
    std::size_t size() const noexcept { return items_.size(); }
    std::size_t capacity() const noexcept { return capacity_; }
    std::size_t storage() const noexcept { return items_.capacity(); }
    const T& operator[](std::size_t i) const { return items_[(head_ + i) % items_.size()]; }
    std::vector<T> to_vector() const {
        std::vector<T> out;
        out.reserve(size());
        for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
        return out;
    }

private:
    std::size_t capacity_;
    std::size_t head_ = 0;
    std::vector<T> items_;
};

}  // namespace qv_log
