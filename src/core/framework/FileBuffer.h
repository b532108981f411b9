#pragma once
// Whole-file buffer: load reads a file (through an override folder first, then its ".gz"
// copy through the gzip loader hook, then the file itself) and save writes it whole. A text
// buffer's loaded bytes end with an added zero byte. The override folder and the hook are
// process-wide; the hook installed at start loads nothing. Main thread only.

#include "core/file/WholeFileLimit.h"
#include "core/support/ValArray.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace common
{

class FileBuffer
{
public:
    using Bytes = ValArray<unsigned char, 128>;
    // (loaded out, file name, bytes to fill, binary): sets loaded when it filled the bytes.
    using GzipLoader =
        std::function<void( bool& loaded, const std::string& name, Bytes& bytes, bool binary )>;

    FileBuffer() = default;
    FileBuffer( const FileBuffer& ) = delete;
    FileBuffer& operator=( const FileBuffer& ) = delete;

    void binary() { m_binary = true; }
    void text() { m_binary = false; }
    void blocking( bool on ) { m_blocking = on; }
    bool is_binary() const { return m_binary; }
    bool is_blocking() const { return m_blocking; }

    // 0 on success, -1 on failure (a file of more than kMaxWholeFileBytes fails).
    int load( const std::string& name );
    // Writes the bytes (a text buffer: its text up to the first zero byte) as the whole file;
    // 0 on success, -1 on failure.
    int save( const std::string& name );

    Bytes& bytes() { return m_bytes; }
    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.count(); }

    // Whether name + ".gz" or name opens for reading.
    static bool file_exists( const std::string& name );
    static void SetOverrideFolder( const std::string& folder );
    static const std::string& GetOverrideFolder();
    static void EnableAutoGZip( GzipLoader loader );
    // Puts back the hook that loads nothing.
    static void DisableAutoGZip();
    // The application's hook: inflates the gzip file name (the plain file's name + ".gz") into
    // bytes. A copy that is not a whole gzip image, or inflates past
    // framework::kMaxInflatedBytes, loads nothing, so the caller falls back to the plain file;
    // one line on standard error, printed once, names the copy, why it was refused and whether
    // the plain file is there to be read instead.
    static void default_gzip_loader( bool& loaded, const std::string& name, Bytes& bytes, bool binary );
    // What became of the gzip copy at the data path copyPath the last time the application's hook
    // tried it: why it was refused, or empty when it was used; none when it never tried it or
    // found no copy there the last time.
    static std::optional<std::string> CopyFault( const std::string& copyPath );

private:
    bool try_load_from_disk( const std::string& name );
    // Failure reports; they go nowhere.
    static void failed( const char* context, const char* message );

    Bytes m_bytes;          // the file's bytes, plus a zero byte for text
    bool m_binary = true;   // false: text
    bool m_blocking = true; // cleared while the override folder is tried
};

} // namespace common
