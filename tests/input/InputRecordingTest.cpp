// Binary input recordings and their text form in a fresh data folder: the golden bytes of frame
// and idle items whatever the mouse does, playback item by item (the last one included), the idle
// cap, interleaved controllers, the mouse file beside the recording and its frames, damaged files,
// the files' reuse in both directions and the text form's lines.

#include "input/InputRecording.h"
#include "input/InputRecordingText.h"

#include "FifoGuard.h"
#include "core/framework/FileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using input_recording::Frame_s;
using input_recording::Mouse_s;
using input_recording::Recording;

// An action and the one 32 above it share a bit in the recording: START is bit 15, and SHIP_FIRE
// is bit 3 together with action 3. Playing back SHIP_FIRE therefore sets both 3 and 35.
constexpr int kStart = 15;
constexpr int kShipFire = 35;

Frame_s Holding( std::initializer_list<int> actions, float axis0 = 0.0f, float axis1 = 0.0f )
{
    Frame_s frame;
    for ( int action : actions )
        frame.down[action] = true;
    frame.axis[0] = axis0;
    frame.axis[1] = axis1;
    return frame;
}

// The actions down in a frame, as a list.
std::vector<int> Down( const Frame_s& frame )
{
    std::vector<int> actions;
    for ( int action = 0; action < input_recording::kActionCount; ++action )
        if ( frame.down[action] )
            actions.push_back( action );
    return actions;
}

// Joins 32-bit words with the high byte first, the byte order of the recording and of its mouse
// file, so expected files can be written as numbers.
std::string Words( std::initializer_list<uint32_t> words )
{
    std::string bytes;
    for ( uint32_t word : words )
        for ( int shift = 24; shift >= 0; shift -= 8 )
            bytes += char( ( word >> shift ) & 0xff );
    return bytes;
}

class InputRecordingTest : public DataFolderTest
{
protected:
    InputRecordingTest()
    {
        Write( "data-win32/.keep", "" ); // the folder that plain names map to
        // Names the recording only; record and play open the file themselves, for writing or for
        // reading. The tests call setName again to close it and start over.
        m_recording.setName( "rec.bin" );
    }

    void Record( const Frame_s& frame, int times = 1 )
    {
        // The mouse stays at its default, so it adds just one item to the mouse file however many
        // frames are recorded.
        for ( int index = 0; index < times; ++index )
            m_recording.record( Mouse_s(), &frame, 1 );
    }
    std::string File() { return Read( "data-win32/rec.bin" ); }
    std::string MouseFile() { return Read( "data-win32/rec.bin.mouse" ); }
    // The mouse as the playback has it, or nothing for the live one.
    std::optional<Mouse_s> PlayedMouse()
    {
        const Mouse_s* mouse = m_recording.playedMouse();
        return mouse != nullptr ? std::optional<Mouse_s>( *mouse ) : std::nullopt;
    }
    // Plays count frames, which must all be there.
    std::vector<Frame_s> Play( int count )
    {
        std::vector<Frame_s> frames( static_cast<std::size_t>( count ) );
        for ( Frame_s& frame : frames )
            EXPECT_TRUE( m_recording.play( frame ) );
        return frames;
    }
    bool PlayEnds()
    {
        Frame_s frame;
        // This is more than a query. If a frame is left it is consumed, and if none is left the
        // playback has ended and the next play starts from the beginning.
        return !m_recording.play( frame );
    }

    Recording m_recording;
};

TEST_F( InputRecordingTest, ButtonBitsPairActionsAndDropTheMenus )
{
    // Actions 0 to 15 use their own bit and 32 and up the bit 32 below, so { 3, 35 } gives the
    // same 0x8 as either alone. The menu actions 16 and 31 have no bit and are lost.
    const struct
    {
        std::initializer_list<int> actions;
        uint32_t word;
    } cases[] = {
        { { 3 }, 0x8 },     { { 35 }, 0x8 },        { { 3, 35 }, 0x8 }, { { 41 }, 0x200 },
        { { 15 }, 0x8000 }, { { 14, 10 }, 0x4400 }, { { 16, 31 }, 0 },  { { 32, 33, 34 }, 0x7 },
    };
    for ( const auto& entry : cases )
        EXPECT_EQ( input_recording::ButtonsWord( Holding( entry.actions ) ), entry.word );

    Frame_s frame = Holding( { 16, 20 } );
    // 0x8208 has bits 3, 9 and 15. Bits 3 and 9 each set a pair of actions and bit 15 sets only
    // 15. Actions 16 and 20 were down before and must be cleared, not kept.
    input_recording::SetDownFromButtonsWord( 0x8208, frame );
    EXPECT_EQ( Down( frame ), ( std::vector<int>{ 3, 9, 15, 35, 41 } ) );
}

