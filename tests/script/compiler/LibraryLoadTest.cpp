// Loading "gml0" images into a machine: round trip, debug information, and refusal of swapped
// and damaged images.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompilerTestUtil.h"
#include "script/gmByteCode.h"
#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmFunctionObject.h"
#include "script/gmLibHooks.h"
#include "script/gmMachine.h"
#include "script/gmStringObject.h"
#include "script/gmTableObject.h"

namespace
{

// After a full run x is 5, from 3 plus one for each of the two forked threads, and y is f(4) = 4 +
// 1 = 5.
const char* const s_script = "global x = 3;\n"
                             "global s = \"str\";\n"
                             "global f = function(a) { local t = { k = a }; return t.k + 1; };\n"
                             "global y = f(4);\n"
                             "foreach (i within 2) { fork { x = x + 1; } }\n"
                             "cleanup { }\n";

// Compiles a source that must be valid and returns the image bytes. With a_debug the image also
// carries names, lines and the source text; with a_swap its words are written in reversed byte
// order.
std::vector<unsigned char> WriteLibrary( const char* a_source, bool a_debug, bool a_swap = false )
{
    gmLog log;
    gmStreamBufferDynamic stream;
    // Set before any output, so that the whole image has one byte order.
    stream.SetSwapEndian( a_swap );
    EXPECT_EQ( gmCodeTree::Get().Lock( a_source, &log ), 0 );
    gmLibHooks hooks( stream, a_source );
    // The generator reads the tree held by gmCodeTree, so the tree stays locked until the
    // generator is done, and the two are unlocked in reverse order.
    EXPECT_EQ( gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &hooks, a_debug, &log ), 0 );
    gmCodeGen::Get().Unlock();
    gmCodeTree::Get().Unlock();
    // The bytes are copied out because the stream ends with this function.
    return std::vector<unsigned char>( stream.GetData(), stream.GetData() + stream.GetSize() );
}

// Returns the root function, or null when the image is refused or has no root. The stream is gone
// by the time a caller uses the function. The name "test.gm" is what a debugging machine later
// reports as the file name.
gmFunctionObject* Load( gmMachine& a_machine, const std::vector<unsigned char>& a_image )
{
    gmStreamBufferStatic stream( a_image.data(), int( a_image.size() ) );
    return gmLibHooks::BindLib( a_machine, stream, "test.gm" );
}

void RunToEnd( gmMachine& a_machine, gmFunctionObject* a_function )
{
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_NE( a_machine.CreateThread( gmVariable(), gmVariable( a_function ) ), nullptr );
    for ( int frame = 0; frame < 10 && a_machine.Execute( 17 ) > 0; ++frame )
    {
    }
}

int GlobalInt( gmMachine& a_machine, const char* a_name )
{
    // The type is not checked, so this is for globals known to hold an int.
    return a_machine.GetGlobals()->Get( &a_machine, a_name ).GetInt();
}

TEST( gmLibraryLoad, RoundTripKeepsTheCodeAndRuns )
{
    std::vector<unsigned char> image = WriteLibrary( s_script, false );
    EXPECT_EQ( WriteLibrary( s_script, false ), image ); // the writer is deterministic

    // The loaded code is the written code, with each name, string and function id turned into
    // an object that stands for the same text or function.
    gmtest::CompileResult_s compiled;
    // The same source goes through recording hooks, which gives the code as generated, to compare
    // with the code as loaded.
    gmtest::Compile( s_script, compiled );
    gmMachine machine;
    gmFunctionObject* root = Load( machine, image );
    ASSERT_NE( root, nullptr );
    const gmtest::RecordedFunction_s& recorded = compiled.hooks.Root();
    // The recorded code is counted in 32-bit words and the loaded code in bytes, hence the factor
    // 4.
    ASSERT_EQ( root->GetByteCodeLength(), int( recorded.code.size() * 4 ) );
    std::vector<unsigned int> loaded( recorded.code.size() );
    std::memcpy( loaded.data(), root->GetByteCode(), recorded.code.size() * 4 );
    // Each step handles one instruction: an opcode word and, unless its kind is gmOperandNone, one
    // operand word. The ++i in the middle moves on to the operand, so an operand is never taken
    // for an opcode.
    for ( size_t i = 0; i < loaded.size(); ++i )
    {
        gmOperandKind kind = gmByteCodeOperandKind( loaded[i] );
        EXPECT_EQ( loaded[i], recorded.code[i] ) << i;
        if ( kind == gmOperandNone )
        {
            continue;
        }
        ++i;
        if ( kind == gmOperandSymbol || kind == gmOperandString )
        {
            // In the loaded code the operand is an index into the constants of the function, while
            // in the recorded code it is an id known to the hooks. The two numbers may differ, so
            // the texts are compared.
            gmObject* object = root->GetConstants()[loaded[i]];
            EXPECT_STREQ( reinterpret_cast<gmStringObject*>( object )->GetString(),
                          compiled.hooks.Text( int( recorded.code[i] ) ).c_str() );
        }
        else if ( kind == gmOperandFunction )
        {
            gmObject* object = root->GetConstants()[loaded[i]];
            // The script holds a single function expression, the one stored in f, and its one
            // parameter identifies it.
            EXPECT_EQ( reinterpret_cast<gmFunctionObject*>( object )->GetNumParams(), 1 );
        }
        else
        {
            // Other operands, such as jump targets and local slots, must come through the image
            // unchanged.
            EXPECT_EQ( loaded[i], recorded.code[i] ) << i;
        }
    }
    EXPECT_EQ( root->GetMaxStackSize(), recorded.stackSize );
    EXPECT_EQ( root->GetNumLocals(), recorded.localCount );

    RunToEnd( machine, root );
    EXPECT_EQ( GlobalInt( machine, "y" ), 5 );
    EXPECT_EQ( GlobalInt( machine, "x" ), 5 );
    EXPECT_STREQ( machine.GetGlobals()->Get( &machine, "s" ).GetCStringSafe(), "str" );
}

