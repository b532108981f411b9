// Reading localisation tables through Z.NewLocDB's path (Loc_DB::load from a data folder): the
// time, and the peak resident memory the read adds, per byte of the table (counter
// peak_per_byte; the table's own bytes, read whole, count). A read past 10 bytes per byte, or the
// stray TABs read in 5 seconds or more, ends its benchmark with an error. The tables:
// - StrayTabs: one line of "a" and TABs to 64 MiB, numbered, as a 65 KB gzip copy (every TAB a
//   column, so a language);
// - TwelveLanguages: 8 MiB of keyed lines, a key, three notes and twelve texts of 8 to 60
//   characters;
// - EmptyCells: lines of a short key and 255 empty cells, the most entries per byte;
// - ShortLines: keyed lines of one character, the most lines (and keys to sort) per byte.
// The peak is the kernel's high-water mark of the resident set, reset before each read, so run
// one benchmark at a time for clean figures (--benchmark_filter).

#include "core/file/FileSystem.h"
#include "core/framework/FileBuffer.h"
#include "script/text/Loc_DB.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace
{

// The resident set's high-water mark in bytes, from /proc/self/status.
long PeakResidentBytes()
{
    std::ifstream status( "/proc/self/status" );
    for ( std::string line; std::getline( status, line ); )
    {
        if ( line.rfind( "VmHWM:", 0 ) == 0 )
            return std::atol( line.c_str() + 6 ) * 1024;
    }
    return 0;
}

long ResidentBytes()
{
    std::ifstream statm( "/proc/self/statm" );
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf( _SC_PAGESIZE );
}

// Sets the high-water mark to the resident set as it is now.
void ResetPeak()
{
    malloc_trim( 0 );
    std::ofstream( "/proc/self/clear_refs" ) << "5";
}

void AppendUnit( std::string& bytes, char16_t unit )
{
    bytes += char( unit & 0xFF );
    bytes += char( unit >> 8 );
}

std::string Utf16( const std::u16string& text )
{
    std::string bytes = "\xFF\xFE";
    for ( const char16_t unit : text )
        AppendUnit( bytes, unit );
    return bytes;
}

std::u16string Widened( const std::string& ascii )
{
    return std::u16string( ascii.begin(), ascii.end() );
}

std::string StrayTabs()
{
    std::string bytes = Utf16( u"a" );
    bytes.reserve( 64 << 20 );
    while ( bytes.size() < ( 64u << 20 ) )
        AppendUnit( bytes, u'\t' );
    return bytes;
}

std::string TwelveLanguages()
{
    static const char16_t* const kWords[] = { u"lantern", u"liquid",  u"ship",          u"water",
                                              u"start",   u"options", u"\u00E9t\u00E9", u"\u4E2D\u6587" };
    std::mt19937 random( 7 );
    std::u16string text;
    for ( int line = 0; text.size() * 2 < ( 8u << 20 ); ++line )
    {
        text += Widened( "TEXT_KEY_" + std::to_string( line ) + "\t-\t-\t-" );
        for ( int language = 0; language < 12; ++language )
        {
            const size_t length = 8 + random() % 53;
            std::u16string cell;
            while ( cell.size() < length )
                cell += kWords[random() % 8] + std::u16string( u" " );
            text += u'\t';
            text.append( cell, 0, length );
        }
        text += u"\n";
    }
    return Utf16( text );
}

std::string EmptyCells()
{
    std::u16string text;
    for ( int line = 0; text.size() * 2 < ( 8u << 20 ); ++line )
        text += Widened( std::to_string( line ) ) + std::u16string( 258, u'\t' ) + u"\n";
    return Utf16( text );
}

std::string ShortLines()
{
    std::u16string text;
    while ( text.size() * 2 < ( 8u << 20 ) )
        text += u"a\n";
    return Utf16( text );
}

// A data folder of its own as the current directory, the gzip hook on.
class DataFolder
{
public:
    DataFolder() : m_previous( std::filesystem::current_path() )
    {
        char path[] = "/tmp/loc_table_bench.XXXXXX";
        m_path = mkdtemp( path );
        std::filesystem::create_directories( m_path / "data-common" );
        std::filesystem::current_path( m_path );
        kel::FileSystem_c::Create();
        common::FileBuffer::EnableAutoGZip( &common::FileBuffer::default_gzip_loader );
    }
    ~DataFolder()
    {
        common::FileBuffer::DisableAutoGZip();
        std::filesystem::current_path( m_previous );
        std::filesystem::remove_all( m_path );
    }

    void Write( const std::string& name, const std::string& bytes, bool gzipped )
    {
        const std::string path = ( m_path / "data-common" / name ).string();
        if ( gzipped )
        {
            gzFile file = gzopen( ( path + ".gz" ).c_str(), "wb9" );
            gzwrite( file, bytes.data(), unsigned( bytes.size() ) );
            gzclose( file );
            return;
        }
        std::ofstream( path, std::ios::binary ).write( bytes.data(), std::streamsize( bytes.size() ) );
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

constexpr double kMaxPeakPerByte = 10;

void ReadTable( benchmark::State& state, std::string ( *make )(), bool numbered, bool gzipped,
                double maxSeconds = 0 )
{
    DataFolder folder;
    size_t tableBytes = 0;
    {
        const std::string bytes = make();
        tableBytes = bytes.size();
        folder.Write( "table.tab", bytes, gzipped );
    }
    long peak = 0;
    int languages = 0;
    double seconds = 0;
    for ( auto _ : state )
    {
        ResetPeak();
        const long before = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        {
            Loc_DB database;
            const Loc_DB::LoadResult result = database.load( "table.tab", numbered );
            languages = database.languageCount();
            benchmark::DoNotOptimize( result );
        }
        seconds = std::max(
            seconds, std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count() );
        peak = std::max( peak, PeakResidentBytes() - before );
    }
    state.counters["table_MiB"] = double( tableBytes ) / ( 1 << 20 );
    state.counters["languages"] = languages;
    state.counters["peak_MiB"] = double( peak ) / ( 1 << 20 );
    state.counters["peak_per_byte"] = double( peak ) / double( tableBytes );
    if ( double( peak ) > kMaxPeakPerByte * double( tableBytes ) )
        state.SkipWithError( "the read held more than 10 bytes per byte of the table" );
    else if ( maxSeconds > 0 && seconds >= maxSeconds )
        state.SkipWithError( "the read took too long" );
}

void BM_LocTableStrayTabs( benchmark::State& state )
{
    ReadTable( state, &StrayTabs, true, true, 5 );
}
void BM_LocTableTwelveLanguages( benchmark::State& state )
{
    ReadTable( state, &TwelveLanguages, false, false );
}
void BM_LocTableEmptyCells( benchmark::State& state )
{
    ReadTable( state, &EmptyCells, false, false );
}
void BM_LocTableShortLines( benchmark::State& state )
{
    ReadTable( state, &ShortLines, false, false );
}

BENCHMARK( BM_LocTableStrayTabs )->Unit( benchmark::kMillisecond )->Iterations( 1 );
BENCHMARK( BM_LocTableTwelveLanguages )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_LocTableEmptyCells )->Unit( benchmark::kMillisecond )->Iterations( 3 );
BENCHMARK( BM_LocTableShortLines )->Unit( benchmark::kMillisecond )->Iterations( 3 );

} // namespace
