// The script types Sprite2D, SpriteInfo and SpriteGroup on the recording null device. Managers
// are made natively and handed to scripts in the globals mng and other.

#include "display/Sprite2DBinding.h"

#include "display/ShaderProgramBinding.h"
#include "display/SpriteMng.h"
#include "render/ScriptRenderFixture.h"
#include "render/zon/Caps.h"
#include "script/libs/gmVector4.h"

#include <algorithm>
#include <string>
#include <vector>

using lumo2d::Sprite2D;
using lumo2d::SpriteGroup;
using lumo2d::SpriteInfo;
using lumo2d::SpriteMng;

namespace
{

using MngHandle = common::StrongHandle<SpriteMng>;

// Gives every test a sheet in the global info and a sprite s that uses it and belongs to mng.
// Scripts change these objects, and the tests read the same objects natively through Sprite and
// Sheet.
class Sprite2DBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the scripts below need a running machine, and some use a
        // vram global that this class does not set.
        ScriptRenderFixture::SetUp();
        cg_internal::RegisterShaderPrograms( m_machine );
        // A bare SpriteMng type: scripts here only pass managers on.
        m_savedMngType = StrongWrapper<SpriteMng>::s_type_id;
        StrongWrapper<SpriteMng>::s_type_id = m_machine.CreateUserType( "SpriteMng" );
        // Of the callbacks, just the destructor is given: when the collector frees a script's
        // wrapper, the strong handle inside it lets go of the manager.
        m_machine.RegisterUserCallbacks( StrongWrapper<SpriteMng>::s_type_id, nullptr,
                                         &StrongWrapper<SpriteMng>::s_gmGCDestructStrongHandleWrapper,
                                         nullptr );
        lumo2d::RegisterSprite2D( m_machine );
        // By now the manager type has its id, which the wrappers made here and the type checks on
        // manager arguments rely on.
        SetGlobal( "mng", gmVar_strongwrapper( &m_machine, m_manager ) );
        SetGlobal( "other", gmVar_strongwrapper( &m_machine, m_other ) );
        EXPECT_EQ( RunScript( "global info = Z.NewSpriteInfo(); global s = Z.NewSprite2D( info, mng );" ),
                   "" );
    }
    void TearDown() override
    {
        // Undoes the change to the static id, which would otherwise refer to a type created for
        // this test's machine.
        StrongWrapper<SpriteMng>::s_type_id = m_savedMngType;
        ScriptRenderFixture::TearDown();
    }

    template <class T> T* Get( const char* global )
    {
        // Gives null when the global holds a value of another type, because GetUserSafe compares
        // the type id first.
        return static_cast<T*>( Global( global ).GetUserSafe( StrongWrapper<T>::s_type_id ) );
    }
    // Dereferences without a check, so s must still hold a sprite. A test that needs more sprites
    // gives them other global names.
    Sprite2D& Sprite() { return *Get<Sprite2D>( "s" ); }
    SpriteInfo& Sheet() { return *Get<SpriteInfo>( "info" ); }

    // Every field a script sets on a sprite, in one row.
    static std::vector<float> State( const Sprite2D& sprite )
    {
        // The order is what the expected rows rely on: position at 0 and 1, depth 2, angle 3,
        // colour 4 to 7, scale 8 and 9, pivot 10 and 11, frame 12, priority 13 and visibility 14.
        // A field added in the middle shifts every row written out in the tests.
        return { sprite.m_pos[0],
                 sprite.m_pos[1],
                 sprite.m_depth,
                 sprite.m_angle,
                 sprite.m_color[0],
                 sprite.m_color[1],
                 sprite.m_color[2],
                 sprite.m_color[3],
                 sprite.m_scale[0],
                 sprite.m_scale[1],
                 sprite.m_pivot[0],
                 sprite.m_pivot[1],
                 sprite.m_frame,
                 float( sprite.getPriority() ),
                 float( sprite.isVisible() ) };
    }
    // x, y, z and w of a vector4 global.
    std::vector<float> GlobalVector4( const char* name )
    {
        const auto* vector = static_cast<const gmVector4*>( Global( name ).GetUserSafe( GM_VECTOR4 ) );
        EXPECT_NE( vector, nullptr ) << name;
        // EXPECT_NE reports the failure but does not stop, so null has to be handled before the
        // reads below. The empty result then fails the caller's comparison with four values.
        if ( vector == nullptr )
            return {};
        return { vector->x, vector->y, vector->z, vector->w };
    }
    static bool Lists( const SpriteMng& manager, const Sprite2D& sprite )
    {
        // Compares addresses, so a sprite with equal fields does not count as listed.
        return std::find( manager.m_objects.begin(), manager.m_objects.end(), &sprite ) !=
               manager.m_objects.end();
    }

    // The managers are held here as well as by the script globals, so a test can compare against
    // m_manager.get() whatever its script lets go of.
    MngHandle m_manager{ new SpriteMng( nullptr ) };
    MngHandle m_other{ new SpriteMng( nullptr ) };
    int m_savedMngType = GM_NULL;
};

