// Areas and their owners. With a locking store the area's lock decides: held
// by someone means running, free means its owner has gone. A store that
// cannot lock falls back on announcements and a heartbeat entry that a live
// owner renews at every recovery save.
#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "cmd/recovery/recovery.hpp"
#include "cmd/recovery/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

constexpr int MAX_AREA_COUNTER = 1000;

std::string heartbeat_id(std::string_view area) { return fmt::format("{}/heartbeat", area); }

bool in_area(std::string_view id, std::string_view area) {
    const std::size_t slash = id.find('/');
    return slash != std::string_view::npos && id.substr(0, slash) == area;
}

// A signed decimal: optional sign, digits only, no overflow.
std::optional<std::int64_t> parse_heartbeat(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parsed with its sign so that the most negative value fits.
    std::string signed_text = negative ? "-" + std::string(s) : std::string(s);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
    if (ec != std::errc() || end != signed_text.data() + signed_text.size()) return std::nullopt;
    return value;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

bool same_store(RecoveryStore& a, RecoveryStore& b) { return &a == &b || a.location() == b.location(); }

}  // namespace

EngineResult<std::string> claim(Session& session, const StorePtr& store) {
    if (session.recovery.own) {
        if (same_store(*session.recovery.own->store, *store)) return session.recovery.own->area;
        release(session);
    }
    auto taken = store->areas();
    if (!taken) return std::unexpected(EngineError::message_text(std::move(taken).error()));
    const std::int64_t time = store->now().value_or(0);
    for (int n = 1; n <= MAX_AREA_COUNTER; ++n) {
        std::string name = fmt::format("{}-{}", time, n);
        if (std::find(taken->begin(), taken->end(), name) != taken->end()) continue;
        auto outcome = store->lock(name);
        if (!outcome) return std::unexpected(EngineError::message_text(std::move(outcome).error()));
        switch (outcome->kind) {
            case LockOutcome::Kind::Busy: continue;
            case LockOutcome::Kind::Held:
                session.recovery.own = Own{name, store, std::move(outcome->holder), false};
                return name;
            case LockOutcome::Kind::Unsupported: {
                auto beaten = beat(*store, name);
                if (!beaten) return std::unexpected(EngineError::message_text(std::move(beaten).error()));
                HolderPtr announced = store->announce(name);
                session.recovery.own = Own{name, store, std::move(announced), true};
                return name;
            }
        }
    }
    return std::unexpected(EngineError::message_text("no free recovery area"));
}

AreaOwner owner(Session& session, RecoveryStore& store, std::string_view area, Holders& holders, Take take) {
    if (const auto& own = session.recovery.own; own && own->area == area && same_store(*own->store, store)) {
        return AreaOwner::Mine;
    }
    auto outcome = store.lock(area);
    if (!outcome) return AreaOwner::Running;
    switch (outcome->kind) {
        case LockOutcome::Kind::Busy: return AreaOwner::Running;
        case LockOutcome::Kind::Held:
            holders.push_back(std::move(outcome->holder));
            return AreaOwner::Abandoned;
        case LockOutcome::Kind::Unsupported: break;
    }
    if (store.announced(area) == Announced::Yes) return AreaOwner::Running;
    const std::uint32_t minutes = session.prefs.autosave_interval == 0 ? 1 : session.prefs.autosave_interval;
    const std::int64_t threshold = static_cast<std::int64_t>(minutes) * 180;
    const auto remembered = session.recovery.beats.find(std::string(area));
    const std::optional<std::int64_t> now = store.now();
    if (!now) return AreaOwner::Running;

    std::optional<std::int64_t> value;
    if (auto bytes = store.read(heartbeat_id(area))) {
        const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (text::valid_utf8(raw)) value = parse_heartbeat(text::trim(raw));
    }
    bool abandoned = !value || saturating_sub(*now, *value) > threshold;
    if (!abandoned && remembered != session.recovery.beats.end() && remembered->second == *value) abandoned = true;
    if (!abandoned) return AreaOwner::Running;
    if (take == Take::Yes) {
        if (auto written = beat(store, area)) session.recovery.beats[std::string(area)] = *written;
    }
    return AreaOwner::Abandoned;
}

StoreResult<std::int64_t> beat(RecoveryStore& store, std::string_view area) {
    const std::optional<std::int64_t> now = store.now();
    if (!now) return std::unexpected(std::string("no clock to keep a heartbeat by"));
    const std::string value = std::to_string(*now);
    TARNOLITE_TRY(store.write(heartbeat_id(area), std::span(reinterpret_cast<const std::uint8_t*>(value.data()),
                                                           value.size())));
    return *now;
}

void tidy(RecoveryStore& store, std::string_view area, Holders holders) {
    std::vector<std::string> ids = store.list().value_or(std::vector<std::string>{});
    std::erase_if(ids, [&](const std::string& id) { return !in_area(id, area); });
    const bool has_copy = std::any_of(ids.begin(), ids.end(), [](const std::string& id) {
        return std::string_view(id).ends_with(".tarnolite");
    });
    if (has_copy) return;  // the holders go as the list leaves scope
    for (const std::string& id : ids) (void)store.remove(id);
    holders.clear();
    store.remove_area(area);
}

void release(Session& session) {
    for (DocState& state : session.documents) state.recovery_copy.reset();
    std::optional<Own> own = std::exchange(session.recovery.own, std::nullopt);
    if (!own) return;
    const std::vector<std::string> ids = own->store->list().value_or(std::vector<std::string>{});
    for (const std::string& id : ids) {
        if (in_area(id, own->area)) (void)own->store->remove(id);
    }
    own->holder.reset();
    own->store->remove_area(own->area);
}

}  // namespace tarnolite_engine::cmd::recovery
