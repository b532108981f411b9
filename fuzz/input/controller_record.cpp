// The saved mapping record of outside bytes: the first byte picks the version, the rest is the
// stream. A record is taken whole or not at all; a taken one holds only input codes its
// devices have, loads into the action maps, and is written back with the same slots.

#include "input/ControllerMappingRecord.h"
#include "input/actions/SavedMappings.h"
#include "script/support/BinaryStreamer.h"

#include <cstdint>
#include <vector>

using kel::InputToActionMap_c;
using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerMemory;

namespace
{

// Ties one global mapping block to the number of input codes its device has; valid codes run from
// 0 to inputCount - 1. The pointer refers to a global and owns nothing.
struct Block_s
{
    framework::MappingBlock_t* block;
    int inputCount;
};

// Snapshots are pushed in this order and SameBlocks pairs them with these entries by index, so
// both sides must walk this one table.
const Block_s s_blocks[] = {
    { &framework::gPlayer0GamepadMapping, InputToActionMap_c::kGamepadInputCount },
    { &framework::gPlayer0KeyboardMapping, InputToActionMap_c::kKeyboardInputCount },
    { &framework::gPlayer0MouseMapping, InputToActionMap_c::kMouseInputCount },
    { &framework::gPlayer1GamepadMapping, InputToActionMap_c::kGamepadInputCount },
    { &framework::gPlayer1KeyboardMapping, InputToActionMap_c::kKeyboardInputCount },
    { &framework::gPlayer1MouseMapping, InputToActionMap_c::kMouseInputCount },
};

// Compares the current global blocks with an earlier copy, field by field so that padding bytes
// cannot matter. The copy may hold no more blocks than s_blocks.
bool SameBlocks( const std::vector<framework::MappingBlock_t>& before )
{
    for ( std::size_t block = 0; block < before.size(); ++block )
        for ( int slot = 0; slot < InputToActionMap_c::kSavedSlots; ++slot )
        {
            const auto& a = before[block][slot];
            const auto& b = ( *s_blocks[block].block )[slot];
            if ( a.action != b.action || a.input != b.input || a.fixed != b.fixed )
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 14 )
        return 0;
    // The blocks are globals that outlive a call, so they are reset here to keep one input's
    // result from depending on the previous one.
    for ( const Block_s& block : s_blocks )
        *block.block = framework::MappingBlock_t();
    std::vector<framework::MappingBlock_t> before;
    for ( const Block_s& block : s_blocks )
        before.push_back( *block.block );

    // Gives 0 to 3; a first byte of 6, for example, reads as version 2.
    const int version = data[0] % 4;
    std::vector<unsigned char> bytes( data + 1, data + size );
    BinaryStreamerMemory stream;
    stream.openMemory( BinaryStreamer::kRead, &bytes );
    const bool taken = controller_record::Read( stream, version );
    if ( taken && int( size ) - 1 < controller_record::RecordBytes( version ) )
        __builtin_trap();
    if ( !taken )
    {
        // A refused record must not have changed even one slot before it failed.
        if ( !SameBlocks( before ) )
            __builtin_trap();
        return 0;
    }
    for ( const Block_s& block : s_blocks )
    {
        // A slot whose action is -1 is exempt, so its input code may be anything.
        for ( const auto& slot : *block.block )
            if ( slot.action != -1 && ( slot.input < 0 || slot.input >= block.inputCount ) )
                __builtin_trap();
        InputToActionMap_c map;
        map.DeSerialize( *block.block, block.inputCount );
    }

    std::vector<framework::MappingBlock_t> loaded;
    for ( const Block_s& block : s_blocks )
        loaded.push_back( *block.block );
    BinaryStreamerMemory written;
    controller_record::Write( written );
    // Write takes no version: its output must have version 2's size even when the record read was
    // of another version.
    if ( written.byteSize() != controller_record::RecordBytes( 2 ) )
        __builtin_trap();
    written.seek( 0 );
    // Clearing the blocks first keeps the comparison below from passing on values left by the
    // first read.
    for ( const Block_s& block : s_blocks )
        *block.block = framework::MappingBlock_t();
    if ( !controller_record::Read( written, 2 ) || !SameBlocks( loaded ) )
        __builtin_trap();
    return 0;
}
