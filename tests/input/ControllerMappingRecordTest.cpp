// The saved mapping blocks and vibration settings as a raw record in a binary stream: the bytes,
// both layouts, and records that are refused whole.

#include "input/ControllerMappingRecord.h"
#include "ControllerScriptFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using Slot = kel::InputToActionMap_c::ButtonMappingType;
using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerMemory;

// Pins the binary format of the saved controller settings and the rule that a bad record changes
// nothing. Tests fill the global mapping blocks and vibration settings, write them to a memory
// stream, and compare the bytes or read them back through a second stream. A record holds six
// blocks of slots, gamepad, keyboard and mouse for player 0 and then for player 1, followed by two
// vibration values. The blocks are shared by the whole program, so the base fixture resets them
// before and after each test.
class ControllerMappingRecordTest : public ControllerScriptTest
{
protected:
    // Copies the content out while the buffer is locked, so the result stays usable after the
    // unlock. The pointer from lockBuffer has to be handed back to unlockBuffer.
    static std::vector<unsigned char> Bytes( BinaryStreamer& streamer )
    {
        unsigned char* bytes = streamer.lockBuffer();
        std::vector<unsigned char> copy( bytes, bytes + streamer.byteSize() );
        streamer.unlockBuffer( bytes );
        return copy;
    }
    static std::string Hex( const std::vector<unsigned char>& bytes, int at, int count )
    {
        std::string hex;
        // Room for a space, two digits and the terminating zero. Because the bytes are unsigned
        // char, FF prints as two digits and isn't sign-extended.
        char digits[4];
        for ( int index = at; index < at + count; ++index )
        {
            std::snprintf( digits, sizeof( digits ), index == at ? "%02X" : " %02X",
                           bytes[std::size_t( index )] );
            hex += digits;
        }
        return hex;
    }
    // A reading streamer over bytes.
    static void Open( BinaryStreamerMemory& streamer, std::vector<unsigned char> bytes )
    {
        streamer.openMemory( BinaryStreamer::kRead, &bytes );
    }
    static bool Same( const Slot& a, const Slot& b )
    {
        return a.action == b.action && a.input == b.input && a.fixed == b.fixed;
    }
    static bool Vibration( int player )
    {
        return framework::PS_Controller::GetController( player ).isVibrationOn();
    }
};

TEST_F( ControllerMappingRecordTest, WritesTheGoldenBytes )
{
    // Slots are action, input and fixed. The first and last slot of different blocks are used, so
    // a wrong block order or slot size would move the bytes checked below.
    framework::gPlayer0KeyboardMapping[0] = { 15, 28, false };
    framework::gPlayer0KeyboardMapping[1] = { 20, 28, true };
    framework::gPlayer1MouseMapping[63] = { 21, 1, true };
    framework::PS_Controller::GetController( 1 ).setVibration( true );
    // Writes through the script function, so its binding is covered as well as the format. The
    // global keeps the stream alive while its bytes are read.
    RunScript( "global s = Z.NewBinaryStreamerMemory(); Z.SerialiseControllerData( s );" );
    BinaryStreamer* streamer =
        static_cast<BinaryStreamer*>( Global( "s" ).GetUserSafe( StrongWrapper<BinaryStreamer>::s_type_id ) );
    ASSERT_NE( streamer, nullptr );
    const std::vector<unsigned char> bytes = Bytes( *streamer );
    // Each slot is three 32-bit values, 12 bytes, and a block of 64 slots is 768. Six blocks are
    // 4608 bytes, and the two vibration values add 8.
    ASSERT_EQ( bytes.size(), 4616u );
    // An unused slot is stored with action and input -1 and fixed 0.
    EXPECT_EQ( Hex( bytes, 0, 12 ), "FF FF FF FF FF FF FF FF 00 00 00 00" );
    // Player 0's keyboard block is the second, at 768. Values are stored low byte first: action 15
    // is 0F 00 00 00 and key 28 is 1C 00 00 00.
    EXPECT_EQ( Hex( bytes, 768, 24 ),
               "0F 00 00 00 1C 00 00 00 00 00 00 00 14 00 00 00 1C 00 00 00 01 00 00 00" );
    // Player 1's mouse block is the sixth, at 5 * 768 = 3840, and slot 63 is its last.
    EXPECT_EQ( Hex( bytes, 3840 + 63 * 12, 12 ), "15 00 00 00 01 00 00 00 01 00 00 00" );
    EXPECT_EQ( Hex( bytes, 4608, 8 ), "00 00 00 00 01 00 00 00" );
}

