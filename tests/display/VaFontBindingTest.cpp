// The script types FontInfo and VaFont over a hand-made glyph file: codes 32 .. 126, each 10
// pixels wide, line height 16. Managers are made natively and handed to scripts in mng.

#include "display/VaFontBinding.h"

#include "FontTestFixture.h"

#include "display/DisplayFunctions.h"
#include "display/DrawableScriptTypes.h"
#include "display/ShaderProgramBinding.h"
#include "display/SpriteMng.h"
#include "render/TextureBinding.h"
#include "render/zon/StringToEnum.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/text/WStringBinding.h"

#include <algorithm>
#include <string>
#include <vector>

using lumo2d::FontInfo;
using lumo2d::SpriteMng;
using lumo2d::VaFont;

namespace
{

// Runs short scripts on a native script machine, then compares what they did with the C++ objects
// behind the script's variables. The constructor prepares the glyph file, the registered types and
// the globals mng, info and t, which the tests start from. Results come back in two ways: natively
// through Font(), Text() and m_manager, or as globals the script assigned. Wrong calls go through
// ExpectRefusals, often followed by a check that the object still has its earlier values. A test's
// scripts share one machine, so their order matters.
class VaFontBindingTest : public FontTestFixture, public ScriptRunner
{
protected:
    // The types must be registered and the glyph file written before the script at the end runs,
    // because that script uses both.
    VaFontBindingTest()
    {
        // The scripts name this font `ascii`; the folder and the .abc extension are not part of
        // the name they pass.
        Write( "data-win32/ascii.abc", RangeGlyphFile( 16, 32, 126 ) );
        gmBindStandardLibraries( &m_machine );
        gm_wstring_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
        cg_internal::RegisterShaderPrograms( m_machine );
        // Every drawable type, so that no type id left by another test's machine stands for one.
        lumo2d::RegisterDisplayFunc( m_machine );
        // The script's mng and m_manager are the same SpriteMng, so a text made by a script shows
        // up in m_manager->m_objects.
        SetGlobal( "mng", gmVar_strongwrapper( &m_machine, m_manager ) );
        // An EXPECT does not stop the test: if this script fails, the body still runs, and Font()
        // or Text() may then dereference null.
        EXPECT_EQ(
            RunScript( "global info = Z.NewFontInfo( `ascii` ); global t = Z.NewVaFont( info, mng );" ), "" );
    }

    template <class T> T* Get( const char* global )
    {
        // GetUserSafe gives null when the variable holds another type. Font() and Text()
        // dereference the result unchecked, so they need info and t to hold live objects of their
        // types.
        return static_cast<T*>( Global( global ).GetUserSafe( StrongWrapper<T>::s_type_id ) );
    }
    struct Refusal
    {
        const char* call;
        const char* message;
    };
    // Each call logs its message and ends the script.
    void ExpectRefusals( const std::vector<Refusal>& refusals )
    {
        // The calls run in order against the same globals. State checks placed after a list
        // therefore cover the whole list: a refused call that still wrote something would show
        // there.
        for ( const Refusal& refusal : refusals )
            ExpectErrorStops( refusal.call, refusal.message );
    }
    FontInfo& Font() { return *Get<FontInfo>( "info" ); }
    VaFont& Text() { return *Get<VaFont>( "t" ); }
    std::vector<float> Colour()
    {
        // Copied into a vector so that one EXPECT_EQ compares the four components together.
        return { Text().m_color[0], Text().m_color[1], Text().m_color[2], Text().m_color[3] };
    }

