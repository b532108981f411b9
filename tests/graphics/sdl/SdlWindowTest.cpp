// The SDL window and its OpenGL display on a real X display: the hidden window, the context the
// display makes, frames, the event pump's quit and resize handling, full screen, the saved
// position and cursor pictures. Tests skip when no X display is reachable.

#include "DisplayRequired.h"
#include <GL/glew.h>

#include "ScratchFolder.h"
#include "core/engine/Engine.h"
#include "graphics/sdl/SdlImages.h"
#include "graphics/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

// Gives each test an engine, a window and a scratch folder of its own. The engine owns the window
// and the fixture owns the display, which decides the order in TearDown.
class SdlWindowTest : public DisplayTestContext
{
protected:
    void SetUp() override
    {
        // The engine has to stand before the window: it reports the window's native handle
        // afterwards and deletes the window at the end.
        m_engine = kel::Engine_c::Create();
        m_engine->Initialise( 0, nullptr );
        kel::String_c error;
        // A null window means that none could be made; the error text then becomes the reason for
        // the skip.
        m_window = kel::SdlWindow_c::Create( false, m_folder.Path().c_str(), error );
        if ( !m_window )
            LANTERN_NO_DISPLAY( error.c_str() );
    }

    void TearDown() override
    {
        // The display goes first, because it was attached to the window that Destroy deletes. In a
        // test that made no display the pointer is null and reset does nothing.
        m_display.reset();
        kel::Engine_c::Destroy(); // deletes the window
    }

    // The display made on the window, with GLEW started.
    void CreateDisplay()
    {
        m_display.reset( m_window->AttachOpenGl() );
        ASSERT_TRUE( m_display->Create( kel::GfxDisplayDesc_c{ 18, 28, true, 2, 3 } ) );
        // glewInit looks up the entry points through the current context, so it can only follow a
        // successful Create.
        ASSERT_EQ( glewInit(), GLEW_OK );
    }

    // Updates the window until done says so or five seconds passed (the X server may be busy
    // with other tests); done's last answer.
    template <typename Done_t> bool PumpUntil( Done_t done )
    {
        // 500 rounds of 10 ms make the five seconds. The condition is asked before each wait, so
        // one that already holds costs no time.
        for ( int i = 0; i < 500 && !done(); ++i )
        {
            SDL_Delay( 10 );
            m_window->Update( 0.0f );
        }
        // Asked once more because the last round's Update may have brought the awaited event. The
        // condition therefore runs repeatedly and must not change what it checks.
        return done();
    }

    ScratchFolder_c m_folder;
    kel::Engine_c* m_engine = nullptr;
    // Not owned here: Engine_c::Destroy deletes it, so it dangles after TearDown.
    kel::SdlWindow_c* m_window = nullptr;
    std::unique_ptr<kel::GfxDisplay_c> m_display;
};

TEST_F( SdlWindowTest, StartsHiddenAndItsDisplayMakesACurrentCompatibilityContext )
{
    EXPECT_NE( SDL_GetWindowFlags( m_window->GetSdlWindow() ) & SDL_WINDOW_HIDDEN, 0u );
    EXPECT_EQ( m_engine->GetNativeWindowHandle(), m_window->GetSdlWindow() );
    EXPECT_EQ( kel::GfxWindow_c::Get(), m_window );
    EXPECT_FALSE( m_window->IsMinimised() );

    CreateDisplay();
    EXPECT_EQ( SDL_GL_GetCurrentContext() != nullptr, true );
    const char* version = reinterpret_cast<const char*>( glGetString( GL_VERSION ) );
    ASSERT_NE( version, nullptr );
    // The version string begins with the major version, so comparing its first character is enough
    // for 2 and above.
    EXPECT_GE( version[0], '2' ) << version;
    GLint profile = 0;
    glGetIntegerv( GL_CONTEXT_PROFILE_MASK, &profile );
    // Only the core bit is tested, so a context that reports no profile bits at all passes too.
    EXPECT_EQ( profile & GL_CONTEXT_CORE_PROFILE_BIT, 0 ) << version;
    int width = 0;
    int height = 0;
    // The drawable size is in pixels and can differ from the window's size on a scaled screen; the
    // display has to report the pixels.
    SDL_GL_GetDrawableSize( m_window->GetSdlWindow(), &width, &height );
    EXPECT_EQ( m_display->GetWidth(), width );
    EXPECT_EQ( m_display->GetHeight(), height );
    EXPECT_GT( width, 0 );
    m_display->SetSwapInterval( 1 );

    m_display->MakeCurrent();
    glViewport( 0, 0, width, height );
    glClearColor( 0.0f, 1.0f, 0.0f, 1.0f );
    glClear( GL_COLOR_BUFFER_BIT );
    // Read before SwapBuffers, since the back buffer's content is undefined after a swap. The
    // comparison leaves out alpha, which a framebuffer need not store.
    unsigned char pixel[4] = {};
    glReadPixels( width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
    EXPECT_EQ( std::vector<int>( pixel, pixel + 3 ), ( std::vector<int>{ 0, 255, 0 } ) );
    m_display->SwapBuffers();
    // OpenGL keeps an error until it is asked for, so this one call covers the drawing and reading
    // above.
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );

    m_display->Shutdown();
    EXPECT_EQ( SDL_GL_GetCurrentContext(), nullptr );
}