TEST_F( ControllerMappingRecordTest, ReadsBothLayouts )
{
    framework::gPlayer1GamepadMapping[40] = { 35, 17, false };
    framework::gPlayer0MouseMapping[0] = { 22, 0, true };
    framework::PS_Controller::GetController( 0 ).setVibration( true );
    BinaryStreamerMemory written;
    controller_record::Write( written );
    const std::vector<unsigned char> record = Bytes( written );
    // The live settings are cleared after writing, so the checks below can pass only if Read
    // restores them.
    framework::gPlayer1GamepadMapping[40] = Slot();
    framework::gPlayer0MouseMapping[0] = Slot();
    framework::PS_Controller::GetController( 0 ).setVibration( false );

    BinaryStreamerMemory reader;
    Open( reader, record );
    ASSERT_TRUE( controller_record::Read( reader, 2 ) );
    EXPECT_TRUE( Same( framework::gPlayer1GamepadMapping[40], { 35, 17, false } ) );
    EXPECT_TRUE( Same( framework::gPlayer0MouseMapping[0], { 22, 0, true } ) );
    EXPECT_TRUE( Vibration( 0 ) );
    EXPECT_FALSE( Vibration( 1 ) );
    // The whole record was consumed, so data placed after it in the same stream would be read from
    // the right position.
    EXPECT_EQ( reader.tell(), 4616 );

    // The older layout: 32 slots a block, 2312 bytes; slots 32 to 63 keep what they held.
    std::vector<unsigned char> old;
    // 192 equal slots of 12 bytes make 2304, each with action 3, input 4 and fixed set.
    for ( int slot = 0; slot < 6 * 32; ++slot )
        old.insert( old.end(), { 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0 } );
    // Player 1's vibration is stored as 7 to show that a value other than 1 also counts as on.
    old.insert( old.end(), { 0, 0, 0, 0, 7, 0, 0, 0 } );
    ASSERT_EQ( old.size(), 2312u );
    Open( reader, old );
    ASSERT_TRUE( controller_record::Read( reader, 1 ) );
    // Slot 31 is the last one an old block fills. Slot 40 still has the mapping loaded from the
    // newer record above.
    EXPECT_TRUE( Same( framework::gPlayer1GamepadMapping[31], { 3, 4, true } ) );
    EXPECT_TRUE( Same( framework::gPlayer1GamepadMapping[40], { 35, 17, false } ) );
    // This block comes last in the record, so it is right only if the five before it were read as
    // 32 slots each.
    EXPECT_TRUE( Same( framework::gPlayer1MouseMapping[0], { 3, 4, true } ) );
    EXPECT_FALSE( Vibration( 0 ) );
    EXPECT_TRUE( Vibration( 1 ) );
}

TEST_F( ControllerMappingRecordTest, RefusesShortRecordsAndUnknownInputs )
{
    BinaryStreamerMemory written;
    controller_record::Write( written );
    const std::vector<unsigned char> record = Bytes( written );
    // Gives a copy of the valid record with one slot's action and input replaced; offset is the
    // byte where the slot starts. The fixed value and all other bytes stay as they were.
    const auto withSlot = [&record]( int offset, int action, int input )
    {
        std::vector<unsigned char> bytes = record;
        for ( int shift = 0; shift < 32; shift += 8 )
        {
            // Stores the low byte first, as the record does. The conversion to unsigned turns -1
            // into four FF bytes.
            bytes[std::size_t( offset + shift / 8 )] =
                static_cast<unsigned char>( unsigned( action ) >> shift );
            bytes[std::size_t( offset + 4 + shift / 8 )] =
                static_cast<unsigned char>( unsigned( input ) >> shift );
        }
        return bytes;
    };
    // The bad inputs sit in used slots, at offsets in the keyboard, mouse and gamepad blocks: 2304
    // + 63 * 12 is the last slot of player 1's gamepad block. The 2312 bytes would be a full
    // record in the old layout but are too short for version 2.
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        int version;
    } refused[] = {
        { "one byte short", std::vector<unsigned char>( record.begin(), record.end() - 1 ), 2 },
        { "an old record read as new", std::vector<unsigned char>( record.begin(), record.begin() + 2312 ),
          2 },
        { "empty", {}, 0 },
        { "key 256", withSlot( 768, 15, 256 ), 2 },
        { "key -1", withSlot( 768 + 12, 15, -1 ), 2 },
        { "mouse button 5", withSlot( 1536, 22, 5 ), 2 },
        { "gamepad button 180", withSlot( 2304 + 63 * 12, 35, 180 ), 2 },
        { "far key", withSlot( 3072, 1, 100000 ), 2 },
    };
    // These values differ from those in the record. The far key comes at 3072, after player 0's
    // keyboard block, so a reader that stored slots as it went would already have overwritten this
    // one when it refused.
    framework::gPlayer0KeyboardMapping[5] = { 16, 200, true };
    framework::PS_Controller::GetController( 1 ).setVibration( true );
    for ( const auto& r : refused )
    {
        BinaryStreamerMemory reader;
        Open( reader, r.bytes );
        EXPECT_FALSE( controller_record::Read( reader, r.version ) ) << r.what;
        EXPECT_TRUE( Same( framework::gPlayer0KeyboardMapping[5], { 16, 200, true } ) ) << r.what;
        EXPECT_TRUE( Vibration( 1 ) ) << r.what;
    }

    // An unused slot may hold any input.
    BinaryStreamerMemory reader;
    // Action -1 marks the slot as unused, so its input isn't checked against the key range and is
    // loaded as it stands.
    Open( reader, withSlot( 768, -1, 100000 ) );
    EXPECT_TRUE( controller_record::Read( reader, 2 ) );
    EXPECT_EQ( framework::gPlayer0KeyboardMapping[0].input, 100000 );
}

TEST_F( ControllerMappingRecordTest, LoadingNothingKeepsTheDefaultMaps )
{
    // The fixture has emptied the saved blocks, so there is nothing to load and the controller
    // must keep its default maps instead of ending up with none.
    RunScript( "global c = Z.NewController( 0 ); c.DeserialiseMappings();" );
    m_keyboard->down = { 28 };
    // The fake key only reaches the controllers when a frame runs.
    Frame();
    // Loads again while the key is held. No frame follows before the checks, so Down also shows
    // that loading doesn't release the actions held; key 28 drives both START and MENU_SELECT.
    RunScript( "c.DeserialiseMappings(); global keys = c.GetKeyboardMappings( \"START\" );" );
    EXPECT_EQ( Evaluate( "keys.Size()" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "keys[0]" ).GetInt(), 28 );
    EXPECT_EQ( Evaluate( "c.Down( \"START\" )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "c.Down( \"MENU_SELECT\" )" ).GetInt(), 1 );
}

} // namespace
