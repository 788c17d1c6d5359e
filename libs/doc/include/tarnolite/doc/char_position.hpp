// Superscript and subscript metrics: the size of the raised or lowered
// characters and their shift, both in percent of the type size.
#pragma once

namespace tarnolite_doc::text {

struct ScriptMetrics {
    double size = 58.3;
    double position = 33.3;

    bool operator==(const ScriptMetrics&) const = default;
};

}  // namespace tarnolite_doc::text
