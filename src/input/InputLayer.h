#pragma once
// The layers of the input callback layer: callers of a layer get records only while the
// current layer is at or below theirs. The last value stands for every layer.

namespace kel
{

enum InputLayer_e
{
    kInputLayer0 = 0,
    kInputLayer1 = 1,
    kInputLayer2 = 2,
    kInputLayerAll = 3,
};

constexpr int kInputLayerCount = 3; // the real layers, 0..2

} // namespace kel