    // The initializer runs before the constructor body, which wraps this manager for the scripts.
    common::StrongHandle<SpriteMng> m_manager{ new SpriteMng( nullptr ) };
};

TEST_F( VaFontBindingTest, ConstructorsMakeAFontAndItsTextInTheManager )
{
    EXPECT_EQ( Font().m_lineHeight, 16 );
    // The text refers to the very FontInfo the script passed, not to a copy, so later changes
    // through info reach the text too.
    EXPECT_EQ( Text().m_info.get(), &Font() );
    // A count of exactly 1 also catches a text that is entered twice.
    EXPECT_EQ( std::count( m_manager->m_objects.begin(), m_manager->m_objects.end(), &Text() ), 1 );

    // Z.NewDrawableObject makes a text of a font; a hierarchy node may carry it.
    EXPECT_EQ( RunScript( "global made = Z.NewDrawableObject( info, mng );" ), "" );
    // ASSERT, because the next check dereferences the pointer.
    ASSERT_NE( Get<VaFont>( "made" ), nullptr );
    EXPECT_EQ( Get<VaFont>( "made" )->m_info.get(), &Font() );
    EXPECT_EQ( lumo2d::ScriptDrawable( Global( "made" ) ), Get<VaFont>( "made" ) );

    // The last call leaves out the manager and gets the same message as the one that passes the
    // wrong type there.
    ExpectRefusals( {
        { "Z.NewFontInfo( 3 );", "expecting param 0 (name) as string" },
        { "Z.NewVaFont( mng, mng );", "Expecting param 0 (info) as lumo2d::FontInfo" },
        { "Z.NewVaFont( info, info );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
        { "Z.NewVaFont( info );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
    } );
    // The two are t and made. The refused calls have left no half-made text in the manager.
    EXPECT_EQ( m_manager->m_objects.size(), 2u );
}

TEST_F( VaFontBindingTest, TextSettersAndGetters )
{
    // The colour calls overlap on purpose: SetColor stores (0.25, 0.5, 0.75, 0.5), SetRGB replaces
    // the first three with (0.125, 0, 1) and keeps 0.5, then SetAlpha replaces that with 0.75.
    EXPECT_EQ(
        RunScript( "t.SetPos( vector3( 1, 2, 3 ) ); t.SetScale( vector3( 2, 3, 4 ) ); t.SetPriority( 7 );"
                   "t.SetColor( vector4( 0.25, 0.5, 0.75, 0.5 ) ); t.SetRGB( vector3( 0.125, 0, 1 ) );"
                   "t.SetAlpha( 0.75 ); t.SetVisible( 0 ); t.SetAlign( 4 ); t.SetLineSpace( 20 );"
                   "t.SetStr( `ab` );"
                   "global pos = t.Pos(); global scale = t.Scale(); global priority = t.Priority();"
                   "global colour = t.Color(); global rgb = t.RGB(); global alpha = t.Alpha();"
                   "global visible = t.Visible(); global align = t.GetAlign(); global size = t.GetSize();" ),
        "" );
    // The script passed 3 as z; Pos() gives 0 there. Scale() does the same with the 4 it was
    // given.
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1, 2, 0 } ) );
    EXPECT_EQ( GlobalVector( "scale" ), ( std::vector<float>{ 2, 3, 0 } ) );
    EXPECT_EQ( GlobalInt( "priority" ), 7 );
    EXPECT_EQ( Colour(), ( std::vector<float>{ 0.125f, 0, 1, 0.75f } ) );
    EXPECT_EQ( GlobalVector( "rgb" ), ( std::vector<float>{ 0.125f, 0, 1 } ) );
    // The fractions used here are exact in binary, so comparing floats with EXPECT_EQ is sound.
    EXPECT_EQ( GlobalFloat( "alpha" ), 0.75f );
    EXPECT_EQ( GlobalInt( "visible" ), 0 );
    EXPECT_EQ( GlobalInt( "align" ), 4 );
    EXPECT_EQ( Text().m_lineSpace, 20 );
    EXPECT_EQ( Text().m_text, L"ab" );
    // The font's own line height, whatever the line space: 2 × 10 wide, 16 high, scaled.
    EXPECT_EQ( GlobalVector( "size" ), ( std::vector<float>{ 40, 48, 0 } ) );

