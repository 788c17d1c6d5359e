// The boundary that turns an internal failure (a broken invariant, thrown as
// an exception) into text for the Internal error.
#pragma once

#include <exception>
#include <string>

namespace tarnolite_engine::guard {

// The failure's text when it carries one (an InternalError or any standard
// exception, or a thrown string), else "unknown panic".
std::string panic_message(const std::exception_ptr& failure);

}  // namespace tarnolite_engine::guard
