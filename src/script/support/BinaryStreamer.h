#pragma once
// Big-endian byte streams through which scripts and game objects save and load their data.
// Typed pushes and pops write every multi-byte scalar most significant byte first and carry no
// tags or framing, so reader and writer agree on the order of fields. Two back ends: a file in
// 64 KiB sectors and a growable memory buffer. No operation reads or writes outside the data:
// a pop past the end delivers the bytes that are there, zeroes the rest and latches the
// failure flag, as does a push or pop that the back end refuses. Main thread only.

#include "core/common/Types.h"
#include "core/framework/NimbusIoFile.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace nimbus_misc
{

class BinaryStreamer : public common::StrongHandledObject<BinaryStreamer, true, false>
{
public:
    // Mode flags. Opening sets the back end's bit with the mode the caller gives; setMode
    // replaces kRead and kWrite only.
    enum : kel::u32
    {
        kRead = 1,
        kWrite = 2,
        kFileBackEnd = 4,
        kMemoryBackEnd = 8,
    };

    ~BinaryStreamer() override = default;

    // Back ends that cannot do an operation answer false and change nothing.
    virtual bool openFile( kel::u32 flags, const char* path );
    virtual bool openMemory( kel::u32 flags, std::vector<unsigned char>* buffer );
    virtual bool close() = 0;
    // Bytes pushed or popped so far (the memory back end's position).
    virtual int tell() const;
    virtual bool seek( int position );
    virtual void setMode( kel::u32 flags );
    virtual bool eof() const = 0;
    virtual bool isOpen() const = 0;
    virtual int byteSize() const = 0;
    virtual void pushData( const void* bytes, int count ) = 0;
    virtual void popData( void* bytes, int count ) = 0;
    // byteSize bytes for reading, given back with unlockBuffer; null when there are none.
    virtual unsigned char* lockBuffer() = 0;
    virtual void unlockBuffer( unsigned char* bytes ) = 0;

    void pushChar( char value );
    void pushShort( kel::s16 value );
    void pushInt( kel::s32 value );
    void pushFloat( float value );
    void pushDouble( double value );
    void pushV2( const math::v2& value );
    void pushV3( const math::v3& value );
    void pushV4( const math::v4& value );
    // The length as an int, the bytes, then one NUL.
    void pushString( const char* text );
    void pushString( const char* text, int length );

    kel::s8 popChar();
    kel::s16 popShort();
    kel::s32 popInt();
    float popFloat();
    double popDouble();
    math::v2 popV2();
    math::v3 popV3();
    math::v4 popV4();
    // At most the bytes left are taken, so a damaged length never allocates more than the
    // stream holds; a negative length pops nothing more and fails.
    std::string popString();
    // count bytes, or the bytes left (and a failure) when fewer.
    std::string popBytes( int count );

    // Same byte size and the same bytes.
    bool compare( const common::StrongHandle<BinaryStreamer>& other );

    // Bytes between tell and byteSize, 0 when none: what pops can still deliver.
    int bytesLeft() const;
    kel::u32 mode() const { return m_mode; }
    // Latched by a pop past the end, a refused push or pop and a failed file write; cleared by
    // opening and by clearFailed.
    bool failed() const { return m_failed; }
    void clearFailed() { m_failed = false; }

protected:
    void fail() { m_failed = true; }

    kel::u32 m_mode = 0;   // mode flags
    bool m_failed = false; // see failed()

private:
    template <class T> void pushScalar( T value );
    template <class T> T popScalar();
};

// The file back end: bytes pass through a 64 KiB sector buffer, so the file sees one read or
// write per sector. It cannot seek or switch modes; pushes need kWrite and pops kRead.
class BinaryStreamerFile : public BinaryStreamer
{
public:
    static constexpr int kSectorBytes = 65536;

    ~BinaryStreamerFile() override;

    // Opens for writing ("wb") when flags has kWrite, else for reading; a streamer already open
    // is closed first. False leaves it closed.
    bool openFile( kel::u32 flags, const char* path ) override;
    // Writes the pending sector; false when that write or the close failed.
    bool close() override;
    int tell() const override;
    bool eof() const override;
    bool isOpen() const override { return m_file.is_open(); }
    // The file's length when opened for reading; 0 otherwise.
    int byteSize() const override { return m_size; }
    void pushData( const void* bytes, int count ) override;
    void popData( void* bytes, int count ) override;
    // Pops byteSize bytes from the read position into a new block.
    unsigned char* lockBuffer() override;
    void unlockBuffer( unsigned char* bytes ) override;

private:
    // Writes the filled part of the sector; false when the file took fewer bytes.
    bool writeSector();
    // Loads the next sector; false when the file has no more bytes.
    bool readSector();

    nimbus_io::File m_file;                    // closed until openFile
    int m_size = 0;                            // file length in read mode, else 0
    int m_sectorStart = 0;                     // file offset of the sector's first byte
    std::unique_ptr<unsigned char[]> m_sector; // kSectorBytes while open
    int m_fill = 0;                            // valid (read) or pending (write) bytes in m_sector
    int m_readIndex = 0;                       // next byte of m_sector to pop
};

// The memory back end: the whole stream in one buffer that grows to the highest byte pushed.
// It is always open, and pushes and pops work in either mode.
class BinaryStreamerMemory : public BinaryStreamer
{
public:
    // Rewinds; a given buffer is exchanged with the streamer's (the caller gets the old bytes).
    bool openMemory( kel::u32 flags, std::vector<unsigned char>* buffer ) override;
    // Empties the buffer and rewinds.
    bool close() override;
    int tell() const override { return m_position; }
    // A negative position is refused; a position past the end is kept, and a later push fills
    // the gap with zeros.
    bool seek( int position ) override;
    void setMode( kel::u32 flags ) override;
    bool eof() const override { return m_position == int( m_buffer.size() ); }
    bool isOpen() const override { return true; }
    int byteSize() const override { return int( m_buffer.size() ); }
    // A push that would end beyond the int range is refused.
    void pushData( const void* bytes, int count ) override;
    void popData( void* bytes, int count ) override;
    // The buffer itself; null when empty.
    unsigned char* lockBuffer() override;
    void unlockBuffer( unsigned char* ) override {}

    // Replaces the buffer with the whole file; the position is kept. A file that does not open
    // changes nothing; a failed read leaves the buffer empty. A file larger than 1 GiB is not
    // read, with the line "memory streamer file "<path>" did not load: <data path> is larger
    // than 1 GiB".
    bool readFileToMemory( const char* path );
    // Writes the whole buffer as the file; the position is kept.
    bool writeMemoryToFile( const char* path );

private:
    std::vector<unsigned char> m_buffer; // the stream; its size is the byte size
    int m_position = 0;                  // next byte to push or pop, 0 or more
};

} // namespace nimbus_misc
