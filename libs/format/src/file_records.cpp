#include "file_records.hpp"

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_format::records {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;
using tarnolite_json::custom_field;
using tarnolite_json::field;

namespace {

using Blob = std::pair<std::uint64_t, std::uint64_t>;

Result<std::optional<Blob>> read_blob(ValueRef v) {
    return tarnolite_json::read_option<Blob>(v, [](ValueRef pair) -> Result<Blob> {
        TARNOLITE_TRY(tarnolite_json::expect_length(pair, 2));
        std::uint64_t at[2] = {};
        std::size_t i = 0;
        for (ValueRef e : pair.elements()) at[i++] = TARNOLITE_TRY(tarnolite_json::read_u64(e));
        return Blob{at[0], at[1]};
    });
}
void write_blob(Writer& w, const std::optional<Blob>& blob) {
    w.begin_array();
    w.u64(blob->first);
    w.u64(blob->second);
    w.end_array();
}

// The records of the envelope are objects only. An image holds its bytes
// either as base64 text ("data") or as a place in the blob tail.
constexpr FieldDef IMAGE_FIELDS[] = {
    field<&Image::mime>("mime"),
    field<&Image::data>("data").optional().omit(Omit::WhenEmpty),
    custom_field<&Image::blob, &read_blob, &write_blob>("blob").optional().omit(Omit::WhenEmpty),
    field<&Image::proxy>("proxy").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields IMAGE{"Image", IMAGE_FIELDS, Forms::ObjectOnly};

// A map of image records; a key given twice keeps its last record.
Result<std::map<std::string, Image>> read_image_map(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    std::map<std::string, Image> out;
    for (const auto& m : v.members()) out[std::string(m.key)] = TARNOLITE_TRY(read_image(m.value));
    return out;
}

Result<std::optional<Image>> read_optional_image(ValueRef v) { return tarnolite_json::read_option<Image>(v, read_image); }
void write_optional_image(Writer& w, const std::optional<Image>& image) {
    if (image) {
        write_image(w, *image);
    } else {
        w.null();
    }
}

// The document's repair warnings go to the reader's context.
Result<tarnolite_doc::Document> read_document(ValueRef v, std::vector<std::string>& warnings) {
    return tarnolite_doc::read_document(v, warnings);
}
Result<void> write_document(Writer& w, const tarnolite_doc::Document& doc) { return tarnolite_doc::write_document(w, doc); }

constexpr FieldDef FILE_FIELDS[] = {
    field<&File::format>("format"),
    field<&File::version>("version"),
    custom_field<&File::document, &read_document, &write_document>("document"),
    custom_field<&File::images, &read_image_map, &write_image_map>("images").optional(),
    custom_field<&File::profiles, &read_image_map, &write_image_map>("profiles").optional(),
};
constexpr RecordFields FILE{"File", FILE_FIELDS, Forms::ObjectOnly};

constexpr FieldDef HEAD_FIELDS[] = {
    custom_field<&Head::preview, &read_optional_image, &write_optional_image>("preview").optional(),
    custom_field<&Head::pdf, &read_optional_image, &write_optional_image>("pdf").optional(),
};
constexpr RecordFields HEAD{"Head", HEAD_FIELDS, Forms::ObjectOnly};

}  // namespace

Result<Image> read_image(ValueRef v) { return tarnolite_json::read_record<Image>(v, IMAGE); }

void write_image(Writer& w, const Image& image) { tarnolite_json::write_record(w, IMAGE, image); }

void write_image_map(Writer& w, const std::map<std::string, Image>& images) {
    w.begin_object();
    for (const auto& [name, image] : images) {
        w.key(name);
        write_image(w, image);
    }
    w.end_object();
}

Result<File> read_file(ValueRef v, std::vector<std::string>& warnings) {
    return tarnolite_json::read_record<File>(v, FILE, warnings);
}

Result<Head> read_head(ValueRef v) { return tarnolite_json::read_record<Head>(v, HEAD); }

}  // namespace tarnolite_format::records
