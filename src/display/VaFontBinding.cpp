/*
 * Turns script calls on fonts' text objects into calls and field writes on VaFont. Single-value
 * methods are made by BOUND_METHOD from a field type, such as Align or Pos, and the Set or Get
 * template; SetParams, SetFontInfo and GetSize are written out by hand. The method table ties each
 * function to its script name, and RegisterVaFont hands the type to the machine before setting the
 * alignment globals.
 */
#include "display/VaFontBinding.h"

#include "display/DrawableBinding.h"
#include "script/gmTableObject.h"
#include "script/support/ScriptCallError.h"

#include <iterator>
#include <optional>
#include <string>

using lumo2d::FontInfo;
using lumo2d::VaFont;

namespace
{

using namespace lumo2d::drawable_methods;

using Align = IntegerField<&VaFont::m_align>;
using LineSpace = IntegerField<&VaFont::m_lineSpace>;

// text.SetParams( pos, text, colour [, align] ): null skips an argument. Every argument is
// checked before any is set.
int gmfVaFontSetParams( gmThread* thread )
{
    SCRIPT_ARGS;
    const int count = thread->GetNumParams();
    // Past this check arguments 0 to 2 exist, and only argument 3 still depends on the count.
    if ( count != 3 && count != 4 )
    {
        LogCallError( thread, "expecting %d or %d params", 3, 4 );
        return GM_EXCEPTION;
    }
    VaFont* self = lumo2d::ScriptSelf<VaFont>( args, "ptr" );
    // An empty optional marks an argument passed as null, which keeps it apart from real values
    // such as a zero position.
    std::optional<Pos::Value> pos;
    std::optional<Text::Value> text;
    std::optional<OpaqueColour::Value> colour;
    int align = 0;
    // The chain stops at the first failure, while all values are still in locals. A call with a
    // good text but a bad align therefore fails here, before Text::set has run.
    if ( self == nullptr || !ReadUnlessNull<Pos>( thread, args, 0, "pos", pos ) ||
         !ReadUnlessNull<Text>( thread, args, 1, "ws", text ) ||
         !ReadUnlessNull<OpaqueColour>( thread, args, 2, "color", colour ) ||
         ( count == 4 && !args.integer( 3, "align", align ) ) )
        return GM_EXCEPTION;
    if ( pos )
        Pos::set( *self, *pos );
    if ( text )
        Text::set( *self, *text );
    if ( colour )
        OpaqueColour::set( *self, *colour );
    // The count decides this one, not null: with three arguments the local align is still 0 and
    // must not replace the current alignment.
    if ( count == 4 )
        Align::set( *self, align );
    return GM_OK;
}

// text.SetFontInfo( info )
int gmVaFontSetFontInfo( gmThread* thread )
{
    SCRIPT_ARGS;
    VaFont* self = lumo2d::ScriptSelf<VaFont>( args, "ptr" );
    // Without a valid self the argument is not read and info stays null, so the one test below
    // covers both failures and setInfo gets a font that was found.
    FontInfo* info = self != nullptr ? args.object<FontInfo>( 0, "info", "lumo2d::FontInfo" ) : nullptr;
    if ( info == nullptr )
        return GM_EXCEPTION;
    self->setInfo( info );
    return GM_OK;
}

// text.GetSize(): with the font's own line height, scaled.
int gmVaFontGetSize( gmThread* thread )
{
    SCRIPT_ARGS;
    const VaFont* self = lumo2d::ScriptSelf<VaFont>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A value given to SetLineSpace has no effect on this result.
    const math::v2 size = self->getSize();
    // The script gets a three-part vector with the width in x, the height in y and 0 in z.
    thread->PushVector( size.x, size.y, 0.0f );
    return GM_OK;
}

// Each entry gives a function its name and the template call that does its work; the strings name
// the argument and the object. Where a value has both a setter and a getter, both use the same
// field type, except that SetColor writes through OpaqueColour and Color reads through Colour.
BOUND_METHOD( gmfVaFontRelease, Release<VaFont>( thread, args ) )
BOUND_METHOD( gmfVaFontSetColor, Set<VaFont, OpaqueColour>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmfVaFontSetRGB, Set<VaFont, Rgb>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmfVaFontSetAlpha, Set<VaFont, Alpha>( thread, args, "alpha", "ptr" ) )
BOUND_METHOD( gmfVaFontSetPos, Set<VaFont, Pos>( thread, args, "pos", "ptr" ) )
BOUND_METHOD( gmfVaFontSetPriority, Set<VaFont, Priority>( thread, args, "priority", "ptr" ) )
BOUND_METHOD( gmfVaFontSetScale, Set<VaFont, Scale>( thread, args, "scale", "ptr" ) )
BOUND_METHOD( gmfVaFontSetStr, Set<VaFont, Text>( thread, args, "ws", "ptr" ) )
BOUND_METHOD( gmfVaFontSetAlign, Set<VaFont, Align>( thread, args, "align", "ptr" ) )
BOUND_METHOD( gmfVaFontSetLineSpace, Set<VaFont, LineSpace>( thread, args, "space", "ptr" ) )
BOUND_METHOD( gmfVaFontSetVisible, Set<VaFont, Visible>( thread, args, "visible", "ptr" ) )
BOUND_METHOD( gmfVaFontGetColor, Get<VaFont, Colour>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetRGB, Get<VaFont, Rgb>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetAlpha, Get<VaFont, Alpha>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetPos, Get<VaFont, Pos>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetPriority, Get<VaFont, Priority>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetScale, Get<VaFont, Scale>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetVisible, Get<VaFont, Visible>( thread, args, "ptr" ) )
BOUND_METHOD( gmfVaFontGetAlign, Get<VaFont, Align>( thread, args, "ptr" ) )

// The names are swapped against their effect: V_CENTER centres each line across, H_CENTER the
// block up and down.
const struct
{
    // One horizontal and one vertical value can be added together, since draw masks them apart: 2
    // + 32 is 34, and 34 & 6 gives 2 while 34 & 48 gives 32. The values 1 and 8 lie outside both
    // masks, so they select the default left and top placement.
    const char* name;
    int value;
} kAlignGlobals[] = {
    { "g_ALIGN_LEFT", 1 },
    { "g_ALIGN_V_CENTER", VaFont::kAlignCentre },
    { "g_ALIGN_RIGHT", VaFont::kAlignRight },
    { "g_ALIGN_TOP", 8 },
    { "g_ALIGN_BOTTOM", VaFont::kAlignBottom },
    { "g_ALIGN_H_CENTER", VaFont::kAlignMiddle },
};

} // namespace

