#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvessa {

// Little-endian reading of a byte buffer that is held in memory as a whole. Every read checks the
// bytes left first, so a damaged file can never be read past its end: a failed read returns false
// and leaves the position where it was.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }

    bool ReadBytes(void* out, size_t n)
    {
        if (n > Remaining())
            return false;
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // The next n bytes in place, or null (and nothing consumed) when fewer are left.
    const char* Take(size_t n)
    {
        if (n > Remaining())
            return nullptr;
        const char* start = data_.data() + pos_;
        pos_ += n;
        return start;
    }
    bool ReadUInt8(uint8_t& v) { return ReadBytes(&v, 1); }
    bool ReadInt32(int32_t& v)
    {
        uint32_t u;
        if (!ReadLE(u, 4))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool ReadUInt64(uint64_t& v) { return ReadLE(v, 8); }
    bool ReadSingle(float& v)
    {
        uint32_t u;
        if (!ReadLE(u, 4))
            return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool ReadDouble(double& v)
    {
        uint64_t u;
        if (!ReadLE(u, 8))
            return false;
        v = std::bit_cast<double>(u);
        return true;
    }

private:
    template <typename U>
    bool ReadLE(U& v, size_t n)
    {
        if (n > Remaining())
            return false;
        U u = 0;
        for (size_t i = 0; i < n; ++i)
            u |= static_cast<U>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += n;
        v = u;
        return true;
    }

    std::string_view data_;
    size_t pos_ = 0;
};

// Little-endian writing into a growing byte buffer.
class ByteWriter {
public:
    const std::string& Data() const { return data_; }

    void WriteUInt8(uint8_t v) { data_.push_back(static_cast<char>(v)); }
    void WriteInt32(int32_t v) { WriteLE(static_cast<uint32_t>(v), 4); }
    void WriteSingle(float v) { WriteLE(std::bit_cast<uint32_t>(v), 4); }
    void WriteDouble(double v) { WriteLE(std::bit_cast<uint64_t>(v), 8); }

private:
    void WriteLE(uint64_t u, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            data_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }

    std::string data_;
};

// The 80-bit extended-precision value of 10 little-endian bytes (64-bit mantissa with explicit
// integer bit, then sign and 15-bit exponent), rounded once to the nearest double.
double ExtendedToDouble(const unsigned char bytes[10]);

}  // namespace orvessa