TEST_F( InputRecordingTest, IdleRunThenStartThenFireGoldenBytesAndPlayback )
{
    Record( Frame_s(), 100 );
    Frame_s start = Holding( { kStart }, -0.5f, 1.0f );
    // The pressures are packed from the low byte up in the order 8, 10, 9, 11, which is why the
    // values are assigned out of index order to give 0x44332211.
    start.pressure[8] = 0x11;
    start.pressure[10] = 0x22;
    start.pressure[9] = 0x33;
    start.pressure[11] = 0x44;
    Record( start );
    Record( Holding( { kShipFire } ) );

    // An idle run is one word with its count in the high half. A frame item is four words:
    // buttons, the two axes as float bits, and pressures; -0.5 is 0xbf000000 and 1.0 is
    // 0x3f800000.
    EXPECT_EQ( File(), Words( { 100u << 16, 0x8000, 0xbf000000, 0x3f800000, 0x44332211, 0x8, 0, 0, 0 } ) );

    for ( const Frame_s& frame : Play( 100 ) )
        EXPECT_TRUE( Down( frame ).empty() );
    const Frame_s played = Play( 1 )[0];
    EXPECT_EQ( Down( played ), std::vector<int>{ kStart } );
    EXPECT_EQ( played.axis[0], -0.5f );
    EXPECT_EQ( played.axis[1], 1.0f );
    EXPECT_EQ( input_recording::PressuresWord( played ), 0x44332211u );
    // The last item is played too; the call after it ends the playback.
    EXPECT_EQ( Down( Play( 1 )[0] ), ( std::vector<int>{ 3, kShipFire } ) );
    EXPECT_TRUE( PlayEnds() );
    // The next call starts again from the beginning.
    EXPECT_TRUE( Down( Play( 1 )[0] ).empty() );
}

TEST_F( InputRecordingTest, IdleRunsStopAtTheCap )
{
    Record( Frame_s(), 65536 );
    Record( Holding( { kStart } ) );
    // The count has 16 bits, so the run stops at 65535 and the 65536th idle frame is written as a
    // frame item of four zero words.
    EXPECT_EQ( File(), Words( { 0xffff0000, 0, 0, 0, 0, 0x8000, 0, 0, 0 } ) );

    int idle = 0;
    Frame_s frame;
    // The loop ends on the first frame with an action down and leaves that frame in the variable
    // for the check below.
    while ( m_recording.play( frame ) && Down( frame ).empty() )
        ++idle;
    EXPECT_EQ( idle, 65536 ); // the run and the empty frame item written at the cap
    EXPECT_EQ( Down( frame ), std::vector<int>{ kStart } );
}

