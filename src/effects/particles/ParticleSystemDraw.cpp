/*
 * Turns particles into quad vertices and draws them, either with the system's own shader program
 * or with the shared glow program. Particle::vertex blends the current animation entry with the
 * next one and adds transform, group scale and atlas cell; draw_internal then sends the constants
 * and draws the vertex array in one call. The texture setters also rebuild the frame table that
 * the vertices look up, and the program setters must run vertex first, then fragment.
 */
#include "effects/particles/ParticleSystem.h"

#include "core/framework/FrameCount.h"
#include "core/maths/Matrix.h"
#include "display/SpriteInfo.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/glutils/ProgramConstants.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <cmath>

namespace windmere::particles
{

namespace
{
// Capabilities the draw switches that have no name in the render layer.
constexpr int kCap260 = 260;
constexpr int kCap265 = 265;

float Lerp( float p, float q, float t )
{
    return p + ( q - p ) * t;
}
} // namespace

void Particle::vertex( const Tables& tables, ParticleVertex& out ) const
{
    const AnimEntry& e = tables.anim( _anim_index );
    const AnimEntry& n = tables.anim( e.next );
    const TransformEntry& transform = tables.transform( getTransform() );
    // The remaining wait sets the blend: 4 left of a wait of 10 gives about 0.6 of the way to the
    // next entry. The small constant avoids a division by zero. Before KILL, or with no wait left,
    // t is 0 and the next entry has no influence.
    const float t = e.next != KILL && _anim_wait_count > 0
                        ? 1.0f - float( _anim_wait_count ) / ( float( e.wait ) + 1e-6f )
                        : 0.0f;
    const float c = std::cos( transform.angle );
    const float s = std::sin( transform.angle );

    // Only the particle's position is rotated; the animation and transform offsets are added
    // unrotated.
    out.pos.x = Lerp( e.offsetX, n.offsetX, t ) + ( _pos.x * c - _pos.y * s ) + transform.offset.x;
    out.pos.y = Lerp( e.offsetY, n.offsetY, t ) + ( _pos.x * s + _pos.y * c ) + transform.offset.y;
    out.pos.z = Lerp( e.offsetZ, n.offsetZ, t ) + transform.angle + _pos.z;
    // Full until _pos.w passes 0.8, then falling in a straight line: 0.9 gives 0.5 and 1.0 gives
    // 0.
    out.pos.w = _pos.w > 0.8f ? 1.0f - 5.0f * ( _pos.w - 0.8f ) : 1.0f;

    out.colour = zon::halfv4( { Lerp( e.colour.x, n.colour.x, t ), Lerp( e.colour.y, n.colour.y, t ),
                                Lerp( e.colour.z, n.colour.z, t ), Lerp( e.colour.w, n.colour.w, t ) } );

    // The frame number is blended too and cut to an integer: from 4 to 8 at t = 0.6 it is 6.4, so
    // frame 6, counted from the particle's own UV index.
    const FrameEntry& frame =
        tables.frame( getUVindex() + int( Lerp( float( e.frame ), float( n.frame ), t ) ) );
    const float size = _scale * tables.group( getGroup() ).scale;
    out.cell = zon::halfv4( { frame.column, frame.row, Lerp( e.scaleX, n.scaleX, t ) * size,
                              Lerp( e.scaleY, n.scaleY, t ) * size } );
    out.glow = zon::halfv4( { 0.0f, Lerp( e.glow, n.glow, t ), 0.0f, 0.0f } );
}

void ParticleSystem::draw()
{
    draw_internal( false );
}

void ParticleSystem::drawGlow()
{
    if ( m_hasGlow )
        draw_internal( true );
}

// Kept apart from the drawing so that several passes can count as one frame.
void ParticleSystem::drawNotifyDone()
{
    m_lastDrawnFrame = framework::FrameCount();
}

void ParticleSystem::draw_internal( bool glow )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program = glow ? _g.glow : m_program;
    // Checked before any state is changed, so a skipped draw leaves the context as it was.
    if ( m_verticesToDraw == 0 || !m_graphics || !program || wrap == nullptr )
        return;

    wrap->enable_default_texture( 0.0f );
    wrap->disable( zon::TEXTURE_2D );
    wrap->disable( kCap260 );
    wrap->disable( kCap265 );
    wrap->enable( zon::ALPHA_TEST );

    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( program );
    kel::ConstantBuffer_c& vertexBlock = context->ReserveVertexConstants( -1, -1 );
    kel::ConstantBuffer_c& pixelBlock = context->ReservePixelConstants( -1, -1 );

