#include "tarnolite/doc/symbol_size.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {

tarnolite_geom::Affine symbol_natural_xf(const Document& doc, std::string_view symbol) {
    const nlohmann::json& unknown = doc.unknown.get();
    if (!unknown.is_object()) return {};
    const auto sizes = unknown.find("symbolSizes");
    if (sizes == unknown.end() || !sizes->is_object()) return {};
    const auto size = sizes->find(std::string(symbol));
    if (size == sizes->end() || !size->is_array() || size->size() < 2 || !(*size)[0].is_number() ||
        !(*size)[1].is_number())
        return {};
    return tarnolite_geom::Affine::scale_non_uniform((*size)[0].get<double>() / 20.0, (*size)[1].get<double>() / 20.0);
}

}  // namespace tarnolite_doc