TEST_F( SdlWindowTest, ADisplayWhoseContextCannotBeMadeReportsIt )
{
    // SDL keeps these attributes for the whole process and applies them to the next context. The
    // old major version is put back right after Create so that later tests don't ask for 99 as
    // well.
    int major = 0;
    SDL_GL_GetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, &major );
    SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 99 ); // no driver makes that
    m_display.reset( m_window->AttachOpenGl() );
    const bool created = m_display->Create( kel::GfxDisplayDesc_c{ 18, 28, true, 2, 3 } );
    SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, major );
    EXPECT_FALSE( created );
    EXPECT_EQ( SDL_GL_GetCurrentContext(), nullptr );
    EXPECT_EQ( m_display->GetWidth(), 0 );
}

TEST_F( SdlWindowTest, AQuitEventSetsTheQuitFlag )
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    m_window->Update( 0.0f );
    EXPECT_TRUE( m_engine->IsQuitting() );
}

TEST_F( SdlWindowTest, ClosingTheWindowSetsTheQuitFlagButClosingAnotherDoesNot )
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // An id 1000 above the window's own stands for some other window. The same event is pushed
    // again below with nothing but the id changed, so the id alone makes the difference.
    event.window.windowID = SDL_GetWindowID( m_window->GetSdlWindow() ) + 1000;
    ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    m_window->Update( 0.0f );
    EXPECT_FALSE( m_engine->IsQuitting() );
    event.window.windowID = SDL_GetWindowID( m_window->GetSdlWindow() );
    ASSERT_EQ( SDL_PushEvent( &event ), 1 );
    m_window->Update( 0.0f );
    EXPECT_TRUE( m_engine->IsQuitting() );
}

// Keeps the latest size only, as several resizes may arrive on the way, but the whole sequence of
// full screen changes, so that a repeated or missing notice shows.
class FullScreenHandler_c : public kel::WindowChangeHandler_c
{
public:
    void OnResize( int width, int height ) override
    {
        m_width = width;
        m_height = height;
    }
    void OnFullscreenChanged( bool fullScreen ) override { m_changes.push_back( fullScreen ); }

    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_changes;
};