    const float atlas[4] = { m_invAtlasColumns, m_invAtlasRows, float( m_atlasColumns ),
                             float( m_atlasRows ) };
    // The edge width grows with the view height in particles but is capped at 0.3.
    const float edge[4] = { std::min( m_viewHeightInParticles * m_edgeAAScale, 0.3f ), 0.0f, 0.0f, 0.0f };
    glutils::SetConstant( pixelBlock, "_Vec1", &m_globalColour, int( sizeof( m_globalColour ) ) );
    glutils::SetConstant( pixelBlock, "_Vec2", atlas, int( sizeof( atlas ) ) );
    glutils::SetConstant( pixelBlock, "_Vec3", edge, int( sizeof( edge ) ) );

    for ( int slot = 0; slot < TEXTURE_SLOTS; ++slot )
        if ( m_textures[slot] )
            m_textures[slot]->bind_to_unit( slot );

    const float size[4] = { m_particleSize, 0.0f, 0.0f, 0.0f };
    glutils::SetConstant( vertexBlock, "_VVec0", size, int( sizeof( size ) ) );
    math::matrix modelviewProjection;
    wrap->getStateMatrix( modelviewProjection, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_TRANSPOSE );
    glutils::SetConstant( vertexBlock, "_MVP", modelviewProjection.m,
                          int( sizeof( modelviewProjection.m ) ) );
    // The constants must be written before the blocks are committed, and both commits must come
    // before the draw.
    vertexBlock.Commit();
    pixelBlock.Commit();

    m_graphics->array->Draw( *wrap, kel::kQuads, 0, m_verticesToDraw );
}

void ParticleSystem::setTexture( int slot, const common::StrongHandle<zon::Texture2DObject>& texture,
                                 int columns, int rows )
{
    if ( slot < 0 || slot >= TEXTURE_SLOTS )
        return;
    m_textures[slot] = texture;
    // Only slot 0 defines the atlas, so the other slots leave the frame table alone.
    if ( slot != 0 )
        return;
    m_atlasColumns = std::clamp( columns, 1, MAX_ATLAS_SIDE );
    // Limits columns times rows to FRAMES, which keeps the index below within the table. With 4
    // columns, frame 9 is column 1, row 2. Entries past the grid keep their old values.
    m_atlasRows = std::clamp( rows, 1, Tables::FRAMES / m_atlasColumns );
    m_invAtlasColumns = 1.0f / float( m_atlasColumns );
    m_invAtlasRows = 1.0f / float( m_atlasRows );
    for ( int y = 0; y < m_atlasRows; ++y )
        for ( int x = 0; x < m_atlasColumns; ++x )
            m_tables.frames[m_atlasColumns * y + x] = { float( x ), float( y ) };
}

void ParticleSystem::setTexturesFromSpriteInfo( int first, int last, const lumo2d::SpriteInfo* info )
{
    static const common::StrongHandle<zon::Texture2DObject> s_none;
    for ( int slot = std::max( first, 0 ); slot <= std::min( last, TEXTURE_SLOTS - 1 ); ++slot )
        setTexture( slot, info != nullptr ? info->m_tex[slot] : s_none, 1, 1 );
}

void ParticleSystem::setVertProgram( const common::StrongHandle<cg_internal::VertexProgram>& program )
{
    m_vertProgram = program;
}

void ParticleSystem::setFragProgram( const common::StrongHandle<cg_internal::FragmentProgram>& program )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !m_vertProgram || !program || device == nullptr )
        return;
    // The pair is joined only here, so a later change of the vertex program takes effect with the
    // next call of this method.
    m_program = device->GetShaderProgram( m_vertProgram->getShader(), program->getShader() );
}

bool ParticleSystem::point_sprite_begin()
{
    const float pixels = m_pixelsPerUnit * m_particleSize;
    // Point sprites are used only from 1 to 63 pixels. On false nothing was switched on, so
    // point_sprite_end belongs only after true.
    if ( pixels < 1.0f || pixels > 63.0f || zon::GlWrap::_context == nullptr )
        return false;
    zon::GlWrap::_context->pointSpriteControl( true, 0, 0 );
    return true;
}

void ParticleSystem::point_sprite_end()
{
    if ( zon::GlWrap::_context != nullptr )
        zon::GlWrap::_context->pointSpriteControl( false, 0, 0 );
}

} // namespace windmere::particles
