#include "tarnolite/json/record.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_json {

namespace {

std::size_t keyed_count(const RecordFields& shape) {
    std::size_t n = 0;
    for (const FieldDef& f : shape.fields) n += f.role == FieldRole::Keyed ? 1 : 0;
    return n;
}

Result<void> read_object(ValueRef v, const RecordFields& shape, void* record, void* context) {
    const std::size_t n = shape.fields.size();
    const FieldDef* rest = nullptr;
    for (const FieldDef& f : shape.fields) {
        if (f.role == FieldRole::Rest) rest = &f;
    }
    FieldSet seen;
    for (const Member& m : v.members()) {
        std::size_t i = 0;
        while (i < n && !(shape.fields[i].role == FieldRole::Keyed && detail::key_equals(shape.fields[i].key, m.key))) {
            ++i;
        }
        if (i == n) {
            if (rest != nullptr) TARNOLITE_TRY(rest->read_rest(m.key, m.value, record));
            continue;
        }
        if (seen.test(i)) return std::unexpected(m.locate_key(Error::duplicate_field(shape.fields[i].key)));
        seen.set(i);
        TARNOLITE_TRY(shape.fields[i].read(m.value, record, context));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const FieldDef& f = shape.fields[i];
        if (f.role == FieldRole::Keyed && f.presence == Presence::Required && !seen.test(i)) {
            return std::unexpected(v.missing_field(f.key));
        }
    }
    return {};
}

std::string short_array_text(const RecordFields& shape, std::size_t count) {
    switch (shape.short_array) {
        case ShortArray::Tuple: return "an array of length " + std::to_string(count);
        case ShortArray::Sequence: return elements_in_sequence(count);
        case ShortArray::Struct: break;
    }
    return struct_with_elements(shape.name, count);
}

// The keyed fields by position; fields of other roles take no element.
Result<void> read_array(ValueRef v, const RecordFields& shape, void* record, void* context) {
    const std::size_t count = keyed_count(shape);
    SequenceReader elements(v);
    std::size_t position = 0;
    for (const FieldDef& f : shape.fields) {
        if (f.role != FieldRole::Keyed) continue;
        const std::optional<ValueRef> e = elements.next();
        if (!e) {
            if (f.presence == Presence::Required) {
                return std::unexpected(v.invalid_length(position, short_array_text(shape, count)));
            }
            ++position;
            continue;
        }
        TARNOLITE_TRY(f.read(*e, record, context));
        ++position;
    }
    return expect_no_surplus(v, elements.consumed(), count, shape.surplus);
}

}  // namespace

Result<void> read_record_into(ValueRef v, const RecordFields& shape, void* record, void* context) {
    TARNOLITE_CHECK(shape.fields.size() <= FieldSet::MAX_FIELDS);
    switch (v.kind()) {
        case Kind::Object: return read_object(v, shape, record, context);
        case Kind::Array:
            if (shape.forms == Forms::ObjectOrArray) return read_array(v, shape, record, context);
            break;
        default: break;
    }
    return std::unexpected(v.invalid_type(struct_text(shape.name)));
}

Error surplus_error(ValueRef array, std::size_t consumed, std::size_t count, Surplus style) {
    if (style == Surplus::FewerElements) return array.invalid_length(array.size(), "fewer elements in array");
    if (array.buffered()) return array.invalid_length(array.size(), elements_in_sequence(count));
    if (style == Surplus::BySource && array.from_tree()) {
        // The text reader stops at the first element past the record.
        SequenceReader elements(array);
        std::optional<ValueRef> e;
        for (std::size_t i = 0; i <= consumed; ++i) e = elements.next();
        Error error = Error::syntax(SyntaxCode::TrailingCharacters, Position{});
        return e ? e->locate(std::move(error)) : array.locate(std::move(error));
    }
    return array.invalid_length(array.size(), "fewer elements in array");
}

namespace {

template <class Key>
Result<void> write_fields(Writer& w, const RecordFields& shape, const void* record, Key&& key) {
    for (const FieldDef& f : shape.fields) {
        if (f.role == FieldRole::Memory) continue;
        if (f.omit != nullptr && f.omit(record)) continue;
        if (f.role == FieldRole::Rest) {
            const nlohmann::json& members = f.rest_members(record);
            if (!members.is_object()) continue;
            for (const auto& [name, value] : members.items()) {
                TARNOLITE_TRY(key(name));
                w.value(value);
            }
            continue;
        }
        TARNOLITE_TRY(key(f.key));
        if (f.try_write != nullptr) {
            TARNOLITE_TRY(f.try_write(w, record));
        } else {
            f.write(w, record);
        }
    }
    return {};
}

}  // namespace

void write_fields_from(Writer& w, const RecordFields& shape, const void* record) {
    const Result<void> done = write_fields(w, shape, record, [&](std::string_view k) -> Result<void> {
        w.key(k);
        return {};
    });
    // Only fallible field writers fail.
    TARNOLITE_CHECK(done.has_value());
}

Result<void> try_write_fields_from(Writer& w, const RecordFields& shape, const void* record, WriteWatch* watch) {
    TARNOLITE_TRY(write_fields(w, shape, record, [&](std::string_view k) -> Result<void> {
        if (watch != nullptr) TARNOLITE_TRY(watch->before_key(k));
        w.key(k);
        return {};
    }));
    if (watch != nullptr) TARNOLITE_TRY(watch->at_end());
    return {};
}

bool records_equal(const RecordFields& shape, const void* a, const void* b) {
    for (const FieldDef& f : shape.fields) {
        // A field without == must name its equality to take part.
        TARNOLITE_CHECK(f.equal != nullptr);
        if (!f.equal(a, b)) return false;
    }
    return true;
}

}  // namespace tarnolite_json
