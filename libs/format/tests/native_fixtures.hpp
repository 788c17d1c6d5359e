// Documents and byte helpers shared by the native format tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/image_object.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_format::testing {

using Bytes = std::vector<std::uint8_t>;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

// A gzip member of the bytes at a compression level, as any gzip tool would
// write it.
inline Bytes gzip(const Bytes& body, int level = 9) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, body.size()) + 64);
    z.next_in = const_cast<Bytef*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes that base64 cannot shorten and that differ from one payload to the next.
inline Bytes payload(std::size_t size, std::uint8_t seed) {
    Bytes out(size);
    std::uint32_t state = 0x9E3779B9u ^ seed;
    for (auto& b : out) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

inline std::shared_ptr<const Bytes> shared(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

inline Node image_node(std::uint64_t id, std::string key, bool linked = false) {
    Node n;
    n.id = NodeId{id};
    tarnolite_doc::node::ImageObject img;
    img.key = std::move(key);
    img.width = 4;
    img.height = 2;
    if (linked) {
        tarnolite_doc::links::LinkInfo link;
        link.path = "/pictures/linked.png";
        img.link = link;
    }
    n.kind.value = std::move(img);
    return n;
}

// A small document: one layer with a rectangle, an ellipse and one image
// node per key given (image objects with a link for keys in `linked`).
inline Document sample(const std::vector<std::string>& image_keys = {},
                       const std::vector<std::string>& linked = {}) {
    Document doc = Document::create(200, 100);
    doc.title = "Sample";
    const NodeId layer = doc.layers.front()->id;
    auto add = [&](Node n) {
        n.id = *doc.allocate_id();
        (void)doc.insert(layer, 1000, std::move(n));
    };
    add(Node::path(NodeId{}, tarnolite_geom::shapes::rectangle({10, 10, 60, 40}), {}));
    add(Node::path(NodeId{}, tarnolite_geom::shapes::ellipse({70, 10, 120, 60}), {}));
    for (const auto& key : image_keys) add(image_node(0, key));
    for (const auto& key : linked) add(image_node(0, key, true));
    return doc;
}

}  // namespace tarnolite_format::testing
