// What an object is: the tagged payload of a node. Six kinds are containers
// and hold an ordered child list (layer, group, compound and blend in
// `children`, an envelope in `content`, a repeat in its `source`); no other
// road leads from a node to the nodes below it.
//
// Copying a payload copies its own data and shares the child nodes; equality
// compares children by content, recursively, never by pointer identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tarnolite/doc/blend_spec.hpp"
#include "tarnolite/doc/envelope.hpp"
#include "tarnolite/doc/gradient_mesh.hpp"
#include "tarnolite/doc/image_object.hpp"
#include "tarnolite/doc/layer_color.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/doc/owned.hpp"
#include "tarnolite/doc/placed_document.hpp"
#include "tarnolite/doc/repeat.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_doc::node {

// Same length and children equal pairwise by content.
bool children_equal(const ChildList& a, const ChildList& b);

enum class KindTag : std::uint8_t {
    Layer,
    Group,
    Path,
    Compound,
    Text,
    Image,
    SymbolInstance,
    Blend,
    Envelope,
    Mesh,
    Repeat,
    PlacedDocument,
};

// The payloads of the twelve kinds, in the order of the tag.
namespace kinds {

struct Layer {
    LayerColor color;
    // Template layer: left out of print and export.
    bool template_ = false;
    bool printable = true;
    ChildList children;
    // The first child clips the rest.
    bool clip = false;
    bool preview = true;
    std::optional<std::uint8_t> dim_images;
    bool operator==(const Layer& o) const;
};
struct Group {
    ChildList children;
    bool clip = false;
    bool operator==(const Group& o) const;
};
struct Path {
    tarnolite_geom::path::PathData path;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    // Held apart: most paths have none, and it keeps the payload small.
    Owned<LiveShape> live;
    bool clipping = false;
    bool guide = false;
    bool operator==(const Path&) const = default;
};
struct Compound {
    ChildList children;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    bool operator==(const Compound& o) const;
};
using Text = Boxed<text::TextObject>;
using Image = ImageObject;
struct SymbolInstance {
    std::string symbol;
    tarnolite_geom::Affine xf;
    bool operator==(const SymbolInstance&) const = default;
};
struct Blend {
    ChildList children;
    live::BlendSpec spec;
    bool operator==(const Blend& o) const;
};
struct Envelope {
    ChildList content;
    live::EnvelopeKind kind;
    double fidelity = 50.0;
    bool editing = false;
    live::EnvelopeOptions options;
    tarnolite_geom::Affine frame;
    bool operator==(const Envelope& o) const;
};
using Mesh = live::GradientMesh;
using Repeat = pattern::RepeatSpec;
using PlacedDocument = Boxed<placed_document::PlacedDocument>;

}  // namespace kinds

struct NodeKind {
    using Layer = kinds::Layer;
    using Group = kinds::Group;
    using Path = kinds::Path;
    using Compound = kinds::Compound;
    using Text = kinds::Text;
    using Image = kinds::Image;
    using SymbolInstance = kinds::SymbolInstance;
    using Blend = kinds::Blend;
    using Envelope = kinds::Envelope;
    using Mesh = kinds::Mesh;
    using Repeat = kinds::Repeat;
    using PlacedDocument = kinds::PlacedDocument;

    // How each payload is stored. The larger, rarer payloads are boxed so that
    // the variant stays small and its tag shares a cache line with the node's
    // identifier: a tree scan then touches one line per node.
    template <class T>
    struct Stored {
        using type = T;
        static constexpr bool boxed = false;
    };

    using Value = std::variant<Layer, Group, Path, Compound, Text, Boxed<Image>, Boxed<SymbolInstance>, Boxed<Blend>,
                               Boxed<Envelope>, Mesh, Boxed<Repeat>, PlacedDocument>;
    Value value;

    KindTag tag() const { return static_cast<KindTag>(value.index()); }
    // The lower-case tag of the JSON form ("symbolinstance").
    std::string_view tag_name() const;
    bool is_container() const;
    // The child list of a container kind; null for every other kind.
    const ChildList* children() const;
    ChildList* children_mut();

    // The payload of kind T (Layer, Group, Path, ..., unboxed), or null.
    template <class T>
    T* get_if() {
        auto* stored = std::get_if<typename Stored<T>::type>(&value);
        if constexpr (Stored<T>::boxed) {
            return stored ? &**stored : nullptr;
        } else {
            return stored;
        }
    }
    template <class T>
    const T* get_if() const {
        return const_cast<NodeKind*>(this)->get_if<T>();
    }
    const text::TextObject* if_text() const;
    text::TextObject* if_text_mut();
    const placed_document::PlacedDocument* if_placed() const;
    placed_document::PlacedDocument* if_placed_mut();

    // The same variant, then the payload fields in declaration order.
    bool operator==(const NodeKind&) const = default;
    // A copy sharing the children.
    NodeKind clone() const { return *this; }
};

#define TARNOLITE_DOC_BOXED_KIND(T)                 \
    template <>                                     \
    struct NodeKind::Stored<T> {                    \
        using type = Boxed<T>;                      \
        static constexpr bool boxed = true;         \
    };
TARNOLITE_DOC_BOXED_KIND(ImageObject)
TARNOLITE_DOC_BOXED_KIND(kinds::SymbolInstance)
TARNOLITE_DOC_BOXED_KIND(kinds::Blend)
TARNOLITE_DOC_BOXED_KIND(kinds::Envelope)
TARNOLITE_DOC_BOXED_KIND(pattern::RepeatSpec)
#undef TARNOLITE_DOC_BOXED_KIND

}  // namespace tarnolite_doc::node
