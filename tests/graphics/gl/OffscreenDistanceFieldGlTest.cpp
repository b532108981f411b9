// Wall fields generated from offscreen renders on the real device: a rectangle drawn through
// the field's world projection reads back as signed distances and user bytes.

#include "GlWrapTestContext.h"

#include "render/zon/DefaultShader.h"
#include "render/zon/VramManager.h"
#include "terrain/MappedOffscreenDistanceFieldAllocatable.h"

#include <memory>

namespace
{

template <class Cell> using Field = fluidtest::MappedOffscreenDistanceFieldAllocatable<Cell>;

// Fields of 32 x 16 cells at (100, 50) covering 64 x 32 world units, 2 pixels per cell: one world
// unit per target pixel.
class OffscreenDistanceFieldGlTest : public GlWrapTestContext
{
protected:
    template <class Cell> std::unique_ptr<Field<Cell>> MakeField( int width = 32, int height = 16, int n = 2 )
    {
        auto field = std::make_unique<Field<Cell>>( width, height, true, n, zon::DefaultVramManager::Get() );
        field->setMapping( { 100.0f, 50.0f }, { 64.0f, 32.0f } );
        field->clear( -100.0f );
        return field;
    }

    // Draws the world rectangle x 100 .. 132 over the whole height in colour (1, 0.8, 0): wall
    // with green byte 204.
    void DrawLeftHalfWall( fluidtest::MappedOffscreenDistanceField& field )
    {
        field.beginOffscreenMapped();
        m_wrap->clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->translate( 116.0f, 66.0f, 0.0f );
        m_wrap->scale( 16.0f, 16.0f, 1.0f );
        m_wrap->disable( zon::TEXTURE_2D );
        m_wrap->color( { 1.0f, 0.8f, 0.0f, 1.0f } );
        m_wrap->getDefaultShader()->begin();
        m_wrap->drawQuad();
        field.endOffscreen();
    }
};

TEST_F( OffscreenDistanceFieldGlTest, DrawnRectangleReadsAsSignedDistancesAndUserBytes )
{
    const int projectionDepth = m_wrap->getStack( zon::PROJECTION ).getDepth();
    auto bytes = MakeField<unsigned char>();
    auto floats = MakeField<float>();
    ASSERT_TRUE( bytes->isOffscreenValid() );
    ASSERT_TRUE( floats->isOffscreenValid() );
    EXPECT_EQ( bytes->getMappedOffscreenDistanceField(), bytes.get() );
    EXPECT_EQ( bytes->targetWidth(), 64 );
    EXPECT_EQ( bytes->targetHeight(), 32 );
    DrawLeftHalfWall( *bytes );
    DrawLeftHalfWall( *floats );
    EXPECT_EQ( m_wrap->getStack( zon::PROJECTION ).getDepth(), projectionDepth );
    EXPECT_EQ( m_wrap->getMatrixMode(), zon::MODELVIEW );
    ASSERT_TRUE( bytes->generate() );
    ASSERT_TRUE( floats->generate() );

    struct Probe
    {
        float x;
        float byteField; // world units
        float floatField;
    };
    const Probe probes[] = {
        { 101.0f, 31.0f, 31.0f }, // deep inside, next to the target's edge
        { 104.0f, 28.0f, 28.0f }, // inside
        { 132.0f, 0.0f, 0.0f },   // on the edge
        { 150.0f, -18.0f, 0.0f }, // outside: float fields keep only the inside depth
        { 163.0f, -31.0f, 0.0f },
    };
    for ( const Probe& probe : probes )
    {
        EXPECT_NEAR( bytes->pickMappedVal( { probe.x, 66.0f } ), probe.byteField, 1.5f ) << probe.x;
        EXPECT_NEAR( floats->pickMappedVal( { probe.x, 66.0f } ), probe.floatField, 1.5f ) << probe.x;
    }
    EXPECT_EQ( bytes->pickMappedUserData( { 110.0f, 60.0f } ), int32_t( 0xcccccccc ) ) << "green 204";
    EXPECT_EQ( bytes->pickMappedUserData( { 150.0f, 60.0f } ), 0 );
}

TEST_F( OffscreenDistanceFieldGlTest, GenerateRefusesWithoutReadBack )
{
    auto field = MakeField<unsigned char>();
    ASSERT_TRUE( field->isOffscreenValid() );
    EXPECT_FALSE( field->generate() );
    EXPECT_FLOAT_EQ( field->pickMappedVal( { 110.0f, 60.0f } ), -64.0f ) << "field unchanged";

    // A begin and end with nothing drawn reads back an empty picture.
    field->beginOffscreenMapped();
    field->endOffscreen();
    EXPECT_TRUE( field->generate() );
    EXPECT_FLOAT_EQ( field->pickMappedVal( { 110.0f, 60.0f } ), -64.0f );
}

TEST_F( OffscreenDistanceFieldGlTest, TargetsTheDeviceCannotMakeAreReported )
{
    struct Case
    {
        const char* name;
        int width;
        int n;
    };
    const Case cases[] = {
        { "no pixel per cell", 8, 0 },
        { "negative supersampling", 8, -2 },
        { "wider than any texture", 40000, 1 },
        { "supersampled past the texture limit", 10000, 8 },
    };
    for ( const Case& c : cases )
    {
        auto field = MakeField<unsigned char>( c.width, 4, c.n );
        EXPECT_FALSE( field->isOffscreenValid() ) << c.name;
        EXPECT_FALSE( field->beginOffscreen( math::matrix::IDENTITY ) ) << c.name;
        field->endOffscreen();
        EXPECT_FALSE( field->generate() ) << c.name;
    }
}

} // namespace