TEST_F( InputRecordingTest, ControllersInterleaveAndPlayOnlyInTheirOrder )
{
    // Player 0 idles while player 1 moves; the idle count is shared by both. The mouse moves in
    // the third frame, after four controller frames.
    const Frame_s frames[][2] = {
        { Frame_s(), Holding( { 36 }, 0.25f ) },
        { Frame_s(), Frame_s() },
        { Holding( { kStart } ), Frame_s() },
        { Holding( { kShipFire } ), Holding( { 36 } ) },
    };
    const Mouse_s mice[] = { Mouse_s(), Mouse_s(), Mouse_s{ 3, 4 }, Mouse_s{ 3, 4 } };
    for ( int frame = 0; frame < 4; ++frame )
        m_recording.record( mice[frame], frames[frame], 2 );
    // The count runs across players: player 0's first idle frame gives the 1, both players of the
    // second frame give the 2, and player 1's idle third frame gives the last 1. Player 1's axis
    // of 0.25 is 0x3e800000.
    EXPECT_EQ( File(), Words( { 1u << 16, 0x10, 0x3e800000, 0, 0, 2u << 16, 0x8000, 0, 0, 0, 1u << 16, 0x8, 0,
                                0, 0, 0x10, 0, 0, 0 } ) );
    // After the MOUS header a mouse item is four words: the number of controller frames before it,
    // the button bits, x and y. Two players make two controller frames per frame, so the move in
    // the third frame is stored at 4, not 2.
    EXPECT_EQ( MouseFile(), "MOUS" + Words( { 0, 0, 0, 0, 4, 0, 3, 4 } ) );

    for ( int frame = 0; frame < 4; ++frame )
    {
        for ( const Frame_s& recorded : frames[frame] )
        {
            Frame_s played;
            ASSERT_TRUE( m_recording.play( played ) );
            // The words are compared because the action lists differ: SHIP_FIRE is recorded as
            // action 35 alone but is played back as 3 and 35.
            EXPECT_EQ( input_recording::ButtonsWord( played ), input_recording::ButtonsWord( recorded ) );
            EXPECT_EQ( played.axis[0], recorded.axis[0] );
            EXPECT_EQ( PlayedMouse(), mice[frame] ) << "frame " << frame;
        }
    }
    EXPECT_TRUE( PlayEnds() );

    // Played in the other order, player 1's first frame goes to player 0.
    m_recording.setName( "rec.bin" );
    // play has no notion of a player and hands out frames in call order, so whoever asks first
    // gets the idle frame.
    Frame_s first;
    ASSERT_TRUE( m_recording.play( first ) );
    Frame_s second;
    ASSERT_TRUE( m_recording.play( second ) );
    EXPECT_TRUE( Down( first ).empty() );
    EXPECT_EQ( Down( second ), ( std::vector<int>{ 4, 36 } ) );
}

TEST_F( InputRecordingTest, IdleFramesAndAFrameGiveTheSameBytesWhateverTheMouseDoes )
{
    for ( const bool moving : { false, true } )
    {
        // The mouse of frame index: moving and clicking every frame, or still.
        auto mouse = [moving]( int index ) {
            // x changes with each index, so no two neighbouring frames have the same mouse and
            // each one needs its own item.
            return moving ? Mouse_s{ index, 2 * index, { index % 2 == 1, false, index % 3 == 0 } }
                          : Mouse_s();
        };
        // Starts each pass with a new file. Without it the second pass would depend on the state
        // the first one left.
        m_recording.setName( "rec.bin" );
        for ( int index = 0; index < 100; ++index )
        {
            const Frame_s idle;
            m_recording.record( mouse( index ), &idle, 1 );
        }
        EXPECT_EQ( File(), "" ) << "moving " << moving << ": idle frames are written only before a frame";
        const Frame_s start = Holding( { kStart } );
        m_recording.record( mouse( 100 ), &start, 1 );
        // The bytes are the same in both passes: mouse movement must not break up an idle run,
        // which is why it has a file of its own.
        EXPECT_EQ( File(), Words( { 100u << 16, 0x8000, 0, 0, 0 } ) ) << "moving " << moving;
        // The header takes 4 bytes and each item 16. The moving pass has one item for each of its
        // 101 frames, 1620 bytes, and the still pass only the item for the first mouse, 20 bytes.
        EXPECT_EQ( MouseFile().size(), 4u + 16u * ( moving ? 101u : 1u ) ) << "moving " << moving;

        // Played back, the mouse of every frame comes with it.
        for ( int index = 0; index <= 100; ++index )
        {
            Frame_s played;
            ASSERT_TRUE( m_recording.play( played ) ) << "moving " << moving << " frame " << index;
            EXPECT_EQ( Down( played ).empty(), index < 100 ) << "moving " << moving << " frame " << index;
            EXPECT_EQ( PlayedMouse(), mouse( index ) ) << "moving " << moving << " frame " << index;
        }
        EXPECT_TRUE( PlayEnds() );
        EXPECT_EQ( PlayedMouse(), std::nullopt ) << "the live mouse is back";
    }
}