    // No glyph file is written for `none`, so `ab` measures zero. The size is taken before
    // Release(), so the zero comes from a font without glyphs and not from a text without a font.
    EXPECT_EQ( RunScript( "t.SetLineSpace( -1 ); t.SetFontInfo( Z.NewFontInfo( `none` ) );"
                          "global empty = t.GetSize(); t.Release();" ),
               "" );
    EXPECT_EQ( Text().m_lineSpace, -1 );
    EXPECT_EQ( GlobalVector( "empty" ), ( std::vector<float>{ 0, 0, 0 } ) );
    // Release() drops the font and takes the text out of the manager, but the object stays
    // readable because the script's t still refers to it.
    EXPECT_EQ( Text().m_info.get(), nullptr );
    EXPECT_EQ( std::count( m_manager->m_objects.begin(), m_manager->m_objects.end(), &Text() ), 0 );
}

TEST_F( VaFontBindingTest, TextIsAStringOrAWString )
{
    // The two bytes are the UTF-8 form of one character, which must arrive as the single wide
    // character U+00E9.
    EXPECT_EQ( RunScript( "t.SetStr( `caf\xC3\xA9` );" ), "" );
    EXPECT_EQ( Text().m_text, L"caf\u00E9" );
    EXPECT_EQ( RunScript( "t.SetStr( Z.NewWString( `x\ny` ) );" ), "" );
    EXPECT_EQ( Text().m_text, L"x\ny" );
    ExpectErrorStops( "t.SetStr( 3 );", "Expecting param 0 (ws) as GM_WString" );
    // The refused call has left the earlier text in place.
    EXPECT_EQ( Text().m_text, L"x\ny" );
}

TEST_F( VaFontBindingTest, AlignmentGlobalsCombine )
{
    EXPECT_EQ( RunScript( "global values = array( g_ALIGN_LEFT, g_ALIGN_V_CENTER, g_ALIGN_RIGHT, g_ALIGN_TOP,"
                          "g_ALIGN_BOTTOM, g_ALIGN_H_CENTER );"
                          "t.SetAlign( g_ALIGN_V_CENTER | g_ALIGN_H_CENTER );" ),
               "" );
    // 2 | 32 = 34: the flags are stored combined, as given.
    EXPECT_EQ( Text().m_align, 34 );
    std::vector<int> values;
    for ( int i = 0; i < 6; ++i )
        values.push_back( Evaluate( "values[" + std::to_string( i ) + "]" ).GetInt() );
    // Each value is a bit of its own, so combining flags with | loses none of them. The order is
    // that of the array above.
    EXPECT_EQ( values, ( std::vector<int>{ 1, 2, 4, 8, 16, 32 } ) );
}

TEST_F( VaFontBindingTest, SetParamsSetsWhatIsNotNullOrNothing )
{
    // Position and colour get recognisable values first, so that a null argument that overwrote
    // them would show.
    EXPECT_EQ( RunScript( "t.SetPos( vector3( 5, 6, 0 ) ); t.SetColor( vector4( 1, 0, 0, 0.5 ) );"
                          "t.SetParams( null, `hi`, null );" ),
               "" );
    EXPECT_EQ( Text().m_text, L"hi" );
    EXPECT_EQ( Text().m_pos[0], 5 );
    EXPECT_EQ( Colour(), ( std::vector<float>{ 1, 0, 0, 0.5f } ) );
    // The call had three arguments and no align was set before it.
    EXPECT_EQ( Text().m_align, 1 );

    // The null is now in the text's place, so `hi` must survive while the other three change. The
    // align 9 is 1 | 8.
    EXPECT_EQ( RunScript( "t.SetParams( vector3( 1, 2, 0 ), null, vector4( 0, 1, 0, 1 ), 9 );" ), "" );
    EXPECT_EQ( Text().m_text, L"hi" );
    EXPECT_EQ( Text().m_pos[1], 2 );
    EXPECT_EQ( Colour(), ( std::vector<float>{ 0, 1, 0, 1 } ) );
    EXPECT_EQ( Text().m_align, 9 );

    // Apart from the call without an object, these pass a valid position (7, 7, 0) along with the
    // mistake. SetParams must check its arguments before it stores the first, or the position
    // below would read 7.
    ExpectRefusals( {
        { "t.SetParams( vector3( 7, 7, 0 ), `no` );", "expecting 3 or 4 params" },
        { "local f = t.SetParams; f( null, null, null );", "Expecting param (ptr) as lumo2d::VaFont" },
        { "t.SetParams( vector3( 7, 7, 0 ), 3, null );", "Expecting param 1 (ws) as GM_WString" },
        { "t.SetParams( vector3( 7, 7, 0 ), `no`, 1 );", "expecting param 2 (color) as vector3 or vector4" },
        { "t.SetParams( vector3( 7, 7, 0 ), `no`, null, 2.0 );", "expecting param 3 (align) as int" },
    } );
    EXPECT_EQ( Text().m_text, L"hi" );
    EXPECT_EQ( Text().m_pos[0], 1 );
    EXPECT_EQ( Text().m_align, 9 );
}

