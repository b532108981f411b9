#pragma once
// The shipped sprite programs with the parameter names the sprite drawing code uses, and sprite
// sheets drawn with them, for pixel tests on the real device.

#include "display/ShaderProgram.h"
#include "display/SpriteInfo.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <gtest/gtest.h>

#include <vector>

struct SpritePrograms_s
{
    // False when either stage does not load.
    bool load()
    {
        vertex = common::StrongHandle<cg_internal::VertexProgram>(
            new cg_internal::VertexProgram( 0, 1, 0, zon::DefaultVramManager::Get() ) );
        fragment = common::StrongHandle<cg_internal::FragmentProgram>(
            new cg_internal::FragmentProgram( 0, 0, 1, zon::DefaultVramManager::Get() ) );
        if ( !vertex->load( "sprite.vpo" ) || !fragment->load( "sprite.fpo" ) )
            return false;
        vertex->m_matrixNames[0].Set( "ModelviewProjection" );
        fragment->m_textureNames[0].Set( "Tex" );
        return true;
    }

    // A sheet of tilesX x tilesY tiles drawn 32 x 32 units each, on a texture of width x height
    // RGBA bytes sampled at the nearest texel.
    common::StrongHandle<lumo2d::SpriteInfo> sheet( int tilesX, int tilesY, unsigned width, unsigned height,
                                                    const std::vector<unsigned char>& rgba ) const
    {
        common::StrongHandle<zon::Texture2DObject> texture(
            new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
        EXPECT_TRUE( texture->allocBuffer2D( width, height, 17, 1, 3, 1, {} ) );
        EXPECT_TRUE( texture->texImage2D( 0, width, height, 1, 3, rgba.data() ) );
        texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
        texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
        common::StrongHandle<lumo2d::SpriteInfo> made( new lumo2d::SpriteInfo );
        made->m_vertProgram = vertex;
        made->m_fragProgram = fragment;
        made->setTex( 0, texture );
        made->m_tileNumX = uint32_t( tilesX );
        made->m_tileNumY = uint32_t( tilesY );
        made->m_srcWidth = uint32_t( 32 * tilesX );
        made->m_srcHeight = uint32_t( 32 * tilesY );
        return made;
    }

    common::StrongHandle<cg_internal::VertexProgram> vertex;
    common::StrongHandle<cg_internal::FragmentProgram> fragment;
};
