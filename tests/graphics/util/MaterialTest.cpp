/*
 * Checks how a material turns its settings into device state objects. Setters change descriptions,
 * and Bind creates whatever state is not yet made or no longer matches, then binds it through the
 * context, which leaves out binds of what is already bound. The tests therefore count lines in the
 * recorded log: a create line means a state was rebuilt, and an empty log means that nothing had
 * changed. Equality, transparency, the release of resources and the class id are checked as well.
 */
#include "graphics/util/Material.h"

#include "core/resource/ResourceSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/RecordingDevice.h"
#include "graphics/util/ResourceInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace kel;

namespace
{
class MaterialTest : public ::testing::Test
{
protected:
    // Removes the lines recorded while the device was set up, so that Bind returns just its own.
    void SetUp() override { m_device.TakeLog(); }

    // The lines of one Bind of pass.
    Log_t Bind( int pass )
    {
        m_material->Bind( pass );
        return m_device.TakeLog();
    }

    // Counts whole lines that match exactly; CountStarting is for lines that end in an argument
    // the test doesn't know.
    static long CountOf( const Log_t& log, const std::string& line )
    {
        return std::count( log.begin(), log.end(), line );
    }
    static long CountStarting( const Log_t& log, const std::string& prefix )
    {
        return std::count_if( log.begin(), log.end(),
                              [&]( const std::string& line ) { return line.rfind( prefix, 0 ) == 0; } );
    }

    RecordingDevice_c m_device;
    IntrusivePtr_c<Material_c> m_material{ new Material_c };
};
} // namespace

TEST_F( MaterialTest, OnlyMapsWithATextureGetASampler )
{
    const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    m_material->SetTexture( 0, texture );
    m_material->SetTexture( 2, texture );
    // Setting null clears the map's bit again: the mask goes from 5, bits 0 and 2, back to 1.
    m_material->SetTexture( 2, nullptr );
    EXPECT_EQ( m_material->GetTextureMask(), 1u );
    m_device.TakeLog();

    const Log_t log = Bind( 0 );
    EXPECT_EQ( CountOf( log, "CreateSamplerState" ), 1 );
    // The space after the name, and after the index below, ends the word, so a longer name or
    // index can't match. One line in total and one for map 0 means that no other map was bound.
    EXPECT_EQ( CountStarting( log, "BindPixelSampler " ), 1 );
    EXPECT_EQ( CountStarting( log, "BindPixelSampler 0 " ), 1 );

    // An index out of range on either side must be ignored and leave the mask alone.
    m_material->SetTexture( 9, texture ); // no such map
    m_material->SetTexture( -1, texture );
    EXPECT_EQ( m_material->GetTextureMask(), 1u );
}

TEST_F( MaterialTest, StatesAreMadeOnceAndRemadeOnlyForWhatChanged )
{
    const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    m_material->SetTexture( 0, texture );
    m_material->SetTexture( 1, texture );
    m_material->SetBlendingEnabled( true );
    m_device.TakeLog();

    const Log_t first = Bind( 0 );
    // Two textures need two samplers, while the other states are made once per material.
    EXPECT_EQ( CountOf( first, "CreateSamplerState" ), 2 );
    EXPECT_EQ( CountOf( first, "CreateDepthStencilState" ), 1 );
    EXPECT_EQ( CountOf( first, "CreateRasterState" ), 1 );
    EXPECT_EQ( CountOf( first, "CreateBlendState" ), 1 );
    EXPECT_EQ( Bind( 0 ), Log_t{} ); // nothing new, and the context skips binds of the bound

    m_material->SetFilteringModes( 1, kFilterPoint, kFilterPoint, kFilterNone );
    const Log_t afterFilter = Bind( 0 );
    EXPECT_EQ( CountOf( afterFilter, "CreateSamplerState" ), 1 );
    EXPECT_EQ( CountStarting( afterFilter, "BindPixelSampler 1 " ), 1 );
    // The two lines are the new sampler and its bind.
    EXPECT_EQ( afterFilter.size(), 2u ); // map 0 keeps its sampler

    // Two settings change before one Bind; the raster state and the samplers must survive it.
    m_material->SetAlphaBlendModes( kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha );
    m_material->SetDepthModes( false, false );
    const Log_t afterModes = Bind( 0 );
    EXPECT_EQ( CountOf( afterModes, "CreateBlendState" ), 1 );
    EXPECT_EQ( CountOf( afterModes, "CreateDepthStencilState" ), 1 );
    EXPECT_EQ( CountOf( afterModes, "CreateRasterState" ), 0 );
    EXPECT_EQ( CountOf( afterModes, "CreateSamplerState" ), 0 );

    // Cull mode belongs to the raster state and the depth comparison to the depth stencil state.
    // Each change is bound separately to show that it doesn't rebuild the other.
    m_material->SetCullMode( kCullNone );
    const Log_t afterCull = Bind( 0 );
    EXPECT_EQ( CountOf( afterCull, "CreateRasterState" ), 1 );
    EXPECT_EQ( CountOf( afterCull, "CreateDepthStencilState" ), 0 );
    m_material->SetDepthCompare( kCompareAlways );
    const Log_t afterCompare = Bind( 0 );
    EXPECT_EQ( CountOf( afterCompare, "CreateDepthStencilState" ), 1 );
    EXPECT_EQ( CountOf( afterCompare, "CreateRasterState" ), 0 );
}

