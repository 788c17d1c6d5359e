#include "tarnolite/text/font_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

#include <fcntl.h>
#include <unistd.h>

#include <unicode/ustring.h>

#include "tarnolite/text/embed.hpp"

namespace tarnolite_text::fontdb {
namespace {

struct Settings {
    std::once_flag app_once;
    std::optional<Path> app;
    std::once_flag provider_once;
    FontFileProvider provider;
    std::shared_mutex user_lock;
    std::vector<Path> user;
};

Settings& settings() {
    static Settings s;
    return s;
}

std::optional<std::string> env(const char* key) {
    const char* v = std::getenv(key);
    if (!v) return std::nullopt;
    return std::string(v);
}

// Text of a path in full Unicode lower case, invalid bytes replaced.
std::string unicode_lower(const std::string& s) {
    std::vector<UChar> wide(s.size() + 1);
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), int32_t(wide.size()), &len, s.data(), int32_t(s.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return s;
    std::vector<UChar> lower(std::size_t(len) * 3 + 1);
    status = U_ZERO_ERROR;
    int32_t lower_len = u_strToLower(lower.data(), int32_t(lower.size()), wide.data(), len, "", &status);
    if (U_FAILURE(status)) return s;
    std::string out(std::size_t(lower_len) * 3 + 1, '\0');
    int32_t out_len = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &out_len, lower.data(), lower_len, &status);
    if (U_FAILURE(status)) return s;
    out.resize(std::size_t(out_len));
    return out;
}

bool inside(const Path& candidate, const Path& folder) {
    auto c = candidate.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        if (c == candidate.end() || *c != *f) return false;
    }
    return true;
}

void sort_unique(std::vector<Path>& paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    ~FileSource() override { ::close(m_fd); }
    bool read_at(std::uint64_t offset, std::span<std::byte> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }

private:
    int m_fd;
};

// Counts every read against the budget; a read that would pass it is refused.
class BudgetReader {
public:
    BudgetReader(ByteSource& source, std::uint64_t budget) : m_source(source), m_budget(budget) {}
    std::optional<std::vector<std::byte>> read(std::uint64_t offset, std::uint64_t n) {
        if (n > m_budget || m_used > m_budget - n) return std::nullopt;
        m_used += n;
        std::vector<std::byte> out(n, std::byte{0});
        if (!m_source.read_at(offset, out)) return std::nullopt;
        return out;
    }

private:
    ByteSource& m_source;
    std::uint64_t m_budget;
    std::uint64_t m_used = 0;
};

}  // namespace

std::optional<Path> app_font_dir() {
    Settings& s = settings();
    // Read after the once-only store; a folder set later is seen by later calls.
    std::shared_lock lock(s.user_lock);
    return s.app;
}

void set_app_font_dir(Path folder) {
    Settings& s = settings();
    std::call_once(s.app_once, [&] {
        std::unique_lock lock(s.user_lock);
        s.app = std::move(folder);
    });
}

std::vector<Path> user_font_dirs() {
    Settings& s = settings();
    std::shared_lock lock(s.user_lock);
    return s.user;
}

void set_user_font_dirs(std::vector<Path> folders) {
    Settings& s = settings();
    std::unique_lock lock(s.user_lock);
    s.user = std::move(folders);
}

void set_platform_font_files(FontFileProvider provider) {
    Settings& s = settings();
    std::call_once(s.provider_once, [&] {
        std::unique_lock lock(s.user_lock);
        s.provider = std::move(provider);
    });
}

std::vector<Path> fonts_outside(std::span<const std::string> items, std::span<const Path> known) {
    std::vector<Path> lowered;
    for (const Path& k : known) lowered.emplace_back(unicode_lower(k.string()));
    std::vector<Path> out;
    std::size_t examined = 0;
    for (const std::string& item : items) {
        if (examined++ >= MAX_LISTED_FILES) break;
        Path p(item);
        if (!p.is_absolute()) continue;
        Path low(unicode_lower(item));
        if (std::none_of(lowered.begin(), lowered.end(), [&](const Path& k) { return inside(low, k); }))
            out.push_back(std::move(p));
    }
    return out;
}

std::vector<Path> system_font_dirs() {
    std::vector<Path> out;
    // The Windows folders are named by their variables alone here: without
    // WINDIR there is no system folder to guess at.
    if (auto windir = env("WINDIR")) out.push_back(Path(*windir) / "Fonts");
    if (auto local = env("LOCALAPPDATA")) out.push_back(Path(*local) / "Microsoft" / "Windows" / "Fonts");
    // No registry on this platform: no registered font files.
    if (auto app = app_font_dir()) out.push_back(*app);
    FontFileProvider provider;
    {
        Settings& s = settings();
        std::shared_lock lock(s.user_lock);
        provider = s.provider;
    }
    if (provider) {
        std::vector<std::string> listed = provider();
        auto files = fonts_outside(listed, out);
        sort_unique(files);
        out.insert(out.end(), files.begin(), files.end());
    }
    for (Path& p : user_font_dirs()) out.push_back(std::move(p));
    return out;
}