TEST( gmLibraryLoad, DebugInformationFollowsTheMachine )
{
    std::vector<unsigned char> image = WriteLibrary( s_script, true );

    // One image serves both machines, so the differences below come from the debug mode of the
    // machine and not from the file.
    gmMachine plain;
    gmFunctionObject* root = Load( plain, image );
    ASSERT_NE( root, nullptr );
    EXPECT_EQ( root->GetDebugName(), nullptr );
    EXPECT_EQ( root->GetSourceId(), 0u );
    RunToEnd( plain, root );
    EXPECT_EQ( GlobalInt( plain, "y" ), 5 );

    gmMachine debugging;
    // Set before Load, because the debug information is kept or dropped while loading.
    debugging.SetDebugMode( true );
    root = Load( debugging, image );
    ASSERT_NE( root, nullptr );
    EXPECT_STREQ( root->GetDebugName(), "__main" );
    EXPECT_EQ( root->GetLine( 0 ), 1 );
    const char* source = nullptr;
    const char* filename = nullptr;
    // ASSERT, because the two pointers are still null if the lookup fails.
    ASSERT_TRUE( debugging.GetSourceCode( root->GetSourceId(), source, filename ) );
    EXPECT_STREQ( source, s_script );
    EXPECT_STREQ( filename, "test.gm" );
}

std::string LogOf( gmMachine& a_machine )
{
    return gmtest::LogText( a_machine.GetLog() );
}

TEST( gmLibraryLoad, SwappedAndEmptyImages )
{
    gmMachine machine;
    EXPECT_EQ( Load( machine, WriteLibrary( "global a = 1;", false, true ) ), nullptr );
    EXPECT_EQ( LogOf( machine ), "Error loading library\n" );

    // No functions, or no root record: null without a message.
    gmMachine quiet;
    std::vector<unsigned char> empty = WriteLibrary( "global a = 1;", false );
    unsigned int functionTable;
    // Byte 16 of the header holds the offset of the function table, which starts with a 4-byte
    // function count.
    std::memcpy( &functionTable, empty.data() + 16, 4 );
    std::vector<unsigned char> none( empty.begin(), empty.begin() + functionTable );
    // The image is cut at the function table and a count of zero is put in its place, which makes
    // a well-formed library without functions.
    none.insert( none.end(), 4, 0 );
    EXPECT_EQ( Load( quiet, none ), nullptr );
    std::vector<unsigned char> rootless = empty;
    // The offset skips the count (4), the record tag (4) and the id (4). The image has a single
    // function, so clearing this flag leaves no root at all.
    std::memset( rootless.data() + functionTable + 12, 0, 4 ); // clear the root flag
    EXPECT_EQ( Load( quiet, rootless ), nullptr );
    EXPECT_EQ( LogOf( quiet ), "" );
}

