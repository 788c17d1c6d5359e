// Encrypted copies of test PDFs: by qpdf's writer for revisions 2 to 6, and
// by hand for a revision-3 file with a 40-bit key (a combination the writer
// does not make), whose owner entry is built with the owner key of this
// library.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf_builder.hpp"
#include "tarnolite/pdf/encrypt.hpp"

namespace tarnolite_pdf::test {

inline std::string encrypted(const std::string& plain, int revision, const char* user, const char* owner) {
    QPDF q;
    q.processMemoryFile("test", plain.data(), plain.size());
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setStaticID(true);
    switch (revision) {
        case 2: w.setR2EncryptionParametersInsecure(user, owner, true, true, true, true); break;
        case 3: w.setR3EncryptionParametersInsecure(user, owner, true, true, true, true, true, true, qpdf_r3p_full); break;
        case 4:
            w.setR4EncryptionParametersInsecure(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true, false);
            break;
        case 5: w.setR5EncryptionParameters(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true); break;
        default: w.setR6EncryptionParameters(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true); break;
    }
    w.write();
    const auto buffer = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

inline std::array<std::uint8_t, 16> md5_of(const std::string& data) {
    std::array<std::uint8_t, 16> out{};
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_md5(), nullptr);
    return out;
}

inline std::string padded(const std::string& password) {
    std::string out = password.substr(0, 32);
    for (std::size_t i = out.size(); i < 32; ++i) out.push_back(static_cast<char>(encrypt::PASSWORD_PAD[i - password.size()]));
    return out;
}

inline std::string rc4s(const std::string& key, const std::string& data) {
    const auto out = encrypt::rc4({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()},
                                  {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    return {out.begin(), out.end()};
}

inline std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += fmt::format("{:02X}", c);
    return out;
}

// A one-page file (one content stream, no strings) encrypted under revision
// 3 with a 5-byte key.
inline std::string r3_40bit(const std::string& content, const std::string& user, const std::string& owner) {
    constexpr std::size_t n = 5;
    const std::string id(16, '\x42');
    const std::int32_t p = -4;
    std::string p_bytes;
    for (int k = 0; k < 4; ++k) p_bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(p) >> (8 * k)));
    // O: the padded user password under the owner key, then 19 more rounds.
    const auto okey_v = encrypt::owner_key(owner, 3, n);
    const std::string okey(okey_v.begin(), okey_v.end());
    std::string o = rc4s(okey, padded(user));
    for (int i = 1; i <= 19; ++i) {
        std::string k = okey;
        for (auto& c : k) c = static_cast<char>(c ^ i);
        o = rc4s(k, o);
    }
    // The file key.
    auto digest = md5_of(padded(user) + o + p_bytes + id);
    for (int i = 0; i < 50; ++i) digest = md5_of(std::string(reinterpret_cast<const char*>(digest.data()), n));
    const std::string key(reinterpret_cast<const char*>(digest.data()), n);
    // U.
    const auto u0 = md5_of(std::string(reinterpret_cast<const char*>(encrypt::PASSWORD_PAD), 32) + id);
    std::string u = rc4s(key, std::string(reinterpret_cast<const char*>(u0.data()), 16));
    for (int i = 1; i <= 19; ++i) {
        std::string k = key;
        for (auto& c : k) c = static_cast<char>(c ^ i);
        u = rc4s(k, u);
    }
    u += std::string(16, '\0');
    // The content stream is object 4.
    std::string object_key = key + std::string("\x04\x00\x00\x00\x00", 5);
    const auto ok = md5_of(object_key);
    const std::string data = rc4s(std::string(reinterpret_cast<const char*>(ok.data()), std::min<std::size_t>(n + 5, 16)), content);
    return pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>", stream("", data),
                fmt::format("<< /Filter /Standard /V 1 /R 3 /Length 40 /P {} /O <{}> /U <{}> >>", p, hex(o), hex(u))},
               fmt::format("/Encrypt 5 0 R /ID [<{}> <{}>]", hex(id), hex(id)));
}

}  // namespace tarnolite_pdf::test
