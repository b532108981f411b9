/*
 * Composes, at compile time, one base class out of a list of named parameters, so that a generated
 * shader class inherits a typed member for each. Every numbered class above the first applies its
 * last name template to the class numbered one lower, and the recursion ends at the root. The
 * chain does not derive from the stage; it only hands the stage's type to the holders, which
 * receive the stage object through initialise. Nothing here looks parameters up or binds them.
 */
#pragma once
// The mixin chain of generated shader classes. CgShaderNullClass<Stage> is the root; a name
// template CGParamName<Name> (declared with ZON_CG_PARAM_NAME in the class's own namespace)
// derives from its base and holds one CgShaderParam named Name; CgShaderNInternal stacks N
// name templates in declaration order, each over the chain of the ones before it:
//
//     namespace sprite_internal
//     {
//     ZON_CG_PARAM_NAME( MVP )
//     class SpriteVert : public zon::CgVertexShader,
//                        public zon::CgShader1Internal<zon::CgShaderNullClass<zon::CgVertexShader>,
//                                                      math::matrix, CGParamNameMVP, 0>
//     ...
//
// The generated class overrides initialise_parameters (every holder's initialise, the last
// declared first), set_parameters (every holder's begin) and unset_parameters (every end).

#include "render/zon/CgShaderParam.h"

// A name template holding the parameter Name of the chain's stage.
#define ZON_CG_PARAM_NAME( Name )                                                                            \
    template <class Base, class T, int Zero> class CGParamName##Name : public Base                           \
    {                                                                                                        \
    public:                                                                                                  \
        zon::CgShaderParam<typename Base::Stage, T, Zero> Name;                                              \
    };

namespace zon
{

// Ends the chain and holds no data. The Stage alias is inherited through each level, so a name
// template can read Base::Stage at any depth; a different root must offer the same alias.
template <class StageT> class CgShaderNullClass
{
public:
    using Stage = StageT;
};

// One parameter: its type, name template and 0.
#define ZON_CG_TRIPLE( i ) class T##i, template <class, class, int> class N##i, int Z##i
// Expands to the names that ZON_CG_TRIPLE declares for the same number, so 2 gives T2, N2, Z2.
// From the second class on, a level declares all its triples and forwards all but the last, which
// keeps types, name templates and zeros in step.
#define ZON_CG_ARGS( i ) T##i, N##i, Z##i

// Z1 has to be 0, since CgShaderParam is defined only for that value and another would leave the
// holder an incomplete type. A name template must take two types and an int, the shape
// ZON_CG_PARAM_NAME produces.
template <class Root, ZON_CG_TRIPLE( 1 )> class CgShader1Internal : public N1<Root, T1, Z1>
{
};

// With the triples float, NA, 0 and int, NB, 0 this is NB over CgShader1Internal, which is NA over
// Root. Bases are constructed first, so NA's holder exists before NB's and is destroyed after it.
template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 )>
class CgShader2Internal : public N2<CgShader1Internal<Root, ZON_CG_ARGS( 1 )>, T2, Z2>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 )>
class CgShader3Internal : public N3<CgShader2Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 )>, T3, Z3>
{
};

// Names within one chain must differ: a second holder of the same name would hide the earlier one,
// and plain member access would silently reach the later.
template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 )>
class CgShader4Internal
    : public N4<CgShader3Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 )>, T4, Z4>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 )>
class CgShader5Internal
    : public N5<
          CgShader4Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ), ZON_CG_ARGS( 4 )>, T5,
          Z5>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 )>
class CgShader6Internal : public N6<CgShader5Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ),
                                                      ZON_CG_ARGS( 3 ), ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 )>,
                                    T6, Z6>
{
};

// Takes 22 template arguments, the root and seven triples; the first six triples pass down
// unchanged and in order.
template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 )>
class CgShader7Internal
    : public N7<CgShader6Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ),
                                  ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 )>,
                T7, Z7>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 ), ZON_CG_TRIPLE( 8 )>
class CgShader8Internal
    : public N8<CgShader7Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ),
                                  ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 ), ZON_CG_ARGS( 7 )>,
                T8, Z8>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 ), ZON_CG_TRIPLE( 8 ), ZON_CG_TRIPLE( 9 )>
class CgShader9Internal
    : public N9<
          CgShader8Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ), ZON_CG_ARGS( 4 ),
                            ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 ), ZON_CG_ARGS( 7 ), ZON_CG_ARGS( 8 )>,
          T9, Z9>
{
};

// The number in the class name must match the count of triples exactly, as no template parameter
// has a default: ten parameters mean 31 arguments.
template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 ), ZON_CG_TRIPLE( 8 ), ZON_CG_TRIPLE( 9 ),
          ZON_CG_TRIPLE( 10 )>
class CgShader10Internal
    : public N10<CgShader9Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ),
                                   ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 ), ZON_CG_ARGS( 7 ),
                                   ZON_CG_ARGS( 8 ), ZON_CG_ARGS( 9 )>,
                 T10, Z10>
{
};

template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 ), ZON_CG_TRIPLE( 8 ), ZON_CG_TRIPLE( 9 ),
          ZON_CG_TRIPLE( 10 ), ZON_CG_TRIPLE( 11 )>
class CgShader11Internal
    : public N11<CgShader10Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ),
                                    ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 ), ZON_CG_ARGS( 7 ),
                                    ZON_CG_ARGS( 8 ), ZON_CG_ARGS( 9 ), ZON_CG_ARGS( 10 )>,
                 T11, Z11>
{
};

// The longest chain here. A thirteenth parameter needs another class of the same form, N13 over
// CgShader12Internal with arguments 1 to 12, placed before the helper macros are undefined below.
template <class Root, ZON_CG_TRIPLE( 1 ), ZON_CG_TRIPLE( 2 ), ZON_CG_TRIPLE( 3 ), ZON_CG_TRIPLE( 4 ),
          ZON_CG_TRIPLE( 5 ), ZON_CG_TRIPLE( 6 ), ZON_CG_TRIPLE( 7 ), ZON_CG_TRIPLE( 8 ), ZON_CG_TRIPLE( 9 ),
          ZON_CG_TRIPLE( 10 ), ZON_CG_TRIPLE( 11 ), ZON_CG_TRIPLE( 12 )>
class CgShader12Internal
    : public N12<CgShader11Internal<Root, ZON_CG_ARGS( 1 ), ZON_CG_ARGS( 2 ), ZON_CG_ARGS( 3 ),
                                    ZON_CG_ARGS( 4 ), ZON_CG_ARGS( 5 ), ZON_CG_ARGS( 6 ), ZON_CG_ARGS( 7 ),
                                    ZON_CG_ARGS( 8 ), ZON_CG_ARGS( 9 ), ZON_CG_ARGS( 10 ), ZON_CG_ARGS( 11 )>,
                 T12, Z12>
{
};

#undef ZON_CG_TRIPLE
#undef ZON_CG_ARGS

} // namespace zon