TEST_F( InputRecordingTest, TheMouseIsWrittenWhenItChangesWithTheFramesBeforeIt )
{
    const Mouse_s still{ 5, 7 };
    const Mouse_s pressed{ 5, 7, { true, false, true } };
    const Frame_s idle;
    m_recording.record( still, nullptr, 0 ); // a frame without controllers
    m_recording.record( still, &idle, 1 );
    m_recording.record( pressed, &idle, 1 );
    m_recording.record( pressed, &idle, 1 );
    const Frame_s start = Holding( { kStart } );
    m_recording.record( still, &start, 1 );
    EXPECT_EQ( File(), Words( { 3u << 16, 0x8000, 0, 0, 0 } ) );
    // Button bits 0 and 2 give 5. The first item is written by the call without controllers, at
    // position 0; the third returns to no buttons at position 3, in front of the START frame.
    EXPECT_EQ( MouseFile(), "MOUS" + Words( { 0, 0, 5, 7, 1, 5, 5, 7, 3, 0, 5, 7 } ) );

    for ( const Mouse_s& expected : { still, pressed, pressed } )
    {
        Play( 1 );
        EXPECT_EQ( PlayedMouse(), expected );
    }
    EXPECT_EQ( Down( Play( 1 )[0] ), std::vector<int>{ kStart } );
    EXPECT_EQ( PlayedMouse(), still );
}

TEST_F( InputRecordingTest, MouseFilesFromOutside )
{
    const Mouse_s held{ 1, 2, { true, false, false } };
    // The range is symmetric, so a coordinate past either end is pulled to the nearest limit and
    // not wrapped or rejected.
    const Mouse_s clamped{
        input_recording::kMouseRange, -input_recording::kMouseRange, { false, true, false } };
    // The recording has four frames, three idle and one START, and each mouse item is taken when
    // its position is reached. In the clamping row 0xfffffffa has low bits 010, so only the second
    // button counts. In the last row the item for frame 2 holds back the one behind it; both are
    // then taken at once and the later one wins.
    const struct
    {
        const char* what;
        std::optional<std::string> bytes; // the mouse file, if any
        std::optional<Mouse_s> mouse[4];  // in the four frames played
    } cases[] = {
        { "no mouse file: the mouse stays live", std::nullopt, {} },
        { "an empty file", "", {} },
        { "no header", Words( { 0, 1, 1, 2 } ), {} },
        { "an item from the second frame on",
          "MOUS" + Words( { 1, 1, 1, 2 } ),
          { std::nullopt, held, held, held } },
        { "coordinates out of range and stray button bits",
          "MOUS" + Words( { 0, 0xfffffffa, 0x7fffffff, 0x80000000 } ),
          { clamped, clamped, clamped, clamped } },
        { "an item cut short: the mouse taken last stays",
          "MOUS" + Words( { 0, 1, 1, 2, 1, 0, 5 } ),
          { held, held, held, held } },
        { "items past the recording's end",
          "MOUS" + Words( { 3, 1, 1, 2, 9, 0, 0, 0 } ),
          { std::nullopt, std::nullopt, std::nullopt, held } },
        { "frames out of order: taken when the first is reached",
          "MOUS" + Words( { 2, 0, 9, 9, 0, 1, 1, 2 } ),
          { std::nullopt, std::nullopt, held, held } },
    };
    for ( const auto& entry : cases )
    {
        Write( "data-win32/rec.bin", Words( { 3u << 16, 0x8000, 0, 0, 0 } ) );
        // The previous row may have left a mouse file behind, which would spoil the rows that need
        // none.
        std::remove( "data-win32/rec.bin.mouse" );
        if ( entry.bytes )
            Write( "data-win32/rec.bin.mouse", *entry.bytes );
        m_recording.setName( "rec.bin" );
        for ( int frame = 0; frame < 4; ++frame )
        {
            Frame_s played;
            EXPECT_TRUE( m_recording.play( played ) ) << entry.what << " frame " << frame;
            // A damaged mouse file affects only the mouse: the controller frames must still play
            // to the end.
            EXPECT_EQ( PlayedMouse(), entry.mouse[frame] ) << entry.what << " frame " << frame;
        }
        EXPECT_TRUE( PlayEnds() ) << entry.what;
        EXPECT_EQ( PlayedMouse(), std::nullopt ) << entry.what;
    }
}

