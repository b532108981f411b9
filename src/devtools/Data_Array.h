#pragma once
// A growable array of floats for script graphs (the script type "DataArray").

#include "core/support/StrongHandledObject.h"

#include <cstddef>
#include <vector>

class Data_Array : public common::StrongHandledObject<Data_Array, true, false>
{
public:
    Data_Array( int count, float value ) : values( std::size_t( count > 0 ? count : 0 ), value ) {}

    // Every element moves one place towards the front, dropping the first, and value is stored
    // last; nothing on an empty array.
    void PushBackSlideDown( float value );

    std::vector<float> values;
};