TEST_F( VaFontBindingTest, AVector3ColourIsOpaque )
{
    // A vector3 has no fourth component; the alpha becomes 1.
    EXPECT_EQ( RunScript( "t.SetColor( vector3( 0.5, 0.25, 1 ) );" ), "" );
    EXPECT_EQ( Colour(), ( std::vector<float>{ 0.5f, 0.25f, 1, 1 } ) );
    // Alpha is set to 0 first, so the 1 checked below must have been written by SetParams and
    // cannot be left over.
    EXPECT_EQ( RunScript( "t.SetAlpha( 0.0 ); t.SetParams( null, null, vector3( 1, 1, 0 ) );" ), "" );
    EXPECT_EQ( Colour(), ( std::vector<float>{ 1, 1, 0, 1 } ) );
}

TEST_F( VaFontBindingTest, WrongThisIsReportedWithItsLabel )
{
    // After Zero() the variable still has its type, so GetSize is found, but there is no text
    // behind it and the call is refused like one without an object.
    EXPECT_EQ( RunScript( "global zeroed = Z.NewVaFont( info, mng ); zeroed.Zero();" ), "" );
    // A method taken into a local and called from there gets no object as its this. The labels
    // differ by type, (ptr) for VaFont and (pointer) for FontInfo, and scripts log them as they
    // are.
    ExpectRefusals( {
        { "local f = t.SetPos; f( vector3( 1, 1, 0 ) );", "Expecting param (ptr) as lumo2d::VaFont" },
        { "zeroed.GetSize();", "Expecting param (ptr) as lumo2d::VaFont" },
        { "local f = t.SetFontInfo; f( info );", "Expecting param (ptr) as lumo2d::VaFont" },
        { "local f = info.GetFontHeight; f();", "Expecting param (pointer) as lumo2d::FontInfo" },
        { "local f = info.WordWrap; f( 10, `a`, ``, `` );", "Expecting param (pointer) as lumo2d::FontInfo" },
        { "local f = info.BlendMode; f();", "Expecting param (pointer) as lumo2d::FontInfo" },
        { "t.SetFontInfo( t );", "Expecting param 0 (info) as lumo2d::FontInfo" },
    } );
    // Neither refused SetFontInfo has replaced or cleared the font.
    EXPECT_EQ( Text().m_info.get(), &Font() );
}

