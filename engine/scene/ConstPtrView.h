#pragma once
// A read-only view of a list of pointers (raw or unique_ptr) that hands out
// pointers to const. Const accessors of the scene return it, so that a const
// object never gives mutable access to the objects it lists. The view refers to
// the list in place: it is valid while the list is, and sees its changes.
#include <cstddef>
#include <iterator>
#include <vector>

namespace ink {

template <class T, class Ptr = T*>
class ConstPtrView {
public:
    explicit ConstPtrView(const std::vector<Ptr>& list) : list_(&list) {}

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const T*;
        using difference_type = std::ptrdiff_t;
        using pointer = const T* const*;
        using reference = const T*;

        iterator() = default;
        explicit iterator(typename std::vector<Ptr>::const_iterator it) : it_(it) {}
        const T* operator*() const { return Raw(*it_); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.it_ == b.it_; }

    private:
        typename std::vector<Ptr>::const_iterator it_;
    };

    iterator begin() const { return iterator(list_->begin()); }
    iterator end() const { return iterator(list_->end()); }
    size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    const T* operator[](size_t i) const { return Raw((*list_)[i]); }

private:
    static const T* Raw(T* p) { return p; }
    template <class Owner>
    static const T* Raw(const Owner& p) {
        return p.get();
    }
    const std::vector<Ptr>* list_;
};

}  // namespace ink
