// Value-semantic heap boxes for the larger members of the node record: they
// keep the common record small while copying and comparing as if held inline.
//   Owned<T>  - optional: empty or one T; a copy duplicates the T.
//   Boxed<T>  - always holds one T; a copy duplicates it.
#pragma once

#include <memory>
#include <utility>

namespace tarnolite_doc {

template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}  // NOLINT
    Owned(T value) : m_ptr(std::make_unique<T>(std::move(value))) {}  // NOLINT
    Owned(const Owned& o) : m_ptr(o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr) {}
    Owned(Owned&&) noexcept = default;
    Owned& operator=(const Owned& o) {
        if (this != &o) m_ptr = o.m_ptr ? std::make_unique<T>(*o.m_ptr) : nullptr;
        return *this;
    }
    Owned& operator=(Owned&&) noexcept = default;
    Owned& operator=(T value) {
        m_ptr = std::make_unique<T>(std::move(value));
        return *this;
    }
    Owned& operator=(std::nullptr_t) {
        m_ptr.reset();
        return *this;
    }

    explicit operator bool() const { return m_ptr != nullptr; }
    bool has_value() const { return m_ptr != nullptr; }
    T* get() { return m_ptr.get(); }
    const T* get() const { return m_ptr.get(); }
    T& operator*() { return *m_ptr; }
    const T& operator*() const { return *m_ptr; }
    T* operator->() { return m_ptr.get(); }
    const T* operator->() const { return m_ptr.get(); }
    void reset() { m_ptr.reset(); }

    // Absent equals only absent; present values compare by T's equality.
    friend bool operator==(const Owned& a, const Owned& b) {
        if (!a.m_ptr || !b.m_ptr) return !a.m_ptr && !b.m_ptr;
        return *a.m_ptr == *b.m_ptr;
    }

private:
    std::unique_ptr<T> m_ptr;
};

template <class T>
class Boxed {
public:
    Boxed() : m_ptr(std::make_unique<T>()) {}
    Boxed(T value) : m_ptr(std::make_unique<T>(std::move(value))) {}  // NOLINT
    Boxed(const Boxed& o) : m_ptr(std::make_unique<T>(*o.m_ptr)) {}
    Boxed(Boxed&& o) noexcept : m_ptr(std::move(o.m_ptr)) {}
    Boxed& operator=(const Boxed& o) {
        if (this != &o) m_ptr = std::make_unique<T>(*o.m_ptr);
        return *this;
    }
    Boxed& operator=(Boxed&& o) noexcept {
        m_ptr.swap(o.m_ptr);
        return *this;
    }

    T& operator*() { return *m_ptr; }
    const T& operator*() const { return *m_ptr; }
    T* operator->() { return m_ptr.get(); }
    const T* operator->() const { return m_ptr.get(); }

    friend bool operator==(const Boxed& a, const Boxed& b) { return *a.m_ptr == *b.m_ptr; }

private:
    // Never null except in a moved-from box, which is only destroyed or assigned.
    std::unique_ptr<T> m_ptr;
};

}  // namespace tarnolite_doc
