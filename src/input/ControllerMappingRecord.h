#pragma once
// The players' saved mapping blocks and vibration settings as one raw little-endian record in
// a script binary stream, not in the stream's big-endian scalars. Six blocks in the order
// player 0 gamepad, keyboard, mouse, then player 1 the same; each slot 12 bytes: int32 action
// (-1 unused), int32 input, uint8 fixed, three zero bytes. Then int32 vibration of player 0 and
// of player 1. Version 2 and later has 64 slots a block (4616 bytes), older versions 32 (2312
// bytes). The stream carries no version; the caller gives it. Main thread only.

namespace nimbus_misc
{
class BinaryStreamer;
}

namespace controller_record
{

constexpr int kSlotBytes = 12;
constexpr int kBlockCount = 6;

// The record's byte count for the version: 4616 from version 2 on, else 2312.
int RecordBytes( int version );

// Appends the whole 64-slot record of the blocks as they are and the controllers' vibration.
void Write( nimbus_misc::BinaryStreamer& streamer );

// Reads a record of the version into the first slots of the blocks (the older layout leaves
// slots 32 to 63 as they were) and sets both players' vibration (non-zero is on). A stream
// with fewer bytes left than the record, or a used slot whose input lies outside its device's
// codes (keys 0..255, mouse buttons 0..4, gamepad buttons 0..179), is refused: the blocks and
// the vibration settings stay as they were and the answer is false.
bool Read( nimbus_misc::BinaryStreamer& streamer, int version );

} // namespace controller_record