// Offset of the first code word of the root record of an image without debug information.
int RootCodeOffset( const std::vector<unsigned char>& a_image, int a_record = 0 )
{
    // Skips the function count, then a_record whole records of 28 header bytes plus code. Nested
    // functions are written before the root, so record 0 is the root just when the script has no
    // functions of its own. With a table at 26 and 16 bytes of code in record 0, record 1 starts
    // at 30 + 28 + 16 = 74 and its code at 102.
    unsigned int offset;
    std::memcpy( &offset, a_image.data() + 16, 4 );
    offset += 4;
    for ( int record = 0; record < a_record; ++record )
    {
        unsigned int codeSize;
        std::memcpy( &codeSize, a_image.data() + offset + 24, 4 );
        offset += 28 + codeSize;
    }
    return int( offset ) + 28;
}

void Poke( std::vector<unsigned char>& a_image, int a_offset, unsigned int a_word )
{
    // Writes in the byte order of the host, with no range check: the four bytes must lie inside
    // the image.
    std::memcpy( a_image.data() + a_offset, &a_word, 4 );
}

TEST( gmLibraryLoad, DamagedImagesAreRefused )
{
    // GETGLOBAL a, SETGLOBAL g, PUSHINT 0, PUSHINT 3, PUSHINT 0, DUP, SETLOCAL 1 (44),
    // FORRANGE 1 (52), BRNZ 88 (60), PUSHINT1, SETLOCAL 0, BRA 52, POP2, POP, RET
    const std::vector<unsigned char> good =
        WriteLibrary( "global g = a; local l; foreach (i within 3) { l = 1; }", false );
    int code = RootCodeOffset( good );
    // The record header is 28 bytes long, so its fields can be addressed from here: id at 4, stack
    // size at 20, code size at 24.
    int record = code - 28;
    // One damaged image: the word to write, the byte offset to write it at, and a label for the
    // failure message.
    struct Damage_s
    {
        const char* what;
        int offset;
        unsigned int word;
    };
    // The rows aim just past a limit where they can. The count is 1, so id 1 is already too large.
    // The locals l and i use slots 0 and 1, so slot 2 is outside. Byte 56 lies in the code but
    // holds the operand of FORRANGE. POP2 in place of DUP leaves one value where four are
    // expected, so later pops run below the frame. POP in place of the final RET lets control run
    // past the end.
    const Damage_s damages[] = {
        { "magic", 0, 0x30306c6d },
        { "string table beyond the end", 8, 0x7fff0000 },
        { "string table size beyond the end", 20, 0x10000 },
        { "function table beyond the end", 16, 5000 },
        { "function count too large", record - 4, 1000000 },
        { "record tag", record, 0 },
        { "record id not below the count", record + 4, 1 },
        { "code size beyond the end", record + 24, 4000 },
        { "code size not whole words", record + 24, 6 },
        { "string id beyond the table", code + 4, 100 },
        { "local beyond the frame", code + 48, 7 },
        { "range local beyond the frame", code + 56, 2 },
        { "jump into an operand", code + 64, 56 },
        { "jump beyond the code", code + 64, 4000 },
        { "pop below the frame", code + 40, BC_POP2 },
        { "last instruction falls off the end", code + 96, BC_POP },
    };
    for ( const Damage_s& damage : damages )
    {
        // Each row starts from a fresh copy, so exactly one word differs from the good image.
        std::vector<unsigned char> image = good;
        Poke( image, damage.offset, damage.word );
        gmMachine machine;
        EXPECT_EQ( Load( machine, image ), nullptr ) << damage.what;
        EXPECT_EQ( LogOf( machine ), "Error loading library\n" ) << damage.what;
    }
    // Cuts the image at each length from 0 to one byte short. The last record ends the image, so
    // even the last byte is needed. The log is not compared here.
    for ( size_t length = 0; length < good.size(); ++length )
    {
        std::vector<unsigned char> cut( good.begin(), good.begin() + long( length ) );
        gmMachine machine;
        EXPECT_EQ( Load( machine, cut ), nullptr ) << length;
    }
    gmMachine machine;
    // The undamaged image loads, so the refusals above come from the damage and not from the image
    // itself.
    EXPECT_NE( Load( machine, good ), nullptr );

    // A declared stack size below the need is raised to it, never trusted.
    std::vector<unsigned char> small = good;
    Poke( small, record + 20, 0 );
    gmFunctionObject* root = Load( machine, small );
    ASSERT_NE( root, nullptr );
    // The need is 4: three PUSHINT values for the range loop and the copy made by DUP.
    EXPECT_GE( root->GetMaxStackSize(), 4 );
}

} // namespace