bool is_font_file(const Path& path) {
    std::string file = path.filename().string();
    if (file == "." || file == "..") return false;
    auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || file.size() - dot - 1 != 3) return false;
    std::string ext = ascii_lower(file.substr(dot + 1));
    return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "otc";
}

std::vector<SharedBytes> font_files(const Path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    FileSource source(fd);
    off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) return {};
    auto bytes = std::make_shared<std::vector<std::byte>>(std::size_t(size));
    if (!source.read_at(0, *bytes)) return {};
    return {std::move(bytes)};
}

std::vector<std::pair<std::uint32_t, FaceStyle>> enumerate_faces(std::span<const std::byte> data) {
    std::vector<std::pair<std::uint32_t, FaceStyle>> out;
    std::uint32_t count = sfnt::face_count(data);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto face = sfnt::Face::open(data, i);
        if (!face) continue;
        for (FaceStyle& s : face_styles(*face)) out.emplace_back(i, std::move(s));
    }
    return out;
}

std::vector<FaceStyle> reader_face_names_within(ByteSource& source, std::uint32_t max_faces, std::uint64_t budget) {
    std::vector<FaceStyle> out;
    BudgetReader reader(source, budget);
    auto header = reader.read(0, 12);
    if (!header) return out;
    std::vector<std::uint64_t> offsets;
    if (*sfnt::u32(*header, 0) == sfnt::COLLECTION) {
        std::uint32_t count = std::min(*sfnt::u32(*header, 8), max_faces);
        auto table = reader.read(12, std::uint64_t(count) * 4);
        if (!table) return out;
        for (std::uint32_t i = 0; i < count; ++i) offsets.push_back(*sfnt::u32(*table, std::size_t(i) * 4));
    } else {
        offsets.push_back(0);
    }
    static constexpr sfnt::Tag OUTLINES[] = {sfnt::tag("glyf"), sfnt::tag("CFF "), sfnt::tag("CFF2"),
                                             sfnt::tag("VARC")};
    for (std::uint64_t at : offsets) {
        auto head = reader.read(at, 12);
        if (!head) continue;
        std::uint32_t version = *sfnt::u32(*head, 0);
        std::uint16_t count = *sfnt::u16(*head, 4);
        auto dir = reader.read(at + 12, std::uint64_t(count) * 16);
        if (!dir) continue;
        std::vector<sfnt::TableRecord> records;
        for (std::size_t i = 0; i < count; ++i) {
            sfnt::Cursor c(*dir, i * 16);
            sfnt::TableRecord r{c.u32(), c.u32(), c.u32(), c.u32()};
            records.push_back(r);
        }
        auto find = [&](sfnt::Tag t) -> const sfnt::TableRecord* {
            for (const auto& r : records)
                if (r.tag == t) return &r;
            return nullptr;
        };
        if (std::none_of(std::begin(OUTLINES), std::end(OUTLINES), [&](sfnt::Tag t) { return find(t) != nullptr; }))
            continue;
        const sfnt::TableRecord* name_record = find(sfnt::tag("name"));
        if (!name_record || name_record->length > MAX_NAME_TABLE) continue;
        auto name_table = reader.read(name_record->offset, name_record->length);
        if (!name_table) continue;
        std::vector<std::vector<std::byte>> kept;
        std::vector<std::pair<sfnt::Tag, std::span<const std::byte>>> tables;
        kept.reserve(3);
        kept.push_back(std::move(*name_table));
        tables.emplace_back(sfnt::tag("name"), kept.back());
        for (sfnt::Tag t : {sfnt::tag("fvar"), sfnt::tag("OS/2")}) {
            const sfnt::TableRecord* r = find(t);
            if (!r || r->length > MAX_NAME_TABLE) continue;
            if (auto bytes = reader.read(r->offset, r->length)) {
                kept.push_back(std::move(*bytes));
                tables.emplace_back(t, kept.back());
            }
        }
        auto font = sfnt_of(version, tables);
        if (!font) continue;
        auto face = sfnt::Face::open(*font, 0);
        if (!face) continue;
        for (FaceStyle& s : face_styles(*face)) out.push_back(std::move(s));
    }
    return out;
}

std::vector<FaceStyle> file_face_names_within(const Path& path, std::uint32_t max_faces, std::uint64_t budget) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    FileSource source(fd);
    return reader_face_names_within(source, max_faces, budget);
}

std::optional<std::vector<std::byte>> sfnt_of(std::uint32_t version,
                                              std::span<const std::pair<sfnt::Tag, std::span<const std::byte>>> tables) {
    if (!sfnt::is_face_version(version)) return std::nullopt;
    return embed::sfnt(version, tables);
}

}  // namespace tarnolite_text::fontdb