// [SECTION] Sprite2D

TEST_F( Sprite2DBindingTest, NewSprite2DShowsItsSheetInItsManager )
{
    // Creating the sprite is enough to list it in the manager; the setup script makes no separate
    // call to add it.
    EXPECT_TRUE( Lists( *m_manager, Sprite() ) );
    EXPECT_EQ( Sprite().m_info.get(), &Sheet() );
    EXPECT_EQ( RunScript( "global sameSheet = s.SpriteInfo().Equal( info ); global m = s.Manager();" ), "" );
    EXPECT_EQ( GlobalInt( "sameSheet" ), 1 );
    EXPECT_EQ( Get<SpriteMng>( "m" ), m_manager.get() );

    // A missing argument is reported like one of a wrong type. The sheet is checked before the
    // manager, so a call with no arguments names parameter 0.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.NewSprite2D( mng, mng );", "Expecting param 0 (info) as lumo2d::SpriteInfo" },
        { "Z.NewSprite2D();", "Expecting param 0 (info) as lumo2d::SpriteInfo" },
        { "Z.NewSprite2D( info, info );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
        { "Z.NewSprite2D( info );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The one entry is the sprite from SetUp: none of the refused calls left a half-made sprite in
    // the list.
    EXPECT_EQ( m_manager->m_objects.size(), 1u );
}

TEST_F( Sprite2DBindingTest, SettersReachTheSpriteAndGettersReadItBack )
{
    // Numbers take ints as their values.
    EXPECT_EQ(
        RunScript( "s.SetPos( vector3( 1, 2, 3 ) ); s.SetDepth( -3 ); s.SetAngle( 2 );"
                   "s.SetColor( vector4( 0.25, 0.5, 0.75, 0.5 ) ); s.SetRGB( vector3( 0.125, 0, 1 ) );"
                   "s.SetAlpha( 1 ); s.SetScale( vector3( 2, 3, 4 ) ); s.SetPivot( vector3( 5, 6, 7 ) );"
                   "s.SetFrame( 2.5 ); s.SetPriority( 7 ); s.SetVisible( 0 );" ),
        "" );
    // The z parts 3, 4 and 7 of position, scale and pivot are dropped, and depth comes from
    // SetDepth. The colour is built in three steps: 0.25, 0.5, 0.75, 0.5 becomes 0.125, 0, 1, 0.5
    // after SetRGB, which keeps alpha, and SetAlpha then makes the last part 1.
    EXPECT_EQ( State( Sprite() ),
               ( std::vector<float>{ 1, 2, -3, 2, 0.125f, 0, 1, 1, 2, 3, 5, 6, 2.5f, 7, 0 } ) );

    EXPECT_EQ(
        RunScript( "global pos = s.Pos(); global colour = s.Color(); global rgb = s.RGB();"
                   "global alpha = s.Alpha(); global scale = s.Scale(); global pivot = s.Pivot();"
                   "global angle = s.Angle(); global frame = s.Frame(); global priority = s.Priority();"
                   "global visible = s.Visible();" ),
        "" );
    // The position has no depth.
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1, 2, 0 } ) );
    EXPECT_EQ( GlobalVector4( "colour" ), ( std::vector<float>{ 0.125f, 0, 1, 1 } ) );
    EXPECT_EQ( GlobalVector( "rgb" ), ( std::vector<float>{ 0.125f, 0, 1 } ) );
    EXPECT_EQ( GlobalFloat( "alpha" ), 1.0f );
    // Scale and pivot are stored as two numbers, so z reads back as 0 and not as the 4 and 7 that
    // were passed in.
    EXPECT_EQ( GlobalVector( "scale" ), ( std::vector<float>{ 2, 3, 0 } ) );
    EXPECT_EQ( GlobalVector( "pivot" ), ( std::vector<float>{ 5, 6, 0 } ) );
    EXPECT_EQ( GlobalFloat( "angle" ), 2.0f );
    EXPECT_EQ( GlobalFloat( "frame" ), 2.5f );
    EXPECT_EQ( GlobalInt( "priority" ), 7 );
    EXPECT_EQ( GlobalInt( "visible" ), 0 );

    // A colour result is a new object: changing it leaves the sprite alone.
    EXPECT_EQ( RunScript( "colour[0] = 9;" ), "" );
    EXPECT_EQ( Sprite().m_color[0], 0.125f );
}

