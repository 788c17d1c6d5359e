// UTF-8 checks for bytes that arrive from outside (the control connection,
// percent-decoded resource URIs).
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_mcp::utf8 {

bool is_valid(std::string_view bytes);

// The bytes read as UTF-8, each maximal invalid subsequence replaced by one
// U+FFFD (the usual "lossy" decoding).
std::string lossy(std::string_view bytes);

}  // namespace tarnolite_mcp::utf8
