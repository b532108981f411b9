#pragma once
// Stands in front of the device's display and keeps what each presentation showed: the
// window's back buffer just before the swap.

#include "graphics/GfxDisplay.h"

#include <GL/glew.h>

#include <vector>

class PresentedFrames_c : public kel::GfxDisplay_c
{
public:
    explicit PresentedFrames_c( kel::GfxDisplay_c* display ) : m_display( display ) {}
    ~PresentedFrames_c() override { delete m_display; }

    bool Create( [[maybe_unused]] const kel::GfxDisplayDesc_c& desc ) override { return true; }
    void Shutdown() override { m_display->Shutdown(); }
    void SwapBuffers() override
    {
        const int width = m_display->GetWidth();
        const int height = m_display->GetHeight();
        m_last.assign( size_t( width ) * size_t( height ) * 4, 0 );
        glReadBuffer( GL_BACK );
        glReadPixels( 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_last.data() );
        ++m_count;
        m_display->SwapBuffers();
    }
    void SetSwapInterval( int interval ) override { m_display->SetSwapInterval( interval ); }
    void SetSize( int width, int height ) override
    {
        m_display->SetSize( width, height );
        kel::GfxDisplay_c::SetSize( width, height );
    }
    int GetWidth() const override { return m_display->GetWidth(); }
    int GetHeight() const override { return m_display->GetHeight(); }
    void MakeCurrent() override { m_display->MakeCurrent(); }

    int GetCount() const { return m_count; }
    // Pixels of the last presented frame, rows from the bottom.
    const std::vector<unsigned char>& GetLast() const { return m_last; }

private:
    kel::GfxDisplay_c* m_display; // owned
    int m_count = 0;
    std::vector<unsigned char> m_last;
};