TEST_F( Sprite2DBindingTest, FlipSetsTheMirroringWhateverTheScalesSign )
{
    // The sign comes from the argument and the size from the current scale. With a scale of -2, a
    // flip of -1 gives -2 and a flip of 1 gives 2; a plain multiplication would give the opposite
    // signs.
    const struct
    {
        const char* flip;
        float x, y;
    } cases[] = {
        { "vector3( -1, 1, 0 )", -2, 3 },
        { "vector3( 1, 1, 0 )", 2, 3 },
        { "vector3( -1, -1, 0 )", -2, -3 },
    };
    for ( const auto& c : cases )
    {
        // Flip changes the stored scale, so the starting value is set again for each case.
        RunScript( "s.SetScale( vector3( -2, 3, 0 ) );" );
        EXPECT_EQ( RunScript( std::string( "s.Flip( " ) + c.flip + " );" ), "" );
        EXPECT_EQ( Sprite().m_scale[0], c.x ) << c.flip;
        EXPECT_EQ( Sprite().m_scale[1], c.y ) << c.flip;
    }
}

TEST_F( Sprite2DBindingTest, SetParamsSkipsNullsAndStopsAtTheFirstWrongArgument )
{
    const std::vector<float> before = State( Sprite() );
    // The parameters are position, angle, scale, colour and frame. A null and an argument left out
    // both mean that the field keeps its value.
    EXPECT_EQ( RunScript( "s.SetParams( null, null, null, null, null ); s.SetParams();" ), "" );
    EXPECT_EQ( State( Sprite() ), before );

    EXPECT_EQ( RunScript( "s.SetParams( null, 1, null, null, 3 );" ), "" );
    EXPECT_EQ( Sprite().m_angle, 1.0f );
    EXPECT_EQ( Sprite().m_frame, 3.0f );

    // A bad frame fails after the four before it are set.
    ExpectErrorStops(
        "s.SetParams( vector3( 4, 5, 0 ), 0.5, vector3( 2, 2, 0 ), vector4( 0, 0, 0, 0.5 ), \"x\" );",
        "expecting param 4 (frame) as float or int" );
    // Position, angle, colour and scale are new, while the frame is still the 3 set by the earlier
    // call. The call is therefore not all or nothing: an error leaves the arguments before it
    // applied.
    EXPECT_EQ( State( Sprite() ),
               ( std::vector<float>{ 4, 5, 0, 0.5f, 0, 0, 0, 0.5f, 2, 2, 0, 0, 3, 0, 1 } ) );

    // A bad position fails before anything is set.
    ExpectErrorStops( "s.SetParams( vector4( 1, 1, 1, 1 ), 2 );", "expecting param 0 (pos) as vector3" );
    // The angle is still 0.5 and not the 2 from this call, because the position is checked and
    // refused before the angle is reached.
    EXPECT_EQ( Sprite().m_angle, 0.5f );
}

TEST_F( Sprite2DBindingTest, ManagersAndRelease )
{
    // SetManager has to take the sprite out of the old list as well as add it to the new one, or
    // it would be listed twice.
    EXPECT_EQ( RunScript( "s.SetManager( other );" ), "" );
    EXPECT_FALSE( Lists( *m_manager, Sprite() ) );
    EXPECT_TRUE( Lists( *m_other, Sprite() ) );

    // Release leaves the list and drops the sheet; the manager stays.
    EXPECT_EQ( RunScript( "s.Release(); global sheet = s.SpriteInfo(); global m = s.Manager();" ), "" );
    EXPECT_FALSE( Lists( *m_other, Sprite() ) );
    // Only the sprite's own reference to the sheet is gone. The global info still holds the sheet
    // itself.
    EXPECT_TRUE( Global( "sheet" ).IsNull() );
    EXPECT_EQ( Get<SpriteMng>( "m" ), m_other.get() );
}

