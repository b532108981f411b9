/*
 * Connects the script type "Font" to GM_Font. A script call first has its receiver and arguments
 * read by the Read helpers, which return false when one is unusable; the method then returns
 * GM_EXCEPTION without drawing or pushing anything. Text is carried as a Text_s, and WithText
 * picks the narrow or wide overload at the point of use, so the methods are written once for both
 * kinds. The font object keeps state between calls: the blur scale stays as last set, and shadowed
 * drawing switches the blurred flag pass by pass.
 */
#include "display/GM_FontBinding.h"

#include "script/support/ScriptArgs.h"
#include "script/support/ScriptNumbers.h"
#include "script/text/GM_WString.h"
#include "script/text/WStringBinding.h"

#include "script/libs/gmVector4.h"

#include <iterator>

namespace
{
// Passed to args.self as the class name. The name of the script type is "Font", set in s_name
// below.
const char* const CLASS_NAME = "GM_Font";

// A text argument: narrow or wide, the other null.
struct Text_s
{
    // Both pointers borrow the storage of the script's own string object, so a Text_s is for use
    // within the call that read it and must not be kept.
    const char* narrow = nullptr;
    const wchar_t* wide = nullptr;
};

// Argument index as a script string or a WString; false after logging otherwise.
bool ReadText( gmThread* thread, const ScriptArgs& args, int index, const char* name, Text_s& text )
{
    // A script string is tried first. What is not one goes to args.object, so a wrong argument is
    // reported as a missing GM_WString.
    if ( const gmStringObject* narrow = thread->ParamStringObject( index ) )
    {
        text.narrow = narrow->GetString();
        return true;
    }
    const GM_WString* wide = args.object<GM_WString>( index, name, "GM_WString" );
    if ( wide == nullptr )
        return false;
    text.wide = wide->str.c_str();
    return true;
}

// Needs a Text_s that ReadText has filled: with both pointers null, call would receive a null wide
// pointer. The callable is compiled for both character types, which is why the callers pass
// generic lambdas.
template <class Call_t> auto WithText( const Text_s& text, Call_t call )
{
    return text.narrow != nullptr ? call( text.narrow ) : call( text.wide );
}

// An int converted, a float as it is; fallback for anything else or no argument.
float NumberOr( gmThread* thread, int index, float fallback )
{
    const gmVariable& value = thread->Param( index );
    if ( value.m_type == GM_INT )
        return float( value.m_value.m_int );
    if ( value.m_type == GM_FLOAT )
        return value.m_value.m_float;
    return fallback;
}

// `this`, the position at 0 and the text at textIndex; false after logging.
bool ReadCall( gmThread* thread, const ScriptArgs& args, int textIndex, const char* textName, GM_Font*& self,
               math::v2& pos, Text_s& text )
{
    // self is checked before the arguments are read; the outputs are complete only when the result
    // is true.
    self = args.self<GM_Font>( CLASS_NAME );
    return self != nullptr && args.point( 0, "pos", pos ) &&
           ReadText( thread, args, textIndex, textName, text );
}

void DrawAt( const GM_Font& font, int x, int y, const Text_s& text, const math::v4& colour )
{
    WithText( text,
              [&]( auto chars ) {
                  font.font.draw_string_color( x, y, chars, colour.x, colour.y, colour.z, colour.w, 0.0f,
                                               false, false );
              } );
}

// Halving in floating point keeps the half pixel: a width of 33 gives 16.5, where the alignment in
// GM_Font.cpp shifts the int and gets 16.
double HalfWidth( const GM_Font& font, const Text_s& text )
{
    return 0.5 * WithText( text, [&]( auto chars ) { return font.font.get_width( chars ); } );
}

void DrawShadowed( GM_Font& font, double x, double y, const Text_s& text, const math::v4& colour,
                   float spread )
{
    for ( const GM_Font::TextPass_s& pass : GM_Font::shadowPasses( x, y, colour, spread ) )
    {
        // The flag belongs to the font, so it has to be set before each draw. The last pass is the
        // unblurred text, which leaves the flag false for the plain draws that follow, as these do
        // not set it themselves.
        font.font.blurred = pass.blurred;
        DrawAt( font, ToPixels( float( pass.x ) ), ToPixels( float( pass.y ) ), text, pass.colour );
    }
}

int gmfGM_Font_DrawAlign( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Font* self = nullptr;
    math::v2 pos;
    Text_s text;
    int align = 0;
    if ( !ReadCall( thread, args, 1, "ws", self, pos, text ) || !args.integer( 2, "align", align ) )
        return GM_EXCEPTION;
    // Colour and line height are optional in effect: a colour that is no vector turns white, and a
    // line height that is no int becomes 0, which drawAlign takes as the font's height + 1.
    const math::v4 colour = ScriptColour( thread->Param( 3 ) );
    const int lineHeight = args.optInteger( 4, 0 );
    WithText( text,
              [&]( auto chars ) {
                  self->drawAlign( ToPixels( pos.x ), ToPixels( pos.y ), align, chars, colour, lineHeight );
              } );
    return GM_OK;
}

// Draw, DrawCentered, SDraw and SDrawCentered: the text at the position, moved left by half its
// width (before truncation) when centred, with two soft shadows when shadowed.
template <bool Centred, bool Shadowed> int DrawText( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Font* self = nullptr;
    math::v2 pos;
    Text_s text;
    if ( !ReadCall( thread, args, 1, Centred ? "wtext" : "ws", self, pos, text ) )
        return GM_EXCEPTION;
    // The subtraction is done in double and the result becomes whole pixels only when drawn, so
    // shadow offsets are added to the exact position. With x 100 and width 33 the text starts from
    // 83.5.
    const double x = Centred ? double( pos.x ) - HalfWidth( *self, text ) : double( pos.x );
    const math::v4 colour = ScriptColour( thread->Param( 2 ) );
    // The branch is chosen at compile time. Only the shadowed variants read argument 3, the
    // spread, which is 1 when it is not a number.
    if constexpr ( Shadowed )
        DrawShadowed( *self, x, pos.y, text, colour, NumberOr( thread, 3, 1.0f ) );
    else
        DrawAt( *self, ToPixels( float( x ) ), ToPixels( pos.y ), text, colour );
    return GM_OK;
}

// This and the three functions below each fix the two flags of DrawText, in the order centred,
// shadowed.
int gmfGM_Font_Draw( gmThread* thread )
{
    return DrawText<false, false>( thread );
}

int gmfGM_Font_Draw_Centered( gmThread* thread )
{
    return DrawText<true, false>( thread );
}

int gmfGM_Font_DrawShadowed( gmThread* thread )
{
    return DrawText<false, true>( thread );
}

int gmfGM_Font_DrawShadowed_Centered( gmThread* thread )
{
    return DrawText<true, true>( thread );
}

// `this` and the text at argument 0, for measuring; false after logging.
bool ReadMeasured( gmThread* thread, const ScriptArgs& args, const GM_Font*& self, Text_s& text )
{
    self = args.self<GM_Font>( CLASS_NAME );
    return self != nullptr && ReadText( thread, args, 0, "wtext", text );
}

int gmfGM_Font_Get_Width( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_Font* self = nullptr;
    Text_s text;
    if ( !ReadMeasured( thread, args, self, text ) )
        return GM_EXCEPTION;
    // The width goes to the script as a float, not as an int.
    thread->PushFloat(
        float( WithText( text, [&]( auto chars ) { return self->font.get_width( chars ); } ) ) );
    return GM_OK;
}

int gmfGM_Font_Get_Size( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_Font* self = nullptr;
    Text_s text;
    if ( !ReadMeasured( thread, args, self, text ) )
        return GM_EXCEPTION;
    int w = 0;
    int h = 0;
    // A statement of its own, because getSize fills w and h through references: they must be
    // written before the next line reads them, and C++ leaves the order of evaluation among
    // arguments of one call open.
    const int lines = WithText( text, [&]( auto chars ) { return self->getSize( w, h, chars ); } );
    // The script receives one vector4: width, height, number of lines, and 0 in the last place.
    thread->PushUser( gmVector4Alloc( thread->GetMachine(), float( w ), float( h ), float( lines ), 0.0f ) );
    return GM_OK;
}

int gmfGM_Font_SetShadowBlurScale( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Font* self = args.self<GM_Font>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The scale stays on this font until the next call. Calling without a number sets it to 1.
    self->font.blur_scale = NumberOr( thread, 0, 1.0f );
    return GM_OK;
}
} // namespace

