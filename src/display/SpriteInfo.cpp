/*
 * Turns a sheet's source size and tile counts into the shared per-tile numbers, then fills the two
 * matrices before binding the programs. The statics are not reset by unbind, so they keep the grid
 * of the last sheet bound.
 */
#include "display/SpriteInfo.h"

#include "render/zon/GlWrap.h"

#include <algorithm>

namespace lumo2d
{

uint32_t SpriteInfo::_tile_num_x = 1;
uint32_t SpriteInfo::_tile_num_y = 1;
float SpriteInfo::_tile_size_x = 1.0f;
float SpriteInfo::_tile_size_y = 1.0f;
float SpriteInfo::_src_size_f[2] = { 0.5f, 0.5f };

void SpriteInfo::bind( bool keepState )
{
    // A grid of no tiles would divide by zero in every sprite; it counts as one tile.
    _tile_num_x = std::max( m_tileNumX, 1u );
    _tile_num_y = std::max( m_tileNumY, 1u );
    _tile_size_x = 1.0f / float( _tile_num_x );
    _tile_size_y = 1.0f / float( _tile_num_y );
    // A sheet 256 wide with 4 columns gives 256 * 0.25 * 0.5 = 32, half of a 64 wide tile.
    _src_size_f[0] = float( m_srcWidth ) * _tile_size_x * 0.5f;
    _src_size_f[1] = float( m_srcHeight ) * _tile_size_y * 0.5f;
    if ( zon::GlWrap* gl = zon::GlWrap::_context )
    {
        gl->enable( zon::TEXTURE_2D );
        if ( !keepState )
            setRenderState();
        gl->getStateMatrix( m_vertMat[0], zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_PLAIN );
        m_vertMat[1] = gl->getStack( zon::MODELVIEW ).top().matrix;
    }
    BindProgram();
}

void SpriteInfo::unbind( bool keepState )
{
    if ( zon::GlWrap* gl = zon::GlWrap::_context; gl != nullptr && !keepState )
        gl->depthMask( true );
    UnbindProgram();
}

} // namespace lumo2d
