/*
 * Loads a whole file into memory by trying several sources in turn, and writes a buffer back out.
 * load tries the override folder when one is set, then the name as given; within each try the gzip
 * hook is offered the name with ".gz" added before the file itself is opened. ReadWhole and
 * InflateCopy fill the same kind of buffer and follow the same rule of one extra zero byte for
 * text. g_copyLock guards the record of what became of gzip copies, which CopyFault reads.
 */
#include "core/framework/FileBuffer.h"

#include "core/common/PrintOnce.h"
#include "core/framework/DataPath.h"
#include "core/framework/File.h"
#include "core/framework/GzipInflate.h"

#include <cstring>
#include <map>
#include <mutex>

namespace common
{

namespace
{

// Stands in when no hook is installed, so try_load_from_disk can call g_gzipLoader without testing
// it; calling an empty std::function would throw.
void LoadNothing( bool& loaded, const std::string&, FileBuffer::Bytes&, bool )
{
    loaded = false;
}

std::string g_overrideFolder;                                                 // empty: no override
FileBuffer::GzipLoader g_gzipLoader = FileBuffer::GzipLoader( &LoadNothing ); // hook for ".gz" copies
// The gzip copies the application's hook tried, by data path: why each was refused, or empty.
std::mutex g_copyLock;
// An empty value means the copy was used, while a missing key means no copy is on record.
std::map<std::string, std::string> g_copyFaults;

// Reads the whole open file into bytes, with a zero byte added for text; false when the
// file is empty, cannot be held, or reads short.
bool ReadWhole( framework::File& file, FileBuffer::Bytes& bytes, bool binary )
{
    // bytesize also rewinds the file, so the read below starts at its first byte.
    const kel::s64 length = file.bytesize();
    if ( length <= 0 || !FitsWholeFileLimit( length ) )
        return false;
    // A 5-byte text file takes 6 bytes, with the zero at index 5.
    const std::size_t count = std::size_t( length ) + ( binary ? 0 : 1 );
    bytes.allocate( count );
    // A failed allocation shows only as a count other than the one asked for.
    if ( bytes.count() != count )
        return false;
    // File::read returns bytes rather than items, so a full read equals length even with a count
    // of 1.
    if ( file.read( bytes.data(), std::size_t( length ), 1 ) != std::size_t( length ) )
        return false;
    if ( !binary )
        bytes[count - 1] = 0;
    return true;
}

// Inflates the open gzip copy into bytes, with a zero byte added for text; empty on success,
// else why the copy was refused.
std::string InflateCopy( framework::File& copy, FileBuffer::Bytes& bytes, bool binary )
{
    const kel::s64 length = copy.bytesize();
    if ( length > kel::s64( framework::kMaxInflatedBytes ) )
        return "more than " + std::to_string( framework::kMaxInflatedBytes >> 20 ) + " MiB compressed";
    FileBuffer::Bytes packed;
    // An empty copy skips ReadWhole, which refuses length 0, and goes to InflateGzip as zero
    // bytes. The copy is read as binary even for a text buffer, so that no added zero byte is
    // counted as compressed data.
    if ( length < 0 || ( length > 0 && !ReadWhole( copy, packed, true ) ) )
        return "cannot be read";
    // InflateGzip gets its destination from this callback, given the inflated size. For text of
    // 100 bytes it allocates 101 and sets index 100 to zero; null tells the inflater that the
    // memory was not to be had.
    const framework::GzipOutput output = [&]( std::size_t size ) -> unsigned char*
    {
        const std::size_t count = size + ( binary ? 0 : 1 );
        bytes.allocate( count );
        if ( bytes.count() != count )
            return nullptr;
        if ( !binary )
            bytes[size] = 0;
        return bytes.data();
    };
    const framework::GzipFault fault = framework::InflateGzip( packed.data(), packed.count(), output );
    return fault == framework::GzipFault::kNone ? "" : framework::GzipFaultText( fault );
}

// One line for a gzip copy refused for fault, naming the plain file read in its place.
void ReportRefusedCopy( const std::string& name, const std::string& fault )
{
    const std::string suffix = ".gz";
    // The strict comparison leaves a name that is only ".gz" whole, so plain is not empty.
    const bool suffixed = name.size() > suffix.size() &&
                          name.compare( name.size() - suffix.size(), suffix.size(), suffix ) == 0;
    const std::string plain = suffixed ? name.substr( 0, name.size() - suffix.size() ) : name;
    const std::string copyPath = framework::MakeDataPath( name );
    const std::string plainPath = framework::MakeDataPath( plain );
    const std::string refused = copyPath + ": gzip copy not used (" + fault + ")";
    // exists maps its argument itself, so it gets the unmapped name; plainPath serves the message
    // alone.
    if ( framework::File::exists( plain.c_str() ) )
        kel::PrintOnce( refused + "; reading " + plainPath + " instead\n" );
    else
        kel::PrintOnce( refused + ", and there is no " + plainPath + " to read instead\n" );
}

} // namespace

int FileBuffer::load( const std::string& name )
{
    if ( name.empty() )
    {
        failed( "load", "filename string is the empty string" );
        return -1;
    }
    if ( !g_overrideFolder.empty() )
    {
        static const char kCommonPrefix[] = "/datacom/";
        const std::size_t prefixLength = sizeof( kCommonPrefix ) - 1;
        // With the override folder "mod", "/datacom/fonts/a.abc" becomes
        // "/datacom/mod/fonts/a.abc", and "fonts/a.abc" becomes "mod/fonts/a.abc".
        const std::string overridden =
            name.find( kCommonPrefix ) != std::string::npos
                ? kCommonPrefix + g_overrideFolder + "/" + name.substr( prefixLength )
                : g_overrideFolder + "/" + name;
        const bool wasBlocking = m_blocking;
        m_blocking = false;
        const bool loaded = try_load_from_disk( overridden );
        // Restored before the result is looked at, so a miss in the override folder leaves the
        // second try with the caller's setting.
        m_blocking = wasBlocking;
        if ( loaded )
            return 0;
    }
    return try_load_from_disk( name ) ? 0 : -1;
}

bool FileBuffer::try_load_from_disk( const std::string& name )
{
    bool loaded = false;
    // A refused copy may already have resized m_bytes. ReadWhole allocates again for the plain
    // file, but if that fails too the old contents are not put back, so callers must go by the
    // result and not by the bytes.
    g_gzipLoader( loaded, name + ".gz", m_bytes, m_binary );
    if ( loaded )
        return true;
    framework::File file;
    if ( !file.open( name.c_str(), "rb" ) )
    {
        failed( "load from disk", "" );
        return false;
    }
    if ( file.bytesize() == 0 )
    {
        failed( "load from disk", "file has been opened but it's empty" );
        return false;
    }
    return ReadWhole( file, m_bytes, m_binary );
}

int FileBuffer::save( const std::string& name )
{
    if ( name.empty() )
    {
        failed( "save", "filename string is the empty string" );
        return -1;
    }
    framework::File file;
    if ( !file.open( name.c_str(), m_binary ? "wb+" : "wt+" ) )
    {
        failed( "save", "fopen() failed" );
        return -1;
    }
    std::size_t length = m_bytes.count();
    // The search is bounded by the buffer, so text without a zero byte is written in full. A
    // 5-byte text loaded as 6 bytes is saved as 5 again.
    if ( !m_binary && length > 0 )
        length = strnlen( reinterpret_cast<const char*>( m_bytes.data() ), length );
    // An empty buffer counts as written without a call to write.
    const bool written = length == 0 || file.write( m_bytes.data(), 1, length ) == length;
    file.flush();
    file.close();
    return written ? 0 : -1;
}

bool FileBuffer::file_exists( const std::string& name )
{
    return framework::File::exists( ( name + ".gz" ).c_str() ) || framework::File::exists( name.c_str() );
}

void FileBuffer::SetOverrideFolder( const std::string& folder )
{
    g_overrideFolder = folder;
}

const std::string& FileBuffer::GetOverrideFolder()
{
    return g_overrideFolder;
}

void FileBuffer::EnableAutoGZip( GzipLoader loader )
{
    g_gzipLoader = loader ? std::move( loader ) : GzipLoader( &LoadNothing );
}

void FileBuffer::DisableAutoGZip()
{
    g_gzipLoader = GzipLoader( &LoadNothing );
}

void FileBuffer::default_gzip_loader( bool& loaded, const std::string& name, Bytes& bytes, bool binary )
{
    loaded = false;
    const std::string copyPath = framework::MakeDataPath( name );
    framework::File file;
    if ( !file.open( name.c_str(), "rb" ) )
    {
        // No copy now: what became of one tried before no longer tells of this file.
        const std::lock_guard<std::mutex> hold( g_copyLock );
        g_copyFaults.erase( copyPath );
        return;
    }
    const std::string fault = InflateCopy( file, bytes, binary );
    // The fault text doubles as the result: empty means the copy was inflated.
    loaded = fault.empty();
    {
        // The lock covers just the map update; inflating and reporting run outside it.
        const std::lock_guard<std::mutex> hold( g_copyLock );
        g_copyFaults[copyPath] = fault;
    }
    if ( !loaded )
        ReportRefusedCopy( name, fault );
}

// The key is the mapped path of the ".gz" name, as default_gzip_loader stores it, not the name
// given to load. The text is returned as a copy, so it stays valid after the lock is released and
// the entry changes.
std::optional<std::string> FileBuffer::CopyFault( const std::string& copyPath )
{
    const std::lock_guard<std::mutex> hold( g_copyLock );
    const auto found = g_copyFaults.find( copyPath );
    return found != g_copyFaults.end() ? std::optional<std::string>( found->second ) : std::nullopt;
}

void FileBuffer::failed( const char*, const char* )
{
}

} // namespace common
