// A free-form JSON value owned by a record (a trace record, an effect's
// parameters, unrecognised document entries). It behaves as a deep copy and
// compares kind by kind: numbers only within the same representation (the
// integer 1 never equals the floating-point 1.0), objects as maps whatever the
// order in which their keys were written. Objects keep their keys in
// ascending byte order. Kept behind a pointer so that headers stay free of the
// JSON library.
//
// Copies share the value until one of them asks for `get_mut`, which first
// gives that holder a value of its own when another holder shares it (so
// copying a document or a node does not copy its JSON). A reference from
// `get_mut` stays valid for change until the holder is next copied.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_doc {

class JsonValue {
public:
    // JSON null.
    JsonValue();
    JsonValue(const nlohmann::json& value);  // NOLINT: implicit on purpose
    JsonValue(nlohmann::json&& value);       // NOLINT
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    const nlohmann::json& get() const;
    nlohmann::json& get_mut();

    bool is_null() const;
    // An object without members (a null value counts as empty too).
    bool is_empty_object() const;

    bool operator==(const JsonValue& other) const;

private:
    // Null stands for JSON null.
    std::shared_ptr<nlohmann::json> m_value;
};

// The strict equality described above, on plain JSON values.
bool json_equal(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace tarnolite_doc