TEST_F( InputRecordingTest, DamagedOrMissingFilesEndThePlayback )
{
    // An item that is cut short is dropped whole, and the complete items before it still play. The
    // last row gives the string length explicitly because its first byte is zero and would
    // otherwise end the literal.
    const struct
    {
        const char* what;
        std::string bytes;
        int frames; // played before the end
    } cases[] = {
        { "empty", "", 0 },
        { "one frame item", Words( { 0x8000, 0, 0, 0 } ), 1 },
        { "one idle item", Words( { 3u << 16 } ), 3 },
        { "truncated frame item", Words( { 0x8000, 0, 0 } ), 0 },
        { "frame item and a stray byte", Words( { 0x8000, 0, 0, 0 } ) + "x", 1 },
        { "idle item cut short", Words( { 0x8000, 0, 0, 0 } ) + std::string( "\0\2", 2 ), 1 },
    };
    for ( const auto& entry : cases )
    {
        Write( "data-win32/rec.bin", entry.bytes );
        m_recording.setName( "rec.bin" );
        for ( int frame = 0; frame < entry.frames; ++frame )
        {
            Frame_s played;
            EXPECT_TRUE( m_recording.play( played ) ) << entry.what << " frame " << frame;
        }
        EXPECT_TRUE( PlayEnds() ) << entry.what;
    }
    m_recording.setName( "missing.bin" );
    EXPECT_TRUE( PlayEnds() );
}

// A recording or its mouse file that is a FIFO is refused at once, with a line, where an open
// would wait for a writer for ever: a FIFO recording plays nothing, a FIFO mouse file leaves the
// mouse live, and a recording made over a FIFO mouse file keeps its controller frames.
TEST_F( InputRecordingTest, FifosAreRefusedWithoutWaiting )
{
    const std::string refused = " is not a regular file (it is a FIFO); not opened\n";
    {
        FifoGuard_c guard( "data-win32/fifo.bin" );
        testing::internal::CaptureStderr();
        m_recording.setName( "fifo.bin" );
        guard.Run( [&] { EXPECT_TRUE( PlayEnds() ); } );
        // The whole text is compared, so the refusal must be printed exactly once.
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "data-win32/fifo.bin" + refused );
    }

    FifoGuard_c guard( "data-win32/rec.bin.mouse" );
    // Two idle frames are enough to show that the recording plays on beside a mouse file that was
    // refused.
    Write( "data-win32/rec.bin", Words( { 2u << 16 } ) );
    m_recording.setName( "rec.bin" );
    testing::internal::CaptureStderr();
    guard.Run(
        [&]
        {
            for ( int frame = 0; frame < 2; ++frame )
            {
                Frame_s played;
                EXPECT_TRUE( m_recording.play( played ) ) << frame;
                EXPECT_EQ( PlayedMouse(), std::nullopt ) << frame;
            }
            EXPECT_TRUE( PlayEnds() );
        } );
    // Three play calls were made above but only one line is expected, so the mouse file must not
    // be tried again for each frame.
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "data-win32/rec.bin.mouse" + refused );

    FifoGuard_c written( "data-win32/out.bin.mouse" );
    m_recording.setName( "out.bin" );
    testing::internal::CaptureStderr();
    written.Run( [&] { Record( Holding( { kStart } ) ); } );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "data-win32/out.bin.mouse" + refused );
    // Only the mouse data is lost; the START frame reaches the recording complete.
    EXPECT_EQ( Read( "data-win32/out.bin" ), Words( { 0x8000, 0, 0, 0 } ) );
}

