#include "tarnolite/engine/guard.hpp"

#include <stdexcept>
#include <string_view>

namespace tarnolite_engine::guard {

std::string panic_message(const std::exception_ptr& failure) {
    if (!failure) return "unknown panic";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text ? std::string(text) : std::string("unknown panic");
    } catch (std::string_view text) {
        return std::string(text);
    } catch (...) {
        return "unknown panic";
    }
}

}  // namespace tarnolite_engine::guard