TEST_F( SdlWindowTest, FullScreenTakesTheScreenAndTellsTheHandler )
{
    CreateDisplay();
    FullScreenHandler_c handler;
    m_window->SetChangeHandler( &handler );
    m_window->SetVisible( true );
    SDL_DisplayMode screen = {};
    ASSERT_EQ( SDL_GetDesktopDisplayMode( 0, &screen ), 0 );
    // On a screen 1280 wide the full screen and windowed widths would be equal, and the waits
    // below could not tell the two states apart.
    ASSERT_GT( screen.w, 1280 ) << "the test needs a screen larger than the window";

    m_display->SetFullScreen( true );
    EXPECT_TRUE( m_display->IsFullScreen() );
    // The new size comes back from the X server as an event, so the handler hears of it during a
    // later Update and not within SetFullScreen.
    EXPECT_TRUE( PumpUntil( [&] { return handler.m_width == screen.w; } ) );
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize( m_window->GetSdlWindow(), &width, &height );
    EXPECT_EQ( width, screen.w );
    EXPECT_EQ( height, screen.h );
    EXPECT_EQ( m_window->GetWidth(), screen.w );

    // Entered through the display and left through the window: both must work on the same state.
    m_window->ToggleFullScreen();
    EXPECT_FALSE( m_window->IsFullScreenMode() );
    EXPECT_TRUE( PumpUntil( [&] { return handler.m_width == 1280; } ) )
        << handler.m_width << " " << m_window->GetWidth();
    EXPECT_EQ( handler.m_changes, ( std::vector<bool>{ true, false } ) );
    // The handler is a local, while the window lives on until TearDown and must not keep a pointer
    // to it.
    m_window->SetChangeHandler( nullptr );
}

TEST_F( SdlWindowTest, SavedPositionIsTheWindowsRealPlace )
{
    m_window->SetPosition( 200, 150, 640, 360 );
    // The answer is not checked here; if the resize never came, the saved width compared below
    // would show it.
    PumpUntil( [&] { return m_window->GetWidth() == 640; } );
    m_window->SavePositionSetting();
    const std::string bytes = ReadWholeFile( m_folder / "settings.cfg" );
    // Four 32-bit integers, x, y, width and height, take 16 bytes, and one more byte follows.
    ASSERT_EQ( bytes.size(), 17u );
    int32_t values[4];
    std::memcpy( values, bytes.data(), sizeof( values ) );
    int x = 0;
    int y = 0;
    // The expected place is asked of SDL instead of taken as 200, 150, since a window manager may
    // put the window elsewhere.
    SDL_GetWindowPosition( m_window->GetSdlWindow(), &x, &y );
    EXPECT_EQ( values[0], x );
    EXPECT_EQ( values[1], y );
    EXPECT_EQ( values[2], 640 );
    EXPECT_EQ( values[3], 360 );
    EXPECT_EQ( bytes[16], 0 );
}

// Writes a width × height RGBA TIFF whose pixel (x, y) is (x, y, 7, 255 - x).
void WriteTiff( const std::filesystem::path& path, int width, int height )
{
    TIFF* tiff = TIFFOpen( path.c_str(), "w" );
    ASSERT_NE( tiff, nullptr );
    TIFFSetField( tiff, TIFFTAG_IMAGEWIDTH, width );
    TIFFSetField( tiff, TIFFTAG_IMAGELENGTH, height );
    TIFFSetField( tiff, TIFFTAG_SAMPLESPERPIXEL, 4 );
    TIFFSetField( tiff, TIFFTAG_BITSPERSAMPLE, 8 );
    TIFFSetField( tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB );
    TIFFSetField( tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG );
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    // Declares the fourth sample as alpha that has not been multiplied into the colours. The tag
    // takes a count and an array, hence the address.
    TIFFSetField( tiff, TIFFTAG_EXTRASAMPLES, 1, &extra );
    std::vector<unsigned char> row( size_t( width ) * 4 );
    for ( int y = 0; y < height; ++y )
    {
        for ( int x = 0; x < width; ++x )
        {
            unsigned char* pixel = &row[size_t( x ) * 4];
            pixel[0] = static_cast<unsigned char>( x );
            pixel[1] = static_cast<unsigned char>( y );
            pixel[2] = 7;
            pixel[3] = static_cast<unsigned char>( 255 - x );
        }
        ASSERT_EQ( TIFFWriteScanline( tiff, row.data(), uint32_t( y ), 0 ), 1 );
    }
    // Closing writes the directory that describes the picture; without it the file could not be
    // read back.
    TIFFClose( tiff );
}

