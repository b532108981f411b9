/*
 * Builds the constant block templates of a shader pair by two routes that fill the same vectors.
 * InitConstants takes the layouts the shaders report, while AddConstant gathers constants into
 * layouts owned here, and FinaliseConstants, called after the last of them, gives those blocks
 * their buffers. A template's place is its block index plus one, so the default block has index
 * -1.
 */
#include "graphics/ShaderProgram.h"

#include "graphics/GfxDevice.h"

namespace kel
{

ShaderProgram_c::ShaderProgram_c( const IntrusivePtr_c<Shader_c>& vertexShader,
                                  const IntrusivePtr_c<Shader_c>& pixelShader )
    : m_vertexShader( vertexShader ), m_pixelShader( pixelShader )
{
    if ( m_pixelShader )
        m_pixelShader->GetPrograms().PushBack( this );
}

ShaderProgram_c::~ShaderProgram_c()
{
    if ( m_pixelShader )
    {
        Vector_c<ShaderProgram_c*>& programs = m_pixelShader->GetPrograms();
        for ( ShaderProgram_c*& program : programs )
        {
            if ( program == this )
            {
                // The erase changes the vector being walked, so the loop must stop right after it.
                programs.EraseUnordered( &program );
                break;
            }
        }
    }
    // Members are destroyed in reverse order of declaration, which would free m_ownLayouts while
    // the templates still point to its layouts, so the templates are emptied first.
    m_vertexTemplates.Reset();
    m_pixelTemplates.Reset();
}

void ShaderProgram_c::InitConstants()
{
    InitTemplates( m_vertexShader.Get(), true );
    InitTemplates( m_pixelShader.Get(), false );
}

void ShaderProgram_c::InitTemplates( const Shader_c* shader, bool vertex )
{
    const Vector_c<ConstantLayout_c>* layouts = shader ? shader->GetConstants() : nullptr;
    if ( !layouts )
        return;
    Vector_c<ConstantBuffer_c>& templates = vertex ? m_vertexTemplates : m_pixelTemplates;
    templates.Resize( layouts->Size() );
    for ( s32 place = 0; place < layouts->Size(); ++place )
    {
        const ConstantLayout_c& layout = ( *layouts )[place];
        // A block without size keeps an empty template, which holds its place so that later blocks
        // still sit at index plus one.
        if ( layout.GetSize() != 0 )
            templates[place] =
                ConstantBuffer_c( CreateBuffer( place - 1, vertex, layout.GetSize() ), &layout );
    }
}

IntrusivePtr_c<GfxBuffer_c> ShaderProgram_c::CreateBuffer( [[maybe_unused]] int blockIndex,
                                                           [[maybe_unused]] bool vertex, int size )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    return device ? device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageStream, size, nullptr ) )
                  : nullptr;
}

void ShaderProgram_c::AddConstant( const StrId_c& name, bool vertex, int type, int elementCount,
                                   int& blockIndex, int& offset )
{
    const s32 place = blockIndex + 1;
    // Block index 14 gives place 15, the last one; 15 gives 16 and the constant is dropped, with
    // blockIndex and offset unchanged.
    if ( place < 0 || place >= kBlockPlaceCount )
        return;
    Vector_c<ConstantBuffer_c>& templates = vertex ? m_vertexTemplates : m_pixelTemplates;
    if ( templates.Size() < place + 1 )
        templates.Resize( place + 1 );
    // A template made by InitTemplates points to the shader's layout, which is not found among the
    // own ones. The block then starts a new layout here, and the shader's stays unaltered.
    ConstantLayout_c* layout = FindOwnLayout( templates[place].GetLayout() );
    if ( !layout )
    {
        // Each layout is allocated separately, so its address holds when m_ownLayouts grows; the
        // templates and FindOwnLayout depend on that.
        m_ownLayouts.push_back( std::make_unique<ConstantLayout_c>() );
        layout = m_ownLayouts.back().get();
        templates[place] = ConstantBuffer_c( nullptr, layout );
    }
    else if ( offset == 0 )
    {
        // offset is a reference, so the caller sees the place chosen. The first constant of a
        // block skips this branch and keeps the offset given.
        offset = layout->GetNextOffset();
    }
    layout->Add( ConstantInfo_c{ offset, type, elementCount, name } );
}

ConstantLayout_c* ShaderProgram_c::FindOwnLayout( const ConstantLayout_c* layout ) const
{
    for ( const std::unique_ptr<ConstantLayout_c>& own : m_ownLayouts )
    {
        if ( own.get() == layout )
            return own.get();
    }
    return nullptr;
}

void ShaderProgram_c::FinaliseConstants()
{
    FinaliseTemplates( true );
    FinaliseTemplates( false );
}

void ShaderProgram_c::FinaliseTemplates( bool vertex )
{
    Vector_c<ConstantBuffer_c>& templates = vertex ? m_vertexTemplates : m_pixelTemplates;
    for ( s32 place = 0; place < templates.Size(); ++place )
    {
        ConstantLayout_c* layout = FindOwnLayout( templates[place].GetLayout() );
        if ( !layout )
            continue;
        layout->Finalise( place - 1, vertex, 0 );
        // The template AddConstant left had no buffer, as the block's size was still open; it is
        // replaced now that Finalise has run.
        templates[place] = ConstantBuffer_c( CreateBuffer( place - 1, vertex, layout->GetSize() ), layout );
    }
}

} // namespace kel
