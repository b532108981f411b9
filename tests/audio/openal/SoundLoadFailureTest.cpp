// Z.NewSound's load of a sound file on the OpenAL device (OpenAL Soft's null backend) from a
// data folder on disk: a sound that does not load prints one line under the name the script
// gave, with the file it was looked for at and why.

#include "ALDeviceFixture.h"

#include "FifoGuard.h"
#include "ScratchFolder.h"
#include "audio/SimpleAudio.h"
#include "audio/SoundFiles.h"
#include "core/file/MountManager.h"
#include "core/file/PackOfZeros.h"
#include "core/file/WholeFileLimit.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{

class SoundLoadFailureTest : public ALDeviceFixture
{
protected:
    void SetUp() override
    {
        ALDeviceFixture::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path( m_folder.Path() );
        std::filesystem::create_directory( "data-win32" );
        WriteWholeFile( "data-win32/se_tone.wav", MakeWav( WavHeader_s(), RampBytes( 800 ) ) );
        WriteWholeFile( "data-win32/se_noise.wav", "RIFF but no sound" );
        WriteWholeFile( "data-win32/BGM_noise.ogg", "OggS but no music" );
        WriteWholeFile( "data-win32/se_packed.wav.gz", "sounds are not read from gzip copies" );
    }
    void TearDown() override
    {
        Simple_Audio::sound_deinit_();
        std::filesystem::current_path( m_previous );
        ALDeviceFixture::TearDown();
    }

    ScratchFolder_c m_folder;
    std::filesystem::path m_previous;
};

} // namespace

// Only files that are there are named; a FIFO in the place of the file is told by the line that
// opening it prints alone. (Names are this test's own: a line is printed once per process.)
TEST_F( SoundLoadFailureTest, ASoundThatDoesNotLoadIsReportedOnceUnderItsName )
{
    FifoGuard_c fifo( "data-win32/se_fifo.wav" );
    const struct
    {
        const char* name;
        bool streamed;
        std::string errors; // empty: it loads
    } cases[] = {
        { "se_tone", false, "" },
        { "se_gone", false, "sound \"se_gone\" did not load: data-win32/se_gone.wav is missing\n" },
        { "se_noise", false,
          "sound \"se_noise\" did not load: data-win32/se_noise.wav is damaged or not a WAV sound\n" },
        { "se_tone", true,
          "sound \"se_tone\" did not load: data-win32/se_tone.wav is a WAV sound, and WAV sounds do not "
          "stream\n" },
        { "BGM_noise", false,
          "sound \"BGM_noise\" did not load: data-win32/BGM_noise.ogg is damaged or not an Ogg Vorbis "
          "sound\n" },
        { "se_packed", false, "sound \"se_packed\" did not load: data-win32/se_packed.wav is missing\n" },
        { "se_fifo", false, "data-win32/se_fifo.wav is not a regular file (it is a FIFO); not opened\n" },
        // Entries of the pack past the whole-file limit are refused when opened, streams too.
        { "BGM_big", false, "sound \"BGM_big\" did not load: data-win32/BGM_big.ogg is larger than 1 GiB\n" },
        { "se_big", false, "sound \"se_big\" did not load: data-win32/se_big.wav is larger than 1 GiB\n" },
    };
    pack_of_zeros::WritePack( "sounds", { { "data-win32/BGM_big.ogg", common::kMaxWholeFileBytes + 1 },
                                          { "data-win32/se_big.wav", common::kMaxWholeFileBytes + 1 } } );
    kel::PackFile_c pack( "sounds", false );
    kel::FileSystem_c::Get()->Mount( "/", &pack, false );
    fifo.Run(
        [&]
        {
            for ( const auto& c : cases )
            {
                for ( const char* when : { "first", "again" } )
                {
                    testing::internal::CaptureStderr();
                    const bool loaded = bool( Simple_Audio::load_sound( c.name, c.streamed, false ) );
                    EXPECT_EQ( loaded, c.errors.empty() ) << c.name << " " << when;
                    EXPECT_EQ( testing::internal::GetCapturedStderr(),
                               when == std::string( "first" ) ? c.errors : "" )
                        << c.name << " " << when;
                }
            }
        } );
    static_cast<kel::MountManager_c*>( kel::FileSystem_c::Get() )->Unmount( &pack );
}
