// The ICC engine's profile and transform handles. Private to this folder:
// the one place lcms2.h is included.
#pragma once

#include <lcms2.h>

#include <mutex>
#include <string>

#include "tarnolite/color/cms/icc.hpp"

namespace tarnolite_color::cms::icc {

// The engine reports errors through a per-context handler; each parse gets
// its own context so the first error it raised can be named.
struct EngineContext {
    cmsContext context = nullptr;
    std::mutex lock;
    std::string first_error;

    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
    std::string take_error();
};

class Parsed {
public:
    Parsed(std::shared_ptr<EngineContext> context, cmsHPROFILE handle) : m_context(std::move(context)), m_handle(handle) {}
    ~Parsed();
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    cmsHPROFILE handle() const { return m_handle; }
    const std::shared_ptr<EngineContext>& context() const { return m_context; }
    // The generic CMYK and device CMYK profiles carry the engine's own D50
    // white in their header instead of the engine-default ICC white.
    bool fixed_illuminant = false;

private:
    std::shared_ptr<EngineContext> m_context;
    cmsHPROFILE m_handle = nullptr;
};

class Transform {
public:
    Transform(cmsHTRANSFORM handle, std::size_t in_channels, std::size_t out_channels, bool in_cmyk, bool out_cmyk)
        : m_handle(handle), m_in(in_channels), m_out(out_channels), m_in_cmyk(in_cmyk), m_out_cmyk(out_cmyk) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    cmsHTRANSFORM handle() const { return m_handle; }
    std::size_t in_channels() const { return m_in; }
    std::size_t out_channels() const { return m_out; }
    bool in_cmyk() const { return m_in_cmyk; }
    bool out_cmyk() const { return m_out_cmyk; }

private:
    cmsHTRANSFORM m_handle = nullptr;
    std::size_t m_in = 3;
    std::size_t m_out = 3;
    bool m_in_cmyk = false;
    bool m_out_cmyk = false;
};

// The engine's pixel layout of single-precision pixels of a kind.
cmsUInt32Number float_format(ProfileKind kind);
// A transform between two parsed profiles; none when the engine refuses.
std::shared_ptr<const Transform> make_transform(const Parsed& from, ProfileKind from_kind, const Parsed& to,
                                                ProfileKind to_kind, Intent intent);

}  // namespace tarnolite_color::cms::icc
