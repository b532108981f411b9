#pragma once
// The generic bundles, which the base device makes: each keeps a copy of its description,
// holding a reference to every object in it.

#include "graphics/DrawBundles.h"

namespace kel
{

template <typename Bundle, typename Desc> class NullBundle_c : public Bundle
{
public:
    explicit NullBundle_c( const Desc& desc ) : m_desc( desc ) {}

    const Desc& GetDesc() const final { return m_desc; }

private:
    Desc m_desc;
};

class NullVertexState_c final : public NullBundle_c<VertexState_c, VertexStateDesc_c>
{
public:
    using NullBundle_c::NullBundle_c;
};

class NullPixelState_c final : public NullBundle_c<PixelState_c, PixelStateDesc_c>
{
public:
    using NullBundle_c::NullBundle_c;
};

class NullDrawCall_c final : public NullBundle_c<DrawCall_c, DrawCallDesc_c>
{
public:
    using NullBundle_c::NullBundle_c;
};

} // namespace kel