TEST_F( VaFontBindingTest, FontStateMethods )
{
    EXPECT_EQ(
        RunScript( "info.SetFragVec( 1, vector3( 1, 2, 3 ) ); info.SetVertVec( 3, vector4( 4, 5, 6, 7 ) );"
                   "info.BlendColor( vector3( 0.5, 0.5, 0.5 ) ); info.BlendEq( `FUNC_ADD` );"
                   "info.BlendMode( `ONE`, `ZERO`, 0, 0 ); info.PolygonOffset( 2, 0.5 );"
                   "info.DepthTest( 2 ); info.AlphaTest( 1 ); info.AlphaFunc( 3 );" ),
        "" );
    // The reference stays good for the whole test, since later scripts change this same object.
    const FontInfo& font = Font();
    EXPECT_EQ( font.m_fragVec[1].z, 3 );
    // A vector3 leaves the fourth component 0. The blend colour does the same, unlike the text's
    // SetColor, which makes it 1.
    EXPECT_EQ( font.m_fragVec[1].w, 0 );
    EXPECT_EQ( font.m_vertVec[3].w, 7 );
    EXPECT_EQ( font.m_blendColor[3], 0 );
    EXPECT_EQ( font.m_blendEq, 1 );
    EXPECT_EQ( font.m_blendSrc, zon::StringToEnum( "ONE" ) );
    EXPECT_EQ( font.m_blendDst, zon::StringToEnum( "ZERO" ) );
    // The alpha factors were passed as the int 0 instead of a name, which is stored as -1.
    EXPECT_EQ( font.m_blendSrcAlpha, -1 );
    EXPECT_EQ( font.m_polygonOffsetFactor, 2 );
    EXPECT_EQ( font.m_polygonOffsetUnits, 0.5f );
    EXPECT_EQ( font.m_depthMode, 2 );
    EXPECT_TRUE( font.m_alphaTest );
    EXPECT_EQ( font.m_alphaFunc, 3 );

    // Slot 0 holds the font's texture; null empties a slot.
    EXPECT_EQ( RunScript( "info.SetTexture( 1, info.GetTexture( 0 ) ); info.SetTexture( 0, null );"
                          "global emptied = info.GetTexture( 0 ); global moved = info.GetTexture( 1 );" ),
               "" );
    EXPECT_TRUE( Global( "emptied" ).IsNull() );
    EXPECT_FALSE( Global( "moved" ).IsNull() );
    EXPECT_EQ( font.m_tex[0].get(), nullptr );

    // The limits differ: vector slots run from 0 to 3, texture units from 0 to 4.
    ExpectRefusals( {
        { "info.BlendMode( `ONE`, `ZERO` );", "expecting 0 or 4 params" },
        { "info.BlendMode( 1, `ZERO`, `ONE`, `ONE` );", "expecting param 0 (src) as string" },
        { "info.SetFragVec( 4, vector3( 9, 9, 9 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetVertVec( -1, vector3( 9, 9, 9 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetVertVec( 0, 9 );", "expecting param 1 (vec) as vector3 or vector4" },
        { "info.BlendColor( 1 );", "expecting param 0 (color) as vector3 or vector4" },
        { "info.PolygonOffset( 1, `x` );", "expecting param 1 (units) as float or int" },
        { "info.SetTexture( 5, null );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.GetTexture( 5 );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.SetTexture( 0, info );", "Expecting param 1 (texture) as zon::Texture2DObject" },
        { "info.SetFragBin( info );", "Expecting param 0 (ptr) as cg_internal::FragmentProgram" },
        { "info.DepthTest( 1.0 );", "expecting param 0 (mode) as int" },
    } );
    // The refused calls have changed nothing: source factor, depth mode and vertex vector 0 are as
    // before.
    EXPECT_EQ( font.m_blendSrc, zon::StringToEnum( "ONE" ) );
    EXPECT_EQ( font.m_depthMode, 2 );
    EXPECT_EQ( font.m_vertVec[0].x, 0 );

    // Without arguments BlendMode puts the factor back to -1. This has to follow the check above,
    // which still needs `ONE`.
    EXPECT_EQ( RunScript( "info.BlendMode();" ), "" );
    EXPECT_EQ( font.m_blendSrc, -1 );
}