math::v4 ScriptColour( const gmVariable& value )
{
    // The two types are stored differently: a vector3 lies in the variable itself, while a vector4
    // is a user object reached through GetUserSafe, whose null result leads on to white.
    if ( value.m_type == GM_VEC3 )
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2], 1.0f };
    if ( const auto* vector4 = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) ) )
        return { vector4->x, vector4->y, vector4->z, vector4->w };
    return { 1.0f, 1.0f, 1.0f, 1.0f };
}

template <> const char* StrongWrapper<GM_Font>::s_name = "Font";

// Maps the script's method names to the functions above; the SDraw names are the shadowed
// variants.
template <>
gmFunctionEntry StrongWrapper<GM_Font>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_Font ),
    { "DrawAlign", &gmfGM_Font_DrawAlign, nullptr },
    { "Draw", &gmfGM_Font_Draw, nullptr },
    { "DrawCentered", &gmfGM_Font_Draw_Centered, nullptr },
    { "GetWidth", &gmfGM_Font_Get_Width, nullptr },
    { "GetSize", &gmfGM_Font_Get_Size, nullptr },
    { "SDrawCentered", &gmfGM_Font_DrawShadowed_Centered, nullptr },
    { "SDraw", &gmfGM_Font_DrawShadowed, nullptr },
    { "SSetBlurScale", &gmfGM_Font_SetShadowBlurScale, nullptr },
};
// Must follow the table, whose initialiser fixes the array size that is counted here.
template <> int StrongWrapper<GM_Font>::s_num_functions = int( std::size( s_type_functions ) );

// Z.NewFont( name ): the font of the glyph file and page of that name.
template <> int StrongWrapper<GM_Font>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    // The new font is put into a StrongHandle at once and reaches the script through the wrapper
    // around it.
    thread->Push(
        gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<GM_Font>( new GM_Font( name ) ) ) );
    return GM_OK;
}

void gm_font_init( gmMachine& machine )
{
    StrongWrapper<GM_Font>::Init( &machine );
}