TEST_F( MaterialTest, BlendStateIsBoundOnlyWhenBlendingOutsideTheUnblendedPass )
{
    EXPECT_EQ( CountOf( Bind( 0 ), "CreateBlendState" ), 0 ); // blending off: none is made

    m_material->SetBlendingEnabled( true );
    const Log_t unblended = Bind( Material_c::kUnblendedPass );
    EXPECT_EQ( CountOf( unblended, "CreateBlendState" ), 0 );
    EXPECT_EQ( CountOf( unblended, "BindBlendState 0" ), 0 ); // already null: the context skips it

    const Log_t blended = Bind( 0 );
    EXPECT_EQ( CountOf( blended, "CreateBlendState" ), 1 );
    // Now a blend state is bound, so the unblended pass has to unbind it by binding null, which
    // the log shows as 0.
    EXPECT_EQ( CountOf( Bind( Material_c::kUnblendedPass ), "BindBlendState 0" ), 1 );

    // Turning blending off and on again must not discard the state, since its description has not
    // changed.
    m_material->SetBlendingEnabled( false );
    Bind( 0 );
    m_material->SetBlendingEnabled( true );
    EXPECT_EQ( CountOf( Bind( 0 ), "CreateBlendState" ), 0 ); // the made state is kept
    EXPECT_EQ( Bind( 4 ), Log_t{} );                          // no such pass
}

TEST_F( MaterialTest, EqualityCoversTexturesSamplingProgramsAndStates )
{
    const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    const IntrusivePtr_c<Texture_c> other = m_device->CreateTexture();
    // Builds two equal materials, applies one change to the second and reports whether they now
    // differ. The change is a plain function pointer, so the lambdas can't capture and get the
    // other texture as an argument.
    const auto differs = [&]( void ( *change )( Material_c&, const IntrusivePtr_c<Texture_c>& ) )
    {
        Material_c a;
        Material_c b;
        a.SetTexture( 0, texture );
        b.SetTexture( 0, texture );
        EXPECT_TRUE( a == b );
        change( b, other );
        return !( a == b );
    };
    EXPECT_TRUE(
        differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& t ) { m.SetTexture( 0, t ); } ) );
    // Map 5 is empty in the first material, so a texture on one side alone counts as a difference.
    EXPECT_TRUE(
        differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& t ) { m.SetTexture( 5, t ); } ) );
    EXPECT_TRUE( differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& )
                          { m.SetAddressingModes( 0, kAddressWrap, kAddressClamp, kAddressClamp ); } ) );
    // Map 3 has no texture in either material, yet its sampling settings are still compared.
    EXPECT_TRUE( differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& )
                          { m.SetFilteringModes( 3, kFilterLinear, kFilterLinear, kFilterPoint ); } ) );
    // Blending is off in both, but the blend modes count all the same.
    EXPECT_TRUE( differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& )
                          { m.SetAlphaBlendModes( kBlendSrcAlpha, kBlendZero, kBlendOne, kBlendZero ); } ) );
    EXPECT_TRUE( differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& )
                          { m.SetDepthModes( true, false ); } ) );
    EXPECT_TRUE(
        differs( []( Material_c& m, const IntrusivePtr_c<Texture_c>& ) { m.SetBlendingEnabled( true ); } ) );
}

TEST_F( MaterialTest, TransparentWhenBlendingKeepsTheTarget )
{
    EXPECT_FALSE( m_material->IsTransparent() );
    // With these modes a source alpha of 0.25 keeps 0.75 of what is in the target, so what lies
    // behind shows through.
    m_material->SetAlphaBlendModes( kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha );
    EXPECT_FALSE( m_material->IsTransparent() ); // blending is still off
    m_material->SetBlendingEnabled( true );
    EXPECT_TRUE( m_material->IsTransparent() );
    // The source is taken whole and the target times zero, so the result is opaque even though
    // blending is on.
    m_material->SetAlphaBlendModes( kBlendOne, kBlendZero, kBlendOne, kBlendZero );
    EXPECT_FALSE( m_material->IsTransparent() );
}

TEST_F( MaterialTest, ReleaseResourcesDropsTexturesAndPrograms )
{
    const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    m_material->SetTexture( 4, texture );
    // Makes and binds a sampler state, which holds a reference to the texture besides the
    // material's own.
    m_material->Bind( 0 );
    m_material->ReleaseResources();
    GfxContext_c::Get()->ResetState(); // the context let go of the bound sampler
    EXPECT_EQ( m_material->GetTextureMask(), 0u );
    EXPECT_FALSE( m_material->GetTexture( 4 ) );
    // The one reference left is the local handle. Without the reset above, the context would still
    // keep the sampler, and with it the texture, alive.
    EXPECT_EQ( texture->GetReferenceCount(), 1 ); // the sampler state went with it
}

TEST( MaterialResourceTest, MaterialsGetAResourceClassOfTheirOwn )
{
    const std::unique_ptr<ResourceSystem_c> resources( ResourceSystem_c::Create() );
    // Takes an id first, so that the material class can't match it by chance. The interface made
    // next registers the material class.
    const s32 other = resources->RegisterResourceClass( "SomeOtherClass" );
    const std::unique_ptr<ResourceInterface_c> shared( ResourceInterface_c::Create() );
    ASSERT_NE( Material_c::GetClassId(), -1 );
    EXPECT_NE( Material_c::GetClassId(), other );
    IntrusivePtr_c<Material_c> material( new Material_c );
    EXPECT_EQ( material->GetId(), Material_c::GetClassId() );

    // A second interface leaves the registered id alone.
    const s32 id = Material_c::GetClassId();
    // Made while the first is still alive. A new id here would no longer match that of materials
    // already created.
    const std::unique_ptr<ResourceInterface_c> again( ResourceInterface_c::Create() );
    EXPECT_EQ( Material_c::GetClassId(), id );
}