TEST_F( InputRecordingTest, AxesFromTheFileAreFiniteAndInRange )
{
    const uint32_t nan = 0x7fc00000;
    const uint32_t infinity = 0x7f800000;
    const uint32_t minusInfinity = 0xff800000;
    const uint32_t two = 0x40000000;
    const uint32_t minusTwo = 0xc0000000;
    // Each item begins with a zero buttons word, which makes it a frame item and not an idle run.
    // The axes follow as raw float bits, here ( NaN, infinity ), ( -infinity, 2 ) and ( -2, 0.5 ).
    Write( "data-win32/rec.bin",
           Words( { 0, nan, infinity, 0, 0, minusInfinity, two, 0, 0, minusTwo, 0x3f000000, 0, 0 } ) );
    m_recording.setName( "rec.bin" );
    const std::vector<Frame_s> frames = Play( 3 );
    // Values that are not finite become 0 and are not pulled to a limit, so infinity gives 0 while
    // 2 gives 1. Finite ones are clamped to -1 to 1, and 0.5 passes unchanged.
    const float expected[][2] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { -1.0f, 0.5f } };
    for ( int index = 0; index < 3; ++index )
    {
        EXPECT_EQ( frames[index].axis[0], expected[index][0] ) << index;
        EXPECT_EQ( frames[index].axis[1], expected[index][1] ) << index;
    }
}

TEST_F( InputRecordingTest, OneFileServesBothDirections )
{
    Record( Holding( { kStart } ) );
    // Playing while the file is open for writing reads what was written.
    EXPECT_EQ( Down( Play( 1 )[0] ), std::vector<int>{ kStart } );
    // Recording while it is open for reading starts a new file, idle count 0.
    Record( Frame_s(), 2 );
    Record( Holding( { kShipFire } ) );
    // The START item written first is gone, which shows that the file was begun again and not
    // appended to.
    EXPECT_EQ( File(), Words( { 2u << 16, 0x8, 0, 0, 0 } ) );
    EXPECT_EQ( Play( 3 ).size(), 3u );
    EXPECT_TRUE( PlayEnds() );
}

TEST_F( InputRecordingTest, RenamingClosesTheFileAndCapsTheName )
{
    Record( Holding( { kStart } ) );
    m_recording.setName( "other.bin" );
    Record( Holding( { kShipFire } ) );
    // The first file must already be complete under its old name, and the frame recorded after the
    // rename must not appear in it.
    EXPECT_EQ( File(), Words( { 0x8000, 0, 0, 0 } ) );
    EXPECT_EQ( Read( "data-win32/other.bin" ), Words( { 0x8, 0, 0, 0 } ) );
    // The new recording gets its own mouse file with a header and first item, although the mouse
    // has not moved since the old one.
    EXPECT_EQ( Read( "data-win32/other.bin.mouse" ), "MOUS" + Words( { 0, 0, 0, 0 } ) );

    m_recording.setName( std::string( 2000, 'n' ).c_str() );
    // The capacity includes the terminator, so a name of 2000 characters keeps kNameCapacity - 1
    // of them.
    EXPECT_EQ( std::string( m_recording.name() ), std::string( Recording::kNameCapacity - 1, 'n' ) );
    EXPECT_STREQ( input_recording::GetRecording().name(), "keyrecord.bin" );
}

TEST_F( InputRecordingTest, TextFormHasTwelveFramesALineAndIdleRunsApart )
{
    {
        // The inner scope matters: the text is read back only after the object is destroyed. The
        // /apphome path is found as rec.txt in the test's folder.
        input_recording::TextRecording text( "/apphome/rec.txt" );
        text.record( Frame_s() );
        text.record( Frame_s() );
        for ( int index = 0; index < 12; ++index )
            text.record( Holding( { kStart }, 0.5f ) );
        text.record( Frame_s() );
        Frame_s pressed; // pressures do not make a frame count
        pressed.pressure[8] = 9;
        // A frame with pressure but no buttons or axes counts as idle, so it joins the empty frame
        // before it in a run of 2.
        text.record( pressed );
        text.record( Holding( { kShipFire }, 0.0f, -1.0f ) );
    }
    std::string line;
    for ( int index = 0; index < 12; ++index )
        line += "32768, 0.500000, 0.000000, ";
    // An idle run of 2 is printed as 2 * 65536 = 131072 with two zeros, and START's bit 15 as
    // 32768. The run does not count towards the twelve frames, so the line breaks only after the
    // twelfth START. SHIP_FIRE is printed as 8, and an unfinished line has no line break.
    EXPECT_EQ( Read( "rec.txt" ), "131072, 0, 0, " + line + "\n131072, 0, 0, 8, 0.000000, -1.000000, " );
}

} // namespace
