/*
 * Slides a window of floats: {1, 2, 3} given 4 becomes {2, 3, 4}.
 */
#include "devtools/Data_Array.h"

#include <algorithm>

void Data_Array::PushBackSlideDown( float value )
{
    if ( values.empty() )
        return;
    std::rotate( values.begin(), values.begin() + 1, values.end() );
    values.back() = value;
}
