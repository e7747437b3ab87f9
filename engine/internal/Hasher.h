#pragma once
// A running FNV-1a hash of what a frame would draw: equal hashes mean an equal picture.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) { Bytes(&v, sizeof v); }
    void Add(std::string_view s) { Add(s.size()); Bytes(s.data(), s.size()); }
    std::uint64_t value() const { return value_; }
private:
    std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace engine
