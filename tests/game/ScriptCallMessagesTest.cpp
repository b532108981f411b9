// The messages of refused script calls on the machine as the program builds it: each names the
// function or method as scripts call it, then says what was wrong (most name the argument at
// fault and what was expected), with no source path, line or C++ signature. One call per family
// of bindings, and each of the fixed texts that scripts and logs match.

#include "game/Nimbus_App.h"
#include "graphics/null/NullDevice.h"
#include "graphics/null/NullWindow.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "script/ScriptRunner.h"
#include "script/gmMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The game's application with every script registration and no start script.
class RegistrationsOnly_c : public Nimbus_App
{
public:
    RegistrationsOnly_c() : Nimbus_App( 0, nullptr, LaunchSettings_s{} ) {}
    void start_gm() override {}
};

TEST( ScriptCallMessagesTest, NameTheCallAndTheArgumentAndNoSourceOrSignature )
{
    std::unique_ptr<kel::NullWindow_c> window( kel::NullWindow_c::Create( "" ) );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    RegistrationsOnly_c app;
    app.init();
    gmMachine& machine = *app.GetMachine();
    // An array of a layout that only the model importer makes.
    machine.GetGlobals()->Set(
        &machine, "textured",
        gmVar_strongwrapper( &machine, common::StrongHandle<lumo2d::NBufferedVertexArray>(
                                           new lumo2d::NBufferedVertexArray_POSITION_4F_TEXCOORD0_4F(
                                               0, 4, nullptr, zon::USAGE_STATIC ) ) ) );

    const struct
    {
        const char* call;
        const char* message; // the whole log, without its line end
    } cases[] = {
        // The wrapper's checks of `this` and of object arguments, and its common methods.
        { "Z.NewTexture( 5, \"x\" );", "Z.NewTexture: Expecting param 0 (pvrm) as zon::VramManager" },
        { "local t = Z.NewTexture( Z.NewVramManager(), \"Temp\" ); local f = t.GetSize; f();",
          "Texture.GetSize: Expecting param (tex) as zon::Texture2DObject" },
        { "local v = Z.NewVramManager(); v.Zero(); v.Clear();",
          "VramManager.Clear: Expecting param (pointer) as zon::VramManager" },
        { "local zero = Z.NewBlur().Zero; zero();", "Blur.Zero: Expecting a different param" },
        // The argument readers.
        { "Z.ClearColor( 1, 2, \"blue\", 4 );", "Z.ClearColor: expecting param 2 (z) as float or int" },
        { "Z.NewWString( \"a\" ).Left( \"x\" );", "WString.Left: expecting param 0 (n) as int" },
        { "Z.NewCatmullSplineV3().GetNodePos( 0 );",
          "CatmullSplineV3.GetNodePos: param 0 (index): nothing to index, the container is empty" },
        { "Z.VectorFromAngle( \"x\" );", "Z.VectorFromAngle: expecting param 0 (angle) as float or int" },
        { "system.Compile( null );", "system.Compile: expecting param 0 (path) as string" },
        // The bindings' own refusals.
        { "Z.swprintf( Z.NewWString( \"%1024d\" ), 5 );",
          "Z.swprintf: the conversion \"%1024d\" of param 0 (format_string)"
          " has a width above the limit of 1023" },
        { "Z.FontBlendFunc( \"ONE\" );", "Z.FontBlendFunc: expected 0 or 2 or 4 parameters" },
        { "Z.NewSpriteInfo().BlendMode( \"ONE\" );",
          "SpriteInfo.BlendMode: expected 2 or 4 parameters ...or 0" },
        { "Z.NewBufferedVertexInfo().BlendMode( \"ONE\", \"ONE\", \"ONE\" );",
          "BufferedVertexInfo.BlendMode: expected 2 or 4 parameters ...or 0" },
        { "Z.NewBinaryStreamerMemory().PopArray( 4, 0 );",
          "BinaryStreamer.PopArray: num_byte must be in the ragne 1~4" },
        { "Z.NewBinaryStreamerMemory().PopArray( 8, 4, array( 1 ) );",
          "BinaryStreamer.PopArray: Array size is not enougth big" },
        { "local i = Z.NullSoundInstance(); local f = i.GetVolume; f();",
          "Sound_Instance.GetVolume: Expecting param (pointer) as Simple_Audio::Sound_Instance" },
        { "Z.Mouse( \"wheel\" );", "Z.Mouse: invalid string wheel" },
        { "Z.Keyboard( \"wheel\", \"A\" );", "Z.Keyboard: invalid string wheel" },
        { "Z.SIMGUIButton( \"b\" );", "Z.SIMGUIButton: no open layout" },
        { "Z.HDRSliders( 1 );", "Z.HDRSliders: Expecting param 0 (layout) as SIMGUI::GM_Layout" },
        { "local n = Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 );"
          " n.Zero(); n.SetPos( vector3( 1, 1, 0 ) );",
          "VerletNode.SetPos: Expecting param (node) as verlet::Node" },
        { "Z.NewAnimSkeleton().Create();", "AnimSkeleton.Create: the skeleton has no vertex buffer" },
        { "Z.NewNBufferedVertexArray( 0, \"POSITION_9Q\", 4, Z.NewVramManager() );",
          "Z.NewNBufferedVertexArray: Invalid format:POSITION_9Q" },
        // A line end of its own ends the message, so an empty line follows it.
        { "textured.PushBack( vector3( 1, 1, 1 ) );", "NBufferedVertexArray.PushBack: Invalid fromat:25\n" },
        { "textured.At( 0 );", "NBufferedVertexArray.At: Invalid fromat:25\n" },
        // A warning printed on standard output; the call goes on.
        { "vector4( 0, 0, 0, 0 ).Unit();",
          " *** warning: vector4.Unit: vector of length zero passed to Vector.unit() - build in Debug to get "
          "a stack" },
        { "Z.NewTrivialSimpleBodyGroup( 4, 0 ).PopBody();",
          "TrivialSimpleBodyGroup.PopBody: the group has no bodies" },
        { "Z.NewTrivialFluidManager().Update();",
          "TrivialFluidManager.Update: no GPU data: call InitVramStuff first" },
        { "Z.NewPolygon2d().PopVertex();", "Polygon2d.PopVertex: the polygon has no points" },
        { "Z.NewMappedDistanceField( 0, vector3( 0, 0, 0 ), vector3( 64, 32, 0 ), 0, 0,"
          " Z.NewVramManager() );",
          "Z.NewMappedDistanceField: param 4 (scale) must be a number from 0.5 to 65536" },
        { "Z.NewScriptValueSerializer().Serialize( 3 );",
          "ScriptValueSerializer.Serialize: Expecting param 0 (input) as nimbus_misc::BinaryStreamer" },
        { "Z.NewBlur().Begin( 0, 360 );", "Blur.Begin: expecting param 0 (width) as a number of at least 1" },
        { "Z.AutoFixedSaveGameSaveAsync( 5 );",
          "Z.AutoFixedSaveGameSaveAsync: expecting param 0 (values) as array" },
        { "Z.CentrifugalForceV2( 1, vector3( 1, 0, 0 ) );", "Z.CentrifugalForceV2: expecting 3 or 4 params" },
        { "local z = 0.0; Z.NewParticleSystem( Z.NewVramManager(), \"p\", 8, 0, 0, null, 1, 1 )"
          ".CreateParticle( vector3( 0, 0, 0 ), 0, 1, 0, 0, 0.001, z / z );",
          "ParticleSystem.CreateParticle: expecting param 6 (column) as int" },
        { "Z.swprintf( Z.NewWString( \"%n\" ), 5 );",
          "Z.swprintf: the conversion \"%n\" of param 0 (format_string) is not supported" },
    };
    for ( const auto& c : cases )
    {
        testing::internal::CaptureStdout();
        std::string log = RunScriptOn( machine, c.call );
        log += testing::internal::GetCapturedStdout();
        EXPECT_EQ( log, std::string( c.message ) + "\n" ) << c.call;
        for ( const char* build : { "/", ".cpp", ".h:", "gmThread", "*** error", "__" } )
            EXPECT_EQ( log.find( build ), std::string::npos ) << c.call << ": " << build;
    }
    app.shutdown();
}

} // namespace
