// Any bytes as a font file read for its names alone, under the byte budget
// of the font-file search.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/text/font_files.hpp"
#include "tarnolite/text/wanted_fonts.hpp"

using namespace tarnolite_text::fontdb;

namespace {
class Memory final : public ByteSource {
public:
    explicit Memory(std::span<const std::uint8_t> b) : m_bytes(b) {}
    bool read_at(std::uint64_t offset, std::span<std::byte> out) override {
        if (offset > m_bytes.size() || m_bytes.size() - offset < out.size()) return false;
        std::copy_n(reinterpret_cast<const std::byte*>(m_bytes.data()) + offset, out.size(), out.begin());
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Memory source({data, size});
    auto records = reader_face_names_within(source, WANTED_FACE_LIMIT, WANTED_BYTE_BUDGET);
    static const WantedFonts wanted({{"Source Sans 3", "Regular", {}}, {"Inter", "Bold", "Inter"}});
    (void)wanted.provided_by_records(records);
    return 0;
}
