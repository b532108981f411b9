#pragma once
// The on-screen text entry interface. This platform has none: it never opens and never
// has text.

#include <string>

namespace kel
{

struct VirtualKeyboardParams_s;

class VirtualKeyboard_c
{
public:
    VirtualKeyboard_c() = default;
    VirtualKeyboard_c( const VirtualKeyboard_c& ) = delete;
    VirtualKeyboard_c& operator=( const VirtualKeyboard_c& ) = delete;

    virtual bool Open( const VirtualKeyboardParams_s* params );
    virtual bool Close();
    virtual bool IsOpen() const;
    // Fills the entered text; false when there is none.
    virtual bool GetText( std::u16string& text ) const;
    virtual void Update();
    virtual ~VirtualKeyboard_c() = default;
    virtual void ReleaseResources() {}
    virtual bool UpdateDevice();
    virtual void Acquire( [[maybe_unused]] bool acquire ) {}

    void ResetState() {}
    // ReleaseResources, then deletes the object.
    void Release();
};

} // namespace kel
