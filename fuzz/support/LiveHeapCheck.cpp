// A check, linked with one fuzz target in place of the fuzzer driver, that the target's inputs
// leave nothing behind: it runs the input in the named file 10 times, then 390 more, and fails
// when the live heap after the 400 runs differs from that after the first 10.

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size );

namespace
{

size_t LiveHeapAfter( const std::vector<uint8_t>& input, int runs )
{
    for ( int i = 0; i < runs; ++i )
        LLVMFuzzerTestOneInput( input.data(), input.size() );
    return __sanitizer_get_current_allocated_bytes();
}

} // namespace

int main( int argc, char** argv )
{
    if ( argc != 2 )
    {
        std::fprintf( stderr, "usage: %s <input file>\n", argv[0] );
        return 2;
    }
    std::ifstream file( argv[1], std::ios::binary );
    if ( !file )
    {
        std::fprintf( stderr, "cannot read %s\n", argv[1] );
        return 2;
    }
    const std::vector<uint8_t> input( ( std::istreambuf_iterator<char>( file ) ),
                                      std::istreambuf_iterator<char>() );
    const size_t after10 = LiveHeapAfter( input, 10 );
    const size_t after400 = LiveHeapAfter( input, 390 );
    std::printf( "live heap after 10 runs: %zu bytes, after 400 runs: %zu bytes\n", after10, after400 );
    return after10 == after400 ? 0 : 1;
}
