// The writers' omission test: a field whose value equals its type's default
// (built fresh and compared with the type's equality) is left out.
#pragma once

namespace tarnolite_doc::skip {

template <class T>
bool is_default(const T& value) {
    return value == T{};
}

}  // namespace tarnolite_doc::skip
