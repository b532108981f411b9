#pragma once
// A 32-bit set of enumeration bits. The enumerators of E are bit masks (4, 0x40, ...); a set
// holds any combination of them and is passed by value.

#include <cstdint>

namespace common
{

template <class E> class EnumFlag
{
public:
    constexpr EnumFlag() = default;
    constexpr EnumFlag( E bit ) : m_bits( uint32_t( bit ) ) {}

    static constexpr EnumFlag FromBits( uint32_t bits )
    {
        EnumFlag flags;
        flags.m_bits = bits;
        return flags;
    }

    constexpr uint32_t bits() const { return m_bits; }
    // True when any bit of the mask is set.
    constexpr bool has( E bit ) const { return ( m_bits & uint32_t( bit ) ) != 0; }
    constexpr EnumFlag& set( E bit )
    {
        m_bits |= uint32_t( bit );
        return *this;
    }
    constexpr EnumFlag& clear( E bit )
    {
        m_bits &= ~uint32_t( bit );
        return *this;
    }

    constexpr EnumFlag operator|( EnumFlag other ) const { return FromBits( m_bits | other.m_bits ); }
    constexpr bool operator==( const EnumFlag& ) const = default;

private:
    uint32_t m_bits = 0;
};

} // namespace common
