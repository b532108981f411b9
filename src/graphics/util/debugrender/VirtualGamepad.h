#pragma once
// An on-screen gamepad: buttons at screen positions that touches press.

namespace kel
{

class VirtualGamepad_c
{
public:
    static constexpr int kButtonCount = 8;

    struct Button_s
    {
        bool pressed = false;
        float x = 0.0f; // centre, viewport pixels
        float y = 0.0f;
    };

    bool isVirtual = true;
    float buttonSize = 0.0f; // diameter, viewport pixels
    Button_s buttons[kButtonCount];
};

} // namespace kel
