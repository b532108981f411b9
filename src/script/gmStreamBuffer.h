#pragma once
// Byte streams for compiled libraries and code buffers. A stream keeps a position within
// [0, size]; Seek refuses anything outside and returns the previous position otherwise.
// Writers consult the byte-swap flag; failures latch bits in the status word.

#include "script/gmArraySimple.h"

class gmStream
{
public:
    enum Status_e
    {
        STATUS_SHORT_READ = 1 << 0,   // a read delivered fewer bytes than asked
        STATUS_WRITE_FAILED = 1 << 3, // a write was refused
    };

    virtual ~gmStream() = default;

    // Moves to a_position; returns the previous position, or -1 (nothing moved) when out of range.
    virtual int Seek( int a_position ) = 0;
    virtual int Tell() const = 0;
    virtual int GetSize() const = 0;
    // Copies up to a_count bytes from the position; returns the bytes read.
    virtual int Read( void* a_destination, int a_count ) = 0;
    // Returns the bytes written.
    virtual int Write( const void* a_source, int a_count ) = 0;

    int GetStatus() const { return m_status; }
    void ClearStatus() { m_status = 0; }
    bool GetSwapEndian() const { return m_swapEndian; }
    void SetSwapEndian( bool a_swap ) { m_swapEndian = a_swap; }

protected:
    int m_status = 0;          // Status_e bits
    bool m_swapEndian = false; // writers emit byte-swapped words
};

// Read-only view of a caller's memory block; owns nothing.
class gmStreamBufferStatic : public gmStream
{
public:
    gmStreamBufferStatic() = default;
    gmStreamBufferStatic( const void* a_block, int a_size ) { Open( a_block, a_size ); }

    // Re-aims the view at another block and rewinds it.
    void Open( const void* a_block, int a_size );

    int Seek( int a_position ) override;
    int Tell() const override { return m_position; }
    int GetSize() const override { return m_size; }
    int Read( void* a_destination, int a_count ) override;
    int Write( const void* a_source, int a_count ) override;

private:
    int m_position = 0;                     // bytes from the block start
    int m_size = 0;                         // bytes in the block
    const unsigned char* m_block = nullptr; // caller's memory
};

// Growable memory stream. Writing inside the current size overwrites in place, which is how
// jump placeholders are patched; writing past it grows the buffer to a power of two.
class gmStreamBufferDynamic : public gmStream
{
public:
    gmStreamBufferDynamic() = default;

    int Seek( int a_position ) override;
    int Tell() const override { return m_position; }
    int GetSize() const override { return m_size; }
    int Read( void* a_destination, int a_count ) override;
    int Write( const void* a_source, int a_count ) override;

    // Empties the stream and keeps its buffer.
    void Reset();
    void ResetAndFreeMemory();
    // The bytes written so far (GetSize of them); null before the first write.
    const unsigned char* GetData() const { return m_buffer.GetData(); }

private:
    int m_position = 0;                    // bytes from the start
    int m_size = 0;                        // bytes written (high-water mark)
    gmArraySimple<unsigned char> m_buffer; // its capacity is the allocation
};
