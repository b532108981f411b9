/*
 * Converts the mapping blocks and vibration settings to and from one byte image in memory, which
 * goes through the streamer as a single raw push or pop. Read walks that image twice, first
 * checking each slot and then storing, so no mapping changes until the whole record has passed.
 * Write and Read both follow the order of s_blocks, which makes that order part of the saved
 * format.
 */
#include "input/ControllerMappingRecord.h"

#include "input/actions/SavedMappings.h"
#include "input/actions/kel_PS_Controller.h"
#include "script/support/BinaryStreamer.h"

#include <cstdint>
#include <vector>

namespace controller_record
{

namespace
{

using Mapping = kel::InputToActionMap_c;

constexpr int kOldSlots = 32;
// One int32 for each player. PS_Controller::kControllerCount must agree with it, or the vibration
// loop in Read would run past the buffer.
constexpr int kVibrationBytes = 8;

// Pairs a live mapping block with the number of input codes its device has. Read uses the count as
// an exclusive upper bound.
struct Block_s
{
    framework::MappingBlock_t& block;
    int inputCount;
};

// The six blocks in record order.
const Block_s s_blocks[kBlockCount] = {
    { framework::gPlayer0GamepadMapping, Mapping::kGamepadInputCount },
    { framework::gPlayer0KeyboardMapping, Mapping::kKeyboardInputCount },
    { framework::gPlayer0MouseMapping, Mapping::kMouseInputCount },
    { framework::gPlayer1GamepadMapping, Mapping::kGamepadInputCount },
    { framework::gPlayer1KeyboardMapping, Mapping::kKeyboardInputCount },
    { framework::gPlayer1MouseMapping, Mapping::kMouseInputCount },
};

int SlotsPerBlock( int version )
{
    // Any version below 2, zero and negative ones included, means the older layout.
    return version >= 2 ? Mapping::kSavedSlots : kOldSlots;
}

void PutInt( std::vector<unsigned char>& bytes, std::int32_t value )
{
    // Going through unsigned makes the shifts well defined for negative values and the byte order
    // independent of the host: -1 becomes four 0xFF bytes.
    const auto bits = std::uint32_t( value );
    for ( int shift = 0; shift < 32; shift += 8 )
        bytes.push_back( static_cast<unsigned char>( bits >> shift ) );
}

std::int32_t GetInt( const unsigned char* bytes )
{
    // Each byte is widened to 32 unsigned bits before its shift, so a top byte of 0x80 or more
    // does not overflow a signed int. Bytes 1, 2, 0, 0 give 513.
    return std::int32_t( std::uint32_t( bytes[0] ) | std::uint32_t( bytes[1] ) << 8 |
                         std::uint32_t( bytes[2] ) << 16 | std::uint32_t( bytes[3] ) << 24 );
}

Mapping::ButtonMappingType GetSlot( const unsigned char* bytes )
{
    return { GetInt( bytes ), GetInt( bytes + 4 ), bytes[8] != 0 };
}

} // namespace

int RecordBytes( int version )
{
    return kBlockCount * SlotsPerBlock( version ) * kSlotBytes + kVibrationBytes;
}

void Write( nimbus_misc::BinaryStreamer& streamer )
{
    std::vector<unsigned char> bytes;
    bytes.reserve( std::size_t( RecordBytes( 2 ) ) );
    // Each block is written to its full length, so MappingBlock_t must hold kSavedSlots slots for
    // the record to have the size Read expects for version 2.
    for ( const Block_s& block : s_blocks )
        for ( const Mapping::ButtonMappingType& slot : block.block )
        {
            PutInt( bytes, slot.action );
            PutInt( bytes, slot.input );
            bytes.insert( bytes.end(), { static_cast<unsigned char>( slot.fixed ? 1 : 0 ), 0, 0, 0 } );
        }
    for ( int player = 0; player < framework::PS_Controller::kControllerCount; ++player )
        PutInt( bytes, framework::PS_Controller::GetController( player ).isVibrationOn() ? 1 : 0 );
    streamer.pushData( bytes.data(), int( bytes.size() ) );
}

bool Read( nimbus_misc::BinaryStreamer& streamer, int version )
{
    const int size = RecordBytes( version );
    const int slots = SlotsPerBlock( version );
    // The size is tested before the pop, so a stream that is too short is not read from at all.
    if ( streamer.bytesLeft() < size )
        return false;
    std::vector<unsigned char> bytes( std::size_t( size ), 0 );
    // The flag is noted beforehand so that only a failure raised by this pop refuses the record,
    // not one left over from earlier use.
    const bool failedBefore = streamer.failed();
    streamer.popData( bytes.data(), size );
    if ( streamer.failed() && !failedBefore )
        return false;
    for ( int block = 0; block < kBlockCount; ++block )
        for ( int slot = 0; slot < slots; ++slot )
        {
            // In the older layout, slot 2 of block 1 starts at byte (1 * 32 + 2) * 12 = 408.
            const Mapping::ButtonMappingType read =
                GetSlot( bytes.data() + ( block * slots + slot ) * kSlotBytes );
            // An unused slot passes whatever its input holds, since no action refers to it.
            if ( read.action != -1 && ( read.input < 0 || read.input >= s_blocks[block].inputCount ) )
                return false;
        }
    for ( int block = 0; block < kBlockCount; ++block )
        for ( int slot = 0; slot < slots; ++slot )
            s_blocks[block].block[slot] = GetSlot( bytes.data() + ( block * slots + slot ) * kSlotBytes );
    // The vibration values follow the last slot, at byte 2304 in the older layout and 4608 in the
    // newer one.
    const unsigned char* vibration = bytes.data() + kBlockCount * slots * kSlotBytes;
    for ( int player = 0; player < framework::PS_Controller::kControllerCount; ++player )
        framework::PS_Controller::GetController( player ).setVibration( GetInt( vibration + 4 * player ) !=
                                                                        0 );
    return true;
}

} // namespace controller_record
