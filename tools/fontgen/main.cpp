// fontgen: renders a TrueType font into a glyph file "OUT.abc" and its page "OUT.dds".
//   fontgen (--sdf | --bitmap) [--range] [--chars LIST] FONT.ttf PIXELS OUT
// --sdf makes a sprite font (a distance-field page), --bitmap a bitmap-text font (a coverage
// page); --range writes one record per code from the first to the last code of the list
// instead of records that carry their codes. LIST is codes and ranges such as "32-126,160-255"
// (the default). PIXELS is the em size in pixels.

#include "CodeList.h"
#include "DdsPage.h"
#include "FontBuilder.h"
#include "GlyphFile.h"
#include "GlyphRaster.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace fontgen;

namespace
{

constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;

int Usage()
{
    std::fprintf( stderr,
                  "usage: fontgen (--sdf | --bitmap) [--range] [--chars LIST] FONT.ttf PIXELS OUT\n" );
    return 2;
}

int Fail( const std::string& message )
{
    std::fprintf( stderr, "fontgen: %s\n", message.c_str() );
    return 1;
}

bool SaveFile( const std::string& path, const std::vector<std::uint8_t>& bytes )
{
    std::ofstream out( path, std::ios::binary );
    out.write( reinterpret_cast<const char*>( bytes.data() ), std::streamsize( bytes.size() ) );
    return bool( out );
}

bool ParsePixels( const char* text, int& pixels )
{
    const char* end = text + std::strlen( text );
    const auto [stop, failure] = std::from_chars( text, end, pixels );
    return failure == std::errc() && stop == end && pixels >= kMinPixels && pixels <= kMaxPixels;
}

} // namespace

int main( int argc, char** argv )
{
    FontRequest_s request;
    bool kindGiven = false;
    std::string codeList = "32-126,160-255";
    std::vector<const char*> operands;
    for ( int i = 1; i < argc; ++i )
    {
        const std::string argument = argv[i];
        if ( argument == "--sdf" || argument == "--bitmap" )
        {
            request.kind = argument == "--sdf" ? kSpriteFont : kBitmapText;
            kindGiven = true;
        }
        else if ( argument == "--range" )
            request.layout = kLayoutRange;
        else if ( argument == "--chars" && i + 1 < argc )
            codeList = argv[++i];
        else if ( argument.starts_with( "-" ) )
            return Usage();
        else
            operands.push_back( argv[i] );
    }
    int pixels = 0;
    if ( !kindGiven || operands.size() != 3 )
        return Usage();
    if ( !ParsePixels( operands[1], pixels ) )
        return Fail( "PIXELS must be a whole number from " + std::to_string( kMinPixels ) + " to " +
                     std::to_string( kMaxPixels ) );
    if ( !ParseCodeList( codeList, request.codes ) )
        return Fail( "cannot read the character list '" + codeList + "'" );

    std::string error;
    GlyphRaster_c raster;
    GlyphFile_s file;
    Page_s page;
    std::vector<std::uint8_t> glyphBytes;
    if ( !raster.Open( operands[0], pixels, error ) || !BuildFont( raster, request, file, page, error ) ||
         !WriteGlyphFile( file, glyphBytes, error ) )
        return Fail( error );
    const std::string out = operands[2];
    if ( !SaveFile( out + ".abc", glyphBytes ) )
        return Fail( "cannot write " + out + ".abc" );
    if ( !SaveFile( out + ".dds", WriteDdsPage( page ) ) )
        return Fail( "cannot write " + out + ".dds" );
    std::printf( "fontgen: %zu glyphs on a %d x %d page into %s.abc and %s.dds\n", file.records.size(),
                 page.width, page.height, out.c_str(), out.c_str() );
    return 0;
}
