// Data-driven variables of a document: the variables, data sets, the bindings
// of objects to variable names and the active data set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc::variables {

enum class VariableKind : std::uint8_t { Text, Visibility };

struct Variable {
    std::string name;
    VariableKind kind = VariableKind::Text;
    bool operator==(const Variable&) const = default;
};

struct DataValue {
    std::variant<std::string, bool> value;
    bool operator==(const DataValue&) const = default;
};

struct DataSet {
    std::string name;
    std::map<std::string, DataValue> values;
    bool operator==(const DataSet&) const = default;
};

struct Variables {
    std::vector<Variable> variables;
    std::vector<DataSet> datasets;
    std::map<node::NodeId, std::set<std::string>> bindings;
    std::optional<std::string> active_dataset;
    bool operator==(const Variables&) const = default;
};

}  // namespace tarnolite_doc::variables
