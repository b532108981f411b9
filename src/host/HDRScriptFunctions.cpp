// The script functions of the HDR post-process in table Z.

#include "devtools/GM_Layout.h"
#include "host/HDRParams.h"
#include "host/NimbusApp.h"
#include "render/glutils/HDR.h"
#include "render/zon/GlWrap.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/StrongWrapper.h"

#include <cmath>
#include <limits>

namespace
{

using cached_global_gm_keys::Key;

// Keys of the parameter table. Each is spelled like the HDRParams field that ReadParams fills from
// it, so renaming one changes what scripts must write.
Key s_exposureKey( "exposure" );
Key s_whiteLevelKey( "white_level" );
Key s_glareLevelKey( "glare_level" );
Key s_glareThresholdKey( "glare_threshold" );
Key s_glareRadiusRKey( "glare_radius_r" );
Key s_glareRadiusGKey( "glare_radius_g" );
Key s_glareRadiusBKey( "glare_radius_b" );
Key s_glareSumPowerKey( "glare_sum_power" );
Key s_ditherKey( "dither" );
Key s_gammaKey( "gamma" );
Key s_beforeKey( "before" );
Key s_glareEnableKey( "glare_enable" );
Key s_glareOnlyKey( "glare_only" );
Key s_preexposeKey( "preexpose" );
Key s_enabledKey( "enabled" );
Key s_glareTexSizeKey( "glare_tex_size" );
Key s_glareTexMipKey( "glare_tex_mip" );

// A float, or an int converted; anything else leaves field as it is.
void ReadFloat( const gmVariable& value, float& field )
{
    if ( value.m_type == GM_FLOAT )
        field = value.m_value.m_float;
    else if ( value.m_type == GM_INT )
        field = float( value.m_value.m_int );
}

// Any non-null value: false only for the numbers 0 and 0.0.
void ReadFlag( const gmVariable& value, bool& field )
{
    // Strings and tables end in the last branch and count as true. NaN does too, by the float
    // branch, because it compares unequal to zero.
    if ( value.m_type == GM_INT )
        field = value.m_value.m_int != 0;
    else if ( value.m_type == GM_FLOAT )
        field = value.m_value.m_float != 0.0f;
    else if ( value.m_type != GM_NULL )
        field = true;
}

// An int, or a float truncated toward zero and held to the int range; anything else (NaN
// included) leaves field as it is.
void ReadInt( const gmVariable& value, int& field )
{
    if ( value.m_type == GM_INT )
        field = value.m_value.m_int;
    else if ( value.m_type == GM_FLOAT && !std::isnan( value.m_value.m_float ) )
    {
        // Done in double because the int maximum, 2147483647, has no exact float. Converting an
        // out-of-range value to int is undefined behaviour, so both ends are tested before the
        // cast: -2.7 becomes -2 and 3e9 becomes 2147483647.
        const double truncated = std::trunc( double( value.m_value.m_float ) );
        if ( truncated <= double( std::numeric_limits<int>::min() ) )
            field = std::numeric_limits<int>::min();
        else if ( truncated >= double( std::numeric_limits<int>::max() ) )
            field = std::numeric_limits<int>::max();
        else
            field = int( truncated );
    }
}

// Merges the table into params field by field. A key that reads as null leaves its field alone, so
// a script can pass just the fields it wants to change. A value of an unsuitable type is passed
// over without an error.
void ReadParams( gmMachine* machine, const gmTableObject& table, HDRParams& params )
{
    // The key first yields its variable for this machine, and that variable is then looked up in
    // the table.
    const auto get = [&]( Key& key ) { return table.Get( key.getVariable( machine ) ); };
    ReadFloat( get( s_exposureKey ), params.exposure );
    ReadFloat( get( s_whiteLevelKey ), params.white_level );
    ReadFloat( get( s_glareLevelKey ), params.glare_level );
    ReadFloat( get( s_glareThresholdKey ), params.glare_threshold );
    ReadFloat( get( s_glareRadiusRKey ), params.glare_radius_r );
    ReadFloat( get( s_glareRadiusGKey ), params.glare_radius_g );
    ReadFloat( get( s_glareRadiusBKey ), params.glare_radius_b );
    ReadFloat( get( s_glareSumPowerKey ), params.glare_sum_power );
    ReadFloat( get( s_ditherKey ), params.dither );
    ReadFloat( get( s_gammaKey ), params.gamma );
    ReadFlag( get( s_beforeKey ), params.before );
    ReadFlag( get( s_glareEnableKey ), params.glare_enable );
    ReadFlag( get( s_glareOnlyKey ), params.glare_only );
    ReadFlag( get( s_preexposeKey ), params.preexpose );
    ReadFlag( get( s_enabledKey ), params.enabled );
    ReadInt( get( s_glareTexSizeKey ), params.glare_tex_size );
    ReadInt( get( s_glareTexMipKey ), params.glare_tex_mip );
}

// Opens the frame that HDREnd closes. Both functions test the enabled flag for themselves, so it
// must not change between the two calls: switched off after HDRBegin, it would keep HDREnd from
// ending the frame. HDRSliders and HDRSetParams can change the flag and therefore belong outside
// the pair.
int gmfHDRBegin( gmThread* )
{
    glutils::HDR* hdr = lumo2d::GetHDR();
    if ( !g_hdr_params.enabled || hdr == nullptr )
        return GM_OK;
    // The viewport is set after beginFrame, so the full window size is what holds when the script
    // starts to draw. Without an application the viewport is left as beginFrame leaves it.
    hdr->beginFrame();
    if ( NimbusApp* app = NimbusApp::_nimbus_app )
        zon::GlWrap::_context->viewport( 0, 0, app->getWindowWidth(), app->getWindowHeight() );
    return GM_OK;
}

int gmfHDREnd( gmThread* )
{
    glutils::HDR* hdr = lumo2d::GetHDR();
    if ( g_hdr_params.enabled && hdr != nullptr )
        hdr->endFrame();
    return GM_OK;
}

// The panel inside the script's layout, then the record applied.
int gmfHDRSliders( gmThread* thread )
{
    // A failed lookup ends the call before anything is drawn or applied.
    SIMGUI::GM_Layout* layout =
        StrongWrapper<SIMGUI::GM_Layout>::GetParam( thread, 0, "layout", "SIMGUI::GM_Layout" );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    // The panel edits the global record in place. The object sees the new values only through the
    // apply that follows.
    lumo2d::DrawHDRSliders( *layout, g_hdr_params );
    g_hdr_params.apply();
    return GM_OK;
}

// Null only re-applies the record.
int gmfHDRSetParams( gmThread* thread )
{
    // The table is merged into the global record, so values from earlier calls or from the panel
    // stay unless the table replaces them. An argument of another type is refused before the
    // record is touched.
    const gmVariable& argument = thread->Param( 0 );
    if ( argument.m_type == GM_TABLE )
        ReadParams( thread->GetMachine(), *argument.GetTableObjectSafe(), g_hdr_params );
    else if ( argument.m_type != GM_NULL )
    {
        LogCallError( thread, "expecting param 0 (params) as table" );
        return GM_EXCEPTION;
    }
    // Before InitHDR this has no object to reach. The record still takes the values, but InitHDR
    // resets it when it creates the object, so scripts should set their parameters afterwards.
    g_hdr_params.apply();
    return GM_OK;
}

int gmfHDRGetParamsString( gmThread* thread )
{
    thread->PushNewString( "" );
    return GM_OK;
}

} // namespace

namespace lumo2d
{

void RegisterHDRGm( gmMachine* machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "HDRBegin", gmfHDRBegin, nullptr },
        { "HDREnd", gmfHDREnd, nullptr },
        { "HDRSliders", gmfHDRSliders, nullptr },
        { "HDRSetParams", gmfHDRSetParams, nullptr },
        { "HDRGetParamsString", gmfHDRGetParamsString, nullptr },
    };
    // Entries go in one at a time, each under the table name Z that the other host functions also
    // use.
    for ( const gmFunctionEntry& entry : s_functions )
        machine->RegisterLibrary( &entry, 1, "Z", false );
}

} // namespace lumo2d
