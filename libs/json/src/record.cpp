#include "tarnolite/json/record.hpp"

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_json {

Result<void> read_record_into(ValueRef v, const RecordSpec& spec, void* record) {
    const std::size_t n = spec.fields.size();
    TARNOLITE_CHECK(n <= FieldSet::MAX_FIELDS);
    switch (v.kind()) {
        case Kind::Object: {
            FieldSet seen;
            for (const Member& m : v.members()) {
                std::size_t i = 0;
                while (i < n && !detail::key_equals(spec.fields[i].key, m.key)) ++i;
                if (i == n) continue;
                if (seen.test(i)) return std::unexpected(m.locate_key(Error::duplicate_field(spec.fields[i].key)));
                seen.set(i);
                TARNOLITE_TRY(spec.fields[i].read(m.value, record));
            }
            for (std::size_t i = 0; i < n; ++i) {
                if (spec.fields[i].presence == Presence::Required && !seen.test(i)) {
                    return std::unexpected(v.missing_field(spec.fields[i].key));
                }
            }
            return {};
        }
        case Kind::Array: {
            SequenceReader elements(v);
            for (std::size_t i = 0; i < n; ++i) {
                const std::optional<ValueRef> e = elements.next();
                if (!e) {
                    if (spec.fields[i].presence == Presence::Required) {
                        return std::unexpected(v.invalid_length(i, struct_with_elements(spec.name, n)));
                    }
                    continue;
                }
                TARNOLITE_TRY(spec.fields[i].read(*e, record));
            }
            return elements.finish();
        }
        default: return std::unexpected(v.invalid_type(struct_text(spec.name)));
    }
}

void write_record_from(Writer& w, const RecordSpec& spec, const void* record) {
    w.begin_object();
    for (const FieldSpec& f : spec.fields) {
        if (f.omit != nullptr && f.omit(record)) continue;
        w.key(f.key);
        f.write(w, record);
    }
    w.end_object();
}

}  // namespace tarnolite_json
