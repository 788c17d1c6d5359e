// The chart record held by the group node that is a chart. Its data and
// options join it with the chart model; here it takes part in copies and
// equality.
#pragma once

namespace tarnolite_doc::graph {

struct GraphSpec {
    bool operator==(const GraphSpec&) const = default;
};

}  // namespace tarnolite_doc::graph
