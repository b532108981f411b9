// The script type "FontInfo"; registered by RegisterVaFont.

#include "display/SimpleBindableBinding.h"
#include "display/VaFontBinding.h"
#include "script/text/WStringBinding.h"

#include <iterator>
#include <string>
#include <vector>

using lumo2d::FontInfo;

namespace
{

using namespace lumo2d::bindable_methods;

// These thirteen methods share one pattern: the body is a template from bindable_methods,
// instantiated for FontInfo and given the calling thread and its arguments. A further method of
// this kind needs a line here and a row in s_type_functions below.
BOUND_METHOD( gmfFontInfoSetTexture, SetTexture<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoGetTexture, GetTexture<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoSetFragVec, SetFragVec<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoSetVertVec, SetVertVec<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoBlendColor, BlendColor<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoBlendMode, BlendMode<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoBlendEq, BlendEq<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoPolygonOffset, PolygonOffset<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoDepthTest, DepthTest<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoAlphaTest, AlphaTest<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoAlphaFunc, AlphaFunc<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoSetFragBin, SetFragBin<FontInfo>( thread, args ) )
BOUND_METHOD( gmfFontInfoSetVertBin, SetVertBin<FontInfo>( thread, args ) )
SELF_METHOD( gmfFontInfoGetFontHeight, FontInfo, "pointer", thread->PushInt( int( self->m_lineHeight ) ) )

// font.GetStrSize( text [, lineHeight] ): a line height other than an int is the font's own.
int gmfFontInfoGetStrSize( gmThread* thread )
{
    SCRIPT_ARGS;
    const FontInfo* self = lumo2d::ScriptSelf<FontInfo>( args );
    std::wstring text;
    // The tests run left to right and stop at the first failure, so a failed call returns before
    // it has pushed a result.
    if ( self == nullptr || !args.text( 0, "ws", text ) )
        return GM_EXCEPTION;
    // When argument 1 is not an int, -1 goes to getStrSize, which takes a negative line height as
    // the font's own. A script's 0 is passed on as a real distance of 0, unlike in
    // GM_Font::drawAlign, where 0 selects the default.
    const math::v2 size = self->getStrSize( text, args.optInteger( 1, -1 ) );
    // The size travels as x and y of a vector3; z is just 0.
    thread->PushVector( size.x, size.y, 0.0f );
    return GM_OK;
}

// font.WordWrap( width, text, noBreakAfter, breakAfter ): an array of one new WString per line.
int gmfFontInfoWordWrap( gmThread* thread )
{
    SCRIPT_ARGS;
    const FontInfo* self = lumo2d::ScriptSelf<FontInfo>( args );
    float width = 0.0f;
    std::wstring texts[3];
    // Argument 0 is the width and argument i + 1 fills texts[i]: the text, then noBreakAfter, then
    // breakAfter. All four are required.
    if ( self == nullptr || !args.number( 0, "width", width ) || !args.text( 1, "ws", texts[0] ) ||
         !args.text( 2, "ws", texts[1] ) || !args.text( 3, "ws", texts[2] ) )
        return GM_EXCEPTION;
    std::vector<std::wstring> lines;
    self->wordWrap( width, texts[0], texts[1], texts[2], lines );
    // The lines are moved out, so the vector must not be read after this call.
    return PushWStringArray( thread, std::move( lines ) ) ? GM_OK : GM_EXCEPTION;
}

} // namespace

// Z.NewFontInfo( name )
template <> int StrongWrapper<FontInfo>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    // A font whose files did not load is still pushed: the constructor hands no failure back here,
    // so the script gets an object without glyphs instead of an exception.
    thread->Push(
        gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<FontInfo>( new FontInfo( name ) ) ) );
    return GM_OK;
}

template <> const char* StrongWrapper<FontInfo>::s_name = "FontInfo";
template <>
gmFunctionEntry StrongWrapper<FontInfo>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( FontInfo ),
    { "SetTexture", gmfFontInfoSetTexture, nullptr },
    { "GetTexture", gmfFontInfoGetTexture, nullptr },
    { "SetFragVec", gmfFontInfoSetFragVec, nullptr },
    { "SetVertVec", gmfFontInfoSetVertVec, nullptr },
    { "BlendColor", gmfFontInfoBlendColor, nullptr },
    { "BlendMode", gmfFontInfoBlendMode, nullptr },
    { "BlendEq", gmfFontInfoBlendEq, nullptr },
    { "PolygonOffset", gmfFontInfoPolygonOffset, nullptr },
    { "DepthTest", gmfFontInfoDepthTest, nullptr },
    { "AlphaTest", gmfFontInfoAlphaTest, nullptr },
    { "AlphaFunc", gmfFontInfoAlphaFunc, nullptr },
    { "SetFragBin", gmfFontInfoSetFragBin, nullptr },
    { "SetVertBin", gmfFontInfoSetVertBin, nullptr },
    { "GetFontHeight", gmfFontInfoGetFontHeight, nullptr },
    { "GetStrSize", gmfFontInfoGetStrSize, nullptr },
    { "WordWrap", gmfFontInfoWordWrap, nullptr },
};
// std::size needs the array's bound, which the initialiser above fixes, so this definition must
// follow the table. The count then keeps up with added rows by itself.
template <> int StrongWrapper<FontInfo>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

// Init is used after the specialisations above, since C++ requires an explicit specialisation to
// be declared before a use that would instantiate the general one.
void RegisterFontInfo( gmMachine& machine )
{
    StrongWrapper<FontInfo>::Init( &machine );
}

} // namespace lumo2d
