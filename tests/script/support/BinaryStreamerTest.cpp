// Binary streamers: the byte encoding on both back ends, file sectors, pops past the end, and
// the script type's methods and argument checks.

#include "script/support/StreamerScriptFixture.h"

#include <memory>

using nimbus_misc::BinaryStreamer;
using nimbus_misc::BinaryStreamerFile;
using nimbus_misc::BinaryStreamerMemory;

namespace
{

using BinaryStreamerTest = StreamerScriptTest;

// Every typed push, in order, and the bytes it gives.
void PushEveryType( BinaryStreamer& streamer )
{
    // The values are chosen so that their bytes differ: 0x05765347 has four different ones, so a
    // swapped order would show in the dump. -2 as a short gives FF FE.
    streamer.pushChar( 'A' );
    streamer.pushShort( -2 );
    streamer.pushInt( 0x05765347 );
    streamer.pushFloat( 1.0f );
    streamer.pushDouble( 1.0 );
    streamer.pushV2( { 1.0f, -2.0f } );
    streamer.pushV3( { 0.0f, 0.5f, 2.0f } );
    streamer.pushV4( { 1.0f, 2.0f, 3.0f, 4.0f } );
    // An empty string still takes five bytes, a four-byte length of zero and the terminating zero.
    // "abc" takes eight: the length, three characters and the zero, which the length does not
    // count.
    streamer.pushString( "" );
    streamer.pushString( "abc" );
}
// One row for each push in PushEveryType, in the same order: 1 + 2 + 4 + 4 + 8 + 8 + 12 + 16 + 5 +
// 8 = 68 bytes. A push added there needs its row here, its pop in PopEveryType and a new byte size
// in the test below.
const char kEveryType[] = "41 "
                          "FF FE "
                          "05 76 53 47 "
                          "3F 80 00 00 "
                          "3F F0 00 00 00 00 00 00 "
                          "3F 80 00 00 C0 00 00 00 "
                          "00 00 00 00 3F 00 00 00 40 00 00 00 "
                          "3F 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00 "
                          "00 00 00 00 00 "
                          "00 00 00 03 61 62 63 00";

// Nothing in the stream marks a value's type, so the pops must follow PushEveryType exactly; one
// pop of another width would shift every value after it.
void PopEveryType( BinaryStreamer& streamer )
{
    EXPECT_EQ( streamer.popChar(), 'A' );
    EXPECT_EQ( streamer.popShort(), -2 );
    EXPECT_EQ( streamer.popInt(), 0x05765347 );
    EXPECT_EQ( streamer.popFloat(), 1.0f );
    EXPECT_EQ( streamer.popDouble(), 1.0 );
    const math::v2 v2 = streamer.popV2();
    EXPECT_EQ( v2.x, 1.0f );
    EXPECT_EQ( v2.y, -2.0f );
    const math::v3 v3 = streamer.popV3();
    EXPECT_EQ( v3.z, 2.0f );
    const math::v4 v4 = streamer.popV4();
    EXPECT_EQ( v4.w, 4.0f );
    EXPECT_EQ( streamer.popString(), "" );
    EXPECT_EQ( streamer.popString(), "abc" );
    // The last pop ends exactly at the last byte. Standing at the end is not a failure; only a pop
    // that asks for more than is left sets the flag.
    EXPECT_TRUE( streamer.eof() );
    EXPECT_FALSE( streamer.failed() );
}

TEST_F( BinaryStreamerTest, TypedValuesAreBigEndianOnBothBackEnds )
{
    BinaryStreamerMemory memory;
    PushEveryType( memory );
    EXPECT_EQ( Hex( memory ), kEveryType );
    // The pushes left the position at byte 68. Opening again with no buffer goes back to the first
    // byte and keeps the data, so the pops find what was pushed.
    EXPECT_TRUE( memory.openMemory( BinaryStreamer::kRead, nullptr ) );
    PopEveryType( memory );

    BinaryStreamerFile file;
    ASSERT_TRUE( file.openFile( BinaryStreamer::kWrite, "typed.bin" ) );
    PushEveryType( file );
    // The 68 bytes are far less than a sector, so they reach the disk only with the close; the
    // file must not be read back before it.
    EXPECT_TRUE( file.close() );
    EXPECT_EQ( Hex( Read( "data-win32/typed.bin" ) ), kEveryType );
    ASSERT_TRUE( file.openFile( BinaryStreamer::kRead, "typed.bin" ) );
    // A file open for reading reports its full size, here the sum of the rows above.
    EXPECT_EQ( file.byteSize(), 68 );
    PopEveryType( file );
}

TEST_F( BinaryStreamerTest, FileSectorsAndTheEndOfTheFile )
{
    // 70000 bytes are one sector of 65536 and a rest of 4464. Multiplying by 7, an odd number,
    // takes the low byte through all 256 values before it repeats, so a byte lost or doubled at
    // the boundary breaks the comparison.
    std::string bytes( 70000, '\0' );
    for ( std::size_t index = 0; index < bytes.size(); ++index )
        bytes[index] = char( index * 7 );
    {
        BinaryStreamerFile file;
        ASSERT_TRUE( file.openFile( BinaryStreamer::kWrite, "big.bin" ) );
        // The size stays 0 for a file being written, even with bytes pending; tell() is what
        // counts the pushed bytes.
        EXPECT_EQ( file.byteSize(), 0 );
        file.pushData( bytes.data(), 65536 );
        EXPECT_EQ( Read( "data-win32/big.bin" ).size(), 0u ); // a full sector waits for more
        file.pushData( bytes.data() + 65536, 70000 - 65536 );
        // The further 4464 bytes push the full sector out and stay pending themselves, while
        // tell() counts both parts: 65536 + 4464 = 70000.
        EXPECT_EQ( Read( "data-win32/big.bin" ).size(), 65536u );
        EXPECT_EQ( file.tell(), 70000 );
        // Destruction closes the file, writing the last 4464 bytes.
    }
    EXPECT_EQ( Read( "data-win32/big.bin" ), bytes );

    BinaryStreamerFile file;
    ASSERT_TRUE( file.openFile( BinaryStreamer::kRead, "big.bin" ) );
    std::string back( 70000, '\0' );
    file.popData( back.data(), 30000 ); // pops that cross the sector boundary
    // This pop starts at 30000 and takes 35536 bytes from the first sector and 4464 from the
    // second, so it has to load the next sector halfway through.
    file.popData( back.data() + 30000, 40000 );
    EXPECT_EQ( back, bytes );
    EXPECT_EQ( file.tell(), 70000 );
    // All 70000 bytes are consumed, which sets the end of file but not the failure flag. The pop
    // that follows is the first to ask for too much.
    EXPECT_TRUE( file.eof() );
    EXPECT_FALSE( file.failed() );

    // Past the end: zeros and the failure flag, never a wait for more bytes.
    EXPECT_EQ( file.popInt(), 0 );
    EXPECT_TRUE( file.failed() );
    // With no bytes left there is no length to read either, and the result is an empty string.
    EXPECT_EQ( file.popString(), "" );

    // A file opened for reading takes no pushes; one opened for writing gives no pops.
    file.pushInt( 1 );
    // Opening another file also clears the failure flag left by the pops past the end, so the next
    // failure can be told apart from the old one.
    ASSERT_TRUE( file.openFile( BinaryStreamer::kWrite, "small.bin" ) );
    EXPECT_FALSE( file.failed() );
    EXPECT_EQ( file.popChar(), 0 );
    EXPECT_TRUE( file.failed() );
    // It cannot seek, switch modes or open memory.
    file.pushInt( 3 );
    // The refused calls leave the streamer as it was: the position stays at 4, after the one
    // pushed int, and the mode is still writing.
    EXPECT_FALSE( file.seek( 0 ) );
    EXPECT_FALSE( file.openMemory( BinaryStreamer::kRead, nullptr ) );
    file.setMode( BinaryStreamer::kRead );
    // mode() returns the access mode combined with a bit for the back end, so comparing it with
    // kWrite alone would not match.
    EXPECT_EQ( file.mode(), BinaryStreamer::kWrite | BinaryStreamer::kFileBackEnd );
    EXPECT_EQ( file.tell(), 4 );
    // Opening again closes first, writing what is pending.
    ASSERT_TRUE( file.openFile( BinaryStreamer::kRead, "small.bin" ) );
    // The 3 was still pending when the file was opened for reading. Getting it back shows that
    // opening wrote it first.
    EXPECT_EQ( file.popInt(), 3 );
    // A failed open does not go back to the earlier file: small.bin was open until here, and now
    // nothing is.
    EXPECT_FALSE( file.openFile( BinaryStreamer::kRead, "missing.bin" ) );
    EXPECT_FALSE( file.isOpen() );
}

TEST_F( BinaryStreamerTest, MemoryPositionsAndPopsPastTheEnd )
{
    BinaryStreamerMemory memory;
    // Memory, unlike a file, can seek, even beyond its end. The int pushed at 10 gives 10 + 4 = 14
    // bytes, with the gap filled with zeros.
    EXPECT_TRUE( memory.seek( 10 ) );
    memory.pushInt( 0x01020304 );
    EXPECT_EQ( memory.byteSize(), 14 );
    EXPECT_EQ( Hex( memory ), "00 00 00 00 00 00 00 00 00 00 01 02 03 04" );
    EXPECT_FALSE( memory.seek( -1 ) ); // refused, position kept
    EXPECT_EQ( memory.tell(), 14 );

    // Pushing below the end overwrites.
    EXPECT_TRUE( memory.seek( 12 ) );
    // The short replaces bytes 12 and 13, until now 03 04, so the size stays 14.
    memory.pushShort( 0x0A0B );
    EXPECT_EQ( memory.byteSize(), 14 );
    EXPECT_TRUE( memory.seek( 12 ) );
    // The pop wants bytes 12 to 15 but only 12 and 13 exist. The missing low bytes count as zero,
    // and the position stops at the end, 14, not at 16.
    EXPECT_EQ( memory.popInt(), 0x0A0B0000 ); // two bytes there, two zeros
    EXPECT_TRUE( memory.failed() );
    EXPECT_EQ( memory.tell(), 14 );

    // A damaged string length pops what is there; a negative one pops nothing more.
    memory.clearFailed();
    EXPECT_TRUE( memory.seek( 0 ) );
    memory.pushInt( 0x7FFFFFFF );
    memory.pushData( "xyz", 3 );
    EXPECT_TRUE( memory.seek( 0 ) );
    const std::string text = memory.popString();
    // The length takes bytes 0 to 3, which leaves 14 - 4 = 10: "xyz", five zeros of the old gap,
    // then 0A 0B. The zeros are part of the text and do not end it.
    EXPECT_EQ( text.size(), 10u );
    EXPECT_TRUE( memory.failed() );
    memory.clearFailed();
    EXPECT_TRUE( memory.seek( 0 ) );
    memory.pushInt( -5 );
    EXPECT_TRUE( memory.seek( 0 ) );
    EXPECT_EQ( memory.popString(), "" );
    EXPECT_TRUE( memory.failed() );
    // Only the four bytes of the length were consumed.
    EXPECT_EQ( memory.tell(), 4 );

    // OpenMemory keeps the data and rewinds; with a buffer it exchanges them; Close empties.
    EXPECT_TRUE( memory.openMemory( BinaryStreamer::kRead, nullptr ) );
    // Opening memory clears the failure flag, as opening a file does.
    EXPECT_FALSE( memory.failed() );
    EXPECT_EQ( memory.byteSize(), 14 );
    std::vector<unsigned char> other = { 1, 2 };
    // The exchange works both ways: the streamer takes the two bytes and the caller's vector
    // receives the 14 that were in the streamer.
    EXPECT_TRUE( memory.openMemory( BinaryStreamer::kWrite, &other ) );
    EXPECT_EQ( Hex( memory ), "01 02" );
    EXPECT_EQ( other.size(), 14u );
    memory.setMode( BinaryStreamer::kRead );
    EXPECT_EQ( memory.mode(), BinaryStreamer::kRead | BinaryStreamer::kMemoryBackEnd );
    EXPECT_TRUE( memory.close() );
    EXPECT_EQ( memory.byteSize(), 0 );
    EXPECT_EQ( memory.lockBuffer(), nullptr );
    // A memory streamer counts as open even after close(), which only empties it; a file streamer
    // does not.
    EXPECT_TRUE( memory.isOpen() );
    EXPECT_FALSE( memory.openFile( BinaryStreamer::kRead, "typed.bin" ) );
}

TEST_F( BinaryStreamerTest, MemoryLoadsAndStoresWholeFiles )
{
    // compare() takes a handle to the base type, so the streamers are held that way. The
    // references beside them are there to reach the methods for whole files and must not outlive
    // the handles.
    common::StrongHandle<BinaryStreamer> memory( new BinaryStreamerMemory() );
    memory->pushString( "saved" );
    BinaryStreamerMemory& bytes = static_cast<BinaryStreamerMemory&>( *memory );
    EXPECT_TRUE( bytes.writeMemoryToFile( "whole.bin" ) );
    // The position stands at the end after the push, yet the file holds everything from the first
    // byte: 4 + 5 + 1 = 10 bytes.
    EXPECT_EQ( Hex( Read( "data-win32/whole.bin" ) ), "00 00 00 05 73 61 76 65 64 00" );

    common::StrongHandle<BinaryStreamer> loaded( new BinaryStreamerMemory() );
    loaded->pushInt( 9 );
    BinaryStreamerMemory& loadedBytes = static_cast<BinaryStreamerMemory&>( *loaded );
    EXPECT_FALSE( loadedBytes.readFileToMemory( "missing.bin" ) ); // nothing changes
    EXPECT_EQ( loaded->byteSize(), 4 );
    EXPECT_TRUE( loadedBytes.readFileToMemory( "whole.bin" ) );
    EXPECT_EQ( loaded->tell(), 4 ); // the position is kept
    // The positions differ, 4 here and 10 in the other, and the streamers still compare equal: the
    // bytes count, not the positions.
    EXPECT_TRUE( loaded->compare( memory ) );
    // The kept position 4 lies behind the length, so the string can be popped only after going
    // back to 0.
    EXPECT_TRUE( loaded->seek( 0 ) );
    EXPECT_EQ( loaded->popString(), "saved" );

    // A file streamer compares the whole file it has open for reading.
    common::StrongHandle<BinaryStreamer> file( new BinaryStreamerFile() );
    ASSERT_TRUE( file->openFile( BinaryStreamer::kRead, "whole.bin" ) );
    EXPECT_TRUE( file->compare( memory ) );
    // Popping the string left the position at 10, the end, so this push appends an eleventh byte
    // and the contents differ.
    loaded->pushChar( 0 );
    EXPECT_FALSE( loaded->compare( memory ) );
}

TEST_F( BinaryStreamerTest, ScriptMethodsGiveTheEncodedBytes )
{
    // PushChar keeps the low byte of 0x1FF, and PushV2 takes a vector3 but drops its third
    // component, the 7. PushRawText adds neither length nor terminator. PushArray writes each
    // element in the given width with the least significant byte first, unlike the typed pushes:
    // 258 in three bytes is 02 01 00.
    EXPECT_EQ( RunScript( "global none = Z.NewBinaryStreamer();"
                    "global m = Z.NewBinaryStreamerMemory();"
                    "m.PushChar( 0x1FF ); m.PushShort( -2 ); m.PushInt( 0x05765347 );"
                    "m.PushFloat( 1 ); m.PushDouble( 1.0 );"
                    "m.PushV2( vector3( 1, -2, 7 ) ); m.PushV3( vector3( 0, 0.5, 2 ) );"
                    "m.PushV4( vector4( 1, 2, 3, 4 ) ); m.PushString( \"abc\" ); m.PushRawText( \"hi\" );"
                    "global a = array( 2 ); a[0] = 258; a[1] = -1; m.PushArray( a, 3 );"
                    "global size = m.ByteSize(); global told = m.Tell();" ),
               "" );
    EXPECT_TRUE( Global( "none" ).IsNull() );
    EXPECT_EQ( Hex( *Streamer( "m" ) ), "FF FF FE 05 76 53 47 3F 80 00 00 3F F0 00 00 00 00 00 00 "
                                        "3F 80 00 00 C0 00 00 00 00 00 00 00 3F 00 00 00 40 00 00 00 "
                                        "3F 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00 "
                                        "00 00 00 03 61 62 63 00 68 69 02 01 00 FF FF FF" );
    // 55 bytes up to the vector4, 8 for "abc", 2 for the raw text and 2 * 3 for the array.
    EXPECT_EQ( GlobalInt( "size" ), 71 );
    EXPECT_EQ( GlobalInt( "told" ), 71 );

    // PopArray takes a number of bytes, not of elements: 6 bytes of width 3 give two. The streamer
    // e holds nine bytes, FF FF FF 80 00 00 FF 00 00, which the array pops cut up without regard
    // to the types that were pushed.
    EXPECT_EQ(
        RunScript( "m.OpenMemory( 0 );"
             "global c = m.PopChar(); global s = m.PopShort(); global i = m.PopInt();"
             "global f = m.PopFloat(); global d = m.PopDouble();"
             "global v2 = m.PopV2(); global v3 = m.PopV3(); global v4 = m.PopV4();"
             "global text = m.PopString(); global raw = m.PopRawText( 2 );"
             "global popped = m.PopArray( 6, 3 );"
             "global eof = m.Tell() == m.ByteSize();"
             "global e = Z.NewBinaryStreamerMemory();"
             "e.PushChar( -1 ); e.PushShort( -1 ); e.PushInt( 0x800000FF ); e.PushShort( 0 ); e.Seek( 0 );"
             "global widths = array( 4 ); e.PopArray( 9, 3, widths );"
             "e.Seek( 0 ); global quarters = e.PopArray( 10, 4 );"
             "global same = Z.NewBinaryStreamerMemory().CompareFile( Z.NewBinaryStreamerMemory() );" ),
        "" );
    // The byte FF comes back sign-extended, so the 0x1FF pushed is now -1.
    EXPECT_EQ( GlobalInt( "c" ), -1 );
    EXPECT_EQ( GlobalInt( "s" ), -2 );
    EXPECT_EQ( GlobalInt( "i" ), 0x05765347 );
    EXPECT_EQ( Global( "f" ).GetFloat(), 1.0f );
    // The script has no double of its own here; the popped value arrives as a float.
    EXPECT_EQ( Global( "d" ).GetFloat(), 1.0f );
    EXPECT_EQ( Global( "v2" ).m_value.m_vec3[2], 0.0f );
    EXPECT_EQ( Global( "v3" ).m_value.m_vec3[1], 0.5f );
    EXPECT_EQ( static_cast<gmVector4*>( Global( "v4" ).GetUserSafe( GM_VECTOR4 ) )->w, 4.0f );
    EXPECT_STREQ( Global( "text" ).GetCStringSafe(), "abc" );
    EXPECT_STREQ( Global( "raw" ).GetCStringSafe(), "hi" );
    const gmUserArray* popped = static_cast<gmUserArray*>( Global( "popped" ).GetUserSafe( GM_ARRAY ) );
    ASSERT_NE( popped, nullptr );
    ASSERT_EQ( popped->m_count, 2 );
    EXPECT_EQ( popped->Get( 0 ).GetInt(), 258 );
    EXPECT_EQ( popped->Get( 1 ).GetInt(), -1 );
    EXPECT_EQ( GlobalInt( "eof" ), 1 );
    // Three-byte elements, least significant byte first; the fourth element is left alone.
    const gmUserArray* widths = static_cast<gmUserArray*>( Global( "widths" ).GetUserSafe( GM_ARRAY ) );
    EXPECT_EQ( widths->Get( 0 ).GetInt(), -1 );  // FF FF FF
    EXPECT_EQ( widths->Get( 1 ).GetInt(), 128 ); // 80 00 00
    EXPECT_EQ( widths->Get( 2 ).GetInt(), 255 ); // FF 00 00
    EXPECT_TRUE( widths->Get( 3 ).IsNull() );
    // 10 bytes in elements of 4 make two whole ones; the remainder of 2 gives no element.
    EXPECT_EQ( static_cast<gmUserArray*>( Global( "quarters" ).GetUserSafe( GM_ARRAY ) )->m_count, 2 );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
}

TEST_F( BinaryStreamerTest, ScriptFileStreamers )
{
    // Mode 1 opens for writing and 0 for reading. Calls a back end does not support return 0 and
    // change nothing: after SetWriteMode the file still pops its 5. The memory streamer needs
    // Seek( 4 ) because loading keeps the position at 0, where PushChar would overwrite the first
    // byte.
    EXPECT_EQ( RunScript( "global f = Z.NewBinaryStreamerFile();"
                    "global closedOpen = f.IsOpen();"
                    "global opened = f.OpenFile( 1, \"s.bin\" ); f.PushInt( 5 ); global sized = f.ByteSize();"
                    "global seek = f.Seek( 0 ); global memory = f.OpenMemory( 1 );"
                    "global toMemory = f.ReadFileToMemory( \"s.bin\" ); global closed = f.Close();"
                    "f.OpenFile( 0, \"s.bin\" ); f.SetWriteMode(); global five = f.PopInt();"
                    "global m = Z.NewBinaryStreamerMemory();"
                    "global mOpenFile = m.OpenFile( 0, \"s.bin\" ); global mOpen = m.IsOpen();"
                    "global loaded = m.ReadFileToMemory( \"s.bin\" ); global mSize = m.ByteSize();"
                    "m.SetWriteMode(); m.Seek( 4 ); m.PushChar( 1 ); global stored = m.WriteMemoryToFile( "
                    "\"t.bin\" );" ),
               "" );
    EXPECT_EQ( GlobalInt( "closedOpen" ), 0 );
    EXPECT_EQ( GlobalInt( "opened" ), 1 );
    EXPECT_EQ( GlobalInt( "sized" ), 0 );
    EXPECT_EQ( GlobalInt( "seek" ), 0 );
    EXPECT_EQ( GlobalInt( "memory" ), 0 );
    EXPECT_EQ( GlobalInt( "toMemory" ), 0 );
    EXPECT_EQ( GlobalInt( "closed" ), 1 );
    EXPECT_EQ( GlobalInt( "five" ), 5 );
    EXPECT_EQ( GlobalInt( "mOpenFile" ), 0 );
    EXPECT_EQ( GlobalInt( "mOpen" ), 1 );
    EXPECT_EQ( GlobalInt( "loaded" ), 1 );
    EXPECT_EQ( GlobalInt( "mSize" ), 4 );
    EXPECT_EQ( GlobalInt( "stored" ), 1 );
    EXPECT_EQ( Hex( Read( "data-win32/t.bin" ) ), "00 00 00 05 01" );
}

TEST_F( BinaryStreamerTest, ScriptArgumentsAreChecked )
{
    // The array serves several rows below: its second element is not an int, and its two elements
    // are too few for the three that 12 bytes of width 4 need.
    ASSERT_EQ( RunScript( "global m = Z.NewBinaryStreamerMemory(); global a = array( 2 ); a[0] = 1; a[1] = 2.5;" ),
               "" );
    // The last row needs the method as a plain global function, so that the script can call it
    // with a table in place of the streamer.
    SetGlobal(
        "pushInt",
        m_machine.GetTypeTable( StrongWrapper<BinaryStreamer>::s_type_id )->Get( &m_machine, "PushInt" ) );
    const struct
    {
        const char* call;
        const char* message; // the whole log
    } cases[] = {
        { "m.PushInt( 1.5 );", "BinaryStreamer.PushInt: Expecting param 0 (value) as int" },
        { "m.PushString( 3 );", "BinaryStreamer.PushString: Expecting param 0 (text) as string" },
        { "m.PushV3( 3 );", "BinaryStreamer.PushV3: Expecting param 0 (value) as vector3" },
        { "m.PushV4( vector3( 1, 2, 3 ) );", "BinaryStreamer.PushV4: Expecting param 0 (value) as vector4" },
        { "m.OpenFile( 0, 7 );", "BinaryStreamer.OpenFile: Expecting param 1 (path) as string" },
        { "m.Seek( \"0\" );", "BinaryStreamer.Seek: Expecting param 0 (position) as int" },
        { "m.PopRawText( -1 );", "BinaryStreamer.PopRawText: Expecting param 0 (n) as int of 0 or more" },
        { "m.PushFloat( \"x\" );", "BinaryStreamer.PushFloat: expecting param 0 (val) as float or int" },
        { "m.PushDouble( null );", "BinaryStreamer.PushDouble: expecting param 0 (val) as float or int" },
        { "m.PushArray( a, 5 );", "BinaryStreamer.PushArray: Expecting param 1 (width) as int from 1 to 4" },
        { "m.PushArray( a, 1 );", "BinaryStreamer.PushArray: param 0 (array): element 1 is not an int" },
        { "m.PushArray( 3, 1 );", "BinaryStreamer.PushArray: Expecting param 0 (array) as array" },
        { "m.PopArray( 4, 0 );", "BinaryStreamer.PopArray: num_byte must be in the ragne 1~4" },
        { "m.PopArray( 4, 5 );", "BinaryStreamer.PopArray: num_byte must be in the ragne 1~4" },
        { "m.PopArray( 4, \"2\" );", "BinaryStreamer.PopArray: Expecting param 1 (width) as int" },
        { "m.PopArray( 12, 4, a );", "BinaryStreamer.PopArray: Array size is not enougth big" },
        { "m.CompareFile( a );",
          "BinaryStreamer.CompareFile: Expecting param 0 (other_file) as nimbus_misc::BinaryStreamer" },
        { "local t = table(); t:pushInt( 1 );",
          "BinaryStreamer.PushInt: Expecting param (pointer) as nimbus_misc::BinaryStreamer" },
    };
    // The rows share one machine and the streamer m, so a row that pushed something by mistake
    // would show in the final dump.
    for ( const auto& c : cases )
        EXPECT_EQ( RunScript( c.call ), std::string( c.message ) + "\n" ) << c.call;
    // The elements before the bad one were pushed.
    EXPECT_EQ( Hex( *Streamer( "m" ) ), "01" );
}

} // namespace