TEST_F( VaFontBindingTest, MeasuringMatchesTheFont )
{
    EXPECT_EQ( RunScript( "global height = info.GetFontHeight();"
                          "global narrow = info.GetStrSize( `abc\nde` );"
                          "global wide = info.GetStrSize( Z.NewWString( `abc\nde` ), 30 );"
                          "global floatHeight = info.GetStrSize( `abc\nde`, 30.0 );" ),
               "" );
    // A line height of -1 asks for the font's own, which is what the script gets when it passes
    // none.
    const math::v2 own = Font().getStrSize( L"abc\nde", -1 );
    const math::v2 spaced = Font().getStrSize( L"abc\nde", 30 );
    EXPECT_EQ( GlobalInt( "height" ), 16 );
    EXPECT_EQ( GlobalVector( "narrow" ), ( std::vector<float>{ own.x, own.y, 0 } ) );
    EXPECT_EQ( GlobalVector( "wide" ), ( std::vector<float>{ spaced.x, spaced.y, 0 } ) );
    // A float line height is not taken as one: 30.0 measures the same as no second argument, while
    // the int 30 counts.
    EXPECT_EQ( GlobalVector( "floatHeight" ), GlobalVector( "narrow" ) );
    // Guards the comparisons above: if both heights were equal, they could not tell whether the 30
    // was used.
    EXPECT_NE( own.y, spaced.y );
    ExpectErrorStops( "info.GetStrSize( 1 );", "Expecting param 0 (ws) as GM_WString" );
}

TEST_F( VaFontBindingTest, WordWrapGivesTheFontsLinesAsWStrings )
{
    // Each row holds the same arguments twice, for the native call and as script text. The two
    // must be kept in step by hand.
    const struct
    {
        float width;
        const wchar_t* text;
        const wchar_t* breakAfter;
        const char* call;
    } cases[] = {
        { 45, L"aaa bbb ccc\ndd", L"", "info.WordWrap( 45, `aaa bbb ccc\ndd`, ``, `` )" },
        { 35.5f, L"aaa,bbb", L",",
          "info.WordWrap( 35.5, Z.NewWString( `aaa,bbb` ), ``, Z.NewWString( `,` ) )" },
        { 45, L"", L"", "info.WordWrap( 45, ``, ``, `` )" },
        { 0, L"aaa", L"", "info.WordWrap( 0, `aaa`, ``, `` )" },
    };
    for ( const auto& c : cases )
    {
        std::vector<std::wstring> expected;
        // The expected lines come from the font itself, so this loop tests the passing of
        // arguments and results, not the wrapping rule.
        Font().wordWrap( c.width, c.text, L"", c.breakAfter, expected );
        EXPECT_EQ( RunScript( std::string( "global lines = " ) + c.call + ";" ), "" ) << c.call;
        std::vector<std::wstring> lines;
        const int count = Evaluate( "lines.Size()" ).GetInt();
        for ( int i = 0; i < count; ++i )
        {
            // The elements must be GM_WString objects; a plain script string would give null here
            // and stop the test.
            const auto* line =
                static_cast<const GM_WString*>( Evaluate( "lines[" + std::to_string( i ) + "]" )
                                                    .GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) );
            ASSERT_NE( line, nullptr ) << c.call;
            lines.push_back( line->str );
        }
        EXPECT_EQ( lines, expected ) << c.call;
    }
    // An empty text, or width 0, wraps to no line.
    EXPECT_EQ( Evaluate( "info.WordWrap( 45, ``, ``, `` ).Size() + info.WordWrap( 0, `aaa`, ``, `` ).Size()" )
                   .GetInt(),
               0 );

    // The null shows that a missing set of break characters is refused; a script has to pass an
    // empty string instead.
    ExpectRefusals( {
        { "info.WordWrap( `10`, `a`, ``, `` );", "expecting param 0 (width) as float or int" },
        { "info.WordWrap( 10, 1, ``, `` );", "Expecting param 1 (ws) as GM_WString" },
        { "info.WordWrap( 10, `a`, null, `` );", "Expecting param 2 (ws) as GM_WString" },
        { "info.WordWrap( 10, `a`, ``, info );", "Expecting param 3 (ws) as GM_WString" },
    } );
}

} // namespace