// Runs the test in folder, so that relative paths of the file system land there.
class WorkingFolder_c
{
public:
    // The current folder belongs to the whole process. As a local of the test body, this object
    // restores it before the fixture's scratch folder goes away.
    explicit WorkingFolder_c( const std::filesystem::path& folder )
        : m_saved( std::filesystem::current_path() )
    {
        std::filesystem::current_path( folder );
    }
    ~WorkingFolder_c() { std::filesystem::current_path( m_saved ); }

private:
    std::filesystem::path m_saved;
};

TEST_F( SdlWindowTest, CursorPicturesLoadFromTiffAndBadOnesGiveTheSystemCursor )
{
    std::filesystem::create_directory( m_folder / "resources" );
    WriteTiff( m_folder / "resources/cursor.tif", 32, 32 );
    WriteWholeFile( m_folder / "resources/damaged.tif", "II*\0garbage" );
    // The pixels alone take 32 x 32 x 4 = 4096 bytes, so a cut at 300 leaves most of the picture
    // out.
    WriteWholeFile( m_folder / "resources/truncated.tif",
                    ReadWholeFile( m_folder / "resources/cursor.tif" ).substr( 0, 300 ) );
    WorkingFolder_c inFolder( m_folder.Path() );

    SDL_Surface* surface = kel::LoadTiffSurface( "resources/cursor.tif" );
    ASSERT_NE( surface, nullptr );
    EXPECT_EQ( surface->w, 32 );
    // Pixel (5, 3): three rows of pitch bytes down and five pixels of four bytes along. WriteTiff
    // gave it 5, 3, 7 and 255 - 5 = 250; rows loaded upside down would show 28 in place of 3.
    const unsigned char* pixel =
        static_cast<const unsigned char*>( surface->pixels ) + 3 * surface->pitch + 5 * 4;
    EXPECT_EQ( std::vector<int>( pixel, pixel + 4 ), ( std::vector<int>{ 5, 3, 7, 250 } ) );
    SDL_FreeSurface( surface );

    m_window->SetCursorIcon( "resources/cursor.tif", 16, 16 );
    EXPECT_NE( SDL_GetCursor(), SDL_GetDefaultCursor() );
    // The cursor set above is still in place for the first bad file, which therefore has to bring
    // the system cursor back.
    for ( const char* bad : { "resources/damaged.tif", "resources/truncated.tif", "resources/missing.tif" } )
    {
        EXPECT_EQ( kel::LoadTiffSurface( bad ), nullptr ) << bad;
        m_window->SetCursorIcon( bad, 0, 0 );
        EXPECT_EQ( SDL_GetCursor(), SDL_GetDefaultCursor() ) << bad;
    }
}

// A BMP whose header claims sides beyond any cursor is refused before SDL allocates them.
TEST_F( SdlWindowTest, BmpPicturesOfHugeSidesAreRefused )
{
    std::filesystem::create_directory( m_folder / "resources" );
    unsigned char pixels[2 * 2 * 4] = {};
    // SDL does not copy these pixels, so the array has to outlive the surface.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom( pixels, 2, 2, 32, 8, SDL_PIXELFORMAT_ABGR8888 );
    ASSERT_EQ( SDL_SaveBMP( small, ( m_folder / "resources/small.bmp" ).c_str() ), 0 );
    SDL_FreeSurface( small );
    std::string huge = ReadWholeFile( m_folder / "resources/small.bmp" );
    const int32_t side = 1 << 28;
    // A BMP stores its width at byte 18 and its height at byte 22. With both at 2^28 and 32 bits a
    // pixel, the picture would take 2^58 bytes.
    std::memcpy( &huge[18], &side, 4 );
    std::memcpy( &huge[22], &side, 4 );
    WriteWholeFile( m_folder / "resources/huge.bmp", huge );
    WorkingFolder_c inFolder( m_folder.Path() );

    // The untouched file loads, so the changed sides are what gets the other one refused.
    SDL_Surface* surface = kel::LoadBmpSurface( "resources/small.bmp" );
    ASSERT_NE( surface, nullptr );
    EXPECT_EQ( surface->w, 2 );
    SDL_FreeSurface( surface );
    EXPECT_EQ( kel::LoadBmpSurface( "resources/huge.bmp" ), nullptr );
}

} // namespace