TEST_F( Sprite2DBindingTest, WrongSpriteArgumentsChangeNothing )
{
    const std::vector<float> before = State( Sprite() );
    // Vector sizes are strict in both directions: SetColor refuses a vector3 and SetRGB a vector4.
    // Float parameters take ints, but the priority does not take a float.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "s.SetColor( 1 );", "expecting param 0 (color) as vector4" },
        { "s.SetColor( vector3( 1, 0, 0 ) );", "expecting param 0 (color) as vector4" },
        { "s.SetRGB( vector4( 1, 0, 0, 1 ) );", "expecting param 0 (color) as vector3" },
        { "s.SetAlpha( \"half\" );", "expecting param 0 (alpha) as float or int" },
        { "s.SetPos();", "expecting param 0 (pos) as vector3" },
        { "s.SetDepth( null );", "expecting param 0 (val) as float or int" },
        { "s.SetPriority( 1.5 );", "expecting param 0 (priority) as int" },
        { "s.SetScale( 2 );", "expecting param 0 (scale) as vector3" },
        { "s.Flip( -1 );", "expecting param 0 (flip) as vector3" },
        { "s.SetPivot( {} );", "expecting param 0 (pivot) as vector3" },
        { "s.SetAngle( vector3( 1, 0, 0 ) );", "expecting param 0 (angle) as float or int" },
        { "s.SetFrame( \"2\" );", "expecting param 0 (f) as float or int" },
        { "s.SetManager( null );", "Expecting param 0 (ptr) as lumo2d::SpriteMng" },
        { "s.SetManager( info );", "Expecting param 0 (ptr) as lumo2d::SpriteMng" },
    };
    for ( const auto& c : cases )
    {
        ExpectErrorStops( c.call, c.message );
        // Compared after each call and not once at the end, so a failure names the call that
        // changed something.
        EXPECT_EQ( State( Sprite() ), before ) << c.call;
    }
    // State does not include the manager, so the two refused SetManager calls need this check of
    // their own.
    EXPECT_TRUE( Lists( *m_manager, Sprite() ) );
}

// [SECTION] SpriteInfo

TEST_F( Sprite2DBindingTest, SheetGrid )
{
    // A new sheet counts as a single tile before any grid is set.
    EXPECT_EQ( Evaluate( "info.GetFrameCount()" ).GetInt(), 1 );
    EXPECT_EQ( RunScript( "info.SetTile( 4, 2 ); info.SetSrcSize( 256, 64 );" ), "" );
    // Four columns by two rows give 8 frames, and a source of 256 by 64 gives tiles of 256 / 4 =
    // 64 by 64 / 2 = 32.
    EXPECT_EQ( Evaluate( "info.GetFrameCount()" ).GetInt(), 8 );
    EXPECT_EQ( Evaluate( "info.GetTileWidth()" ).GetInt(), 64 );
    EXPECT_EQ( Evaluate( "info.GetTileHeight()" ).GetInt(), 32 );
    // Two getters are packed into one number so that swapped values show: 4 * 10 + 2 is 42, where
    // a swap would give 24. The next line does the same with 256 * 1000 + 64.
    EXPECT_EQ( Evaluate( "info.GetDivisionX() * 10 + info.GetDivisionY()" ).GetInt(), 42 );
    EXPECT_EQ( Evaluate( "info.GetSrcWidth() * 1000 + info.GetSrcHeight()" ).GetInt(), 256064 );

    // One tile centred on the sprite, sized by integer divisions.
    EXPECT_EQ(
        RunScript( "info.SetSrcSize( 100, 50 ); info.SetTile( 3, 1 ); global box = info.GetBoundingBox();" ),
        "" );
    // The row is x, y, width and height. The width is 100 / 3 = 33 with the remainder dropped, and
    // the height is 50 / 1 = 50. Halving them for the corner keeps the fraction, which gives -16.5
    // and -25.
    EXPECT_EQ( GlobalVector4( "box" ), ( std::vector<float>{ -16.5f, -25, 33, 50 } ) );

    // Tile counts below 1 would divide by zero; refused with the grid kept.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "info.SetTile( 0, 2 );", "expecting param 0 (columns) as int from 1" },
        { "info.SetTile( 2, 0 );", "expecting param 1 (rows) as int from 1" },
        { "info.SetTile( -4, 2 );", "expecting param 0 (columns) as int from 1" },
        { "info.SetTile( 2.0, 2 );", "expecting param 0 (columns) as int from 1" },
        { "info.SetSrcSize( 10 );", "expecting param 1 (height) as int" },
    };
    // The count 2.0 is refused although it is a whole number, because the grid takes ints and does
    // not convert floats.
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    EXPECT_EQ( Sheet().m_tileNumX, 3u );
    EXPECT_EQ( Sheet().m_tileNumY, 1u );
    // SetSrcSize( 10 ) had a valid width but no height. The old width of 100 shows that both
    // arguments are checked before either is stored.
    EXPECT_EQ( Sheet().m_srcWidth, 100u );

    // A grid of no tiles left by native code reads as one tile, as it binds.
    Sheet().m_tileNumX = 0;
    // With 0 columns read as 1, the width is 100 / 1 = 100 and the frame count is 1 * 1 = 1.
    EXPECT_EQ( Evaluate( "info.GetTileWidth()" ).GetInt(), 100 );
    EXPECT_EQ( Evaluate( "info.GetFrameCount()" ).GetInt(), 1 );
}