// Z.NewVaFont( info, mng )
template <> int StrongWrapper<VaFont>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    return lumo2d::drawable_methods::New<VaFont, FontInfo>( thread, args );
}

template <> const char* StrongWrapper<VaFont>::s_name = "VaFont";
template <>
gmFunctionEntry StrongWrapper<VaFont>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( VaFont ),
    { "Release", gmfVaFontRelease, nullptr },
    { "SetColor", gmfVaFontSetColor, nullptr },
    { "SetRGB", gmfVaFontSetRGB, nullptr },
    { "SetAlpha", gmfVaFontSetAlpha, nullptr },
    { "SetPos", gmfVaFontSetPos, nullptr },
    { "SetPriority", gmfVaFontSetPriority, nullptr },
    { "SetScale", gmfVaFontSetScale, nullptr },
    { "SetStr", gmfVaFontSetStr, nullptr },
    { "SetAlign", gmfVaFontSetAlign, nullptr },
    { "SetLineSpace", gmfVaFontSetLineSpace, nullptr },
    { "SetVisible", gmfVaFontSetVisible, nullptr },
    { "SetParams", gmfVaFontSetParams, nullptr },
    { "SetFontInfo", gmVaFontSetFontInfo, nullptr },
    { "Color", gmfVaFontGetColor, nullptr },
    { "RGB", gmfVaFontGetRGB, nullptr },
    { "Alpha", gmfVaFontGetAlpha, nullptr },
    { "Pos", gmfVaFontGetPos, nullptr },
    { "Priority", gmfVaFontGetPriority, nullptr },
    { "Scale", gmfVaFontGetScale, nullptr },
    { "Visible", gmfVaFontGetVisible, nullptr },
    { "GetSize", gmVaFontGetSize, nullptr },
    { "GetAlign", gmfVaFontGetAlign, nullptr },
};
// Must stay below the table, whose length is known only from its initialiser; a new row is then
// counted by itself.
template <> int StrongWrapper<VaFont>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterVaFont( gmMachine& machine )
{
    RegisterFontInfo( machine );
    StrongWrapper<VaFont>::Init( &machine );
    // These go into the machine's global table, so scripts use the names without the prefix Z.
    for ( const auto& align : kAlignGlobals )
        machine.GetGlobals()->Set( &machine, align.name, gmVariable( align.value ) );
}

} // namespace lumo2d
