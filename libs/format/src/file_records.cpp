#include "file_records.hpp"

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_format::records {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;

namespace {

enum ImageKey : std::size_t { I_MIME, I_DATA, I_BLOB, I_PROXY };
constexpr std::string_view IMAGE_KEYS[] = {"mime", "data", "blob", "proxy"};

enum FileKey : std::size_t { F_FORMAT, F_VERSION, F_DOCUMENT, F_IMAGES, F_PROFILES };
constexpr std::string_view FILE_KEYS[] = {"format", "version", "document", "images", "profiles"};

enum HeadKey : std::size_t { H_PREVIEW, H_PDF };
constexpr std::string_view HEAD_KEYS[] = {"preview", "pdf"};

Result<std::pair<std::uint64_t, std::uint64_t>> read_blob(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    std::uint64_t pair[2] = {};
    std::size_t i = 0;
    for (ValueRef e : v.elements()) pair[i++] = TARNOLITE_TRY(tarnolite_json::read_u64(e));
    return std::pair{pair[0], pair[1]};
}

// A map of image records; a key given twice keeps its last record.
Result<std::map<std::string, Image>> read_image_map(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    std::map<std::string, Image> out;
    for (const auto& m : v.members()) out[std::string(m.key)] = TARNOLITE_TRY(read_image(m.value));
    return out;
}

Result<std::optional<Image>> read_optional_image(ValueRef v) {
    if (v.is_null()) return std::optional<Image>();
    return std::optional<Image>(TARNOLITE_TRY(read_image(v)));
}

}  // namespace

Result<Image> read_image(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Image")));
    Image image;
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, IMAGE_KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case I_MIME: image.mime = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case I_DATA: image.data = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case I_BLOB: image.blob = TARNOLITE_TRY(tarnolite_json::read_option<std::pair<std::uint64_t, std::uint64_t>>(e, read_blob)); break;
            case I_PROXY: image.proxy = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            default: break;
        }
        return {};
    }));
    if (!seen.test(I_MIME)) return std::unexpected(v.missing_field(IMAGE_KEYS[I_MIME]));
    return image;
}

Result<File> read_file(ValueRef v, std::vector<std::string>& warnings) {
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("File")));
    File file;
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, FILE_KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case F_FORMAT: file.format = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case F_VERSION: file.version = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
            case F_DOCUMENT: file.document = TARNOLITE_TRY(tarnolite_doc::read_document(e, warnings)); break;
            case F_IMAGES: file.images = TARNOLITE_TRY(read_image_map(e)); break;
            case F_PROFILES: file.profiles = TARNOLITE_TRY(read_image_map(e)); break;
            default: break;
        }
        return {};
    }));
    for (std::size_t key : {F_FORMAT, F_VERSION, F_DOCUMENT}) {
        if (!seen.test(key)) return std::unexpected(v.missing_field(FILE_KEYS[key]));
    }
    return file;
}

Result<Head> read_head(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Head")));
    Head head;
    TARNOLITE_TRY(tarnolite_json::walk_fields(v, HEAD_KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        (i == H_PREVIEW ? head.preview : head.pdf) = TARNOLITE_TRY(read_optional_image(e));
        return {};
    }));
    return head;
}

}  // namespace tarnolite_format::records