TEST_F( Sprite2DBindingTest, SheetTexturesProgramsAndConstants )
{
    // Slot 0 is filled and then cleared with null, so the checks below tell a cleared slot from
    // one that was never used. The constants are given once as a vector3 and once as a vector4 to
    // cover both forms.
    EXPECT_EQ(
        RunScript( "global t = Z.NewTexture( vram, \"Temp\" );"
                   "global v = Z.NewVertexProgram( vram, 0, 0, 0 );"
                   "global f = Z.NewFragmentProgram( vram, 0, 0, 0 );"
                   "info.SetTexture( 4, t ); info.SetTexture( 0, t ); info.SetTexture( 0, null );"
                   "global t4 = info.GetTexture( 4 ); global t0 = info.GetTexture( 0 );"
                   "info.SetVertBin( v ); info.SetFragBin( f );"
                   "global vb = info.GetVertBin(); global fb = info.GetFragBin();"
                   "info.SetVertVec( 3, vector3( 1, 2, 3 ) ); info.SetFragVec( 0, vector4( 4, 5, 6, 7 ) );" ),
        "" );
    const zon::Texture2DObject* texture = Get<zon::Texture2DObject>( "t" );
    EXPECT_EQ( Sheet().m_tex[4].get(), texture );
    EXPECT_FALSE( Sheet().m_tex[0] );
    EXPECT_EQ( Get<zon::Texture2DObject>( "t4" ), texture );
    EXPECT_TRUE( Global( "t0" ).IsNull() );
    EXPECT_EQ( Sheet().m_vertProgram.get(), Get<cg_internal::VertexProgram>( "v" ) );
    EXPECT_EQ( Sheet().m_fragProgram.get(), Get<cg_internal::FragmentProgram>( "f" ) );
    EXPECT_EQ( Get<cg_internal::VertexProgram>( "vb" ), Get<cg_internal::VertexProgram>( "v" ) );
    EXPECT_EQ( Get<cg_internal::FragmentProgram>( "fb" ), Get<cg_internal::FragmentProgram>( "f" ) );
    const math::v4 vert = Sheet().m_vertVec[3];
    const math::v4 frag = Sheet().m_fragVec[0];
    // A vector3 fills x, y and z, and w becomes 0.
    EXPECT_EQ( ( std::vector<float>{ vert.x, vert.y, vert.z, vert.w } ),
               ( std::vector<float>{ 1, 2, 3, 0 } ) );
    EXPECT_EQ( ( std::vector<float>{ frag.x, frag.y, frag.z, frag.w } ),
               ( std::vector<float>{ 4, 5, 6, 7 } ) );

    // The limits follow the arrays: five texture units, 0 to 4, and four constant vectors for each
    // stage, 0 to 3. Null clears a texture slot but is refused for a program, and a fragment
    // program is not accepted as a vertex program.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "info.SetTexture( 5, t );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.SetTexture( -1, t );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.SetTexture( 1, v );", "Expecting param 1 (texture) as zon::Texture2DObject" },
        { "info.GetTexture( 5 );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.SetVertVec( 4, vector3( 0, 0, 0 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetFragVec( -1, vector3( 0, 0, 0 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetFragVec( 1, 2 );", "expecting param 1 (vec) as vector3 or vector4" },
        { "info.SetVertBin( f );", "Expecting param 0 (ptr) as cg_internal::VertexProgram" },
        { "info.SetFragBin( null );", "Expecting param 0 (ptr) as cg_internal::FragmentProgram" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Each value here was the target of a refused call or sits next to one, so a write made before
    // the check would show.
    EXPECT_EQ( Sheet().m_tex[4].get(), texture );
    EXPECT_FALSE( Sheet().m_tex[1] );
    EXPECT_EQ( Sheet().m_vertProgram.get(), Get<cg_internal::VertexProgram>( "v" ) );
    EXPECT_EQ( Sheet().m_fragProgram.get(), Get<cg_internal::FragmentProgram>( "f" ) );
    EXPECT_EQ( Sheet().m_fragVec[1].x, 0.0f );
}

TEST_F( Sprite2DBindingTest, SheetBlendDepthAndAlphaState )
{
    struct Case
    {
        const char* call;
        int src, dst, srcAlpha, dstAlpha;
    };
    // Blend factors: the alpha factors always follow the colour ones.
    const Case blends[] = {
        { "info.BlendMode( \"ONE\", \"DST_COLOR\" );", zon::ONE, zon::DST_COLOR, -1, -1 },
        { "info.BlendMode( \"ONE\", \"ZERO\", \"SRC_ALPHA\", \"ONE\" );", zon::ONE, zon::ZERO, -1, -1 },
        { "info.BlendMode();", -1, -1, -1, -1 },
        { "info.BlendMode( \"ONE\", \"NO_SUCH_FACTOR\" );", zon::ONE, 0, -1, -1 },
    };
    for ( const Case& c : blends )
    {
        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        // All four factors are compared, so a row also fails if the names given for alpha reach
        // the alpha fields, which must stay at -1.
        EXPECT_EQ( ( std::vector<int>{ Sheet().m_blendSrc, Sheet().m_blendDst, Sheet().m_blendSrcAlpha,
                                       Sheet().m_blendDstAlpha } ),
                   ( std::vector<int>{ c.src, c.dst, c.srcAlpha, c.dstAlpha } ) )
            << c.call;
    }

    EXPECT_EQ(
        RunScript( "info.BlendEq( \"FUNC_SUBTRACT\" ); info.DepthFunc( \"LEQUAL\" ); info.DepthTest( 2 );"
                   "info.AlphaTest( 1 ); info.AlphaFunc( 3 ); info.PolygonOffset( 2, 0.5 );"
                   "info.BlendColor( vector3( 0.25, 0.5, 1 ) ); global depth = info.GetDepthTest();" ),
        "" );
    // The reference stays good for the rest of the test because the global info keeps the sheet
    // alive.
    const SpriteInfo& sheet = Sheet();
    EXPECT_EQ( sheet.m_blendEq, zon::FUNC_SUBTRACT );
    EXPECT_EQ( sheet.m_depthFunc, zon::LEQUAL );
    EXPECT_EQ( sheet.m_depthMode, 2 );
    EXPECT_EQ( GlobalInt( "depth" ), 2 );
    EXPECT_TRUE( sheet.m_alphaTest );
    EXPECT_EQ( sheet.m_alphaFunc, 3 );
    EXPECT_EQ( sheet.m_polygonOffsetFactor, 2.0f );
    EXPECT_EQ( sheet.m_polygonOffsetUnits, 0.5f );
    // A vector3 sets three parts of the blend colour, and the fourth is 0.
    EXPECT_EQ( ( std::vector<float>( std::begin( sheet.m_blendColor ), std::end( sheet.m_blendColor ) ) ),
               ( std::vector<float>{ 0.25f, 0.5f, 1, 0 } ) );
    // An unknown name is stored as 0: blending off.
    EXPECT_EQ( RunScript( "info.BlendEq( \"NONE\" );" ), "" );
    EXPECT_EQ( sheet.m_blendEq, 0 );

    // BlendMode takes 0, 2 or 4 names, so 1 and 3 are refused by count before the types matter. An
    // unknown name is accepted, as shown above, but a value that is not a string is an error.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "info.BlendMode( \"ONE\" );", "expected 2 or 4 parameters ...or 0" },
        { "info.BlendMode( \"ONE\", \"ONE\", \"ONE\" );", "expected 2 or 4 parameters ...or 0" },
        { "info.BlendMode( \"ONE\", 1 );", "expecting param 1 (dst) as string" },
        { "info.BlendMode( \"ONE\", \"ONE\", \"ONE\", null );", "expecting param 3 (dst_alpha) as string" },
        { "info.BlendEq( 1 );", "expecting param 0 (name) as string" },
        { "info.DepthFunc();", "expecting param 0 (name) as string" },
        { "info.DepthTest( \"on\" );", "expecting param 0 (mode) as int" },
        { "info.AlphaFunc( 0.5 );", "expecting param 0 (func) as int" },
        { "info.PolygonOffset( 1, null );", "expecting param 1 (units) as float or int" },
        { "info.BlendColor( 1 );", "expecting param 0 (color) as vector3 or vector4" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    EXPECT_EQ( sheet.m_blendSrc, zon::ONE );
    EXPECT_EQ( sheet.m_depthFunc, zon::LEQUAL );
    EXPECT_EQ( sheet.m_depthMode, 2 );
    // PolygonOffset( 1, null ) fails on its second argument, so the units keep the 0.5 set
    // earlier.
    EXPECT_EQ( sheet.m_polygonOffsetUnits, 0.5f );
}

TEST_F( Sprite2DBindingTest, CloneCopiesTheSheetIntoANewOne )
{
    // The grid of the original is changed after the clone is made. The 4 by 2 found in the copy
    // below therefore proves that the two sheets share no grid.
    EXPECT_EQ( RunScript( "global t = Z.NewTexture( vram, \"Temp\" ); info.SetTexture( 2, t );"
                          "info.SetTile( 4, 2 ); info.SetSrcSize( 64, 32 ); info.DepthTest( 2 );"
                          "info.BlendEq( \"FUNC_ADD\" ); info.SetFragVec( 1, vector4( 1, 2, 3, 4 ) );"
                          "global copy = info.Clone(); info.SetTile( 1, 1 );" ),
               "" );
    const SpriteInfo* copy = Get<SpriteInfo>( "copy" );
    ASSERT_NE( copy, nullptr );
    EXPECT_NE( copy, &Sheet() );
    EXPECT_EQ( copy->m_tileNumX, 4u );
    EXPECT_EQ( copy->m_tileNumY, 2u );
    EXPECT_EQ( copy->m_srcWidth, 64u );
    EXPECT_EQ( copy->m_srcHeight, 32u );
    EXPECT_EQ( copy->m_depthMode, 2 );
    EXPECT_EQ( copy->m_blendEq, zon::FUNC_ADD );
    EXPECT_EQ( copy->m_fragVec[1].w, 4.0f );
    // The texture is shared and not duplicated: the copy refers to the same object as the
    // original.
    EXPECT_EQ( copy->m_tex[2].get(), Get<zon::Texture2DObject>( "t" ) );
    // The one reference is the script's wrapper, so the clone neither takes over the original's
    // count nor leaves an extra reference behind that would keep it alive.
    EXPECT_EQ( copy->strong_count(), 1 );
}

TEST_F( Sprite2DBindingTest, BindPublishesTheGridAndTheFlagKeepsTheRenderState )
{
    zon::GlWrap& wrap = m_wrap;
    // The wrapper keeps its enable flags as bits of one word, so the constant is translated to a
    // bit number first and then shifted into a mask.
    const uint32_t blendBit = 1u << zon::GlWrap::translate_to_bit( zon::BLEND );
    EXPECT_EQ( RunScript( "info.SetTile( 4, 2 ); info.SetSrcSize( 64, 32 );" ), "" );

    // Blending is turned on behind the sheet's back. The sheet's own state would turn it off, so
    // the bit shows whether Bind applied that state.
    wrap.enable( zon::BLEND );
    EXPECT_EQ( RunScript( "info.Bind( 1 ); info.Unbind( 1 );" ), "" );
    // The grid is published in static members shared by all sheets, so they hold the values of the
    // latest bind. They are read after Unbind, which leaves them as they are.
    EXPECT_EQ( SpriteInfo::_tile_num_x, 4u );
    EXPECT_EQ( SpriteInfo::_tile_num_y, 2u );
    EXPECT_NE( wrap.currentEnableWord() & blendBit, 0u ) << "kept";

    // The sheet's blend equation 0 turns blending off.
    EXPECT_EQ( RunScript( "info.Bind( 0 ); info.Unbind( 0 );" ), "" );
    EXPECT_EQ( wrap.currentEnableWord() & blendBit, 0u );
}

// [SECTION] SpriteGroup and the checks of `this`

TEST_F( Sprite2DBindingTest, GroupMethodsChangeEverySprite )
{
    // The group is filled natively and then handed to the script. The reference count lives in the
    // sprite, so a second handle made from a raw pointer joins the existing count.
    const common::StrongHandle<SpriteGroup> group( new SpriteGroup );
    RunScript( "global s2 = Z.NewSprite2D( info, mng );" );
    group->addSprite( common::StrongHandle<Sprite2D>( &Sprite() ) );
    group->addSprite( common::StrongHandle<Sprite2D>( Get<Sprite2D>( "s2" ) ) );
    SetGlobal( "g", gmVar_strongwrapper( &m_machine, group ) );

    // The group e has no sprites. Its setters must run through without an error and without
    // changing anything.
    EXPECT_EQ(
        RunScript( "g.SetColor( vector4( 1, 0, 0, 0.5 ) ); g.SetScale( vector3( 2, 3, 0 ) ); g.SetAngle( 1 );"
                   "g.SetFrame( 4 ); g.SetVisible( 0 );"
                   "global e = Z.NewSpriteGroup(); e.SetAngle( 1 ); e.SetVisible( 1 );" ),
        "" );
    // Both sprites must show the same row. Depth, pivot and priority are still 0 because the
    // script sets none of them through the group.
    for ( const Sprite2D* sprite : { &Sprite(), Get<Sprite2D>( "s2" ) } )
        EXPECT_EQ( State( *sprite ),
                   ( std::vector<float>{ 0, 0, 0, 1, 1, 0, 0, 0.5f, 2, 3, 0, 0, 4, 0, 0 } ) );

    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "g.SetColor( vector3( 0, 0, 0 ) );", "expecting param 0 (color) as vector4" },
        { "g.SetScale( 1 );", "expecting param 0 (scale) as vector3" },
        { "g.SetAngle( null );", "expecting param 0 (angle) as float or int" },
        { "g.SetFrame( \"1\" );", "expecting param 0 (f) as float or int" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The frame is still the 4 set through the group, so the refused string was not applied to the
    // first sprite before the error.
    EXPECT_EQ( Sprite().m_frame, 4.0f );
}

TEST_F( Sprite2DBindingTest, MethodsRefuseAThisOfAnotherType )
{
    // Zero leaves a script value of the sprite type with no sprite behind it. The type alone is
    // therefore not enough for a method to go on, and the error reads like the one for a wrong
    // type.
    RunScript( "global zeroed = Z.NewSprite2D( info, mng ); zeroed.Zero();" );
    // A method taken into a local and called on its own has no sprite or sheet as this, and t.f()
    // passes the table instead. The wording differs between methods, (ptr) in some and (pointer)
    // in others, and scripts see it exactly as written here.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "local f = s.SetPos; f( vector3( 1, 1, 0 ) );", "Expecting param (ptr) as lumo2d::Sprite2D" },
        { "zeroed.Pos();", "Expecting param (ptr) as lumo2d::Sprite2D" },
        { "local f = s.SetDepth; f( 1 );", "Expecting param (pointer) as lumo2d::Sprite2D" },
        { "local f = s.SetManager; f( mng );", "Expecting param (pointer) as lumo2d::Sprite2D" },
        { "local f = s.Manager; f();", "Expecting param (pointer) as lumo2d::Sprite2D" },
        { "local t = { f = s.SetParams }; t.f();", "Expecting param (ptr) as lumo2d::Sprite2D" },
        { "local f = info.Clone; f();", "Expecting param (pointer) as lumo2d::SpriteInfo" },
        // Bind and Unbind are the later entries of their names.
        { "local f = info.Bind; f( 1 );", "Expecting param (ptr) as lumo2d::SpriteInfo" },
        { "local f = info.Unbind; f( 1 );", "Expecting param (ptr) as lumo2d::SpriteInfo" },
        { "local f = info.SetTile; f( 1, 1 );", "Expecting param (ptr) as lumo2d::SpriteInfo" },
        { "local f = info.GetBoundingBox; f();", "Expecting param (ptr) as lumo2d::SpriteInfo" },
        { "local f = info.SetTexture; f( 0, null );", "Expecting param (pointer) as lumo2d::SpriteInfo" },
        { "local f = info.GetFragBin; f();", "Expecting param (pointer) as lumo2d::SpriteInfo" },
        { "local f = Z.NewSpriteGroup().SetFrame; f( 1 );", "Expecting param (ptr) as lumo2d::SpriteGroup" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
}

} // namespace
