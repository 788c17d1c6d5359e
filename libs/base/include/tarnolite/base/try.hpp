// Error propagation for std::expected results.
//
//   auto value = TARNOLITE_TRY(read_thing(input));   // returns the error on failure
//   TARNOLITE_TRY(check_other(input));               // works for expected<void, E> too
//
// On failure the enclosing function returns std::unexpected with the error,
// which converts to the caller's error type when that type can be built from it.
#pragma once

#include <expected>
#include <utility>

#define TARNOLITE_TRY(...)                                                   \
  __extension__({                                                            \
    auto&& tarnolite_try_result_ = (__VA_ARGS__);                            \
    if (!tarnolite_try_result_)                                              \
      return std::unexpected(std::move(tarnolite_try_result_).error());      \
    std::move(tarnolite_try_result_).value();                                \
  })
