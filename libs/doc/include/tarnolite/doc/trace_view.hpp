// The display modes of an image-trace object.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_doc::trace {

enum class TraceView : std::uint8_t {
    TracingResult,
    TracingResultWithOutlines,
    Outlines,
    OutlinesWithSourceImage,
    SourceImage,
};

// The view of an id in any letter case; none for other text.
std::optional<TraceView> trace_view_from_id(std::string_view id);

}  // namespace tarnolite_doc::trace
